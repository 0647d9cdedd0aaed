/*
 * Deletes the registered exit file, ignoring errors, then forgets it so later calls do nothing.
 */
#include "core/exit_guard.h"

#include "services/file_commands.h"

namespace pryn::host {

void ExitGuard::removeExitFile() {
  if (removeAtExit_) services::removeFileQuiet(*removeAtExit_);
  removeAtExit_.reset();
}

}  // namespace pryn::host
