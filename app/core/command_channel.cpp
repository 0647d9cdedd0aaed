/*
 * Validates and dispatches named commands. Every registration ends in addDeferred, which stores
 * the argument specs and a deferred handler. add wraps a synchronous handler to answer at once,
 * and addBackground wraps work that goes through runner_ and turns exceptions into failure
 * replies. dispatch checks the name, the argument object and each spec, then runs the handler
 * through a once-only responder. dispatchMessage parses the page's JSON text first, and call and
 * callFromMessage capture an answer that arrives synchronously.
 */
#include "core/command_channel.h"

#include <memory>

#include "base/errors.h"
#include "doc/json_input.h"

namespace pryn::host {
namespace {

const char* typeName(ArgType type) {
  switch (type) {
    case ArgType::String: return "a string";
    case ArgType::Boolean: return "a boolean";
    case ArgType::Number: return "a number";
    case ArgType::Integer: return "an integer";
    case ArgType::ByteArray: return "an array of bytes";
    case ArgType::Object: return "an object";
    case ArgType::Array: return "an array";
  }
  return "a value";
}

// An empty array counts as bytes. Non-integer numbers such as 1.5 and values outside 0–255 are
// rejected.
bool isByteArray(const json& value) {
  if (!value.is_array()) return false;
  for (const json& element : value) {
    if (!element.is_number_integer()) return false;
    std::int64_t byte = element.get<std::int64_t>();
    if (byte < 0 || byte > 255) return false;
  }
  return true;
}

bool hasType(const json& value, ArgType type) {
  switch (type) {
    case ArgType::String: return value.is_string();
    case ArgType::Boolean: return value.is_boolean();
    // Number also accepts integers; Integer rejects non-integer numbers.
    case ArgType::Number: return value.is_number();
    case ArgType::Integer: return value.is_number_integer();
    case ArgType::ByteArray: return isByteArray(value);
    case ArgType::Object: return value.is_object();
    case ArgType::Array: return value.is_array();
  }
  return false;
}

Reply failure(std::string message) { return Reply{false, nullptr, std::move(message)}; }

}  // namespace

void CommandChannel::add(const std::string& name, std::vector<ArgSpec> args, CommandHandler run) {
  addDeferred(name, std::move(args),
              [run = std::move(run)](const json& given, CommandContext& context, Responder answer) {
                // If run throws, nothing has been answered yet, and dispatch's catch turns the
                // exception into the error reply.
                answer(Reply{true, run(given, context), {}});
              });
}

void CommandChannel::addDeferred(const std::string& name, std::vector<ArgSpec> args, DeferredHandler run) {
  commands_[name] = Command{std::move(args), std::move(run)};
}

void CommandChannel::addBackground(const std::string& name, std::vector<ArgSpec> args, BackgroundWork work) {
  // runner_ is read when the command runs, not when it is registered, so a runner set after
  // registration still applies.
  addDeferred(name, std::move(args), [this, work = std::move(work)](const json& given, CommandContext&, Responder answer) {
    runner_(
        [work, given]() -> Reply {
          // Exceptions are turned into failures inside the work, so the runner only ever receives
          // a Reply.
          try {
            return Reply{true, work(given), {}};
          } catch (const std::exception& error) {
            return failure(error.what());
          }
        },
        std::move(answer));
  });
}

void CommandChannel::dispatch(const std::string& name, const json& args, CommandContext& context,
                              Responder answer) const {
  auto found = commands_.find(name);
  if (found == commands_.end()) return answer(failure("Unknown command: " + name));
  // Null args count as an empty object. The static gives `given` a reference that outlives this
  // call.
  static const json kNoArgs = json::object();
  const json& given = args.is_null() ? kNoArgs : args;
  if (!given.is_object()) return answer(failure("Command " + name + ": arguments must be an object"));
  for (const ArgSpec& spec : found->second.args) {
    auto value = given.find(spec.key);
    // A null value counts as missing, and an optional argument is skipped without a type check.
    // Keys with no spec are not rejected.
    if (value == given.end() || value->is_null()) {
      if (spec.optional) continue;
      return answer(failure("Command " + name + ": missing argument `" + spec.key + "`"));
    }
    if (!hasType(*value, spec.type)) {
      return answer(failure("Command " + name + ": argument `" + spec.key + "` must be " + typeName(spec.type)));
    }
  }
  // A handler that throws before answering has not answered; one that throws after has.
  auto answered = std::make_shared<bool>(false);
  // Guards against a second answer: if a handler answers and then throws, the catch's failure is
  // dropped.
  Responder once = [answered, answer](Reply reply) {
    if (*answered) return;
    *answered = true;
    answer(std::move(reply));
  };
  try {
    found->second.run(given, context, once);
  } catch (const std::exception& error) {
    once(failure(error.what()));
  }
}

void CommandChannel::dispatchMessage(const std::string& message, CommandContext& context, Responder answer) const {
  // A message carries at most a document and a few levels around it; copying
  // deeper JSON would recurse once per level.
  if (doc::jsonNestingDepth(message) > doc::kMaxDocumentJsonDepth + 4) {
    return answer(failure("The document is nested too deeply."));
  }
  // Parsing without exceptions marks bad JSON as discarded instead of throwing.
  json parsed = json::parse(message, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("name") || !parsed["name"].is_string()) {
    return answer(failure(kMalformedMessage));
  }
  // Absent args become an empty object; args that are present but not an object fail inside
  // dispatch.
  dispatch(parsed["name"].get<std::string>(), parsed.value("args", json::object()), context, std::move(answer));
}

Reply CommandChannel::call(const std::string& name, const json& args, CommandContext& context) const {
  // The shared optional is filled only if the handler answers before dispatch returns. A later
  // answer writes into it harmlessly, because the lambda still holds a reference.
  auto reply = std::make_shared<std::optional<Reply>>();
  dispatch(name, args, context, [reply](Reply answer) { *reply = std::move(answer); });
  return *reply ? std::move(**reply) : failure("Command " + name + " answers later");
}

Reply CommandChannel::callFromMessage(const std::string& message, CommandContext& context) const {
  auto reply = std::make_shared<std::optional<Reply>>();
  dispatchMessage(message, context, [reply](Reply answer) { *reply = std::move(answer); });
  return *reply ? std::move(**reply) : failure("Command answers later");
}

Bytes bytesFrom(const json& value) {
  Bytes bytes;
  bytes.reserve(value.size());
  // Relies on the ByteArray check having limited every element to 0–255.
  for (const json& element : value) bytes.push_back(static_cast<std::uint8_t>(element.get<std::int64_t>()));
  return bytes;
}

json bytesToJson(const Bytes& bytes) {
  json array = json::array();
  // Reserving the backing array avoids regrowth while pushing one number per byte.
  array.get_ref<json::array_t&>().reserve(bytes.size());
  for (std::uint8_t byte : bytes) array.push_back(byte);
  return array;
}

}  // namespace pryn::host
