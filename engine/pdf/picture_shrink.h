#pragma once
// Internal: the "smaller pictures" step of compression, the reading side
// (poppler finds where and how large each picture is drawn and decodes it;
// pdf_compress.cpp writes the results back with qpdf). C++17-clean.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/files.h"

namespace pryn::pdf::detail {

// Target resolution and the JPEG quality used for photos.
constexpr double kSmallerPicturesDpi = 150;
constexpr int kPhotoJpegQuality = 70;

using ObjectId = std::pair<int, int>;  // number, generation

// A picture object as the file stores it now.
struct StoredPicture {
  std::size_t bytes = 0;  // encoded stream length
  bool jpeg = false;      // already /DCTDecode
};

// The new stream of a picture: 8-bit samples, grey or RGB.
struct ShrunkPicture {
  ObjectId id;
  int width = 0;
  int height = 0;
  bool grey = false;
  bool jpeg = false;   // `data` is a JPEG; else raw samples (compressed on write)
  std::string data;
  std::string alpha;   // raw soft-mask samples, empty when opaque
};

// For each of `stored` drawn on a page: downsampled to 150 dpi at its largest
// drawing when finer, and stored as JPEG when it is a photo (many colours)
// and that is smaller. Pictures that would not get smaller are left out.
std::vector<ShrunkPicture> shrinkPictures(const Bytes& pdf, const std::map<ObjectId, StoredPicture>& stored);

}  // namespace pryn::pdf::detail
