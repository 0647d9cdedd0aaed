/*
 * Converts .doc bytes to DOCX by running LibreOffice's soffice as a child process. findSoffice
 * searches PATH, and the bytes are written into a temporary folder that also holds a private
 * profile and the output folder. runWithTimeLimit spawns soffice with its standard streams on
 * /dev/null and polls it until it exits or the time limit passes. The converted file is read back
 * only when the exit status is 0 and the output is a non-empty regular file.
 */
#include "convert/import/doc_conversion.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/errors.h"
#include "base/temporary_folder.h"

// The current environment, passed on to the child by posix_spawn.
extern char** environ;

namespace pryn::convert {

namespace {

namespace fs = std::filesystem;

std::optional<fs::path> findSoffice() {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string folders = path;
  std::size_t start = 0;
  // Looping while start <= size also checks the entry after the last colon; empty entries are
  // skipped, so "/a::/b" tries only /a/soffice and /b/soffice.
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    fs::path candidate = fs::path(folders.substr(start, end - start)) / "soffice";
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

// Runs the program in a process group of its own with no terminal input or
// output; answers its exit status, or nullopt when it was killed at the time limit.
std::optional<int> runWithTimeLimit(const std::vector<std::string>& arguments, std::chrono::seconds timeLimit) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Process group 0 makes the child lead a new group whose id equals its pid, which is what
  // kill(-child) below relies on.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);

  pid_t child = 0;
  int failed = posix_spawn(&child, argv[0], &files, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns the error number rather than setting errno.
  if (failed != 0) throw UserError("LibreOffice could not be started: " + systemErrorText(failed));

  auto deadline = std::chrono::steady_clock::now() + timeLimit;
  for (;;) {
    // Peek without reaping: while the child is a zombie its id, and so its
    // group's, cannot be reused, so helpers left in the group can be killed safely.
    siginfo_t info{};
    int peeked = waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT);
    bool exited = peeked == 0 && info.si_pid == child;
    bool late = std::chrono::steady_clock::now() >= deadline;
    // The whole group is killed even after a normal exit, to end helpers soffice left behind, and
    // only then is the child reaped.
    if (exited || late || (peeked < 0 && errno != EINTR)) {
      kill(-child, SIGKILL);
      int status = 0;
      waitpid(child, &status, 0);
      if (!exited) return std::nullopt;
      // A child ended by a signal reports -1.
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

bool libreOfficeAvailable() {
  return findSoffice().has_value();
}

Bytes convertDocToDocxWithLibreOffice(const Bytes& doc, std::chrono::seconds timeLimit) {
  std::optional<fs::path> soffice = findSoffice();
  if (!soffice) throw UserError("LibreOffice is not installed, so this .doc file cannot be converted.");
  TemporaryFolder folder(fs::temp_directory_path() / "pryn-doc-XXXXXX");
  fs::path input = folder.path() / "document.doc";
  fs::path output = folder.path() / "out";
  writeFileAtomically(input, doc);
  std::vector<std::string> arguments = {
      soffice->string(),
      "-env:UserInstallation=file://" + (folder.path() / "profile").string(),
      "--headless", "--norestore", "--nolockcheck",
      "--convert-to", "docx:MS Word 2007 XML",
      "--outdir", output.string(),
      input.string()};
  std::optional<int> status = runWithTimeLimit(arguments, timeLimit);
  if (!status) throw UserError("LibreOffice took too long to convert this .doc file.");
  // The output file takes the input's stem, hence document.docx in the out folder.
  fs::path converted = output / "document.docx";
  std::error_code error;
  // The error_code overloads make a missing file count as a failed conversion instead of throwing.
  if (*status != 0 || !fs::is_regular_file(converted, error) || fs::file_size(converted, error) == 0) {
    throw UserError("LibreOffice could not convert this .doc file.");
  }
  return readWholeFile(converted);
}

}  // namespace pryn::convert
