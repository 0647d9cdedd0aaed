#include "services/signin_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "base/errors.h"
#include "base/text.h"

namespace pryn::services {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBacklog = 128;
// The limit on each kept value, counted in UTF-8 characters rather than bytes.
constexpr std::size_t kValueCharacters = 512;
constexpr std::string_view kCallbackPath = "/callback";
// After an accept error other than "nothing waiting", wait this long before the next try.
constexpr std::chrono::milliseconds kAcceptRetry{200};

constexpr std::string_view kSuccessPage =
    "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Halvex</title></head>"
    "<body style=\"font-family:-apple-system, Segoe UI, Helvetica, Arial, sans-serif;background:#f4f6f8;"
    "color:#1c2430;margin:0;padding:64px 24px\">"
    "<div style=\"max-width:520px;margin:0 auto;background:#fff;border-radius:22px;padding:32px\">"
    "<div style=\"font-size:12px;font-weight:bold;letter-spacing:.12em;text-transform:uppercase;color:#0f7b6c;"
    "margin-bottom:8px\">Halvex</div>"
    "<h1 style=\"color:#0b1f3a;margin:0 0 12px\">You can go back to the app.</h1>"
    "<p style=\"color:#5c6b7e;line-height:1.6;margin:0\">This window can be closed.</p>"
    "</div></body></html>";

constexpr std::string_view kNotFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Owns one descriptor and closes it on destruction; copying is deleted so the descriptor is closed
// once.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "+" is a space, "%" and two hex digits one byte, everything else as it is.
std::string formDecode(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      bytes += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      bytes += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return decodeUtf8Lossy(bytes);
}

std::string firstCharacters(const std::string& text, std::size_t count) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skips UTF-8 continuation bytes (10xxxxxx), so only lead bytes are counted. Example: with
    // count 2, "héllo" is cut just before the "l" at byte 3, giving "hé".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == count) return text.substr(0, i);
  }
  return text;
}

std::string readRequest(int fd, const ListenerLimits& limits) {
  timeval timeout{};
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(limits.receiveLimit).count();
  timeout.tv_sec = static_cast<time_t>(micros / 1000000);
  timeout.tv_usec = static_cast<suseconds_t>(micros % 1000000);
  // SO_RCVTIMEO bounds each recv, and the deadline bounds the total, so a client that trickles
  // bytes still stops at receiveLimit.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string request;
  std::string buffer(limits.requestBytes, '\0');
  auto deadline = Clock::now() + limits.receiveLimit;
  while (request.size() < limits.requestBytes && request.find("\r\n\r\n") == std::string::npos &&
         Clock::now() < deadline) {
    // Asks only for the bytes still allowed, so the request never grows past requestBytes.
    ssize_t got = recv(fd, buffer.data(), limits.requestBytes - request.size(), 0);
    if (got <= 0) break;
    request.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return decodeUtf8Lossy(request);
}

void writeAll(int fd, std::string_view answer) {
  while (!answer.empty()) {
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; after an error the rest of the answer
    // is dropped.
    ssize_t sent = send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;
    answer.remove_prefix(static_cast<std::size_t>(sent));
  }
}

std::vector<std::string_view> splitAtWhiteSpace(std::string_view line) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  while (at < line.size()) {
    // Runs of spaces and tabs separate the parts, so "GET  /callback?x HTTP/1.1" still yields
    // three parts.
    std::size_t start = line.find_first_not_of(" \t\v\f", at);
    if (start == std::string_view::npos) break;
    std::size_t end = line.find_first_of(" \t\v\f", start);
    if (end == std::string_view::npos) end = line.size();
    parts.push_back(line.substr(start, end - start));
    at = end;
  }
  return parts;
}

// The query of a GET of the callback path, or nothing for any other request.
std::optional<std::string_view> callbackQuery(std::string_view request) {
  std::string_view line = request.substr(0, request.find_first_of("\r\n"));
  std::vector<std::string_view> parts = splitAtWhiteSpace(line);
  if (parts.size() < 2 || parts[0] != "GET") return std::nullopt;
  std::string_view target = parts[1];
  std::size_t question = target.find('?');
  // Only the exact path matches, so "/callback/" and "/callbacks" get the 404. A callback without
  // "?" yields an empty query.
  if (target.substr(0, question) != kCallbackPath) return std::nullopt;
  return question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
}

