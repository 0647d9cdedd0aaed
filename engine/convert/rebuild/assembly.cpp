#include "convert/rebuild/assembly.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "base/markup.h"
#include "convert/rebuild/html_text.h"
#include "convert/rebuild/inline_pictures.h"
#include "convert/rebuild/layout.h"
#include "convert/rebuild/page_furniture.h"
#include "convert/rebuild/reading_order.h"
#include "convert/rebuild/ruled_tables.h"
#include "convert/rebuild/table_detection.h"
#include "convert/rebuild/text_repair.h"

namespace pryn::rebuild {
namespace {

constexpr long kProseSpaces = 5;  // six words or more

bool insideRegion(const Line& line, const TableRegion& region, bool sameZone) {
  return region.page == line.page && sameZone && line.y <= region.yTop + 1 && line.y >= region.yBottom - 1 &&
         line.x < region.xRight && line.x + line.width > region.xLeft;
}

std::vector<TextRun> runsOf(const std::vector<const Line*>& lines) {
  std::vector<TextRun> runs;
  for (const Line* line : lines) runs.insert(runs.end(), line->runs.begin(), line->runs.end());
  return runs;
}

// A column of a found "table" whose cells are mostly sentences is body text
// beside a table (the other column of the page), not a table column.
bool hasProseColumn(const TableRegion& region) {
  const std::vector<TableRow>& rows = region.block.rows;
  const std::size_t columns = rows.empty() ? 0 : rows.front().size();
  for (std::size_t c = 0; c < columns; ++c) {
    int filled = 0, prose = 0;
    for (const TableRow& row : rows) {
      if (c >= row.size() || row[c].text.empty()) continue;
      ++filled;
      if (std::count(row[c].text.begin(), row[c].text.end(), ' ') >= kProseSpaces) ++prose;
    }
    if (filled > 0 && prose >= 0.6 * filled) return true;
  }
  return false;
}

// Borderless tables: in each column of a page's column layout, over the
// whole page elsewhere, so a table in one column never takes the other
// column's text. Their lines are taken out of `lines`.
std::vector<TableRegion> findTables(std::vector<Line>& lines) {
  std::set<int> columnPages;
  for (const Line& line : lines) {
    if (line.column > 0) columnPages.insert(line.page);
  }
  // (page, zone) in a column layout, (page, -1) elsewhere.
  const auto areaOf = [&](const Line& line) {
    return std::make_pair(line.page, columnPages.count(line.page) > 0 && line.column > 0 ? line.zone : -1);
  };
  std::map<std::pair<int, int>, std::vector<const Line*>> areas;
  for (const Line& line : lines) areas[areaOf(line)].push_back(&line);
  std::vector<TableRegion> regions;
  std::vector<std::pair<int, int>> regionAreas;
  for (const auto& [area, areaLines] : areas) {
    std::optional<TableRegion> region = findPageTable(runsOf(areaLines));
    if (region && !hasProseColumn(*region)) {
      regions.push_back(std::move(*region));
      regionAreas.push_back(area);
    }
  }
  std::erase_if(lines, [&](const Line& line) {
    for (std::size_t i = 0; i < regions.size(); ++i) {
      if (insideRegion(line, regions[i], regionAreas[i] == areaOf(line))) return true;
    }
    return false;
  });
  return regions;
}

// Turned text (a label up the margin) is read on its own before the page's
// body, so it never lands inside a paragraph or a column.
constexpr int kTurnedZone = -1;

Block turnedBlock(const TextRun& run) {
  Block block;
  TextStyle style = run.style;
  style.fontSize = run.fontSize;
  block.spans = collapseSpans({Span{run.text, style}});
  block.text = spansText(block.spans);
  block.fontSize = run.fontSize;
  block.page = run.page;
  block.zone = kTurnedZone;
  block.y = run.y + run.height;
  return block;
}

void orderForReading(std::vector<Block>& blocks) {
  std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) {
    if (a.zone != b.zone) return a.zone < b.zone;
    return a.y > b.y;
  });
}

std::string styleAttribute(const TextStyle& style) {
  std::string css = "font-size: " + formatFontSize(style.fontSize) + "pt";
  if (style.colour != 0) css += "; color: " + hexColour(style.colour);
  if (style.highlight >= 0) css += "; background-color: " + hexColour(static_cast<std::uint32_t>(style.highlight));
  return css;
}

constexpr double kPixelsPerPoint = 96.0 / 72.0;

std::string pictureSize(const PagePicture& picture) {
  return " width=\"" + formatFontSize(picture.width * kPixelsPerPoint) + "\" height=\"" +
         formatFontSize(picture.height * kPixelsPerPoint) + "\"";
}

std::string pictureSource(const PagePicture& picture) {
  return "src=\"" + markupEscaped(picture.dataUrl, Quotes::Escaped) + "\" alt=\"Extracted image\"";
}

