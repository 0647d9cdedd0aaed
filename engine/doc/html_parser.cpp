// Document HTML → document tree. The walk follows the editor's DOM parser
// step by step (its open-node stack, content matching, wrapping, white-space
// rules and mark handling), so both give the same tree for the same HTML;
// unlike it, the walk keeps its own stack and never recurses.
#include <algorithm>
#include <cstddef>
#include <deque>

#include "base/ascii.h"
#include "base/text.h"
#include "doc/dialect_values.h"
#include "doc/html.h"
#include "doc/html_dom.h"
#include "doc/html_rules.h"
#include "doc/schema.h"
#include "doc/table_repair.h"

namespace pryn::doc {

namespace {

// Option bit: text in this context keeps its white space, and `finish` does not trim its trailing
// spaces.
constexpr int kPreserveWs = 1;
// Set together with kPreserveWs: line breaks are kept too (only their line ends normalized), and
// text made only of white space is kept even where the content is not inline.
constexpr int kPreserveWsFull = 2;
// Elements more than this many levels below the body are flattened to text before the walk.
constexpr int kMaxElementDepth = 200;

// Wider than the plain parser's isSpace: carriage return and form feed count too.
bool isHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool inSet(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Consulted only for elements no rule takes: such a block tag still starts a fresh context for
// what follows instead of running on in the current inline content.
bool isBlockTag(std::string_view name) {
  return inSet(name, {"address", "article", "aside", "blockquote", "body", "canvas", "dd", "div", "dl", "fieldset",
                      "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header",
                      "hgroup", "hr", "li", "noscript", "ol", "output", "p", "pre", "section", "table", "tfoot",
                      "ul"});
}

// Elements no rule takes that are dropped with their whole subtree.
bool isIgnoredTag(std::string_view name) {
  return inSet(name, {"head", "noscript", "object", "script", "style", "title"});
}

bool isListTag(std::string_view name) { return name == "ol" || name == "ul"; }

// Replaces every element nested more than kMaxElementDepth levels below the
// body by a text node holding its text (as the editor does before parsing).
void flattenDeepNesting(Dom& dom) {
  // Depth counts elements below the body, so its children are at depth 1; text children never go
  // on the stack.
  std::vector<std::pair<DomId, int>> stack{{dom.body(), 0}};
  while (!stack.empty()) {
    auto [element, depth] = stack.back();
    stack.pop_back();
    // A replaced child is a text node afterwards, so the loop still goes on through its `next`.
    for (DomId child = dom[element].firstChild; child != kNoDom; child = dom[child].next) {
      if (dom[child].isText) continue;
      if (depth + 1 > kMaxElementDepth) dom.replaceWithText(child);
      else stack.emplace_back(child, depth + 1);
    }
  }
}

// Nested lists written directly inside a list belong to the item before them.
void normalizeList(Dom& dom, DomId list) {
  // Text between an item and a list does not reset this, so white space between `</li>` and `<ul>`
  // still lets the list join the item.
  DomId previousItem = kNoDom;
  for (DomId child = dom[list].firstChild; child != kNoDom; child = dom[child].next) {
    if (dom[child].isText) continue;
    const std::string& name = dom[child].name;
    if (isListTag(name) && previousItem != kNoDom) {
      dom.appendChild(previousItem, child);
      // The moved list is now the item's last child with no next sibling, so the loop resumes from
      // the item, whose next sibling is now the node after the list; further lists keep joining
      // the same item.
      child = previousItem;
    } else if (name == "li") {
      previousItem = child;
    } else {
      previousItem = kNoDom;
    }
  }
}

// One node being built; ids grow in order, so `syncTo` can find a context by id. `solid` is set
// for nodes a rule entered and cleared for wrappers entered only to fit a node.
struct NodeContext {
  long id;
  const NodeType* type;
  Json attrs;
  std::vector<Mark> marks;
  bool solid;
  const ContentMatch* match;
  int options;
  std::vector<Node> content;

  // The wrapper types that let `nodeType` in here, as the editor finds them.
  std::optional<std::vector<const NodeType*>> findWrapping(const NodeType* nodeType) {
    // A null match (matchType found no fit for the content so far) makes matching restart from the
    // type's start: first by filling in front of the node, then by wrapping it.
    if (!match) {
      if (auto fill = type->contentMatch->fillBefore({nodeType}, false)) {
        match = type->contentMatch->matchTypes(*fill);
      } else if (auto wrap = type->contentMatch->findWrapping(nodeType)) {
        match = type->contentMatch;
        return wrap;
      } else {
        return std::nullopt;
      }
    }
    return match->findWrapping(nodeType);
  }

  // Builds the node; the context is spent (its marks and content move out).
  Node finish() {
    // Without preserved white space the last text's trailing spaces go, and a text left empty is
    // dropped.
    if (!(options & kPreserveWs) && !content.empty() && content.back().isText()) {
      std::string& text = content.back().text;
      std::size_t end = text.size();
      while (end > 0 && isHtmlSpace(text[end - 1])) --end;
      if (end == 0) content.pop_back();
      else text.resize(end);
    }
    if (match) {
      // Appends the nodes the content still needs to be valid at its end, each created with its
      // own required content.
      for (const NodeType* filler : match->fillBefore({}, true).value_or(std::vector<const NodeType*>{})) {
        content.push_back(filler->createAndFill());
      }
    }
    Node node{type->name, type->computeAttrs(attrs), {}, std::move(marks), {}};
    node.content.reserve(content.size());
    // Adjacent text nodes with equal marks merge into one.
    for (Node& child : content) {
      if (!node.content.empty() && child.isText() && node.content.back().isText() &&
          node.content.back().marks == child.marks) {
        node.content.back().text += child.text;
      } else {
        node.content.push_back(std::move(child));
      }
    }
    return node;
  }
};

// What to do once an element's children are added.
struct Frame {
  DomId element = kNoDom;
  DomId nextChild = kNoDom;
  std::vector<Mark> marks;  // for the children
  bool unknownElement = false;
  // On finishing, return to the context `syncTo` names (and, for a rule's element, close it).
  bool sync = false;
  long syncTo = -1;
  bool oldNeedsBlock = false;
  // The white-space state before the element, restored once its children are done.
  bool outerPreserveWs = false;

  static Frame over(const Dom& dom, DomId element, std::vector<Mark> marks) {
    Frame frame;
    frame.element = element;
    frame.nextChild = dom[element].firstChild;
    frame.marks = std::move(marks);
    return frame;
  }
};

class ParseContext {
 public:
  explicit ParseContext(Dom& dom) : dom_(dom), schema_(Schema::document()) {
    const NodeType& top = schema_.top();
    // The root context is solid and starts with no white-space options.
    nodes_.push_back(NodeContext{nextId_++, &top, Json(nullptr), {}, true, top.contentMatch, 0, {}});
  }

  Node parse() {
    frames_.push_back(Frame::over(dom_, dom_.body(), {}));
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      if (frame.nextChild == kNoDom) {
        finishFrame(frame);
        frames_.pop_back();
        continue;
      }
      // The cursor moves on before the child is added, since adding it may push a frame and move
      // this one.
      DomId child = frame.nextChild;
      frame.nextChild = dom_[child].next;
      if (dom_[child].isText) {
        addTextNode(dom_[child].text, dom_[child].previous, frame.marks);
      } else {
        addElement(child, frame.marks, -1, std::nullopt);  // a copy: the frame may move when another is pushed
      }
    }
    // Every context above the root is finished into its parent, innermost first.
    open_ = 0;
    closeExtra();
    return nodes_.front().finish();
  }

 private:
  Dom& dom_;
  const Schema& schema_;
  // A deque: contexts stay where they are while others are opened and closed.
  std::deque<NodeContext> nodes_;
  std::vector<Frame> frames_;
  // Index of the current context; contexts above it are closed but kept until `closeExtra` folds
  // them into their parents on the next insertion.
  std::size_t open_ = 0;
  long nextId_ = 0;
  bool needsBlock_ = false;
  bool localPreserveWs_ = false;

  NodeContext& top() { return nodes_[open_]; }

  // An unknown element returns to the context it started in but closes nothing; a rule's element
  // is closed by syncing to its own context and stepping one down, and nothing is closed if that
  // context is no longer on the open path.
  void finishFrame(const Frame& frame) {
    if (frame.unknownElement) {
      if (frame.sync) syncTo(frame.syncTo);
      needsBlock_ = frame.oldNeedsBlock;
    } else if (frame.sync && syncTo(frame.syncTo)) {
      --open_;
    }
    localPreserveWs_ = frame.outerPreserveWs;
  }

  void addTextNode(std::string value, DomId previousSibling, const std::vector<Mark>& marks) {
    NodeContext& current = top();
    bool full = current.options & kPreserveWsFull;
    bool preserve = full || localPreserveWs_ || (current.options & kPreserveWs);
    bool hasContent = std::any_of(value.begin(), value.end(), [](char c) { return !isHtmlSpace(c); });
    // White-space-only text is dropped from content that is not inline, unless full preservation
    // is on.
    if (!full && !current.type->inlineContent && !hasContent) return;
    if (!preserve) {
      value = collapseSpace(value);
      // A leading space is dropped only in the innermost context and only at its start, after a
      // `<br>` sibling, or after text that already ends in a space; e.g. after "x " the text " a
      // b" becomes "a b".
      if (!value.empty() && value.front() == ' ' && open_ == nodes_.size() - 1) {
        const Node* before = current.content.empty() ? nullptr : &current.content.back();
        bool afterBreak = previousSibling != kNoDom && !dom_[previousSibling].isText && dom_[previousSibling].name == "br";
        if (!before || afterBreak || (before->isText() && !before->text.empty() && isHtmlSpace(before->text.back()))) {
          value.erase(0, 1);
        }
      }
    } else if (full) {
      value = normalizeLineEnds(value);
    } else {
      value = newlinesToSpaces(value);
    }
    // White-space-only text is inserted cautiously: its place is not looked for beyond the nearest
    // solid context.
    if (!value.empty()) insertNode(Node{"text", Json::object(), {}, {}, value}, marks, !hasNonSpace(value));
  }

  // Each run of HTML space becomes one space: "a \n\tb" gives "a b".
  static std::string collapseSpace(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (!isHtmlSpace(text[i])) {
        out += text[i];
      } else if (out.empty() || !isHtmlSpace(text[i - 1])) {
        out += ' ';
      }
    }
    return out;
  }

