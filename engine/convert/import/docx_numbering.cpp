/*
 * Reads word/numbering.xml into abstract definitions (keyed by abstract id, then level) and list
 * instances (keyed by numId) that name an abstract and carry per-level overrides. level() looks up
 * an instance's override first, then the abstract's level, else a default ListLevel. nextNumber
 * keeps running counters per instance and level, so it must be called in document order. Abstracts
 * that only link to a numbering style are filled in once the whole part is parsed, through the
 * style callback.
 */
#include "convert/import/docx_numbering.h"

#include "convert/import/docx_xml.h"

namespace pryn::convert::docx {

namespace {

// A missing numFmt counts as decimal; any format other than bullet or none is ordered, and formats
// other than the four letter and roman ones keep type "1".
ListLevel parseLevel(pugi::xml_node lvl) {
  ListLevel level;
  std::string_view format = childValue(lvl, "numFmt").value_or("decimal");
  level.ordered = !(format == "bullet" || format == "none");
  if (format == "lowerLetter") level.type = "a";
  else if (format == "upperLetter") level.type = "A";
  else if (format == "lowerRoman") level.type = "i";
  else if (format == "upperRoman") level.type = "I";
  if (auto start = integer(child(lvl, "start"), "val")) level.start = *start;
  return level;
}

// A missing ilvl counts as level 0.
int levelIndex(pugi::xml_node lvl) {
  return integer(lvl, "ilvl").value_or(0);
}

}  // namespace

Numbering::Numbering(pugi::xml_node root, const StyleNumId& styleNumId) {
  std::map<std::string, std::string> styleLinks;  // abstract id → numbering style id
  for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
    if (is(node, "abstractNum")) {
      std::string abstractId(text(node, "abstractNumId"));
      // Links are resolved only after the whole part is read, since the list instance the style
      // names can come later.
      if (auto link = childValue(node, "numStyleLink")) styleLinks[abstractId] = std::string(*link);
      // operator[] creates the entry even with no lvl children; an abstract left empty is what
      // resolveStyleLinks takes as a pure link.
      auto& levels = abstracts_[abstractId];
      for (pugi::xml_node lvl = node.first_child(); lvl; lvl = lvl.next_sibling()) {
        if (is(lvl, "lvl")) levels[levelIndex(lvl)] = parseLevel(lvl);
      }
    } else if (is(node, "num")) {
      auto id = integer(node, "numId");
      if (!id) continue;
      Instance instance;
      instance.abstractId = childValue(node, "abstractNumId").value_or("");
      for (pugi::xml_node override = node.first_child(); override; override = override.next_sibling()) {
        if (!is(override, "lvlOverride")) continue;
        int index = levelIndex(override);
        std::optional<ListLevel> level;
        if (pugi::xml_node lvl = child(override, "lvl")) level = parseLevel(lvl);
        // A startOverride without its own lvl copies the abstract's level and changes only its
        // start: an abstract level starting at 1 with startOverride 5 gives the same format
        // starting at 5.
        if (auto start = integer(child(override, "startOverride"), "val")) {
          if (!level) {
            auto& base = abstracts_[instance.abstractId];
            level = base.count(index) ? base[index] : ListLevel{};
          }
          level->start = *start;
        }
        // An lvlOverride with neither lvl nor startOverride adds nothing.
        if (level) instance.overrides[index] = *level;
      }
      instances_[*id] = std::move(instance);
    }
  }
  if (styleNumId) resolveStyleLinks(styleLinks, styleNumId);
}

void Numbering::resolveStyleLinks(const std::map<std::string, std::string>& links, const StyleNumId& styleNumId) {
  for (const auto& [abstractId, styleId] : links) {
    // Abstracts that define levels of their own keep them, even when they also link to a style.
    if (!abstracts_[abstractId].empty()) continue;
    auto numId = styleNumId(styleId);
    auto instance = numId ? instances_.find(*numId) : instances_.end();
    // Skipped when the style names no known instance, or when that instance uses this same
    // abstract, which would copy an empty map onto itself.
    if (instance == instances_.end() || instance->second.abstractId == abstractId) continue;
    abstracts_[abstractId] = abstracts_[instance->second.abstractId];
  }
}

std::optional<ListLevel> Numbering::level(int numId, int level) const {
  auto instance = instances_.find(numId);
  // numId 0 means "no list", so it answers nullopt even if an instance 0 was parsed.
  if (numId == 0 || instance == instances_.end()) return std::nullopt;
  if (auto override = instance->second.overrides.find(level); override != instance->second.overrides.end()) {
    return override->second;
  }
  auto abstract = abstracts_.find(instance->second.abstractId);
  // A known instance with an unknown abstract or level still answers a ListLevel, the unordered
  // default.
  if (abstract == abstracts_.end()) return ListLevel{};
  auto found = abstract->second.find(level);
  return found == abstract->second.end() ? ListLevel{} : found->second;
}

int Numbering::nextNumber(int numId, int level) {
  auto& counters = counters_[numId];
  // Counters of deeper levels are dropped: after 1, 1.1, 1.2, the next level-0 item gives 2, and
  // the level-1 item after it starts again at its start.
  counters.erase(counters.upper_bound(level), counters.end());
  auto existing = counters.find(level);
  if (existing == counters.end()) {
    // The first item at a level shows the level's start, e.g. start 3 gives 3, then 4, 5; an
    // unknown instance starts at 1.
    int start = this->level(numId, level).value_or(ListLevel{}).start;
    return counters[level] = start;
  }
  return ++existing->second;
}

}  // namespace pryn::convert::docx
