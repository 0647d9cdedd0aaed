#pragma once
// JSON forms of the rebuild's records, as the UI and `pryn convert --json`
// see them (field names in lower camel case; blocks carry `kind`, `align`).
#include <nlohmann/json.hpp>

#include "convert/rebuild/rebuild_types.h"

namespace pryn::rebuild {

nlohmann::json toJson(const TextRun& run);
nlohmann::json toJson(const PagePicture& picture);
nlohmann::json toJson(const Block& block);
nlohmann::json toJson(const RebuiltDocument& document);
// {document, html, scannedPages, runs, images}
nlohmann::json toJson(const RebuildResult& result);

// Runs and pictures sent back for assembly (for example OCR lines). Missing
// fields take the records' defaults; throws UserError "The text runs are not
// valid." (runs) or "The page pictures are not valid." when the value is not
// an array of objects with fields of the right types, or a page number is
// not a whole number from 1 to 100,000.
std::vector<TextRun> runsFromJson(const nlohmann::json& value);
std::vector<PagePicture> picturesFromJson(const nlohmann::json& value);

}  // namespace pryn::rebuild
