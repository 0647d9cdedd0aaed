#pragma once
// A minimal HTTP/1.1 client for a server on this computer's IPv4 loopback
// address: one request per connection, the whole reply read until the server
// closes it. No proxy, TLS, keep-alive or redirects — the local model server
// needs none, and nothing here may reach another machine.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pryn::ollama {

struct HttpCall {
  std::string_view method;
  std::string_view path;
  std::optional<std::string_view> jsonBody;
  int timeLimitSeconds = 2;  // for each send and each receive
};

// A misbehaving server must not exhaust memory; real replies are kilobytes.
constexpr std::size_t kLargestReply = std::size_t{16} << 20;

// The exact bytes sent for `call`.
std::string requestText(std::uint16_t port, const HttpCall& call);

// The reply's body as UTF-8 text (chunked bodies decoded). Throws UserError
// with the message the user sees for every failure.
std::string request(std::uint16_t port, const HttpCall& call);

}  // namespace pryn::ollama
