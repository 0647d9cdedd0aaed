#include "host_window.h"

#include <glob.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "asset_scheme.h"
#include "base/errors.h"
#include "core/command_table.h"
#include "core/event_table.h"
#include "core/external_links.h"
#include "core/menu_table.h"
#include "core/packed_assets.h"
#include "core/startup_requests.h"
#include "dialogs.h"
#include "menu_bar.h"
#include "pryn_version.h"
#include "services/app_paths.h"

namespace pryn::host {
namespace {

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 860;
constexpr int kMinimumWidth = 900;
constexpr int kMinimumHeight = 600;
constexpr const char* kProductName = "Pryn Write";
constexpr const char* kMessageHandler = "pryn";
// How long a dirty close waits for the page to answer before the page counts as hung.
constexpr guint kHungPageMilliseconds = 3000;
// Start-up requests wait for the page to load and subscribe.
constexpr guint kOpenPathDelayMs = 400;
constexpr guint kAutomationOpenDelaysMs[] = {2000, 6500};
// Background commands (import, export, page rendering) run on this many threads.
constexpr gint kBackgroundThreads = 2;

// One background command: its work on a pool thread, its answer back on the main loop.
struct BackgroundJob {
  std::function<Reply()> work;
  Responder done;
  Reply reply;
};

void runBackgroundJob(gpointer data, gpointer) {
  auto* job = static_cast<BackgroundJob*>(data);
  job->reply = job->work();
  g_idle_add([](gpointer finished) -> gboolean {
    std::unique_ptr<BackgroundJob> job(static_cast<BackgroundJob*>(finished));
    job->done(std::move(job->reply));
    return G_SOURCE_REMOVE;
  }, job);
}

// Removes a main-loop source unless it already ran (id 0: none was added).
void removeSource(guint id) {
  if (GSource* source = id == 0 ? nullptr : g_main_context_find_source_by_id(nullptr, id)) g_source_destroy(source);
}

WebKitWebsiteDataManager* dataManager() {
  auto local = services::localDataDir();
  if (!local) return webkit_website_data_manager_new(nullptr);
  std::string data = (*local / "webview").string();
  std::string cache = (*local / "webview-cache").string();
  return webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(),
                                         nullptr);
}

}  // namespace

HostWindow::HostWindow(HostOptions options)
    : options_(std::move(options)),
      updates_(std::make_shared<UpdateService>(UpdateService::settingsForThisProgram(options_.automation))) {
  registerCommands(
      channel_, exitGuard_, blobs_, options_.automation,
      [this](std::string_view name, const nlohmann::json& payload) { events_->emit(name, payload); },
      [this](std::function<void(HostActions&)> step) { postToMainLoop(std::move(step)); }, updates_);
  workers_ = g_thread_pool_new(runBackgroundJob, nullptr, kBackgroundThreads, FALSE, nullptr);
  channel_.setBackgroundRunner([this](std::function<Reply()> work, Responder done) {
    g_thread_pool_push(workers_, new BackgroundJob{std::move(work), std::move(done), {}}, nullptr);
  });
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), kProductName);
  gtk_window_set_default_size(GTK_WINDOW(window_), kDefaultWidth, kDefaultHeight);
  GdkGeometry minimum{};
  minimum.min_width = kMinimumWidth;
  minimum.min_height = kMinimumHeight;
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &minimum, GDK_HINT_MIN_SIZE);

  MenuCallbacks* callbacks = new MenuCallbacks{
      [this](const std::string& id) { events_->emit(events::kAppMenu, id); },
      [this](PredefinedAction action) { performPredefined(action); }};
  g_object_set_data_full(G_OBJECT(window_), "menu-callbacks", callbacks,
                         [](gpointer p) { delete static_cast<MenuCallbacks*>(p); });
  GtkWidget* menuBar = buildMenuBar(GTK_WINDOW(window_), *callbacks);

  createWebView();
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(box), menuBar, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(view_), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window_), box);
  connectSignals();
}

// Removes the file the page asked to have gone at exit (the main loop has
// ended, so no command writes it again), waits for running background work
// (it uses the blob store); queued work is dropped, and the timeouts that hold
// the window (start-up emissions, the hung-page check) are removed.
HostWindow::~HostWindow() {
  exitGuard_.removeExitFile();
  for (guint id : startupSources_) removeSource(id);
  removeSource(closeProbe_);
  g_thread_pool_free(workers_, TRUE, TRUE);
}

