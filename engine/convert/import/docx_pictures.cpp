/*
 * Turns a Word document's drawing elements into HTML img tags whose src is a data URL of the
 * embedded picture, and hands text-box content back to the caller. drawing dispatches each
 * DrawingML frame by its graphicData uri, and vml handles VML shapes and OLE objects; both emit
 * img tags directly or through pictureGraphic. Picture references go through embedded, which
 * resolves the relationship id, and load, which reads the zip part, checks its size and format
 * with inspectPicture, and caches the result per part for the reader's lifetime. Lengths become
 * 96-dpi pixels, anchored pictures are placed against page_, and anything left out is reported on
 * log_.
 */
#include "convert/import/docx_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "convert/import/docx_xml.h"
#include "base/markup.h"
#include "convert/import/html_text.h"
#include "base/data_url.h"
#include "convert/import/picture_data.h"

namespace pryn::convert::docx {

namespace {

// Warnings given from more than one place.
constexpr const char* kTextBoxesFlattened = "Text boxes were flattened into the text.";
constexpr const char* kShapesLeftOut = "Shapes and drawn objects were left out.";
constexpr const char* kLinkedPicturesLeftOut = "Pictures linked from outside the document were left out.";
constexpr const char* kMissingPictureData = "A picture whose data is missing from the file was left out.";
// The text states the same limit as kMaxPictureBytes, 32 << 20 bytes; the two must change
// together.
constexpr const char* kPictureTooLarge = "A picture larger than 32 MB was left out.";
constexpr const char* kDamagedPicture = "A damaged picture was left out.";

// An in-line picture no taller than this may stand in a line of text (an icon).
constexpr double kLinePictureMostPixels = 48;

// EMUs are DrawingML's length unit, 914400 to the inch, and CSS pixels are 96 to the inch, so
// 914400 EMU becomes 96 px.
constexpr double kEmuPerInch = 914400;
constexpr double kPixelsPerInch = 96;
// Lengths are kept within the largest page a Word file may have, as the
// exporters keep them, so extents up to the 64-bit maximum stay usable numbers.
constexpr double kMaxInches = 22;

// Example: 9144000 EMU (10 in) passes through unchanged, while an extent near the 64-bit maximum
// comes back as 22 in, which is 2112 px once scaled.
double emuToInches(double emu) { return std::clamp(emu / kEmuPerInch, -kMaxInches, kMaxInches); }

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Appends ` name="value"` with the value escaped for a double-quoted attribute; the name is
// written as given, so callers pass only literals.
void attributeTo(std::string& html, std::string_view name, std::string_view value) {
  html += ' ';
  html += name;
  html += "=\"";
  appendMarkupEscaped(html, value, Quotes::Escaped);
  html += '"';
}

// Callers pass 0 decimals for pixel sizes they have already rounded, 2 for offsets, rotation and
// crop, and 3 for wrap distances.
void numberAttribute(std::string& html, std::string_view name, double value, int decimals = 3) {
  attributeTo(html, name, compactNumber(value, decimals));
}

// The first wrap element found in this order decides; an anchor with none of them (such as
// wrapNone) is "behind" when behindDoc is 1 or true, else "front".
std::string wrapMode(pugi::xml_node anchor) {
  if (child(anchor, "wrapSquare")) return "square";
  if (child(anchor, "wrapTight") || child(anchor, "wrapThrough")) return "tight";
  if (child(anchor, "wrapTopAndBottom")) return "top-bottom";
  std::string_view behind = text(anchor, "behindDoc");
  return behind == "1" || behind == "true" ? "behind" : "front";
}

// Folds relativeFrom into the three bases the HTML knows: character, paragraph and line become
// "paragraph", and anything but "page", an empty value included, becomes "margin".
std::string positionBase(std::string_view relativeFrom) {
  if (relativeFrom == "page") return "page";
  if (relativeFrom == "character" || relativeFrom == "paragraph" || relativeFrom == "line") return "paragraph";
  return "margin";
}

// The offset of an anchored picture in inches: its posOffset, or where its
// alignment puts a picture of `size` inches within `area` inches (left, top
// and inside: 0; centre: the middle; right, bottom and outside: the far side).
// The editor reads an offset of 0 as "not set" (1 inch), so a zero offset is
// written as the smallest one it keeps.
std::optional<double> floatOffset(pugi::xml_node position, double size, double area) {
  std::optional<double> inches;
  if (pugi::xml_node posOffset = child(position, "posOffset")) {
    char* end = nullptr;
    // Text that does not parse gives 0 from strtod; only infinities and NaN leave the offset
    // unset.
    double emu = std::strtod(posOffset.text().as_string(), &end);
    if (std::isfinite(emu)) inches = emuToInches(emu);
  } else if (pugi::xml_node align = child(position, "align")) {
    std::string_view where = align.text().as_string();
    // Example: align center with a 2 in picture in a 6.5 in area gives 2.25 in; a picture larger
    // than its area is pinned to 0 rather than going negative, and an unknown word leaves the
    // offset unset.
    if (where == "left" || where == "top" || where == "inside") inches = 0;
    else if (where == "center") inches = std::max(0.0, (area - size) / 2);
    else if (where == "right" || where == "bottom" || where == "outside") inches = std::max(0.0, area - size);
  }
  // Example: a posOffset of 0 or 4000 EMU (about 0.004 in) becomes 0.01 in; offsets from 0.005 in
  // upward, or below -0.005 in, are kept.
  if (inches && std::abs(*inches) < 0.005) inches = 0.01;
  return inches;
}

// The width or height a position is measured within: the page, or the text area.
double positionArea(std::string_view base, bool horizontal, const PageFrame& page) {
  // A text area can come out negative when margins exceed the page; floatOffset's max with 0 then
  // pins an aligned picture to 0.
  if (base == "page") return horizontal ? page.width : page.height;
  return horizontal ? page.textWidth() : page.textHeight();
}

// Writes the wrap mode, the x and y offsets in inches measured in the area each axis's
// relativeFrom selects, the horizontal base when it is not the page, and each wrap distance
// present.
void anchorAttributes(pugi::xml_node anchor, const PageFrame& page, std::string& html) {
  attributeTo(html, "data-wrap", wrapMode(anchor));
  pugi::xml_node horizontal = child(anchor, "positionH");
  pugi::xml_node vertical = child(anchor, "positionV");
  pugi::xml_node extent = child(anchor, "extent");
  // A missing extent counts as 0 in, so a centred picture is then placed by the area alone; these
  // sizes are used only for alignment and are not clamped.
  double width = number(extent, "cx").value_or(0) / kEmuPerInch;
  double height = number(extent, "cy").value_or(0) / kEmuPerInch;
  std::string base = positionBase(text(horizontal, "relativeFrom"));
  std::string verticalBase = positionBase(text(vertical, "relativeFrom"));
  if (auto x = floatOffset(horizontal, width, positionArea(base, true, page))) numberAttribute(html, "data-float-x", *x, 2);
  if (auto y = floatOffset(vertical, height, positionArea(verticalBase, false, page))) {
    numberAttribute(html, "data-float-y", *y, 2);
  }
  // Only the horizontal base is written; the vertical base only chooses the area that the y offset
  // was aligned in.
  if (base != "page") attributeTo(html, "data-pos-from", base);
  const std::pair<const char*, const char*> distances[] = {
      {"distT", "data-dist-top"}, {"distB", "data-dist-bottom"}, {"distL", "data-dist-left"}, {"distR", "data-dist-right"}};
  // Wrap distances are EMUs like the extent, so distL 114300 becomes data-dist-left 0.125.
  for (auto [source, target] : distances) {
    if (auto emu = number(anchor, source)) numberAttribute(html, target, emuToInches(*emu), 3);
  }
}

// srcRect edges are thousandths of a percent, so l=25000 gives data-crop-l 25; zero or missing
// edges are left out.
void cropAttributes(pugi::xml_node srcRect, std::string& html) {
  const std::pair<const char*, const char*> edges[] = {
      {"l", "data-crop-l"}, {"t", "data-crop-t"}, {"r", "data-crop-r"}, {"b", "data-crop-b"}};
  for (auto [source, target] : edges) {
    auto value = number(srcRect, source);
    if (value && *value != 0) numberAttribute(html, target, *value / 1000.0, 2);
  }
}

// A CSS length of a VML style ("width:72pt;height:1in") in pixels.
std::optional<double> styleLengthPx(std::string_view style, std::string_view property) {
  // Scans the ';'-separated declarations and answers from the first whose trimmed name equals
  // `property`; a declaration without ':' is skipped.
  std::size_t at = 0;
  while (at < style.size()) {
    std::size_t end = style.find(';', at);
    if (end == std::string_view::npos) end = style.size();
    std::string_view declaration = style.substr(at, end - at);
    // After the last declaration, at becomes size() + 1, which ends the loop.
    at = end + 1;
    std::size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view name = declaration.substr(0, colon);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name != property) continue;
    std::string value(declaration.substr(colon + 1));
    char* unit = nullptr;
    // strtod skips leading spaces in the value, and unit points at whatever follows the number.
    double amount = std::strtod(value.c_str(), &unit);
    std::string_view suffix(unit);
    while (!suffix.empty() && suffix.front() == ' ') suffix.remove_prefix(1);
    // Units are matched by prefix and scaled at 96 px per inch, so 72pt, 1in and 2.54cm each give
    // 96 px; any other unit, px included, is taken as pixels.
    double factor = suffix.rfind("pt", 0) == 0 ? 96.0 / 72 : suffix.rfind("in", 0) == 0 ? 96.0
                  : suffix.rfind("cm", 0) == 0 ? 96.0 / 2.54 : suffix.rfind("mm", 0) == 0 ? 96.0 / 25.4 : 1.0;
    // A zero, negative or unparsed length ends the search with no value; a later declaration of
    // the same name is not tried.
    if (!std::isfinite(amount) || amount <= 0) return std::nullopt;
    // Capped at 22 in, which is 2112 px.
    return std::min(amount * factor, kMaxInches * kPixelsPerInch);
  }
  return std::nullopt;
}

}  // namespace

