#pragma once
// Sub-commands of `pryn` register themselves here, one file each.
#include <functional>
#include <string>
#include <vector>

namespace pryn::cli {

struct CliCommand {
  std::string name;
  std::string summary;  // one line for `pryn --help`
  std::string usage;    // shown by `pryn help <name>` and on a usage error
  // Arguments after the command name; answers the exit status.
  std::function<int(const std::vector<std::string>& args)> run;
};

std::vector<CliCommand>& registry();

struct Registration {
  explicit Registration(CliCommand command) { registry().push_back(std::move(command)); }
};

// Thrown for a wrong command line; main prints the message and the usage.
struct UsageError {
  std::string message;
};

}  // namespace pryn::cli
