#pragma once
// The mail-merge dialog's host commands, over engine/helpers (the rules of
// fields, CSV reading, the proposed mapping and the letters are there). All
// run as background work: a CSV of 50,000 rows is read off the main loop.
//
// - mail_merge_fields {html} → the letter's field names, in order.
// - mail_merge_read_csv {path, fields} → {csv, size, headers, rowCount,
//   delimiter, mapping: [{field, header|null}]}: the file is read and parsed
//   once; its bytes stay in the blob store as `csv` for the calls below (the
//   page releases it). Fails with "Could not read {path}: {system error}" or
//   "Could not read {file name}: {reason}" (binary data, too many cells).
// - mail_merge_preview {html, csv, mapping} → {html}: the first data row's
//   letter ("" when there is none); only the header and that row are parsed.
// - mail_merge_letters {html, csv, mapping} → {blob, size, letters}: the
//   letters' document HTML in the blob store (text/html), one letter per data
//   row separated by page breaks.
// `mapping` lists {field, header} with header a column's name or null (skip);
// anything else fails with "The mail merge mapping must list {field, header}
// entries.".
#include "core/blob_store.h"
#include "core/command_channel.h"

namespace pryn::host {

json mailMergeFields(const json& args);
json mailMergeReadCsv(const json& args, BlobStore& blobs);
json mailMergePreview(const json& args, const BlobStore& blobs);
json mailMergeLetters(const json& args, BlobStore& blobs);

}  // namespace pryn::host
