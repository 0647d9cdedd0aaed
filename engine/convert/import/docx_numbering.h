#pragma once
// List definitions of word/numbering.xml and the running item numbers.
#include <pugixml.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace pryn::convert::docx {

struct ListLevel {
  bool ordered = false;
  std::string type = "1";  // the ol type: "1", "a", "A", "i", "I"
  int start = 1;
};

class Numbering {
 public:
  // The list instance a numbering style stands for (StyleSheet::numberingStyleNumId).
  using StyleNumId = std::function<std::optional<int>(std::string_view styleId)>;

  // An empty root gives no lists: every numbered paragraph is then a plain one.
  // A definition that only links to a numbering style (w:numStyleLink) takes
  // the levels of the list that style stands for.
  explicit Numbering(pugi::xml_node numberingRoot, const StyleNumId& styleNumId = {});

  // The level definition of a list instance, with its overrides applied;
  // nullopt for numId 0 ("no list") and for unknown instances.
  std::optional<ListLevel> level(int numId, int level) const;

  // The number the next item at this level shows. Items of a higher level
  // restart the levels below them, as Word does by default.
  int nextNumber(int numId, int level);

 private:
  struct Instance {
    std::string abstractId;
    std::map<int, ListLevel> overrides;
  };
  void resolveStyleLinks(const std::map<std::string, std::string>& links, const StyleNumId& styleNumId);

  std::map<std::string, std::map<int, ListLevel>> abstracts_;
  std::map<int, Instance> instances_;
  std::map<int, std::map<int, int>> counters_;
};

}  // namespace pryn::convert::docx
