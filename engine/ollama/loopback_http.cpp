#include "ollama/loopback_http.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/ascii.h"
#include "base/errors.h"
#include "base/text.h"
#include "ollama/chunked_body.h"

namespace pryn::ollama {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr int kConnectTimeLimitMs = 2000;
constexpr std::size_t kFirstReadSize = 8 * 1024;

class Connection {
 public:
  explicit Connection(int fd) : fd_(fd) {}
  // Moving leaves −1 behind, so only the new owner closes the descriptor.
  Connection(Connection&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void failWithSystemError(int errorNumber) { throw UserError(systemErrorText(errorNumber)); }

std::string hostAndPort(std::uint16_t port) { return std::string(kLoopback) + ":" + std::to_string(port); }

bool connectWithin(int fd, const sockaddr_in& address, int timeLimitMs) {
  const int flags = ::fcntl(fd, F_GETFL);
  // The socket is made non-blocking only so connect can be bounded by poll. The original flags are
  // restored afterwards.
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
    if (errno != EINPROGRESS) return false;
    pollfd waiting{fd, POLLOUT, 0};
    int ready;
    // An interrupted poll is retried with the full limit again. A timeout (0) or error leaves
    // ready ≠ 1 and fails.
    do ready = ::poll(&waiting, 1, timeLimitMs);
    while (ready < 0 && errno == EINTR);
    int error = 0;
    socklen_t length = sizeof error;
    // Writability alone does not mean success. SO_ERROR holds the connect result, and a refusal
    // shows up there.
    if (ready != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0 || error != 0) return false;
  }
  // The descriptor is back in blocking mode for the send and receive calls, which rely on the
  // socket time limits instead.
  return ::fcntl(fd, F_SETFL, flags) == 0;
}

// Any failure to establish the connection reads the same to the user.
Connection connectToLoopback(std::uint16_t port) {
  // SOCK_CLOEXEC keeps the descriptor out of child processes. A failed socket() is caught by the
  // fd check below along with connect failures.
  Connection connection(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connection.fd() < 0 || !connectWithin(connection.fd(), address, kConnectTimeLimitMs)) {
    throw UserError("Nothing is listening at " + hostAndPort(port) + ".");
  }
  return connection;
}

void setTimeLimits(int fd, int seconds) {
  const timeval limit{seconds, 0};
  for (int option : {SO_RCVTIMEO, SO_SNDTIMEO}) {
    // With these limits set, a send or receive that waits longer fails with an errno, which
    // surfaces as a UserError.
    if (::setsockopt(fd, SOL_SOCKET, option, &limit, sizeof limit) < 0) failWithSystemError(errno);
  }
}

void sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a peer that has gone away into an EPIPE error here instead of a SIGPIPE.
    // Partial sends loop until every byte is out.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      failWithSystemError(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

std::string receiveUntilClosed(int fd) {
  std::string reply;
  std::size_t readSize = kFirstReadSize;
  while (true) {
    const std::size_t used = reply.size();
    // The string is grown before the read and cut back to what arrived, so it never holds unread
    // bytes past a return.
    reply.resize(used + readSize);
    const ssize_t received = ::recv(fd, reply.data() + used, readSize, 0);
    if (received < 0) {
      if (errno == EINTR) {
        reply.resize(used);
        continue;
      }
      failWithSystemError(errno);
    }
    reply.resize(used + static_cast<std::size_t>(received));
    if (received == 0) return reply;
    // The size check runs after each read, so a reply may exceed kLargestReply by at most one read
    // before it is rejected.
    if (reply.size() > kLargestReply) throw UserError("Ollama returned a reply that is too large.");
    // Reads that fill the buffer double the next read size, up to a cap: 8 KiB, 16 KiB and so on
    // to 1 MiB.
    if (static_cast<std::size_t>(received) == readSize && readSize < (std::size_t{1} << 20)) readSize *= 2;
  }
}

bool isSuccess(std::string_view statusLine) {
  constexpr std::string_view kEnding = " 200";
  // Accepts "HTTP/1.1 200 OK" and a bare "HTTP/1.1 200". "HTTP/1.1 404 Not Found" fails and is
  // shown to the user in the message.
  return statusLine.find(" 200 ") != std::string_view::npos ||
         (statusLine.size() >= kEnding.size() && statusLine.substr(statusLine.size() - kEnding.size()) == kEnding);
}

std::string bodyText(std::string_view reply) {
  constexpr std::string_view kHeadEnd = "\r\n\r\n";
  const std::size_t headEnd = reply.find(kHeadEnd);
  if (headEnd == std::string_view::npos) throw UserError("Ollama returned an incomplete reply.");
  const std::string_view head = reply.substr(0, headEnd);
  const std::string_view statusLine = head.substr(0, head.find("\r\n"));
  if (!isSuccess(statusLine)) throw UserError("Ollama request failed (" + std::string(statusLine) + ").");
  const std::string_view body = reply.substr(headEnd + kHeadEnd.size());
  // The head is lowered first so that any capitalisation of the Transfer-Encoding header is
  // matched.
  if (asciiLowered(head).find("transfer-encoding: chunked") != std::string::npos) {
    return decodeUtf8Lossy(dechunk(body));
  }
  std::string text = decodeUtf8Lossy(body);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

}  // namespace

std::string requestText(std::uint16_t port, const HttpCall& call) {
  std::string text;
  text.append(call.method).append(" ").append(call.path).append(" HTTP/1.1\r\n");
  text.append("Host: ").append(hostAndPort(port)).append("\r\n");
  // Asking the server to close after replying is what lets receiveUntilClosed treat end of stream
  // as the end of the reply.
  text.append("Connection: close\r\n");
  if (call.jsonBody) {
    text.append("Content-Type: application/json\r\n");
    // Content-Length counts bytes of the JSON text, and the blank line ending the head comes
    // before the body.
    text.append("Content-Length: ").append(std::to_string(call.jsonBody->size())).append("\r\n\r\n");
    text.append(*call.jsonBody);
  } else {
    text.append("\r\n");
  }
  return text;
}

std::string request(std::uint16_t port, const HttpCall& call) {
  const Connection connection = connectToLoopback(port);
  setTimeLimits(connection.fd(), call.timeLimitSeconds);
  sendAll(connection.fd(), requestText(port, call));
  return bodyText(receiveUntilClosed(connection.fd()));
}

}  // namespace pryn::ollama