  // A CR LF pair becomes one space, as does a lone CR or LF.
  static std::string newlinesToSpaces(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += (text[i] == '\r' || text[i] == '\n') ? ' ' : text[i];
    }
    return out;
  }

  // The first rule after `after` that takes the element, with the
  // attributes it read; index -1 when none does.
  std::pair<int, Json> matchTag(DomId id, int after) const {
    // A rule whose getAttrs gives nullopt rejects the element, and the search goes on with the
    // next rule.
    const std::vector<TagRule>& rules = tagRules();
    for (int i = after + 1; i < static_cast<int>(rules.size()); ++i) {
      if (!rules[i].matches(dom_[id])) continue;
      if (!rules[i].getAttrs) return {i, nullptr};
      if (std::optional<Json> attrs = rules[i].getAttrs(dom_, id)) return {i, std::move(*attrs)};
    }
    return {-1, nullptr};
  }

  // `outerWs` is set when a rule that let later rules match the same element
  // re-enters it: the white-space state to restore is the first entry's.
  void addElement(DomId id, std::vector<Mark> marks, int matchAfter, std::optional<bool> outerWs) {
    bool outerPreserveWs = outerWs.value_or(localPreserveWs_);
    const DomNode& element = dom_[id];
    std::string whiteSpace = asciiLowered(styleOf(element, "white-space").value_or(""));
    // Any white-space value containing "pre" (pre, pre-wrap, pre-line) switches preservation on
    // for the subtree.
    if (element.name == "pre" || whiteSpace.find("pre") != std::string::npos) localPreserveWs_ = true;
    if (isListTag(element.name)) normalizeList(dom_, id);
    auto [ruleIndex, attrs] = matchTag(id, matchAfter);
    if (ruleIndex < 0) {
      if (isIgnoredTag(element.name)) {
        localPreserveWs_ = outerPreserveWs;
        return;
      }
      addUnknownElement(id, std::move(marks), outerPreserveWs);
      return;
    }
    // Style marks are added before the rule's node or mark is applied.
    addElementByRule(id, ruleIndex, attrs, readStyles(id, std::move(marks)), outerPreserveWs);
  }

