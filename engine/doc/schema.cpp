/*
 * Builds the one document schema: node and mark types with default attributes, and each node's
 * content expression compiled into a small automaton of ContentMatch states. The constructor
 * creates every NodeType first and only then compiles content, because an expression names other
 * types and groups; the states are owned by matches_ and reached through raw pointers held by the
 * types. matchType steps through the automaton, while fillBefore and findWrapping search it for
 * missing or wrapping nodes. createAndFill builds minimal content from fillBefore, and attribute
 * completion and addMarkToSet follow the declared order of attributes and mark ranks.
 */
#include "doc/schema.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory_resource>

namespace pryn::doc {

namespace {

std::vector<AttrSpec> paragraphLayoutAttrs() {
  return {{"indentLeft", 0},   {"indentRight", 0}, {"indentFirst", 0},      {"spaceBefore", 0},
          {"spaceAfter", 0},   {"lineHeight", 1.15}, {"shade", ""},       {"border", "none"},
          {"tabStops", Json::array()}, {"textAlign", nullptr}};
}

// The type's own attributes come first and the layout ones after, so a heading's level is
// attribute 0; computeAttrs emits attributes in this order and computedAttr's fast path looks them
// up by that index.
std::vector<AttrSpec> withLayout(std::vector<AttrSpec> attrs) {
  for (AttrSpec& spec : paragraphLayoutAttrs()) attrs.push_back(std::move(spec));
  return attrs;
}

// Shared by tableCell and tableHeader, so table repair reads colspan, rowspan and colwidth the
// same way on both.
std::vector<AttrSpec> cellAttrs() {
  return {{"colspan", 1},         {"rowspan", 1},   {"colwidth", nullptr},
          {"align", nullptr},     {"verticalAlign", nullptr}, {"background", nullptr}};
}

// A table's own border lines (points and "#rrggbb"); null: the default look.
std::vector<AttrSpec> tableAttrs() { return {{"borderWidth", nullptr}, {"borderColor", nullptr}}; }

// Attributes of the block image type; computeAttrs emits them in this order, with these defaults
// for any a node leaves out.
std::vector<AttrSpec> imageAttrs() {
  return {{"src", nullptr},      {"alt", nullptr},       {"title", nullptr},     {"width", 200},
          {"height", nullptr},   {"wrap", "inline"},     {"floatX", 1},          {"floatY", 1},
          {"rotate", 0},         {"cropL", 0},           {"cropT", 0},           {"cropR", 0},
          {"cropB", 0},          {"borderWidth", 0},     {"borderColor", "#000000"}, {"shadow", false},
          {"radius", 0},         {"posFrom", "page"},    {"naturalWidth", 0},    {"naturalHeight", 0},
          {"distTop", 0.1},      {"distBottom", 0.1},    {"distLeft", 0.13},     {"distRight", 0.13},
          {"opacity", 1}};
}

// A picture inside a line of text (an icon in a sentence).
std::vector<AttrSpec> inlineImageAttrs() {
  return {{"src", nullptr}, {"alt", nullptr}, {"title", nullptr}, {"width", 16}, {"height", nullptr}};
}

// Attributes of the zorelShape block type, whose content is at most one paragraph.
std::vector<AttrSpec> shapeAttrs() {
  return {{"kind", "rect"}, {"width", 200},      {"height", 80},        {"x", 96},          {"y", 96},
          {"rotate", 0},    {"fill", "#ffffff"}, {"stroke", "#1c1713"}, {"strokeWidth", 1.5}, {"opacity", 1}};
}

// How a node type is declared: name, groups, content expression ("" for a
// leaf), attributes, and its kind.
struct NodeDeclaration {
  std::string name;
  std::vector<std::string> groups = {};
  // An empty content string makes the type a leaf whose compiled automaton has no edges and is a
  // valid end at once.
  std::string content = {};
  std::vector<AttrSpec> attrs = {};
  bool isInline = false;
  bool whitespacePre = false;
  bool noMarks = false;  // children carry no marks (else: textblocks allow all)
};

// The editor's node types, in its order.
std::vector<NodeDeclaration> nodeDeclarations() {
  // Order matters beyond lookup: doc comes first and is what Schema::top returns, and resolveTerm
  // lists a group's members in this order, so every "block" edge list starts with paragraph. That
  // is why fillBefore and defaultType choose paragraph, and createAndFill of blockquote ("block+")
  // yields one empty paragraph.
  return {
      {.name = "doc", .content = "block+"},
      {.name = "paragraph", .groups = {"block"}, .content = "inline*", .attrs = paragraphLayoutAttrs()},
      {.name = "text", .groups = {"inline"}, .isInline = true},
      {.name = "heading", .groups = {"block"}, .content = "inline*", .attrs = withLayout({{"level", 1}})},
      {.name = "blockquote", .groups = {"block"}, .content = "block+"},
      {.name = "bulletList", .groups = {"block"}, .content = "listItem+"},
      {.name = "orderedList", .groups = {"block"}, .content = "listItem+", .attrs = {{"start", 1}, {"type", nullptr}}},
      {.name = "listItem", .content = "paragraph block*"},
      {.name = "codeBlock", .groups = {"block"}, .content = "text*", .attrs = {{"language", nullptr}},
       .whitespacePre = true, .noMarks = true},
      {.name = "horizontalRule", .groups = {"block"}},
      {.name = "hardBreak", .groups = {"inline"}, .isInline = true},
      {.name = "tab", .groups = {"inline"}, .attrs = {{"to", 0}}, .isInline = true},
      {.name = "table", .groups = {"block"}, .content = "tableRow+", .attrs = tableAttrs()},
      {.name = "tableRow", .content = "(tableCell | tableHeader)*"},
      {.name = "tableCell", .content = "block+", .attrs = cellAttrs()},
      {.name = "tableHeader", .content = "block+", .attrs = cellAttrs()},
      {.name = "pageBreak", .groups = {"block"}},
      {.name = "sectionBreak", .groups = {"block"}},
      {.name = "columnBreak", .groups = {"block"}},
      {.name = "image", .groups = {"block"}, .attrs = imageAttrs()},
      {.name = "inlineImage", .groups = {"inline"}, .attrs = inlineImageAttrs(), .isInline = true},
      {.name = "zorelShape", .groups = {"block"}, .content = "paragraph?", .attrs = shapeAttrs()},
  };
}

// The editor's mark types, in its order (the rank of a mark in a set).
std::vector<MarkType> markDeclarations() {
  std::vector<MarkType> marks = {
      {"link", 0, {{"href", nullptr}, {"target", "_blank"}, {"rel", "noopener noreferrer nofollow"}, {"class", nullptr}, {"title", nullptr}}, {}},
      {"bold", 0, {}, {}},
      {"italic", 0, {}, {}},
      {"underline", 0, {}, {}},
      {"strike", 0, {}, {}},
      {"code", 0, {}, {}},
      {"textStyle", 0, {{"fontFamily", nullptr}, {"fontSize", nullptr}, {"color", nullptr}, {"backgroundColor", nullptr}}, {}},
      {"subscript", 0, {}, {}},
      {"superscript", 0, {}, {}},
      {"insertion", 0, {}, {"insertion", "deletion"}},
      {"deletion", 0, {}, {"insertion", "deletion"}},
  };
  // Rank is the position in this list (link 0 up to deletion 10). A mark declared without excludes
  // gets its own name, so adding a second bold or link to a set replaces the first instead of
  // keeping both; insertion and deletion exclude each other as well as themselves.
  for (std::size_t i = 0; i < marks.size(); ++i) {
    marks[i].rank = static_cast<int>(i);
    if (marks[i].excludes.empty()) marks[i].excludes = {marks[i].name};
  }
  return marks;
}

// One term of a content expression: the node types it accepts (one type, a group's members or a
// parenthesised choice) and how often.
struct Term {
  std::vector<const NodeType*> types;
  char quantifier;  // '1', '?', '*' or '+'
};

bool isOptional(const Term& term) { return term.quantifier == '?' || term.quantifier == '*'; }
bool repeats(const Term& term) { return term.quantifier == '*' || term.quantifier == '+'; }

// Copies `from`'s edges onto `state` except for types `state` already has an edge for, so the
// first edge per type wins and matchType stays unambiguous; compileContent uses this to let an
// optional or repeating term fall through to what follows.
void appendEdges(ContentMatch& state, const ContentMatch& from) {
  for (const auto& edge : from.next) {
    bool known = std::any_of(state.next.begin(), state.next.end(), [&](const auto& e) { return e.first == edge.first; });
    if (!known) state.next.push_back(edge);
  }
}

}  // namespace

// Edges are scanned in order and the first one for `type` decides; types are compared by pointer,
// so `type` must come from this schema.
const ContentMatch* ContentMatch::matchType(const NodeType* type) const {
  for (const auto& [edgeType, state] : next) {
    if (edgeType == type) return state;
  }
  return nullptr;
}

// Once a type does not fit, the result stays nullptr; an empty list gives this state itself.
const ContentMatch* ContentMatch::matchTypes(const std::vector<const NodeType*>& types) const {
  const ContentMatch* current = this;
  for (const NodeType* type : types) {
    if (!current) break;
    current = current->matchType(type);
  }
  return current;
}

// Judged from the first edge alone, which in a compiled expression belongs to the first term's
// types; a state with no edges counts as not inline.
bool ContentMatch::inlineContent() const { return !next.empty() && next.front().first->isInline; }

// Text is skipped because an empty text node cannot be created; for "block+" this gives paragraph.
const NodeType* ContentMatch::defaultType() const {
  for (const auto& [type, state] : next) {
    if (!type->isText) return type;
  }
  return nullptr;
}

// Example: listItem's start state with `after` empty and `toEnd` true is not a valid end, so the
// search takes the paragraph edge to a state that is and returns [paragraph]; createAndFill relies
// on this.
std::optional<std::vector<const NodeType*>> ContentMatch::fillBefore(const std::vector<const NodeType*>& after,
                                                                     bool toEnd) const {
  // Usually nothing is missing: answered without the search's allocations.
  if (const ContentMatch* finished = matchTypes(after); finished && (!toEnd || finished->validEnd)) {
    return std::vector<const NodeType*>{};
  }
  // `seen` holds every state entered during the whole search, not just the current path, so each
  // state is tried once and loops such as "block*" end; the first path found in edge order is
  // returned, not necessarily the shortest.
  std::vector<const ContentMatch*> seen{this};
  std::vector<const NodeType*> types;
  // Depth first, in edge order, as the editor searches.
  std::function<bool(const ContentMatch*)> search = [&](const ContentMatch* match) {
    const ContentMatch* finished = match->matchTypes(after);
    if (finished && (!toEnd || finished->validEnd)) return true;
    for (const auto& [type, nextState] : match->next) {
      if (type->isText || std::find(seen.begin(), seen.end(), nextState) != seen.end()) continue;
      seen.push_back(nextState);
      types.push_back(type);
      if (search(nextState)) return true;
      // Popped when its branch fails, so `types` always holds the path from this state to the one
      // being tried.
      types.pop_back();
    }
    return false;
  };
  if (!search(this)) return std::nullopt;
  return types;
}

// Breadth first over types, so the fewest wrappers win; each Active entry holds the state to match
// against, the wrapper type that led there and, in `via`, the index of the entry it came from.
// Example: in doc ("block+") a listItem does not fit directly, paragraph, heading and blockquote
// do not take it, and bulletList ("listItem+") does, giving [bulletList].
std::optional<std::vector<const NodeType*>> ContentMatch::findWrapping(const NodeType* target) const {
  struct Active {
    const ContentMatch* match;
    const NodeType* type;
    int via;
  };
  // Most nodes fit where they are: answered without the search's allocations.
  if (matchType(target)) return std::vector<const NodeType*>{};
  // A type is searched once: those already in `active` are skipped (a schema
  // has a few dozen types, so a scan beats a set's allocation per type), and
  // the search's list lives on the stack unless the schema is unusually large.
  std::array<std::byte, 32 * sizeof(Active)> stack;
  // Past the buffer the resource takes memory from its default upstream allocator, so larger
  // schemas still work.
  std::pmr::monotonic_buffer_resource memory(stack.data(), stack.size());
  std::pmr::vector<Active> active(&memory);
  active.reserve(32);
  active.push_back({this, nullptr, -1});
  auto isActive = [&active](const NodeType* type) {
    return std::any_of(active.begin(), active.end(), [type](const Active& entry) { return entry.type == type; });
  };
  for (std::size_t at = 0; at < active.size(); ++at) {
    // Copied, not referenced: the push_back below may reallocate `active` and leave a reference
    // dangling.
    const Active current = active[at];
    if (current.match->matchType(target)) {
      std::vector<const NodeType*> result;
      // Walks `via` back from the matching entry to the root entry, whose type is null, then
      // reverses so the outermost wrapper comes first.
      for (int i = static_cast<int>(at); active[i].type; i = active[i].via) result.push_back(active[i].type);
      std::reverse(result.begin(), result.end());
      return result;
    }
    for (const auto& [type, nextState] : current.match->next) {
      // Leaf types hold nothing and so cannot wrap. Below the first level a wrapper must be able
      // to end right after the single inner wrapper it receives (nextState->validEnd); at the
      // first level content may continue after the wrapper, so no such check applies.
      if (!type->isLeaf && !isActive(type) && (!current.type || nextState->validEnd)) {
        active.push_back({type->contentMatch, type, static_cast<int>(at)});
      }
    }
  }
  return std::nullopt;
}

bool MarkType::excludesType(const MarkType& other) const {
  return std::find(excludes.begin(), excludes.end(), other.name) != excludes.end();
}

// Nullopt allows every mark; an empty list, as the constructor gives non-textblocks and noMarks
// types, allows none.
bool NodeType::allowsMark(const MarkType* mark) const {
  return !allowedMarks || std::find(allowedMarks->begin(), allowedMarks->end(), mark) != allowedMarks->end();
}

namespace {

// The result holds exactly the schema's attributes in declaration order: given keys the schema
// lacks are dropped, a given value wins even when it is null, and a `given` that is not an object
// yields all defaults.
Json attrsWithDefaults(const std::vector<AttrSpec>& specs, const Json& given) {
  Json attrs = Json::object();
  // Every node and mark passes here: one lookup per attribute, no growing.
  auto& fields = attrs.get_ref<Json::object_t&>();
  fields.reserve(specs.size());
  for (const AttrSpec& spec : specs) {
    auto found = given.is_object() ? given.find(spec.name) : given.end();
    fields.emplace_back(spec.name, found != given.end() ? *found : spec.defaultValue);
  }
  return attrs;
}

}  // namespace

Json MarkType::computeAttrs(const Json& given) const { return attrsWithDefaults(attrs, given); }

Json NodeType::computeAttrs(const Json& given) const { return attrsWithDefaults(attrs, given); }

// Example: for a heading, level is spec 0 and indentLeft spec 1, so attributes made by
// computeAttrs have indentLeft at position 1 and are answered without a scan. Other objects fall
// back to a scan by key, and a missing key yields the default; kNull is static so the returned
// reference outlives the call.
const Json& NodeType::computedAttr(const Json& given, std::string_view name) const {
  static const Json kNull;
  auto spec = std::find_if(attrs.begin(), attrs.end(), [name](const AttrSpec& candidate) { return candidate.name == name; });
  if (spec == attrs.end()) return kNull;
  if (given.is_object()) {
    const auto& fields = given.get_ref<const Json::object_t&>();
    // Attributes the schema completed are in its order: found at once.
    auto index = spec - attrs.begin();
    if (index < static_cast<std::ptrdiff_t>(fields.size()) && fields.begin()[index].first == name) {
      return fields.begin()[index].second;
    }
    for (const auto& [key, value] : fields) {
      if (key == name) return value;
    }
  }
  return spec->defaultValue;
}

// Attributes are all defaults and each child is filled recursively; when fillBefore finds no
// completion the node stays empty. Example: bulletList gives one listItem holding one empty
// paragraph.
Node NodeType::createAndFill() const {
  Node node{name, computeAttrs(Json::object()), {}, {}, {}};
  if (contentMatch) {
    for (const NodeType* type : contentMatch->fillBefore({}, true).value_or(std::vector<const NodeType*>{})) {
      node.content.push_back(type->createAndFill());
    }
  }
  return node;
}

// The first pass creates every type so compileContent's name and group lookups can return pointers
// to all of them; the reserve keeps those pointers valid because nodes_ never reallocates while
// being filled.
Schema::Schema() {
  std::vector<NodeDeclaration> declarations = nodeDeclarations();
  marks_ = markDeclarations();
  nodes_.reserve(declarations.size());
  for (const NodeDeclaration& declaration : declarations) {
    NodeType& type = nodes_.emplace_back();
    type.name = declaration.name;
    type.groups = declaration.groups;
    type.attrs = declaration.attrs;
    type.isInline = declaration.isInline;
    type.isText = declaration.name == "text";
    type.whitespacePre = declaration.whitespacePre;
    type.isLeaf = declaration.content.empty();
  }
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    NodeType& type = nodes_[i];
    compileContent(type, declarations[i].content);
    // A type whose content is not inline, or that is declared noMarks, gets an empty allowed list
    // and allows no marks; the rest keep nullopt. Example: codeBlock ("text*") is inline but
    // noMarks, so its text carries none.
    type.inlineContent = type.contentMatch->inlineContent();
    if (declarations[i].noMarks || !type.inlineContent) {
      type.allowedMarks = std::vector<const MarkType*>{};
    }
  }
}

