#pragma once
// Which fonts a document needs in Pryn Show, and finding their files.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "convert/export/node_json.h"

namespace pryn::convert {

// Font id → font file bytes.
using FontFiles = std::map<std::string, Bytes>;

// Answers a file's bytes, or nothing when it cannot be read.
using FileReader = std::function<std::optional<Bytes>(const std::string& path)>;

// The distinct font ids the document's text needs, in document order: for
// every text node, paragraph, and node made bold (by its marks or by being a
// heading's child; a top-level heading itself), the id of the style its own
// marks give on top of the default style. ["Helvetica"] when there is none.
std::vector<std::string> fontIdsUsed(const Json& document);

// The candidate files of a font id, in the order they are tried. "Times"
// and "Courier" take the candidates of "Times New Roman" and "Courier New".
// On Linux the Liberation files come first. Ids without an entry (such as
// "Georgia-Bold") have none.
std::vector<std::string> fontFileCandidates(const std::string& fontId);

// For each id, the first candidate that the reader answers; files ending in
// ".ttc" are skipped and empty files left out. Ids without a file are missing
// from the answer; this never fails.
FontFiles collectFonts(const std::vector<std::string>& fontIds, const FileReader& reader);

// A reader over the local file system (files over 64 MB count as unreadable).
std::optional<Bytes> readLocalFontFile(const std::string& path);

}  // namespace pryn::convert
