#pragma once
// The fonts the toolbar offers: the label shown, the CSS font stack written
// into a textStyle's fontFamily, and the name the Word and Pryn Show exports
// write for it.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pryn::doc {

struct FontEntry {
  std::string_view label;       // "Times"
  std::string_view stack;       // "\"Times New Roman\", Times, serif"
  std::string_view exportName;  // "Times New Roman"
};

// The list in the toolbar's order.
std::span<const FontEntry> fontList();

// The first family of a CSS font list: the text before the first comma with
// quotes removed, trimmed. Empty when there is none.
std::string firstFontFamily(std::string_view fontFamily);

// The entry for a fontFamily value: an entry whose stack equals it exactly;
// otherwise the value's first family compared without case with each entry's
// export name, label and the first family of its stack; otherwise nullptr.
const FontEntry* findFont(std::string_view fontFamily);

// The name an exporter writes for a fontFamily value: its entry's export
// name, else its first family, else nullopt (no font named; the output
// format's default applies).
std::optional<std::string> fontExportName(std::string_view fontFamily);

}  // namespace pryn::doc
