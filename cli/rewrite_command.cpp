// pryn rewrite: the local model's rewrite of a passage, as "Improve this
// sentence" asks for it; --status tells which model would answer.
#include <iostream>
#include <iterator>

#include "base/errors.h"
#include "cli_command.h"
#include "ollama/ollama_client.h"

namespace pryn::cli {
namespace {

// "-" reads the whole of standard input up to end of file; any other argument is the passage
// itself.
std::string passageFrom(const std::string& argument) {
  if (argument != "-") return argument;
  return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

int run(const std::vector<std::string>& args) {
  // The client is built before the arguments are checked, so a usage error still constructs it
  // first.
  const ollama::OllamaClient client;
  // --status counts only as the sole argument; with any other argument beside it the count check
  // below fails instead.
  if (args.size() == 1 && args[0] == "--status") {
    std::cout << client.status().dump() << std::endl;
    return 0;
  }
  // A passage of several words must arrive as one quoted argument, since anything but exactly one
  // argument is refused here.
  if (args.size() != 1) throw UsageError{"expected one passage (or - to read it from standard input)"};
  std::cout << client.rewrite(passageFrom(args[0])) << std::endl;
  return 0;
}

const Registration kRewrite{{"rewrite", "improve a passage's wording with the local language model",
                             "Usage: pryn rewrite <passage | ->\n"
                             "       pryn rewrite --status\n"
                             "  Asks the model served by Ollama on this computer (127.0.0.1:11434) to fix\n"
                             "  clarity, grammar and wording only. - reads the passage from standard input.\n"
                             "  --status prints {\"available\", \"model\"}.",
                             run}};

}  // namespace
}  // namespace pryn::cli
