#pragma once
// The records of the PDF rebuild. Geometry is in PDF points at scale 1 with y
// growing upward from the page's bottom edge.
#include <string>
#include <vector>

namespace pryn::rebuild {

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
};

// A PNG picture of a page: an extracted image (pixel size), or a scanned
// page's rendering (page size in points).
struct PagePicture {
  int page = 1;
  double width = 0;
  double height = 0;
  std::string dataUrl;
};

struct Line {
  std::vector<TextRun> runs;  // left to right
  std::string text;
  int page = 1;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double fontSize = 0;
  double pageWidth = 612;
  double pageHeight = 792;
  int column = 0;  // 0 full width or single column, 1 left, 2 right
};

enum class BlockKind { Paragraph, Heading1, Heading2, Table };

struct TableCell {
  std::string text;
  bool header = false;
};
using TableRow = std::vector<TableCell>;

struct Block {
  BlockKind kind = BlockKind::Paragraph;
  std::string text;             // not for tables
  std::vector<TableRow> rows;   // tables only
  double fontSize = 12;
  bool centred = false;
  int page = 1;
  int column = 0;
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
  std::vector<std::string> warnings;
};

struct RebuildResult {
  RebuiltDocument document;
  std::string html;
  std::vector<int> scannedPages;
  std::vector<TextRun> runs;  // all runs of the PDF, before table detection
  std::vector<PagePicture> images;  // extracted and scanned-page pictures
};

}  // namespace pryn::rebuild
