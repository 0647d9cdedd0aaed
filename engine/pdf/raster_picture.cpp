/*
 * Reads a PNG through libpng's simplified API into 8-bit RGBA, and reads only the header of a
 * JPEG, whose stream is kept as it is. Also encodes grey or RGB pixels as JPEG into memory with
 * libjpeg. Both libjpeg paths replace the library's error exit with a longjmp to a setjmp in the
 * calling function, which then destroys the codec state and answers an empty result. Sizes are
 * checked against kMaxPicturePixels before any pixels are decoded.
 */
#include "pdf/raster_picture.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include "base/data_url.h"

namespace pryn::pdf {

namespace {

// long long keeps width * height from overflowing before the comparison.
bool acceptableSize(long long width, long long height) {
  return width > 0 && height > 0 && width * height <= kMaxPicturePixels;
}

struct JpegErrorExit {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// The jpeg_error_mgr is the first member, so the err pointer that libjpeg holds is also the
// address of the JpegErrorExit. Control never returns to libjpeg after an error.
void onJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrorExit*>(info->err)->jump, 1); }
void ignoreJpegMessage(j_common_ptr) {}

}  // namespace

std::optional<RasterPicture> readPngPicture(const Bytes& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  if (!acceptableSize(image.width, image.height)) {
    png_image_free(&image);
    return std::nullopt;
  }
  // Asking for RGBA converts any colour type and bit depth to 4 bytes per pixel, so PNG_IMAGE_SIZE
  // is width × height × 4.
  image.format = PNG_FORMAT_RGBA;
  RasterPicture picture{static_cast<int>(image.width), static_cast<int>(image.height), false, 4, {}};
  picture.pixels.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 lets libpng use the packed width.
  if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return picture;
}

std::optional<RasterPicture> readJpegPicture(const Bytes& bytes) {
  jpeg_decompress_struct info{};
  JpegErrorExit error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = onJpegError;
  error.manager.output_message = ignoreJpegMessage;
  // Nothing with a destructor lives between setjmp and a longjmp back here.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), bytes.size());
  // Only the header is read; TRUE makes a file without an image an error.
  jpeg_read_header(&info, TRUE);
  int width = static_cast<int>(info.image_width);
  int height = static_cast<int>(info.image_height);
  int components = info.num_components;
  // No pixels are decoded, so a JPEG picture carries only its size and components.
  jpeg_destroy_decompress(&info);
  if (!acceptableSize(width, height) || (components != 1 && components != 3 && components != 4)) return std::nullopt;
  return RasterPicture{width, height, true, components, {}};
}

Bytes encodeJpeg(int width, int height, int channels, const std::vector<std::uint8_t>& pixels, int quality) {
  jpeg_compress_struct info{};
  JpegErrorExit error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = onJpegError;
  error.manager.output_message = ignoreJpegMessage;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Nothing with a destructor lives between setjmp and a longjmp back here.
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest may already have allocated the buffer when the error happens; freeing a null
    // pointer does nothing.
    std::free(buffer);
    return {};
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = channels;
  info.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  // TRUE limits the quantisation tables to baseline values.
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const std::size_t stride = static_cast<std::size_t>(width) * channels;
  while (info.next_scanline < info.image_height) {
    // jpeg_write_scanlines takes non-const rows, hence the cast.
    JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The buffer comes from malloc inside libjpeg, so it is copied out and then freed.
  Bytes jpeg(buffer, buffer + size);
  std::free(buffer);
  return jpeg;
}

}  // namespace pryn::pdf
