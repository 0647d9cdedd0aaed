/*
 * Drives the desktop host layer through a fake HostActions that records exit, window and geometry
 * calls instead of performing them. The Channel fixture registers the commands on a CommandChannel
 * together with an ExitGuard and a BlobStore. It then sends named calls with JSON arguments and
 * inspects the Reply, the guard, the blobs or the fake host. The other tests call pure helpers
 * directly: the menu table, accelerator conversion, startup path filtering, packed assets,
 * save-dialog extensions, dialog automation and the external link filter.
 */
#include <gtest/gtest.h>

#include <set>

#include "../support/temp_dir.h"
#include "base/errors.h"
#include "core/blob_store.h"
#include "core/command_channel.h"
#include "core/command_table.h"
#include "core/exit_guard.h"
#include "core/external_links.h"
#include "core/file_dialog_request.h"
#include "core/menu_table.h"
#include "core/packed_assets.h"
#include "core/startup_requests.h"

namespace pryn::host {
namespace {

using pryn::testing::ScopedEnv;
using pryn::testing::TempDir;
using pryn::testing::writeText;

// Stands in for the window and process so that command effects can be asserted: each call is
// recorded in a public field, and the file dialog answers at once with an ok reply whose result is
// null.
class FakeHost : public HostActions {
 public:
  void exitApplication(int code) override { exitCodes.push_back(code); }
  void destroyWindow() override { ++destroyed; }
  void setWindowTitle(const std::string& title) override { this->title = title; }
  // std::exchange hands back the queued paths and leaves the list empty, so a second take returns
  // nothing.
  std::vector<std::string> takeDroppedPaths() override { return std::exchange(dropped, {}); }
  void openExternal(const std::string&) override {}
  void pageReady() override {}
  WindowGeometry windowGeometry() override { return geometry; }
  // x and y change only when a position is passed. geometrySets counts every call that reaches the
  // host, which lets tests show that refused sizes stopped earlier.
  void setWindowGeometry(int width, int height, std::optional<std::pair<int, int>> position) override {
    geometry.width = width;
    geometry.height = height;
    if (position) std::tie(geometry.x, geometry.y) = *position;
    ++geometrySets;
  }

