#pragma once
// Metrics of the standard PDF fonts (Times, Helvetica, Courier in four faces),
// which every PDF reader supplies, so a PDF can use them without embedding.
//
// Text is measured in the WinAnsi encoding, the one a writer must declare for
// these fonts (/Encoding /WinAnsiEncoding). Widths come from the core-14 AFM
// files and include the fonts' kerning pairs; nothing else (no ligatures, no
// font substitution, no Symbol or ZapfDingbats).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pryn::pdf {

enum class StandardFont {
  TimesRoman,
  TimesBold,
  TimesItalic,
  TimesBoldItalic,
  Helvetica,
  HelveticaBold,
  HelveticaOblique,
  HelveticaBoldOblique,
  Courier,
  CourierBold,
  CourierOblique,
  CourierBoldOblique,
};

// The font's PostScript name as a PDF /BaseFont names it ("Times-Roman").
std::string_view postScriptName(StandardFont font);

// The face of a family ("times", "helvetica", "courier"; case-insensitive) in
// the given weight and slant. Unknown families answer nullopt.
std::optional<StandardFont> standardFontFor(std::string_view family, bool bold, bool italic);

// UTF-8 turned into WinAnsi bytes. When a character has no WinAnsi code,
// `bytes` holds the text up to it and `unencodable` names it; invalid UTF-8 is
// reported as U+FFFD at its byte offset.
struct WinAnsiText {
  std::string bytes;
  std::optional<char32_t> unencodable;
  std::size_t unencodableOffset = 0;  // byte offset in the UTF-8 input
};
WinAnsiText encodeWinAnsi(std::string_view utf8);

// The same, failing at the first character without a code with UserError
// "The PDF cannot be written: the character "→" (U+2192) is not in the
// Windows-1252 (WinAnsi) encoding of the standard PDF fonts."
std::string encodeWinAnsiOrFail(std::string_view utf8);

// The same, replacing every character without a code by `replacement` (a
// WinAnsi byte, '?' by default) instead of stopping.
std::string encodeWinAnsiLossy(std::string_view utf8, char replacement = '?');

// The Unicode character of a WinAnsi code; U+FFFD for the five undefined codes
// and the control codes.
char32_t winAnsiToUnicode(std::uint8_t code);

// Advance width of one code in thousandths of an em (0 when it has no glyph).
int glyphWidth(StandardFont font, std::uint8_t code);

// Kerning adjustment between two neighbouring codes, thousandths of an em
// (negative draws them closer; 0 when the pair is not kerned).
int kerning(StandardFont font, std::uint8_t left, std::uint8_t right);

// Width in points of WinAnsi bytes set at `size` points, kerning included.
double textWidth(StandardFont font, std::string_view winAnsi, double size);

// Width in points of UTF-8 text, characters without a code measured as '?'.
double textWidthUtf8(StandardFont font, std::string_view utf8, double size);

// Vertical metrics in thousandths of an em (descender is negative).
struct VerticalMetrics {
  int ascender;
  int descender;
  int capHeight;
};
VerticalMetrics verticalMetrics(StandardFont font);

}  // namespace pryn::pdf