// Each wp:inline or wp:anchor child is handled by its graphicData uri: pictures become img tags in
// imageHtml; charts, diagrams and unknown objects only log a warning; shapes and groups (a uri
// containing "wordprocessing") give up their nested pictures and text boxes.
DrawingContent PictureReader::drawing(pugi::xml_node drawing, const Relationships& relationships) {
  DrawingContent content;
  for (pugi::xml_node frame = drawing.first_child(); frame; frame = frame.next_sibling()) {
    if (!is(frame, "inline") && !is(frame, "anchor")) continue;
    pugi::xml_node data = child(child(frame, "graphic"), "graphicData");
    std::string_view uri = text(data, "uri");
    if (endsWith(uri, "/picture")) {
      // The frame is passed so that its extent, its docPr alt text and, for anchors, its placement
      // apply to the img.
      pictureGraphic(child(data, "pic"), frame, relationships, content.imageHtml);
    } else if (endsWith(uri, "/chart")) {
      log_.warning("Charts are not supported and were left out.");
    } else if (uri.find("diagram") != std::string_view::npos) {
      log_.warning("Diagrams (SmartArt) are not supported and were left out.");
    } else if (uri.find("wordprocessing") != std::string_view::npos) {
      std::vector<pugi::xml_node> pictures = outermostDescendants(data, "pic");
      // Pictures inside a shape or group get an empty frame, so their size comes from their own
      // spPr/xfrm/ext instead of a frame extent.
      for (pugi::xml_node pic : pictures) pictureGraphic(pic, {}, relationships, content.imageHtml);
      // Text boxes are returned, not rendered, for the caller to flatten into the flow.
      content.textBoxes = outermostDescendants(data, "txbxContent");
      if (!content.textBoxes.empty()) log_.warning(kTextBoxesFlattened);
      // A group that has pictures logs the simplification warning even when it also has text
      // boxes, on top of the text-box warning.
      if (content.textBoxes.empty() && pictures.empty()) log_.warning(kShapesLeftOut);
      else if (!pictures.empty()) log_.warning("Grouped drawing objects were simplified: only their pictures and text were kept.");
    } else {
      log_.warning("An embedded object of an unsupported kind was left out.");
    }
  }
  return content;
}

