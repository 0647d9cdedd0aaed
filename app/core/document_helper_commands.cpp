/*
 * Applies the engine's document helpers to the page's document JSON: each command parses `doc`,
 * runs one helper with the content width from the optional page settings, and turns the result
 * back into JSON, with untable also counting the input's tables and building a preview.
 */
#include "core/document_helper_commands.h"

#include "core/engine_commands.h"
#include "doc/node.h"
#include "helpers/resume_format.h"
#include "helpers/untable.h"

namespace pryn::host {
namespace {

// A missing `settings` becomes an empty object, so pageSettingsFrom gives the default page and its
// content width.
double contentWidth(const json& args) {
  return helpers::contentWidthInches(pageSettingsFrom(args.value("settings", json::object())));
}

}  // namespace

json untableDocumentCommand(const json& args) {
  const doc::Node document = doc::nodeFromJson(args.at("doc"));
  doc::Node converted = helpers::untableDocument(document, contentWidth(args));
  json preview = helpers::previewLines(converted);
  return {{"doc", doc::nodeToJson(std::move(converted))},
          {"tables", helpers::tableCount(document)},
          {"preview", std::move(preview)}};
}

json formatResumeCommand(const json& args) {
  return {{"doc", doc::nodeToJson(helpers::formatResume(doc::nodeFromJson(args.at("doc")), contentWidth(args)))}};
}

}  // namespace pryn::host