  std::vector<int> exitCodes;
  WindowGeometry geometry;
  int geometrySets = 0;
  int destroyed = 0;
  std::string title;
  std::vector<std::string> dropped;
  void showFileDialog(const FileDialogRequest&, Responder answer) override { answer(Reply{true, nullptr, {}}); }
  void requestWindowClose() override {}
  void restartApplication(const std::filesystem::path&) override {}
};

class Channel : public ::testing::Test {
 protected:
  // Registration happens in the constructor body, after all four members exist, so the commands
  // can be bound to this fixture's guard and blobs.
  Channel() { registerCommands(channel, guard, blobs); }
  // Each call gets a fresh CommandContext around the fake host; the default empty object stands
  // for a command sent with no arguments.
  Reply call(const std::string& name, const json& args = json::object()) {
    CommandContext context{host};
    return channel.call(name, args, context);
  }
  CommandChannel channel;
  ExitGuard guard;
  BlobStore blobs;
  FakeHost host;
};

// Names match case-sensitively, and type checks run before a command body: 256 is outside the 0 to
// 255 byte range, and the string "yes" is not a boolean.
TEST_F(Channel, RefusesUnknownNamesAndBadArgumentsBeforeRunning) {
  struct Case {
    const char* name;
    json args;
    const char* message;
  } cases[] = {
      {"Read_File_Bytes", {{"path", "/x"}}, "Unknown command: Read_File_Bytes"},
      {"read_file_bytes", json::object(), "Command read_file_bytes: missing argument `path`"},
      {"read_file_bytes", {{"path", 3}}, "Command read_file_bytes: argument `path` must be a string"},
      {"write_file_bytes", {{"path", "/tmp/x"}, {"contents", {1, 256}}},
       "Command write_file_bytes: argument `contents` must be an array of bytes"},
      {"set_document_dirty", {{"dirty", "yes"}}, "Command set_document_dirty: argument `dirty` must be a boolean"},
  };
  for (const Case& c : cases) {
    Reply reply = call(c.name, c.args);
    EXPECT_FALSE(reply.ok) << c.name;
    EXPECT_EQ(reply.error, c.message);
  }
  // The refused set_document_dirty call left the guard untouched, so validation happens before any
  // effect.
  EXPECT_FALSE(guard.documentDirty());
}

TEST_F(Channel, FileRoundTripWithBytesAsNumbers) {
  TempDir dir;
  std::string path = (dir / "sub" / "f.bin").string();
  // The sub folder does not exist yet, so the write must create parent folders; bytes cross the
  // channel as plain JSON numbers.
  ASSERT_TRUE(call("write_file_bytes", {{"path", path}, {"contents", {0, 127, 255}}}).ok);
  Reply read = call("read_file_bytes", {{"path", path}});
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.result, json({0, 127, 255}));
  Reply stat = call("file_stat", {{"path", path}});
  EXPECT_EQ(stat.result["size"], 3);
  // A missing file is not an error for file_stat: the result is simply null.
  EXPECT_TRUE(call("file_stat", {{"path", path + ".none"}}).result.is_null());
}

TEST_F(Channel, ExtraKeysAreIgnored) {
  TempDir dir;
  // Neither the unknown extra key nor the absence of the file makes the quiet removal fail.
  EXPECT_TRUE(call("remove_file_quiet", {{"path", (dir / "x").string()}, {"extra", 1}}).ok);
}

TEST_F(Channel, DocConversionHasItsFixedMessage) {
  Reply reply = call("convert_doc_to_docx", {{"contents", json::array()}});
  EXPECT_FALSE(reply.ok);
  // rfind with position 0 is a prefix check: the message must start with this sentence but may go
  // on.
  EXPECT_EQ(reply.error.rfind("Legacy .doc files can be opened on a Mac automatically.", 0), 0u);
}

TEST_F(Channel, RecentFilesThroughTheDataFolder) {
  TempDir dir;
  ScopedEnv env;
  // Pointing APPDATA at the temporary folder keeps the recent list inside it; merely reading the
  // list creates the data folder there.
  env.set("APPDATA", dir.path().string());
  Reply empty = call("get_recent_files");
  EXPECT_EQ(empty.result, json::array());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "com.prynwrite.app"));
  Reply added = call("add_recent_file", {{"path", "/docs/Letter.docx"}});
  // Adding returns the whole updated list, each entry named by the last component of its path.
  EXPECT_EQ(added.result, json::parse(R"([{"path":"/docs/Letter.docx","name":"Letter.docx"}])"));
  // Valid JSON followed by junk must be reported with the parser's position, not read as an empty
  // list.
  writeText(dir / "com.prynwrite.app" / "recent-files.json", "[] x");
  Reply broken = call("get_recent_files");
  EXPECT_FALSE(broken.ok);
  EXPECT_NE(broken.error.find(" at line 1 column "), std::string::npos) << broken.error;
}

TEST_F(Channel, ExitGuardCommands) {
  // A dirty document holds back a close request until allow_app_exit, which exits through the host
  // with code 0 and lets later requests proceed.
  call("set_document_dirty", {{"dirty", true}});
  EXPECT_EQ(guard.onExitRequest(), ExitDecision::HoldBack);
  call("allow_app_exit");
  EXPECT_EQ(host.exitCodes, std::vector<int>{0});
  EXPECT_EQ(guard.onExitRequest(), ExitDecision::Proceed);
}

