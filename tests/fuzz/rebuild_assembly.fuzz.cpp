// Fuzzes the rebuild's assembly with text runs and pictures built straight
// from the bytes, which reaches the layout rules far more often than whole
// PDFs do.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/rebuild/assembly.h"

namespace {

struct PageContent {
  std::vector<pryn::rebuild::TextRun> runs;
  std::vector<pryn::rebuild::PagePicture> pictures;
};

// Each run or picture takes 8 bytes: text length and letter (or a picture),
// x, y, width, size, page, and the line the text analysis gave it.
PageContent contentFrom(const std::uint8_t* data, std::size_t size) {
  PageContent content;
  for (std::size_t at = 0; at + 8 <= size && content.runs.size() + content.pictures.size() < 400; at += 8) {
    const std::uint8_t* p = data + at;
    if (p[0] % 11 == 3) {
      content.pictures.push_back({1 + p[6] % 3, p[4] * 0.5, p[5] * 0.5, "data:x", p[2] * 2.4, p[3] * 3.1});
      continue;
    }
    pryn::rebuild::TextRun run;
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
    run.line = p[7] % 4 == 0 ? -1 : p[7] % 6;
    content.runs.push_back(std::move(run));
  }
  return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const PageContent content = contentFrom(data, size);
  const pryn::rebuild::RebuiltDocument document = pryn::rebuild::assemble(content.runs, content.pictures);
  pryn::rebuild::documentHtml(document);
  return 0;
}
