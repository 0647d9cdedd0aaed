/*
 * Turns the update feed's JSON text into an UpdateOffer and throws UserError with a readable
 * message at the first problem. The document must be an object whose version parses as a semantic
 * version. Its platforms object must have an entry for kUpdatePlatform with a url and a base64
 * signature; notes and pub_date are optional.
 */
#include "services/update_feed.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "base/base64.h"
#include "base/errors.h"

namespace pryn::services {
namespace {

using nlohmann::json;

// A missing key and a JSON null are treated alike: an error when the key is required, otherwise an
// empty string. A number or any other value that is not text always fails.
std::string text(const json& object, const char* key, bool required) {
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) {
    if (required) throw UserError(std::string("The update feed has no \"") + key + "\".");
    return {};
  }
  if (!found->is_string()) throw UserError(std::string("The update feed's \"") + key + "\" is not a text.");
  return found->get<std::string>();
}

}  // namespace

UpdateOffer parseUpdateFeed(std::string_view feed) {
  // Parsing without exceptions yields a discarded value on bad JSON, which gets the same message
  // as a document that is not an object.
  json document = json::parse(feed, nullptr, false);
  if (document.is_discarded() || !document.is_object()) throw UserError("The update feed is not a JSON object.");
  UpdateOffer offer;
  offer.version = text(document, "version", true);
  std::optional<SemanticVersion> version = parseSemanticVersion(offer.version);
  if (!version) throw UserError("The update feed's version \"" + offer.version + "\" is not a semantic version.");
  offer.semanticVersion = *version;
  offer.notes = text(document, "notes", false);
  offer.pubDate = text(document, "pub_date", false);

  auto platforms = document.find("platforms");
  if (platforms == document.end() || !platforms->is_object() || !platforms->contains(kUpdatePlatform) ||
      !platforms->at(kUpdatePlatform).is_object()) {
    throw UserError("The update feed has no package for " + std::string(kUpdatePlatform) + ".");
  }
  const json& platform = platforms->at(kUpdatePlatform);
  offer.url = text(platform, "url", true);
  std::optional<Bytes> signature = decodeBase64(text(platform, "signature", true));
  // An empty decoded signature fails like bad base64. The decoded bytes are kept, not the base64
  // text.
  if (!signature || signature->empty()) throw UserError("The update feed's signature is not base64.");
  offer.signature.assign(signature->begin(), signature->end());
  return offer;
}

}  // namespace pryn::services
