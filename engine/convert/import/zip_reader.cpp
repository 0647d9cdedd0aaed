/*
 * Wraps libzip to read a ZIP archive held in memory, with limits on the entry count, entry size,
 * total bytes read and expansion ratio. The constructor opens the archive and indexes every named
 * entry once, and find looks names up in that index. read decompresses one entry while enforcing
 * the limits, then adds its size to the running total that later reads draw from. The archive
 * reads straight from the caller's bytes, so they must outlive the reader.
 */
#include "convert/import/zip_reader.h"

#include <zip.h>

#include <algorithm>
#include <unordered_map>

namespace pryn::convert {

namespace {

const char* const kNotZip = "The file is not a ZIP archive, or it is damaged.";

std::string entryMessage(std::string_view name, std::string_view problem) {
  return "The part " + std::string(name) + " of this file " + std::string(problem);
}

bool expandsTooMuch(std::uint64_t size, std::uint64_t compressedSize, const ZipLimits& limits) {
  // Entries up to ratioFloorBytes pass whatever their ratio; the compressed size is taken as at
  // least 1 so that a zero is never a divisor.
  return size > limits.ratioFloorBytes && size / std::max<std::uint64_t>(compressedSize, 1) > limits.maxRatio;
}

}  // namespace

struct ZipReader::Members {
  zip_t* archive = nullptr;
  ZipLimits limits;
  std::uint64_t totalRead = 0;
  std::unordered_map<std::string, std::size_t> indexByName;
};

ZipReader::ZipReader(const Bytes& bytes, ZipLimits limits) : members_(std::make_unique<Members>()) {
  members_->limits = limits;
  // Shorter than an end-of-central-directory record: libzip would take it for an empty archive.
  constexpr std::size_t kSmallestArchive = 22;
  if (bytes.size() < kSmallestArchive) throw ZipError(kNotZip);
  zip_error_t error;
  zip_error_init(&error);
  // The final 0 tells libzip not to free the buffer, and libzip reads from it without copying.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source) {
    members_->archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    // After a successful open the archive owns the source; only a failed open leaves the source to
    // be freed here.
    if (!members_->archive) zip_source_free(source);
  }
  zip_error_fini(&error);
  if (!members_->archive) throw ZipError(kNotZip);

  zip_int64_t count = zip_get_num_entries(members_->archive, 0);
  if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntries) {
    // The destructor does not run when the constructor throws, so the archive is released here.
    zip_discard(members_->archive);
    throw ZipError(count < 0 ? kNotZip : "The ZIP archive holds too many entries to be opened safely.");
  }
  entries_.reserve(static_cast<std::size_t>(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Entries that cannot be stat-ed or that have no name are left out of the list.
    if (zip_stat_index(members_->archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !stat.name) continue;
    ZipEntry entry;
    entry.name = stat.name;
    entry.isDirectory = !entry.name.empty() && entry.name.back() == '/';
    // Sizes that libzip does not report stay 0.
    entry.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    entry.compressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
    // emplace keeps the first index for a repeated name, so find returns the earliest entry with
    // that name.
    members_->indexByName.emplace(entry.name, entries_.size());
    entries_.push_back(std::move(entry));
  }
}

ZipReader::~ZipReader() {
  if (members_ && members_->archive) zip_discard(members_->archive);
}

const ZipEntry* ZipReader::find(std::string_view name) const {
  auto found = members_->indexByName.find(std::string(name));
  return found == members_->indexByName.end() ? nullptr : &entries_[found->second];
}

Bytes ZipReader::read(std::string_view name) {
  const ZipEntry* entry = find(name);
  // Directories count as missing, since they have no bytes to read.
  if (!entry || entry->isDirectory) throw ZipError(entryMessage(name, "is missing."));
  const ZipLimits& limits = members_->limits;
  std::uint64_t allowed = limits.maxEntryBytes;
  // The claimed size is checked before any decompression starts.
  if (entry->size > allowed) throw ZipError(entryMessage(name, "is too large to be opened safely."));
  if (expandsTooMuch(entry->size, entry->compressedSize, limits)) {
    throw ZipError(entryMessage(name, "expands far more than a real document would, so it was not opened."));
  }
  // This is what is left of the shared total, never below zero, so once totalRead reaches
  // maxTotalBytes every later non-empty read fails.
  std::uint64_t remaining = limits.maxTotalBytes - std::min(members_->totalRead, limits.maxTotalBytes);
  allowed = std::min(allowed, remaining);

  zip_file_t* file = zip_fopen(members_->archive, entry->name.c_str(), 0);
  if (!file) throw ZipError(entryMessage(name, "could not be read (it is damaged or encrypted)."));
  Bytes data;
  // The reserve is capped by `allowed`, so a false claimed size cannot force a large allocation.
  data.reserve(static_cast<std::size_t>(std::min(entry->size, allowed)));
  std::uint8_t buffer[64 * 1024];
  bool failed = false;
  for (;;) {
    zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
    if (got < 0) { failed = true; break; }
    if (got == 0) break;
    // Checked before appending, so `data` never holds more than `allowed` bytes.
    if (data.size() + static_cast<std::uint64_t>(got) > allowed) {
      zip_fclose(file);
      throw ZipError(entryMessage(name, "is too large to be opened safely."));
    }
    data.insert(data.end(), buffer, buffer + got);
    // The claimed size may lie; the bytes actually produced are held to the ratio too.
    if (expandsTooMuch(data.size(), entry->compressedSize, limits)) {
      zip_fclose(file);
      throw ZipError(entryMessage(name, "expands far more than a real document would, so it was not opened."));
    }
  }
  // A failure reported on close counts as damage too.
  if (zip_fclose(file) != 0) failed = true;
  if (failed) throw ZipError(entryMessage(name, "is damaged and could not be read."));
  // Only a complete read is counted against the total.
  members_->totalRead += data.size();
  return data;
}

std::string ZipReader::readText(std::string_view name) {
  Bytes data = read(name);
  // The bytes are copied as they are, with no decoding.
  return std::string(data.begin(), data.end());
}

}  // namespace pryn::convert