TEST_F(Channel, TheFileRemovedAtExitIsTheLastOneNamed) {
  TempDir dir;
  std::string first = (dir / "first.json").string();
  std::string second = (dir / "second.json").string();
  writeText(first, "{}");
  writeText(second, "{}");
  // Only one exit file is remembered: naming second replaces first, so removeExitFile deletes
  // second and leaves first.
  ASSERT_TRUE(call("remove_file_at_exit", {{"path", first}}).ok);
  ASSERT_TRUE(call("remove_file_at_exit", {{"path", second}}).ok);
  guard.removeExitFile();
  EXPECT_TRUE(std::filesystem::exists(first));
  EXPECT_FALSE(std::filesystem::exists(second));

  writeText(second, "{}");
  ASSERT_TRUE(call("remove_file_at_exit", {{"path", second}}).ok);
  // A call with no path clears the remembered file, so nothing is deleted.
  ASSERT_TRUE(call("remove_file_at_exit").ok);
  guard.removeExitFile();
  EXPECT_TRUE(std::filesystem::exists(second));
}

TEST_F(Channel, BlobsCarryFileContents) {
  TempDir dir;
  writeText(dir / "in.pdf", "%PDF-1.7");
  // read_file_blob keeps the bytes in the store and returns a handle plus the size, 8 for the
  // eight characters written.
  Reply read = call("read_file_blob", {{"path", (dir / "in.pdf").string()}});
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.result["size"], 8);
  std::string handle = read.result["blob"];
  ASSERT_TRUE(call("write_file_blob", {{"path", (dir / "out.pdf").string()}, {"blob", handle}}).ok);
  EXPECT_EQ(pryn::testing::readText(dir / "out.pdf"), "%PDF-1.7");
  call("release_blob", {{"blob", handle}});
  // After release_blob the handle no longer resolves, so writing from it fails.
  EXPECT_FALSE(call("write_file_blob", {{"path", (dir / "x").string()}, {"blob", handle}}).ok);
}

TEST(BlobStoreBudget, DropsTheOldestBlobsPastItsBudgetAndCountsReleases) {
  // With a 10-byte budget, first (4) and released (4) make 8, and the release brings the total
  // back to 4. second then makes 8 and nothing is dropped; third makes 12, so the oldest, first,
  // goes.
  BlobStore store(10);
  std::string first = store.put(Bytes(4, 1));
  std::string released = store.put(Bytes(4, 2));
  store.release(released);
  std::string second = store.put(Bytes(4, 3));
  EXPECT_TRUE(store.get(first));  // 8 bytes held: the release made room
  std::string third = store.put(Bytes(4, 4));
  EXPECT_FALSE(store.get(first));
  EXPECT_TRUE(store.get(second) && store.get(third));
  // A 50-byte blob alone exceeds the budget; older blobs are dropped, but the newest is kept.
  std::string huge = store.put(Bytes(50, 5));
  EXPECT_TRUE(store.get(huge));  // the newest stays even alone over the budget
  EXPECT_FALSE(store.get(third));
}

TEST_F(Channel, MalformedMessagesAreRefused) {
  CommandContext context{host};
  // Text that is not JSON and a message without a name share one error; a message without args is
  // accepted.
  EXPECT_EQ(channel.callFromMessage("not json", context).error, "Malformed command message");
  EXPECT_EQ(channel.callFromMessage(R"({"args":{}})", context).error, "Malformed command message");
  EXPECT_TRUE(channel.callFromMessage(R"({"name":"permit_exit"})", context).ok);
  // Copying the arguments of a message nested this deep would overflow the stack.
  std::string deep = R"({"name":"export_document","args":{"doc":)" + std::string(200000, '[') +
                     std::string(200000, ']') + "}}";
  EXPECT_EQ(channel.callFromMessage(deep, context).error, "The document is nested too deeply.");
}

