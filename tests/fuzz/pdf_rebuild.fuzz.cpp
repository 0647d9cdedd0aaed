// Fuzzes the PDF rebuild two ways: whole PDFs through the parser (first byte
// even), and text runs built straight from the bytes through the assembly
// (first byte odd), which reaches the layout rules far more often.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>

#include "base/errors.h"
#include "convert/rebuild/assembly.h"
#include "convert/rebuild/pdf_rebuild.h"

// The system PDF library is not instrumented and keeps some caches for the
// process's life; those are not our leaks.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// Each run takes 8 bytes: text length and letter, x, y, width, size, page.
std::vector<pryn::rebuild::TextRun> runsFrom(const std::uint8_t* data, std::size_t size) {
  std::vector<pryn::rebuild::TextRun> runs;
  for (std::size_t at = 0; at + 8 <= size && runs.size() < 400; at += 8) {
    pryn::rebuild::TextRun run;
    const std::uint8_t* p = data + at;
    const char letter = static_cast<char>(p[1] % 4 == 0 ? ' ' : 'A' + p[1] % 26);
    run.text = std::string(p[0] % 12, letter);
    if (p[0] % 7 == 0) run.text = "C O M P A N Y O V E R V I E W";
    run.x = p[2] * 2.4;
    run.y = p[3] * 3.1;
    run.width = p[4] * 2.0;
    run.fontSize = p[5] % 40;
    run.height = p[5] % 3 == 0 ? 0 : run.fontSize;
    run.page = 1 + p[6] % 3;
    run.pageWidth = p[7] % 5 == 0 ? 0 : 612;
    runs.push_back(std::move(run));
  }
  return runs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 1) {
    const pryn::rebuild::RebuiltDocument document =
        pryn::rebuild::assemble(runsFrom(data + 1, size - 1), {pryn::rebuild::PagePicture{2, 1, 1, "data:x"}});
    pryn::rebuild::documentHtml(document);
    return 0;
  }
  try {
    pryn::rebuild::openPdfBytes(std::span(data + 1, size - 1));
  } catch (const pryn::UserError&) {
    // Unreadable PDFs are reported, which is what we want.
  }
  return 0;
}