// Built once on the first call and shared afterwards; copying is deleted so every type pointer
// handed out points into this instance.
const Schema& Schema::document() {
  static const Schema schema;
  return schema;
}

const NodeType* Schema::node(std::string_view name) const {
  for (const NodeType& type : nodes_) {
    if (type.name == name) return &type;
  }
  return nullptr;
}

const MarkType* Schema::mark(std::string_view name) const {
  for (const MarkType& type : marks_) {
    if (type.name == name) return &type;
  }
  return nullptr;
}

// The first textblock in declaration order, which is paragraph, since doc has block content.
const NodeType* Schema::defaultTextblock() const {
  for (const NodeType& type : nodes_) {
    if (type.isTextblock()) return &type;
  }
  return nullptr;
}

// An exact type name wins over a group of the same name; otherwise every type in the group, in
// declaration order. An unknown name resolves to nothing, leaving a term with no edges.
std::vector<const NodeType*> Schema::resolveTerm(std::string_view term) const {
  std::vector<const NodeType*> types;
  if (const NodeType* type = node(term)) return {type};
  for (const NodeType& type : nodes_) {
    if (std::find(type.groups.begin(), type.groups.end(), term) != type.groups.end()) types.push_back(&type);
  }
  return types;
}

// Compiles the small expression language the schema uses: a sequence of
// terms, each a name (type or group) or a parenthesised choice "(a | b)",
// with an optional quantifier ?, * or +.
void Schema::compileContent(NodeType& type, std::string_view expression) {
  // Example: "paragraph block*" parses into two terms, paragraph with quantifier '1' and block
  // with '*'.
  std::vector<Term> terms;
  std::size_t at = 0;
  while (at < expression.size()) {
    if (expression[at] == ' ') {
      ++at;
      continue;
    }
    Term term{{}, '1'};
    // A choice gathers the types of each |-separated name, trimmed of spaces, into one term;
    // "(tableCell | tableHeader)" gives both cell types.
    if (expression[at] == '(') {
      std::size_t close = expression.find(')', at);
      std::string_view inner = expression.substr(at + 1, close - at - 1);
      std::size_t start = 0;
      while (start <= inner.size()) {
        std::size_t bar = inner.find('|', start);
        std::string_view name = inner.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        for (const NodeType* resolved : resolveTerm(name)) term.types.push_back(resolved);
        if (bar == std::string_view::npos) break;
        start = bar + 1;
      }
      at = close + 1;
    } else {
      // A bare name ends at a space or a quantifier character.
      std::size_t end = expression.find_first_of(" ?*+", at);
      if (end == std::string_view::npos) end = expression.size();
      term.types = resolveTerm(expression.substr(at, end - at));
      at = end;
    }
    if (at < expression.size() && (expression[at] == '?' || expression[at] == '*' || expression[at] == '+')) {
      term.quantifier = expression[at++];
    }
    terms.push_back(std::move(term));
  }
  // before[i]: nothing of term i matched yet; loop[i]: inside a repeating term.
  std::size_t count = terms.size();
  // before has one state more than there are terms: before[count] is the state after the last
  // term, the only one that starts as a valid end. unique_ptr ownership keeps the states'
  // addresses fixed as matches_ grows.
  std::vector<ContentMatch*> before(count + 1), loop(count, nullptr);
  for (std::size_t i = 0; i <= count; ++i) before[i] = matches_.emplace_back(std::make_unique<ContentMatch>()).get();
  for (std::size_t i = 0; i < count; ++i) {
    if (repeats(terms[i])) loop[i] = matches_.emplace_back(std::make_unique<ContentMatch>()).get();
  }
  before[count]->validEnd = true;
  // Built from the last term back, so before[i + 1] and its validEnd are final when term i copies
  // them. For "paragraph block*", before[1] gets block edges to loop[1] and is a valid end,
  // loop[1] loops on block, and before[0] has only the paragraph edge.
  for (std::size_t i = count; i-- > 0;) {
    const Term& term = terms[i];
    ContentMatch* after = repeats(term) ? loop[i] : before[i + 1];
    for (const NodeType* edgeType : term.types) before[i]->next.emplace_back(edgeType, after);
    // Own edges were added first, so appendEdges keeps them over any fall-through edge for the
    // same type.
    if (isOptional(term)) appendEdges(*before[i], *before[i + 1]);
    before[i]->validEnd = isOptional(term) && before[i + 1]->validEnd;
    if (loop[i]) {
      for (const NodeType* edgeType : term.types) loop[i]->next.emplace_back(edgeType, loop[i]);
      appendEdges(*loop[i], *before[i + 1]);
      loop[i]->validEnd = before[i + 1]->validEnd;
    }
  }
  type.contentMatch = before[0];
}

