#pragma once
// Everything the engine does with the PDF and drawing libraries (poppler,
// qpdf, Cairo, Pango): open and render PDFs, rebuild them into documents,
// read their scanned pages, the PDF workspace's page operations, forms and
// marks, export documents as PDF in the standard fonts.
// It lives in the module pryn-pdf.so (pdf_side/module), loaded on the first
// call of pdfSide(), so commands that never touch a PDF (DOCX and HTML
// conversions, the app's start) do not load those libraries. The calls keep
// the contracts and messages of the functions they stand for (named below).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/files.h"
#include "convert/export/node_json.h"
#include "convert/rebuild/rebuild_types.h"
#include "convert/rebuild/scanned_reading.h"
#include "doc/page_settings.h"
#include "pdf/page_operations.h"
#include "pdf/pdf_compress.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_forms.h"
#include "pdf/pdf_marks.h"

namespace pryn::convert {

// An open PDF (pdf::PdfDocument), one thread at a time.
class OpenPdf {
 public:
  virtual ~OpenPdf() = default;
  virtual int pageCount() const = 0;
  virtual pdf::PageSize pageSize(int page) const = 0;
  virtual pdf::RenderedPage renderPng(int page, double scale) const = 0;
};

class PdfSide {
 public:
  // pdf::PdfDocument::load
  virtual std::unique_ptr<OpenPdf> open(std::span<const std::uint8_t> bytes) const = 0;
  // rebuild::openPdfBytes
  virtual rebuild::RebuildResult rebuild(std::span<const std::uint8_t> bytes,
                                         rebuild::ScannedPages scannedPages) const = 0;
  // rebuild::readScannedPages
  virtual std::optional<rebuild::RebuildResult> readScannedPages(std::span<const std::uint8_t> bytes,
                                                                 const std::vector<int>& scannedPages,
                                                                 const std::vector<rebuild::TextRun>& runs,
                                                                 const std::vector<rebuild::PagePicture>& pictures,
                                                                 const rebuild::ScannedReadingOptions& options) const = 0;
  // pdf::reorderPages
  virtual Bytes reorderPages(const Bytes& pdf, const std::vector<int>& order) const = 0;
  // pdf::mergePdfs
  virtual Bytes mergePdfs(const std::vector<Bytes>& inputs) const = 0;
  // pdf::extractPages
  virtual Bytes extractPages(const Bytes& pdf, const std::vector<int>& pages) const = 0;
  // pdf::compressPdf
  virtual pdf::CompressedPdf compressPdf(const Bytes& pdf, const pdf::CompressOptions& options) const = 0;
  // pdf::compressPdfFile
  virtual pdf::CompressedSizes compressPdfFile(const std::filesystem::path& in, const std::filesystem::path& out,
                                               const pdf::CompressOptions& options) const = 0;
  // pdf::readFormFields
  virtual std::vector<pdf::FormField> readFormFields(const Bytes& pdf) const = 0;
  // pdf::fillFormFields
  virtual Bytes fillFormFields(const Bytes& pdf, const std::map<std::string, std::string>& values) const = 0;
  // pdf::applyEdits
  virtual Bytes applyEdits(const Bytes& pdf, const std::vector<pdf::Mark>& marks,
                           const std::map<std::string, std::string>& values) const = 0;
  // exportStandardFontsPdf (the typeset PDF is typeset_side.h's)
  virtual Bytes exportStandardFontsPdf(const Json& document, const doc::PageSettings& settings) const = 0;

 protected:
  ~PdfSide() = default;
};

// Loads the module on the first call; throws the module loader's UserError
// when it is missing.
const PdfSide& pdfSide();

}  // namespace pryn::convert

// The module's entry, the one symbol pryn-pdf.so exports.
extern "C" const pryn::convert::PdfSide* pryn_pdf_module();
