#pragma once
// Running outside tools (qpdf, pdftotext, our own pryn) from tests.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace pryn::testing {

struct CommandResult {
  int status = -1;
  std::string output;
};

// Runs a shell command line (tests build it from fixed text and temp paths).
inline CommandResult runCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer;
  size_t read;
  while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), read);
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline bool haveTool(const std::string& name) { return runCommand("command -v " + name).status == 0; }

}  // namespace pryn::testing
