/*
 * Filters command-line arguments down to existing UTF-8 paths and reads the automation open
 * request from the environment.
 */
#include "core/startup_requests.h"

#include <sys/stat.h>

#include "base/ascii.h"
#include "services/app_paths.h"

namespace pryn::host {

std::vector<std::string> qualifyingPaths(const std::vector<std::string>& arguments) {
  std::vector<std::string> paths;
  for (const std::string& argument : arguments) {
    // Empty, option-like and non-UTF-8 arguments are skipped before stat; a failing stat, as for a
    // missing path, drops the argument too.
    if (argument.empty() || argument[0] == '-' || !services::isValidUtf8(argument)) continue;
    struct stat info {};
    if (::stat(argument.c_str(), &info) == 0) paths.push_back(argument);
  }
  return paths;
}

bool isAutoOcrValue(const std::string& value) {
  return value == "1" || equalsIgnoringAsciiCase(value, "true");
}

std::optional<AutomationOpen> automationOpenFromEnvironment() {
  auto path = services::environmentText("ZOREL_OPEN");
  if (!path) return std::nullopt;
  auto flag = services::environmentText("ZOREL_OCR_AUTO");
  // ZOREL_OCR_AUTO is read only when ZOREL_OPEN is set; an unset flag, or a value like " true"
  // with a space, means no automatic OCR.
  return AutomationOpen{*path, flag && isAutoOcrValue(*flag)};
}

}  // namespace pryn::host
