// The grammar checker's worker: Harper compiled to WebAssembly, loaded on the
// first request, so the page never compiles or holds the 16 MB module itself.
// Lints never leave the worker; the page gets plain issues. The lints of the
// last check stay here (checked block by block, block-lints.ts), so that
// ignoring one can ask for its context hash then: hashing every lint at every
// check costs several times the check itself.
import { createBinaryModuleFromUrl, LocalLinter, type Lint } from "harper.js";
import { BlockLints, type FoundLint } from "./block-lints";
import type { CheckerAnswer, CheckerCalls, CheckerRequest } from "./checker-protocol";

/**
 * harper.js keeps its WebAssembly instance to itself, so the instance is caught
 * as it is made: its memory's size is what tells the page that this worker
 * holds more than a fresh one (a long document grows it for good).
 */
function watchWasmMemory(): () => number {
  let memory: WebAssembly.Memory | null = null;
  const keep = <T>(made: T): T => {
    const instance = (made as { instance?: WebAssembly.Instance }).instance ?? (made as WebAssembly.Instance);
    const exported = instance?.exports?.memory;
    if (exported instanceof WebAssembly.Memory) memory = exported;
    return made;
  };
  const instantiate = WebAssembly.instantiate.bind(WebAssembly);
  const instantiateStreaming = WebAssembly.instantiateStreaming.bind(WebAssembly);
  WebAssembly.instantiate = ((...args: Parameters<typeof instantiate>) =>
    instantiate(...args).then(keep)) as typeof WebAssembly.instantiate;
  WebAssembly.instantiateStreaming = (...args) => instantiateStreaming(...args).then(keep);
  return () => memory?.buffer.byteLength ?? 0;
}

const memoryBytes = watchWasmMemory();

/** Packed beside this script (tools/build-ui.mjs, ui/CMakeLists.txt). */
const WASM_URL = new URL("harper.wasm", self.location.href).href;

const linter = new LocalLinter({ binary: createBinaryModuleFromUrl(WASM_URL, "slim") });
const blocks = new BlockLints<Lint>((text) => linter.lint(text, { language: "plaintext" }));

let lastCheck = new Map<string, FoundLint<Lint>>();

const calls: { [K in keyof CheckerCalls]: (...args: Parameters<CheckerCalls[K]>) => Promise<ReturnType<CheckerCalls[K]>> } = {
  setup: () => linter.setup(),
  getLintConfig: () => linter.getLintConfig(),
  async setLintConfig(config) {
    await linter.setLintConfig(config);
    blocks.forget();
  },
  getLintDescriptions: () => linter.getLintDescriptions(),
  async lintIssues(text) {
    const { issues, found } = await blocks.check(text);
    lastCheck = found;
    return issues;
  },
  async ignoreIssue(id) {
    const found = lastCheck.get(id);
    if (!found) throw new Error(`No issue ${id} in the last check`);
    await linter.ignoreLintHash(await linter.contextHash(found.source, found.lint));
    blocks.forget();
  },
  exportIgnoredLints: () => linter.exportIgnoredLints(),
  memoryBytes: async () => memoryBytes(),
  async importIgnoredLints(json) {
    await linter.importIgnoredLints(json);
    blocks.forget();
  },
};

async function answer({ id, call, args }: CheckerRequest): Promise<CheckerAnswer> {
  try {
    const run = calls[call] as (...values: unknown[]) => Promise<unknown>;
    if (!run) throw new Error(`Unknown checker call ${String(call)}`);
    return { id, ok: true, value: await run(...args) };
  } catch (error) {
    return { id, ok: false, error: error instanceof Error ? error.message : String(error) };
  }
}

// One request at a time, in the order they came.
let queue: Promise<void> = Promise.resolve();
self.onmessage = (event: MessageEvent<CheckerRequest>) => {
  queue = queue.then(async () => self.postMessage(await answer(event.data)));
};
