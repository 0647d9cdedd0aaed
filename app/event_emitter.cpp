/*
 * Serialises each event to JSON on the calling thread, then hands it to the default main context
 * with g_main_context_invoke_full, so delivery runs on the main loop. There it is either sent to
 * the page as a script call or queued. pageLoading starts holding events, and pageReady sends the
 * held ones in arrival order before later events go straight through.
 */
#include "event_emitter.h"

namespace pryn::host {
namespace {

struct PendingEvent {
  EventEmitter* emitter;
  std::string name;
  std::string payload;
  void (EventEmitter::*deliver)(std::string, std::string);
};

}  // namespace

void EventEmitter::emit(std::string_view name, const nlohmann::json& payload) {
  std::string text;
  try {
    text = payload.dump();
  } catch (const nlohmann::json::exception&) {
    return;  // an event that cannot be serialised is dropped
  }
  // The main-context source owns this heap event; its destroy notify deletes it once the callback
  // has run.
  auto* pending = new PendingEvent{this, std::string(name), std::move(text), &EventEmitter::deliverOnMainThread};
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* event = static_cast<PendingEvent*>(data);
        (event->emitter->*(event->deliver))(std::move(event->name), std::move(event->payload));
        return G_SOURCE_REMOVE;
      },
      pending, [](gpointer data) { delete static_cast<PendingEvent*>(data); });
}

void EventEmitter::deliverOnMainThread(std::string name, std::string payload) {
  if (!ready_) {
    queue_.emplace_back(std::move(name), std::move(payload));
    return;
  }
  send(name, payload);
}

void EventEmitter::pageReady() {
  ready_ = true;
  while (!queue_.empty()) {
    auto [name, payload] = std::move(queue_.front());
    queue_.pop_front();
    send(name, payload);
  }
}

void EventEmitter::pageLoading() { ready_ = false; }

void EventEmitter::send(const std::string& name, const std::string& payload) {
  // Both parts are JSON texts, so the script cannot be broken out of.
  std::string script = "window.__prynEmit && window.__prynEmit(" + nlohmann::json(name).dump() + ", " + payload + ");";
  // No callback is passed, so the script's result and any error are ignored.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace pryn::host