  // An element no rule takes is unwrapped: its children are walked in the current place, with its
  // style marks.
  void addUnknownElement(DomId id, std::vector<Mark> marks, bool outerPreserveWs) {
    const DomNode& element = dom_[id];
    Frame frame = Frame::over(dom_, id, {});
    frame.unknownElement = true;
    frame.oldNeedsBlock = needsBlock_;
    frame.outerPreserveWs = outerPreserveWs;
    if (isBlockTag(element.name)) {
      // If the current node already starts with inline content, step out to its parent so the
      // block's content begins a new node.
      if (!top().content.empty() && schema_.node(top().content.front().type)->isInline && open_ > 0) --open_;
      frame.sync = true;
      frame.syncTo = top().id;
    } else if (element.firstChild == kNoDom) {
      // An empty element that is not a block adds nothing beyond the `<br>` fallback and pushes no
      // frame.
      leafFallback(id, marks);
      localPreserveWs_ = outerPreserveWs;
      return;
    }
    frame.marks = readStyles(id, std::move(marks));
    frames_.push_back(std::move(frame));
  }

  // A non-leaf node is entered, a leaf is inserted, and a mark rule only adds its mark for the
  // children.
  void addElementByRule(DomId id, int ruleIndex, const Json& attrs, std::vector<Mark> marks, bool outerPreserveWs) {
    const TagRule& rule = tagRules()[ruleIndex];
    const NodeType* nodeType = rule.node.empty() ? nullptr : schema_.node(rule.node);
    bool sync = false;
    if (nodeType && !nodeType->isLeaf) {
      // When no place is found, `sync` stays false and the children go into the current context
      // with the outer marks.
      if (std::optional<std::vector<Mark>> inner = enter(nodeType, attrs, marks, rule.preserveWhitespace)) {
        sync = true;
        marks = std::move(*inner);
      }
    } else if (nodeType) {
      Node leaf{nodeType->name, nodeType->computeAttrs(attrs), {}, {}, {}};
      // A `<br>` is inserted cautiously; if no place takes it, it falls back to a line break in
      // the text.
      if (!insertNode(std::move(leaf), marks, dom_[id].name == "br")) leafFallback(id, marks);
    } else {
      marks.push_back(Mark{std::string(rule.mark), schema_.mark(rule.mark)->computeAttrs(attrs)});
    }
    if (nodeType && nodeType->isLeaf) {
      localPreserveWs_ = outerPreserveWs;
      return;
    }
    if (!rule.consuming) {
      // A non-consuming rule lets the rules after it match the same element again, with the marks
      // gathered so far and the first entry's white-space state.
      addElement(id, std::move(marks), ruleIndex, outerPreserveWs);
      return;
    }
    Frame frame = Frame::over(dom_, id, std::move(marks));
    frame.sync = sync;
    frame.syncTo = top().id;
    frame.outerPreserveWs = outerPreserveWs;
    frames_.push_back(std::move(frame));
  }

