#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "base/errors.h"

namespace pryn {
namespace {

// Closes the descriptor when it leaves scope.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

[[noreturn]] void throwSystemError(int errorNumber) { throw UserError(systemErrorText(errorNumber)); }

std::string temporarySibling(const std::filesystem::path& path) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  return path.string() + ".pryn-" + std::to_string(random() % 1000000000ULL) + ".tmp";
}

void writeAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throwSystemError(errno);
    }
    contents.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace

Bytes readWholeFile(const std::filesystem::path& path) {
  FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) throwSystemError(errno);
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) throwSystemError(errno);
  if (S_ISDIR(info.st_mode)) throwSystemError(EISDIR);
  Bytes bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  std::uint8_t chunk[1 << 16];
  for (;;) {
    ssize_t got = ::read(file.fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      throwSystemError(errno);
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view contents) {
  mode_t mode = 0666 & ~[] { mode_t m = ::umask(0); ::umask(m); return m; }();
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) throwSystemError(EISDIR);
    mode = existing.st_mode & 07777;
  }
  std::string temporary = temporarySibling(path);
  FileDescriptor file{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
  if (file.fd < 0) throwSystemError(errno);
  try {
    writeAll(file.fd, contents);
    if (::fchmod(file.fd, mode) != 0) throwSystemError(errno);
    if (::fsync(file.fd) != 0) throwSystemError(errno);
    int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0) throwSystemError(errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) throwSystemError(errno);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
}

}  // namespace pryn
