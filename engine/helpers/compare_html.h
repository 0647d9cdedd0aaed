#pragma once
// Document compare: the text of two versions of a document, as one document
// HTML with what the newer version took out in `del class="track-del"` and
// what it brought in in `ins class="track-ins"`.
//
// Only text is compared: both versions are reduced to plain text (a blank
// line where a paragraph, heading, list item or table row ends, a line feed
// for `br`; formatting tags vanish and other tags separate words), split into
// words and runs of white space, and diffed with deletion winning ties (see
// compare_diff.h). The result is one paragraph per blank line of that text,
// its single line feeds as `br`; formatting, images and tables of both
// versions are not carried into it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pryn::helpers {

// The plain text that is compared; the entities &nbsp;, &amp;, &lt;, &gt; and
// &quot; are read, others are left as they are written.
std::string comparedText(std::string_view html);

// Maximal runs of white space and of other characters, in order.
std::vector<std::string_view> comparedTokens(std::string_view text);

// Beyond this many deleted and inserted tokens the compare fails with a
// message rather than taking minutes (about 25,000 changed words).
constexpr std::size_t kMaxComparedEdits = 50'000;

// The comparison of `oldHtml` with `newHtml`; an empty text gives "<p></p>".
// Fails with UserError when they differ in more than `maxEdits` tokens.
std::string comparisonHtml(std::string_view oldHtml, std::string_view newHtml,
                           std::size_t maxEdits = kMaxComparedEdits);

}  // namespace pryn::helpers
