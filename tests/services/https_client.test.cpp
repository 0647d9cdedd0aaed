#include "services/https_client.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "../support/fake_model_server.h"

namespace pryn::services {
namespace {

using testing::FakeModelServer;
using testing::ScriptedReply;

// Lets plain http reach the loopback address. Without this flag, the origin cases accept only
// https.
const OriginPolicy kLoopbackAllowed{.allowLoopbackHttp = true};

// Builds a complete HTTP/1.1 response with an exact Content-Length and Connection: close. The
// reason phrase is just "X", so the client has to go by the status number alone.
std::string reply(int status, std::string_view body) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + std::string(body);
}

std::string urlOf(const FakeModelServer& server, std::string_view path) {
  return "http://127.0.0.1:" + std::to_string(server.port()) + std::string(path);
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(HttpsClient, OriginsOutsideThePolicyAreRefusedBeforeAnyConnection) {
  struct Case {
    const char* url;
    bool loopbackAllowed;
    bool accepted;
  };
  const Case cases[] = {
      {"https://example.com/updates/latest.json", false, true},
      {"HTTPS://example.com/", false, true},
      {"http://example.com/", false, false},
      {"http://example.com/", true, false},
      {"http://127.0.0.1:8080/api", false, false},
      {"http://127.0.0.1:8080/api", true, true},
      {"http://127.0.0.1.example.com/", true, false},
      {"http://localhost:8080/", true, false},
      {"file:///etc/passwd", true, false},
      {"ftp://127.0.0.1/", true, false},
  };
  for (const Case& c : cases) {
    const OriginPolicy policy{.allowLoopbackHttp = c.loopbackAllowed};
    if (c.accepted) {
      EXPECT_NO_THROW(checkOrigin(c.url, policy)) << c.url;
    } else {
      EXPECT_THROW(checkOrigin(c.url, policy), UserError) << c.url;
    }
  }
}

TEST(HttpsClient, ReturnsAnyStatusWithItsBodyAndSendsMethodHeadersAndBody) {
  FakeModelServer server({{reply(409, R"({"error":"conflict"})")}});
  HttpsRequest request;
  request.method = "PUT";
  request.url = urlOf(server, "/api/vault");
  request.headers = {"Authorization: Bearer t", "Content-Type: application/json"};
  request.body = R"({"v":1})";
  // A 409 comes back as an ordinary reply rather than an exception.
  const HttpsReply answer = fetch(request, kLoopbackAllowed);
  EXPECT_EQ(answer.status, 409);
  EXPECT_EQ(answer.body, R"({"error":"conflict"})");
  EXPECT_EQ(answer.contentType, "application/json");
  const std::string sent = server.requests().at(0);
  // rfind with position 0 checks that the request line starts the recorded request.
  EXPECT_EQ(sent.rfind("PUT /api/vault HTTP/1.1\r\n", 0), 0u) << sent;
  EXPECT_NE(sent.find("Authorization: Bearer t\r\n"), std::string::npos);
  // The body must follow the blank line that ends the headers.
  EXPECT_NE(sent.find("\r\n\r\n{\"v\":1}"), std::string::npos);
}

TEST(HttpsClient, AnOversizedReplyFailsWithTheLimitNamed) {
  FakeModelServer server({{reply(200, std::string(3000, 'x'))}});
  HttpsRequest request;
  request.url = urlOf(server, "/big");
  // A 3000-byte reply against a limit of 1000 must throw instead of being returned.
  request.largestBody = 1000;
  EXPECT_THROW(fetch(request, kLoopbackAllowed), UserError);
}

TEST(HttpsClient, AClosedPortIsANetworkError) {
  std::string url;
  {
    // The server goes out of scope before the fetch, so its port is closed by the time the request
    // is made.
    FakeModelServer server({});
    url = urlOf(server, "/");
  }
  HttpsRequest request;
  request.url = url;
  // A refused connection throws NetworkError, which is a different type from the UserError raised
  // for policy and limit failures.
  EXPECT_THROW(fetch(request, kLoopbackAllowed), NetworkError);
}

class HttpsDownload : public ::testing::Test {
 protected:
  // The process id keeps concurrent test processes from sharing a target file. TearDown removes
  // the file after each test.
  std::filesystem::path target_ =
      std::filesystem::temp_directory_path() / ("pryn-download-" + std::to_string(::getpid()));
  void TearDown() override { std::filesystem::remove(target_); }
};

TEST_F(HttpsDownload, WritesTheBodyAndReportsProgressUpToTheTotal) {
  const std::string body(200000, 'p');
  FakeModelServer server({{reply(200, body)}});
  HttpsRequest request;
  request.url = urlOf(server, "/package.tar.gz");
  std::uint64_t lastReceived = 0;
  std::optional<std::uint64_t> lastTotal;
  // The callback receives the bytes received so far and the total, if known. Returning true lets
  // the download continue.
  const long status = download(request, kLoopbackAllowed, target_,
                               [&](std::uint64_t received, std::optional<std::uint64_t> total) {
                                 lastReceived = received;
                                 lastTotal = total;
                                 return true;
                               });
  EXPECT_EQ(status, 200);
  EXPECT_EQ(fileText(target_), body);
  EXPECT_EQ(lastReceived, body.size());
  // The total equals the body size because the scripted reply carries a Content-Length.
  EXPECT_EQ(lastTotal, body.size());
}

TEST_F(HttpsDownload, AnErrorStatusLeavesTheTargetEmpty) {
  FakeModelServer server({{reply(404, "not here")}});
  HttpsRequest request;
  request.url = urlOf(server, "/missing");
  // An empty callback is allowed. A 404 is returned rather than thrown, and the target still
  // exists with size 0; file_size would throw if it were missing.
  EXPECT_EQ(download(request, kLoopbackAllowed, target_, {}), 404);
  EXPECT_EQ(std::filesystem::file_size(target_), 0u);
}

TEST_F(HttpsDownload, CancellingOrExceedingTheLimitFails) {
  const std::string body(200000, 'p');
  FakeModelServer cancelled({{reply(200, body)}});
  HttpsRequest request;
  request.url = urlOf(cancelled, "/a");
  // The callback returns true only while nothing has arrived, so the first report after data
  // arrives cancels the download, which throws a UserError.
  EXPECT_THROW(download(request, kLoopbackAllowed, target_,
                        [](std::uint64_t received, auto) { return received == 0; }),
               UserError);
  FakeModelServer oversized({{reply(200, body)}});
  request.url = urlOf(oversized, "/b");
  // largestBody also limits download: 200000 bytes against 1000 fails.
  request.largestBody = 1000;
  EXPECT_THROW(download(request, kLoopbackAllowed, target_, {}), UserError);
}

}  // namespace
}  // namespace pryn::services
