// Rebuilds one PDF into document HTML, as the app does, and writes the HTML.
// Usage: bench_pdf_rebuild <in.pdf> <out.html>
#include <iostream>

#include "base/files.h"
#include "convert/rebuild/pdf_rebuild.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: bench_pdf_rebuild <in.pdf> <out.html>\n";
    return 2;
  }
  try {
    const pryn::rebuild::RebuildResult result = pryn::rebuild::openPdfBytes(pryn::readWholeFile(argv[1]));
    pryn::writeFileAtomically(argv[2], result.html);
    std::cerr << result.document.pageCount << " pages, " << result.runs.size() << " runs\n";
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "bench_pdf_rebuild: " << error.what() << "\n";
    return 1;
  }
}
