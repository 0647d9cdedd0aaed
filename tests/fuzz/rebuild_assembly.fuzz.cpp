// Fuzzes the rebuild's assembly with text runs built straight from the bytes,
// which reaches the layout rules far more often than whole PDFs do.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/rebuild/assembly.h"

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
  const pryn::rebuild::RebuiltDocument document =
      pryn::rebuild::assemble(runsFrom(data, size), {pryn::rebuild::PagePicture{2, 1, 1, "data:x"}});
  pryn::rebuild::documentHtml(document);
  return 0;
}