  void leafFallback(DomId id, const std::vector<Mark>& marks) {
    // Only a `<br>` in inline content falls back: a "\n" text, a space unless white space is fully
    // preserved.
    if (dom_[id].name == "br" && top().type->inlineContent) addTextNode("\n", kNoDom, marks);
  }

  // Marks from the element's style: each watched property may add or clear
  // a mark (property values compare lower-cased).
  std::vector<Mark> readStyles(DomId id, std::vector<Mark> marks) {
    const StyleDeclarations& declarations = styleDeclarationsOf(dom_[id]);
    if (declarations.empty()) return marks;
    const std::vector<StyleRule>& rules = styleRules();
    for (std::string_view property : matchedStyleProperties()) {
      std::optional<std::string> value = styleValue(declarations, property);
      if (!value) continue;
      std::string keyword = asciiLowered(*value);
      // Rules are tried in order; a clearing rule removes every mark of that type, and a consuming
      // rule stops the search for this property.
      for (std::size_t at = 0; at < rules.size(); ++at) {
        const StyleRule& rule = rules[at];
        if (rule.property != property || (rule.value && *rule.value != keyword) ||
            (rule.accepts && !rule.accepts(keyword))) {
          continue;
        }
        if (!rule.clearMark.empty()) {
          std::erase_if(marks, [&](const Mark& mark) { return mark.type == rule.clearMark; });
        } else {
          marks.push_back(Mark{std::string(rule.mark), Json::object()});
        }
        if (rule.consuming) break;
      }
    }
    return marks;
  }

  // Where a node goes: `wrapped` when wrappers had to be entered for it, with
  // the marks they left for the node (else the node takes the marks it came with).
  struct Place {
    bool wrapped = false;
    std::vector<Mark> leftMarks;
  };

