#include "base/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <system_error>

#include "base/ascii.h"
#include "base/errors.h"

namespace pryn {
namespace {

namespace fs = std::filesystem;

// Closes the descriptor when it leaves scope.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

[[noreturn]] void throwSystemError(int errorNumber) { throw std::system_error(errorNumber, std::generic_category()); }

constexpr int kMaxLinkHops = 40;
constexpr std::string_view kTemporaryMark = ".pryn-";
constexpr std::string_view kTemporaryEnding = ".tmp";
constexpr std::size_t kTemporaryIdLength = 6;
// Earlier versions named temporaries with up to nine digits.
constexpr std::size_t kLongestTemporaryId = 12;

// What is replaced: the file at the end of any symbolic links, and the mode to
// keep when it exists.
struct Target {
  fs::path path;
  std::optional<mode_t> keptMode;
  fs::path folder() const { return path.has_parent_path() ? path.parent_path() : fs::path("."); }
};

// The path a chain of symbolic links ends at; a dangling link gives the path it names.
fs::path followLinks(fs::path path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::error_code error;
    fs::path next = fs::read_symlink(path, error);
    if (error) throwSystemError(error.value());
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  throwSystemError(ELOOP);
}

bool isReadOnly(const fs::path& path, mode_t mode) {
  if ((mode & 0222) == 0) return true;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EROFS);
}

Target targetOf(const fs::path& requested) {
  Target target{followLinks(requested), std::nullopt};
  struct stat existing {};
  if (::stat(target.path.c_str(), &existing) != 0) {
    if (errno != ENOENT) throwSystemError(errno);
    return target;
  }
  if (S_ISDIR(existing.st_mode)) throwSystemError(EISDIR);
  if (isReadOnly(target.path, existing.st_mode)) throw UserError(requested.string() + " is read-only.");
  target.keptMode = existing.st_mode & 07777;
  return target;
}

std::string randomId() {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static thread_local std::mt19937_64 random{std::random_device{}()};
  std::string id;
  for (std::size_t i = 0; i < kTemporaryIdLength; ++i) id += kAlphabet[random() % kAlphabet.size()];
  return id;
}

fs::path temporaryName(const Target& target) {
  return target.folder() / (target.path.filename().string() + std::string(kTemporaryMark) + randomId() +
                            std::string(kTemporaryEnding));
}

bool isTemporaryNameOf(const std::string& name, const std::string& targetName) {
  const std::size_t fixed = targetName.size() + kTemporaryMark.size() + kTemporaryEnding.size();
  if (name.size() <= fixed || name.size() > fixed + kLongestTemporaryId) return false;
  if (name.compare(0, targetName.size(), targetName) != 0 ||
      name.compare(targetName.size(), kTemporaryMark.size(), kTemporaryMark) != 0 ||
      name.compare(name.size() - kTemporaryEnding.size(), kTemporaryEnding.size(), kTemporaryEnding) != 0) {
    return false;
  }
  for (std::size_t i = targetName.size() + kTemporaryMark.size(); i < name.size() - kTemporaryEnding.size(); ++i) {
    if (!isAsciiAlphanumeric(name[i])) return false;
  }
  return true;
}

// A save holds an exclusive lock on its temporary file until the rename, and
// the kernel drops it when the process dies; a temporary whose lock we can
// take belongs to a save that was killed.
void removeStaleTemporaries(const Target& target) {
  const std::string targetName = target.path.filename().string();
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(target.folder(), error)) {
    if (!isTemporaryNameOf(entry.path().filename().string(), targetName)) continue;
    FileDescriptor candidate{::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
    struct stat info {};
    if (candidate.fd < 0 || ::fstat(candidate.fd, &info) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    if (::flock(candidate.fd, LOCK_EX | LOCK_NB) != 0) continue;
    ::unlink(entry.path().c_str());
  }
}

// A replaced file's old contents must not show through a temporary file more
// open than the file was, so that one starts private and gets the kept mode at
// the end; a new file is created with 0666, less the umask (or the folder's
// default ACL), by the kernel.
mode_t creationMode(const Target& target) { return target.keptMode ? 0600 : 0666; }

void fillAndFlush(int fd, const Target& target, const FileFiller& fill) {
  fill(fd);
  if (target.keptMode && ::fchmod(fd, *target.keptMode) != 0) throwSystemError(errno);
  if (::fsync(fd) != 0) throwSystemError(errno);
}

void renameIntoPlace(const fs::path& temporary, const Target& target) {
  if (::rename(temporary.c_str(), target.path.c_str()) != 0) {
    int error = errno;
    ::unlink(temporary.c_str());
    throwSystemError(error);
  }
  // Makes the rename itself survive a power cut.
  FileDescriptor folder{::open(target.folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (folder.fd >= 0) ::fsync(folder.fd);
}

bool lacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// Answers false, having written nothing, where the file system has no unnamed files.
bool writeThroughUnnamedFile(const Target& target, const FileFiller& fill) {
  FileDescriptor file{::open(target.folder().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, creationMode(target))};
  if (file.fd < 0) {
    if (lacksUnnamedFiles(errno)) return false;
    throwSystemError(errno);
  }
  if (::flock(file.fd, LOCK_EX) != 0) throwSystemError(errno);
  fillAndFlush(file.fd, target, fill);
  // The file gets a name only now, under the lock, and keeps it only until the rename.
  const std::string self = "/proc/self/fd/" + std::to_string(file.fd);
  for (;;) {
    fs::path temporary = temporaryName(target);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      renameIntoPlace(temporary, target);
      return true;
    }
    if (errno == ENOENT) return false;  // no /proc to name the file through
    if (errno != EEXIST) throwSystemError(errno);
  }
}

// Creates and locks a fresh named temporary file. Another save's clean-up may
// remove it between the two steps; the name is then checked and made anew.
int createLockedTemporary(const Target& target, fs::path& temporary) {
  for (;;) {
    temporary = temporaryName(target);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, creationMode(target));
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throwSystemError(errno);
    }
    struct stat opened {};
    struct stat named {};
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &opened) == 0 && ::stat(temporary.c_str(), &named) == 0 &&
        opened.st_ino == named.st_ino && opened.st_dev == named.st_dev) {
      return fd;
    }
    ::close(fd);
  }
}