// Appends one img for a pic element with the embedded picture's data URL as src and its size,
// natural size, anchor placement, rotation and crop as attributes. A picture with only an external
// link, or with no reference at all, is skipped; only the link case warns.
void PictureReader::pictureGraphic(pugi::xml_node pic, pugi::xml_node frame, const Relationships& relationships,
                                   std::string& html) {
  pugi::xml_node blipFill = child(pic, "blipFill");
  pugi::xml_node blip = child(blipFill, "blip");
  std::string_view id = text(blip, "embed");
  if (id.empty()) {
    if (!text(blip, "link").empty()) log_.warning(kLinkedPicturesLeftOut);
    return;
  }
  const Embedded* picture = embedded(id, relationships);
  // embedded has already logged the reason when it returns nullptr.
  if (!picture) return;

  pugi::xml_node transform = child(child(pic, "spPr"), "xfrm");
  pugi::xml_node extent = frame ? child(frame, "extent") : child(transform, "ext");
  pugi::xml_node properties = child(frame, "docPr");
  std::string_view alt = text(properties, "descr");
  // docPr's descr is preferred; title is only the fallback.
  if (alt.empty()) alt = text(properties, "title");

  auto width = number(extent, "cx"), height = number(extent, "cy");
  // Example: cy 457200 EMU is 0.5 in, 48 px, which still counts as line-sized; only inline frames
  // get the in-line mark, anchored ones never do.
  const std::optional<double> heightPixels =
      height ? std::optional<double>(emuToInches(*height) * kPixelsPerInch) : std::nullopt;
  const bool lineSized = heightPixels && *heightPixels <= kLinePictureMostPixels;
  html += is(frame, "inline") && lineSized ? "<img " + std::string(kInLineMarker) : std::string("<img");
  attributeTo(html, "src", picture->src);
  if (!alt.empty()) attributeTo(html, "alt", alt);
  // Width and height are whole CSS pixels; zero or negative extents are left out.
  if (width && *width > 0) numberAttribute(html, "width", std::round(emuToInches(*width) * kPixelsPerInch), 0);
  if (heightPixels && *heightPixels > 0) numberAttribute(html, "height", std::round(*heightPixels), 0);
  // The natural size comes from the decoded picture, and both sides are written whenever the width
  // is known.
  if (picture->naturalWidth > 0) {
    numberAttribute(html, "data-natural-width", picture->naturalWidth, 0);
    numberAttribute(html, "data-natural-height", picture->naturalHeight, 0);
  }
  if (is(frame, "anchor")) anchorAttributes(frame, page_, html);
  // rot is in 60000ths of a degree, so 5400000 becomes data-rotate 90.
  if (auto rotation = number(transform, "rot"); rotation && *rotation != 0) {
    numberAttribute(html, "data-rotate", *rotation / 60000.0, 2);
  }
  cropAttributes(child(blipFill, "srcRect"), html);
  html += '>';
}

