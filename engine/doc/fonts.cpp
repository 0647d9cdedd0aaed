/*
 * Maps a CSS font-family value to an entry of a fixed table of eleven fonts. firstFontFamily
 * reduces a stack to its first name. findFont tries an exact stack match and then compares names
 * without case. fontExportName falls back to the bare first name when no entry fits.
 */
#include "doc/fonts.h"

#include <algorithm>
#include <array>

#include "base/ascii.h"
#include "doc/dialect_values.h"

namespace pryn::doc {

namespace {

// findFont returns pointers into this table, which lives for the whole program.
constexpr std::array<FontEntry, 11> kFonts{{
    {"Aptos", "Aptos, \"Segoe UI\", Calibri, sans-serif", "Aptos"},
    {"Arial", "Arial, Helvetica, sans-serif", "Arial"},
    {"Avenir", "\"Avenir Next\", Avenir, \"Segoe UI\", sans-serif", "Avenir"},
    {"Calibri", "Calibri, \"Segoe UI\", sans-serif", "Calibri"},
    {"Courier", "\"Courier New\", Courier, monospace", "Courier New"},
    {"Geneva", "Geneva, Verdana, sans-serif", "Geneva"},
    {"Georgia", "Georgia, serif", "Georgia"},
    {"Helvetica", "Helvetica, \"Helvetica Neue\", Arial, sans-serif", "Helvetica"},
    {"Palatino", "Palatino, \"Palatino Linotype\", \"Iowan Old Style\", Georgia, serif", "Palatino"},
    {"Times", "\"Times New Roman\", Times, serif", "Times New Roman"},
    {"Verdana", "Verdana, Geneva, sans-serif", "Verdana"},
}};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

}  // namespace

std::span<const FontEntry> fontList() { return kFonts; }

std::string firstFontFamily(std::string_view fontFamily) {
  // Without a comma, find gives npos and the whole value is taken. Every quote character is
  // removed, not only the outer ones: "\"Times New Roman\", serif" gives "Times New Roman", and ",
  // serif" or only spaces give "".
  std::string family(fontFamily.substr(0, fontFamily.find(',')));
  std::erase_if(family, [](char c) { return c == '"' || c == '\''; });
  auto begin = std::find_if_not(family.begin(), family.end(), isSpace);
  auto end = std::find_if_not(family.rbegin(), family.rend(), isSpace).base();
  return begin < end ? std::string(begin, end) : std::string();
}

const FontEntry* findFont(std::string_view fontFamily) {
  // The exact stack match comes first, so a stack the toolbar wrote maps without parsing.
  for (const FontEntry& entry : kFonts) {
    if (entry.stack == fontFamily) return &entry;
  }
  std::string wanted = asciiLowered(firstFontFamily(fontFamily));
  // A value that names no family matches nothing.
  if (wanted.empty()) return nullptr;
  // Example: "courier new" matches the Courier entry through its export name "Courier New".
  for (const FontEntry& entry : kFonts) {
    if (wanted == asciiLowered(entry.exportName) || wanted == asciiLowered(entry.label) ||
        wanted == asciiLowered(firstFontFamily(entry.stack))) {
      return &entry;
    }
  }
  return nullptr;
}

std::optional<std::string> fontExportName(std::string_view fontFamily) {
  // An unknown family passes through as its first name: "'My Font', serif" gives "My Font".
  if (const FontEntry* entry = findFont(fontFamily)) return std::string(entry->exportName);
  std::string family = firstFontFamily(fontFamily);
  if (family.empty()) return std::nullopt;
  return family;
}

}  // namespace pryn::doc
