#pragma once
// Writes the block content of a Word part (the body, a table cell, a note, a
// text box) as document HTML.
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "convert/import/docx_numbering.h"
#include "convert/import/docx_package.h"
#include "convert/import/docx_pictures.h"
#include "convert/import/docx_styles.h"

namespace pryn::convert::docx {

// What every part of one document shares while it is written.
struct DocumentContext {
  const ThemeFonts& theme;
  const StyleSheet& styles;
  Numbering& numbering;
  PictureReader& pictures;
  MessageLog& log;
  // Note ids in the order of their first reference; the position gives the number shown.
  std::vector<std::string> footnotes, endnotes;
  // What the editor has no place for, met while writing.
  bool comments = false;
  bool headersOrFooters = false;
};

class BodyWriter {
 public:
  // `relationships` are those of the part being written.
  BodyWriter(DocumentContext& context, const Relationships& relationships, std::string& html)
      : context_(context), relationships_(relationships), html_(html) {}

  // Writes the block children of a container (w:body, w:tc, w:txbxContent,
  // w:footnote ...), with lists of its own.
  void container(pugi::xml_node node);

 private:
  struct OpenList {
    int numId;
    bool ordered;
  };
  struct Field {
    std::string instruction;
    bool showingResult = false;
    std::string link;
  };
  struct InlineState;
  struct NestingGuard;

  void blocks(pugi::xml_node node);
  void paragraph(pugi::xml_node p);
  void table(pugi::xml_node tbl);
  void breakNode(const char* kind);

  void listItem(int numId, int level);
  void closeLists(std::size_t keep = 0);

  void inlines(pugi::xml_node node, InlineState& state);
  void keepLinePicturesWithText(std::size_t from);
  void run(pugi::xml_node r, InlineState& state);
  void runContent(pugi::xml_node r, const RunFormat& format, InlineState& state);
  void symbol(pugi::xml_node sym, const RunFormat& format, InlineState& state);
  void fieldChar(pugi::xml_node fldChar, InlineState& state);
  void emitText(std::string_view text, const RunFormat& format, InlineState& state);
  void emitTab(InlineState& state);
  void splitForBreak(const char* kind, InlineState& state);
  void noteReference(pugi::xml_node reference, bool endnote, const RunFormat& format, InlineState& state);

  DocumentContext& context_;
  const Relationships& relationships_;
  std::string& html_;
  std::vector<OpenList> lists_;
  int depth_ = 0;
};

// Records whether a section (w:sectPr) has headers or footers.
void noteHeadersAndFooters(pugi::xml_node sectPr, DocumentContext& context);

// The link target of a HYPERLINK field instruction, or an empty string.
std::string hyperlinkFromInstruction(std::string_view instruction);

}  // namespace pryn::convert::docx