// Example: adding textStyle{color} to [bold, textStyle{fontSize}] keeps bold, since neither
// excludes the other and its rank 1 is below 6, drops the old textStyle as excluded, and appends
// the new mark, giving [bold, textStyle{color}]. The input set is never modified.
std::vector<Mark> addMarkToSet(const Mark& mark, const std::vector<Mark>& set, const Schema& schema) {
  const MarkType* type = schema.mark(mark.type);
  std::vector<Mark> copy;
  bool copying = false;
  bool placed = false;
  for (std::size_t i = 0; i < set.size(); ++i) {
    const Mark& other = set[i];
    const MarkType* otherType = schema.mark(other.type);
    if (mark == other) return set;
    if (type->excludesType(*otherType)) {
      // `copy` is filled lazily: the prefix before i is copied only when a mark is first dropped
      // or the new one placed, and from then on each kept mark is appended.
      if (!copying) copy.assign(set.begin(), set.begin() + i), copying = true;
    } else if (otherType->excludesType(*type)) {
      return set;
    } else {
      // The new mark goes before the first kept mark of higher rank, keeping rank order; if none
      // is higher it is appended after the loop.
      if (!placed && otherType->rank > type->rank) {
        if (!copying) copy.assign(set.begin(), set.begin() + i), copying = true;
        copy.push_back(mark);
        placed = true;
      }
      if (copying) copy.push_back(other);
    }
  }
  if (!copying) copy = set;
  if (!placed) copy.push_back(mark);
  return copy;
}

}  // namespace pryn::doc
