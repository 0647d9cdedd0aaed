#include "pdf/pdf_document.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include <poppler/Error.h>
#include <poppler/ErrorCodes.h>
#include <poppler/GlobalParams.h>
#include <poppler/PDFDoc.h>
#include <poppler/SplashOutputDev.h>
#include <poppler/Stream.h>
#include <splash/SplashBitmap.h>

#include "base/errors.h"
#include "pdf/image_device.h"
#include "pdf/poppler_session.h"
#include "pdf/text_item_device.h"
#include "pdf/word_device.h"

namespace pryn::pdf {

namespace detail {

void ensurePopplerReady() {
  static std::once_flag once;
  std::call_once(once, [] {
    globalParams = std::make_unique<GlobalParams>();
    setErrorCallback([](ErrorCategory, Goffset, const char*) {});
  });
}

}  // namespace detail

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr long long kMaxRenderPixels = 100'000'000;
// A content stream built to loop for ever (deep forms, huge patterns) is cut
// short: what was drawn by then is kept.
constexpr std::chrono::seconds kPageDrawingLimit{20};

bool pastDeadline(void* deadline) {
  return std::chrono::steady_clock::now() > *static_cast<std::chrono::steady_clock::time_point*>(deadline);
}

bool hasPdfHeader(std::span<const std::uint8_t> bytes) {
  const std::size_t window = std::min<std::size_t>(bytes.size(), 1024);
  const std::string_view head(reinterpret_cast<const char*>(bytes.data()), window);
  return head.find("%PDF-") != std::string_view::npos;
}

}  // namespace

struct PdfDocument::Members {
  std::vector<char> bytes;  // poppler reads from this buffer for the document's whole life
  std::unique_ptr<PDFDoc> doc;

  void checkPage(int page) const {
    if (page < 1 || page > doc->getNumPages()) throw std::out_of_range("page number out of range");
  }

  // Reading skips annotation appearances (they are not the page's text or
  // pictures); rendering draws them, as a viewer shows the page.
  void display(OutputDev& device, int page, double scale, bool withAnnotations = false) const {
    auto deadline = std::chrono::steady_clock::now() + kPageDrawingLimit;
    doc->displayPage(&device, page, kPointsPerInch * scale, kPointsPerInch * scale, 0, false, true, false, pastDeadline,
                     &deadline, withAnnotations ? nullptr : detail::skipAnnotations, nullptr);
  }
};

PdfDocument::PdfDocument(std::unique_ptr<Members> members) : members_(std::move(members)) {}
PdfDocument::PdfDocument(PdfDocument&&) noexcept = default;
PdfDocument& PdfDocument::operator=(PdfDocument&&) noexcept = default;
PdfDocument::~PdfDocument() = default;

PdfDocument PdfDocument::load(std::span<const std::uint8_t> bytes) {
  if (!hasPdfHeader(bytes)) throw UserError("This file is not a PDF.");
  detail::ensurePopplerReady();
  auto members = std::make_unique<Members>();
  members->bytes.assign(bytes.begin(), bytes.end());
  auto* stream = new MemStream(members->bytes.data(), 0, static_cast<Goffset>(members->bytes.size()), Object(objNull));
  members->doc = std::make_unique<PDFDoc>(stream);  // takes the stream, not the buffer
  if (!members->doc->isOk()) {
    if (members->doc->getErrorCode() == errEncrypted) throw UserError("This PDF is protected with a password.");
    throw UserError("This PDF is damaged and cannot be read.");
  }
  if (members->doc->getNumPages() < 1) throw UserError("This PDF has no pages.");
  return PdfDocument(std::move(members));
}

int PdfDocument::pageCount() const { return members_->doc->getNumPages(); }

PageSize PdfDocument::pageSize(int page) const {
  members_->checkPage(page);
  const double width = members_->doc->getPageCropWidth(page);
  const double height = members_->doc->getPageCropHeight(page);
  const bool sideways = members_->doc->getPageRotate(page) % 180 != 0;
  return sideways ? PageSize{height, width} : PageSize{width, height};
}

std::vector<TextItem> PdfDocument::textItems(int page) const {
  members_->checkPage(page);
  detail::TextItemDevice device;
  members_->display(device, page, 1.0);
  return device.takeItems();
}

PageContent PdfDocument::content(int page, int decodeLimitMs, PicturePixels pixels) const {
  members_->checkPage(page);
  detail::WordDevice device{std::chrono::milliseconds(decodeLimitMs), pixels};
  members_->display(device, page, 1.0);
  return device.takeContent();
}

std::vector<PaintedImage> PdfDocument::paintedImages(int page, int decodeLimitMs) const {
  members_->checkPage(page);
  detail::ImageDevice device{std::chrono::milliseconds(decodeLimitMs)};
  members_->display(device, page, 1.0);
  return device.takeImages();
}

std::vector<PaintedImage> PdfDocument::imagePlacements(int page) const {
  members_->checkPage(page);
  detail::ImageDevice device{std::chrono::milliseconds(0), PicturePixels::Skip};
  members_->display(device, page, 1.0);
  return device.takeImages();
}

RgbImage PdfDocument::renderRgb(int page, double scale) const {
  const PageSize size = pageSize(page);
  RgbImage image;
  image.width = std::max(1, static_cast<int>(std::lround(size.width * scale)));
  image.height = std::max(1, static_cast<int>(std::lround(size.height * scale)));
  if (!(scale > 0) || static_cast<long long>(image.width) * image.height > kMaxRenderPixels) {
    throw UserError("The page is too large to render at this scale.");
  }
  SplashColor white = {255, 255, 255};
  SplashOutputDev device(splashModeRGB8, 1, false, white);
  device.startDoc(members_->doc.get());
  members_->display(device, page, scale, true);
  SplashBitmap* bitmap = device.getBitmap();
  if (bitmap == nullptr || bitmap->getDataPtr() == nullptr) throw UserError("The page could not be rendered.");
  // The renderer rounds its canvas its own way; the answer has the promised size.
  image.rgb.assign(static_cast<std::size_t>(image.width) * image.height * 3, 255);
  const int rows = std::min(image.height, bitmap->getHeight());
  const int columns = std::min(image.width, bitmap->getWidth());
  for (int y = 0; y < rows; ++y) {
    std::memcpy(image.rgb.data() + static_cast<std::size_t>(y) * image.width * 3,
                bitmap->getDataPtr() + static_cast<std::size_t>(y) * bitmap->getRowSize(),
                static_cast<std::size_t>(columns) * 3);
  }
  return image;
}

RenderedPage PdfDocument::renderPng(int page, double scale) const {
  const PageSize size = pageSize(page);
  const RgbImage image = renderRgb(page, scale);
  return RenderedPage{encodePng(image.width, image.height, 3, image.rgb), image.width, image.height, size.width,
                      size.height};
}

}  // namespace pryn::pdf
