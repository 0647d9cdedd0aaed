/*
 * Builds the whole PDF from a DocumentDraft in one pass with qpdf. It creates one shared font
 * object per standard font and one image stream per ImageDraft, with its soft mask. Then it adds
 * one page per PageDraft, whose resource dictionaries map the page's names to those shared
 * objects. Finally it sets the Info dictionary and writes to memory. Pages refer to images by
 * their index in draft.images.
 */
#include "pdf/qpdf_output.h"

#include "pdf/pdf_change.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>

namespace pryn::pdf::detail {
Bytes writeWithQpdf(const DocumentDraft& draft) {
  QPDF pdf;
  pdf.emptyPDF();
  std::map<StandardFont, QPDFObjectHandle> fonts;
  for (const auto& [font, name] : draft.fontNames) {
    // Fonts are unembedded Type1 objects with WinAnsi encoding. Their names in fontNames are not
    // used here; each page supplies its own names.
    fonts[font] = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /" + std::string(postScriptName(font)) +
        " /Encoding /WinAnsiEncoding >>"));
  }
  std::vector<QPDFObjectHandle> images;
  for (const ImageDraft& picture : draft.images) {
    QPDFObjectHandle image =
        imageStream(pdf, picture.width, picture.height, picture.colourSpace, picture.data, picture.jpeg);
    if (!picture.alpha.empty()) {
      // The soft mask is a separate grey stream of the same size, and it is never JPEG.
      image.getDict().replaceKey("/SMask",
                                 imageStream(pdf, picture.width, picture.height, "/DeviceGray", picture.alpha, false));
    }
    images.push_back(image);
  }
  QPDFPageDocumentHelper pageHelper(pdf);
  for (const PageDraft& pageDraft : draft.pages) {
    QPDFObjectHandle fontDict = QPDFObjectHandle::newDictionary();
    for (const auto& [font, name] : pageDraft.fonts) fontDict.replaceKey("/" + name, fonts[font]);
    QPDFObjectHandle imageDict = QPDFObjectHandle::newDictionary();
    for (const auto& [index, name] : pageDraft.images) imageDict.replaceKey("/" + name, images[index]);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fontDict);
    resources.replaceKey("/XObject", imageDict);
    if (!pageDraft.opacities.empty()) {
      QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
      for (const auto& [thousandths, name] : pageDraft.opacities) {
        char alpha[16];
        // Opacity is kept in thousandths: 500 is written as "0.500", for both fill (ca) and stroke
        // (CA).
        std::snprintf(alpha, sizeof alpha, "%.3f", thousandths / 1000.0);
        states.replaceKey("/" + name, QPDFObjectHandle::parse(std::string("<< /Type /ExtGState /ca ") + alpha + " /CA " + alpha + " >>"));
      }
      resources.replaceKey("/ExtGState", states);
    }
    QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox",
                    QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, pageDraft.width, pageDraft.height)));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, pageDraft.content));
    // false appends the page after the ones already added, so the page order follows draft.pages.
    pageHelper.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
  }
  QPDFObjectHandle info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
  info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString("Pryn Write"));
  if (!draft.title.empty()) info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(draft.title));
  pdf.getTrailer().replaceKey("/Info", info);
  QPDFWriter writer(pdf);
  writer.setOutputMemory();
  // Object streams and compressed streams make the file smaller. A deterministic ID makes the same
  // draft produce the same bytes.
  writer.setObjectStreamMode(qpdf_o_generate);
  writer.setCompressStreams(true);
  writer.setDeterministicID(true);
  writer.write();
  std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
  return Bytes(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
}

}  // namespace pryn::pdf::detail
