/*
 * Extracts a gzip tar into a fresh folder through libarchive's disk writer, checking each entry
 * before writing it. unpackEntries() reads headers in order. For each one, insideTopFolder()
 * checks the name and strips the top folder, which is learned from the first entry and shared
 * across all. checkKind() refuses unwanted kinds, and copyData() streams file data while keeping
 * one byte total for the whole package. Any exception removes the target before it propagates.
 */
#include "services/package_unpack.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <string>

#include "base/errors.h"

namespace pryn::services {
namespace {

namespace fs = std::filesystem;

struct ReaderFree {
  void operator()(archive* reader) const { archive_read_free(reader); }
};
struct WriterFree {
  void operator()(archive* writer) const { archive_write_free(writer); }
};

// Builds the message: refused("pkg/x", "is a hard link") reads "The update package was refused:
// pkg/x is a hard link."
UserError refused(const std::string& entry, const std::string& reason) {
  return UserError("The update package was refused: " + entry + " " + reason + ".");
}

// A relative path without "." or ".." components and without empty ones.
bool plainRelative(const fs::path& path) {
  if (path.empty() || path.is_absolute()) return false;
  for (const fs::path& part : path) {
    // Rejects "." as well, so an entry or link target that normalises to the current folder is
    // refused.
    if (part == ".." || part == ".") return false;
  }
  return true;
}

// The entry's path below the package's top folder, which `top` learns from the first entry.
fs::path insideTopFolder(const std::string& name, std::string& top) {
  // Checked before normalising, which would hide "a/../..".
  for (const fs::path& part : fs::path(name)) {
    if (part == "..") throw refused(name, "has a \"..\" in its path");
  }
  fs::path path = fs::path(name).lexically_normal();
  if (!path.empty() && path.filename().empty()) path = path.parent_path();  // "dir/" → "dir"
  if (!plainRelative(path)) throw refused(name, "has an absolute or empty path");
  std::string first = path.begin()->string();
  // The first entry fixes the top folder. After "pkg/bin/app" sets top to "pkg" and yields
  // "bin/app", an entry "other/x" is refused.
  if (top.empty()) top = first;
  if (first != top) throw refused(name, "lies outside the package's one top folder " + top);
  return path.lexically_relative(top);
}

void checkKind(archive_entry* entry, const std::string& name) {
  // Hard links are refused before the type is looked at, whatever type the entry reports.
  if (archive_entry_hardlink(entry) != nullptr) throw refused(name, "is a hard link");
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR:
      return;
    case AE_IFLNK: {
      const char* target = archive_entry_symlink(entry);
      // A link target must be relative after normalising, and its raw text must contain no ".."
      // substring at all.
      if (target == nullptr || !plainRelative(fs::path(target).lexically_normal()) ||
          std::string(target).find("..") != std::string::npos) {
        throw refused(name, "links outside the package");
      }
      return;
    }
    default:
      throw refused(name, "is neither a file, a folder nor a link");
  }
}

void copyData(archive* reader, archive* writer, const std::string& name, std::uint64_t& total,
              const UnpackLimits& limits) {
  const void* block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  // Blocks carry their offset, so holes in sparse files land at the right place.
  for (;;) {
    int status = archive_read_data_block(reader, &block, &size, &offset);
    if (status == ARCHIVE_EOF) return;
    if (status != ARCHIVE_OK) throw refused(name, std::string("cannot be read (") + archive_error_string(reader) + ")");
    // The total is shared by all entries and checked before the write, so the block that crosses
    // the limit never reaches disk. With the default limit, the message reads 1024 MB.
    total += size;
    if (total > limits.largestTotal) {
      throw refused(name, "makes the package larger than " + std::to_string(limits.largestTotal >> 20) + " MB unpacked");
    }
    if (archive_write_data_block(writer, block, size, offset) != ARCHIVE_OK) {
      throw UserError(std::string("The update could not be unpacked: ") + archive_error_string(writer));
    }
  }
}

void unpackEntries(archive* reader, archive* writer, const fs::path& target, const UnpackLimits& limits) {
  std::string top;
  std::uint64_t total = 0, entries = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    int status = archive_read_next_header(reader, &entry);
    if (status == ARCHIVE_EOF) return;
    if (status != ARCHIVE_OK) {
      throw UserError(std::string("The update package is damaged: ") + archive_error_string(reader));
    }
    // Counted before any check, so folders and the top folder count too. With the default of
    // 20000, the 20001st header throws.
    if (++entries > limits.mostEntries) {
      throw UserError("The update package was refused: it has more than " + std::to_string(limits.mostEntries) +
                      " entries.");
    }
    const char* rawName = archive_entry_pathname(entry);
    std::string name = rawName != nullptr ? rawName : "";
    fs::path relative = insideTopFolder(name, top);
    checkKind(entry, name);
    if (relative.empty()) continue;  // the top folder itself
    // Rewriting to an absolute path under the canonical target places every entry below it.
    archive_entry_set_pathname(entry, (target / relative).c_str());
    // Masking with 0755 drops the setuid, setgid and sticky bits and the group and other write
    // bits.
    archive_entry_set_perm(entry, archive_entry_perm(entry) & 0755);
    if (archive_write_header(writer, entry) != ARCHIVE_OK) {
      throw UserError(std::string("The update could not be unpacked: ") + archive_error_string(writer));
    }
    // Only regular files carry data; folders and links are complete with their header.
    if (archive_entry_filetype(entry) == AE_IFREG) copyData(reader, writer, name, total, limits);
    if (archive_write_finish_entry(writer) != ARCHIVE_OK) {
      throw UserError(std::string("The update could not be unpacked: ") + archive_error_string(writer));
    }
  }
}

}  // namespace

void unpackPackage(const fs::path& archivePath, const fs::path& target, const UnpackLimits& limits) {
  std::unique_ptr<archive, ReaderFree> reader(archive_read_new());
  std::unique_ptr<archive, WriterFree> writer(archive_write_disk_new());
  // Only gzip and tar are enabled, so any other archive kind fails when opened or at its first
  // header.
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_format_tar(reader.get());
  // libarchive's own guards too, in case a check above misses a case. Entries
  // are written at absolute paths below `target`, so that guard is left out.
  archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                   ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_NO_OVERWRITE);
  // The package is opened before the target is made, so an unreadable package leaves nothing
  // behind.
  if (archive_read_open_filename(reader.get(), archivePath.c_str(), 1 << 16) != ARCHIVE_OK) {
    throw UserError("The update package " + archivePath.string() + " could not be opened: " +
                    archive_error_string(reader.get()));
  }
  // create_directory answers false for an existing folder, which is refused instead of unpacked
  // over.
  if (!fs::create_directory(target)) throw UserError("The update could not be unpacked: " + target.string() + " exists.");
  try {
    // Without links in the target's own path, libarchive's link guard only sees the package's.
    unpackEntries(reader.get(), writer.get(), fs::canonical(target), limits);
    if (archive_write_close(writer.get()) != ARCHIVE_OK) {
      throw UserError(std::string("The update could not be unpacked: ") + archive_error_string(writer.get()));
    }
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(target, ignored);
    throw;
  }
}

}  // namespace pryn::services