// Serves connections until the callback arrives: its parameters, or the timeout report.
nlohmann::json serve(int listener, std::uint16_t port, const ListenerLimits& limits) {
  auto deadline = Clock::now() + limits.lifetime;
  while (Clock::now() < deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd waiting{listener, POLLIN, 0};
    // Waits at most the time left, but at least 1 ms, so a value rounded to zero does not become a
    // poll that returns at once. A poll error or timeout just rechecks the deadline.
    if (poll(&waiting, 1, static_cast<int>(std::max<long long>(left, 1))) <= 0) continue;
    int accepted = accept(listener, nullptr, nullptr);
    if (accepted < 0) {
      // EAGAIN means no connection is waiting after all; other errors, such as running out of
      // descriptors, pause briefly instead of spinning.
      if (errno != EAGAIN && errno != EWOULDBLOCK) std::this_thread::sleep_for(kAcceptRetry);
      continue;
    }
    Socket connection(accepted);
    // The accepted socket is made blocking, so readRequest waits under SO_RCVTIMEO instead of
    // failing at once with EAGAIN.
    fcntl(accepted, F_SETFL, fcntl(accepted, F_GETFL) & ~O_NONBLOCK);
    std::string request = readRequest(accepted, limits);
    std::optional<std::string_view> query = callbackQuery(request);
    if (!query) {
      writeAll(accepted, kNotFound);
      continue;
    }
    nlohmann::json parameters = callbackParameters(*query);
    writeAll(accepted, signinSuccessAnswer());
    // The port is added after filtering, so a query cannot supply it.
    parameters["port"] = port;
    return parameters;
  }
  // The same port key is included, so the report has the same shape whether a callback arrived or
  // not.
  return {{"error", "timeout"}, {"port", port}};
}

}  // namespace

std::string signinSuccessAnswer() {
  // Content-Length is computed from the page, so the header always matches the body.
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
         "Connection: close\r\nContent-Length: " +
         std::to_string(kSuccessPage.size()) + "\r\n\r\n" + std::string(kSuccessPage);
}

std::string_view signinNotFoundAnswer() { return kNotFound; }

nlohmann::json callbackParameters(std::string_view query) {
  // Starts as an empty object, so a callback with none of the kept keys still reports an object.
  nlohmann::json kept = nlohmann::json::object();
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view piece = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (piece.empty()) continue;
    std::size_t equals = piece.find('=');
    std::string name = formDecode(piece.substr(0, equals));
    // Names are decoded before matching, so "cod%65" counts as "code"; all other names are
    // dropped. A repeated name keeps its last value: "code=a&code=b" gives "b".
    if (name != "code" && name != "state" && name != "error") continue;
    // A piece without "=" keeps the name with an empty value.
    std::string value = equals == std::string_view::npos ? std::string() : formDecode(piece.substr(equals + 1));
    kept[name] = firstCharacters(value, kValueCharacters);
  }
  return kept;
}

std::uint16_t startSigninListener(SigninReport report, ListenerLimits limits) {
  // SOCK_CLOEXEC keeps the socket from leaking into child processes.
  auto listener = std::make_shared<Socket>(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (listener->fd() < 0) throw UserError(systemErrorText(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port 0, left by the zeroing, lets the system choose a port; getsockname then reads the chosen
  // port back into address.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(listener->fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener->fd(), kBacklog) != 0 ||
      getsockname(listener->fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      fcntl(listener->fd(), F_SETFL, fcntl(listener->fd(), F_GETFL) | O_NONBLOCK) != 0)
    throw UserError(systemErrorText(errno));
  std::uint16_t port = ntohs(address.sin_port);
  // The thread owns the shared socket, the limits and the report, so it does not depend on the
  // caller's frame; once detached, it ends when serve returns and the report has run.
  std::thread([listener = std::move(listener), port, limits, report = std::move(report)]() mutable {
    nlohmann::json outcome = serve(listener->fd(), port, limits);
    listener.reset();  // the port is free before anyone hears of the outcome
    report(outcome);
  }).detach();
  return port;
}

}  // namespace pryn::services
