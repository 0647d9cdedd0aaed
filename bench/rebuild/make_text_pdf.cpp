// Writes a text-only PDF of N letter pages: a heading and paragraphs of 12 pt
// Times, one text item per line, like a typical business report.
// Usage: bench_make_text_pdf <pages> <out.pdf>
#include <iostream>
#include <string>

#include "base/files.h"
#include "pdf/placed_text.h"

namespace {

const char* const kSentences[] = {
    "The regional offices reported steady growth in the number of new client accounts this quarter.",
    "Delivery times improved after the warehouse moved to the new site near the northern ring road.",
    "Our support team answered most requests within one working day, ahead of the agreed target.",
    "The board approved the budget for the training programme and the renewal of the service contracts.",
    "Several customers asked for clearer invoices, which the finance team will introduce in the spring.",
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: bench_make_text_pdf <pages> <out.pdf>\n";
    return 2;
  }
  const int pages = std::stoi(argv[1]);
  std::vector<pryn::pdf::PlacedText> texts;
  for (int page = 1; page <= pages; ++page) {
    texts.push_back({page, pryn::pdf::StandardFont::TimesBold, 16, 72, 730, "Section " + std::to_string(page)});
    double y = 700;
    for (int line = 0; line < 42; ++line) {
      if (line % 6 == 0 && line > 0) y -= 10;  // paragraph gap
      texts.push_back({page, pryn::pdf::StandardFont::TimesRoman, 12, 72, y, kSentences[(page + line) % 5]});
      y -= 14.5;
    }
  }
  pryn::writeFileAtomically(argv[2], pryn::pdf::makeTextPdf(pages, texts));
  return 0;
}
