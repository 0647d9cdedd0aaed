/*
 * Turns a document tree into PDF bytes in fixed stages. A per-export Pango context is set up in
 * points without hinting, then a BlockComposer turns the blocks into a galley of items for the
 * page's column width. paginate splits those items into pages, and a PdfCanvas draws each page and
 * returns the file. The PangoSetup lives for the whole export call, so the context given to the
 * composer stays valid until drawing is done.
 */
#include "convert/export/pdf/typeset_pdf.h"

#include <memory>

#include <pango/pangocairo.h>

#include "convert/export/page_geometry.h"
#include "convert/export/pdf/block_composer.h"
#include "convert/export/pdf/page_flow.h"
#include "convert/export/pdf/pdf_canvas.h"
#include "convert/export/pdf/picture_composer.h"

namespace pryn::convert {

namespace {

using namespace typeset;

// One font map per export: Pango's font maps are not shared across threads.
struct PangoSetup {
  std::unique_ptr<PangoFontMap, decltype(&g_object_unref)> fontMap{pango_cairo_font_map_new(), g_object_unref};
  std::unique_ptr<PangoContext, decltype(&g_object_unref)> context{nullptr, g_object_unref};

  // Resolution 72 makes one layout unit one point, and turning off metric hinting and
  // glyph-position rounding keeps advances fractional, so line breaks do not snap to a device
  // grid. The context is created before any option is applied to it.
  PangoSetup() {
    context.reset(pango_font_map_create_context(fontMap.get()));
    // Layout in points, unhinted, as on paper.
    pango_cairo_context_set_resolution(context.get(), 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context.get(), options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    drawLinePictures(context.get());
  }
};

// Only top-level blocks are searched, and the first heading wins even when its trimmed text is
// empty; a document with no heading gives an empty title.
std::string firstHeadingText(const Json& document) {
  int depth = 0;
  for (const Json& block : nodeChildren(document)) {
    if (nodeType(block) == "heading") return std::string(trimmedText(inlineText(block, depth)));
  }
  return "";
}

// Each page is drawn in three passes over its items (Behind, then Text, then Front), so later
// layers paint over earlier ones whatever the items' order. Items with no draw function are
// skipped. The save/restore pair around each call keeps one item's clip, transform or colour from
// reaching the next. Page numbers passed to items count from 1.
void drawPages(const std::vector<FlowPage>& pages, PdfCanvas& canvas) {
  int number = 0;
  for (const FlowPage& page : pages) {
    ++number;
    for (Layer layer : {Layer::Behind, Layer::Text, Layer::Front}) {
      for (const PlacedItem& placed : page) {
        if (placed.item.layer != layer || !placed.item.draw) continue;
        cairo_save(canvas.context());
        placed.item.draw({canvas.context(), &canvas, number, placed.x, placed.y, placed.width});
        cairo_restore(canvas.context());
      }
    }
    canvas.endPage();
  }
}

}  // namespace

Bytes exportTypesetPdf(const Json& document, const doc::PageSettings& settings, const std::string& title) {
  PageGeometry page = pageGeometry(settings);
  PangoSetup pango;
  // Line numbers are on only in Continuous mode and hyphenation only in Auto; every other setting
  // turns them off.
  ComposeOptions options{settings.lineNumbers == doc::LineNumbers::Continuous,
                         settings.hyphenation == doc::Hyphenation::Auto};
  BlockComposer composer(pango.context.get(), options);
  Galley galley = composer.blocks(document, columnWidth(page));
  std::vector<FlowPage> pages = paginate(std::move(galley.items), page);
  PdfCanvas canvas(page.width, page.height, title.empty() ? firstHeadingText(document) : title);
  drawPages(pages, canvas);
  return canvas.finish();
}

}  // namespace pryn::convert
