#pragma once
// The records of the PDF rebuild. Geometry is in PDF points at scale 1 with y
// growing upward from the page's bottom edge.
#include <cstdint>
#include <string>
#include <vector>

namespace pryn::rebuild {

// How a piece of text looks: what the document keeps as marks.
struct TextStyle {
  double fontSize = 12;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  std::uint32_t colour = 0;      // 0xRRGGBB
  std::int32_t highlight = -1;   // 0xRRGGBB of a filled box behind the text, -1 for none
  // The in-line picture (RebuiltDocument::inlinePictures) the text stands for, -1 for text.
  int picture = -1;

  bool operator==(const TextStyle&) const = default;
};

// Text with one style.
struct Span {
  std::string text;
  TextStyle style;
};

// One piece of positioned text: a PDF text item, or an OCR line.
struct TextRun {
  std::string text;  // repaired (see text_repair.h)
  double x = 0;      // left end of the baseline
  double y = 0;
  double width = 0;   // advance width
  double height = 0;  // 0 when unknown: the font size stands in
  std::string fontName = "unknown";
  double fontSize = 12;
  int page = 1;
  double pageWidth = 612;
  double pageHeight = 792;
  TextStyle style;  // marks; the size that counts is fontSize
  int line = -1;    // the page's line the run belongs to, -1 when unknown (OCR)
  // Quarter turns of turned text (a label up the margin is 3): a whole turned
  // line is one run, whose x, y, width and height are its box.
  int rotation = 0;
};

// A straight line or thin rectangle drawn on a page (a rule or cell border),
// in page space.
struct Rule {
  int page = 1;
  double left = 0;
  double bottom = 0;
  double right = 0;
  double top = 0;
  bool horizontal() const { return right - left >= top - bottom; }
};

// A PNG picture of a page: an extracted image or a scanned page's rendering,
// sized in points as painted on the page.
struct PagePicture {
  int page = 1;
  double width = 0;
  double height = 0;
  std::string dataUrl;
  double left = 0;  // from the page's left edge
  double top = 0;   // from the page's top edge
  // No text beside it: it stands between the page's paragraphs at its height
  // instead of floating over them (set by the assembly).
  bool inFlow = false;
};

struct Line {
  std::vector<TextRun> runs;  // left to right
  std::string text;
  std::vector<Span> spans;    // the text, styled
  int page = 1;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double fontSize = 0;
  double pageWidth = 612;
  double pageHeight = 792;
  int column = 0;  // 0 full width or single column, 1 left, 2 right
  int zone = 0;    // place of its region in the page's reading order
};

enum class BlockKind { Paragraph, Heading1, Heading2, Table };

struct TableCell {
  std::string text;
  bool header = false;
  int columnSpan = 1;  // a merged cell; the cells it covers are not in the row
};
using TableRow = std::vector<TableCell>;

struct Block {
  BlockKind kind = BlockKind::Paragraph;
  std::string text;             // not for tables
  std::vector<Span> spans;      // the text, styled (not for tables)
  std::vector<TableRow> rows;   // tables only
  double fontSize = 12;
  bool centred = false;
  int page = 1;
  int column = 0;
  int zone = 0;
  double y = 0;
};

struct RebuiltPage {
  int page = 1;
  double width = 612;
  double height = 792;
  std::vector<Block> blocks;  // reading order
  std::vector<PagePicture> images;
};

struct RebuiltDocument {
  int pageCount = 0;
  std::vector<RebuiltPage> pages;  // pages 1..pageCount
  std::vector<PagePicture> inlinePictures;  // pictures inside lines of text, by TextStyle::picture
  std::vector<std::string> warnings;
};

// What the rebuild makes of scanned pages: pictures to show, or nothing yet
// because they are about to be read (OCR), which replaces their pictures.
enum class ScannedPages { ShownAsPictures, ToBeRead };

struct RebuildResult {
  RebuiltDocument document;
  std::string html;
  std::vector<int> scannedPages;
  std::vector<TextRun> runs;  // all runs of the PDF, before table detection
  std::vector<PagePicture> images;  // extracted and scanned-page pictures
};

}  // namespace pryn::rebuild