TEST_F(Channel, WindowGeometryRoundTripsAndRefusesAbsurdSizes) {
  // A negative x is accepted, and get_window_geometry echoes exactly what the host stored.
  ASSERT_TRUE(call("set_window_geometry", {{"width", 800}, {"height", 600}, {"x", -20}, {"y", 40}}).ok);
  EXPECT_EQ(call("get_window_geometry").result, json({{"width", 800}, {"height", 600}, {"x", -20}, {"y", 40}}));
  ASSERT_TRUE(call("set_window_geometry", {{"width", 1000}, {"height", 700}}).ok);
  EXPECT_EQ(call("get_window_geometry").result["x"], -20);  // no position given: stays put
  // Zero width, a height of 2^40 and an x of -2^40 are all out of range and share one message.
  for (const json& args : {json{{"width", 0}, {"height", 600}}, json{{"width", 800}, {"height", 1LL << 40}},
                           json{{"width", 800}, {"height", 600}, {"x", -(1LL << 40)}, {"y", 0}}}) {
    Reply reply = call("set_window_geometry", args);
    EXPECT_FALSE(reply.ok) << args;
    EXPECT_EQ(reply.error, "The window size or position is out of range.");
  }
  // A fractional width is refused as well; its message is not checked here.
  EXPECT_FALSE(call("set_window_geometry", {{"width", 800.5}, {"height", 600}}).ok);
  // Only the two valid calls reached the host; every refused call stopped before
  // setWindowGeometry.
  EXPECT_EQ(host.geometrySets, 2);
}

// Clearing the dirty flag alone lets requests proceed again; only permitExit makes later dirty
// flags irrelevant.
TEST(ExitGuardStates, FollowTheTable) {
  ExitGuard guard;
  EXPECT_EQ(guard.onExitRequest(), ExitDecision::Proceed);  // clean
  guard.setDocumentDirty(true);
  EXPECT_EQ(guard.onExitRequest(), ExitDecision::HoldBack);  // dirty stays dirty
  EXPECT_EQ(guard.onExitRequest(), ExitDecision::HoldBack);
  guard.setDocumentDirty(false);
  EXPECT_EQ(guard.onExitRequest(), ExitDecision::Proceed);
  guard.permitExit();
  guard.setDocumentDirty(true);
  EXPECT_EQ(guard.onExitRequest(), ExitDecision::Proceed);  // permitted is final
}

TEST(MenuTable, HasTheFortyTwoIdsInOrderWithTheirAccelerators) {
  std::vector<std::string> titles;
  std::vector<std::string> ids;
  std::set<std::string> unique;
  // Collects the submenu titles and the ids of command items only, so other item kinds are not
  // counted in the 42.
  for (const Submenu& submenu : applicationMenu()) {
    titles.push_back(submenu.title);
    for (const MenuItem& item : submenu.items) {
      if (item.kind != MenuItemKind::Command) continue;
      ids.push_back(item.id);
      unique.insert(item.id);
      // Labels may not contain three ASCII dots, and any accelerator given must convert to a
      // non-empty GTK string.
      EXPECT_EQ(item.label.find("..."), std::string::npos) << item.label;
      if (!item.accelerator.empty()) EXPECT_FALSE(gtkAccelerator(item.accelerator).empty()) << item.accelerator;
    }
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "View", "Format", "Review", "Window", "Help"}));
  EXPECT_EQ(ids.size(), 42u);
  // The set also holding 42 entries shows that no id repeats.
  EXPECT_EQ(unique.size(), 42u);
  EXPECT_EQ(ids.front(), "file-new");
  EXPECT_EQ(applicationMenu().back().items.back().label, "About Pryn Write");
}

// Every item's feature has landed: none is disabled as "not available yet".
TEST(MenuTable, NoItemIsDisabledAsNotYetAvailable) {
  std::vector<std::string> unavailable;
  for (const Submenu& submenu : applicationMenu()) {
    for (const MenuItem& item : submenu.items) {
      // An item counts as disabled when it carries any unavailableReason text.
      if (!item.unavailableReason.empty()) unavailable.push_back(item.id);
    }
  }
  EXPECT_TRUE(unavailable.empty()) << "disabled: " << unavailable.front();
}

