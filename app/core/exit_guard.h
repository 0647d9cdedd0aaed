#pragma once
// What the process does about exiting: the two flags that decide whether an
// exit request may proceed, and the one file the page asked to have removed
// on the way out.
#include <atomic>
#include <optional>
#include <string>

namespace pryn::host {

enum class ExitDecision { Proceed, HoldBack };

class ExitGuard {
 public:
  void setDocumentDirty(bool dirty) { dirty_ = dirty; }
  // Permission is final: later dirty changes no longer hold an exit back.
  void permitExit() { permitted_ = true; }
  bool documentDirty() const { return dirty_; }
  bool exitPermitted() const { return permitted_; }

  // Permitted → proceed; clean → proceed; otherwise hold back (and the host
  // emits app-exit-requested).
  ExitDecision onExitRequest() const {
    if (permitted_ || !dirty_) return ExitDecision::Proceed;
    return ExitDecision::HoldBack;
  }

  // The file removed when the process ends (the shared folder's presence
  // file), replacing any earlier one; nullopt: none. A clean window closes
  // without asking the page, so the page cannot remove it itself then.
  // Main thread only, like the immediate commands that set it.
  void removeAtExit(std::optional<std::string> path) { removeAtExit_ = std::move(path); }
  // Removes that file (errors ignored) and forgets it. The host calls this
  // once the main loop has ended, when no command can write the file again.
  void removeExitFile();

 private:
  std::atomic<bool> dirty_{false};
  std::atomic<bool> permitted_{false};
  std::optional<std::string> removeAtExit_;
};

}  // namespace pryn::host
