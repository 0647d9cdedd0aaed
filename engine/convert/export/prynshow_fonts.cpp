/*
 * Works out which fonts a document's text needs and fetches their files. A tree walk gathers
 * distinct font ids in document order. Each id maps, through a fixed table and two aliases, to
 * candidate paths across platforms. collectFonts tries those paths through a caller-supplied
 * reader and keeps the first file per id that the reader answers; readLocalFontFile is one such
 * reader, with a size limit.
 */
#include "convert/export/prynshow_fonts.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>

#include "base/ascii.h"
#include "convert/export/prynshow_style.h"

namespace pryn::convert {

namespace {

// One font id and its candidate paths, in trial order before any platform reordering.
struct FontFileEntry {
  std::string_view id;
  std::vector<std::string_view> paths;
};

// Candidates under this prefix move to the front on Linux.
constexpr std::string_view kLiberation = "/usr/share/fonts/truetype/liberation/";

// Built once, on first call. Bold and italic rows exist for only some families, so an id with no
// row gets no candidates. Many families end in the same Liberation file: Arial, Helvetica,
// Calibri, Aptos and Verdana all fall back to LiberationSans-Regular. Avenir's only candidate is a
// .ttc file, which collectFonts skips, so Avenir never gets a file. Palatino skips its .ttc and
// falls through to its Liberation file.
const std::vector<FontFileEntry>& fontFileTable() {
  static const std::vector<FontFileEntry> table = {
      {"Arial",
       {"/System/Library/Fonts/Supplemental/Arial.ttf", "/Library/Fonts/Arial.ttf", "C:\\Windows\\Fonts\\arial.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}},
      {"Arial-Bold",
       {"/System/Library/Fonts/Supplemental/Arial Bold.ttf", "/Library/Fonts/Arial Bold.ttf",
        "C:\\Windows\\Fonts\\arialbd.ttf", "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"}},
      {"Arial-Italic",
       {"/System/Library/Fonts/Supplemental/Arial Italic.ttf", "C:\\Windows\\Fonts\\ariali.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Italic.ttf"}},
      {"Arial-BoldItalic",
       {"/System/Library/Fonts/Supplemental/Arial Bold Italic.ttf", "C:\\Windows\\Fonts\\arialbi.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-BoldItalic.ttf"}},
      {"Helvetica",
       {"/System/Library/Fonts/Supplemental/Arial.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}},
      {"Helvetica-Bold",
       {"/System/Library/Fonts/Supplemental/Arial Bold.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"}},
      {"Helvetica-Italic",
       {"/System/Library/Fonts/Supplemental/Arial Italic.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Italic.ttf"}},
      {"Helvetica-BoldItalic",
       {"/System/Library/Fonts/Supplemental/Arial Bold Italic.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-BoldItalic.ttf"}},
      {"Calibri",
       {"/Library/Fonts/Microsoft/Calibri.ttf", "/Library/Fonts/Calibri.ttf", "C:\\Windows\\Fonts\\calibri.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}},
      {"Calibri-Bold",
       {"/Library/Fonts/Microsoft/Calibri Bold.ttf", "C:\\Windows\\Fonts\\calibrib.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"}},
      {"Aptos", {"C:\\Windows\\Fonts\\aptos.ttf", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}},
      {"Avenir", {"/System/Library/Fonts/Avenir.ttc"}},
      {"Geneva", {"/System/Library/Fonts/Geneva.ttf"}},
      {"Verdana",
       {"/System/Library/Fonts/Supplemental/Verdana.ttf", "C:\\Windows\\Fonts\\verdana.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}},
      {"Verdana-Bold",
       {"/System/Library/Fonts/Supplemental/Verdana Bold.ttf", "C:\\Windows\\Fonts\\verdanab.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"}},
      {"Times New Roman",
       {"/System/Library/Fonts/Supplemental/Times New Roman.ttf", "C:\\Windows\\Fonts\\times.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf"}},
      {"Times New Roman-Bold",
       {"/System/Library/Fonts/Supplemental/Times New Roman Bold.ttf", "C:\\Windows\\Fonts\\timesbd.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf"}},
      {"Times New Roman-Italic",
       {"/System/Library/Fonts/Supplemental/Times New Roman Italic.ttf", "C:\\Windows\\Fonts\\timesi.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSerif-Italic.ttf"}},
      {"Times New Roman-BoldItalic",
       {"/System/Library/Fonts/Supplemental/Times New Roman Bold Italic.ttf", "C:\\Windows\\Fonts\\timesbi.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSerif-BoldItalic.ttf"}},
      {"Georgia",
       {"/System/Library/Fonts/Supplemental/Georgia.ttf", "C:\\Windows\\Fonts\\georgia.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf"}},
      {"Palatino",
       {"/System/Library/Fonts/Palatino.ttc", "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf"}},
      {"Courier New",
       {"/System/Library/Fonts/Supplemental/Courier New.ttf", "C:\\Windows\\Fonts\\cour.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf"}},
      {"Courier New-Bold",
       {"/System/Library/Fonts/Supplemental/Courier New Bold.ttf", "C:\\Windows\\Fonts\\courbd.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf"}},
  };
  return table;
}

// Only the bare names are aliased, so "Times-Bold" is returned unchanged and finds no row in the
// table.
std::string_view aliasOf(std::string_view id) {
  if (id == "Times") return "Times New Roman";
  if (id == "Courier") return "Courier New";
  return id;
}

// The match ignores ASCII case, so ".TTC" counts too.
bool endsWithTtc(std::string_view path) { return endsWithIgnoringAsciiCase(path, ".ttc"); }

// State for one walk: ids keeps first-seen order, seen_ drops duplicates, and depth_ feeds the
// nesting guard across the recursion.
class FontIdWalk {
 public:
  std::vector<std::string> ids;

  // Each style starts from a default RunStyle plus only this node's own marks. A text node under a
  // bold-marked parent therefore gets the id its own marks give, not the parent's. Inline nodes
  // that are neither text, paragraph nor bold add nothing themselves but are still walked.
  void visit(const Json& node, bool parentIsHeading) {
    DepthGuard guard(depth_);
    RunStyle style = withMarks(RunStyle{}, node);
    if (parentIsHeading) style.bold = true;
    std::string_view type = nodeType(node);
    if (type == "text" || type == "paragraph" || style.bold) add(fontIdOf(style));
    // The flag passed down says whether this node is a heading, so only a heading's direct
    // children are forced bold, not its grandchildren.
    for (const Json& child : nodeChildren(node)) visit(child, type == "heading");
  }

 private:
  void add(const std::string& id) {
    if (seen_.insert(id).second) ids.push_back(id);
  }
  std::set<std::string> seen_;
  int depth_ = 0;
};

}  // namespace

std::vector<std::string> fontIdsUsed(const Json& document) {
  FontIdWalk walk;
  // A top-level heading is itself treated as bold, which adds the bold id even when its text is
  // plain.
  for (const Json& block : nodeChildren(document)) walk.visit(block, nodeType(block) == "heading");
  // A document with no qualifying node still needs one font, so Helvetica is used.
  if (walk.ids.empty()) return {"Helvetica"};
  return walk.ids;
}

// The paths are copied out so the reordering leaves the shared table untouched. An id with no row
// gives an empty list.
std::vector<std::string> fontFileCandidates(const std::string& fontId) {
  std::string_view id = aliasOf(fontId);
  for (const FontFileEntry& entry : fontFileTable()) {
    if (entry.id != id) continue;
    std::vector<std::string> paths(entry.paths.begin(), entry.paths.end());
#ifdef __linux__
    // stable_partition keeps the order within each group. Arial on Linux, for example, becomes the
    // Liberation file, then the two macOS paths, then the Windows path.
    std::stable_partition(paths.begin(), paths.end(),
                          [](const std::string& path) { return path.starts_with(kLiberation); });
#endif
    return paths;
  }
  return {};
}

// Repeated ids are looked up once. A reader answer of nothing moves on to the next candidate. The
// first answered file ends the search even when it is empty, and then the id gets no font at all.
FontFiles collectFonts(const std::vector<std::string>& fontIds, const FileReader& reader) {
  FontFiles fonts;
  for (const std::string& id : fontIds) {
    if (fonts.count(id)) continue;
    for (const std::string& path : fontFileCandidates(id)) {
      if (endsWithTtc(path)) continue;
      std::optional<Bytes> bytes = reader(path);
      if (!bytes) continue;
      if (!bytes->empty()) fonts[id] = std::move(*bytes);
      break;
    }
  }
  return fonts;
}

// The error_code overload of file_size reports a missing or non-regular path instead of throwing.
// The size is checked before reading, so an oversized file is never loaded. Any exception from
// readWholeFile becomes nothing, so collectFonts moves on to the next candidate.
std::optional<Bytes> readLocalFontFile(const std::string& path) {
  constexpr std::uintmax_t kLargestFontFile = 64 * 1024 * 1024;
  std::error_code error;
  std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kLargestFontFile) return std::nullopt;
  try {
    return readWholeFile(path);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace pryn::convert
