#pragma once
// The local language model served by Ollama on this computer: whether a usable
// model is installed, and a rewrite of a passage for clarity, grammar and
// wording only. No state is kept between calls.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pryn::ollama {

constexpr std::uint16_t kOllamaPort = 11434;

class OllamaClient {
 public:
  // Tests point the client at a scripted server; the app always uses kOllamaPort.
  explicit OllamaClient(std::uint16_t port = kOllamaPort) : port_(port) {}

  // {"available": bool, "model": name or null}; never fails.
  nlohmann::json status() const;

  // The rewritten passage; throws UserError with the message the user sees.
  std::string rewrite(std::string_view original) const;

 private:
  std::optional<std::string> chooseModel() const;

  std::uint16_t port_;
};

// The model names of an /api/tags answer, in list order; none when it is not
// the expected shape.
std::vector<std::string> modelNames(std::string_view tagsAnswer);

// The first name matching the earliest preferred family, else the first name.
std::optional<std::string> preferredModel(const std::vector<std::string>& names);

// The prompt for a trimmed passage, byte for byte.
std::string rewritePrompt(std::string_view passage);

// The generation request's JSON body: compact, keys in alphabetical order.
std::string generationBody(std::string_view model, std::string_view passage);

// The text of a generation answer, or UserError.
std::string rewriteFromAnswer(std::string_view answer);

}  // namespace pryn::ollama
