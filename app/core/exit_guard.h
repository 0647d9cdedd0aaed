#pragma once
// The two process-wide flags that decide whether an exit request may proceed.
#include <atomic>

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

 private:
  std::atomic<bool> dirty_{false};
  std::atomic<bool> permitted_{false};
};

}  // namespace pryn::host