// Handles a w:pict or w:object: every imagedata becomes an img sized from its parent shape's CSS
// style, and text boxes are returned for flattening. These img tags carry no in-line mark,
// placement, rotation or crop.
DrawingContent PictureReader::vml(pugi::xml_node node, const Relationships& relationships) {
  DrawingContent content;
  bool embeddedObject = is(node, "object");
  std::vector<pugi::xml_node> images = outermostDescendants(node, "imagedata");
  for (pugi::xml_node image : images) {
    std::string_view id = text(image, "id");
    // The id attribute is tried first, then relid.
    if (id.empty()) id = text(image, "relid");
    const Embedded* picture = id.empty() ? nullptr : embedded(id, relationships);
    if (!picture) continue;
    // The style and alt text are read from the parent shape that owns the imagedata.
    std::string_view style = text(image.parent(), "style");
    std::string_view alt = text(image, "title");
    // The imagedata's title wins over the shape's alt.
    if (alt.empty()) alt = text(image.parent(), "alt");
    content.imageHtml += "<img";
    attributeTo(content.imageHtml, "src", picture->src);
    if (!alt.empty()) attributeTo(content.imageHtml, "alt", alt);
    if (auto width = styleLengthPx(style, "width")) numberAttribute(content.imageHtml, "width", std::round(*width), 0);
    if (auto height = styleLengthPx(style, "height")) numberAttribute(content.imageHtml, "height", std::round(*height), 0);
    if (picture->naturalWidth > 0) {
      numberAttribute(content.imageHtml, "data-natural-width", picture->naturalWidth, 0);
      numberAttribute(content.imageHtml, "data-natural-height", picture->naturalHeight, 0);
    }
    content.imageHtml += '>';
  }
  content.textBoxes = outermostDescendants(node, "txbxContent");
  // At most one warning is logged per call: an OLE object comes first, then text boxes, then a
  // shape with neither pictures nor text boxes.
  if (embeddedObject) {
    log_.warning(images.empty() ? "Embedded objects (OLE) were left out."
                                : "Embedded objects (OLE) were replaced by their preview picture.");
  } else if (!content.textBoxes.empty()) {
    log_.warning(kTextBoxesFlattened);
  } else if (images.empty()) {
    log_.warning(kShapesLeftOut);
  }
  return content;
}

