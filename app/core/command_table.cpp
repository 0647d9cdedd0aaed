// The host's command table: every command the page may call, its arguments,
// its kind and the call behind it. Keep it a thin map; logic lives in the
// engine, and what needs the window goes through HostActions.
//
// Adding a command: one row in commandTable() below, one row in docs/host.md's
// command list, and one function in ui/host/host.ts.
#include "core/command_table.h"

#include <cstdlib>
#include <memory>

#include "base/errors.h"
#include "convert/import/import_dispatcher.h"
#include "core/account_commands.h"
#include "core/document_helper_commands.h"
#include "core/engine_commands.h"
#include "core/event_table.h"
#include "core/mail_merge_commands.h"
#include "ocr/ocr_engine.h"
#include "ollama/ollama_client.h"
#include "services/file_commands.h"
#include "services/recent_files.h"

namespace pryn::host {
namespace {

using services::RecentFile;
constexpr ArgType kString = ArgType::String;
// Larger than any screen; keeps a corrupt stored size from asking GTK for absurd windows.
constexpr int kLargestWindowSide = 32768;

// Reads a string argument the channel has already validated; at() and get_ref throw if the key is
// missing or not a string.
const std::string& text(const json& args, const char* key) { return args.at(key).get_ref<const std::string&>(); }

// Each recent file becomes {"path", "name"}; an empty list answers [].
json recentFilesJson(const std::vector<RecentFile>& files) {
  json list = json::array();
  for (const RecentFile& file : files) list.push_back({{"path", file.path}, {"name", file.name}});
  return list;
}

// Range-checks one window dimension. For a width, least is 1, so 0 fails; for x, least is -32768,
// so -500 passes. Any value above 32768 fails. A failure throws UserError before the host is asked
// to do anything.
int windowSide(const json& args, const char* key, std::int64_t least) {
  std::int64_t value = args.at(key).get<std::int64_t>();
  if (value < least || value > kLargestWindowSide) throw UserError("The window size or position is out of range.");
  return static_cast<int>(value);
}

using Handler = CommandHandler;

// Wraps a handler that answers nothing.
template <typename Action>
CommandHandler answersNull(Action action) {
  // The action's result is discarded and the page receives null.
  return [action](const json& args, CommandContext& context) {
    action(args, context);
    return json(nullptr);
  };
}

// Both x and y must be present for the window to move; a single coordinate is ignored and only the
// size changes.
std::optional<std::pair<int, int>> windowPosition(const json& args) {
  if (!args.contains("x") || !args.contains("y")) return std::nullopt;
  return std::pair{windowSide(args, "x", -kLargestWindowSide), windowSide(args, "y", -kLargestWindowSide)};
}

// Builds the request from the arguments. If the automation queue has an answer, it replies at
// once; otherwise the native dialog answers later through the responder, so the row is registered
// as deferred.
DeferredHandler fileDialog(DialogKind kind, std::shared_ptr<DialogAutomation> automation) {
  return [kind, automation](const json& args, CommandContext& context, Responder answer) {
    FileDialogRequest request = fileDialogRequestFrom(kind, args);
    json path;
    if (automation->answer(request, path)) return answer(Reply{true, std::move(path), {}});
    context.host.showFileDialog(request, std::move(answer));
  };
}

// Under automation the e2e tests may point the client at a scripted server on
// another loopback port; the app itself always talks to the standard one.
ollama::OllamaClient localModelClient(bool automation) {
  // The port variable is read only under automation; without it the client uses its default port.
  const char* port = automation ? std::getenv("PRYN_TEST_OLLAMA_PORT") : nullptr;
  if (port == nullptr) return ollama::OllamaClient();
  return ollama::OllamaClient(static_cast<std::uint16_t>(std::strtoul(port, nullptr, 10)));
}

// The size is taken before the bytes are moved into the store, so the reply reports the stored
// length.
json blobJson(BlobStore& blobs, Bytes bytes) {
  size_t size = bytes.size();
  return json{{"blob", blobs.put(std::move(bytes))}, {"size", size}};
}

}  // namespace

std::vector<CommandRow> commandTable(ExitGuard& exitGuard, BlobStore& blobs, bool automation, EventSink sendEvent,
                                     MainLoopPost post, std::shared_ptr<UpdateService> updates) {
  // A missing update service is replaced by one built with no configuration, so the update rows
  // always have a target.
  if (!updates) updates = std::make_shared<UpdateService>(std::nullopt);
  constexpr ArgType kBytes = ArgType::ByteArray;
  constexpr ArgType kBoolean = ArgType::Boolean;
  constexpr ArgType kInteger = ArgType::Integer;
  constexpr ArgType kArray = ArgType::Array;
  // One EngineCalls instance, sharing the caller's blob store, backs every engine row, so any
  // state it keeps between calls is common to them.
  auto engine = std::make_shared<EngineCalls>(blobs);
  // One DialogAutomation is shared by the file dialog rows and the automation rows that queue
  // answers and read requests.
  auto dialogs = std::make_shared<DialogAutomation>();
  dialogs->enabled = automation;
  // Raw pointers are captured, so the exit guard and blob store must outlive every handler in the
  // table.
  ExitGuard* guard = &exitGuard;
  BlobStore* store = &blobs;
  // Built once and copied into the rows that use it.
  const ollama::OllamaClient localModel = localModelClient(automation);
  std::vector<CommandRow> rows = {
      // Files
      {"read_file_bytes", {{"path", kString}},
       Handler([](const json& args, CommandContext&) { return bytesToJson(services::readFileBytes(text(args, "path"))); })},
      {"write_file_bytes", {{"path", kString}, {"contents", kBytes}},
       answersNull([](const json& args, CommandContext&) {
         services::writeFileBytes(text(args, "path"), bytesFrom(args.at("contents")));
       })},
      {"file_stat", {{"path", kString}}, Handler([](const json& args, CommandContext&) -> json {
         // A path without stat information answers null instead of failing.
         auto stat = services::fileStat(text(args, "path"));
         if (!stat) return nullptr;
         return {{"mtime_ms", stat->mtimeMs}, {"size", stat->size}};
       })},
      {"read_file_if_exists", {{"path", kString}}, Handler([](const json& args, CommandContext&) -> json {
         auto bytes = services::readFileIfExists(text(args, "path"));
         // A missing file answers null; its bytes otherwise come back as a byte array.
         return bytes ? bytesToJson(*bytes) : json(nullptr);
       })},
      {"remove_file_quiet", {{"path", kString}},
       answersNull([](const json& args, CommandContext&) { services::removeFileQuiet(text(args, "path")); })},
      {"app_data_file", {{"name", kString}},
       Handler([](const json& args, CommandContext&) { return json(services::appDataFile(text(args, "name"))); })},
      {"get_recent_files", {}, Handler([](const json&, CommandContext&) {
         return recentFilesJson(services::loadRecentFiles(services::recentFilesPath()));
       })},
      {"add_recent_file", {{"path", kString}}, Handler([](const json& args, CommandContext&) {
         return recentFilesJson(services::addRecentFile(services::recentFilesPath(), text(args, "path")));
       })},
      {"pryn_apps_default_roots", {},
       Handler([](const json&, CommandContext&) { return json(services::prynAppsDefaultRoots()); })},
      {"remove_file_at_exit", {{"path", kString, true}}, answersNull([guard](const json& args, CommandContext&) {
         // Without a path, the guard receives nullopt.
         guard->removeAtExit(args.contains("path") ? std::optional<std::string>(text(args, "path")) : std::nullopt);
       })},
      {"convert_doc_to_docx", {{"contents", kBytes}},
       Handler([](const json&, CommandContext&) -> json { throw UserError(convert::kLegacyDocMessage); })},
      {"open_dialog", {{"title", kString}, {"filters", kArray}, {"multiple", kBoolean, true}}, fileDialog(DialogKind::Open, dialogs)},
      {"save_dialog", {{"title", kString}, {"defaultName", kString}, {"filters", kArray}, {"folder", kString, true}},
       fileDialog(DialogKind::Save, dialogs)},

      // Blobs: bulk bytes by handle (POST app://localhost/_upload, GET app://localhost/_blob/{handle})
      {"read_file_blob", {{"path", kString}}, Handler([store](const json& args, CommandContext&) {
         // The whole file is read into the store, and the page downloads it from /_blob/{handle}.
         return blobJson(*store, services::readFileBytes(text(args, "path")));
       })},
      {"write_file_blob", {{"path", kString}, {"blob", kString}},
       answersNull([store](const json& args, CommandContext&) {
         // require throws UserError when the handle is unknown or was evicted, and the file is not
         // written.
         services::writeFileBytes(text(args, "path"), *store->require(text(args, "blob")));
       })},
      {"release_blob", {{"blob", kString}},
       answersNull([store](const json& args, CommandContext&) { store->release(text(args, "blob")); })},

      // The engine
      {"import_file", {{"path", kString}}, BackgroundWork([engine](const json& args) { return engine->importFile(args); })},
      {"import_blob", {{"blob", kString}, {"name", kString}},
       BackgroundWork([engine](const json& args) { return engine->importBlob(args); })},
      {"compare_file", {{"path", kString}, {"html", kString}},
       BackgroundWork([engine](const json& args) { return engine->compareFile(args); })},
      {"export_document",
       {{"doc", ArgType::Object}, {"settings", ArgType::Object, true}, {"format", kString}, {"title", kString, true}},
       BackgroundWork([engine](const json& args) { return engine->exportDocument(args); })},
      {"untable_document", {{"doc", ArgType::Object}, {"settings", ArgType::Object, true}},
       BackgroundWork(untableDocumentCommand)},
      {"format_resume", {{"doc", ArgType::Object}, {"settings", ArgType::Object, true}}, BackgroundWork(formatResumeCommand)},
      {"pdf_open", {{"path", kString, true}, {"blob", kString, true}},
       BackgroundWork([engine](const json& args) { return engine->pdfOpen(args); })},
      {"pdf_render_page", {{"handle", kString}, {"page", kInteger}, {"scale", ArgType::Number}},
       BackgroundWork([engine](const json& args) { return engine->pdfRenderPage(args); })},
      {"pdf_reorder", {{"blob", kString}, {"order", kArray}},
       BackgroundWork([engine](const json& args) { return engine->pdfReorder(args); })},
      {"pdf_merge", {{"blobs", kArray}}, BackgroundWork([engine](const json& args) { return engine->pdfMerge(args); })},
      {"pdf_extract", {{"blob", kString}, {"pages", kArray}},
       BackgroundWork([engine](const json& args) { return engine->pdfExtract(args); })},
      {"pdf_compress", {{"blob", kString}, {"images", kBoolean, true}},
       BackgroundWork([engine](const json& args) { return engine->pdfCompress(args); })},
      {"pdf_fields", {{"blob", kString}}, BackgroundWork([engine](const json& args) { return engine->pdfFields(args); })},
      {"pdf_fill", {{"blob", kString}, {"values", ArgType::Object}},
       BackgroundWork([engine](const json& args) { return engine->pdfFill(args); })},
      {"pdf_apply_edits", {{"blob", kString}, {"marks", kArray}, {"values", ArgType::Object, true}},
       BackgroundWork([engine](const json& args) { return engine->pdfApplyEdits(args); })},
      {"pdf_close", {{"handle", kString}},
       Handler([engine](const json& args, CommandContext&) { return engine->pdfClose(args); })},
      {"ocr_available", {}, Handler([](const json&, CommandContext&) { return json(ocr::ocrAvailable()); })},
      {"ocr_image", {{"png", kBytes}}, BackgroundWork([engine](const json& args) { return engine->ocrImage(args); })},
      {"pdf_read_scanned",
       {{"blob", kString}, {"scannedPages", kArray}, {"pdfData", kString}, {"reading", kString, true}},
       BackgroundWork([engine, sendEvent](const json& args) {
         // Progress events are sent from the worker thread that runs the reading. An empty sink
         // simply drops them.
         return engine->pdfReadScanned(args, [sendEvent](const json& progress) {
           if (sendEvent) sendEvent(events::kScannedReadingProgress, progress);
         });
       })},
      {"pdf_read_scanned_cancel", {{"reading", kString}},
       answersNull([engine](const json& args, CommandContext&) { engine->cancelReading(text(args, "reading")); })},

      // Mail merge
      {"mail_merge_fields", {{"html", kString}}, BackgroundWork([](const json& args) { return mailMergeFields(args); })},
      {"mail_merge_read_csv", {{"path", kString}, {"fields", kArray}},
       BackgroundWork([store](const json& args) { return mailMergeReadCsv(args, *store); })},
      {"mail_merge_preview", {{"html", kString}, {"csv", kString}, {"mapping", kArray}},
       BackgroundWork([store](const json& args) { return mailMergePreview(args, *store); })},
      {"mail_merge_letters", {{"html", kString}, {"csv", kString}, {"mapping", kArray}},
       BackgroundWork([store](const json& args) { return mailMergeLetters(args, *store); })},

      // The local language model
      {"ollama_status", {}, BackgroundWork([localModel](const json&) { return localModel.status(); })},
      {"ollama_rewrite", {{"original", kString}},
       BackgroundWork([localModel](const json& args) { return json(localModel.rewrite(text(args, "original"))); })},

      // Updates
      {"update_check", {}, BackgroundWork([updates](const json&) { return updates->awaitCheck(); })},
      {"update_install", {}, BackgroundWork([updates, sendEvent](const json&) {
         // Install progress reaches the page as events; the command answers null only after
         // install returns.
         updates->install([sendEvent](const json& progress) {
           if (sendEvent) sendEvent(events::kUpdateProgress, progress);
         });
         return json(nullptr);
       })},
      {"update_restart", {}, answersNull([updates](const json&, CommandContext& context) {
         // The host restarts into the program the update service names.
         context.host.restartApplication(updates->restartProgram());
       })},

      // The window and the process
      {"set_document_dirty", {{"dirty", kBoolean}},
       answersNull([guard](const json& args, CommandContext&) { guard->setDocumentDirty(args.at("dirty").get<bool>()); })},
      {"permit_exit", {}, answersNull([guard](const json&, CommandContext&) { guard->permitExit(); })},
      {"allow_app_exit", {}, answersNull([guard](const json&, CommandContext& context) {
         // The guard is told exit is permitted before exitApplication runs, so the exit sees that
         // permission.
         guard->permitExit();
         context.host.exitApplication(0);
       })},
      {"destroy_window", {}, answersNull([](const json&, CommandContext& context) { context.host.destroyWindow(); })},
      {"set_window_title", {{"title", kString}},
       answersNull([](const json& args, CommandContext& context) { context.host.setWindowTitle(text(args, "title")); })},
      {"take_dropped_paths", {},
       Handler([](const json&, CommandContext& context) { return json(context.host.takeDroppedPaths()); })},
      {"open_external", {{"uri", kString}},
       answersNull([](const json& args, CommandContext& context) { context.host.openExternal(text(args, "uri")); })},
      {"page_ready", {}, answersNull([](const json&, CommandContext& context) { context.host.pageReady(); })},
      {"get_window_geometry", {}, Handler([](const json&, CommandContext& context) {
         // Logical pixels, in the shape that set_window_geometry takes back.
         WindowGeometry geometry = context.host.windowGeometry();
         return json{{"width", geometry.width}, {"height", geometry.height}, {"x", geometry.x}, {"y", geometry.y}};
       })},
      {"set_window_geometry",
       {{"width", kInteger}, {"height", kInteger}, {"x", kInteger, true}, {"y", kInteger, true}},
       answersNull([](const json& args, CommandContext& context) {
         // Both sides are checked before the position, so a bad width fails without moving the
         // window.
         int width = windowSide(args, "width", 1);
         int height = windowSide(args, "height", 1);
         context.host.setWindowGeometry(width, height, windowPosition(args));
       })},

      // Test hooks (--automation only)
      {"automation_close_window", {},
       answersNull([](const json&, CommandContext& context) { context.host.requestWindowClose(); }), true},
      {"automation_answer_dialogs", {{"answers", kArray}},
       answersNull([dialogs](const json& args, CommandContext&) { dialogs->queue(args.at("answers")); }), true},
      {"automation_dialog_requests", {}, Handler([dialogs](const json&, CommandContext&) { return dialogs->requests; }),
       true},
  };
  // The Halvex account
  for (CommandRow& row : accountCommands(automation, sendEvent, std::move(post))) rows.push_back(std::move(row));
  // The account rows follow the table's own rows, and automation-only rows among them are filtered
  // later in registerCommands.
  return rows;
}

void registerCommands(CommandChannel& channel, ExitGuard& exitGuard, BlobStore& blobs, bool automation,
                      EventSink events, MainLoopPost post, std::shared_ptr<UpdateService> updates) {
  // The table is rebuilt on each call, so every registration gets fresh engine, dialog and account
  // state.
  for (CommandRow& row :
       commandTable(exitGuard, blobs, automation, std::move(events), std::move(post), std::move(updates))) {
    // Rows marked automation-only are never registered in a normal run, so the page cannot call
    // them.
    if (row.automationOnly && !automation) continue;
    // The handler's variant kind picks the registration: answer at once, answer later, or run as
    // background work.
    std::visit(
        [&](auto& handler) {
          using Kind = std::decay_t<decltype(handler)>;
          if constexpr (std::is_same_v<Kind, CommandHandler>) channel.add(row.name, row.args, std::move(handler));
          else if constexpr (std::is_same_v<Kind, DeferredHandler>) channel.addDeferred(row.name, row.args, std::move(handler));
          else channel.addBackground(row.name, row.args, std::move(handler));
        },
        row.handler);
  }
}

}  // namespace pryn::host
