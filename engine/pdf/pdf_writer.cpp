/*
 * Collects pages, images, fonts, opacities and content operators into an in-memory DocumentDraft,
 * which save turns into PDF bytes through writeWithQpdf. A caller adds pages and registers the
 * resources a page uses, each call returning the name to write in that page's operators. Content
 * appended afterwards refers to those names. Names are assigned document-wide; each page records
 * only those used on it.
 */
#include "pdf/pdf_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "base/errors.h"
#include "pdf/qpdf_output.h"

namespace pryn::pdf {
namespace {

using detail::ImageDraft;
using detail::PageDraft;

std::string asString(std::span<const std::uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

struct PdfWriter::Members {
  detail::DocumentDraft draft;
  // Maps an opacity in thousandths to its graphics-state name, shared across pages.
  std::map<int, std::string> opacityNames;

  PageDraft& page(std::size_t index) {
    if (index >= draft.pages.size()) throw std::out_of_range("PdfWriter: no such page");
    return draft.pages[index];
  }
};

PdfWriter::PdfWriter() : members_(std::make_unique<Members>()) {}
PdfWriter::PdfWriter(PdfWriter&&) noexcept = default;
PdfWriter& PdfWriter::operator=(PdfWriter&&) noexcept = default;
PdfWriter::~PdfWriter() = default;

std::size_t PdfWriter::addPage(double width, double height) {
  members_->draft.pages.push_back(PageDraft{width, height, {}, {}, {}, {}});
  return members_->draft.pages.size() - 1;
}

std::string PdfWriter::useFont(std::size_t page, StandardFont font) {
  PageDraft& draft = members_->page(page);
  // Numbered across the document in first-use order: the first font gets F1 and the next distinct
  // one F2, and a font reused on another page keeps its name.
  auto [entry, added] = members_->draft.fontNames.try_emplace(font, "F" + std::to_string(members_->draft.fontNames.size() + 1));
  draft.fonts[font] = entry->second;
  return entry->second;
}

ImageHandle PdfWriter::addImage(int width, int height, int channels, std::span<const std::uint8_t> pixels) {
  // The buffer must hold exactly width × height × channels bytes, with 3 or 4 channels.
  if (width < 1 || height < 1 || (channels != 3 && channels != 4) ||
      pixels.size() != static_cast<std::size_t>(width) * height * channels) {
    throw std::invalid_argument("PdfWriter::addImage: pixel buffer does not match its size");
  }
  ImageDraft image{width, height, "/DeviceRGB", {}, {}, false};
  if (channels == 3) {
    image.data = asString(pixels);
  } else {
    // RGBA is split into RGB samples and a separate alpha plane, both stored unfiltered.
    const std::size_t count = static_cast<std::size_t>(width) * height;
    image.data.reserve(count * 3);
    image.alpha.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      image.data.append(reinterpret_cast<const char*>(&pixels[i * 4]), 3);
      image.alpha.push_back(static_cast<char>(pixels[i * 4 + 3]));
    }
  }
  members_->draft.images.push_back(std::move(image));
  return ImageHandle{members_->draft.images.size() - 1};
}

ImageHandle PdfWriter::addJpeg(int width, int height, int components, std::span<const std::uint8_t> jpeg) {
  const char* space = components == 1 ? "/DeviceGray" : components == 4 ? "/DeviceCMYK" : "/DeviceRGB";
  // The JPEG bytes are kept as given and marked as JPEG; a component count other than 1 or 4 is
  // taken as RGB.
  members_->draft.images.push_back(ImageDraft{width, height, space, asString(jpeg), {}, true});
  return ImageHandle{members_->draft.images.size() - 1};
}

std::string PdfWriter::useImage(std::size_t page, ImageHandle image) {
  if (image.index >= members_->draft.images.size()) throw std::out_of_range("PdfWriter: no such image");
  // The name depends only on the image's index (the first is Im1), so every page using it gets the
  // same name.
  std::string name = "Im" + std::to_string(image.index + 1);
  members_->page(page).images[image.index] = name;
  return name;
}

std::string PdfWriter::useOpacity(std::size_t page, double alpha) {
  // Clamped to 0–1 and rounded to thousandths, so 0.4 and 0.4004 share one name; NaN or infinity
  // counts as fully opaque (1000).
  const int thousandths = std::isfinite(alpha) ? static_cast<int>(std::lround(std::clamp(alpha, 0.0, 1.0) * 1000)) : 1000;
  auto [entry, added] =
      members_->opacityNames.try_emplace(thousandths, "GS" + std::to_string(members_->opacityNames.size() + 1));
  members_->page(page).opacities[thousandths] = entry->second;
  return entry->second;
}

void PdfWriter::appendContent(std::size_t page, std::string_view operators) {
  members_->page(page).content.append(operators);
}

void PdfWriter::setTitle(std::string_view title) { members_->draft.title = title; }

Bytes PdfWriter::save() {
  try {
    // Any exception while writing becomes a single UserError.
    return detail::writeWithQpdf(members_->draft);
  } catch (const std::exception&) {
    throw UserError("The PDF could not be written.");
  }
}

}  // namespace pryn::pdf
