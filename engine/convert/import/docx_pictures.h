#pragma once
// Pictures and other drawing objects of a Word document: DrawingML (w:drawing)
// and VML (w:pict, w:object) to img elements with data URLs, and the text of
// text boxes handed back to be flattened into the flow.
#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

#include "convert/import/docx_package.h"
#include "convert/import/docx_section.h"

namespace pryn::convert::docx {

// Marks a small in-line picture in the HTML: it stays in its line when the
// paragraph has text (the body writer drops the mark where it has none).
inline constexpr std::string_view kInLineMarker = "data-inline=\"1\"";

struct DrawingContent {
  std::string imageHtml;                  // zero or more img elements
  std::vector<pugi::xml_node> textBoxes;  // w:txbxContent nodes, in order
};

class PictureReader {
 public:
  // Pictures larger than this are left out with a warning.
  static constexpr std::uint64_t kMaxPictureBytes = 32ull << 20;

  // Anchored pictures aligned to the centre or the far side are placed on `page`.
  PictureReader(Package& package, MessageLog& log, const PageFrame& page = {})
      : package_(package), log_(log), page_(page) {}

  // `relationships` are those of the part holding the drawing.
  DrawingContent drawing(pugi::xml_node drawing, const Relationships& relationships);
  DrawingContent vml(pugi::xml_node pictOrObject, const Relationships& relationships);

 private:
  struct Embedded {
    std::string src;
    int naturalWidth = 0, naturalHeight = 0;
  };
  // The data URL of a related picture part, cached; nullptr (with a warning) when it cannot be used.
  const Embedded* embedded(std::string_view relationshipId, const Relationships& relationships);
  const Embedded* load(const std::string& part);
  void pictureGraphic(pugi::xml_node pic, pugi::xml_node frame, const Relationships& relationships,
                      std::string& html);

  Package& package_;
  MessageLog& log_;
  PageFrame page_;
  std::map<std::string, std::optional<Embedded>> cache_;
};

}  // namespace pryn::convert::docx
