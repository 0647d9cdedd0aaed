#pragma once
// The one-shot loopback listener that receives the browser's redirect at the
// end of a sign-in. Each listener binds 127.0.0.1 on a port the system picks,
// runs on a thread of its own and reports exactly once: the parameters of the
// first GET /callback, or {"error": "timeout"} when its lifetime ends. Other
// requests (the browser's icon request, other methods or paths) get the 404
// answer and it keeps waiting.
//
// One request per connection, read until the blank line that ends the head, at
// most `requestBytes`, waiting at most `receiveLimit`; a slow or broken
// connection is answered with what arrived (usually the 404).
#include <chrono>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace pryn::services {

struct ListenerLimits {
  std::chrono::milliseconds lifetime = std::chrono::seconds(600);
  std::chrono::milliseconds receiveLimit = std::chrono::seconds(5);
  std::size_t requestBytes = 8192;
};

// The report: {"code"?, "error"?, "port", "state"?}, keys in alphabetical order;
// each value form-decoded and cut to its first 512 characters.
using SigninReport = std::function<void(const nlohmann::json& report)>;

// Starts a listener and answers its port. `report` runs on the listener's
// thread. Fails with the system's error text when the socket cannot be made.
std::uint16_t startSigninListener(SigninReport report, ListenerLimits limits = {});

// What the listener writes, byte for byte (also what the tests compare).
std::string signinSuccessAnswer();
std::string_view signinNotFoundAnswer();

// The kept callback parameters of a request's query ("code", "state", "error").
nlohmann::json callbackParameters(std::string_view query);

}  // namespace pryn::services
