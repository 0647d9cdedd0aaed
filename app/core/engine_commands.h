#pragma once
// Engine commands of the host: the page's way to import, export and render PDFs.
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
// - ocr_available → false until the OCR engine is wired in.
// Import, export, pdf_open and pdf_render_page run as background work.
#include "core/blob_store.h"
#include "core/command_channel.h"

namespace pryn::host {

void registerEngineCommands(CommandChannel& channel, BlobStore& blobs);

}  // namespace pryn::host
