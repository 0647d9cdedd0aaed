/*
 * Builds galley items for block pictures, in-line pictures and drawn shapes. Pictures come from
 * PNG or JPEG data URLs. They are decoded once when composed, to check them, and again at draw
 * time into a Cairo surface. A PictureLook carries size, crop, border, corner radius, rotation and
 * opacity from the node's attributes. Block pictures and shapes become items whose draw closures
 * capture what they need. In-line pictures become Pango shape attributes, painted by a renderer
 * that is installed on the Pango context. Shapes lay out their text through the BlockComposer's
 * cell blocks.
 */
#include "convert/export/pdf/picture_composer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include <pango/pangocairo.h>

#include "base/data_url.h"
#include "convert/export/pdf/block_composer.h"
#include "convert/export/pdf/css_values.h"
#include "convert/export/pdf/page_look.h"
#include "pdf/raster_picture.h"

namespace pryn::convert::typeset {

namespace {

constexpr double kDefaultWidthPixels = 200;
constexpr double kDefaultHeightRatio = 0.6;
constexpr double kShapeTextSize = 12 * kPointsPerPixel;
constexpr double kShapeTextInset = 8 * kPointsPerPixel;
constexpr double kLargestOffset = 200 * 72;  // points; keeps absurd offsets on a sane scale

using pdf::RasterPicture;
using pdf::readJpegPicture;
using pdf::readPngPicture;
using SurfacePtr = std::shared_ptr<cairo_surface_t>;

// The shared pointer destroys the surface when its last owner lets go.
SurfacePtr surfaceOf(cairo_surface_t* surface) { return SurfacePtr(surface, cairo_surface_destroy); }

// Premultiplied native-endian ARGB from straight RGBA rows.
SurfacePtr pngSurface(const RasterPicture& raster) {
  SurfacePtr surface = surfaceOf(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, raster.width, raster.height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  // Cairo requires a flush before the pixels are written directly and mark_dirty afterwards.
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < raster.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    // Cairo rows may be padded out to `stride`, while the source rows are packed at four bytes per
    // pixel.
    const std::uint8_t* source = raster.pixels.data() + static_cast<std::ptrdiff_t>(y) * raster.width * 4;
    for (int x = 0; x < raster.width; ++x) {
      std::uint32_t a = source[4 * x + 3];
      // Premultiplies with rounding: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
      auto premultiplied = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      // The pixel is written as one 32-bit word, so the byte order follows the machine, as ARGB32
      // expects.
      row[x] = (a << 24) | (premultiplied(source[4 * x]) << 16) | (premultiplied(source[4 * x + 1]) << 8) |
               premultiplied(source[4 * x + 2]);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

void releaseBytes(void* bytes) { delete static_cast<Bytes*>(bytes); }

// The JPEG stream goes into the PDF as it is; the surface only gives its size.
SurfacePtr jpegSurface(const RasterPicture& raster, const Bytes& bytes) {
  SurfacePtr surface = surfaceOf(cairo_image_surface_create(CAIRO_FORMAT_RGB24, raster.width, raster.height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  // Cairo frees this copy through releaseBytes when it drops the MIME data.
  auto* kept = new Bytes(bytes);
  cairo_surface_set_mime_data(surface.get(), CAIRO_MIME_TYPE_JPEG, kept->data(), kept->size(), releaseBytes, kept);
  return surface;
}

using PicturePtr = std::shared_ptr<const DataUrlPicture>;

PicturePtr decodedPicture(const Json& image) {
  auto decoded = decodeDataUrlPicture(textAttr(image, "src"), {"png", "jpeg", "jpg"});
  // Only PNG and JPEG data URLs are accepted, and their bytes must also pass looksLikePicture.
  if (!decoded || !looksLikePicture(decoded->bytes, decoded->type)) return nullptr;
  return std::make_shared<const DataUrlPicture>(std::move(*decoded));
}

SurfacePtr pictureSurface(const DataUrlPicture& picture) {
  if (picture.type == "png") {
    auto raster = readPngPicture(picture.bytes);
    return raster ? pngSurface(*raster) : nullptr;
  }
  // decodedPicture admits only PNG and JPEG, so every non-PNG picture is read as JPEG.
  auto raster = readJpegPicture(picture.bytes);
  return raster ? jpegSurface(*raster, picture.bytes) : nullptr;
}

double attr(const Json& node, std::string_view name, double fallback) {
  auto value = numberAttr(node, name);
  return value ? *value : fallback;
}

void roundedRectangle(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // The radius is capped at half the shorter side. A zero or negative radius gives a plain
  // rectangle.
  radius = std::min({radius, w / 2, h / 2});
  if (radius <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  constexpr double kQuarter = std::numbers::pi / 2;
  cairo_new_sub_path(cr);
  // With y growing downward, the corners run clockwise from the top right: -90° to 0°, then 0° to
  // 90°, and so on round the box.
  cairo_arc(cr, x + w - radius, y + radius, radius, -kQuarter, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, kQuarter);
  cairo_arc(cr, x + radius, y + h - radius, radius, kQuarter, 2 * kQuarter);
  cairo_arc(cr, x + radius, y + radius, radius, 2 * kQuarter, 3 * kQuarter);
  cairo_close_path(cr);
}

// Turns the drawing by `degrees` clockwise about the box's centre.
void rotateAboutCentre(cairo_t* cr, double x, double y, double w, double h, double degrees) {
  if (degrees == 0) return;
  cairo_translate(cr, x + w / 2, y + h / 2);
  cairo_rotate(cr, degrees * std::numbers::pi / 180);
  cairo_translate(cr, -(x + w / 2), -(y + h / 2));
}

struct PictureLook {
  double width;
  double height;
  double rotate;
  double opacity;
  double cropLeft, cropTop, cropRight, cropBottom;  // fractions
  double border;
  Colour borderColour;
  double radius;
};

PictureLook pictureLook(const Json& image, double columnWidth) {
  PictureLook look{};
  double widthPixels = attr(image, "width", 0);
  // A missing, zero, negative or NaN width becomes 200 px. A height like that becomes 0.6 × the
  // width, rounded, so a 200 px width gives 120 px.
  if (!(widthPixels > 0)) widthPixels = kDefaultWidthPixels;
  double heightPixels = attr(image, "height", 0);
  if (!(heightPixels > 0)) heightPixels = std::round(widthPixels * kDefaultHeightRatio);
  look.width = widthPixels * kPointsPerPixel;
  look.height = heightPixels * kPointsPerPixel;
  // Wider than the column: scaled down, as a reader expects from a page.
  if (look.width > columnWidth) {
    // The aspect ratio is kept: 800 × 400 px is 600 × 300 pt, and in a 450 pt column it becomes
    // 450 × 225 pt.
    look.height *= columnWidth / look.width;
    look.width = columnWidth;
  }
  // fmod keeps the sign, so -450 becomes -90.
  look.rotate = std::fmod(attr(image, "rotate", 0), 360.0);
  look.opacity = std::clamp(attr(image, "opacity", 1), 0.0, 1.0);
  // Crop values are percentages clamped to 0–100 and stored as fractions.
  auto crop = [&image](std::string_view name) { return std::clamp(attr(image, name, 0), 0.0, 100.0) / 100; };
  look.cropLeft = crop("cropL");
  look.cropTop = crop("cropT");
  look.cropRight = crop("cropR");
  look.cropBottom = crop("cropB");
  look.border = std::clamp(attr(image, "borderWidth", 0), 0.0, 100.0) * kPointsPerPixel;
  // A missing or unreadable border colour gives opaque black.
  look.borderColour = cssColour(textAttr(image, "borderColor")).value_or(Colour{{0, 0, 0}, 1});
  look.radius = std::max(0.0, attr(image, "radius", 0)) * kPointsPerPixel;
  return look;
}

// Pictures are decoded again when drawn, so only one page's pictures are in
// memory at a time however many the document holds.
void drawPicture(cairo_t* cr, const DataUrlPicture& source, const PictureLook& look, double x, double y) {
  SurfacePtr surface = pictureSurface(source);
  if (!surface) return;
  cairo_surface_t* picture = surface.get();
  double w = look.width;
  double h = look.height;
  cairo_save(cr);
  // The rotation comes first so the clips turn with the picture. The crop rectangle and the
  // rounded corners then intersect.
  rotateAboutCentre(cr, x, y, w, h, look.rotate);
  cairo_rectangle(cr, x + look.cropLeft * w, y + look.cropTop * h, w * (1 - look.cropLeft - look.cropRight),
                  h * (1 - look.cropTop - look.cropBottom));
  cairo_clip(cr);
  roundedRectangle(cr, x, y, w, h, look.radius);
  cairo_clip(cr);
  // Picture and border are drawn into one group and painted once, so the opacity applies to the
  // finished picture as a whole rather than to each part.
  cairo_push_group(cr);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // Scales the image's pixel size to the box in points.
  cairo_scale(cr, w / cairo_image_surface_get_width(picture), h / cairo_image_surface_get_height(picture));
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  if (look.border > 0) {
    const Colour& c = look.borderColour;
    cairo_set_source_rgba(cr, c.rgb.r, c.rgb.g, c.rgb.b, c.alpha);
    cairo_set_line_width(cr, look.border);
    // The stroke is inset by half its width so it lies wholly inside the box.
    double inset = look.border / 2;
    roundedRectangle(cr, x + inset, y + inset, w - look.border, h - look.border, look.radius);
    cairo_stroke(cr);
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, look.opacity);
  cairo_restore(cr);
}

double offset(const Json& node, std::string_view name) {
  // Offsets are in inches and turned into points. A missing or zero value becomes one inch, and
  // the result is clamped to ±14400 pt: 2.5 gives 180 pt.
  double inches = attr(node, name, 1);
  if (inches == 0) inches = 1;
  return std::clamp(inches * 72, -kLargestOffset, kLargestOffset);
}

}  // namespace

Galley composePicture(const Json& image, double width, Beside& wrapped) {
  Galley galley;
  PicturePtr picture = decodedPicture(image);
  // A picture that will not decode gives an empty galley, so nothing is placed.
  if (!picture || !pictureSurface(*picture)) return galley;
  PictureLook look = pictureLook(image, width);
  std::string wrap = textAttr(image, "wrap");
  GalleyItem item;
  // Floating wraps take no room in the flow. The item's height stays 0, and the picture is drawn
  // offset from where the item lands.
  if (wrap == "behind" || wrap == "front" || wrap == "square" || wrap == "tight") {
    double dx = offset(image, "floatX");
    double dy = offset(image, "floatY");
    if (wrap == "behind" || wrap == "front") {
      item.layer = wrap == "behind" ? Layer::Behind : Layer::Front;
    } else {
      // Square and tight wraps report how far the picture reaches below and to the right of the
      // item's corner, with negative offsets counted as zero.
      wrapped = {std::max(0.0, dy) + look.height, std::max(0.0, dx) + look.width};
    }
    // The closure shares the decoded data, which lives as long as any copy of the item.
    item.draw = [picture, look, dx, dy](const Placement& at) { drawPicture(at.cr, *picture, look, at.x + dx, at.y + dy); };
  } else {
    // Other wraps sit in the flow at the picture's height. top-bottom centres the picture in the
    // column, and the rest start at the left edge.
    bool centred = wrap == "top-bottom";
    item.height = look.height;
    item.draw = [picture, look, centred](const Placement& at) {
      double x = centred ? at.x + (at.width - look.width) / 2 : at.x;
      drawPicture(at.cr, *picture, look, x, at.y);
    };
  }
  galley.items.push_back(std::move(item));
  return galley;
}

namespace {

// What an in-line picture's shape attribute carries: the picture and its look.
struct LinePicture {
  PicturePtr source;
  PictureLook look;
};

// Pango copies and frees shape data through these, so each copy of the attribute owns its own
// LinePicture sharing the same decoded picture.
gpointer copyLinePicture(gconstpointer picture) { return new LinePicture(*static_cast<const LinePicture*>(picture)); }
void deleteLinePicture(gpointer picture) { delete static_cast<LinePicture*>(picture); }

// Pango calls this with the current point at the shape's origin on the baseline.
void renderLinePicture(cairo_t* cr, PangoAttrShape* shape, gboolean doPath, gpointer) {
  // Path requests and shapes without data draw nothing.
  if (doPath || !shape->data) return;
  const auto* picture = static_cast<const LinePicture*>(shape->data);
  double x = 0, y = 0;
  cairo_get_current_point(cr, &x, &y);
  // The logical rectangle's y is negative, so the picture is drawn above the baseline.
  drawPicture(cr, *picture->source, picture->look, x + static_cast<double>(shape->logical_rect.x) / PANGO_SCALE,
              y + static_cast<double>(shape->logical_rect.y) / PANGO_SCALE);
}

}  // namespace

PangoAttribute* linePictureShape(const Json& image) {
  PicturePtr picture = decodedPicture(image);
  if (!picture || !pictureSurface(*picture)) return nullptr;
  // An infinite column width means in-line pictures are never scaled down to fit.
  const PictureLook look = pictureLook(image, std::numeric_limits<double>::infinity());
  // Its foot on the baseline, as the page view sets an image in a line.
  const int width = static_cast<int>(look.width * PANGO_SCALE), height = static_cast<int>(look.height * PANGO_SCALE);
  // The ink and logical rectangles are equal: a 100 × 50 px picture is 75 × 37.5 pt, or 76800 ×
  // 38400 Pango units with y at -38400.
  PangoRectangle room{0, -height, width, height};
  return pango_attr_shape_new_with_data(&room, &room, new LinePicture{picture, look}, copyLinePicture,
                                        deleteLinePicture);
}

void drawLinePictures(PangoContext* context) {
  // This must be set on each context whose layouts carry these shapes, since renderLinePicture is
  // what paints them.
  pango_cairo_context_set_shape_renderer(context, renderLinePicture, nullptr, nullptr);
}

namespace {

struct ShapeLook {
  std::string kind;
  double x, y, width, height, rotate, opacity, strokeWidth;
  std::optional<Colour> fill;
  std::optional<Colour> stroke;
};

// The figure over a 100 × 100 box stretched to the shape's size.
void figurePath(cairo_t* cr, const ShapeLook& look) {
  cairo_matrix_t saved;
  // The matrix is restored once the path is built, so the later stroke width is not stretched by
  // the uneven scale.
  cairo_get_matrix(cr, &saved);
  cairo_scale(cr, look.width / 100, look.height / 100);
  cairo_new_path(cr);
  if (look.kind == "ellipse") {
    // A unit circle scaled to radius 48 about the centre becomes, in the stretched box, an ellipse
    // 2 units in from each edge. The save and restore affect only the matrix, and the path stays.
    cairo_new_sub_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 50, 50);
    cairo_scale(cr, 48, 48);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
  } else if (look.kind == "round") {
    roundedRectangle(cr, 2, 2, 96, 96, 16);
  } else if (look.kind == "line" || look.kind == "arrow") {
    cairo_move_to(cr, 2, 50);
    // An arrow's shaft stops at 78, where arrowHead's triangle begins.
    cairo_line_to(cr, look.kind == "arrow" ? 78 : 98, 50);
  } else {
    cairo_rectangle(cr, 2, 2, 96, 96);
  }
  cairo_set_matrix(cr, &saved);
}

void arrowHead(cairo_t* cr, const ShapeLook& look) {
  cairo_matrix_t saved;
  cairo_get_matrix(cr, &saved);
  cairo_scale(cr, look.width / 100, look.height / 100);
  cairo_move_to(cr, 78, 38);
  cairo_line_to(cr, 98, 50);
  cairo_line_to(cr, 78, 62);
  cairo_close_path(cr);
  cairo_set_matrix(cr, &saved);
}

void setColour(cairo_t* cr, const Colour& colour) {
  cairo_set_source_rgba(cr, colour.rgb.r, colour.rgb.g, colour.rgb.b, colour.alpha);
}

void drawFigure(cairo_t* cr, const ShapeLook& look) {
  bool open = look.kind == "line" || look.kind == "arrow";
  figurePath(cr, look);
  // Lines and arrows are never filled. fill_preserve keeps the path for the stroke.
  if (look.fill && !open) {
    setColour(cr, *look.fill);
    cairo_fill_preserve(cr);
  }
  if (look.stroke) {
    setColour(cr, *look.stroke);
    cairo_set_line_width(cr, look.strokeWidth);
    cairo_stroke(cr);
  }
  // Clears any path that was left when there was no stroke.
  cairo_new_path(cr);
  // The head takes the stroke colour, and it appears only when there is a stroke.
  if (look.kind == "arrow" && look.stroke) {
    arrowHead(cr, look);
    setColour(cr, *look.stroke);
    cairo_fill(cr);
  }
}

}  // namespace

Galley composeShape(const Json& shape, BlockComposer& composer) {
  ShapeLook look;
  look.kind = textAttr(shape, "kind");
  // Position and size are pixels clamped by kLargestOffset and then turned into points. The
  // defaults place a 200 × 80 px shape 96 px right of and below the item's corner.
  look.x = std::clamp(attr(shape, "x", 96), -kLargestOffset, kLargestOffset) * kPointsPerPixel;
  look.y = std::clamp(attr(shape, "y", 96), -kLargestOffset, kLargestOffset) * kPointsPerPixel;
  look.width = std::clamp(attr(shape, "width", 200), 1.0, kLargestOffset) * kPointsPerPixel;
  look.height = std::clamp(attr(shape, "height", 80), 1.0, kLargestOffset) * kPointsPerPixel;
  look.rotate = std::fmod(attr(shape, "rotate", 0), 360.0);
  look.opacity = std::clamp(attr(shape, "opacity", 1), 0.0, 1.0);
  look.strokeWidth = std::clamp(attr(shape, "strokeWidth", 1.5), 0.0, 100.0) * kPointsPerPixel;
  // A missing or unreadable fill or stroke colour leaves that part undrawn.
  look.fill = cssColour(textAttr(shape, "fill"));
  look.stroke = cssColour(textAttr(shape, "stroke"));
  // Only these kinds carry text. The text is laid out inside the insets, at a width of at least 1
  // point.
  bool showsText = look.kind == "textbox" || look.kind == "rect" || look.kind == "round" || look.kind == "ellipse";
  // Shared by the copies of the draw closure, so the laid-out text is not copied with each one.
  auto text = std::make_shared<std::vector<GalleyItem>>();
  if (showsText) {
    *text = composer.cellBlocks(shape, std::max(1.0, look.width - 2 * kShapeTextInset), {kShapeTextSize, false, {}}).items;
  }
  GalleyItem item;
  // The shape takes its own height in the flow and is drawn on the front layer.
  item.height = look.height;
  item.layer = Layer::Front;
  item.draw = [look, text](const Placement& at) {
    cairo_t* cr = at.cr;
    double x = at.x + look.x;
    double y = at.y + look.y;
    cairo_save(cr);
    rotateAboutCentre(cr, x, y, look.width, look.height, look.rotate);
    cairo_push_group(cr);
    // The figure and its text are drawn in box coordinates inside the group, which is then painted
    // once with the opacity.
    cairo_translate(cr, x, y);
    drawFigure(cr, look);
    cairo_rectangle(cr, 0, 0, look.width, look.height);
    // Clipping to the box cuts off text that overflows the shape.
    cairo_clip(cr);
    drawStacked(*text, {cr, at.canvas, at.page, kShapeTextInset, kShapeTextInset, look.width - 2 * kShapeTextInset});
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, look.opacity);
    cairo_restore(cr);
  };
  Galley galley;
  galley.items.push_back(std::move(item));
  return galley;
}

}  // namespace pryn::convert::typeset
