#pragma once
// The recruiting firm's house style, shared by the resume formatter and (through
// tools/shared-messages.mjs) the UI's templates: keep each value one plain
// string literal so the UI can read it from here.

namespace pryn::helpers {

inline constexpr const char* kAvrelNavy = "#0d2a5e";
inline constexpr const char* kAvrelOrange = "#d9822b";
inline constexpr const char* kAvrelFontStack = "Calibri, Carlito, \"Segoe UI\", sans-serif";
inline constexpr const char* kAvrelFirmName = "Avrel Recruiting";

}  // namespace pryn::helpers
