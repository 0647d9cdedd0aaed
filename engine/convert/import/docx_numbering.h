#pragma once
// List definitions of word/numbering.xml and the running item numbers.
#include <pugixml.hpp>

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
  // An empty root gives no lists: every numbered paragraph is then a plain one.
  explicit Numbering(pugi::xml_node numberingRoot);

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
  std::map<std::string, std::map<int, ListLevel>> abstracts_;
  std::map<int, Instance> instances_;
  std::map<int, std::map<int, int>> counters_;
};

}  // namespace pryn::convert::docx
