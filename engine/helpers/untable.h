#pragma once
// Table to text: every table of a document becomes ordinary paragraphs, one
// per table row, the cells separated by tab nodes that jump to evenly spaced
// left tab stops, so the columns still line up. Merged cells take one slot of
// the grid and leave the slots they cover empty; nested tables and lists in a
// cell become line-broken text inside that cell, in reading order. The resume
// formatter (resume_format.h) runs this first.
#include <string>
#include <vector>

#include "doc/node.h"
#include "doc/page_settings.h"

namespace pryn::helpers {

// Spans beyond this many columns or rows are cut to it, so a hostile span
// cannot make a grid of billions of slots.
constexpr int kMaxTableSpan = 1000;

// The page width in inches (landscape swaps the sides) less the left and right
// margins, but at least 1 inch.
double contentWidthInches(const doc::PageSettings& page);

// The number of `table` nodes anywhere in the tree, nested ones included.
int tableCount(const doc::Node& node);

// The document with every table replaced by its row paragraphs (each with the
// table's tab stops). A container left without content (the document, a
// quotation) gets an empty paragraph, so the tree stays valid.
doc::Node untableDocument(const doc::Node& document, double contentWidth);

// One line of plain text per paragraph and heading of the (converted)
// document, for the dialog's preview: tab-separated cells fitted to columns of
// 24 characters, line breaks shown as " / ".
std::vector<std::string> previewLines(const doc::Node& document);

}  // namespace pryn::helpers
