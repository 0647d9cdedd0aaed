#pragma once
// The account service's HTTP interface as JSON calls: one place that builds
// the requests, reads the answers and turns transport failures into "Offline".
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "services/https_client.h"

namespace pryn::services {

struct ServiceReply {
  long status = 0;
  nlohmann::json body;  // an object; empty when the answer was not JSON
  bool ok() const { return status >= 200 && status < 300; }
  // The answer's `error` text, when it has one.
  std::optional<std::string> error() const;
};

// "Offline": the service could not be reached at all.
class OfflineError : public UserError {
 public:
  OfflineError() : UserError("Offline") {}
};

class AccountService {
 public:
  // `origin` is https (or loopback http where `policy` allows it), without a trailing "/".
  AccountService(std::string origin, OriginPolicy policy) : origin_(std::move(origin)), policy_(policy) {}

  // `bearer` adds the authorization header. Throws OfflineError when the
  // service cannot be reached, UserError for a refused origin.
  ServiceReply call(const std::string& method, const std::string& path, const std::optional<nlohmann::json>& body,
                    const std::string& bearer = {}) const;
  const std::string& origin() const { return origin_; }

 private:
  std::string origin_;
  OriginPolicy policy_;
};

}  // namespace pryn::services
