// Engine commands: import, export and the PDF workspace's page rendering.
// Bulk bytes stay in the blob store (the page passes and receives handles);
// everything that can take long runs as background work off the main loop.
#include "core/engine_commands.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "base/errors.h"
#include "convert/export/document_export.h"
#include "convert/import/doc_conversion.h"
#include "convert/import/import_dispatcher.h"
#include "convert/pdf_side/pdf_side.h"
#include "convert/rebuild/rebuild_json.h"
#include "ocr/ocr_engine.h"
#include "doc/page_settings.h"
#include "pdf/pdf_marks.h"
#include "services/file_commands.h"

namespace pryn::host {

// Open PDFs of the workspace by handle. A document belongs to one thread at a
// time, so each carries its own lock; renders of different PDFs run side by side.
class OpenPdfs {
 public:
  // Each open PDF carries its own mutex, which serializes work on that one document. The entry is
  // shared, so a render that already holds it keeps the document alive even after pdf_close
  // removes it from the map.
  struct Entry {
    explicit Entry(std::unique_ptr<convert::OpenPdf> opened) : document(std::move(opened)) {}
    std::mutex lock;
    std::unique_ptr<convert::OpenPdf> document;
  };

  // Handles are "p" plus a counter that only grows, giving "p1", "p2", and so on, so a closed
  // handle is never issued again by this registry.
  std::string add(std::unique_ptr<convert::OpenPdf> document) {
    std::lock_guard guard(mutex_);
    std::string handle = "p" + std::to_string(next_++);
    entries_[handle] = std::make_shared<Entry>(std::move(document));
    return handle;
  }
  // The map lock is held only for the lookup. The caller gets its own shared pointer and works on
  // the document under the entry's lock, not the registry's. An unknown or closed handle raises
  // the user-facing error.
  std::shared_ptr<Entry> require(const std::string& handle) const {
    std::lock_guard guard(mutex_);
    auto found = entries_.find(handle);
    if (found == entries_.end()) throw UserError("This PDF is no longer open.");
    return found->second;
  }
  // Erasing a handle that is not open does nothing. An entry still held by a render lives on until
  // that render returns.
  void remove(const std::string& handle) {
    std::lock_guard guard(mutex_);
    entries_.erase(handle);
  }

