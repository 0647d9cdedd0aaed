/*
 * Performs HTTPS transfers with libcurl, either into memory (fetch) or into a file (download).
 * Both go through perform, which checks the origin, starts libcurl once per process, and
 * configures and runs one easy handle. A Sink shared with the write and progress callbacks caps
 * the size, stores the bytes and records why a transfer stopped, and throwFailure turns that
 * record into a message. HTTP error statuses are not failures: the status goes back to the caller.
 */
#include "services/https_client.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>

#include "base/ascii.h"

namespace pryn::services {
namespace {

void initialiseOnce() {
  static std::once_flag once;
  // curl_global_init is not thread-safe, so call_once makes the first transfer on any thread run
  // it exactly once.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool startsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Plain http only to the loopback address itself, with an explicit port or
// path right after it (so "127.0.0.1.example.com" does not pass).
bool isLoopbackHttp(const std::string& url) {
  constexpr std::string_view kLoopback = "http://127.0.0.1";
  if (!startsWith(url, kLoopback)) return false;
  if (url.size() == kLoopback.size()) return true;
  const char next = url[kLoopback.size()];
  return next == ':' || next == '/';
}

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// Where a transfer's bytes go, and why it stopped early.
struct Sink {
  std::uint64_t largest = 0;
  std::uint64_t received = 0;
  std::string* text = nullptr;
  std::FILE* file = nullptr;
  const DownloadProgress* progress = nullptr;
  bool tooLarge = false;
  bool cancelled = false;
  bool writeFailed = false;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
  auto& sink = *static_cast<Sink*>(user);
  const std::size_t length = size * count;
  // Returning a count other than the length makes libcurl abort with a write error, and the flag
  // tells throwFailure which message to use. The check comes before any byte is stored, so the
  // body never exceeds the cap.
  if (sink.received + length > sink.largest) {
    sink.tooLarge = true;
    return 0;
  }
  sink.received += length;
  if (sink.text) sink.text->append(data, length);
  if (sink.file && std::fwrite(data, 1, length, sink.file) != length) {
    sink.writeFailed = true;
    return 0;
  }
  return length;
}

int reportProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto& sink = *static_cast<Sink*>(user);
  if (!sink.progress || !*sink.progress) return 0;
  // A total of 0 means the size is not known yet, so the callback gets no total.
  const std::optional<std::uint64_t> known =
      total > 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(total)) : std::nullopt;
  // A progress callback that returns false cancels: the nonzero return makes libcurl abort the
  // transfer.
  if ((*sink.progress)(static_cast<std::uint64_t>(now), known)) return 0;
  sink.cancelled = true;
  return 1;
}

HeaderList headerList(const std::vector<std::string>& headers) {
  curl_slist* list = nullptr;
  for (const std::string& header : headers) list = curl_slist_append(list, header.c_str());
  return HeaderList(list);
}

void configure(CURL* handle, const HttpsRequest& request, const OriginPolicy& policy,
               curl_slist* headers, Sink& sink) {
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  // Both the first request and any redirect target are restricted, so a redirect cannot fall back
  // to plain http even when loopback http is allowed.
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, policy.allowLoopbackHttp ? "http,https" : "https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(request.timeLimitSeconds));
  curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
  // An empty string makes libcurl offer every encoding it supports and decode the reply, so the
  // size cap counts decoded bytes.
  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
  if (request.body) {
    // libcurl does not copy POSTFIELDS; the request is held by reference until curl_easy_perform
    // returns, so the data stays valid.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body->data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
  } else if (request.method == "HEAD") {
    // A HEAD request without NOBODY would make libcurl wait for a body that never comes.
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
  }
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, receive);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, reportProgress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &sink);
  // Progress callbacks are off by default; without this line the cancel check would never run.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
}

std::string hostOf(const std::string& url) {
  const std::size_t start = url.find("://");
  if (start == std::string::npos) return url;
  const std::size_t end = url.find_first_of("/?#", start + 3);
  return url.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
}

[[noreturn]] void throwFailure(CURLcode code, const Sink& sink, const HttpsRequest& request) {
  // The Sink flags are checked before the libcurl code, because each early stop also produces a
  // libcurl error that would otherwise read as a network failure.
  if (sink.tooLarge) {
    throw UserError("The reply from " + hostOf(request.url) + " is larger than " +
                    std::to_string(request.largestBody >> 20) + " MB.");
  }
  if (sink.cancelled) throw UserError("The transfer was cancelled.");
  if (sink.writeFailed) throw UserError("The download could not be written to disk.");
  throw NetworkError("Could not reach " + hostOf(request.url) + ": " + curl_easy_strerror(code) + ".");
}

// Runs one configured transfer and returns its status and content type.
HttpsReply perform(const HttpsRequest& request, const OriginPolicy& policy, Sink& sink) {
  checkOrigin(request.url, policy);
  initialiseOnce();
  CurlHandle handle(curl_easy_init());
  if (!handle) throw NetworkError("The network library could not start.");
  HeaderList headers = headerList(request.headers);
  configure(handle.get(), request, policy, headers.get(), sink);
  const CURLcode code = curl_easy_perform(handle.get());
  if (code != CURLE_OK) throwFailure(code, sink, request);
  HttpsReply reply;
  curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &reply.status);
  const char* contentType = nullptr;
  curl_easy_getinfo(handle.get(), CURLINFO_CONTENT_TYPE, &contentType);
  if (contentType) reply.contentType = contentType;
  return reply;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

void checkOrigin(const std::string& url, const OriginPolicy& policy) {
  const std::string lowered = asciiLowered(url);
  if (startsWith(lowered, "https://")) return;
  if (policy.allowLoopbackHttp && isLoopbackHttp(lowered)) return;
  throw UserError("Refused to connect to \"" + url + "\": only https addresses are allowed.");
}

HttpsReply fetch(const HttpsRequest& request, const OriginPolicy& policy) {
  std::string body;
  Sink sink;
  sink.largest = request.largestBody;
  sink.text = &body;
  HttpsReply reply = perform(request, policy, sink);
  reply.body = std::move(body);
  return reply;
}

long download(const HttpsRequest& request, const OriginPolicy& policy,
              const std::filesystem::path& target, const DownloadProgress& progress) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(target.c_str(), "wb"));
  if (!file) throw UserError("Could not write \"" + target.string() + "\": " + systemErrorText(errno));
  Sink sink;
  sink.largest = request.largestBody;
  sink.file = file.get();
  sink.progress = &progress;
  const HttpsReply reply = perform(request, policy, sink);
  // Flushing before the status check makes a buffered write error surface here rather than be lost
  // at close.
  if (std::fflush(file.get()) != 0) throw UserError("The download could not be written to disk.");
  if (reply.status < 200 || reply.status >= 300) {
    // For a status outside 2xx the file is closed first and then truncated, so the error page's
    // body does not stay on disk as if it were the download.
    file.reset();
    std::filesystem::resize_file(target, 0);
  }
  return reply.status;
}

}  // namespace pryn::services