void writeThroughNamedFile(const Target& target, const FileFiller& fill) {
  fs::path temporary;
  FileDescriptor file{createLockedTemporary(target, temporary)};
  try {
    fillAndFlush(file.fd, target, fill);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  renameIntoPlace(temporary, target);
}

template <typename Write>
void writeReportingPath(const fs::path& path, Write write) {
  try {
    Target target = targetOf(path);
    removeStaleTemporaries(target);
    write(target);
  } catch (const std::system_error& error) {
    throw UserError("Could not write " + path.string() + ": " + systemErrorText(error.code().value()));
  }
}

}  // namespace

Bytes readWholeFile(const std::filesystem::path& path) {
  FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) throw UserError(systemErrorText(errno));
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) throw UserError(systemErrorText(errno));
  if (S_ISDIR(info.st_mode)) throw UserError(systemErrorText(EISDIR));
  Bytes bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  std::uint8_t chunk[1 << 16];
  for (;;) {
    ssize_t got = ::read(file.fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw UserError(systemErrorText(errno));
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

void writeToDescriptor(int fd, std::string_view contents) {
  while (!contents.empty()) {
    ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throwSystemError(errno);
    }
    contents.remove_prefix(static_cast<size_t>(written));
  }
}

void writeFileAtomically(const std::filesystem::path& path, const FileFiller& fill) {
  writeReportingPath(path, [&fill](const Target& target) {
    if (!writeThroughUnnamedFile(target, fill)) writeThroughNamedFile(target, fill);
  });
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view contents) {
  writeFileAtomically(path, [contents](int fd) { writeToDescriptor(fd, contents); });
}

void writeFileAtomicallyNamed(const std::filesystem::path& path, std::string_view contents) {
  writeReportingPath(path, [contents](const Target& target) {
    writeThroughNamedFile(target, [contents](int fd) { writeToDescriptor(fd, contents); });
  });
}

}  // namespace pryn
