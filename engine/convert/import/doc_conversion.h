#pragma once
// Legacy Word (.doc) files to DOCX through LibreOffice, where it is installed.
#include <chrono>

#include "base/files.h"

namespace pryn::convert {

// True when an executable `soffice` is on PATH.
bool libreOfficeAvailable();

// Runs `soffice --headless --convert-to docx` on a copy of the bytes in a
// private temporary folder, with a private LibreOffice profile (so that a
// running LibreOffice of the user is neither used nor disturbed), and returns
// the DOCX bytes. No shell is involved: the arguments are passed as a vector.
// The folder is removed afterwards, whatever happens. A conversion that runs
// past `timeLimit` is killed with its whole process group.
// Throws UserError: "LibreOffice is not installed, so this .doc file cannot be
// converted." / "LibreOffice could not convert this .doc file." / "LibreOffice
// took too long to convert this .doc file." / the system error of the folder.
Bytes convertDocToDocxWithLibreOffice(const Bytes& doc, std::chrono::seconds timeLimit = std::chrono::seconds(120));

}  // namespace pryn::convert
