#pragma once
// Internal: the generated metric tables behind standard_fonts.h. The tables are
// produced at build time from the core-14 AFM files (see afm_generator/).
#include <cstddef>
#include <cstdint>

namespace pryn::pdf::detail {

struct KerningPair {
  std::uint8_t left;   // WinAnsi code
  std::uint8_t right;  // WinAnsi code
  std::int16_t adjust;  // thousandths of an em, usually negative
};

struct FontMetricsTable {
  const char* postScriptName;
  std::int16_t widths[256];  // by WinAnsi code; 0 where the code has no glyph
  const KerningPair* pairs;  // sorted by (left, right)
  std::size_t pairCount;
  std::int16_t ascender;
  std::int16_t descender;
  std::int16_t capHeight;
};

// In the order of pryn::pdf::StandardFont.
extern const FontMetricsTable kFontMetrics[];
extern const std::size_t kFontMetricsCount;

}  // namespace pryn::pdf::detail
