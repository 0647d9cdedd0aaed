/*
 * Builds a .prynshow archive in a fixed order. The document is laid out into pages first, because
 * that step decides which fonts are embedded and which pictures get archive paths. A manifest then
 * names the title, page size, fonts, pictures and pages. Finally the zip receives the manifest,
 * the picture files and the font files, in that order.
 */
#include "convert/export/prynshow_export.h"

#include "base/ascii.h"
#include "convert/export/prynshow_layout.h"
#include "convert/export/zip_writer.h"

namespace pryn::convert {

namespace {

// Concatenates a node's own text with its descendants' text, depth first; the shared depth lets
// the guard count the full nesting.
std::string allText(const Json& node, int& depth) {
  DepthGuard guard(depth);
  std::string text(nodeText(node));
  for (const Json& child : nodeChildren(node)) text += allText(child, depth);
  return text;
}

// A given title wins once trimmed. Otherwise the first top-level heading whose collected text is
// not blank is used, and blank headings are skipped.
std::string documentTitle(const Json& document, const std::string& given) {
  std::string title(trimmedText(given));
  if (!title.empty()) return title;
  for (const Json& block : nodeChildren(document)) {
    if (nodeType(block) != "heading") continue;
    int depth = 0;
    std::string heading(trimmedText(allText(block, depth)));
    if (!heading.empty()) return heading;
  }
  return "Pryn Write document";
}

// "fonts/{id}.ttf" with every run of characters other than letters, digits,
// "_" and "-" replaced by one "-".
std::string fontPath(const std::string& id) {
  std::string name;
  // replacing records that the previous character was dropped, so a run of dropped characters
  // gives one "-". For example "Times New Roman-Bold" gives "Times-New-Roman-Bold". A kept "-"
  // after a dropped one doubles, so "a -b" gives "a--b".
  bool replacing = false;
  for (char c : id) {
    bool kept = isAsciiAlphanumeric(c) || c == '_' || c == '-';
    if (kept) {
      name += c;
    } else if (!replacing) {
      name += '-';
    }
    replacing = !kept;
  }
  return "fonts/" + name + ".ttf";
}

}  // namespace

Bytes exportPrynShow(const Json& document, const PrynShowOptions& options) {
  PageGeometry page = pageGeometry(options.settings);
  ShowLayout layout = layOutForPrynShow(document, page, options.fonts);

  OrderedJson fonts = OrderedJson::array();
  for (const std::string& id : layout.embeddedFonts) fonts.push_back({{"id", id}, {"path", fontPath(id)}});
  OrderedJson images = OrderedJson::array();
  for (const ShowPicture& picture : layout.pictures) images.push_back({{"id", picture.id}, {"path", picture.path}});

  OrderedJson manifest;
  manifest["format"] = "dpdoc";
  manifest["version"] = 1;
  manifest["title"] = documentTitle(document, options.title);
  manifest["pageSize"] = {{"width", roundedNumber(page.width)}, {"height", roundedNumber(page.height)}};
  manifest["fonts"] = std::move(fonts);
  manifest["images"] = std::move(images);
  manifest["media"] = OrderedJson::array();
  manifest["pages"] = std::move(layout.pages);

  ZipWriter zip;
  // Dumped with a one-space indent and ASCII escaping off; invalid UTF-8 in any string is replaced
  // rather than making dump throw.
  zip.add("manifest.json", manifest.dump(1, ' ', false, nlohmann::json::error_handler_t::replace),
          ZipCompression::Deflate);
  for (const ShowPicture& picture : layout.pictures) zip.add(picture.path, picture.bytes, ZipCompression::Stored);
  for (const std::string& id : layout.embeddedFonts) {
    // at() finds every id here, because the layout records an id as embedded only after finding it
    // in this same map.
    zip.add(fontPath(id), options.fonts.at(id), ZipCompression::Deflate);
  }
  return zip.finish();
}

}  // namespace pryn::convert