// A picture's span: the picture where its character stands, a space beside it as text.
std::string pictureSpanHtml(const Span& span, const std::vector<PagePicture>& pictures) {
  const std::string_view mark = kPictureText;
  const PagePicture& picture = pictures.at(static_cast<std::size_t>(span.style.picture));
  const std::size_t at = std::min(span.text.find(mark), span.text.size());
  const std::string img = "<img data-inline=\"1\" " + pictureSource(picture) + pictureSize(picture) + " />";
  const std::size_t after = std::min(at + mark.size(), span.text.size());
  return markupEscaped(span.text.substr(0, at), Quotes::Escaped) + img +
         markupEscaped(span.text.substr(after), Quotes::Escaped);
}

std::string spanHtml(const Span& span, const std::vector<PagePicture>& pictures) {
  if (span.style.picture >= 0) return pictureSpanHtml(span, pictures);
  std::string open = "<span style=\"" + styleAttribute(span.style) + "\">";
  std::string close = "</span>";
  const auto wrap = [&](bool on, const char* tag) {
    if (!on) return;
    open += std::string("<") + tag + ">";
    close = std::string("</") + tag + ">" + close;
  };
  wrap(span.style.bold, "strong");
  wrap(span.style.italic, "em");
  wrap(span.style.underline, "u");
  wrap(span.style.strike, "s");
  return open + markupEscaped(span.text, Quotes::Escaped) + close;
}

std::string blockHtml(const Block& block, const std::vector<PagePicture>& pictures) {
  const char* tag = block.kind == BlockKind::Heading1 ? "h1" : block.kind == BlockKind::Heading2 ? "h2" : "p";
  std::string html = std::string("<") + tag + (block.centred ? " style=\"text-align: center\">" : ">");
  for (const Span& span : block.spans) html += spanHtml(span, pictures);
  return html + "</" + tag + ">";
}

// Inches with two decimals; a zero offset would read as the one-inch default, so the least is 0.01.
std::string offsetInches(double points) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", std::max(0.01, points / 72));
  return buffer;
}

// A picture stands alone: wrapped in a paragraph the editor would keep an empty one before it.
// One with text beside it floats at its place on the page. The others stand in the text: on
// a line of their own, centred when the page centres them (a logo, a figure; kept at their
// place on the page for Word), as they are when page-wide (a scanned page) or to the left.
// The editor measures pictures in CSS pixels.
std::string pictureHtml(const PagePicture& picture, double pageWidth) {
  constexpr double kCentredWithin = 0.05, kPageWide = 0.8;  // of the page's width
  const bool centred = picture.width < kPageWide * pageWidth &&
                       std::abs(picture.left + picture.width / 2 - pageWidth / 2) < kCentredWithin * pageWidth;
  std::string html = "<img " + pictureSource(picture) + pictureSize(picture);
  if (!picture.inFlow || centred) {
    html += std::string(" data-wrap=\"") + (picture.inFlow ? "top-bottom" : "square") +
            "\" data-pos-from=\"page\" data-float-x=\"" + offsetInches(picture.left) + "\" data-float-y=\"" +
            offsetInches(picture.top) + "\"";
  }
  return html + " />";
}

// Text beside a picture: a run of its page level with part of it and clear of it left or right.
bool hasTextBeside(const PagePicture& picture, const std::vector<const TextRun*>& onPage) {
  for (const TextRun* each : onPage) {
    const TextRun& run = *each;
    if (run.rotation != 0) continue;
    const double size = run.fontSize > 0 ? run.fontSize : 12;
    const double top = run.pageHeight - picture.top;  // from the page's foot, as runs are
    const double level = std::min(top, run.y + 0.8 * size) - std::max(top - picture.height, run.y - 0.2 * size);
    const bool clear = run.x + run.width <= picture.left || run.x >= picture.left + picture.width;
    if (level > 0 && clear) return true;
  }
  return false;
}

void placeInFlowOrFloating(std::vector<PagePicture>& pictures, const std::vector<TextRun>& runs) {
  std::map<int, std::vector<const TextRun*>> byPage;
  for (const TextRun& run : runs) byPage[run.page].push_back(&run);
  for (PagePicture& picture : pictures) picture.inFlow = !hasTextBeside(picture, byPage[picture.page]);
}