 private:
  // Mutable so the const `require` can still lock it.
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Entry>> entries_;
  std::uint64_t next_ = 1;
};

namespace {

// Past this a page's picture is larger than any screen needs (and the renderer refuses huge ones anyway).
constexpr double kLargestPageScale = 8;
// Together with the largest scale, this gives the accepted range [0.01, 8] that renderPageJson
// checks.
constexpr double kSmallestPageScale = 0.01;

// `at` throws when the key is missing, and `get_ref` throws when the value is not a string. The
// reference points into `args`, so it is valid only while `args` lives.
const std::string& text(const json& args, const char* key) { return args.at(key).get_ref<const std::string&>(); }

// The size is read before `bytes` is moved into the store.
json pdfBlobJson(Bytes bytes, BlobStore& blobs) {
  std::size_t size = bytes.size();
  return json{{"blob", blobs.put(std::move(bytes), "application/pdf")}, {"size", size}};
}

// Field name → value text; check boxes may come as booleans, numbers as numbers.
std::map<std::string, std::string> fieldValues(const json& values) {
  // Each value is handled by type. Strings are kept as they are. Booleans and numbers become their
  // JSON text, so true becomes "true" and 3 becomes "3". Null, array and object values are skipped
  // without an error.
  if (!values.is_object()) throw UserError("The field values must map field names to texts.");
  std::map<std::string, std::string> result;
  for (const auto& [name, value] : values.items()) {
    if (value.is_string()) {
      result[name] = value.get<std::string>();
    } else if (value.is_boolean() || value.is_number()) {
      result[name] = value.dump();
    }
  }
  return result;
}

// For example, "/docs/cv.docx" becomes "cv.docx", which is the name the importer uses to choose a
// file kind.
std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

convert::ImportOptions importOptions(const std::string& name) {
  convert::ImportOptions options;
  // A .doc file gets the LibreOffice converter only when LibreOffice is found. In every other case
  // the default options go to the importer.
  if (convert::fileKindFromName(name) == convert::FileKind::Doc && convert::libreOfficeAvailable()) {
    options.convertDocToDocx = [](const Bytes& doc) { return convert::convertDocToDocxWithLibreOffice(doc); };
  }
  return options;
}

// The page settings record the shell holds (the fields a file can set).
json pageSettingsJson(const doc::PageSettings& settings) {
  // Only the fields a file can set are written. lineNumbers and hyphenation, which
  // pageSettingsFrom reads, are not part of this record.
  return {{"size", doc::pageSizeName(settings.size)},
          {"orientation", doc::orientationName(settings.orientation)},
          {"marginPreset", doc::marginPresetName(settings.marginPreset)},
          {"margins",
           {{"top", settings.margins.top},
            {"bottom", settings.margins.bottom},
            {"left", settings.margins.left},
            {"right", settings.margins.right}}},
          {"columns", settings.columns}};
}

// {pdfRuns, pdfImages} as a JSON blob: what a later OCR pass needs.
std::string pdfDataBlob(const std::vector<rebuild::TextRun>& pdfRuns, const std::vector<rebuild::PagePicture>& pdfImages,
                        BlobStore& blobs) {
  json runs = json::array();
  for (const rebuild::TextRun& run : pdfRuns) runs.push_back(rebuild::toJson(run));
  json images = json::array();
  for (const rebuild::PagePicture& picture : pdfImages) images.push_back(rebuild::toJson(picture));
  // The `replace` error handler substitutes invalid UTF-8 in run text instead of throwing, so a
  // PDF with broken text still imports.
  const std::string data =
      json{{"pdfRuns", std::move(runs)}, {"pdfImages", std::move(images)}}.dump(-1, ' ', false, json::error_handler_t::replace);
  return blobs.put(Bytes(data.begin(), data.end()), "application/json");
}

// The import result for the page. The PDF's runs and pictures are only needed
// for a later OCR pass of scanned pages, so they stay in the host as one JSON
// blob, and only when there are scanned pages to read.
json importResultJson(convert::ImportResult result, BlobStore& blobs) {
  json answer{{"html", std::move(result.html)},
              {"warnings", std::move(result.warnings)},
              {"kind", convert::fileKindName(result.kind)},
              {"scannedPages", result.scannedPages}};
  if (result.pageSettings) answer["pageSettings"] = pageSettingsJson(*result.pageSettings);
  // pdfData is stored only for a PDF with at least one scanned page, because only the OCR pass
  // reads it.
  if (result.kind == convert::FileKind::Pdf && !result.scannedPages.empty()) {
    answer["pdfData"] = pdfDataBlob(result.pdfRuns, result.pdfImages, blobs);
  }
  return answer;
}

json importBytes(const std::string& name, const Bytes& bytes, BlobStore& blobs) {
  return importResultJson(convert::importFile(name, bytes, importOptions(name)), blobs);
}

// The fallback is used when the side is missing, not a number, not finite, negative, or 100 or
// more. For example, 1.25 is kept, while -0.5 and 250 both become the fallback.
double marginOr(const json& margins, const char* side, double fallback) {
  auto value = margins.find(side);
  if (value == margins.end() || !value->is_number()) return fallback;
  double inches = value->get<double>();
  return std::isfinite(inches) && inches >= 0 && inches < 100 ? inches : fallback;
}

struct ExportedFile {
  Bytes bytes;
  const char* mimeType;
};

// The same exporters as `pryn convert`, so the app's saves equal its output.
ExportedFile exportDocumentAs(const json& document, const doc::PageSettings& settings, const std::string& format,
                              const std::string& title) {
  auto chosen = convert::exportFormatFromName(format);
  if (!chosen) throw UserError("Unknown export format: " + format);
  // Built once. Every export format needs an entry here, because `at` throws for a format that has
  // none.
  static const std::map<convert::ExportFormat, const char*> kMimeTypes = {
      {convert::ExportFormat::Docx, "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {convert::ExportFormat::Pdf, "application/pdf"},
      {convert::ExportFormat::PdfStandardFonts, "application/pdf"},
      {convert::ExportFormat::Text, "text/plain; charset=utf-8"},
      {convert::ExportFormat::PrynShow, "application/vnd.prynshow.document"}};
  convert::ExportOptions options;
  options.settings = settings;
  options.title = title;
  return {convert::exportDocument(document, *chosen, options), kMimeTypes.at(*chosen)};
}

json openPdfJson(const Bytes& bytes, OpenPdfs& pdfs) {
  // Page numbers run from 1, so element i of `sizes` describes page i+1.
  std::unique_ptr<convert::OpenPdf> document = convert::pdfSide().open(bytes);
  json sizes = json::array();
  int pageCount = document->pageCount();
  for (int page = 1; page <= pageCount; ++page) {
    pdf::PageSize size = document->pageSize(page);
    sizes.push_back({{"width", size.width}, {"height", size.height}});
  }
  // The document is registered only after all page sizes are read. If reading a size throws, no
  // handle is left open.
  return {{"handle", pdfs.add(std::move(document))}, {"pageCount", pageCount}, {"pageSizes", std::move(sizes)}};
}

json renderPageJson(const json& args, OpenPdfs& pdfs, BlobStore& blobs) {
  // The handle is resolved first, so a closed handle fails before the scale is checked.
  auto entry = pdfs.require(text(args, "handle"));
  std::int64_t page = args.at("page").get<std::int64_t>();
  double scale = args.at("scale").get<double>();
  // `isfinite` rejects NaN and infinity, which the range comparisons alone would let through as
  // NaN.
  if (!std::isfinite(scale) || scale < kSmallestPageScale || scale > kLargestPageScale) {
    throw UserError("The page scale is out of range.");
  }
  // Held from the page-count check to the end of the render, so two renders of the same PDF never
  // overlap.
  std::lock_guard guard(entry->lock);
  // The 64-bit page number is checked before it is narrowed to int. Otherwise a value such as
  // 2^32+1 could wrap to a valid page.
  if (page < 1 || page > entry->document->pageCount()) {
    throw UserError("Page " + std::to_string(page) + " is not in this PDF.");
  }
  pdf::RenderedPage rendered = entry->document->renderPng(static_cast<int>(page), scale);
  std::size_t size = rendered.png.size();
  return {{"blob", blobs.put(std::move(rendered.png), "image/png")},
          {"size", size},
          {"width", rendered.imageWidth},
          {"height", rendered.imageHeight}};
}

// The reading result for the page, shaped like an import result so the page
// applies it the same way.
json readingResultJson(const rebuild::RebuildResult& result, BlobStore& blobs) {
  // Every scanned page has now been read, so scannedPages is empty and a fresh pdfData blob holds
  // the new runs and pictures.
  return {{"html", result.html},
          {"warnings", result.document.warnings},
          {"kind", "pdf"},
          {"scannedPages", json::array()},
          {"pdfData", pdfDataBlob(result.runs, result.images, blobs)}};
}

}  // namespace

// Input that is not an object yields the defaults. Otherwise each field changes only when it is
// present and valid.
doc::PageSettings pageSettingsFrom(const json& given) {
  doc::PageSettings settings;
  if (!given.is_object()) return settings;
  // A missing or non-string key gives empty text. A field changes only when the name lookup
  // returns a value.
  auto name = [&given](const char* key) { return given.contains(key) && given[key].is_string() ? given[key].get<std::string>() : ""; };
  if (auto size = doc::pageSizeFromName(name("size"))) settings.size = *size;
  if (auto orientation = doc::orientationFromName(name("orientation"))) settings.orientation = *orientation;
  if (auto preset = doc::marginPresetFromName(name("marginPreset"))) settings.marginPreset = *preset;
  // A margins object sets all four sides. A side that is missing or invalid falls back to 1, not
  // to the earlier value. For example, {"top": 0.5} gives top 0.5 and 1 for the other three sides.
  if (given.contains("margins") && given["margins"].is_object()) {
    const json& margins = given["margins"];
    settings.margins = {marginOr(margins, "top", 1), marginOr(margins, "bottom", 1), marginOr(margins, "left", 1),
                        marginOr(margins, "right", 1)};
  }
  if (given.contains("columns") && given["columns"].is_number_integer()) {
    // The value is clamped to 1 through 3: 0 becomes 1 and 5 becomes 3.
    settings.columns = std::clamp(given["columns"].get<int>(), 1, 3);
  }
  // Only the exact texts "continuous" and "auto" change these two settings from their defaults.
  if (name("lineNumbers") == "continuous") settings.lineNumbers = doc::LineNumbers::Continuous;
  if (name("hyphenation") == "auto") settings.hyphenation = doc::Hyphenation::Auto;
  return settings;
}

// Readings in progress by the page's id, for cancelling.
class ScannedReadings {
 public:
  // Starting an id replaces any flag already stored under it. After that, cancel reaches only the
  // newest reading with that id. Readings without an id all share the empty key.
  std::shared_ptr<std::atomic<bool>> start(const std::string& reading) {
    const std::lock_guard lock(mutex_);
    return flags_[reading] = std::make_shared<std::atomic<bool>>(false);
  }
  // Cancelling an unknown or finished id does nothing.
  void cancel(const std::string& reading) {
    const std::lock_guard lock(mutex_);
    if (auto found = flags_.find(reading); found != flags_.end()) *found->second = true;
  }
  void finish(const std::string& reading) {
    const std::lock_guard lock(mutex_);
    flags_.erase(reading);
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<std::atomic<bool>>> flags_;
};

// Both registries sit behind shared pointers, so they keep their own identity and are not
// duplicated per call.
EngineCalls::EngineCalls(BlobStore& blobs)
    : blobs_(blobs), pdfs_(std::make_shared<OpenPdfs>()), readings_(std::make_shared<ScannedReadings>()) {}

void EngineCalls::cancelReading(const std::string& reading) { readings_->cancel(reading); }

// The OCR result is serialized and parsed again, which yields the channel's json value.
json EngineCalls::ocrImage(const json& args) {
  return json::parse(ocr::toJson(ocr::recogniseImage(bytesFrom(args.at("png")))).dump());
}

// All inputs are checked first: both blobs, the saved data and the page list. Only after that is a
// cancel flag started, so a bad argument leaves no flag behind.
json EngineCalls::pdfReadScanned(const json& args, const std::function<void(const json&)>& progress) {
  const auto pdf = blobs_.require(text(args, "blob"));
  const auto data = blobs_.require(text(args, "pdfData"));
  json saved;
  try {
    saved = json::parse(data->begin(), data->end());
  } catch (const json::exception&) {
    throw UserError("The text runs are not valid.");
  }
  std::vector<int> pages;
  for (const json& page : args.at("scannedPages")) {
    if (!page.is_number_integer()) throw UserError("The scanned page numbers are not valid.");
    pages.push_back(page.get<int>());
  }
  // Without an id the reading cannot be cancelled by name, and it sends no progress events.
  const std::string reading = args.value("reading", "");
  const auto cancelled = readings_->start(reading);
  rebuild::ScannedReadingOptions options;
  // The callback returns false once the reading is cancelled, and that return value is how the
  // reading layer is told to stop. Progress is sent only when the reading has an id.
  options.progress = [&](int done, int total) {
    if (!reading.empty()) progress({{"reading", reading}, {"done", done}, {"total", total}});
    return !*cancelled;
  };
  std::optional<rebuild::RebuildResult> result;
  // The flag is removed on both the failing and the succeeding path, so finished ids do not pile
  // up in the registry.
  try {
    result = convert::pdfSide().readScannedPages(*pdf, pages, rebuild::runsFromJson(saved.value("pdfRuns", json::array())),
                                                   rebuild::picturesFromJson(saved.value("pdfImages", json::array())),
                                                   options);
  } catch (...) {
    readings_->finish(reading);
    throw;
  }
  readings_->finish(reading);
  // An empty result means the reading was stopped. It answers null and nothing is stored.
  return result ? readingResultJson(*result, blobs_) : json(nullptr);
}

json EngineCalls::importFile(const json& args) {
  // Only the file name, not the directory, decides the file kind and the .doc conversion.
  const std::string& path = text(args, "path");
  return importBytes(fileNameOf(path), services::readFileBytes(path), blobs_);
}

// The importer goes by the page's `name` for the blob, because the blob itself carries no file
// name.
json EngineCalls::importBlob(const json& args) {
  auto bytes = blobs_.require(text(args, "blob"));
  return importBytes(text(args, "name"), *bytes, blobs_);
}

json EngineCalls::exportDocument(const json& args) {
  // Settings are optional and default to the default page. The title defaults to empty text.
  ExportedFile file = exportDocumentAs(args.at("doc"), pageSettingsFrom(args.value("settings", json::object())),
                                       text(args, "format"), args.value("title", ""));
  std::size_t size = file.bytes.size();
  return json{{"blob", blobs_.put(std::move(file.bytes), file.mimeType)}, {"size", size}};
}

json EngineCalls::pdfOpen(const json& args) {
  // When both `blob` and `path` are given, the blob wins.
  if (args.contains("blob") && args["blob"].is_string()) return openPdfJson(*blobs_.require(text(args, "blob")), *pdfs_);
  if (args.contains("path") && args["path"].is_string()) {
    return openPdfJson(services::readFileBytes(text(args, "path")), *pdfs_);
  }
  throw UserError("Command pdf_open: give a `path` or a `blob`");
}

json EngineCalls::pdfRenderPage(const json& args) { return renderPageJson(args, *pdfs_, blobs_); }

// Only the type of each entry is checked here. Whether every page appears exactly once is left to
// the PDF layer.
json EngineCalls::pdfReorder(const json& args) {
  std::vector<int> order;
  for (const json& page : args.at("order")) {
    if (!page.is_number_integer()) throw UserError("The page order must name every page of the PDF once.");
    order.push_back(page.get<int>());
  }
  return pdfBlobJson(convert::pdfSide().reorderPages(*blobs_.require(text(args, "blob")), order), blobs_);
}

json EngineCalls::pdfMerge(const json& args) {
  std::vector<Bytes> inputs;
  for (const json& blob : args.at("blobs")) {
    if (!blob.is_string()) throw UserError("Command pdf_merge: `blobs` must list blob handles.");
    // Each blob's bytes are copied into `inputs`. An unknown handle fails before any merge work
    // starts.
    inputs.push_back(*blobs_.require(blob.get<std::string>()));
  }
  try {
    return pdfBlobJson(convert::pdfSide().mergePdfs(inputs), blobs_);
  } catch (const pdf::PdfInputError& error) {
    // A failure on the first input keeps its own message. Any later input gets its position added,
    // so index 2 of 4 reads "Could not merge PDF 3 of 4: …".
    if (error.index() == 0) throw;
    throw UserError("Could not merge PDF " + std::to_string(error.index() + 1) + " of " +
                    std::to_string(inputs.size()) + ": " + error.what());
  }
}

json EngineCalls::pdfExtract(const json& args) {
  std::vector<int> pages;
  for (const json& index : args.at("pages")) {
    if (!index.is_number_integer()) throw UserError("Command pdf_extract: `pages` must list page indices.");
    // The page sends indices from 0 and the PDF layer takes page numbers from 1, so [0, 2] becomes
    // pages 1 and 3.
    pages.push_back(index.get<int>() + 1);
  }
  return pdfBlobJson(convert::pdfSide().extractPages(*blobs_.require(text(args, "blob")), pages), blobs_);
}

json EngineCalls::pdfCompress(const json& args) {
  pdf::CompressOptions options;
  // Smaller pictures are used only when `images` is true. It defaults to false.
  options.smallerPictures = args.value("images", false);
  pdf::CompressedPdf compressed = convert::pdfSide().compressPdf(*blobs_.require(text(args, "blob")), options);
  json answer = pdfBlobJson(std::move(compressed.bytes), blobs_);
  answer["before"] = compressed.before;
  answer["after"] = compressed.after;
  return answer;
}

json EngineCalls::pdfFields(const json& args) {
  json fields = json::array();
  for (const pdf::FormField& field : convert::pdfSide().readFormFields(*blobs_.require(text(args, "blob")))) {
    json record = {{"name", field.name}, {"type", field.type}, {"value", field.value}};
    // Only dropdown fields carry their list of options.
    if (field.type == "dropdown") record["options"] = field.options;
    fields.push_back(std::move(record));
  }
  return fields;
}

json EngineCalls::pdfFill(const json& args) {
  return pdfBlobJson(convert::pdfSide().fillFormFields(*blobs_.require(text(args, "blob")), fieldValues(args.at("values"))), blobs_);
}

json EngineCalls::pdfApplyEdits(const json& args) {
  std::vector<pdf::Mark> marks = pdf::marksFromJson(args.at("marks"));
  // Without `values`, an empty map is passed, so only the marks are applied.
  return pdfBlobJson(
      convert::pdfSide().applyEdits(*blobs_.require(text(args, "blob")), marks, fieldValues(args.value("values", json::object()))),
      blobs_);
}

// Closing an unknown or already closed handle also succeeds and answers null.
json EngineCalls::pdfClose(const json& args) {
  pdfs_->remove(text(args, "handle"));
  return nullptr;
}

}  // namespace pryn::host
