#pragma once
// Every event the host sends the page (window.__prynEmit). docs/host.md lists
// them and tests/host/command_doc.test.cpp keeps the two equal; ui/host/host.ts
// offers one subscription function per event. The names are public: pages in
// the field and automation listen for them, so they never change.
#include <array>
#include <string_view>

namespace pryn::host::events {

inline constexpr std::string_view kAppMenu = "app-menu";
inline constexpr std::string_view kAppOpenPath = "app-open-path";
inline constexpr std::string_view kZorelOpen = "zorel-open";
inline constexpr std::string_view kAppExitRequested = "app-exit-requested";
inline constexpr std::string_view kWindowCloseRequested = "window-close-requested";
inline constexpr std::string_view kWindowGeometryChanged = "window-geometry-changed";
inline constexpr std::string_view kScannedReadingProgress = "scanned-reading-progress";
inline constexpr std::string_view kAccountState = "account-state";
inline constexpr std::string_view kAccountApplied = "account-applied";
inline constexpr std::string_view kUpdateProgress = "update-progress";

inline constexpr std::array kAll = {kAppMenu,          kAppOpenPath,          kZorelOpen,
                                    kAppExitRequested, kWindowCloseRequested, kWindowGeometryChanged,
                                    kScannedReadingProgress, kAccountState, kAccountApplied, kUpdateProgress};

}  // namespace pryn::host::events
