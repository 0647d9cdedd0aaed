#pragma once
// Host → page events. Emit from any thread: the call is marshalled to the main
// loop, and events wait in a queue until the page reports it is ready.
#include <webkit2/webkit2.h>

#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

namespace pryn::host {

class EventEmitter {
 public:
  explicit EventEmitter(WebKitWebView* view) : view_(view) {}

  void emit(std::string_view name, const nlohmann::json& payload);
  // The page registered its listeners: flush the queue.
  void pageReady();
  // A new page load started: hold events until it is ready again.
  void pageLoading();

 private:
  void deliverOnMainThread(std::string name, std::string payload);
  void send(const std::string& name, const std::string& payload);

  WebKitWebView* view_;
  bool ready_ = false;  // main thread only
  std::deque<std::pair<std::string, std::string>> queue_;
};

}  // namespace pryn::host
