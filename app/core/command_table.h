#pragma once
// The host's one command surface: every command the page may call, with its
// argument schema, its kind and its handler, in one table (command_table.cpp).
// The channel is filled from it, docs/host.md is checked against it by
// tests/host/command_doc.test.cpp, and ui/host/host.ts offers one function per row.
#include <functional>
#include <memory>
#include <string_view>
#include <string>
#include <variant>
#include <vector>

#include "core/blob_store.h"
#include "core/command_channel.h"
#include "core/exit_guard.h"
#include "core/update_service.h"

namespace pryn::host {

// Immediate commands answer at once on the main loop; deferred ones answer
// later on the main loop (a native dialog); background ones run on a worker
// thread with nothing but their arguments.
enum class CommandKind { Immediate, Deferred, Background };

struct CommandRow {
  std::string name;
  std::vector<ArgSpec> args;
  std::variant<CommandHandler, DeferredHandler, BackgroundWork> handler;
  // Test hooks, registered only when WebDriver may drive the window.
  bool automationOnly = false;

  CommandKind kind() const { return static_cast<CommandKind>(handler.index()); }
};

// Sends an event to the page; callable from any thread.
using EventSink = std::function<void(std::string_view name, const json& payload)>;
// Runs a step with the window's actions on the main loop; callable from any thread.
using MainLoopPost = std::function<void(std::function<void(HostActions&)> step)>;

// The rows; handlers keep references to `exitGuard` and `blobs`. With
// `automation` the file dialogs record requests and take queued answers.
// Background work reports progress through `events`; work on other threads
// reaches the window through `post`. Without `updates`, no update is ever offered.
std::vector<CommandRow> commandTable(ExitGuard& exitGuard, BlobStore& blobs, bool automation, EventSink events = {},
                                     MainLoopPost post = {}, std::shared_ptr<UpdateService> updates = nullptr);

// Fills the channel from the table (automation-only rows when `automation`).
void registerCommands(CommandChannel& channel, ExitGuard& exitGuard, BlobStore& blobs, bool automation = false,
                      EventSink events = {}, MainLoopPost post = {}, std::shared_ptr<UpdateService> updates = nullptr);

}  // namespace pryn::host
