// pryn: the command-line tool over the engine. One process per file, so batch
// work parallelises with xargs -P or any job runner.
#include <malloc.h>

#include <algorithm>
#include <exception>
#include <iostream>

#include "cli_command.h"
#include "pryn_version.h"

namespace pryn::cli {

std::vector<CliCommand>& registry() {
  static std::vector<CliCommand> commands;
  return commands;
}

namespace {

constexpr const char* kVersion = PRYN_VERSION;

void printHelp() {
  std::cout << "pryn " << kVersion << " - Pryn Write from the command line\n\n"
            << "Usage: pryn <command> [arguments]\n\nCommands:\n";
  std::vector<CliCommand> commands = registry();
  std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  for (const CliCommand& command : commands) {
    std::cout << "  " << command.name << std::string(command.name.size() < 12 ? 12 - command.name.size() : 1, ' ')
              << command.summary << "\n";
  }
  std::cout << "\nOptions:\n  -h, --help     show this help\n  -V, --version  show the version\n"
            << "\nRun 'pryn help <command>' for a command's usage.\n";
}

const CliCommand* find(const std::string& name) {
  for (const CliCommand& command : registry()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace
}  // namespace pryn::cli

int main(int argc, char** argv) {
  using namespace pryn::cli;
  // One short process per file: large buffers come from the heap and are
  // reused, instead of being mapped fresh (and page-faulted in) each time.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "-h" || args[0] == "--help") {
    printHelp();
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "-V" || args[0] == "--version") {
    std::cout << "pryn " << kVersion << std::endl;
    return 0;
  }
  if (args[0] == "help" && args.size() == 2) {
    const CliCommand* command = find(args[1]);
    if (command == nullptr) {
      std::cerr << "pryn: unknown command '" << args[1] << "'" << std::endl;
      return 2;
    }
    std::cout << command->usage << std::endl;
    return 0;
  }
  const CliCommand* command = find(args[0]);
  if (command == nullptr) {
    std::cerr << "pryn: unknown command '" << args[0] << "' (see pryn --help)" << std::endl;
    return 2;
  }
  // "pryn convert --help" asks what "pryn help convert" asks.
  if (args.size() == 2 && (args[1] == "-h" || args[1] == "--help")) {
    std::cout << command->usage << std::endl;
    return 0;
  }
  try {
    return command->run(std::vector<std::string>(args.begin() + 1, args.end()));
  } catch (const UsageError& error) {
    std::cerr << "pryn " << command->name << ": " << error.message << "\n" << command->usage << std::endl;
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "pryn " << command->name << ": " << error.what() << std::endl;
    return 1;
  }
}