  // Walks outward from the current context for the shortest wrapper route; each solid context
  // passed adds 2 to what an outer route must beat. With a one-wrapper route inside a solid
  // context, an outer empty route loses (1 is not more than 0 + 2), so the node is wrapped inside.
  std::optional<Place> findPlace(const NodeType* nodeType, const std::vector<Mark>& marks, bool cautious) {
    std::optional<std::vector<const NodeType*>> route;
    NodeContext* syncContext = nullptr;
    int penalty = 0;
    for (int depth = static_cast<int>(open_); depth >= 0; --depth) {
      NodeContext& context = nodes_[depth];
      std::optional<std::vector<const NodeType*>> found = context.findWrapping(nodeType);
      if (found && (!route || route->size() > found->size() + penalty)) {
        route = std::move(found);
        syncContext = &context;
        if (route->empty()) break;
      }
      if (context.solid) {
        // A cautious search never looks past the first solid context.
        if (cautious) break;
        penalty += 2;
      }
    }
    if (!route) return std::nullopt;
    // Contexts inside the chosen one are left closed for `closeExtra` to finish.
    syncTo(syncContext->id);
    if (route->empty()) return Place{};
    Place place{true, marks};
    for (const NodeType* wrapper : *route) {
      // Wrappers are entered as non-solid with no attributes; each takes the marks it allows and
      // passes on the rest.
      place.leftMarks = enterInner(wrapper, Json(nullptr), place.leftMarks, false, false);
    }
    return place;
  }

  bool insertNode(Node node, const std::vector<Mark>& marks, bool cautious) {
    const NodeType* nodeType = schema_.node(node.type);
    std::optional<Place> place = findPlace(nodeType, marks, cautious);
    if (!place) return false;
    const std::vector<Mark>& innerMarks = place->wrapped ? place->leftMarks : marks;
    closeExtra();
    NodeContext& current = top();
    if (current.match) current.match = current.match->matchType(nodeType);
    std::vector<Mark> nodeMarks;
    for (const Mark& mark : innerMarks) {
      // Only marks the parent type allows go on the node, added through addMarkToSet.
      if (current.type->allowsMark(schema_.mark(mark.type))) nodeMarks = addMarkToSet(mark, nodeMarks, schema_);
    }
    node.marks = std::move(nodeMarks);
    current.content.push_back(std::move(node));
    return true;
  }

  std::optional<std::vector<Mark>> enter(const NodeType* type, const Json& attrs, const std::vector<Mark>& marks,
                                         bool preserveWhitespace) {
    if (!findPlace(type, marks, false)) return std::nullopt;
    // The entered node is solid; the marks it is allowed (by its parent's type) go on it, the rest
    // are returned for its content.
    return enterInner(type, attrs, marks, true, preserveWhitespace);
  }

  std::vector<Mark> enterInner(const NodeType* type, const Json& attrs, const std::vector<Mark>& marks, bool solid,
                               bool preserveWhitespace) {
    closeExtra();
    NodeContext& current = top();
    if (current.match) current.match = current.match->matchType(type);
    // A rule or type asking for preserved white space sets both bits; otherwise the parent's
    // options are inherited.
    int options = preserveWhitespace || type->whitespacePre ? (kPreserveWs | kPreserveWsFull) : current.options;
    std::vector<Mark> applied;
    std::vector<Mark> remaining;
    for (const Mark& mark : marks) {
      if (current.type->allowsMark(schema_.mark(mark.type))) applied = addMarkToSet(mark, applied, schema_);
      else remaining.push_back(mark);
    }
    nodes_.push_back(NodeContext{nextId_++, type, attrs, std::move(applied), solid, type->contentMatch, options, {}});
    ++open_;
    return remaining;
  }

  void closeExtra() {
    // Finishes from the innermost down, each into the context below it, then drops them.
    for (std::size_t i = nodes_.size() - 1; i > open_; --i) nodes_[i - 1].content.push_back(nodes_[i].finish());
    nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(open_) + 1, nodes_.end());
  }

  bool syncTo(long contextId) {
    for (int i = static_cast<int>(open_); i >= 0; --i) {
      if (nodes_[i].id == contextId) {
        open_ = i;
        return true;
      }
      // Contexts passed over inside a preserving element keep their trailing white space when
      // finished.
      if (localPreserveWs_) nodes_[i].options |= kPreserveWs;
    }
    return false;
  }
};

void appendTrailingParagraph(Node& doc) {
  // A document that is empty or ends with anything but a paragraph gets an empty paragraph
  // appended.
  if (!doc.content.empty() && doc.content.back().type == "paragraph") return;
  doc.content.push_back(Schema::document().node("paragraph")->createAndFill());
}

}  // namespace

Node parseDocumentHtml(std::string_view html) {
  // The steps run in order: the DOM is built, too-deep nesting flattened, the tree walked, tables
  // repaired, and the trailing paragraph ensured.
  Dom dom = Dom::parse(html);
  flattenDeepNesting(dom);
  Node doc = ParseContext(dom).parse();
  repairTables(doc);
  appendTrailingParagraph(doc);
  return doc;
}

}  // namespace pryn::doc
