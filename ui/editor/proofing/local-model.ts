// The local language model, through the host's client when the page runs in
// the desktop app, else straight to Ollama's web interface on this computer
// (the page running in a plain browser during development).
import { hostPresent, ollamaRewrite, ollamaStatus, type LocalModelStatus } from "../../host/host";

const OLLAMA = "http://127.0.0.1:11434";
const STATUS_TIME_LIMIT_MS = 2_000;
const GENERATION_TIME_LIMIT_MS = 45_000;
export const NO_MODEL = "Ollama is not running locally, or no model is installed.";

const UNAVAILABLE: LocalModelStatus = { available: false, model: null };

function rewritePrompt(text: string): string {
  return [
    "You are a careful copy editor. Rewrite the passage below to improve only clarity, grammar, and wording.",
    "",
    "Rules:",
    "- Stay strictly factual to the original. Only fix clarity, grammar, and wording. Never add facts, names, numbers, dates, claims, or embellishment.",
    "- Do not invent details or change the meaning.",
    "- Keep roughly the same length.",
    "- Output only the rewritten passage, with no quotes, labels, or commentary.",
    "",
    "Passage:",
    '"""',
    text,
    '"""',
  ].join("\n");
}

async function fetchJson(path: string, timeLimitMs: number, init?: RequestInit): Promise<Response> {
  return fetch(`${OLLAMA}${path}`, { ...init, signal: AbortSignal.timeout(timeLimitMs) });
}

async function directStatus(): Promise<LocalModelStatus> {
  try {
    const reply = await fetchJson("/api/tags", STATUS_TIME_LIMIT_MS);
    if (!reply.ok) return UNAVAILABLE;
    const { models } = (await reply.json()) as { models?: Array<{ name?: unknown }> };
    const names = (Array.isArray(models) ? models : [])
      .map((model) => model?.name)
      .filter((name): name is string => typeof name === "string" && name !== "");
    return names.length > 0 ? { available: true, model: names[0] } : UNAVAILABLE;
  } catch {
    return UNAVAILABLE;
  }
}

async function directRewrite(original: string): Promise<string> {
  const { model } = await directStatus();
  if (!model) throw new Error(NO_MODEL);
  const reply = await fetchJson("/api/generate", GENERATION_TIME_LIMIT_MS, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ model, prompt: rewritePrompt(original), stream: false, options: { temperature: 0.1 } }),
  });
  if (!reply.ok) throw new Error("Ollama request failed.");
  const { response } = (await reply.json()) as { response?: unknown };
  const text = typeof response === "string" ? response.trim() : "";
  if (text === "") throw new Error("Ollama did not return any text.");
  return text;
}

/** Whether a model can answer, and which; any failure reads as unavailable. */
export async function modelStatus(): Promise<LocalModelStatus> {
  if (!hostPresent()) return directStatus();
  try {
    return await ollamaStatus();
  } catch {
    return UNAVAILABLE;
  }
}

/** The model's rewrite of `original`; fails with an Error whose message the dialog shows. */
export async function requestRewrite(original: string): Promise<string> {
  if (!hostPresent()) return directRewrite(original);
  try {
    return await ollamaRewrite(original);
  } catch (failure) {
    // The host's reasons ("Ollama is not running locally…") tell the user what to do.
    throw new Error(typeof failure === "string" ? failure : "Could not reach the local model.");
  }
}
