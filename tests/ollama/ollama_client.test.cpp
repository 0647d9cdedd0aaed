/*
 * Tests the local Ollama client against a fake server that replays scripted raw HTTP replies and
 * records each request it receives. Each rewrite first asks /api/tags for the installed models and
 * picks one. It then posts the passage to /api/generate and cleans the reply, while status makes
 * only the first call. Other tests cover model choice, raw chunked-body decoding and a receive
 * time limit. The script must hold one reply per expected request; once it runs out, the client
 * finds nothing listening.
 */
#include "ollama/ollama_client.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "ollama/chunked_body.h"
#include "ollama/loopback_http.h"
#include "../support/fake_model_server.h"

namespace pryn::ollama {
namespace {

using testing::FakeModelServer;
using testing::ScriptedReply;

// Wraps a JSON body in a complete 200 reply whose Content-Length is the body's byte count.
std::string okReply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// The model list every rewrite test answers first; as the only entry, llama3.2:3b is the model
// sent.
const ScriptedReply kLlamaList{okReply(R"({"models":[{"name":"llama3.2:3b"}]})")};

// Turns either outcome into one string, the result prefixed "ok: " or the UserError's message, so
// success and failure compare in one table.
std::string rewriteMessage(const OllamaClient& client, std::string_view original) {
  try {
    return "ok: " + client.rewrite(original);
  } catch (const UserError& error) {
    return error.what();
  }
}

TEST(OllamaRequest, SendsExactlyTheseBytes) {
  FakeModelServer server({kLlamaList, {okReply(R"({"response":"Fine."})")}});
  // The passage's outer spaces and trailing newline are trimmed before it goes into the prompt.
  EXPECT_EQ(OllamaClient(server.port()).rewrite("  It are fine.\n"), "Fine.");

  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";
  // The body is compact JSON with keys in this order. The prompt's newlines and quotes are
  // JSON-escaped, hence the doubled backslashes in the C++ literal.
  const std::string body =
      R"({"model":"llama3.2:3b","options":{"temperature":0.1},"prompt":")" +
      std::string("You are a careful copy editor. Rewrite the passage below to improve only clarity, grammar, and "
                  "wording.\\n\\nRules:\\n- Stay strictly factual to the original.\\n- Only fix clarity, grammar, "
                  "and wording.\\n- Never add facts, names, numbers, dates, claims, or embellishment.\\n- Do not "
                  "invent details or change the meaning.\\n- Keep roughly the same length.\\n- Output only the "
                  "rewritten passage, with no quotes, labels, or commentary.\\n\\nPassage:\\n\\\"\\\"\\\"\\nIt are "
                  "fine.\\n\\\"\\\"\\\"\\n") +
      R"(","stream":false})";
  // Both requests carry Connection: close, and only the POST has a content type and length.
  const std::vector<std::string> expected = {
      "GET /api/tags HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n",
      "POST /api/generate HTTP/1.1\r\n" + host + "Connection: close\r\nContent-Type: application/json\r\n" +
          "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body,
  };
  EXPECT_EQ(server.requests(), expected);
}

