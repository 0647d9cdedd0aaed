/*
 * Finds the largest size at which each stored picture object is drawn and the first page that
 * draws it, then decodes it on that page, downsamples it toward kSmallerPicturesDpi and re-encodes
 * it as grey or RGB samples, or as a JPEG when it looks like a photo. largestDrawings scans the
 * placements on every page first. shrinkPictures then groups the picture ids by their first page,
 * so each picture is decoded from one page only. Pictures that would not get smaller are dropped,
 * so the result can hold fewer entries than `stored`.
 */
#include "pdf/picture_shrink.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

#include "pdf/pdf_document.h"
#include "pdf/raster_picture.h"

namespace pryn::pdf::detail {
namespace {

constexpr double kPointsPerInch = 72;
// Past this many distinct colours (in a sample) a picture is a photo.
constexpr std::size_t kPhotoColours = 256;
// A picture only a little finer than the target is left alone.
constexpr double kDownsampleThreshold = 1.05;

// The largest size, in points, a picture is drawn at anywhere in the PDF, and
// the first page that draws it.
struct Drawing {
  double width = 0;
  double height = 0;
  int page = 0;
};

// Width and height are the lengths of the placement matrix's two linear rows, so a rotated drawing
// still measures its drawn sides. For example, a matrix (0, 200, -100, 0) gives width 200 and
// height 100. Pages are counted from 1. Inline images and objects that are not in `stored` are
// skipped.
std::map<ObjectId, Drawing> largestDrawings(const PdfDocument& document, const std::map<ObjectId, StoredPicture>& stored) {
  std::map<ObjectId, Drawing> drawings;
  for (int page = 1; page <= document.pageCount(); ++page) {
    for (const PaintedImage& image : document.imagePlacements(page)) {
      ObjectId id{image.objectNumber, image.objectGeneration};
      if (image.inlineImage || stored.count(id) == 0) continue;
      const Matrix& m = image.placement;
      // try_emplace keeps the page of the first drawing, because pages are visited in ascending
      // order. Later drawings can only raise the size.
      Drawing& drawing = drawings.try_emplace(id, Drawing{0, 0, page}).first->second;
      drawing.width = std::max(drawing.width, std::hypot(m[0], m[1]));
      drawing.height = std::max(drawing.height, std::hypot(m[2], m[3]));
    }
  }
  return drawings;
}

// The target is the pixel count that gives kSmallerPicturesDpi at the drawn length. For example,
// 144 points is 2 inches, so the target is 300 pixels: a 1000-pixel side becomes 300, but a
// 310-pixel side stays as it is because 310 ≤ 315. The result is never larger than `pixels`, and a
// target that rounds below 1 keeps the original size.
int targetSide(int pixels, double points) {
  const int wanted = static_cast<int>(std::lround(points / kPointsPerInch * kSmallerPicturesDpi));
  if (wanted < 1 || pixels <= wanted * kDownsampleThreshold) return pixels;
  return wanted;
}

// Area-averaged RGBA at the new size.
std::vector<std::uint8_t> resample(const PaintedImage& image, int width, int height) {
  // At the same size the decoded pixels are returned unchanged.
  if (width == image.width && height == image.height) return image.rgba;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
  // sx and sy are source pixels per output pixel. Each output pixel averages a source box that is
  // at least one pixel wide. For example, going from 1000 to 300 gives sx ≈ 3.33, so output column
  // 1 covers source columns 3 to 5.
  const double sx = static_cast<double>(image.width) / width, sy = static_cast<double>(image.height) / height;
  for (int y = 0; y < height; ++y) {
    const int top = static_cast<int>(y * sy), bottom = std::max(top + 1, static_cast<int>((y + 1) * sy));
    for (int x = 0; x < width; ++x) {
      const int left = static_cast<int>(x * sx), right = std::max(left + 1, static_cast<int>((x + 1) * sx));
      unsigned sums[4] = {0, 0, 0, 0};
      unsigned count = 0;
      for (int v = top; v < std::min(bottom, image.height); ++v) {
        const std::uint8_t* row = image.rgba.data() + static_cast<std::size_t>(v) * image.width * 4;
        for (int u = left; u < std::min(right, image.width); ++u, ++count) {
          for (int c = 0; c < 4; ++c) sums[c] += row[u * 4 + c];
        }
      }
      std::uint8_t* pixel = out.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      // Adding count / 2 rounds to the nearest value. An empty box gives opaque white.
      for (int c = 0; c < 4; ++c) pixel[c] = static_cast<std::uint8_t>(count ? (sums[c] + count / 2) / count : 255);
    }
  }
  return out;
}

// Samples about 65536 pixels, evenly spaced: 200000 pixels give a step of 3. Only RGB is compared
// and alpha is ignored. Answers true as soon as more than kPhotoColours distinct colours are seen.
bool isPhoto(const std::vector<std::uint8_t>& rgba) {
  std::unordered_set<std::uint32_t> colours;
  const std::size_t count = rgba.size() / 4;
  const std::size_t step = std::max<std::size_t>(1, count / 65536);
  for (std::size_t i = 0; i < count; i += step) {
    colours.insert(rgba[i * 4] << 16 | rgba[i * 4 + 1] << 8 | rgba[i * 4 + 2]);
    if (colours.size() > kPhotoColours) return true;
  }
  return false;
}

// A picture is grey only if every pixel has R = G = B; then only the first channel is kept. The
// alpha plane is kept only if some pixel is not fully opaque. The scan stops once both cases are
// ruled out.
ShrunkPicture encode(ObjectId id, const std::vector<std::uint8_t>& rgba, int width, int height, bool photo) {
  const std::size_t count = static_cast<std::size_t>(width) * height;
  bool grey = true, opaque = true;
  for (std::size_t i = 0; i < count && (grey || opaque); ++i) {
    grey = grey && rgba[i * 4] == rgba[i * 4 + 1] && rgba[i * 4] == rgba[i * 4 + 2];
    opaque = opaque && rgba[i * 4 + 3] == 255;
  }
  const int channels = grey ? 1 : 3;
  std::vector<std::uint8_t> samples;
  samples.reserve(count * channels);
  std::string alpha;
  for (std::size_t i = 0; i < count; ++i) {
    samples.insert(samples.end(), rgba.begin() + i * 4, rgba.begin() + i * 4 + channels);
    if (!opaque) alpha.push_back(static_cast<char>(rgba[i * 4 + 3]));
  }
  ShrunkPicture picture{id, width, height, grey, false, {}, std::move(alpha)};
  // Photos are tried as JPEG. An empty result from the encoder falls back to the raw samples, and
  // the alpha plane stays raw in both cases.
  if (photo) {
    Bytes jpeg = encodeJpeg(width, height, channels, samples, kPhotoJpegQuality);
    if (!jpeg.empty()) {
      picture.jpeg = true;
      picture.data.assign(jpeg.begin(), jpeg.end());
      return picture;
    }
  }
  picture.data.assign(samples.begin(), samples.end());
  return picture;
}

}  // namespace

std::vector<ShrunkPicture> shrinkPictures(const Bytes& bytes, const std::map<ObjectId, StoredPicture>& stored) {
  PdfDocument document = PdfDocument::load(bytes);
  std::map<ObjectId, Drawing> drawings = largestDrawings(document, stored);
  std::map<int, std::set<ObjectId>> byPage;
  for (const auto& [id, drawing] : drawings) byPage[drawing.page].insert(id);
  std::vector<ShrunkPicture> shrunk;
  for (const auto& [page, ids] : byPage) {
    for (const PaintedImage& image : document.paintedImages(page)) {
      ObjectId id{image.objectNumber, image.objectGeneration};
      // Skips ids whose first drawing is on another page, ids already shrunk, and images that
      // could not be decoded.
      if (ids.count(id) == 0 || drawings.count(id) == 0 || image.rgba.empty()) continue;
      const Drawing& drawing = drawings.at(id);
      const StoredPicture& before = stored.at(id);
      const int width = targetSide(image.width, drawing.width), height = targetSide(image.height, drawing.height);
      const bool smaller = width < image.width || height < image.height;
      std::vector<std::uint8_t> rgba = resample(image, width, height);
      const bool photo = isPhoto(rgba);
      // A picture that keeps its size is re-encoded only if it is a photo that is not yet stored
      // as JPEG.
      if (!smaller && (!photo || before.jpeg)) continue;
      ShrunkPicture picture = encode(id, rgba, width, height, photo);
      // A JPEG result must be shorter than the stored stream, with the alpha plane counted at a
      // quarter of its raw length. Raw results are not compared here.
      if (picture.jpeg && picture.data.size() + picture.alpha.size() / 4 >= before.bytes) continue;
      shrunk.push_back(std::move(picture));
      // Erasing the id stops a second drawing of the same picture on this page from being encoded
      // again.
      drawings.erase(id);
    }
  }
  return shrunk;
}

}  // namespace pryn::pdf::detail
