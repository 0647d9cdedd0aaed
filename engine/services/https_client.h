#pragma once
// The one HTTP client of the engine, over libcurl, for services on the network
// (account sync, update checks). Each call uses its own handle, so calls may
// run on any thread at once. Certificates are always checked; plain http is
// refused except to 127.0.0.1 when the caller's test-only policy allows it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.h"

namespace pryn::services {

// Transport failures (no route, refused, name lookup, TLS, time limit): the
// caller may read them as "offline". Replies with any HTTP status are not errors.
class NetworkError : public UserError {
 public:
  using UserError::UserError;
};

struct HttpsRequest {
  std::string method = "GET";  // GET, POST, PUT or DELETE
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::optional<std::string> body;
  int timeLimitSeconds = 30;  // the whole transfer; downloads pass a larger one
  std::uint64_t largestBody = std::uint64_t{16} << 20;
  bool followRedirects = false;  // only to https, at most 5
};

struct HttpsReply {
  long status = 0;
  std::string body;
  std::string contentType;
};

// Which origins a request may reach: https anywhere, plain http only to
// 127.0.0.1 and only when allowLoopbackHttp is set (tests point services at a
// local stand-in this way; nothing else may).
struct OriginPolicy {
  bool allowLoopbackHttp = false;
};

// Throws UserError when `url` is outside the policy.
void checkOrigin(const std::string& url, const OriginPolicy& policy);

// One request; the reply is returned whatever its status. Throws NetworkError
// for transport failures and UserError for a refused origin or a body larger
// than request.largestBody.
HttpsReply fetch(const HttpsRequest& request, const OriginPolicy& policy);

// Bytes received so far and the total when the server announced one. Return
// false to cancel the transfer (the call then throws UserError).
using DownloadProgress =
    std::function<bool(std::uint64_t received, std::optional<std::uint64_t> total)>;

// Streams the body of a 2xx reply into `target` (created or truncated; the
// caller owns temporary names and renaming). Other statuses leave `target`
// empty. Returns the status; throws as fetch() does, and when `target` cannot
// be written.
long download(const HttpsRequest& request, const OriginPolicy& policy,
              const std::filesystem::path& target, const DownloadProgress& progress);

}  // namespace pryn::services
