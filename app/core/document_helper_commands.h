#pragma once
// The engine's document transformations for the page. Both take the editor's
// document JSON and the shell's page settings (whose content width places the
// tab stops) and answer a new document JSON that the page puts in place of
// the old content as one editing step:
// - untable_document {doc, settings?} → {doc, tables, preview}: every table
//   turned into tab-aligned paragraphs; `tables` counts the tables of the
//   given document, `preview` is one plain line per paragraph of the result.
// - format_resume {doc, settings?} → {doc}: the house-style resume.
// A document that is not valid document JSON fails with the reader's message
// ("The document is not valid document JSON: …").
#include "core/command_channel.h"

namespace pryn::host {

json untableDocumentCommand(const json& args);
json formatResumeCommand(const json& args);

}  // namespace pryn::host
