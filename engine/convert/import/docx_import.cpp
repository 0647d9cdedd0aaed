/*
 * Turns DOCX bytes into document HTML: it opens the package, loads the theme, styles and numbering
 * parts named by the main part's relationships, and writes the body through a BodyWriter into one
 * string. While the body is written, the shared DocumentContext collects the ids of referenced
 * notes; those ids are then written as footnote and endnote lists after a rule, each from its own
 * part with its own relationships. An optional part that cannot be read leaves an error message
 * and the conversion goes on without it. The comment and header warnings are added last, and the
 * result holds the HTML, the messages and the last section's page settings.
 */
#include "convert/import/docx_import.h"

#include <algorithm>
#include <cctype>

#include "convert/import/docx_body.h"
#include "convert/import/docx_section.h"
#include "convert/import/docx_xml.h"

namespace pryn::convert {

namespace {

using namespace docx;

// Answers an empty node when no relationship of this type exists or the part fails to load, so
// readers such as readThemeFonts then work from an empty root.
pugi::xml_node loadRelated(Package& package, const Relationships& relationships, std::string_view type,
                           pugi::xml_document& document, std::string_view failureMessage, MessageLog& log) {
  std::string part = targetOfType(relationships, type);
  if (part.empty() || !package.loadXml(part, document, failureMessage, log)) return {};
  return document.document_element();
}

// Writes the referenced notes of one kind as a numbered list, in reference order.
void appendNotes(Package& package, const Relationships& mainRelationships, std::string_view type,
                 std::vector<std::string> ids, DocumentContext& context, std::string& html) {
  // With no referenced notes of this kind, nothing is written and a missing notes part is not
  // reported.
  if (ids.empty()) return;
  pugi::xml_document document;
  std::string part = targetOfType(mainRelationships, type);
  std::string failure = "The " + std::string(type) + " of this document could not be read and were left out.";
  // A missing entry is checked here because loadXml fails quietly on one, while notes referenced
  // from the text should be reported as lost.
  if (part.empty() || !package.zip().find(part)) {
    context.log.error(failure);
    return;
  }
  if (!package.loadXml(part, document, failure, context.log)) return;
  // Pictures and links inside notes resolve against the notes part's own relationships, not the
  // main part's.
  Relationships relationships = package.relationships(part, context.log);
  std::map<std::string, pugi::xml_node, std::less<>> notes;
  for (pugi::xml_node note = document.document_element().first_child(); note; note = note.next_sibling()) {
    // Notes are indexed by w:id; emplace keeps the first note of a duplicated id.
    if (note.type() == pugi::node_element) notes.emplace(std::string(text(note, "id")), note);
  }
  BodyWriter writer(context, relationships, html);
  // Endnotes are numbered i, ii, iii, so their list is told apart from the footnotes' 1, 2, 3.
  html += type == "endnotes" ? "<ol type=\"i\">" : "<ol>";
  // `ids` is a copy: notes that reference further notes are not followed.
  for (const std::string& id : ids) {
    html += "<li>";
    std::size_t start = html.size();
    if (auto note = notes.find(id); note != notes.end()) writer.container(note->second);
    // An id with no note, or a note that writes nothing, still gets an empty paragraph, so item n
    // stays the note shown as "[n]" in the text.
    if (html.size() == start) html += "<p></p>";
    html += "</li>";
  }
  html += "</ol>";
}

// An empty string also counts as blank, since all_of over an empty range is true.
bool blank(const std::string& html) {
  return std::all_of(html.begin(), html.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

}  // namespace

DocxConversion convertDocxToHtml(const Bytes& bytes) {
  Bytes copy(bytes.begin(), bytes.end());
  Package package(copy);
  MessageLog log;
  // The main part's relationships locate the theme, styles, numbering and notes parts.
  Relationships relationships = package.relationships(package.mainPart(), log);

  pugi::xml_document themeDocument, stylesDocument, numberingDocument, mainDocument;
  ThemeFonts theme = readThemeFonts(loadRelated(package, relationships, "theme", themeDocument,
                                                "The theme of this document could not be read; theme fonts were not applied.", log));
  StyleSheet styles(loadRelated(package, relationships, "styles", stylesDocument,
                                "The styles of this document could not be read; the text is shown with direct formatting only.", log),
                    theme);
  // The callback lets numbering definitions linked to a numbering style find that style's list
  // instance.
  Numbering numbering(loadRelated(package, relationships, "numbering", numberingDocument,
                                  "The list definitions of this document could not be read; lists are shown as plain paragraphs.", log),
                      [&styles](std::string_view styleId) { return styles.numberingStyleNumId(styleId); });
  package.loadRequiredXml(package.mainPart(), mainDocument);

  pugi::xml_node bodyNode = child(mainDocument.document_element(), "body");
  pugi::xml_node section = child(bodyNode, "sectPr");
  // The sectPr directly under the body is the last section's, so pictures and page settings use
  // that page.
  PictureReader pictures(package, log, pageFrameOf(section));
  DocumentContext context{theme, styles, numbering, pictures, log, {}, {}, false, false};
  std::string html;
  BodyWriter body(context, relationships, html);
  body.container(bodyNode);
  // Copies are taken because appendNotes writes through the same context, whose note lists can
  // grow while the notes themselves are written.
  std::vector<std::string> footnotes = context.footnotes, endnotes = context.endnotes;
  if (!footnotes.empty() || !endnotes.empty()) html += "<hr>";
  appendNotes(package, relationships, "footnotes", footnotes, context, html);
  appendNotes(package, relationships, "endnotes", endnotes, context, html);

  // What the editor has no place for is named once, so the user knows it was in the file.
  noteHeadersAndFooters(section, context);
  if (context.comments) log.warning(kCommentsLeftOutWarning);
  if (context.headersOrFooters) log.warning(kHeadersLeftOutWarning);

  // A result with no visible content becomes one empty paragraph, so the HTML always holds a
  // block.
  if (blank(html)) html = "<p></p>";
  return {std::move(html), log.take(), pageSettingsOf(section)};
}

}  // namespace pryn::convert
