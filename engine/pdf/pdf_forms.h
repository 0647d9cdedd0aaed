#pragma once
// Form fields of a PDF: reading them for the workspace's form panel and
// `pryn pdf fields`, and filling them in.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"

namespace pryn::pdf {

struct FormField {
  std::string name;   // the fully qualified name ("address.street")
  std::string type;   // "text", "checkbox", "dropdown", "button" or "unknown"
  std::string value;  // text: its text; checkbox: "true"/"false"; dropdown: the first selected option
  std::vector<std::string> options;  // dropdown only: the texts offered
};

// Radio groups and push buttons are "button" with an empty value; signature
// and other fields are "unknown". A PDF whose form cannot be read has no
// fields; unreadable bytes throw the reader's message (pdf_change.h).
std::vector<FormField> readFormFields(const Bytes& pdf);

// For each name and value: a text field gets the value as its text; a check
// box is checked when the value is truthy (isTruthy), switching each widget
// to its own on-state name; a dropdown or list gets the option whose export
// value or shown text is the value selected (other text only in an editable
// combo box). Names
// without a field, other kinds and fields that fail are skipped. The
// appearances of text and choice fields are then drawn anew (honouring
// quadding, the widget's border and background colours, multi-line and
// comb-less password fields), so every reader shows the values.
Bytes fillFormFields(const Bytes& pdf, const std::map<std::string, std::string>& values);

// true, yes, 1, on, x — trimmed, without regard to case.
bool isTruthy(std::string_view value);

}  // namespace pryn::pdf