void HostWindow::createWebView() {
  WebKitWebsiteDataManager* manager = dataManager();
  context_ = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  // One local page that replaces its documents, not a browser: what the page
  // let go of (rendered PDF pages fetched from app://, pictures of earlier
  // documents) is not kept for a next visit. The default (web browser) model
  // keeps tens of megabytes of such resources alive.
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  registerAssetScheme(context_, builtInAssets(), blobs_);
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(onAutomationStarted), this);
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kMessageHandler, nullptr);
  g_signal_connect(content, "script-message-with-reply-received::pryn", G_CALLBACK(onScriptMessage), this);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, g_getenv("PRYN_DEVTOOLS") != nullptr);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", content,
                                       "settings", settings, "is-controlled-by-automation",
                                       options_.automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  events_ = std::make_unique<EventEmitter>(view_);
}

void HostWindow::connectSignals() {
  g_signal_connect(window_, "delete-event", G_CALLBACK(onDeleteEvent), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(onKeyPress), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(onConfigure), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     static_cast<HostWindow*>(self)->quitSoon(static_cast<HostWindow*>(self)->exitCode_);
                   }),
                   this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
  g_signal_connect(view_, "drag-data-received", G_CALLBACK(onDragDataReceived), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), this);
}

void HostWindow::start() {
  webkit_web_view_load_uri(view_, kStartUri);
  gtk_widget_show_all(window_);
  gtk_widget_grab_focus(GTK_WIDGET(view_));
  forwardStartupRequests();
  updates_->startCheck();
}

// The delays give the page time to load and subscribe; timeouts on the main
// loop go with the window (removed in the destructor), so none outlives it.
void HostWindow::forwardStartupRequests() {
  std::vector<std::string> paths = qualifyingPaths(options_.arguments);
  if (!paths.empty()) emitLater(kOpenPathDelayMs, events::kAppOpenPath, paths);
  if (auto request = automationOpenFromEnvironment()) {
    nlohmann::json payload{{"path", request->path}, {"autoOcr", request->autoOcr}};
    for (guint delay : kAutomationOpenDelaysMs) emitLater(delay, events::kZorelOpen, payload);
  }
}

void HostWindow::emitLater(guint delayMs, std::string_view name, nlohmann::json payload) {
  struct Later {
    HostWindow* self;
    std::string_view name;
    nlohmann::json payload;
  };
  guint source = g_timeout_add_full(
      G_PRIORITY_DEFAULT, delayMs,
      [](gpointer data) -> gboolean {
        auto* later = static_cast<Later*>(data);
        later->self->events_->emit(later->name, later->payload);
        return G_SOURCE_REMOVE;
      },
      new Later{this, name, std::move(payload)}, [](gpointer data) { delete static_cast<Later*>(data); });
  startupSources_.push_back(source);
}

void HostWindow::quitSoon(int code) {
  exitCode_ = code;
  // Let the current reply reach the page before the loop ends.
  g_idle_add([](gpointer) -> gboolean {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }, nullptr);
}

void HostWindow::exitApplication(int code) {
  if (exitGuard_.onExitRequest() == ExitDecision::HoldBack) {
    events_->emit(events::kAppExitRequested, nullptr);
    return;
  }
  quitSoon(code);
}

void HostWindow::restartApplication(const std::filesystem::path& program) {
  if (exitGuard_.onExitRequest() == ExitDecision::HoldBack) events_->emit(events::kAppExitRequested, nullptr);
  restartProgram_ = program;
  quitSoon(0);
}

void HostWindow::destroyWindow() {
  // Reply to the page first; destroy on the next idle.
  g_idle_add([](gpointer window) -> gboolean {
    gtk_widget_destroy(GTK_WIDGET(window));
    return G_SOURCE_REMOVE;
  }, window_);
}

void HostWindow::showFileDialog(const FileDialogRequest& request, Responder answer) {
  pryn::host::showFileDialog(GTK_WINDOW(window_), request, std::move(answer));
}

void HostWindow::requestWindowClose() {
  g_idle_add([](gpointer window) -> gboolean {
    gtk_window_close(GTK_WINDOW(window));
    return G_SOURCE_REMOVE;
  }, window_);
}

void HostWindow::setWindowTitle(const std::string& title) { gtk_window_set_title(GTK_WINDOW(window_), title.c_str()); }

std::vector<std::string> HostWindow::takeDroppedPaths() { return std::exchange(droppedPaths_, {}); }

