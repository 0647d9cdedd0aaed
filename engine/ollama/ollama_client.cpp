/*
 * Talks to the local Ollama server through request(). chooseModel fetches /api/tags, modelNames
 * extracts the names, and preferredModel picks one by family order. status reports that choice,
 * and rewrite uses it to post a prompt built by rewritePrompt and generationBody to /api/generate.
 * rewriteFromAnswer then extracts the text. The model is looked up again on every call, so each
 * rewrite makes two requests.
 */
#include "ollama/ollama_client.h"

#include <array>

#include "base/errors.h"
#include "ollama/loopback_http.h"
#include "base/unicode_text.h"

namespace pryn::ollama {
namespace {

using nlohmann::json;

constexpr int kModelListTimeLimit = 2;
constexpr int kGenerationTimeLimit = 45;
constexpr std::array<std::string_view, 6> kPreferredFamilies = {"llama", "qwen", "mistral", "phi", "gemma", "olmo"};

constexpr std::string_view kPromptHead =
    "You are a careful copy editor. Rewrite the passage below to improve only clarity, grammar, and wording.\n"
    "\n"
    "Rules:\n"
    "- Stay strictly factual to the original.\n"
    "- Only fix clarity, grammar, and wording.\n"
    "- Never add facts, names, numbers, dates, claims, or embellishment.\n"
    "- Do not invent details or change the meaning.\n"
    "- Keep roughly the same length.\n"
    "- Output only the rewritten passage, with no quotes, labels, or commentary.\n"
    "\n"
    "Passage:\n"
    "\"\"\"\n";

std::string withoutSurroundingQuotes(std::string text) {
  // All leading and trailing double quotes are removed, not just one pair: "\"\"Hi\"" gives "Hi",
  // and a string of only quotes gives "".
  const std::size_t first = text.find_first_not_of('"');
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of('"');
  return text.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::string> modelNames(std::string_view tagsAnswer) {
  const json answer = json::parse(tagsAnswer, nullptr, false);
  std::vector<std::string> names;
  // parse runs without exceptions, so text that does not parse yields a discarded value that fails
  // is_object and gives no names.
  if (!answer.is_object() || !answer.contains("models") || !answer["models"].is_array()) return names;
  for (const json& model : answer["models"]) {
    if (model.is_object() && model.contains("name") && model["name"].is_string()) {
      names.push_back(model["name"].get<std::string>());
    }
  }
  return names;
}

std::optional<std::string> preferredModel(const std::vector<std::string>& names) {
  if (names.empty()) return std::nullopt;
  std::vector<std::string> lowered;
  for (const std::string& name : names) lowered.push_back(lowerCased(name));
  // Families are the outer loop, so the family's rank decides and not the list position:
  // {"gemma:2b","qwen2:7b"} gives "qwen2:7b".
  for (std::string_view family : kPreferredFamilies) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (lowered[i].find(family) != std::string::npos) return names[i];
    }
  }
  return names.front();
}

std::string rewritePrompt(std::string_view passage) {
  std::string prompt(kPromptHead);
  prompt.append(passage).append("\n\"\"\"\n");
  return prompt;
}

std::string generationBody(std::string_view model, std::string_view passage) {
  // nlohmann's default object keeps keys sorted, which gives the alphabetical order.
  const json body = {{"model", model},
                     {"options", {{"temperature", 0.1}}},
                     {"prompt", rewritePrompt(passage)},
                     {"stream", false}};
  // The replace handler writes invalid UTF-8 in the passage or model name as U+FFFD instead of
  // throwing.
  return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string rewriteFromAnswer(std::string_view answer) {
  const json reply = json::parse(answer, nullptr, false);
  if (reply.is_discarded()) throw UserError("Ollama returned an unreadable reply.");
  if (reply.is_object() && reply.contains("response") && reply["response"].is_string()) {
    // The text is trimmed before quotes are stripped and not after, so spaces inside the quotes
    // remain. A response that ends up empty falls through to the "no text" error.
    std::string text = withoutSurroundingQuotes(trimWhiteSpace(reply["response"].get<std::string>()));
    if (!text.empty()) return text;
  }
  throw UserError("Ollama did not return any text.");
}

std::optional<std::string> OllamaClient::chooseModel() const {
  try {
    // Any UserError along the way, whether no server, a timeout or a non-200 status, means no
    // model instead of a failure. This is what lets status never fail.
    return preferredModel(modelNames(request(port_, {"GET", "/api/tags", std::nullopt, kModelListTimeLimit})));
  } catch (const UserError&) {
    return std::nullopt;
  }
}

json OllamaClient::status() const {
  const std::optional<std::string> model = chooseModel();
  return {{"available", model.has_value()}, {"model", model ? json(*model) : json(nullptr)}};
}

std::string OllamaClient::rewrite(std::string_view original) const {
  const std::string passage = trimWhiteSpace(original);
  if (passage.empty()) throw UserError("Select a sentence to improve, or place the cursor in one.");
  // The passage is checked first, so empty input is reported without contacting the server.
  const std::optional<std::string> model = chooseModel();
  if (!model) throw UserError("Ollama is not running locally, or no model is installed.");
  const std::string body = generationBody(*model, passage);
  return rewriteFromAnswer(request(port_, {"POST", "/api/generate", body, kGenerationTimeLimit}));
}

}  // namespace pryn::ollama
