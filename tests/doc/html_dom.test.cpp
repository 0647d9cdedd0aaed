// The fast tree for plain HTML must be exactly the browser rules' tree:
// tricky inputs (where those rules move, add or drop nodes) and every corpus
// document are parsed both ways and compared.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "doc/html_dom.h"

namespace pryn::doc {
namespace {

namespace fs = std::filesystem;

// Serialises the subtree at id as nested tags, with bracketed attribute values and quoted text, so
// two trees compare equal only if their names, attribute order, text and child order all match.
std::string describe(const Dom& dom, DomId id) {
  const DomNode& node = dom[id];
  if (node.isText) return "\"" + node.text + "\"";
  std::string out = "<" + node.name;
  for (const auto& [name, value] : node.attributes) out += " " + name + "=[" + value + "]";
  out += ">";
  // Children form a singly linked chain that starts at firstChild, follows next and ends at
  // kNoDom.
  for (DomId child = node.firstChild; child != kNoDom; child = dom[child].next) out += describe(dom, child);
  return out + "</" + node.name + ">";
}

// Each parser runs twice, once per describe argument, and only the body subtrees are compared; the
// failing input is printed.
void expectSameTree(std::string_view html) {
  EXPECT_EQ(describe(Dom::parse(html), Dom::parse(html).body()),
            describe(Dom::parseAsBrowser(html), Dom::parseAsBrowser(html).body()))
      << html;
}

TEST(HtmlDom, PlainHtmlGivesTheBrowsersTree) {
  const char* cases[] = {
      "",
      "  \n<p>a</p> <p>b</p>\n",
      "<p>a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos; &nbsp;&#233;&#x20AC;&#128;&#0;</p>",
      "<p>R&D & more &copy; &amp</p>",
      "<p>caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xC3 \xED\xA0\x80 \xEF\xB7\x90</p>",
      "<p>tab\there\r\nline\x01\x7F\xC2\x85</p>",
      "<p>one<p>two</p>",
      "<p><div>x</div></p>",
      "<p><table><tbody><tr><td>x</td></tr></tbody></table></p>",
      "<ul><li>a<li>b</li></ul>",
      "<ul><li><span><li>x</li></span></li></ul>",
      "<ul><li><div><li>x</li></div></li></ul>",
      "<ul><li><ul><li>x</li></ul></li></ul>",
      "<h1><h2>x</h2></h1>",
      "<a href=\"x\"><a href=\"y\">z</a></a>",
      "<table><tr><td>x</td></tr></table>",
      "<table>x<tbody><tr><td>y</td></tr></tbody></table>",
      "<table> <tbody> <tr> <td>y</td> </tr> </tbody> </table>",
      "<td>x</td>",
      "<table><colgroup><col width=\"5\"><col/></colgroup><thead><tr><th>h</th></tr></thead></table>",
      "<pre>\ncode</pre><pre>code</pre>",
      "<P CLASS=\"x\">a</P><p class='y' id=z hidden>b</p>",
      "<p class=\"a\" class=\"b\">x</p>",
      "<p>a<br>b<br/>c<br />d</p><hr><img src=\"p.png\" alt=\"&quot;\"/>",
      "<span/>x<p>open",
      "<p>a</span></p>",
      "<strong><p>x</p></strong><em><u><s><sup>1</sup><sub>2</sub></s></u></em>",
      "<b><b><b><b>deep</b></b></b></b>",
      "<!-- note --><p>x</p><!DOCTYPE html>",
      "<p>1 < 2 > 0</p>",
      "<svg><path d=\"M0\"/></svg>",
      "<blockquote><p>q</p></blockquote><figure><img src=\"a\"><figcaption>c</figcaption></figure>",
      "<dl><dt>t<dd>d</dl>",
      "<td data-x=\"1\">cell</td><tr><td>r</td></tr>",
  };
  for (const char* html : cases) expectSameTree(html);
  // Six hundred unclosed divs followed by text check that both parsers agree on very deep nesting.
  std::string deep;
  for (int i = 0; i < 600; ++i) deep += "<div>";
  expectSameTree(deep + "x");
}

TEST(HtmlDom, CorpusDocumentsGiveTheBrowsersTree) {
  // Every .html file in the doc-corpus fixtures folder is compared, and other files are skipped.
  for (const auto& entry : fs::directory_iterator(fs::path(PRYN_FIXTURES) / "doc-corpus")) {
    if (entry.path().extension() != ".html") continue;
    // Binary mode keeps the bytes and line endings exactly as stored.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    expectSameTree(text.str());
  }
}

}  // namespace
}  // namespace pryn::doc