void HostWindow::openExternal(const std::string& uri) {
  if (!isExternalUri(uri)) throw UserError("Only web and mail links can be opened: " + uri);
  GError* error = nullptr;
  if (!gtk_show_uri_on_window(GTK_WINDOW(window_), uri.c_str(), GDK_CURRENT_TIME, &error)) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw UserError("Could not open " + uri + ": " + message);
  }
}

void HostWindow::postToMainLoop(std::function<void(HostActions&)> step) {
  struct Posted {
    HostWindow* host;
    std::function<void(HostActions&)> step;
  };
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* posted = static_cast<Posted*>(data);
        try {
          posted->step(*posted->host);
        } catch (const std::exception&) {
          // A step from another thread has no caller to tell.
        }
        return G_SOURCE_REMOVE;
      },
      new Posted{this, std::move(step)}, [](gpointer data) { delete static_cast<Posted*>(data); });
}

void HostWindow::pageReady() {
  pageAlive_ = true;
  events_->pageReady();
}

// GTK 3 reports sizes and root positions in logical pixels already.
WindowGeometry HostWindow::windowGeometry() {
  WindowGeometry geometry;
  gtk_window_get_size(GTK_WINDOW(window_), &geometry.width, &geometry.height);
  gtk_window_get_position(GTK_WINDOW(window_), &geometry.x, &geometry.y);
  return geometry;
}

void HostWindow::setWindowGeometry(int width, int height, std::optional<std::pair<int, int>> position) {
  gtk_window_resize(GTK_WINDOW(window_), width, height);
  if (position) gtk_window_move(GTK_WINDOW(window_), position->first, position->second);
}

void HostWindow::performPredefined(PredefinedAction action) {
  switch (action) {
    case PredefinedAction::Cut: webkit_web_view_execute_editing_command(view_, WEBKIT_EDITING_COMMAND_CUT); break;
    case PredefinedAction::Copy: webkit_web_view_execute_editing_command(view_, WEBKIT_EDITING_COMMAND_COPY); break;
    case PredefinedAction::Paste: webkit_web_view_execute_editing_command(view_, WEBKIT_EDITING_COMMAND_PASTE); break;
    case PredefinedAction::SelectAll:
      webkit_web_view_execute_editing_command(view_, WEBKIT_EDITING_COMMAND_SELECT_ALL);
      break;
    case PredefinedAction::Minimize: gtk_window_iconify(GTK_WINDOW(window_)); break;
    case PredefinedAction::Maximize:
      if (gtk_window_is_maximized(GTK_WINDOW(window_))) gtk_window_unmaximize(GTK_WINDOW(window_));
      else gtk_window_maximize(GTK_WINDOW(window_));
      break;
    case PredefinedAction::CloseWindow: gtk_window_close(GTK_WINDOW(window_)); break;
    case PredefinedAction::None: break;
  }
}

// The window's close button (or File › Close). A clean document closes at
// once; a dirty one goes to the page, which asks the user and answers with
// permit_exit + destroy_window. A hung or dead page must not trap the user.
bool HostWindow::onCloseRequest() {
  if (exitGuard_.onExitRequest() == ExitDecision::Proceed || !pageAlive_) return false;
  events_->emit(events::kWindowCloseRequested, nullptr);
  probeHungPage();
  return true;
}

void HostWindow::probeHungPage() {
  if (closeProbe_ != 0) return;
  auto* answered = new bool(false);
  struct Probe {
    HostWindow* self;
    bool* answered;
  };
  webkit_web_view_evaluate_javascript(
      view_, "0", -1, nullptr, nullptr, nullptr,
      [](GObject*, GAsyncResult*, gpointer data) { *static_cast<bool*>(data) = true; }, answered);
  closeProbe_ = g_timeout_add_full(G_PRIORITY_DEFAULT, kHungPageMilliseconds, [](gpointer data) -> gboolean {
    auto* probe = static_cast<Probe*>(data);
    HostWindow* self = probe->self;
    self->closeProbe_ = 0;
    if (!*probe->answered) {
      GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(self->window_), GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                                 GTK_BUTTONS_NONE, "Pryn Write is not responding.");
      gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog),
                                               "Close the window anyway? Unsaved changes will be lost.");
      gtk_dialog_add_buttons(GTK_DIALOG(dialog), "Keep Waiting", GTK_RESPONSE_CANCEL, "Close Anyway",
                             GTK_RESPONSE_ACCEPT, nullptr);
      if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        self->pageAlive_ = false;
        gtk_widget_destroy(self->window_);
      }
      gtk_widget_destroy(dialog);
    }
    // The answered flag is left for a late reply; it is tiny.
    return G_SOURCE_REMOVE;
  }, new Probe{this, answered}, [](gpointer data) { delete static_cast<Probe*>(data); });
}

