// Writes a made-up scan for benchmarks: <folder>/page.png (one page at
// 300 dpi, turned 1°, speckled), <folder>/scan.pdf (that page N times, image
// only) and <folder>/expected.txt (the known text, one line a line).
// Usage: pryn_make_scan <folder> [pages]
#include <filesystem>
#include <iostream>

#include "scan_maker.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: pryn_make_scan <folder> [pages]\n";
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    const int pages = argc == 3 ? std::stoi(argv[2]) : 10;
    std::filesystem::create_directories(folder);
    const pryn::pdf::RgbImage scan = pryn::scans::scanKnownPage(300, 1, 0.002);
    pryn::writeFileAtomically(folder / "page.png", pryn::pdf::encodePng(scan.width, scan.height, 3, scan.rgb));
    pryn::writeFileAtomically(folder / "scan.pdf", pryn::scans::imageOnlyPdf(scan, pages));
    std::string expected;
    for (const auto& paragraph : pryn::scans::knownParagraphs()) {
      for (const std::string& line : paragraph) expected += line + "\n";
    }
    pryn::writeFileAtomically(folder / "expected.txt", expected);
  } catch (const std::exception& error) {
    std::cerr << "pryn_make_scan: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
