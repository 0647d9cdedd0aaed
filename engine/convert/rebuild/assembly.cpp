#include "convert/rebuild/assembly.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "convert/rebuild/html_text.h"
#include "convert/rebuild/layout.h"
#include "convert/rebuild/table_detection.h"

namespace pryn::rebuild {
namespace {

bool insideRegion(const TextRun& run, const std::vector<TableRegion>& regions) {
  return std::any_of(regions.begin(), regions.end(), [&](const TableRegion& region) {
    return region.page == run.page && run.y <= region.yTop + 1 && run.y >= region.yBottom - 1;
  });
}

void orderForReading(std::vector<Block>& blocks) {
  std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) {
    if (a.column != b.column) return a.column < b.column;
    return a.y > b.y;
  });
}

std::string blockHtml(const Block& block) {
  const char* tag = block.kind == BlockKind::Heading1 ? "h1" : block.kind == BlockKind::Heading2 ? "h2" : "p";
  std::string style = "font-size: " + formatFontSize(block.fontSize) + "pt";
  if (block.centred) style += "; text-align: center";
  return std::string("<") + tag + " style=\"" + style + "\">" + escapeHtmlText(block.text) + "</" + tag + ">";
}

std::string pictureHtml(const PagePicture& picture) {
  std::string src;
  for (char c : picture.dataUrl) {
    if (c == '&') src += "&amp;";
    else if (c == '"') src += "&quot;";
    else src.push_back(c);
  }
  return "<p><img src=\"" + src + "\" alt=\"Extracted image\" /></p>";
}

}  // namespace

RebuiltDocument assemble(const std::vector<TextRun>& runs, const std::vector<PagePicture>& pictures) {
  const std::vector<TableRegion> regions = findTableRegions(runs);
  std::vector<TextRun> lineRuns;
  for (const TextRun& run : runs) {
    if (!insideRegion(run, regions)) lineRuns.push_back(run);
  }
  std::vector<Line> lines = buildLines(std::move(lineRuns));
  assignColumns(lines);
  std::vector<Block> blocks = buildBlocks(lines);

  RebuiltDocument document;
  for (const TextRun& run : runs) document.pageCount = std::max(document.pageCount, run.page);
  for (const PagePicture& picture : pictures) document.pageCount = std::max(document.pageCount, picture.page);
  for (const TableRegion& region : regions) document.pageCount = std::max(document.pageCount, region.page);
  for (int number = 1; number <= document.pageCount; ++number) {
    RebuiltPage page;
    page.page = number;
    const auto firstRun = std::find_if(runs.begin(), runs.end(), [&](const TextRun& run) { return run.page == number; });
    if (firstRun != runs.end()) {
      page.width = firstRun->pageWidth;
      page.height = firstRun->pageHeight;
    }
    for (const Block& block : blocks) {
      if (block.page == number) page.blocks.push_back(block);
    }
    for (const TableRegion& region : regions) {
      if (region.page == number) page.blocks.push_back(region.block);
    }
    orderForReading(page.blocks);
    for (const PagePicture& picture : pictures) {
      if (picture.page == number) page.images.push_back(picture);
    }
    document.pages.push_back(std::move(page));
  }

  if (runs.empty()) document.warnings.emplace_back(kNoTextWarning);
  if (!regions.empty()) document.warnings.emplace_back(kTableWarning);
  if (std::any_of(blocks.begin(), blocks.end(), [](const Block& block) { return block.column != 0; })) {
    document.warnings.emplace_back(kColumnsWarning);
  }
  return document;
}

std::string documentHtml(const RebuiltDocument& document) {
  std::vector<const RebuiltPage*> withContent;
  for (const RebuiltPage& page : document.pages) {
    if (!page.blocks.empty() || !page.images.empty()) withContent.push_back(&page);
  }
  std::vector<std::string> pieces;
  for (const RebuiltPage* page : withContent) {
    if (withContent.size() > 1) {
      pieces.push_back("<p class=\"page-break\" data-page=\"" + std::to_string(page->page) + "\"></p>");
    }
    for (const PagePicture& picture : page->images) pieces.push_back(pictureHtml(picture));
    int previousColumn = -1;
    for (const Block& block : page->blocks) {
      if (block.kind == BlockKind::Table) {
        pieces.push_back(tableHtml(block.rows));
        previousColumn = 0;
        continue;
      }
      if ((block.column == 1 || block.column == 2) && (previousColumn == 1 || previousColumn == 2) &&
          block.column != previousColumn) {
        pieces.push_back("<hr />");
      }
      pieces.push_back(blockHtml(block));
      previousColumn = block.column;
    }
  }
  if (pieces.empty()) return "<p></p>";
  std::string html;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) html.push_back('\n');
    html += pieces[i];
  }
  return html;
}

std::string formatFontSize(double size) {
  const double rounded = std::round(size * 10) / 10;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", rounded);
  std::string text(buffer);
  if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text == "-0" ? "0" : text;
}

}  // namespace pryn::rebuild
