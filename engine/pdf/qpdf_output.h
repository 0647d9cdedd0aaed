#pragma once
// Internal: the qpdf side of PdfWriter, in a translation unit of its own
// because qpdf 11's headers do not compile as C++20 with clang 14 (they are
// built as C++17; nothing here needs more).
#include <map>
#include <string>
#include <vector>

#include "base/files.h"
#include "pdf/standard_fonts.h"

namespace pryn::pdf::detail {

struct PageDraft {
  double width = 0;
  double height = 0;
  std::string content;
  std::map<StandardFont, std::string> fonts;
  std::map<std::size_t, std::string> images;
  std::map<int, std::string> opacities;  // thousandths → resource name
};

struct ImageDraft {
  int width = 0;
  int height = 0;
  std::string colourSpace;  // "/DeviceRGB", "/DeviceGray", "/DeviceCMYK"
  std::string data;
  std::string alpha;  // soft mask samples, empty when opaque
  bool jpeg = false;
};

struct DocumentDraft {
  std::vector<PageDraft> pages;
  std::vector<ImageDraft> images;
  std::map<StandardFont, std::string> fontNames;
  std::string title;
};

// The finished PDF; throws std::exception when qpdf fails.
Bytes writeWithQpdf(const DocumentDraft& draft);

}  // namespace pryn::pdf::detail
