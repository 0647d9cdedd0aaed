// A scripted local model server for the e2e tests: it lists the models it is
// given and answers each generation with the next queued reply, so the real
// app's "Improve this sentence" can be driven without a model installed.
import { createServer } from "node:http";

export async function startFakeModelServer({ models = ["llama3.2:1b"] } = {}) {
  const replies = [];
  const prompts = [];
  const server = createServer((request, response) => {
    let body = "";
    request.on("data", (chunk) => (body += chunk));
    request.on("end", () => {
      response.setHeader("Content-Type", "application/json");
      if (request.url === "/api/tags") {
        response.end(JSON.stringify({ models: models.map((name) => ({ name })) }));
        return;
      }
      prompts.push(JSON.parse(body).prompt);
      response.end(JSON.stringify({ response: replies.shift() ?? "" }));
    });
  });
  await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
  return {
    port: server.address().port,
    prompts,
    /** The next generation's answer. */
    reply: (text) => replies.push(text),
    close: () => new Promise((done) => server.close(done)),
  };
}