// A relationship id absent from the holding part's relationships, or one with an external target,
// is warned about and yields nullptr; any other target is handed to load, which reads and caches
// it.
const PictureReader::Embedded* PictureReader::embedded(std::string_view relationshipId,
                                                       const Relationships& relationships) {
  auto found = relationships.find(relationshipId);
  if (found == relationships.end()) {
    log_.warning(kMissingPictureData);
    return nullptr;
  }
  if (found->second.external) {
    log_.warning(kLinkedPicturesLeftOut);
    return nullptr;
  }
  return load(found->second.target);
}

// The map entry is created before any check, so a part that fails stays cached as empty: later
// references to it return nullptr at once and log no further warning.
const PictureReader::Embedded* PictureReader::load(const std::string& part) {
  auto cached = cache_.find(part);
  // Pointers into std::map values stay valid as other parts are added, so every returned Embedded
  // lasts as long as the reader.
  if (cached != cache_.end()) return cached->second ? &*cached->second : nullptr;
  std::optional<Embedded>& slot = cache_[part];
  const ZipEntry* entry = package_.zip().find(part);
  if (!entry || entry->isDirectory) {
    log_.warning(kMissingPictureData);
    return nullptr;
  }
  // The size the zip entry declares is checked before reading so a large entry is never
  // decompressed; the bytes actually read are checked again below.
  if (entry->size > kMaxPictureBytes) {
    log_.warning(kPictureTooLarge);
    return nullptr;
  }
  Bytes bytes;
  try {
    bytes = package_.zip().read(part);
  } catch (const ZipError&) {
    log_.warning(kDamagedPicture);
    return nullptr;
  }
  if (bytes.size() > kMaxPictureBytes) {
    log_.warning(kPictureTooLarge);
    return nullptr;
  }
  PictureInfo info = inspectPicture(bytes);
  // A format inspectPicture does not recognise (empty formatName) is treated the same as a damaged
  // file.
  if (info.formatName.empty() || info.damaged) {
    log_.warning(kDamagedPicture);
    return nullptr;
  }
  if (info.tooLarge) {
    // The limit is shown in millions by integer division of kMaxPicturePixels.
    log_.warning("A picture of " + std::to_string(info.naturalWidth) + " \u00D7 " + std::to_string(info.naturalHeight) +
                 " pixels was left out: pictures may have at most " + std::to_string(kMaxPicturePixels / 1'000'000) +
                 " million pixels.");
    return nullptr;
  }
  // A format that inspectPicture recognises but gives no MIME type is refused rather than
  // embedded.
  if (info.mimeType.empty()) {
    log_.warning("A picture in " + info.formatName + " format was left out: it cannot be shown in the editor.");
    return nullptr;
  }
  // Only a fully accepted picture fills the slot, as a data URL of its raw bytes together with its
  // pixel size.
  slot = Embedded{dataUrl(info.mimeType, bytes), info.naturalWidth, info.naturalHeight};
  return &*slot;
}

}  // namespace pryn::convert::docx
