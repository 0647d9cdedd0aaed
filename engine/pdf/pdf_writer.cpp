#include "pdf/pdf_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "base/errors.h"

namespace pryn::pdf {
namespace {

struct PageDraft {
  double width = 0;
  double height = 0;
  std::string content;
  std::map<StandardFont, std::string> fonts;
  std::map<std::size_t, std::string> images;
  std::map<int, std::string> opacities;  // thousandths → resource name
};

struct ImageDraft {
  int width = 0;
  int height = 0;
  std::string colourSpace;  // "/DeviceRGB", "/DeviceGray", "/DeviceCMYK"
  std::string data;
  std::string alpha;  // soft mask samples, empty when opaque
  bool jpeg = false;
};

std::string asString(std::span<const std::uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

QPDFObjectHandle imageStream(QPDF& pdf, int width, int height, const std::string& colourSpace,
                             const std::string& data, bool jpeg) {
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
  stream.replaceStreamData(data, jpeg ? QPDFObjectHandle::newName("/DCTDecode") : QPDFObjectHandle::newNull(),
                           QPDFObjectHandle::newNull());
  QPDFObjectHandle dict = stream.getDict();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
  dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
  dict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
  dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(colourSpace));
  dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
  return stream;
}

}  // namespace

struct PdfWriter::Members {
  std::vector<PageDraft> pages;
  std::vector<ImageDraft> images;
  std::map<StandardFont, std::string> fontNames;
  std::map<int, std::string> opacityNames;
  std::string title;

  PageDraft& page(std::size_t index) {
    if (index >= pages.size()) throw std::out_of_range("PdfWriter: no such page");
    return pages[index];
  }
};

PdfWriter::PdfWriter() : members_(std::make_unique<Members>()) {}
PdfWriter::PdfWriter(PdfWriter&&) noexcept = default;
PdfWriter& PdfWriter::operator=(PdfWriter&&) noexcept = default;
PdfWriter::~PdfWriter() = default;

std::size_t PdfWriter::addPage(double width, double height) {
  members_->pages.push_back(PageDraft{width, height, {}, {}, {}, {}});
  return members_->pages.size() - 1;
}

std::string PdfWriter::useFont(std::size_t page, StandardFont font) {
  PageDraft& draft = members_->page(page);
  auto [entry, added] = members_->fontNames.try_emplace(font, "F" + std::to_string(members_->fontNames.size() + 1));
  draft.fonts[font] = entry->second;
  return entry->second;
}

ImageHandle PdfWriter::addImage(int width, int height, int channels, std::span<const std::uint8_t> pixels) {
  if (width < 1 || height < 1 || (channels != 3 && channels != 4) ||
      pixels.size() != static_cast<std::size_t>(width) * height * channels) {
    throw std::invalid_argument("PdfWriter::addImage: pixel buffer does not match its size");
  }
  ImageDraft image{width, height, "/DeviceRGB", {}, {}, false};
  if (channels == 3) {
    image.data = asString(pixels);
  } else {
    const std::size_t count = static_cast<std::size_t>(width) * height;
    image.data.reserve(count * 3);
    image.alpha.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      image.data.append(reinterpret_cast<const char*>(&pixels[i * 4]), 3);
      image.alpha.push_back(static_cast<char>(pixels[i * 4 + 3]));
    }
  }
  members_->images.push_back(std::move(image));
  return ImageHandle{members_->images.size() - 1};
}

ImageHandle PdfWriter::addJpeg(int width, int height, int components, std::span<const std::uint8_t> jpeg) {
  const char* space = components == 1 ? "/DeviceGray" : components == 4 ? "/DeviceCMYK" : "/DeviceRGB";
  members_->images.push_back(ImageDraft{width, height, space, asString(jpeg), {}, true});
  return ImageHandle{members_->images.size() - 1};
}

std::string PdfWriter::useImage(std::size_t page, ImageHandle image) {
  if (image.index >= members_->images.size()) throw std::out_of_range("PdfWriter: no such image");
  std::string name = "Im" + std::to_string(image.index + 1);
  members_->page(page).images[image.index] = name;
  return name;
}

std::string PdfWriter::useOpacity(std::size_t page, double alpha) {
  const int thousandths = std::isfinite(alpha) ? static_cast<int>(std::lround(std::clamp(alpha, 0.0, 1.0) * 1000)) : 1000;
  auto [entry, added] =
      members_->opacityNames.try_emplace(thousandths, "GS" + std::to_string(members_->opacityNames.size() + 1));
  members_->page(page).opacities[thousandths] = entry->second;
  return entry->second;
}

void PdfWriter::appendContent(std::size_t page, std::string_view operators) {
  members_->page(page).content.append(operators);
}

void PdfWriter::setTitle(std::string_view title) { members_->title = title; }

Bytes PdfWriter::save() {
  try {
    QPDF pdf;
    pdf.emptyPDF();
    std::map<StandardFont, QPDFObjectHandle> fonts;
    for (const auto& [font, name] : members_->fontNames) {
      fonts[font] = pdf.makeIndirectObject(QPDFObjectHandle::parse(
          "<< /Type /Font /Subtype /Type1 /BaseFont /" + std::string(postScriptName(font)) +
          " /Encoding /WinAnsiEncoding >>"));
    }
    std::vector<QPDFObjectHandle> images;
    for (const ImageDraft& draft : members_->images) {
      QPDFObjectHandle image = imageStream(pdf, draft.width, draft.height, draft.colourSpace, draft.data, draft.jpeg);
      if (!draft.alpha.empty()) {
        image.getDict().replaceKey("/SMask",
                                   imageStream(pdf, draft.width, draft.height, "/DeviceGray", draft.alpha, false));
      }
      images.push_back(image);
    }
    QPDFPageDocumentHelper pageHelper(pdf);
    for (const PageDraft& draft : members_->pages) {
      QPDFObjectHandle fontDict = QPDFObjectHandle::newDictionary();
      for (const auto& [font, name] : draft.fonts) fontDict.replaceKey("/" + name, fonts[font]);
      QPDFObjectHandle imageDict = QPDFObjectHandle::newDictionary();
      for (const auto& [index, name] : draft.images) imageDict.replaceKey("/" + name, images[index]);
      QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
      resources.replaceKey("/Font", fontDict);
      resources.replaceKey("/XObject", imageDict);
      if (!draft.opacities.empty()) {
        QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
        for (const auto& [thousandths, name] : draft.opacities) {
          const std::string alpha = pdfNumber(thousandths / 1000.0);
          states.replaceKey("/" + name, QPDFObjectHandle::parse("<< /Type /ExtGState /ca " + alpha + " /CA " + alpha + " >>"));
        }
        resources.replaceKey("/ExtGState", states);
      }
      QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
      page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
      page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, draft.width, draft.height)));
      page.replaceKey("/Resources", resources);
      page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, draft.content));
      pageHelper.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    }
    QPDFObjectHandle info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString("Pryn Write"));
    if (!members_->title.empty()) info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(members_->title));
    pdf.getTrailer().replaceKey("/Info", info);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setCompressStreams(true);
    writer.setDeterministicID(true);
    writer.write();
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return Bytes(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
  } catch (const std::exception&) {
    throw UserError("The PDF could not be written.");
  }
}

std::string pdfString(std::string_view bytes) {
  std::string out = "(";
  for (char c : bytes) {
    switch (c) {
      case '(': out += "\\("; break;
      case ')': out += "\\)"; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out.push_back(c);
    }
  }
  return out + ")";
}

std::string pdfNumber(double value) {
  if (!std::isfinite(value)) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  std::string text(buffer);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

}  // namespace pryn::pdf