// CmdOrCtrl maps to <Control>, modifiers keep their order and the key is lowercased, with Plus and
// - spelled plus and minus. An unknown modifier or an empty input yields an empty string.
TEST(MenuTable, AcceleratorsInGtkForm) {
  struct Case {
    const char* given;
    const char* gtk;
  } cases[] = {{"CmdOrCtrl+N", "<Control>n"},
               {"CmdOrCtrl+Shift+S", "<Control><Shift>s"},
               {"CmdOrCtrl+Alt+Shift+V", "<Control><Alt><Shift>v"},
               {"CmdOrCtrl+Plus", "<Control>plus"},
               {"CmdOrCtrl+-", "<Control>minus"},
               {"CmdOrCtrl+0", "<Control>0"},
               {"Hyper+Q", ""},
               {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(gtkAccelerator(c.given), c.gtk) << c.given;
}

TEST(StartupRequests, KeepsExistingPathsInOrder) {
  TempDir dir;
  writeText(dir / "a.pdf", "x");
  std::string existing = (dir / "a.pdf").string();
  std::string folder = dir.path().string();
  // Only arguments naming an existing file or folder survive, in their original order; flags, the
  // missing file, the empty string and the raw byte string are dropped.
  auto kept = qualifyingPaths({"--flag", existing, (dir / "missing.pdf").string(), "", folder, "-x", "\xff\xfe"});
  EXPECT_EQ(kept, (std::vector<std::string>{existing, folder}));
}

TEST(StartupRequests, AutomationOpenFromTheEnvironment) {
  ScopedEnv env;
  // With ZOREL_OPEN unset there is no request; when it is set but empty, a request exists with an
  // empty path.
  env.set("ZOREL_OPEN", std::nullopt);
  EXPECT_FALSE(automationOpenFromEnvironment());
  env.set("ZOREL_OPEN", "");
  env.set("ZOREL_OCR_AUTO", "TRUE");
  auto request = automationOpenFromEnvironment();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->path, "");
  EXPECT_TRUE(request->autoOcr);
  struct Case {
    const char* value;
    bool on;
  } cases[] = {{"1", true}, {"true", true}, {"tRuE", true}, {" 1", false}, {"yes", false}, {"0", false}};
  // Only an exact 1 or true counts, in any letter case; a leading space, yes and 0 do not.
  for (const Case& c : cases) EXPECT_EQ(isAutoOcrValue(c.value), c.on) << c.value;
}

TEST(PackedAssets, InflatesByPathAndServesIndexForRoot) {
  // "hi" deflated with zlib.
  static const unsigned char blob[] = {0x78, 0x9c, 0xcb, 0xc8, 0x04, 0x00, 0x01, 0x3b, 0x00, 0xd2};
  static const PackedAsset entries[] = {{"/index.html", "text/html; charset=utf-8", 0, sizeof blob, 2}};
  AssetTable table{entries, 1, blob};
  // The root path is served by the /index.html entry, and an unlisted path gives an empty result.
  auto asset = loadAsset(table, "/");
  ASSERT_TRUE(asset);
  EXPECT_EQ(std::string(asset->bytes.begin(), asset->bytes.end()), "hi");
  EXPECT_EQ(asset->mimeType, "text/html; charset=utf-8");
  EXPECT_FALSE(loadAsset(table, "/missing.js"));
}

// savedPathFor keeps a typed extension if some filter lists it, in any letter case, and otherwise
// appends the selected filter's extension. So .v2 and a bare .pdf name still gain .docx, a dot in
// the folder is ignored, index 9 falls back to the first filter and no filters leave the path
// alone.
TEST(SaveDialogAnswer, ExtensionAndFileTypeAgree) {
  const std::vector<FileFilter> filters = {{"PDF", {"pdf"}}, {"Word document", {"docx"}}, {"Text", {"txt"}}};
  struct Case {
    const char* chosen;
    std::size_t selected;
    const char* saved;
  };
  for (const Case& c : std::vector<Case>{{"/d/report.docx", 0, "/d/report.docx"},  // typed wins over the filter
                                         {"/d/report.PDF", 1, "/d/report.PDF"},
                                         {"/d/report", 0, "/d/report.pdf"},
                                         {"/d/report", 2, "/d/report.txt"},
                                         {"/d/report.v2", 1, "/d/report.v2.docx"},
                                         {"/d.x/report", 0, "/d.x/report.pdf"},
                                         {"/d/.pdf", 1, "/d/.pdf.docx"},
                                         {"/d/report", 9, "/d/report.pdf"}}) {
    EXPECT_EQ(savedPathFor(c.chosen, filters, c.selected), c.saved) << c.chosen << " " << c.selected;
  }
  EXPECT_EQ(savedPathFor("/d/report", {}, 0), "/d/report");
}

TEST(SaveDialogAnswer, AutomationAnswersNameThePickedFilter) {
  DialogAutomation automation;
  automation.enabled = true;
  // Queued answers are handed out in order, each passed through the same extension rule: a.docx
  // keeps its typed extension, while b gains .txt from the Text filter.
  automation.queue(json::array({json{{"path", "/d/a.docx"}, {"filter", "PDF"}}, json{{"path", "/d/b"}, {"filter", "Text"}}}));
  FileDialogRequest request{DialogKind::Save, "Save As", "a.pdf", {{"PDF", {"pdf"}}, {"Word document", {"docx"}}, {"Text", {"txt"}}}, "/d"};
  json path;
  ASSERT_TRUE(automation.answer(request, path));
  EXPECT_EQ(path, "/d/a.docx");
  ASSERT_TRUE(automation.answer(request, path));
  EXPECT_EQ(path, "/d/b.txt");
  // Each request is recorded as JSON, including its starting folder.
  EXPECT_EQ(automation.requests[0]["folder"], "/d");
  // An answer whose path is not a string is rejected with a UserError when queued.
  EXPECT_THROW(automation.queue(json::array({json{{"path", 3}}})), pryn::UserError);
}

TEST(OpenDialogAnswer, ADialogChoosingSeveralFilesAnswersAList) {
  DialogAutomation automation;
  automation.enabled = true;
  automation.queue(json::array({json::array({"/d/a.pdf", "/d/b.pdf"}), "/d/c.pdf", nullptr}));
  // fileDialogRequestFrom reads the multiple flag from the JSON arguments.
  FileDialogRequest request = fileDialogRequestFrom(
      DialogKind::Open, json{{"title", "Merge"}, {"filters", json::array()}, {"multiple", true}});
  json paths;
  ASSERT_TRUE(automation.answer(request, paths));
  EXPECT_EQ(paths, json::array({"/d/a.pdf", "/d/b.pdf"}));
  // For a multiple-choice dialog, a single queued path comes back as a one-element list, while
  // null still means cancelled.
  ASSERT_TRUE(automation.answer(request, paths));
  EXPECT_EQ(paths, json::array({"/d/c.pdf"}));
  ASSERT_TRUE(automation.answer(request, paths));
  EXPECT_TRUE(paths.is_null()) << "cancelled";
  EXPECT_EQ(automation.requests[0]["multiple"], true);
  // A list containing a non-string is refused when queued.
  EXPECT_THROW(automation.queue(json::array({json::array({"/d/a.pdf", 3})})), pryn::UserError);
}

TEST(ExternalLinks, WebAndMailSchemesInAnyLetterCase) {
  // Only http, https and mailto pass, with the scheme in any case; other schemes, a bare scheme, a
  // leading space and the empty string fail.
  for (const char* uri : {"http://a.example", "https://a.example", "HTTPS://A.EXAMPLE", "Http://a", "MAILTO:x@y.example"}) {
    EXPECT_TRUE(isExternalUri(uri)) << uri;
  }
  for (const char* uri : {"javascript:alert(1)", "file:///etc/passwd", "ftp://a.example", "app://localhost/", "https:",
                          " https://a.example", ""}) {
    EXPECT_FALSE(isExternalUri(uri)) << uri;
  }
}

}  // namespace
}  // namespace pryn::host
