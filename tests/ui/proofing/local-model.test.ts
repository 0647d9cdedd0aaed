import { afterEach, describe, expect, it, vi } from "vitest";
import { modelStatus, NO_MODEL, requestRewrite } from "../../../ui/editor/proofing/local-model";

// Without the desktop host (no message handler in the page) the model is asked over HTTP.
const reply = (status: number, body: unknown) => new Response(JSON.stringify(body), { status });

afterEach(() => vi.unstubAllGlobals());

describe("the local model without the host", () => {
  it.each([
    ["the first listed model", () => reply(200, { models: [{ name: "" }, { name: "gemma2" }, { name: "llama3" }] }), { available: true, model: "gemma2" }],
    ["no models", () => reply(200, { models: [] }), { available: false, model: null }],
    ["a failed request", () => reply(500, {}), { available: false, model: null }],
    ["nothing listening", () => Promise.reject(new TypeError("Load failed")), { available: false, model: null }],
  ])("status with %s", async (_name, answer, expected) => {
    vi.stubGlobal("fetch", vi.fn(answer));
    expect(await modelStatus()).toEqual(expected);
  });

  it("asks for the rewrite with the prompt and options, and trims the answer", async () => {
    const fetch = vi.fn(async (url: string) =>
      url.endsWith("/api/tags") ? reply(200, { models: [{ name: "llama3" }] }) : reply(200, { response: "  Better.\n" }),
    );
    vi.stubGlobal("fetch", fetch);
    expect(await requestRewrite("Worse.")).toBe("Better.");
    const [url, init] = fetch.mock.calls[1] as unknown as [string, RequestInit];
    expect(url).toBe("http://127.0.0.1:11434/api/generate");
    const body = JSON.parse(init.body as string);
    expect(body).toMatchObject({ model: "llama3", stream: false, options: { temperature: 0.1 } });
    expect(body.prompt.endsWith('Passage:\n"""\nWorse.\n"""')).toBe(true);
  });

  it.each([
    ["no model", [reply(200, { models: [] })], NO_MODEL],
    ["a failed generation", [reply(200, { models: [{ name: "m" }] }), reply(404, {})], "Ollama request failed."],
    ["an empty answer", [reply(200, { models: [{ name: "m" }] }), reply(200, { response: "  " })], "Ollama did not return any text."],
  ])("fails with %s", async (_name, answers, message) => {
    const queue = [...answers];
    vi.stubGlobal("fetch", vi.fn(async () => queue.shift()));
    await expect(requestRewrite("Text.")).rejects.toThrow(message);
  });
});
