// The sign-in listener: its exact answers, what it reports, and its limits,
// over real loopback connections.
#include "services/signin_listener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace pryn::services {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Collects the listener's reports (it runs on the listener's thread).
struct Reports {
  // These members are guarded by mutex; reports arrive on the listener's thread.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<json> received;

  SigninReport sink() {
    return [this](const json& report) {
      std::lock_guard lock(mutex);
      received.push_back(report);
      changed.notify_all();
    };
  }
  // The wait gives up after 30 s and then returns null JSON, so a missing report fails the
  // comparison instead of hanging the test.
  json waitForFirst() {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, 30s, [this] { return !received.empty(); });
    return received.empty() ? json() : received.front();
  }
  std::size_t count() {
    std::lock_guard lock(mutex);
    return received.size();
  }
};

// A refused connection gives -1, which the tests use to show that a port is closed.
int connectTo(std::uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  // The 30 s receive timeout keeps readAnswer from hanging if the listener never closes the
  // connection.
  timeval limit{30, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  return fd;
}

// Reads until the peer closes, an error occurs or the timeout passes, so a complete answer
// requires the listener to close the connection. The descriptor is closed here.
std::string readAnswer(int fd) {
  std::string answer;
  char buffer[4096];
  while (true) {
    ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return answer;
}

// Sends `request` (and keeps the connection open) and reads the whole answer.
std::optional<std::string> ask(std::uint16_t port, const std::string& request) {
  int fd = connectTo(port);
  if (fd < 0) return std::nullopt;
  // MSG_NOSIGNAL makes a send to a closed connection fail with an error instead of raising SIGPIPE
  // in the test process.
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  return readAnswer(fd);
}

std::string get(const std::string& target) { return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

TEST(SigninListener, AnswersOtherRequests404AndReportsTheCallbackOnce) {
  Reports reports;
  // A short receive limit: "garbage" never ends its head.
  std::uint16_t port = startSigninListener(reports.sink(), {600s, 300ms, 8192});
  // A different path, a path that only starts with /callback, a POST to /callback, a request line
  // without a target, and bytes that never end a head all get the 404. None of them is reported,
  // and the listener keeps running.
  for (const std::string& request : {get("/favicon.ico"), get("/callbackx?code=a"), get("/"),
                                     std::string("POST /callback?code=a HTTP/1.1\r\n\r\n"), std::string("GET\r\n\r\n"),
                                     std::string("garbage")})
    EXPECT_EQ(ask(port, request), std::string(signinNotFoundAnswer())) << request;
  EXPECT_EQ(reports.count(), 0u);

  // Unknown parameters are dropped, and the report adds the listener's port.
  EXPECT_EQ(ask(port, get("/callback?code=the-code&state=s1&other=x")), signinSuccessAnswer());
  EXPECT_EQ(reports.waitForFirst(), (json{{"code", "the-code"}, {"port", port}, {"state", "s1"}}));
  // The listener stops after the first callback, so a second connection is refused.
  EXPECT_EQ(ask(port, get("/callback?code=again")), std::nullopt) << "the port must be closed after the callback";
  EXPECT_EQ(reports.count(), 1u);
}

TEST(SigninListener, SuccessAnswerIsTheFixedPage) {
  std::string answer = signinSuccessAnswer();
  std::size_t head = answer.find("\r\n\r\n");
  std::string body = answer.substr(head + 4);
  EXPECT_EQ(answer.substr(0, head + 4),
            "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
            "Connection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
  EXPECT_NE(body.find("<title>Halvex</title>"), std::string::npos);
  EXPECT_NE(body.find("You can go back to the app."), std::string::npos);
  EXPECT_NE(body.find("This window can be closed."), std::string::npos);
  // The page carries no script and no "src=" attribute, so it loads nothing.
  EXPECT_EQ(body.find("<script"), std::string::npos);
  EXPECT_EQ(body.find("src="), std::string::npos);
}

TEST(SigninListener, KeepsOnlyTheCallbackParametersDecoded) {
  std::string longValue;
  for (int i = 0; i < 600; ++i) longValue += "%C3%A9";  // "é"
  std::string cut;
  for (int i = 0; i < 512; ++i) cut += "\xC3\xA9";
  struct Case { std::string query; json kept; };
  for (const Case& c : {
           // The cases show the rules: only code, state and error are kept; "+" becomes a space; a
           // broken escape stays literal; a repeated key keeps its last value; a key without "="
           // gets an empty value; keys are decoded before matching; invalid UTF-8 becomes the
           // replacement character; values are cut to 512 characters.
           Case{"", json::object()},
           Case{"error=access_denied", {{"error", "access_denied"}}},
           Case{"state=two%20spaces+here", {{"state", "two spaces here"}}},
           Case{"code=100%&state=%zz%4", {{"code", "100%"}, {"state", "%zz%4"}}},
           Case{"code=first&code=second", {{"code", "second"}}},
           Case{"code&&state=", {{"code", ""}, {"state", ""}}},
           Case{"c%6Fde=named+by+escape&scope=x", {{"code", "named by escape"}}},
           Case{"state=%ff", {{"state", "\xEF\xBF\xBD"}}},
           Case{"code=" + longValue, {{"code", cut}}},
       })
    EXPECT_EQ(callbackParameters(c.query), c.kept) << c.query;
}

TEST(SigninListener, ReadsAtMostTheRequestLimit) {
  Reports reports;
  std::uint16_t port = startSigninListener(reports.sink(), {600s, 60s, 8192});
  // No blank line ever comes: the listener must answer once 8 KB arrived.
  std::string request = "GET /callback?state=s&code=" + std::string(9000, 'a');
  int fd = connectTo(port);
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  EXPECT_EQ(readAnswer(fd), signinSuccessAnswer());
  EXPECT_EQ(reports.waitForFirst(), (json{{"code", std::string(512, 'a')}, {"port", port}, {"state", "s"}}));
}

TEST(SigninListener, ASlowConnectionIsAnsweredWithWhatArrived) {
  Reports reports;
  std::uint16_t port = startSigninListener(reports.sink(), {600s, 300ms, 8192});
  // A connection that sends nothing gets the 404 once the 300 ms receive limit passes, and the
  // listener stays open.
  int silent = connectTo(port);
  EXPECT_EQ(readAnswer(silent), std::string(signinNotFoundAnswer())) << "nothing arrived: 404, and it keeps waiting";

  int slow = connectTo(port);
  std::string firstLine = "GET /callback?code=c&state=s HTTP/1.1\r\n";
  // Only the request line arrives, with no blank line; after the receive limit the listener
  // answers with what arrived and reports the callback.
  send(slow, firstLine.data(), firstLine.size(), MSG_NOSIGNAL);
  EXPECT_EQ(readAnswer(slow), signinSuccessAnswer());
  EXPECT_EQ(reports.waitForFirst(), (json{{"code", "c"}, {"port", port}, {"state", "s"}}));
}

TEST(SigninListener, ReportsTimeoutAndFreesThePort) {
  Reports reports;
  // Once the 200 ms lifetime passes, the listener reports a timeout with its port and closes that
  // port.
  std::uint16_t port = startSigninListener(reports.sink(), {200ms, 5s, 8192});
  EXPECT_EQ(reports.waitForFirst(), (json{{"error", "timeout"}, {"port", port}}));
  EXPECT_EQ(connectTo(port), -1);
}

TEST(SigninListener, ListenersAreIndependent) {
  Reports first;
  Reports second;
  // With the default limits, each listener gets its own port and reports only to its own sink. An
  // error callback is answered with the success page too.
  std::uint16_t firstPort = startSigninListener(first.sink());
  std::uint16_t secondPort = startSigninListener(second.sink());
  EXPECT_NE(firstPort, secondPort);
  EXPECT_EQ(ask(secondPort, get("/callback?error=denied")), signinSuccessAnswer());
  EXPECT_EQ(second.waitForFirst(), (json{{"error", "denied"}, {"port", secondPort}}));
  EXPECT_EQ(ask(firstPort, get("/callback?code=1")), signinSuccessAnswer());
  EXPECT_EQ(first.waitForFirst(), (json{{"code", "1"}, {"port", firstPort}}));
}

}  // namespace
}  // namespace pryn::services
