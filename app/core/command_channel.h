#pragma once
// The command channel: a table of named commands with typed arguments. The
// channel checks names and arguments before any command runs, so commands can
// read their arguments without checking them again.
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "core/file_dialog_request.h"

namespace pryn::host {

using nlohmann::json;

enum class ArgType { String, Boolean, Number, Integer, ByteArray, Object, Array };

struct ArgSpec {
  std::string key;
  ArgType type;
  bool optional = false;
};

// The window's inner size and outer position, in logical pixels.
struct WindowGeometry {
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
};

// One answer per call: a JSON result or a plain message for the user.
struct Reply {
  bool ok = true;
  json result;
  std::string error;
};

// Receives a call's one answer; deferred commands call it later, on the main loop.
using Responder = std::function<void(Reply)>;

// What the native host does for commands that act on the window or process.
class HostActions {
 public:
  virtual ~HostActions() = default;
  virtual void exitApplication(int code) = 0;
  virtual void destroyWindow() = 0;
  virtual void setWindowTitle(const std::string& title) = 0;
  virtual std::vector<std::string> takeDroppedPaths() = 0;
  virtual void openExternal(const std::string& uri) = 0;
  virtual void pageReady() = 0;
  virtual WindowGeometry windowGeometry() = 0;
  // Resizes the window's inner area (the window manager may still enforce the
  // minimum size) and, when given, moves its outer position.
  virtual void setWindowGeometry(int width, int height, std::optional<std::pair<int, int>> position) = 0;
  // Shows the native file dialog; `answer` gets the chosen path, or null when cancelled.
  virtual void showFileDialog(const FileDialogRequest& request, Responder answer) = 0;
  // The same request as the window manager's close button (an automation hook).
  virtual void requestWindowClose() = 0;
  // Ends the event loop and starts `program` in this process's place. Unlike
  // an exit, a restart is not held back by unsaved changes (the page asked first).
  virtual void restartApplication(const std::filesystem::path& program) = 0;
};

struct CommandContext {
  HostActions& host;
};

using CommandHandler = std::function<json(const json& args, CommandContext& context)>;

// A command that answers later (a native dialog, work on another thread). It
// must call `answer` exactly once; exceptions it throws before that become the
// error reply.
using DeferredHandler = std::function<void(const json& args, CommandContext& context, Responder answer)>;
// Work that must not hold the main loop. It runs on a worker thread, so it
// gets only its arguments: no HostActions, nothing of GTK.
using BackgroundWork = std::function<json(const json& args)>;
// Runs `work` off the main thread and hands its reply to `done` on the main
// thread. The default runner runs both at once on the calling thread.
using BackgroundRunner = std::function<void(std::function<Reply()> work, Responder done)>;

struct Command {
  std::vector<ArgSpec> args;
  DeferredHandler run;
};

class CommandChannel {
 public:
  void add(const std::string& name, std::vector<ArgSpec> args, CommandHandler run);
  void addDeferred(const std::string& name, std::vector<ArgSpec> args, DeferredHandler run);
  void addBackground(const std::string& name, std::vector<ArgSpec> args, BackgroundWork work);
  bool has(const std::string& name) const { return commands_.count(name) != 0; }
  void setBackgroundRunner(BackgroundRunner runner) { runner_ = std::move(runner); }

  // Validates, runs and hands the wrapped answer to `answer` exactly once:
  // at once for plain commands, later for deferred and background ones.
  // UserError and other exceptions become the error message. Never throws.
  void dispatch(const std::string& name, const json& args, CommandContext& context, Responder answer) const;
  // The page's message: {"name": string, "args": object}; anything else is
  // answered with kMalformedMessage.
  static constexpr const char* kMalformedMessage = "Malformed command message";
  void dispatchMessage(const std::string& message, CommandContext& context, Responder answer) const;

  // dispatch for callers that need the answer now; a command that has not
  // answered by the time it returns fails with "Command {name} answers later".
  Reply call(const std::string& name, const json& args, CommandContext& context) const;
  Reply callFromMessage(const std::string& message, CommandContext& context) const;

 private:
  std::map<std::string, Command> commands_;
  BackgroundRunner runner_ = [](std::function<Reply()> work, Responder done) { done(work()); };
};

// Reads a byte-array argument (JSON array of integers 0–255).
Bytes bytesFrom(const json& value);
// Writes bytes as the documented JSON array of numbers.
json bytesToJson(const Bytes& bytes);

}  // namespace pryn::host
