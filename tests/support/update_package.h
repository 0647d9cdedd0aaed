#pragma once
// Update packages for tests: tarballs written with libarchive (so a test can
// put in entries no well-behaved tool writes: "../", absolute paths, links
// out) and signatures made by the real minisign tool with a key made for the
// test (no password).
#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "command.h"
#include "temp_dir.h"

namespace pryn::testing {

struct TarEntry {
  enum Kind { File, Folder, Link, HardLink, Fifo } kind = File;
  std::string name;
  std::string contents;  // File: the bytes; Link and HardLink: the target
  int mode = 0644;
};

inline void writeTarball(const std::filesystem::path& path, const std::vector<TarEntry>& entries) {
  archive* writer = archive_write_new();
  archive_write_add_filter_gzip(writer);
  archive_write_set_format_pax_restricted(writer);
  archive_write_open_filename(writer, path.c_str());
  for (const TarEntry& item : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, item.name.c_str());
    archive_entry_set_perm(entry, item.mode);
    switch (item.kind) {
      case TarEntry::File:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, static_cast<la_int64_t>(item.contents.size()));
        break;
      case TarEntry::Folder: archive_entry_set_filetype(entry, AE_IFDIR); break;
      case TarEntry::Link:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink(entry, item.contents.c_str());
        break;
      case TarEntry::HardLink:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_hardlink(entry, item.contents.c_str());
        break;
      case TarEntry::Fifo: archive_entry_set_filetype(entry, AE_IFIFO); break;
    }
    archive_write_header(writer, entry);
    if (item.kind == TarEntry::File) archive_write_data(writer, item.contents.data(), item.contents.size());
    archive_entry_free(entry);
  }
  archive_write_close(writer);
  archive_write_free(writer);
}

// A package as the release tarball lays it out, whose program says `version`.
inline std::vector<TarEntry> packageEntries(const std::string& version) {
  const std::string top = "pryn-write-" + version + "-linux-x86_64/";
  return {{TarEntry::Folder, top, "", 0755},
          {TarEntry::Folder, top + "bin", "", 0755},
          {TarEntry::File, top + "bin/prynwrite", "#!/bin/sh\necho Pryn Write " + version + "\n", 04755},
          {TarEntry::Folder, top + "lib/pryn", "", 0755},
          {TarEntry::File, top + "lib/pryn/pryn-pdf.so", "module " + version},
          {TarEntry::Link, top + "lib/pryn/pryn-pdf.so.1", "pryn-pdf.so"}};
}

inline std::string base64(const std::string& bytes) {
  std::string encoded((bytes.size() + 2) / 3 * 4, '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  return encoded;
}

// A minisign key pair in a folder of its own.
class SigningKey {
 public:
  SigningKey() {
    CommandResult made = runCommand("minisign -G -W -p " + (folder_ / "key.pub").string() + " -s " +
                                    (folder_ / "key.sec").string());
    if (made.status != 0) throw std::runtime_error("minisign -G failed: " + made.output);
  }

  // The key as the app embeds it: base64 of the public key file.
  std::string embedded() const { return base64(readText(folder_ / "key.pub")); }
  std::string publicKeyFile() const { return readText(folder_ / "key.pub"); }

  // The signature file's text for `file`; `legacy` signs the file itself ("Ed") rather than its hash ("ED").
  std::string sign(const std::filesystem::path& file, bool legacy = false,
                   const std::string& trustedComment = "release") const {
    const std::filesystem::path signature = folder_ / "last.minisig";
    CommandResult made = runCommand("minisign -S " + std::string(legacy ? "-l " : "") + "-s " +
                                    (folder_ / "key.sec").string() + " -x " + signature.string() + " -t '" +
                                    trustedComment + "' -m " + file.string());
    if (made.status != 0) throw std::runtime_error("minisign -S failed: " + made.output);
    return readText(signature);
  }

 private:
  TempDir dir_;
  std::filesystem::path folder_ = dir_.path();
};

}  // namespace pryn::testing
