/*
 * Drives the host's command channel as the page would, with the commands registered against a blob
 * store and a host that does nothing. The tests cover import, comparison, PDF viewing and
 * workspace operations, export, untabling, OCR and mail merge. Binary data travels as blob ids: a
 * test puts bytes into the store, passes the id, and reads the answer's blob back. Events sent by
 * commands are recorded in order, and onEvent lets a test act while a command is still running.
 * The last two tests check the channel's deferred and background dispatch on their own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../support/temp_dir.h"
#include "base/files.h"
#include "convert/import/import_dispatcher.h"
#include "core/blob_store.h"
#include "core/command_channel.h"
#include "core/command_table.h"
#include "core/exit_guard.h"
#include "pdf/pdf_writer.h"
#include "../support/temp_dir.h"

namespace pryn::host {
namespace {

// Each host action does nothing. The file dialog answers at once with a successful reply carrying
// null, so commands that ask for a path get none.
class NoHost : public HostActions {
 public:
  void exitApplication(int) override {}
  void destroyWindow() override {}
  void setWindowTitle(const std::string&) override {}
  std::vector<std::string> takeDroppedPaths() override { return {}; }
  void openExternal(const std::string&) override {}
  void pageReady() override {}
  WindowGeometry windowGeometry() override { return {}; }
  void setWindowGeometry(int, int, std::optional<std::pair<int, int>>) override {}
  void showFileDialog(const FileDialogRequest&, Responder answer) override { answer(Reply{true, nullptr, {}}); }
  void requestWindowClose() override {}
  void restartApplication(const std::filesystem::path&) override {}
};

// Two pages of 612 and 1600 by 792 points, each with the same line in Helvetica; the wide second
// page lets the size checks tell the pages apart.
Bytes twoPagePdf() {
  pdf::PdfWriter writer;
  for (double width : {612.0, 1600.0}) {
    std::size_t page = writer.addPage(width, 792);
    std::string font = writer.useFont(page, pdf::StandardFont::Helvetica);
    writer.appendContent(page, "BT /" + font + " 24 Tf 72 700 Td (Dear reader) Tj ET");
  }
  return writer.save();
}

std::string textOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class EngineCommands : public ::testing::Test {
 protected:
  EngineCommands() {
    // Each event is recorded before onEvent runs, so a hook already finds its own event in the
    // list.
    registerCommands(channel, guard, blobs, false, [this](std::string_view name, const json& payload) {
      events.push_back({std::string(name), payload});
      if (onEvent) onEvent();
    });
  }
  // Runs a command synchronously through channel.call, with a fresh context for each call.
  Reply call(const std::string& name, const json& args = json::object()) {
    CommandContext context{host};
    return channel.call(name, args, context);
  }
  std::string put(const std::string& text) { return blobs.put(Bytes(text.begin(), text.end())); }
  CommandChannel channel;
  ExitGuard guard;
  BlobStore blobs;
  NoHost host;
  std::vector<std::pair<std::string, json>> events;
  std::function<void()> onEvent;
};

TEST_F(EngineCommands, ImportsBlobsByNameAndPassesTheDispatchersRefusal) {
  // The kind follows the name's extension regardless of case, so "Report.TXT" counts as txt. A
  // text import reports no scanned pages and carries no pdfData.
  Reply text = call("import_blob", {{"blob", put("first\nsecond")}, {"name", "Report.TXT"}});
  ASSERT_TRUE(text.ok) << text.error;
  EXPECT_EQ(text.result["kind"], "txt");
  EXPECT_NE(text.result["html"].get<std::string>().find("second"), std::string::npos);
  EXPECT_TRUE(text.result["scannedPages"].empty());
  EXPECT_FALSE(text.result.contains("pdfData"));

  Reply refused = call("import_blob", {{"blob", put("# notes")}, {"name", "notes.md"}});
  EXPECT_FALSE(refused.ok);
  // The dispatcher's message for an unsupported file passes through unchanged.
  EXPECT_EQ(refused.error, convert::kUnsupportedFileMessage);

  // A blob id that was never issued fails the call.
  Reply unknown = call("import_blob", {{"blob", "b999"}, {"name", "a.txt"}});
  EXPECT_FALSE(unknown.ok);
}

TEST_F(EngineCommands, RebuildsAPdfWithItsStatusFields) {
  Bytes pdf = twoPagePdf();
  // A PDF import rebuilds HTML from the text drawn on its pages.
  Reply rebuilt = call("import_blob", {{"blob", blobs.put(pdf)}, {"name", "letter.pdf"}});
  ASSERT_TRUE(rebuilt.ok) << rebuilt.error;
  EXPECT_EQ(rebuilt.result["kind"], "pdf");
  EXPECT_NE(rebuilt.result["html"].get<std::string>().find("Dear reader"), std::string::npos);
}

TEST_F(EngineCommands, ComparesTheDocumentWithARebuiltPdf) {
  testing::TempDir dir;
  writeFileAtomically(dir / "letter.pdf", twoPagePdf());
  // The given HTML is the old version and the file on disk the new one. The check tests only a
  // prefix, because the second page adds more text, and the em on "friend" leaves no mark of its
  // own.
  Reply compared = call("compare_file", {{"path", (dir / "letter.pdf").string()}, {"html", "<p>Dear <em>friend</em></p>"}});
  ASSERT_TRUE(compared.ok) << compared.error;
  const std::string html = compared.result["html"];
  EXPECT_EQ(html.rfind("<p>Dear <del class=\"track-del\">friend</del><ins class=\"track-ins\">reader</ins></p>", 0), 0)
      << html;

  Reply missing = call("compare_file", {{"path", (dir / "gone.docx").string()}, {"html", "<p></p>"}});
  EXPECT_FALSE(missing.ok);
  // A missing file's error names the file.
  EXPECT_NE(missing.error.find("gone.docx"), std::string::npos) << missing.error;
}

TEST_F(EngineCommands, OpensAndRendersPdfPagesAsPngBlobs) {
  Reply opened = call("pdf_open", {{"blob", blobs.put(twoPagePdf())}});
  ASSERT_TRUE(opened.ok) << opened.error;
  EXPECT_EQ(opened.result["pageCount"], 2);
  // Page sizes are in points, and the second page keeps its 1600 width.
  EXPECT_EQ(opened.result["pageSizes"][1]["width"], 1600.0);
  std::string handle = opened.result["handle"];

  // Pages count from 1 here. A scale of 0.5 gives 1600 × 0.5 = 800 by 792 × 0.5 = 396.
  Reply page = call("pdf_render_page", {{"handle", handle}, {"page", 2}, {"scale", 0.5}});
  ASSERT_TRUE(page.ok) << page.error;
  EXPECT_EQ(page.result["width"], 800);
  EXPECT_EQ(page.result["height"], 396);
  auto png = blobs.get(page.result["blob"]);
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->mimeType, "image/png");
  // A PNG's signature holds the letters "PNG" at bytes 1 to 3.
  EXPECT_EQ(textOf(*png->bytes).substr(1, 3), "PNG");

  struct Case {
    json args;
    const char* message;
  };
  // Pages 0 and 3 fall outside a two-page PDF, and a zero or huge scale is out of range.
  for (const Case& bad : {Case{{{"handle", handle}, {"page", 0}, {"scale", 1}}, "Page 0 is not in this PDF."},
                          Case{{{"handle", handle}, {"page", 3}, {"scale", 1}}, "Page 3 is not in this PDF."},
                          Case{{{"handle", handle}, {"page", 1}, {"scale", 0}}, "The page scale is out of range."},
                          Case{{{"handle", handle}, {"page", 1}, {"scale", 1e9}}, "The page scale is out of range."}}) {
    Reply refused = call("pdf_render_page", bad.args);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, bad.message);
  }
  ASSERT_TRUE(call("pdf_close", {{"handle", handle}}).ok);
  // Once pdf_close has run, the handle is refused.
  EXPECT_EQ(call("pdf_render_page", {{"handle", handle}, {"page", 1}, {"scale", 1}}).error,
            "This PDF is no longer open.");
}

// The workspace's page operations as the page calls them: page indices from 0,
// answers as blobs, failures as the user reads them.
TEST_F(EngineCommands, RunsThePdfWorkspaceOperationsOnBlobs) {
  const std::string pdf = blobs.put(twoPagePdf());
  // Counts a result's pages by opening its blob.
  auto pageCount = [this](const Reply& reply) {
    return call("pdf_open", {{"blob", reply.result["blob"]}}).result["pageCount"].get<int>();
  };
  // Merging the two-page PDF with itself gives 4 pages, and the reported size matches the stored
  // blob.
  Reply merged = call("pdf_merge", {{"blobs", {pdf, pdf}}});
  ASSERT_TRUE(merged.ok) << merged.error;
  EXPECT_EQ(pageCount(merged), 4);
  EXPECT_EQ(merged.result["size"], blobs.require(merged.result["blob"])->size());

  Reply extracted = call("pdf_extract", {{"blob", pdf}, {"pages", {1}}});
  ASSERT_TRUE(extracted.ok) << extracted.error;
  EXPECT_EQ(pageCount(extracted), 1);
  // Workspace page indices count from 0, so index 2 is refused with a message that counts from 1,
  // naming page 3.
  EXPECT_EQ(call("pdf_extract", {{"blob", pdf}, {"pages", {2}}}).error, "Page 3 is not in this PDF.");

  Reply compressed = call("pdf_compress", {{"blob", pdf}, {"images", true}});
  ASSERT_TRUE(compressed.ok) << compressed.error;
  // before is the input's size, and after equals the size of the new blob.
  EXPECT_EQ(compressed.result["before"], blobs.require(pdf)->size());
  EXPECT_EQ(compressed.result["after"], compressed.result["size"]);

  Reply fields = call("pdf_fields", {{"blob", pdf}});
  ASSERT_TRUE(fields.ok) << fields.error;
  // A PDF without form fields lists none.
  EXPECT_EQ(fields.result, json::array());

  json marks = json::array({{{"id", "ann-1"}, {"page", 0}, {"type", "text"}, {"x", 72}, {"y", 72}, {"size", 12},
                             {"color", "#ff0000"}, {"text", "Approved"}}});
  Reply edited = call("pdf_apply_edits", {{"blob", pdf}, {"marks", marks}, {"values", json::object()}});
  ASSERT_TRUE(edited.ok) << edited.error;
  EXPECT_GT(edited.result["size"].get<std::size_t>(), 0u);
  // Filling a field name the PDF does not have still succeeds.
  EXPECT_TRUE(call("pdf_fill", {{"blob", pdf}, {"values", {{"nothing", "here"}}}}).ok);

  Reply broken = call("pdf_merge", {{"blobs", {pdf, put("not a pdf")}}});
  // A merge failure names which input failed, counting from 1, and appends the reader's message.
  EXPECT_EQ(broken.error, "Could not merge PDF 2 of 2: This PDF is damaged and cannot be read.");
}

TEST_F(EngineCommands, RefusesWhatIsNotAPdf) {
  Reply broken = call("pdf_open", {{"blob", put("not a pdf at all")}});
  EXPECT_FALSE(broken.ok);
  EXPECT_EQ(broken.error, "This file is not a PDF.");
  // A call without a blob argument fails as well.
  EXPECT_FALSE(call("pdf_open", json::object()).ok);
}

TEST_F(EngineCommands, ExportsTheDocumentJsonInEachFormat) {
  json doc = {{"type", "doc"},
              {"content",
               {{{"type", "paragraph"}, {"content", {{{"type", "text"}, {"text", "a"}}}}},
                {{"type", "paragraph"}, {"content", {{{"type", "text"}, {"text", "b"}}}}}}}};
  struct Case {
    const char* format;
    std::function<void(const std::string&)> check;
  };
  // txt separates paragraphs with a blank line and ends with a newline. docx and prynshow start
  // with the zip signature PK.
  for (const Case& format : {Case{"txt", [](const std::string& bytes) { EXPECT_EQ(bytes, "a\n\nb\n"); }},
                             Case{"docx", [](const std::string& bytes) { EXPECT_EQ(bytes.substr(0, 2), "PK"); }},
                             // The page-look PDF embeds its fonts; the standard-fonts one does not.
                             Case{"pdf", [](const std::string& bytes) { EXPECT_NE(bytes.find("/FontFile"), std::string::npos); }},
                             Case{"pdf-standard",
                                  [](const std::string& bytes) {
                                    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
                                    EXPECT_EQ(bytes.find("/FontFile"), std::string::npos);
                                  }},
                             Case{"prynshow", [](const std::string& bytes) { EXPECT_EQ(bytes.substr(0, 2), "PK"); }}}) {
    // a4 is given as the page size, and the default for missing settings is left to the command.
    Reply exported = call("export_document", {{"doc", doc}, {"settings", {{"size", "a4"}}}, {"format", format.format}});
    ASSERT_TRUE(exported.ok) << format.format << ": " << exported.error;
    format.check(textOf(*blobs.require(exported.result["blob"])));
  }
  Reply unknown = call("export_document", {{"doc", doc}, {"format", "odt"}});
  // An unknown format is named in the error.
  EXPECT_EQ(unknown.error, "Unknown export format: odt");
}

TEST_F(EngineCommands, UntablesAndFormatsTheDocumentJsonWithThePagesWidth) {
  auto cell = [](const char* text) {
    return json{{"type", "tableCell"},
                {"content", {{{"type", "paragraph"}, {"content", {{{"type", "text"}, {"text", text}}}}}}}};
  };
  json doc = {{"type", "doc"},
              {"content", {{{"type", "table"}, {"content", {{{"type", "tableRow"}, {"content", {cell("a"), cell("b")}}}}}}}}};
  Reply untabled = call("untable_document", {{"doc", doc}, {"settings", {{"size", "a4"}, {"margins", {{"left", 0.5}, {"right", 0.5}}}}}});
  ASSERT_TRUE(untabled.ok) << untabled.error;
  // Besides the new document, the answer reports how many tables it replaced and the preview
  // lines.
  EXPECT_EQ(untabled.result["tables"], 1);
  EXPECT_EQ(untabled.result["preview"], json::array({"a                       b"}));
  EXPECT_EQ(untabled.result["doc"]["content"][0]["attrs"]["tabStops"][0]["position"], 3.64);  // (8.27 - 1) / 2, rounded

  Reply resume = call("format_resume", {{"doc", doc}});
  ASSERT_TRUE(resume.ok) << resume.error;
  // The firm line comes first even in a document that began with a table.
  EXPECT_EQ(resume.result["doc"]["content"][0]["content"][0]["text"], "Avrel Recruiting");

  Reply broken = call("format_resume", {{"doc", {{"content", 3}}}});
  // Content that is not an array is refused with a fixed prefix before the parser's detail.
  EXPECT_EQ(broken.error.rfind("The document is not valid document JSON: ", 0), 0u) << broken.error;
}

TEST_F(EngineCommands, ReadsTheScannedMemoAndRefusesImagesItCannotRead) {
  EXPECT_EQ(call("ocr_available").result, true);
  // An empty array fails differently from bytes that are not an image.
  EXPECT_EQ(call("ocr_image", {{"png", json::array()}}).error, "No image data was provided for OCR.");
  EXPECT_EQ(call("ocr_image", {{"png", {1, 2, 3}}}).error, "OCR failed: the image is not a PNG or JPEG picture.");
  const std::string memo = blobs.put(readWholeFile(std::string(PRYN_BUILD_DIR) + "/samples/scanned-memo.pdf"));
  Reply imported = call("import_blob", {{"blob", memo}, {"name", "memo.pdf"}});
  ASSERT_TRUE(imported.ok) << imported.error;
  // The reading takes the import's scannedPages and pdfData. Afterwards no page is left to read,
  // and a new pdfData blob is stored.
  Reply read = call("pdf_read_scanned", {{"blob", memo},
                                         {"scannedPages", imported.result["scannedPages"]},
                                         {"pdfData", imported.result["pdfData"]}});
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_NE(read.result["html"].get<std::string>().find("serviced on Thursday"), std::string::npos);
  EXPECT_EQ(read.result["scannedPages"], json::array());
  EXPECT_TRUE(blobs.require(read.result["pdfData"]));
  // Without a reading id, no progress events are sent.
  EXPECT_TRUE(events.empty());

  // Cancels the same reading from inside its first progress event. The command still answers ok
  // with a null result, and only that one event, 1 of 1, was sent.
  onEvent = [this] { call("pdf_read_scanned_cancel", {{"reading", "r1"}}); };
  Reply cancelled = call("pdf_read_scanned", {{"blob", memo},
                                              {"scannedPages", imported.result["scannedPages"]},
                                              {"pdfData", imported.result["pdfData"]},
                                              {"reading", "r1"}});
  ASSERT_TRUE(cancelled.ok) << cancelled.error;
  EXPECT_EQ(cancelled.result, nullptr);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "scanned-reading-progress");
  EXPECT_EQ(events[0].second, (json{{"reading", "r1"}, {"done", 1}, {"total", 1}}));
}

TEST_F(EngineCommands, MailMergeReadsTheCsvOnceAndMakesLettersFromItsBlob) {
  pryn::testing::TempDir dir;
  // The semicolon delimiter is detected. Field names match headers regardless of case ("role" to
  // "Role"), and a field with no column maps to null. picture.csv starts with PNG signature bytes
  // and NULs.
  pryn::testing::writeText(dir / "people.csv", "Name;Role\nAda;<b>Analyst</b>\nBo;Baker\n");
  pryn::testing::writeText(dir / "picture.csv", std::string("\x89PNG\0\0", 6));
  // The letter uses two placeholder forms, double braces and guillemets.
  const std::string letter = "<p>Dear {{Name}}, «role» {{Salary}}</p>";

  Reply fields = call("mail_merge_fields", {{"html", letter}});
  ASSERT_TRUE(fields.ok) << fields.error;
  // Fields come back in the order they first appear.
  EXPECT_EQ(fields.result, json({"Name", "role", "Salary"}));

  Reply csv = call("mail_merge_read_csv", {{"path", (dir / "people.csv").string()}, {"fields", fields.result}});
  ASSERT_TRUE(csv.ok) << csv.error;
  EXPECT_EQ(csv.result["headers"], json({"Name", "Role"}));
  EXPECT_EQ(csv.result["rowCount"], 2);
  EXPECT_EQ(csv.result["delimiter"], ";");
  const json mapping = csv.result["mapping"];
  EXPECT_EQ(mapping, json::parse(R"([{"field": "Name", "header": "Name"}, {"field": "role", "header": "Role"},
                                      {"field": "Salary", "header": null}])"));

  // The CSV text returned by the read is passed back, so later steps do not read the file again.
  const json merge = {{"html", letter}, {"csv", csv.result["csv"]}, {"mapping", mapping}};
  Reply preview = call("mail_merge_preview", merge);
  ASSERT_TRUE(preview.ok) << preview.error;
  // Values are HTML-escaped, and an unmapped placeholder stays as written.
  EXPECT_NE(preview.result["html"].get<std::string>().find("Dear Ada, &lt;b&gt;Analyst&lt;/b&gt; {{Salary}}"),
            std::string::npos)
      << preview.result;

  Reply letters = call("mail_merge_letters", merge);
  ASSERT_TRUE(letters.ok) << letters.error;
  // One letter per data row, all in one HTML blob and parted by page-break markers.
  EXPECT_EQ(letters.result["letters"], 2);
  const std::string html = textOf(*blobs.require(letters.result["blob"].get<std::string>()));
  EXPECT_NE(html.find("Dear Bo, Baker"), std::string::npos) << html;
  EXPECT_NE(html.find("data-break=\"page\""), std::string::npos) << html;

  // Mapping entries that are not objects are refused.
  Reply badMapping = call("mail_merge_letters", {{"html", letter}, {"csv", csv.result["csv"]}, {"mapping", {1, 2}}});
  EXPECT_EQ(badMapping.error, "The mail merge mapping must list {field, header} entries.");
  Reply binary = call("mail_merge_read_csv", {{"path", (dir / "picture.csv").string()}, {"fields", fields.result}});
  // The binary file is refused with its name in the message.
  EXPECT_EQ(binary.error, "Could not read picture.csv: This file holds binary data, not CSV text.");
}

TEST(DeferredCommands, AnswerOnceWhenTheyAnswerAndFailWhenTheyThrowFirst) {
  CommandChannel channel;
  NoHost host;
  CommandContext context{host};
  std::optional<Responder> later;
  // The handler keeps the responder, so its answer comes only when the test calls it.
  channel.addDeferred("later", {}, [&later](const json&, CommandContext&, Responder answer) { later = answer; });
  channel.addDeferred("twice", {}, [](const json&, CommandContext&, Responder answer) {
    answer(Reply{true, 1, {}});
    answer(Reply{true, 2, {}});
  });
  channel.addDeferred("throws", {}, [](const json&, CommandContext&, Responder) -> void {
    throw std::runtime_error("no dialog");
  });

  std::vector<Reply> replies;
  channel.dispatch("later", {}, context, [&replies](Reply reply) { replies.push_back(reply); });
  // dispatch returns without an answer while the responder is still held.
  EXPECT_TRUE(replies.empty());
  (*later)(Reply{true, "path", {}});
  (*later)(Reply{true, "again", {}});
  // Only the first answer reaches the caller; the second is dropped.
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].result, "path");

  // The same holds within the handler: the second answer of "twice" is ignored.
  EXPECT_EQ(channel.call("twice", {}, context).result, 1);
  // An exception thrown before any answer becomes the error text.
  EXPECT_EQ(channel.call("throws", {}, context).error, "no dialog");
  // A synchronous call cannot wait, so a deferred command that does not answer at once fails.
  EXPECT_EQ(channel.call("later", {}, context).error, "Command later answers later");
}

TEST(BackgroundCommands, RunThroughTheRunnerAndTurnExceptionsIntoMessages) {
  CommandChannel channel;
  NoHost host;
  CommandContext context{host};
  std::vector<std::function<void()>> queued;
  // The runner queues the work instead of running it, so the test decides when the jobs run.
  channel.setBackgroundRunner([&queued](std::function<Reply()> work, Responder done) {
    queued.push_back([work, done] { done(work()); });
  });
  channel.addBackground("work", {{"n", ArgType::Integer}}, [](const json& args) -> json {
    if (args["n"] < 0) throw std::runtime_error("negative");
    return args["n"].get<int>() * 2;
  });

  std::vector<Reply> replies;
  auto keep = [&replies](Reply reply) { replies.push_back(reply); };
  channel.dispatch("work", {{"n", 21}}, context, keep);
  channel.dispatch("work", {{"n", -1}}, context, keep);
  channel.dispatch("work", {{"n", "x"}}, context, keep);
  // Argument types are checked at dispatch, so the string "x" gets an error before anything is
  // queued.
  ASSERT_EQ(replies.size(), 1u);  // the bad argument is refused before any work is queued
  EXPECT_EQ(replies[0].error, "Command work: argument `n` must be an integer");
  ASSERT_EQ(queued.size(), 2u);
  // Jobs run in queue order, so the answers follow: 42 for 21, then the exception's message for
  // -1.
  for (auto& job : queued) job();
  EXPECT_EQ(replies[1].result, 42);
  EXPECT_EQ(replies[2].error, "negative");
}

}  // namespace
}  // namespace pryn::host
