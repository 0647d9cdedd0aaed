/*
 * Builds a ZIP archive in a growable libzip memory buffer. The constructor opens an empty archive
 * on that buffer, add copies each entry's bytes into Members and registers them with a compression
 * method, and finish closes the archive and reads the buffer back into Bytes. Calls must come in
 * that order: after finish the archive pointer is null, so a further add or finish throws.
 */
#include "convert/export/zip_writer.h"

#include <zip.h>

#include <deque>

#include "base/errors.h"

namespace pryn::convert {

namespace {

[[noreturn]] void fail(const std::string& reason) { throw UserError("Could not write the archive: " + reason + "."); }

std::string archiveError(zip_t* archive) { return zip_strerror(archive); }

}  // namespace

struct ZipWriter::Members {
  zip_source_t* target = nullptr;
  zip_t* archive = nullptr;
  // libzip reads the entries' bytes only when the archive is closed.
  std::deque<std::string> contents;
};

ZipWriter::ZipWriter() : members_(std::make_unique<Members>()) {
  zip_error_t error;
  zip_error_init(&error);
  // A zero-length buffer source that libzip grows as the archive is written.
  members_->target = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (members_->target == nullptr) fail(zip_error_strerror(&error));
  members_->archive = zip_open_from_source(members_->target, ZIP_TRUNCATE, &error);
  if (members_->archive == nullptr) {
    std::string reason = zip_error_strerror(&error);
    zip_source_free(members_->target);
    zip_error_fini(&error);
    fail(reason);
  }
  zip_error_fini(&error);
  // The buffer must outlive zip_close so its bytes can be read afterwards.
  zip_source_keep(members_->target);
}

// After a successful finish only the buffer remains to free; an unfinished or failed archive is
// discarded without being written.
ZipWriter::~ZipWriter() {
  if (members_->archive != nullptr) zip_discard(members_->archive);
  if (members_->target != nullptr) zip_source_free(members_->target);
}

// zlib's fastest level: about a third of the default's time on document XML,
// for files a few percent larger.
constexpr int kDeflateLevel = 1;

void ZipWriter::add(std::string_view name, std::string_view contents, ZipCompression compression) {
  zip_t* archive = members_->archive;
  if (archive == nullptr) fail("the archive is already closed");
  // A deque keeps earlier strings in place as more are added, so the pointers given to libzip stay
  // valid until zip_close reads them.
  const std::string& kept = members_->contents.emplace_back(contents);
  // The last argument 0 tells libzip not to free this memory; the deque owns it.
  zip_source_t* source = zip_source_buffer(archive, kept.data(), kept.size(), 0);
  if (source == nullptr) fail(archiveError(archive));
  zip_int64_t index = zip_file_add(archive, std::string(name).c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // On this failure libzip has not taken the source, so it is freed here.
    zip_source_free(source);
    fail(archiveError(archive));
  }
  bool stored = compression == ZipCompression::Stored;
  if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                               stored ? 0 : kDeflateLevel) != 0) {
    fail(archiveError(archive));
  }
}

Bytes ZipWriter::finish() {
  zip_t* archive = members_->archive;
  if (archive == nullptr) fail("the archive is already closed");
  // If zip_close fails the pointer stays set, so the destructor discards the archive.
  if (zip_close(archive) != 0) fail(archiveError(archive));
  members_->archive = nullptr;
  members_->contents.clear();

  zip_source_t* target = members_->target;
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_source_stat(target, &stat) != 0 || zip_source_open(target) != 0) {
    fail(zip_error_strerror(zip_source_error(target)));
  }
  Bytes bytes(stat.size);
  // An empty buffer is not read; 0 then matches its size of 0.
  zip_int64_t read = bytes.empty() ? 0 : zip_source_read(target, bytes.data(), bytes.size());
  zip_source_close(target);
  if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) fail("the archive could not be read back");
  return bytes;
}

}  // namespace pryn::convert
