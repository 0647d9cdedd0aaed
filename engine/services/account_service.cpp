/*
 * Sends one JSON request to the account service and returns its status with the body parsed as an
 * object. Transport failures become OfflineError, while a refused origin or an oversized answer
 * keeps its own UserError text.
 */
#include "services/account_service.h"

namespace pryn::services {
namespace {

constexpr int kTimeLimitSeconds = 30;
// Settings records and vaults are a few hundred bytes; anything near this is not the service.
constexpr std::uint64_t kLargestAnswer = 1 << 20;

}  // namespace

std::optional<std::string> ServiceReply::error() const {
  // Only a string-valued error member counts; an error given as a number or an object yields
  // nothing.
  if (body.is_object() && body.contains("error") && body["error"].is_string()) return body["error"].get<std::string>();
  return std::nullopt;
}

ServiceReply AccountService::call(const std::string& method, const std::string& path,
                                  const std::optional<nlohmann::json>& body, const std::string& bearer) const {
  HttpsRequest request;
  request.method = method;
  request.url = origin_ + path;
  request.timeLimitSeconds = kTimeLimitSeconds;
  request.largestBody = kLargestAnswer;
  request.headers.push_back("accept: application/json");
  if (body) {
    request.headers.push_back("content-type: application/json");
    request.body = body->dump();
  }
  if (!bearer.empty()) request.headers.push_back("authorization: Bearer " + bearer);
  HttpsReply reply;
  try {
    reply = fetch(request, policy_);
  } catch (const NetworkError&) {
    throw OfflineError();
  }
  // Parsing with exceptions off turns an unparsable body into a discarded value, which then falls
  // to the empty object, so callers never see a parse error.
  nlohmann::json parsed = nlohmann::json::parse(reply.body, nullptr, false);
  return ServiceReply{reply.status, parsed.is_object() ? parsed : nlohmann::json::object()};
}

}  // namespace pryn::services
