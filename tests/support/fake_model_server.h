#pragma once
// A scripted stand-in for the local model server: it listens on a free
// loopback port, answers each connection with the next scripted reply (bytes
// as given, then close), records what each client sent, and stops listening
// when the script runs out — so a later connection is refused.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pryn::testing {

struct ScriptedReply {
  std::string bytes;
  bool neverEnds = false;  // send nothing and keep the connection open until the server stops
};

class FakeModelServer {
 public:
  explicit FakeModelServer(std::vector<ScriptedReply> script) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 4);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  FakeModelServer(const FakeModelServer&) = delete;
  FakeModelServer& operator=(const FakeModelServer&) = delete;
  ~FakeModelServer() {
    stopping_ = true;
    thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }

  std::uint16_t port() const { return port_; }

  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  bool waitReadable(int fd) const {
    pollfd waiting{fd, POLLIN, 0};
    while (!stopping_) {
      if (::poll(&waiting, 1, 20) > 0) return true;
    }
    return false;
  }

  // The request head and, when it announces one, its body.
  static std::string readRequest(int fd) {
    std::string request;
    char buffer[4096];
    while (true) {
      const std::size_t headEnd = request.find("\r\n\r\n");
      if (headEnd != std::string::npos) {
        const std::size_t lengthAt = request.find("Content-Length: ");
        const std::size_t bodyLength =
            lengthAt == std::string::npos ? 0 : std::stoul(request.substr(lengthAt + 16));
        if (request.size() >= headEnd + 4 + bodyLength) return request;
      }
      const ssize_t received = ::recv(fd, buffer, sizeof buffer, 0);
      if (received <= 0) return request;
      request.append(buffer, static_cast<std::size_t>(received));
    }
  }

  void stopListening() {
    ::close(listener_);
    listener_ = -1;
  }

  void serve() {
    for (const ScriptedReply& reply : script_) {
      if (!waitReadable(listener_)) return;
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      std::string request = readRequest(connection);
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
      }
      // Refuse the next client before this one sees its reply end.
      if (&reply == &script_.back()) stopListening();
      if (reply.neverEnds) {
        while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      } else {
        ::send(connection, reply.bytes.data(), reply.bytes.size(), MSG_NOSIGNAL);
      }
      ::close(connection);
    }
    if (listener_ >= 0) stopListening();
  }

  std::vector<ScriptedReply> script_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_ = false;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace pryn::testing
