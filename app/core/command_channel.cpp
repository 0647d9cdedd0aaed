#include "core/command_channel.h"

#include "base/errors.h"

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
  commands_[name] = Command{std::move(args), std::move(run)};
}

Reply CommandChannel::call(const std::string& name, const json& args, CommandContext& context) const {
  auto found = commands_.find(name);
  if (found == commands_.end()) return failure("Unknown command: " + name);
  static const json kNoArgs = json::object();
  const json& given = args.is_null() ? kNoArgs : args;
  if (!given.is_object()) return failure("Command " + name + ": arguments must be an object");
  for (const ArgSpec& spec : found->second.args) {
    auto value = given.find(spec.key);
    if (value == given.end() || value->is_null()) {
      if (spec.optional) continue;
      return failure("Command " + name + ": missing argument `" + spec.key + "`");
    }
    if (!hasType(*value, spec.type)) {
      return failure("Command " + name + ": argument `" + spec.key + "` must be " + typeName(spec.type));
    }
  }
  try {
    return Reply{true, found->second.run(given, context), {}};
  } catch (const std::exception& error) {
    return failure(error.what());
  }
}

Reply CommandChannel::callFromMessage(const std::string& message, CommandContext& context) const {
  json parsed = json::parse(message, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("name") || !parsed["name"].is_string()) {
    return failure("Malformed command message");
  }
  return call(parsed["name"].get<std::string>(), parsed.value("args", json::object()), context);
}

Bytes bytesFrom(const json& value) {
  Bytes bytes;
  bytes.reserve(value.size());
  for (const json& element : value) bytes.push_back(static_cast<std::uint8_t>(element.get<std::int64_t>()));
  return bytes;
}

json bytesToJson(const Bytes& bytes) {
  json array = json::array();
  array.get_ref<json::array_t&>().reserve(bytes.size());
  for (std::uint8_t byte : bytes) array.push_back(byte);
  return array;
}

}  // namespace pryn::host
