/*
 * Turns the rebuild's records into JSON and reads text runs and page pictures back from JSON. The
 * writers nest: a result holds the document, the document holds its pages, and each page holds its
 * blocks and pictures. Reading goes through readArray, which needs an array of objects and turns
 * any nlohmann exception raised while reading an item into a UserError with the caller's message.
 * Within an item, readField keeps each record default for missing or null fields, and readPage
 * checks the page number.
 */
#include "convert/rebuild/rebuild_json.h"

#include "base/errors.h"

namespace pryn::rebuild {
namespace {

constexpr const char* kRunsNotValid = "The text runs are not valid.";
constexpr const char* kPicturesNotValid = "The page pictures are not valid.";

// Paragraph breaks to the shared return after the switch, so a value outside the listed cases is
// also written as "paragraph".
const char* kindName(BlockKind kind) {
  switch (kind) {
    case BlockKind::Heading1: return "heading1";
    case BlockKind::Heading2: return "heading2";
    case BlockKind::Table: return "table";
    case BlockKind::Paragraph: break;
  }
  return "paragraph";
}

template <typename T>
void readField(const nlohmann::json& object, const char* name, T& field) {
  // A present field of the wrong type makes get<T> throw a json exception, which readArray reports
  // as the array's UserError.
  if (const auto found = object.find(name); found != object.end() && !found->is_null()) field = found->get<T>();
}

// Page numbers come from outside; a huge one would make the assembly build
// that many pages.
constexpr int kMostPages = 100'000;

int readPage(const nlohmann::json& object, const char* message) {
  const auto found = object.find("page");
  if (found == object.end() || found->is_null()) return 1;
  // The type is checked before any get, so 2.5, "3", 0 and 100001 all throw, while a missing or
  // null page reads as 1.
  if (!found->is_number_integer() || found->get<long long>() < 1 || found->get<long long>() > kMostPages) {
    throw UserError(message);
  }
  return found->get<int>();
}

template <typename Record, typename Reader>
std::vector<Record> readArray(const nlohmann::json& value, const char* message, Reader read) {
  if (!value.is_array()) throw UserError(message);
  std::vector<Record> records;
  // The try covers the whole loop, so one bad item rejects the whole array and no partial list is
  // returned.
  try {
    for (const nlohmann::json& item : value) {
      if (!item.is_object()) throw UserError(message);
      records.push_back(read(item));
    }
  } catch (const nlohmann::json::exception&) {
    throw UserError(message);
  }
  return records;
}

}  // namespace

nlohmann::json toJson(const TextRun& run) {
  return {{"text", run.text},         {"x", run.x},
          {"y", run.y},               {"width", run.width},
          {"height", run.height},     {"fontName", run.fontName},
          {"fontSize", run.fontSize}, {"page", run.page},
          {"pageWidth", run.pageWidth}, {"pageHeight", run.pageHeight},
          {"rotation", run.rotation}};
}

nlohmann::json toJson(const PagePicture& picture) {
  return {{"page", picture.page}, {"width", picture.width}, {"height", picture.height},
          {"left", picture.left}, {"top", picture.top}, {"dataUrl", picture.dataUrl}};
}

nlohmann::json toJson(const Block& block) {
  // Every block gets the same six keys; align is only ever "center" or "left".
  nlohmann::json json = {{"kind", kindName(block.kind)}, {"fontSize", block.fontSize},
                         {"align", block.centred ? "center" : "left"}, {"page", block.page},
                         {"column", block.column}, {"y", block.y}};
  if (block.kind == BlockKind::Table) {
    nlohmann::json rows = nlohmann::json::array();
    for (const TableRow& row : block.rows) {
      nlohmann::json cells = nlohmann::json::array();
      for (const TableCell& cell : row) {
        nlohmann::json entry = {{"text", cell.text}, {"header", cell.header}};
        // columnSpan is written only for merged cells, so a reader should take an absent key as a
        // span of 1.
        if (cell.columnSpan > 1) entry["columnSpan"] = cell.columnSpan;
        cells.push_back(std::move(entry));
      }
      rows.push_back(std::move(cells));
    }
    json["rows"] = std::move(rows);
  } else {
    // Non-table blocks carry plain text only; their styled spans are not written.
    json["text"] = block.text;
  }
  return json;
}

nlohmann::json toJson(const RebuiltDocument& document) {
  nlohmann::json pages = nlohmann::json::array();
  for (const RebuiltPage& page : document.pages) {
    nlohmann::json blocks = nlohmann::json::array();
    for (const Block& block : page.blocks) blocks.push_back(toJson(block));
    nlohmann::json images = nlohmann::json::array();
    for (const PagePicture& picture : page.images) images.push_back(toJson(picture));
    pages.push_back({{"page", page.page}, {"width", page.width}, {"height", page.height},
                     {"blocks", std::move(blocks)}, {"images", std::move(images)}});
  }
  return {{"pageCount", document.pageCount}, {"pages", std::move(pages)}, {"warnings", document.warnings}};
}

nlohmann::json toJson(const RebuildResult& result) {
  nlohmann::json runs = nlohmann::json::array();
  for (const TextRun& run : result.runs) runs.push_back(toJson(run));
  nlohmann::json images = nlohmann::json::array();
  for (const PagePicture& picture : result.images) images.push_back(toJson(picture));
  // The runs and images here are the result's own lists, separate from the pictures placed on each
  // page inside "document".
  return {{"document", toJson(result.document)}, {"html", result.html}, {"scannedPages", result.scannedPages},
          {"runs", std::move(runs)}, {"images", std::move(images)}};
}

std::vector<TextRun> runsFromJson(const nlohmann::json& value) {
  return readArray<TextRun>(value, kRunsNotValid, [](const nlohmann::json& item) {
    TextRun run;
    readField(item, "text", run.text);
    readField(item, "x", run.x);
    readField(item, "y", run.y);
    readField(item, "width", run.width);
    readField(item, "height", run.height);
    readField(item, "fontName", run.fontName);
    readField(item, "fontSize", run.fontSize);
    // style and line are not read, so runs from JSON keep the unstyled default and line -1.
    run.page = readPage(item, kRunsNotValid);
    readField(item, "pageWidth", run.pageWidth);
    readField(item, "pageHeight", run.pageHeight);
    readField(item, "rotation", run.rotation);
    return run;
  });
}

std::vector<PagePicture> picturesFromJson(const nlohmann::json& value) {
  return readArray<PagePicture>(value, kPicturesNotValid, [](const nlohmann::json& item) {
    PagePicture picture;
    // inFlow is not read and stays false; the assembly sets it.
    picture.page = readPage(item, kPicturesNotValid);
    readField(item, "width", picture.width);
    readField(item, "height", picture.height);
    readField(item, "dataUrl", picture.dataUrl);
    readField(item, "left", picture.left);
    readField(item, "top", picture.top);
    return picture;
  });
}

}  // namespace pryn::rebuild