TEST(OllamaRewrite, GenerationRepliesAndTheirOutcome) {
  // A body one byte over kLargestReply makes a reply that must be refused.
  const std::string tooLarge = okReply(std::string(kLargestReply + 1, ' '));
  struct Case {
    const char* name;
    std::string reply;
    std::string outcome;
  };
  // Whitespace and quote marks around the answer are stripped, but spaces inside the quotes stay.
  // A reply with nothing left, or with no text response, is an error, and trailing NULs after the
  // JSON are ignored. Chunk extensions and trailers are skipped, a chunk need not end in CR LF,
  // and any non-200 status is quoted in the message.
  const std::vector<Case> cases = {
      {"quoted answer", okReply("{\"response\":\"  \\\"Better text.\\\"\\n\"}"), "ok: Better text."},
      {"uncovered space kept", okReply(R"({"response":"\" a \""})"), "ok:  a "},
      {"only quotes", okReply(R"({"response":"\"\"\""})"), "Ollama did not return any text."},
      {"no response", okReply(R"({"done":true})"), "Ollama did not return any text."},
      {"response not text", okReply(R"({"response":7})"), "Ollama did not return any text."},
      {"not JSON", okReply("<html>"), "Ollama returned an unreadable reply."},
      {"trailing NULs", okReply(std::string(R"({"response":"Yes."})") + std::string(3, '\0')), "ok: Yes."},
      {"chunked with extension and trailer",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
       "c;name=value\r\n{\"response\":\r\n8\r\n\"Done.\"}\r\n0\r\nX-Trailer: 1\r\n\r\n",
       "ok: Done."},
      {"chunk without CR LF after its data",
       "HTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\n14\r\n{\"response\":\"Done.\"}0\r\n\r\n", "ok: Done."},
      {"chunk size not hexadecimal", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n",
       "Ollama sent a broken chunked reply."},
      {"chunk shorter than its size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nff\r\nab",
       "Ollama sent a broken chunked reply."},
      {"server error", "HTTP/1.1 500 Internal Server Error\r\n\r\n{}",
       "Ollama request failed (HTTP/1.1 500 Internal Server Error)."},
      {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", "Ollama request failed (HTTP/1.1 404 Not Found)."},
      {"no blank line after the head", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n", "Ollama returned an incomplete reply."},
      {"status line ending in 200", "HTTP/1.0 200\r\n\r\n{\"response\":\"Short.\"}", "ok: Short."},
      {"too large", tooLarge, "Ollama returned a reply that is too large."},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh server, scripted with the model list and then the case's reply.
    FakeModelServer server({kLlamaList, {c.reply}});
    EXPECT_EQ(rewriteMessage(OllamaClient(server.port()), "It are fine."), c.outcome) << c.name;
  }
}

TEST(OllamaRewrite, FailsBeforeOrBetweenRequests) {
  {
    FakeModelServer server({kLlamaList});
    // Text that is only whitespace, including an ideographic space, fails before any request is
    // sent.
    EXPECT_EQ(rewriteMessage(OllamaClient(server.port()), " \n\u3000 "),
              "Select a sentence to improve, or place the cursor in one.");
    EXPECT_TRUE(server.requests().empty());
  }
  {
    // An empty model list ends the rewrite after the first request.
    FakeModelServer server({{okReply(R"({"models":[]})")}});
    EXPECT_EQ(rewriteMessage(OllamaClient(server.port()), "Text."),
              "Ollama is not running locally, or no model is installed.");
  }
  {
    // The server goes away after the model list: the script has no second reply.
    FakeModelServer server({kLlamaList});
    const std::uint16_t port = server.port();
    EXPECT_EQ(rewriteMessage(OllamaClient(port), "Text."),
              "Nothing is listening at 127.0.0.1:" + std::to_string(port) + ".");
  }
}

TEST(OllamaStatus, AnswersUnavailableForEveryProblem) {
  // Unavailable with a null model is expected for a closed port, non-JSON, models that are not a
  // list, an error status, a head with no end, and a server that never answers.
  const nlohmann::json unavailable = {{"available", false}, {"model", nullptr}};
  {
    FakeModelServer gone({});
    EXPECT_EQ(OllamaClient(gone.port()).status(), unavailable);
  }
  for (const std::string& reply : {okReply("not json"), okReply(R"({"models":{}})"),
                                   std::string("HTTP/1.1 500 Oops\r\n\r\n"), std::string("HTTP/1.1 200 OK")}) {
    FakeModelServer server({{reply}});
    EXPECT_EQ(OllamaClient(server.port()).status(), unavailable) << reply;
  }
  FakeModelServer silent({{"", true}});
  EXPECT_EQ(OllamaClient(silent.port()).status(), unavailable);

  // Entries without a name are skipped, and phi3:mini is chosen over gemma2:2b even though it
  // comes later.
  FakeModelServer server({{okReply(R"({"models":[{"size":1},{"name":"gemma2:2b"},{"name":"phi3:mini"}]})")}});
  EXPECT_EQ(OllamaClient(server.port()).status(), (nlohmann::json{{"available", true}, {"model", "phi3:mini"}}));
}

// List order does not decide: a preferred family wins wherever it stands, matched whatever its
// case and anywhere in the name. A lone name from no preferred family is still taken.
TEST(OllamaModels, PreferredFamilyDecides) {
  struct Case {
    std::vector<std::string> names;
    std::optional<std::string> chosen;
  };
  const std::vector<Case> cases = {
      {{"phi3:mini", "gemma2:2b"}, "phi3:mini"},
      {{"gemma2:2b", "phi3:mini"}, "phi3:mini"},
      {{"deepseek-r1", "TinyLlama"}, "TinyLlama"},
      {{"deepseek-r1"}, "deepseek-r1"},
      {{"my-QWEN2.5", "mistral"}, "my-QWEN2.5"},
      {{"olmo2", "LLAMA3"}, "LLAMA3"},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(preferredModel(c.names), c.chosen) << c.names.size();
  // modelNames keeps only object entries whose name is a string.
  EXPECT_EQ(modelNames(R"({"models":[{"name":1},"llama",{"name":"a"},{"name":"b"}]})"),
            (std::vector<std::string>{"a", "b"}));
}

// The request's last field, 1, is paired with a server that never answers, and the resulting error
// text must equal the system's text for EAGAIN.
TEST(OllamaRequest, ReceiveTimeLimitGivesTheSystemText) {
  FakeModelServer silent({{"", true}});
  try {
    request(silent.port(), {"GET", "/api/tags", std::nullopt, 1});
    FAIL() << "no time-out";
  } catch (const UserError& error) {
    EXPECT_EQ(std::string(error.what()), systemErrorText(EAGAIN));
  }
}

// Size lines are hexadecimal, with an optional leading "+", surrounding spaces and ";" extensions.
// An empty or sign-only size, a negative size, 17 hex digits, and a body with no closing 0 chunk
// are all rejected. Each rejection shows here as nullopt, whether dechunk throws or returns none.
TEST(ChunkedBody, SizeLines) {
  struct Case {
    std::string raw;
    std::optional<std::string> body;
  };
  const std::vector<Case> cases = {
      {"3\r\nabc\r\n0\r\n\r\n", "abc"},
      {"+A\r\n0123456789\r\n0\r\n", "0123456789"},
      {" 2;x=1 \r\nab\r\n0\r\n", "ab"},
      {"\r\nab\r\n0\r\n", std::nullopt},
      {"+\r\n", std::nullopt},
      {"-1\r\n", std::nullopt},
      {"10000000000000000\r\n", std::nullopt},
      {"3\r\nabc\r\n", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<std::string> body;
    try {
      body = dechunk(c.raw);
    } catch (const UserError&) {
    }
    EXPECT_EQ(body, c.body) << c.raw;
  }
}

}  // namespace
}  // namespace pryn::ollama
