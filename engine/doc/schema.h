#pragma once
// The document schema: node and mark types, their attributes with defaults in
// declaration order, content expressions and which marks a node allows. The
// editor declares the same schema; the order of types here is its order,
// which decides mark order in a mark set and which wrapper fits stray content.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/node.h"

namespace pryn::doc {

struct NodeType;

struct AttrSpec {
  std::string name;
  Json defaultValue;  // null is a default too; every attribute here has one
};

// One state of a content expression's automaton ("block+", "paragraph block*").
class ContentMatch {
 public:
  bool validEnd = false;
  std::vector<std::pair<const NodeType*, const ContentMatch*>> next;

  // The state after a node of `type`, or nullptr when it may not come next.
  const ContentMatch* matchType(const NodeType* type) const;
  const ContentMatch* matchTypes(const std::vector<const NodeType*>& types) const;
  // Whether the node types that may come next are inline.
  bool inlineContent() const;
  // The first type that may come next and can be created (not text).
  const NodeType* defaultType() const;
  // Types to insert before `after` so it fits here (and, with `toEnd`, so the
  // content may end after it); nullopt when no filling helps.
  std::optional<std::vector<const NodeType*>> fillBefore(const std::vector<const NodeType*>& after,
                                                         bool toEnd) const;
  // The wrapper types, outermost first, that let a node of `target` appear
  // here: empty when it fits as it is, nullopt when nothing does.
  std::optional<std::vector<const NodeType*>> findWrapping(const NodeType* target) const;
};

struct MarkType {
  std::string name;
  int rank = 0;
  std::vector<AttrSpec> attrs;
  std::vector<std::string> excludes;  // names of the mark types it replaces (itself by default)

  bool excludesType(const MarkType& other) const;
  // The attributes with every missing one set to its default, in schema order.
  Json computeAttrs(const Json& given) const;
};

struct NodeType {
  std::string name;
  std::vector<std::string> groups;
  std::vector<AttrSpec> attrs;
  bool isInline = false;
  bool isText = false;
  bool whitespacePre = false;
  bool isLeaf = false;         // no content expression
  bool inlineContent = false;  // its content is inline (a textblock)
  const ContentMatch* contentMatch = nullptr;
  // Marks the node's children may carry: nullopt allows every mark.
  std::optional<std::vector<const MarkType*>> allowedMarks;

  bool isTextblock() const { return !isInline && inlineContent; }
  bool isBlock() const { return !isInline; }
  bool allowsMark(const MarkType* mark) const;
  // The attributes with every missing one set to its default, in schema order.
  Json computeAttrs(const Json& given) const;
  // One attribute as computeAttrs would give it, read in place without the
  // copy; null for a name the type does not have.
  const Json& computedAttr(const Json& given, std::string_view name) const;
  // A node with default attributes and the least content its expression
  // needs (an empty list item gets an empty paragraph).
  Node createAndFill() const;
};

class Schema {
 public:
  // The one schema of the document dialect.
  static const Schema& document();

  const NodeType* node(std::string_view name) const;  // nullptr when unknown
  const MarkType* mark(std::string_view name) const;  // nullptr when unknown
  const std::vector<NodeType>& nodes() const { return nodes_; }
  const NodeType& top() const { return nodes_.front(); }
  // The first textblock whose attributes all have defaults (the paragraph).
  const NodeType* defaultTextblock() const;

  Schema();
  Schema(const Schema&) = delete;
  Schema& operator=(const Schema&) = delete;

 private:
  std::vector<NodeType> nodes_;
  std::vector<MarkType> marks_;
  std::vector<std::unique_ptr<ContentMatch>> matches_;

  void compileContent(NodeType& type, std::string_view expression);
  std::vector<const NodeType*> resolveTerm(std::string_view term) const;
};

// Adds `mark` to a sorted mark set the way the editor does: an equal mark is
// not added twice, marks it excludes are dropped, a mark excluded by one in the
// set is not added, and the set stays in rank order.
std::vector<Mark> addMarkToSet(const Mark& mark, const std::vector<Mark>& set, const Schema& schema);

}  // namespace pryn::doc
