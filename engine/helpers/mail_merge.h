#pragma once
// Mail merge over the document tree: the merge fields a letter holds, the
// proposed match of fields to CSV columns, and the letters filled from the
// rows, one after another with page breaks between them.
//
// A merge field is {{Name}} or «Name» (U+00AB … U+00BB) inside one run of
// text (marks may change inside it; an image, tab or line break ends the
// run). White space just inside the brackets is ignored; a field whose name is
// empty is no field. Fields are looked for in the document's text only, not
// in attributes (link targets, picture descriptions).
//
// Values are inserted as text with the marks of the field's first character:
// a value holding markup stays those characters, never becomes markup. A line
// feed in a value becomes a line break (in a code block it stays a line feed).
// A field without a value (unmapped or skipped) stays exactly as written.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/node.h"
#include "helpers/csv_table.h"

namespace pryn::helpers {

// The key two names are compared by: trimmed, lower case, every run of white
// space and underscores one space ("Candidate_Name " and "candidate name").
std::string mergeFieldKey(std::string_view name);

// The distinct field names in order of first appearance; names equal in lower
// case count once, the first spelling kept.
std::vector<std::string> mergeFields(const doc::Node& document);

// For each field, the CSV column (its header as written) that fills it, or
// nullopt to leave the field as written.
using MergeMapping = std::vector<std::pair<std::string, std::optional<std::string>>>;

// For each field: the first header whose key equals the field's; else the
// first header whose key contains the field's key or is contained in it; else
// none. A header with an empty key is contained in every key, and when it is
// the one found the field is skipped.
MergeMapping proposeMapping(const std::vector<std::string>& fields, const std::vector<std::string>& headers);

// The letter for one data row of `table`: each field with a mapped header
// takes the row's cell of the last column whose trimmed header equals the
// mapped header trimmed (empty when no column has it). Fields whose keys are
// equal take the value of the later entry of `mapping`.
doc::Node fillLetter(const doc::Node& letter, const CsvTable& table, const MergeMapping& mapping, std::size_t row);

// One letter per data row, in order, with a page break between consecutive
// letters; the letter unchanged when the table has no data rows.
doc::Node mergeLetters(const doc::Node& letter, const CsvTable& table, const MergeMapping& mapping);

}  // namespace pryn::helpers
