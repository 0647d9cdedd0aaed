#pragma once
// The one window: GTK frame, menu bar and the web view that shows the UI, with
// the command channel, events and the exit guard wired to it.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/blob_store.h"
#include "core/command_channel.h"
#include "core/exit_guard.h"
#include "core/menu_table.h"
#include "core/update_service.h"
#include "event_emitter.h"

namespace pryn::host {

struct HostOptions {
  bool automation = false;  // allow WebKitWebDriver to drive the view
  std::vector<std::string> arguments;
  gint64 startMicros = 0;  // g_get_monotonic_time() when main began
};

class HostWindow : public HostActions {
 public:
  explicit HostWindow(HostOptions options);
  ~HostWindow() override;

  // Shows the window and starts the delayed start-up emissions.
  void start();
  int exitCode() const { return exitCode_; }
  // The program to start in this process's place once the loop has ended (an installed update).
  const std::optional<std::filesystem::path>& restartProgram() const { return restartProgram_; }

  void exitApplication(int code) override;
  void destroyWindow() override;
  void setWindowTitle(const std::string& title) override;
  std::vector<std::string> takeDroppedPaths() override;
  void openExternal(const std::string& uri) override;
  // Runs a step on the main loop; callable from any thread.
  void postToMainLoop(std::function<void(HostActions&)> step);
  void pageReady() override;
  WindowGeometry windowGeometry() override;
  void setWindowGeometry(int width, int height, std::optional<std::pair<int, int>> position) override;
  void showFileDialog(const FileDialogRequest& request, Responder answer) override;
  void requestWindowClose() override;
  void restartApplication(const std::filesystem::path& program) override;

  EventEmitter& events() { return *events_; }
  WebKitWebView* view() const { return view_; }

 private:
  void createWebView();
  void connectSignals();
  void forwardStartupRequests();
  void emitLater(guint delayMs, std::string_view name, nlohmann::json payload);
  void quitSoon(int code);
  bool onCloseRequest();
  void probeHungPage();
  void performPredefined(PredefinedAction action);

  static gboolean onDeleteEvent(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean onConfigure(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean onKeyPress(GtkWidget*, GdkEventKey*, gpointer self);
  static gboolean onScriptMessage(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*, gpointer self);
  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
  static void onDragDataReceived(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData*, guint, guint, gpointer);
  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
  static void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession*, gpointer self);

  HostOptions options_;
  GtkWidget* window_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::unique_ptr<EventEmitter> events_;
  ExitGuard exitGuard_;
  std::shared_ptr<UpdateService> updates_;
  std::optional<std::filesystem::path> restartProgram_;
  BlobStore blobs_;
  CommandChannel channel_;
  GThreadPool* workers_ = nullptr;
  std::vector<std::string> droppedPaths_;
  std::vector<guint> startupSources_;
  guint closeProbe_ = 0;  // the pending hung-page check's timeout, removed with the window
  bool pageAlive_ = true;
  int exitCode_ = 0;
};

}  // namespace pryn::host