// Every move or resize; the page waits for the window to settle before it saves.
gboolean HostWindow::onConfigure(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<HostWindow*>(self)->events_->emit(events::kWindowGeometryChanged, nullptr);
  return FALSE;
}

gboolean HostWindow::onDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  return static_cast<HostWindow*>(self)->onCloseRequest() ? TRUE : FALSE;
}

// Keys go to the page before the menu's accelerators, so text fields keep
// Ctrl+C/X/V/A/Z; WebKit hands back the keys the page leaves unhandled, and
// those reach the accelerators on the second pass.
gboolean HostWindow::onKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer self) {
  auto* host = static_cast<HostWindow*>(self);
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
  if (focus != GTK_WIDGET(host->view_) || (event->state & GDK_CONTROL_MASK) == 0) return FALSE;
  return gtk_window_propagate_key_event(GTK_WINDOW(widget), event);
}

// Commands may answer later (dialogs, background work): the reply and its
// script context are kept until the answer comes, always on the main loop.
gboolean HostWindow::onScriptMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                     gpointer self) {
  auto* host = static_cast<HostWindow*>(self);
  JSCContext* script = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
  webkit_script_message_reply_ref(reply);
  Responder answer = [script, reply](Reply answer) {
    nlohmann::json envelope = answer.ok ? nlohmann::json{{"ok", std::move(answer.result)}}
                                        : nlohmann::json{{"err", answer.error}};
    std::string text = envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    JSCValue* result = jsc_value_new_string(script, text.c_str());
    webkit_script_message_reply_return_value(reply, result);
    g_object_unref(result);
    webkit_script_message_reply_unref(reply);
    g_object_unref(script);
  };
  CommandContext context{*host};
  if (!jsc_value_is_string(value)) {
    answer(Reply{false, nullptr, CommandChannel::kMalformedMessage});
    return TRUE;
  }
  char* text = jsc_value_to_string(value);
  host->channel_.dispatchMessage(text, context, std::move(answer));
  g_free(text);
  return TRUE;
}

gboolean HostWindow::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer self) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri.rfind("app://", 0) == 0) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  if (isExternalUri(uri)) {
    try {
      static_cast<HostWindow*>(self)->openExternal(uri);
    } catch (const std::exception&) {
      // Nothing to show: the page asked for a link the system cannot open.
    }
  }
  return TRUE;
}

// WebKitGTK gives pages no dropped files, so the paths are kept here and the
// page takes them with take_dropped_paths from its drop handler.
void HostWindow::onDragDataReceived(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint, guint,
                                    gpointer self) {
  gchar** uris = gtk_selection_data_get_uris(data);
  if (uris == nullptr) return;
  std::vector<std::string> paths;
  for (gchar** uri = uris; *uri != nullptr; ++uri) {
    gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
    if (path != nullptr) paths.emplace_back(path);
    g_free(path);
  }
  g_strfreev(uris);
  if (!paths.empty()) static_cast<HostWindow*>(self)->droppedPaths_ = std::move(paths);
}

void HostWindow::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* host = static_cast<HostWindow*>(self);
  if (event == WEBKIT_LOAD_STARTED) host->events_->pageLoading();
  // The start-up benchmark (bench/host) measures process start to first load.
  if (event == WEBKIT_LOAD_FINISHED && g_getenv("PRYN_BENCH_EXIT_AFTER_LOAD") != nullptr) {
    std::printf("load-finished-ms %.1f\n", (g_get_monotonic_time() - host->options_.startMicros) / 1000.0);
    std::fflush(stdout);
    host->quitSoon(0);
  }
}

void HostWindow::onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer self) {
  auto* host = static_cast<HostWindow*>(self);
  host->pageAlive_ = false;
  // Reload so the user gets a working window back (the document is lost either way).
  webkit_web_view_load_uri(view, kStartUri);
}

void HostWindow::onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "prynwrite");
  webkit_application_info_set_version(info, PRYN_VERSION_MAJOR, PRYN_VERSION_MINOR, PRYN_VERSION_PATCH);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*, gpointer self) {
                     return static_cast<HostWindow*>(self)->view_;
                   }),
                   self);
}

}  // namespace pryn::host
