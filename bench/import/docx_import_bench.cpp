// Converts one DOCX file to document HTML and writes it out, as the peers do;
// the converter's messages go to standard error.
#include <iostream>

#include "base/errors.h"
#include "base/files.h"
#include "convert/import/docx_import.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: bench_docx_import <input.docx> <output.html>\n";
    return 2;
  }
  try {
    pryn::convert::DocxConversion conversion = pryn::convert::convertDocxToHtml(pryn::readWholeFile(argv[1]));
    pryn::writeFileAtomically(argv[2], conversion.html);
    for (const auto& message : conversion.messages) std::cerr << message.kind << ": " << message.text << "\n";
  } catch (const pryn::UserError& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}
