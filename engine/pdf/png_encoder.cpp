// Our own PNG writer: fast zlib settings and no per-pixel callbacks, several
// times quicker than poppler's for page-sized pictures.
#include <png.h>

#include <csetjmp>
#include <stdexcept>

#include "pdf/pdf_document.h"

namespace pryn::pdf {
namespace {

void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void ignoreWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp to the setjmp in writeRows; nothing with a
// destructor lives between the two.
bool writeRows(png_structp png, png_infop info, Bytes& out, int width, int height, int channels,
               const std::uint8_t* pixels) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, appendToBytes, nullptr);
  png_set_compression_level(png, 3);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(width) * channels;
  for (int y = 0; y < height; ++y) png_write_row(png, pixels + y * stride);
  png_write_end(png, info);
  return true;
}

}  // namespace

Bytes encodePng(int width, int height, int channels, std::span<const std::uint8_t> pixels) {
  if (width < 1 || height < 1 || (channels != 3 && channels != 4) ||
      pixels.size() != static_cast<std::size_t>(width) * height * channels) {
    throw std::invalid_argument("encodePng: pixel buffer does not match its size");
  }
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool written = info != nullptr && writeRows(png, info, out, width, height, channels, pixels.data());
  png_destroy_write_struct(&png, &info);
  if (!written) throw std::runtime_error("The picture could not be encoded as PNG.");
  return out;
}

}  // namespace pryn::pdf
