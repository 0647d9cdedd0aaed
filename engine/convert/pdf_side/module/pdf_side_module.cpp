// The PDF module (pryn-pdf.so): the calls of pdf_side.h made with the
// engine's PDF code and the libraries behind it.
#include "convert/export/standard_fonts_pdf.h"
#include "convert/pdf_side/pdf_side.h"
#include "convert/rebuild/pdf_rebuild.h"

namespace pryn::convert {
namespace {

// Owns one loaded pdf::PdfDocument and answers OpenPdf's calls by forwarding each one unchanged to
// it.
class LoadedPdf final : public OpenPdf {
 public:
  // The document is taken by value and moved in, so the wrapper alone holds it for as long as it
  // lives.
  explicit LoadedPdf(pdf::PdfDocument document) : document_(std::move(document)) {}
  int pageCount() const override { return document_.pageCount(); }
  pdf::PageSize pageSize(int page) const override { return document_.pageSize(page); }
  pdf::RenderedPage renderPng(int page, double scale) const override { return document_.renderPng(page, scale); }

 private:
  pdf::PdfDocument document_;
};

// Holds no state: each PdfSide call forwards to the engine function that it stands for, with the
// same arguments, so one const instance can serve every caller.
class PdfLibraries final : public PdfSide {
 public:
  // The loaded document is handed out as an owned OpenPdf; anything that pdf::PdfDocument::load
  // throws reaches the caller unchanged.
  std::unique_ptr<OpenPdf> open(std::span<const std::uint8_t> bytes) const override {
    return std::make_unique<LoadedPdf>(pdf::PdfDocument::load(bytes));
  }
  rebuild::RebuildResult rebuild(std::span<const std::uint8_t> bytes,
                                 rebuild::ScannedPages scannedPages) const override {
    // The picture scale is always rebuild::kScannedPictureScale, so callers through PdfSide cannot
    // choose another.
    return rebuild::openPdfBytes(bytes, rebuild::kScannedPictureScale, scannedPages);
  }
  std::optional<rebuild::RebuildResult> readScannedPages(std::span<const std::uint8_t> bytes,
                                                         const std::vector<int>& scannedPages,
                                                         const std::vector<rebuild::TextRun>& runs,
                                                         const std::vector<rebuild::PagePicture>& pictures,
                                                         const rebuild::ScannedReadingOptions& options) const override {
    // The namespace qualifier is needed: unqualified, the name would find this member first and
    // the call would recurse.
    return rebuild::readScannedPages(bytes, scannedPages, runs, pictures, options);
  }
  Bytes reorderPages(const Bytes& pdf, const std::vector<int>& order) const override {
    return pdf::reorderPages(pdf, order);
  }
  Bytes mergePdfs(const std::vector<Bytes>& inputs) const override { return pdf::mergePdfs(inputs); }
  Bytes extractPages(const Bytes& pdf, const std::vector<int>& pages) const override {
    return pdf::extractPages(pdf, pages);
  }
  pdf::CompressedPdf compressPdf(const Bytes& pdf, const pdf::CompressOptions& options) const override {
    return pdf::compressPdf(pdf, options);
  }
  pdf::CompressedSizes compressPdfFile(const std::filesystem::path& in, const std::filesystem::path& out,
                                       const pdf::CompressOptions& options) const override {
    return pdf::compressPdfFile(in, out, options);
  }
  std::vector<pdf::FormField> readFormFields(const Bytes& pdf) const override { return pdf::readFormFields(pdf); }
  Bytes fillFormFields(const Bytes& pdf, const std::map<std::string, std::string>& values) const override {
    return pdf::fillFormFields(pdf, values);
  }
  Bytes applyEdits(const Bytes& pdf, const std::vector<pdf::Mark>& marks,
                   const std::map<std::string, std::string>& values) const override {
    return pdf::applyEdits(pdf, marks, values);
  }
  Bytes exportStandardFontsPdf(const Json& document, const doc::PageSettings& settings) const override {
    // Qualified with convert:: because the unqualified name finds this member first, and calling
    // it with the same arguments would recurse.
    return convert::exportStandardFontsPdf(document, settings);
  }
};

}  // namespace
}  // namespace pryn::convert

// Returns the address of a function-local static, built once on the first call; every caller gets
// the same pointer, valid until the program exits.
const pryn::convert::PdfSide* pryn_pdf_module() {
  static const pryn::convert::PdfLibraries side;
  return &side;
}
