#pragma once
// Lays the document out as Pryn Show pages of items.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "convert/export/page_geometry.h"
#include "convert/export/prynshow_fonts.h"

namespace pryn::convert {

using OrderedJson = nlohmann::ordered_json;

struct ShowPicture {
  std::string id;    // "img1"
  std::string path;  // "images/img1.png"
  Bytes bytes;
};

struct ShowLayout {
  OrderedJson pages = OrderedJson::array();  // [{items: [...]}, ...]
  std::vector<ShowPicture> pictures;
  std::vector<std::string> embeddedFonts;  // font ids, in order of first use
};

ShowLayout layOutForPrynShow(const Json& document, const PageGeometry& page, const FontFiles& fonts);

// Numbers as the manifest writes them: whole numbers without a fraction, and
// positions and sizes rounded to two decimals first.
OrderedJson plainNumber(double value);
OrderedJson roundedNumber(double value);

}  // namespace pryn::convert
