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

// An ordered list: numbered by its own numbering definition (numId), with
// its kind of number and first number at the nesting level it sits at.
struct DocxOrderedList {
  int numId;
  int level;        // 0 to 8
  std::string type;  // "1", "a", "A", "i" or "I"
  int start;
};

// An external link target, referred to by w:hyperlink r:id.
struct DocxLink {
  std::string relationshipId;  // "rIdLink1"
  std::string target;
};

// Every bullet list uses this numbering definition; ordered lists follow it.
inline constexpr int kBulletNumId = 1;
inline constexpr int kMaxListLevel = 8;
// The left indent of a list paragraph at `level` (the marker hangs 360 twips into it).
constexpr int listIndentTwips(int level) { return 720 * (level + 1); }

struct DocxBody {
  std::string xml;  // the content of w:body, section properties included
  std::vector<DocxPicture> pictures;
  std::vector<DocxOrderedList> orderedLists;  // numIds from kBulletNumId + 1, in order
  std::vector<DocxLink> links;
};

DocxBody buildDocxBody(const Json& document, const PageGeometry& page);

}  // namespace pryn::convert
