/*
 * Checks formatResume and isSectionLabel. formatResume untables a document to a given content
 * width, restyles its text runs with one font stack and a size and colour chosen by role, and
 * keeps a single firm line on top. isSectionLabel decides which short lines count as section
 * labels. look shortens a run's marks to "size colour" plus the other mark names, asserting the
 * font stack and the cleared background as it goes. firstRun finds the first text run inside a
 * block.
 */
#include "helpers/resume_format.h"

#include <gtest/gtest.h>

#include "doc/html.h"
#include "helpers/avrel_brand.h"

namespace pryn::helpers {
namespace {

using doc::Node;

// 6.5 inches is the content width of Letter with 1-inch margins.
Node formatted(const std::string& html) { return formatResume(doc::parseDocumentHtml(html), 6.5); }

// A run's look in short: "{size} {colour}", plus " bold" and every other mark's name.
std::string look(const Node& run) {
  std::string out;
  std::string others;
  for (const doc::Mark& mark : run.marks) {
    if (mark.type == "textStyle") {
      // The checks sit inside the helper, so every run passed to look also proves the font stack
      // and the removed background.
      EXPECT_EQ(mark.attrs["fontFamily"], kAvrelFontStack);
      EXPECT_TRUE(mark.attrs["backgroundColor"].is_null());
      out = mark.attrs["fontSize"].get<std::string>() + " " + mark.attrs["color"].get<std::string>();
    } else {
      // The other marks are named in the order they sit on the run.
      others += " " + mark.type;
    }
  }
  return out + others;
}

const Node& firstRun(const Node& block) {
  for (const Node& child : block.content) {
    if (child.isText()) return child;
    // Only the first child with content is searched; if it holds no text, the throw comes back
    // from there without trying later children.
    if (!child.content.empty()) return firstRun(child);
  }
  throw std::runtime_error("no text in " + block.type);
}

TEST(SectionLabel, ShortColonLinesAndUpperCaseWordsAreLabels) {
  struct Case {
    const char* text;
    bool label;
  };
  const Case cases[] = {
      {"EXPERIENCE", true},
      {"Skills:", true},
      {"WORK HISTORY 2019-2024", true},
      {"CV", false},
      {"C.V. 1", false},
      {"Experience", false},
      {"SKILLs", false},
      {"", false},
      {"This line is sixty characters long and it ends in a colon.:", false},
      {"Exactly forty-eight characters long, with colon:", true},
  };
  // All-caps lines count as labels even with digits and a dash, but "CV" and "C.V. 1" do not.
  // Mixed case does not count. A colon line of 48 characters is a label and a longer one is not.
  for (const Case& c : cases) EXPECT_EQ(isSectionLabel(c.text), c.label) << c.text;
}

TEST(ResumeFormat, RestylesHeadingsLabelsAndBodyText) {
  const Node result = formatted(
      "<h2>Jane Doe</h2><p>EXPERIENCE</p><h2>Later</h2><h1>Again</h1>"
      "<p><strong>Lead</strong> at <span style=\"background-color: yellow; color: red\">Acme</span> "
      "<em>remote</em> <u>team</u> <a href=\"https://example.com\">site</a> <ins>new</ins></p>"
      "<ul><li><p>Skills:</p></li><li><p>plain item</p></li></ul>");
  // content[0] is the firm line put on top, so the input's blocks start at index 1.
  ASSERT_GE(result.content.size(), 6u);
  // The first heading is sized like a level-1 heading, while later level-2 headings look like
  // labels.
  EXPECT_EQ(look(firstRun(result.content[1])), "20px #0d2a5e bold") << "the first heading, though of level 2";
  EXPECT_EQ(result.content[1].attrs["textAlign"], "left");
  EXPECT_EQ(look(firstRun(result.content[2])), "12px #0d2a5e bold") << "a label";
  EXPECT_EQ(look(firstRun(result.content[3])), "12px #0d2a5e bold") << "a later level-2 heading";
  EXPECT_EQ(look(firstRun(result.content[4])), "20px #0d2a5e bold") << "every level-1 heading";

  std::vector<std::string> body;
  // Body runs all become 11px #222222. Bold, italic, underline, link and insertion marks stay. The
  // highlighted, red span keeps no extra mark and takes the body colour.
  for (const Node& run : result.content[5].content) body.push_back(run.text + ": " + look(run));
  EXPECT_EQ(body, (std::vector<std::string>{
                      "Lead: 11px #222222 bold",
                      " at : 11px #222222",
                      "Acme: 11px #222222",
                      " : 11px #222222",
                      "remote: 11px #222222 italic",
                      " : 11px #222222",
                      "team: 11px #222222 underline",
                      " : 11px #222222",
                      "site: 11px #222222 link",
                      " : 11px #222222",
                      "new: 11px #222222 insertion",
                  }));
  const Node& list = result.content[6];
  // A label inside a list item is restyled like any other label, while a plain item gets body
  // style.
  EXPECT_EQ(look(firstRun(list.content[0])), "12px #0d2a5e bold");
  EXPECT_EQ(look(firstRun(list.content[1])), "11px #222222");
}

TEST(ResumeFormat, PutsOneFirmLineOnTopHoweverOftenItRuns) {
  // The firm name is matched whatever its case and surrounding spaces. Three runs leave two
  // blocks, so the existing line is replaced rather than joined by another.
  Node document = doc::parseDocumentHtml("<p>  avrel RECRUITING </p><p>Body</p>");
  for (int run = 0; run < 3; ++run) document = formatResume(document, 6.5);
  ASSERT_EQ(document.content.size(), 2u);
  const Node& firm = document.content[0];
  EXPECT_EQ(firm.attrs["textAlign"], "left");
  ASSERT_EQ(firm.content.size(), 1u);
  EXPECT_EQ(firm.content[0].text, kAvrelFirmName);
  // The firm line gets its own size, 16px.
  EXPECT_EQ(look(firm.content[0]), "16px #0d2a5e bold");
  EXPECT_EQ(firm.content[0].text, "Avrel Recruiting");
}

TEST(ResumeFormat, TurnsTablesIntoTabAlignedParagraphsFirst) {
  const Node result = formatted("<table><tr><td><p>Acme</p></td><td><p>2020</p></td></tr></table>");
  ASSERT_GE(result.content.size(), 2u);
  const Node& row = result.content[1];
  EXPECT_EQ(row.type, "paragraph");
  // Two columns give one tab stop; the row comes after the firm line, so it sits at index 1.
  EXPECT_EQ(row.attrs["tabStops"].size(), 1u);
  ASSERT_EQ(row.content.size(), 3u);
  EXPECT_EQ(row.content[1].type, "tab");
  // The text after the tab takes the body style too.
  EXPECT_EQ(look(row.content[2]), "11px #222222");
}

}  // namespace
}  // namespace pryn::helpers
