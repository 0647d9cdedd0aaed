#pragma once
// The engine behind the host's commands: import, export and the PDF
// workspace's page rendering (the table in command_table.cpp names them).
//
// - import_file {path} / import_blob {blob, name} →
//   {html, warnings, kind, scannedPages, pdfData?}: the import dispatcher's
//   result; pdfData is the handle of a JSON blob {pdfRuns, pdfImages}, present
//   only for a PDF with scanned pages (what a later OCR pass needs). Fails with
//   the dispatcher's message (for example the unsupported-file text).
// - export_document {doc, settings?, format, title?} → {blob, size}: the
//   document JSON as "docx", "pdf", "txt" or "prynshow" bytes (the Pryn Show
//   file titled `title`, with the fonts it uses read from the system), held in
//   the blob store. Fails with the exporter's message; an unknown format fails
//   with "Unknown export format: …".
// - pdf_open {path | blob} → {handle, pageCount, pageSizes: [{width, height}]}
//   in points; pdf_render_page {handle, page (from 1), scale} → {blob, size,
//   width, height} of a PNG; pdf_close {handle}. A page outside the PDF fails
//   with "Page {n} is not in this PDF.", a closed handle with "This PDF is no
//   longer open.".
// - pdf_reorder {blob, order} → {blob, size}: the PDF's pages written in
//   `order` (page numbers from 1, each once); fails with the PDF layer's
//   message ("The page order must name every page of the PDF once.").
// - pdf_merge {blobs}, pdf_extract {blob, pages (indices from 0)},
//   pdf_compress {blob, images?} → {blob, size} (compress adds before and
//   after, in bytes), pdf_fields {blob} → [{name, type, value, options?}],
//   pdf_fill {blob, values}, pdf_apply_edits {blob, marks, values} → {blob,
//   size}: the PDF workspace's page operations, forms and marks (the PDF
//   layer's headers have the rules and messages; a merge input after the
//   first that cannot be read fails with "Could not merge PDF {n} of {total}:
//   {reason}").
// - ocr_image {png} → {lines, engine: "tesseract"}: the lines of a PNG or JPEG
//   picture (ocr/ocr_engine.h has the messages).
// - pdf_read_scanned {blob, scannedPages, pdfData} → an import result of the
//   PDF in `blob` with its scanned pages read (scannedPages empty, a new
//   pdfData); `pdfData` is the import's blob of the other pages' runs and
//   pictures. With a `reading` id it sends {reading, done, total} after each
//   page, and pdf_read_scanned_cancel {reading} stops it after the pages being
//   read: it then answers null and nothing changes.
// Bulk bytes stay in the blob store; everything but pdf_close may run on a
// worker thread, so these methods are safe to call side by side.
#include <functional>
#include <memory>
#include <string>

#include "core/blob_store.h"
#include "core/command_channel.h"
#include "doc/page_settings.h"

namespace pryn::host {

// The shell's page settings record ({size, orientation, marginPreset,
// margins, columns, lineNumbers, hyphenation}); unknown or missing fields
// keep the defaults.
doc::PageSettings pageSettingsFrom(const json& given);

class OpenPdfs;

class EngineCalls {
 public:
  explicit EngineCalls(BlobStore& blobs);

  json importFile(const json& args);
  json importBlob(const json& args);
  json exportDocument(const json& args);
  json pdfOpen(const json& args);
  json pdfRenderPage(const json& args);
  json pdfClose(const json& args);
  json pdfReorder(const json& args);
  json pdfMerge(const json& args);
  json pdfExtract(const json& args);
  json pdfCompress(const json& args);
  json pdfFields(const json& args);
  json pdfFill(const json& args);
  json pdfApplyEdits(const json& args);
  json ocrImage(const json& args);
  json pdfReadScanned(const json& args, const std::function<void(const json&)>& progress);
  void cancelReading(const std::string& reading);

 private:
  BlobStore& blobs_;
  std::shared_ptr<OpenPdfs> pdfs_;
  std::shared_ptr<class ScannedReadings> readings_;
};

}  // namespace pryn::host
