#pragma once
// The body of word/document.xml and the pictures it refers to.
#include <string>
#include <vector>

#include "base/files.h"
#include "convert/export/node_json.h"
#include "convert/export/page_geometry.h"

namespace pryn::convert {

struct DocxPicture {
  std::string relationshipId;  // "rIdImage1"
  std::string fileName;        // "image1.png", stored under word/media/
  Bytes bytes;
};

struct DocxBody {
  std::string xml;  // the content of w:body, section properties included
  std::vector<DocxPicture> pictures;
};

DocxBody buildDocxBody(const Json& document, const PageGeometry& page);

}  // namespace pryn::convert