// A page's blocks with the pictures that stand in the text, each before the
// first block that starts below it.
void appendPageHtml(const RebuiltPage& page, const std::vector<PagePicture>& inLines, std::vector<std::string>& pieces) {
  std::vector<const PagePicture*> figures;
  for (const PagePicture& picture : page.images) {
    if (picture.inFlow) figures.push_back(&picture);
    else pieces.push_back(pictureHtml(picture, page.width));
  }
  std::stable_sort(figures.begin(), figures.end(), [](const PagePicture* a, const PagePicture* b) { return a->top < b->top; });
  auto nextFigure = figures.begin();
  int previousColumn = -1;
  for (const Block& block : page.blocks) {
    for (; nextFigure != figures.end() && block.y < page.height - (*nextFigure)->top - (*nextFigure)->height; ++nextFigure) {
      pieces.push_back(pictureHtml(**nextFigure, page.width));
    }
    if (block.column > 0 && previousColumn > 0 && block.column != previousColumn) pieces.push_back("<hr />");
    pieces.push_back(block.kind == BlockKind::Table ? tableHtml(block.rows) : blockHtml(block, inLines));
    previousColumn = block.column;
  }
  for (; nextFigure != figures.end(); ++nextFigure) pieces.push_back(pictureHtml(**nextFigure, page.width));
}

// Pictures of lines that ended in a table: cells hold text only, so they go
// back to their page as pictures. Those of body text stay in their lines.
void settlePicturesInTables(std::vector<Block>& blocks, std::vector<TableRegion>& regions, PicturesInLines& placed) {
  std::set<int> inBody;
  for (const Block& block : blocks) {
    for (const Span& span : block.spans) {
      if (span.style.picture >= 0) inBody.insert(span.style.picture);
    }
  }
  for (std::size_t i = 0; i < placed.inLines.size(); ++i) {
    if (!inBody.contains(static_cast<int>(i))) placed.onPages.push_back(placed.inLines[i]);
  }
  if (inBody.size() == placed.inLines.size()) return;
  const std::string_view mark = kPictureText;
  for (TableRegion& region : regions) {
    for (TableRow& row : region.block.rows) {
      for (TableCell& cell : row) {
        if (cell.text.find(mark) == std::string::npos) continue;
        for (std::size_t at; (at = cell.text.find(mark)) != std::string::npos;) cell.text.erase(at, mark.size());
        cell.text = collapseSpaces(cell.text);
      }
    }
  }
}

}  // namespace

RebuiltDocument assemble(const std::vector<TextRun>& textRuns, const std::vector<PagePicture>& pictures,
                         const std::vector<Rule>& rules) {
  std::vector<TextRun> runs = textRuns;
  PicturesInLines placed = placePicturesInLines(runs, pictures);
  std::vector<TableRegion> regions = findRuledTables(runs, rules);
  std::vector<TextRun> bodyRuns;
  bodyRuns.reserve(runs.size());
  std::vector<Block> turned;
  for (const TextRun& run : runs) {
    if (run.rotation != 0) {
      turned.push_back(turnedBlock(run));
    } else if (std::none_of(regions.begin(), regions.end(), [&](const TableRegion& r) { return insideTable(run, r); })) {
      bodyRuns.push_back(run);
    }
  }
  std::vector<Line> lines = withoutRunningHeads(buildLines(std::move(bodyRuns)));
  placeForReading(lines, regions);
  for (TableRegion& region : findTables(lines)) regions.push_back(std::move(region));
  placeForReading(lines, regions);
  std::vector<Block> blocks = buildBlocks(lines);
  std::erase_if(turned, [](const Block& block) { return block.text.empty(); });
  blocks.insert(blocks.end(), std::make_move_iterator(turned.begin()), std::make_move_iterator(turned.end()));
  const bool columns = std::any_of(blocks.begin(), blocks.end(), [](const Block& block) { return block.column != 0; });
  settlePicturesInTables(blocks, regions, placed);
  placeInFlowOrFloating(placed.onPages, textRuns);

  RebuiltDocument document;
  document.inlinePictures = std::move(placed.inLines);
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
    for (Block& block : blocks) {
      if (block.page == number) page.blocks.push_back(std::move(block));
    }
    for (const TableRegion& region : regions) {
      if (region.page == number) page.blocks.push_back(region.block);
    }
    orderForReading(page.blocks);
    for (const PagePicture& picture : placed.onPages) {
      if (picture.page == number) page.images.push_back(picture);
    }
    document.pages.push_back(std::move(page));
  }

  if (runs.empty()) document.warnings.emplace_back(kNoTextWarning);
  if (!regions.empty()) document.warnings.emplace_back(kTableWarning);
  if (columns) document.warnings.emplace_back(kColumnsWarning);
  return document;
}

std::string documentHtml(const RebuiltDocument& document) {
  std::vector<const RebuiltPage*> withContent;
  for (const RebuiltPage& page : document.pages) {
    if (!page.blocks.empty() || !page.images.empty()) withContent.push_back(&page);
  }
  std::vector<std::string> pieces;
  for (const RebuiltPage* page : withContent) {
    // A break goes between pages; one before the first content would open the document on a blank page.
    if (page != withContent.front()) {
      pieces.push_back("<p class=\"page-break\" data-page=\"" + std::to_string(page->page) + "\"></p>");
    }
    appendPageHtml(*page, document.inlinePictures, pieces);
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
