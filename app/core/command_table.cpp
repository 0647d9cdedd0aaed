// The host's command table: every command the page may call, its arguments,
// and the engine call behind it. Keep it a thin map; logic lives in the engine.
#include "core/command_table.h"

#include "base/errors.h"
#include "core/engine_commands.h"
#include "services/file_commands.h"
#include "services/recent_files.h"

namespace pryn::host {
namespace {

using services::RecentFile;
constexpr ArgType kString = ArgType::String;
// Larger than any screen; keeps a corrupt stored size from asking GTK for absurd windows.
constexpr int kLargestWindowSide = 32768;

const std::string& text(const json& args, const char* key) { return args.at(key).get_ref<const std::string&>(); }

json recentFilesJson(const std::vector<RecentFile>& files) {
  json list = json::array();
  for (const RecentFile& file : files) list.push_back({{"path", file.path}, {"name", file.name}});
  return list;
}

const char* const kDocConversionMessage =
    "Legacy .doc files can be opened on a Mac automatically. On Windows, open the file in Word or LibreOffice, "
    "save it as .docx, then open that file in Pryn Write.";

void registerFileCommands(CommandChannel& channel) {
  channel.add("read_file_bytes", {{"path", kString}}, [](const json& args, CommandContext&) {
    return bytesToJson(services::readFileBytes(text(args, "path")));
  });
  channel.add("write_file_bytes", {{"path", kString}, {"contents", ArgType::ByteArray}},
              [](const json& args, CommandContext&) {
                services::writeFileBytes(text(args, "path"), bytesFrom(args.at("contents")));
                return json(nullptr);
              });
  channel.add("file_stat", {{"path", kString}}, [](const json& args, CommandContext&) -> json {
    auto stat = services::fileStat(text(args, "path"));
    if (!stat) return nullptr;
    return {{"mtime_ms", stat->mtimeMs}, {"size", stat->size}};
  });
  channel.add("read_file_if_exists", {{"path", kString}}, [](const json& args, CommandContext&) -> json {
    auto bytes = services::readFileIfExists(text(args, "path"));
    return bytes ? bytesToJson(*bytes) : json(nullptr);
  });
  channel.add("remove_file_quiet", {{"path", kString}}, [](const json& args, CommandContext&) {
    services::removeFileQuiet(text(args, "path"));
    return json(nullptr);
  });
  channel.add("app_data_file", {{"name", kString}},
              [](const json& args, CommandContext&) { return json(services::appDataFile(text(args, "name"))); });
  channel.add("get_recent_files", {}, [](const json&, CommandContext&) {
    return recentFilesJson(services::loadRecentFiles(services::recentFilesPath()));
  });
  channel.add("add_recent_file", {{"path", kString}}, [](const json& args, CommandContext&) {
    return recentFilesJson(services::addRecentFile(services::recentFilesPath(), text(args, "path")));
  });
  channel.add("pryn_apps_default_roots", {},
              [](const json&, CommandContext&) { return json(services::prynAppsDefaultRoots()); });
  channel.add("convert_doc_to_docx", {{"contents", ArgType::ByteArray}},
              [](const json&, CommandContext&) -> json { throw UserError(kDocConversionMessage); });
}

// Bulk bytes by handle: the page uploads with POST app://localhost/_upload and
// downloads from app://localhost/_blob/{handle}.
void registerBlobCommands(CommandChannel& channel, BlobStore& blobs) {
  channel.add("read_file_blob", {{"path", kString}}, [&blobs](const json& args, CommandContext&) {
    Bytes bytes = services::readFileBytes(text(args, "path"));
    size_t size = bytes.size();
    return json{{"blob", blobs.put(std::move(bytes))}, {"size", size}};
  });
  channel.add("write_file_blob", {{"path", kString}, {"blob", kString}}, [&blobs](const json& args, CommandContext&) {
    auto bytes = blobs.require(text(args, "blob"));
    services::writeFileBytes(text(args, "path"), *bytes);
    return json(nullptr);
  });
  channel.add("release_blob", {{"blob", kString}}, [&blobs](const json& args, CommandContext&) {
    blobs.release(text(args, "blob"));
    return json(nullptr);
  });
}

int windowSide(const json& args, const char* key, std::int64_t least) {
  std::int64_t value = args.at(key).get<std::int64_t>();
  if (value < least || value > kLargestWindowSide) throw UserError("The window size or position is out of range.");
  return static_cast<int>(value);
}

// Saving and restoring the window's placement; the page keeps the stored copy.
void registerWindowGeometryCommands(CommandChannel& channel) {
  channel.add("get_window_geometry", {}, [](const json&, CommandContext& context) {
    WindowGeometry geometry = context.host.windowGeometry();
    return json{{"width", geometry.width}, {"height", geometry.height}, {"x", geometry.x}, {"y", geometry.y}};
  });
  channel.add("set_window_geometry",
              {{"width", ArgType::Integer},
               {"height", ArgType::Integer},
               {"x", ArgType::Integer, true},
               {"y", ArgType::Integer, true}},
              [](const json& args, CommandContext& context) {
                int width = windowSide(args, "width", 1);
                int height = windowSide(args, "height", 1);
                std::optional<std::pair<int, int>> position;
                if (args.contains("x") && args.contains("y")) {
                  position = {windowSide(args, "x", -kLargestWindowSide), windowSide(args, "y", -kLargestWindowSide)};
                }
                context.host.setWindowGeometry(width, height, position);
                return json(nullptr);
              });
}

void registerWindowCommands(CommandChannel& channel, ExitGuard& exitGuard) {
  channel.add("set_document_dirty", {{"dirty", ArgType::Boolean}}, [&exitGuard](const json& args, CommandContext&) {
    exitGuard.setDocumentDirty(args.at("dirty").get<bool>());
    return json(nullptr);
  });
  channel.add("permit_exit", {}, [&exitGuard](const json&, CommandContext&) {
    exitGuard.permitExit();
    return json(nullptr);
  });
  channel.add("allow_app_exit", {}, [&exitGuard](const json&, CommandContext& context) {
    exitGuard.permitExit();
    context.host.exitApplication(0);
    return json(nullptr);
  });
  channel.add("destroy_window", {}, [](const json&, CommandContext& context) {
    context.host.destroyWindow();
    return json(nullptr);
  });
  channel.add("set_window_title", {{"title", kString}}, [](const json& args, CommandContext& context) {
    context.host.setWindowTitle(text(args, "title"));
    return json(nullptr);
  });
  channel.add("take_dropped_paths", {},
              [](const json&, CommandContext& context) { return json(context.host.takeDroppedPaths()); });
  channel.add("open_external", {{"uri", kString}}, [](const json& args, CommandContext& context) {
    context.host.openExternal(text(args, "uri"));
    return json(nullptr);
  });
  channel.add("page_ready", {}, [](const json&, CommandContext& context) {
    context.host.pageReady();
    return json(nullptr);
  });
  registerWindowGeometryCommands(channel);
}

}  // namespace

void registerCommands(CommandChannel& channel, ExitGuard& exitGuard, BlobStore& blobs) {
  registerFileCommands(channel);
  registerBlobCommands(channel, blobs);
  registerWindowCommands(channel, exitGuard);
  registerEngineCommands(channel, blobs);
}

}  // namespace pryn::host
