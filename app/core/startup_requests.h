#pragma once
// What the host forwards to the page at start: command-line paths and the
// automation open request.
#include <optional>
#include <string>
#include <vector>

namespace pryn::host {

// Arguments after the program name that do not begin with "-", are valid
// UTF-8 and name something that exists (file or folder), in order.
std::vector<std::string> qualifyingPaths(const std::vector<std::string>& arguments);

struct AutomationOpen {
  std::string path;
  bool autoOcr = false;
};

// From ZOREL_OPEN and ZOREL_OCR_AUTO ("1" or "true" in any case, no trimming).
std::optional<AutomationOpen> automationOpenFromEnvironment();

// The automation value rule on its own.
bool isAutoOcrValue(const std::string& value);

}  // namespace pryn::host
