#pragma once
// Word documents (.docx) to document HTML.
//
// What is mapped:
// - Paragraph styles "heading 1" to "heading 3" (or an outline level 0 to 2)
//   and "Title" become h1 to h3; deeper headings stay paragraphs.
// - Lists from word/numbering.xml: bullet levels become ul, numbered ones ol
//   with `type` (a, A, i, I) and `start` (restarts and continued numbering
//   included), nested by level.
// - Tables: gridSpan as colspan, vMerge as rowspan, header rows as th, grid
//   widths as colwidth (pixels); nested tables are kept.
// - Marks: bold, italic, underline, strike and double strike, sub- and
//   superscript; fonts, sizes, colours, highlight and shading become a span
//   style (textStyle). Styles resolve through document defaults, basedOn
//   chains, paragraph and character styles; toggle properties flip.
// - Paragraph layout as data attributes: alignment, indents, spacing before and
//   after, line spacing ("auto" multiples), shading, box/top/bottom borders,
//   tab stops. (List paragraphs keep no indents: the list nests them.)
// - Hyperlinks (external targets and bookmarks as "#name", also HYPERLINK
//   fields), line breaks, tabs (a tab node reaching the paragraph's next stop),
//   symbols, soft and non-breaking hyphens; page and column breaks as break
//   nodes (splitting their paragraph), section breaks as section-break nodes.
// - Content controls, smart tags, custom XML and tracked moves are unwrapped;
//   tracked insertions and deletions become insertion and deletion marks.
//   Alternate content takes its fallback (the part any reader understands).
// - Pictures (DrawingML inline and anchored, VML image data) as img elements
//   with base64 data URLs: size (EMU → px), natural size, alt text; anchored
//   ones also wrap mode, offsets in inches (posOffset, or left/top alignment;
//   a zero offset is written as 0.01, since the editor reads 0 as unset), what
//   they are measured from, distances from text, crop and rotation.
// - Footnotes and endnotes: a superscript reference "[n]" in the text and a
//   numbered list of the notes at the end (endnotes numbered i, ii ...).
//
// - The last section's page (w:sectPr): paper size, orientation, margins and
//   columns as page settings; anchored pictures aligned centre, right or
//   bottom are placed on that page.
// - Table lines (the table's borders, else its first cell's) and cell
//   shading and vertical alignment; exact and at-least line spacing as the
//   line height they give the paragraph's text size; lists whose definition
//   links to a numbering style (w:numStyleLink).
//
// What is dropped: headers and footers and comments (each reported once,
// kHeadersLeftOutWarning and kCommentsLeftOutWarning), frames, fields'
// instructions (their shown result is kept), hidden text, numbering indents,
// per-cell borders that differ from the table's.
//
// Messages, deduplicated, in the order met (kind "warning" unless noted):
// equations (kept as plain text), charts, diagrams, embedded objects (their
// preview picture is kept when there is one), text boxes and shapes (their text
// is flattened into the flow), pictures in a format the editor cannot show,
// pictures too large or damaged (left out), links to pictures outside the
// file; kind "error" for a part that cannot be read (styles, numbering, notes,
// relationships), after which the import goes on without it.
//
// Failures (UserError): the bytes are not a ZIP archive; the package has no
// main document part, or it is damaged or too large. Every ZIP entry is read
// with size and ratio limits; XML is parsed without DTD processing, so
// external and nested entities are never expanded.
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "doc/page_settings.h"

namespace pryn::convert {

struct ConverterMessage {
  std::string kind;  // "warning" or "error"
  std::string text;
};

inline constexpr const char* kCommentsLeftOutWarning = "Comments were not kept.";
inline constexpr const char* kHeadersLeftOutWarning = "Headers and footers were not kept.";

struct DocxConversion {
  std::string html;
  std::vector<ConverterMessage> messages;
  // The document's page, when its last section sets a paper size.
  std::optional<doc::PageSettings> page;
};

// Converts the DOCX bytes. Throws UserError when the file cannot be read at all.
DocxConversion convertDocxToHtml(const Bytes& docx);

}  // namespace pryn::convert
