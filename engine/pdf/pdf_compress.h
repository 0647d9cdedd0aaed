#pragma once
// Making a PDF smaller: the workspace's Compress and `pryn pdf compress`.
//
// Lossless by default: object streams, every Flate stream recompressed at the
// strongest level (LZW and other old filters turned into Flate), unused
// objects dropped, identical pictures, font programs and fonts shared. With
// `smallerPictures`, pictures drawn finer than 150 dpi are downsampled to 150
// dpi and photos are stored as JPEG; text stays text.
#include <cstddef>
#include <filesystem>

#include "base/files.h"

namespace pryn::pdf {

struct CompressOptions {
  bool smallerPictures = false;
};

struct CompressedPdf {
  Bytes bytes;
  std::size_t before = 0;  // the input's size
  std::size_t after = 0;   // bytes.size()
};

// All pages, the title, form fields and encryption are kept. When nothing
// makes the file smaller the input comes back unchanged. Unreadable bytes
// throw the reader's message (pdf_change.h).
CompressedPdf compressPdf(const Bytes& pdf, const CompressOptions& options = {});

struct CompressedSizes {
  std::size_t before = 0;
  std::size_t after = 0;
};

// As compressPdf, from the file `in` into `out` (replaced atomically, as
// writeFileAtomically does; `out` may be `in`), without holding either PDF in
// memory when pictures are kept as they are. Write failures throw
// "Could not write {out}: …".
CompressedSizes compressPdfFile(const std::filesystem::path& in, const std::filesystem::path& out,
                                const CompressOptions& options = {});

}  // namespace pryn::pdf
