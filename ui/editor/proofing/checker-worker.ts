// The grammar checker's worker: Harper compiled to WebAssembly, loaded on the
// first request, so the page never compiles or holds the 16 MB module itself.
// Lints never leave the worker; the page gets plain issues. The lints of the
// last check stay here, so that ignoring one can ask for its context hash then:
// hashing every lint at every check costs several times the check itself
// (each hash reads the whole text again).
import { createBinaryModuleFromUrl, LocalLinter, type Lint } from "harper.js";
import { issueFromLint } from "./issues";
import type { CheckerAnswer, CheckerCalls, CheckerRequest } from "./checker-protocol";

/** Packed beside this script (tools/build-ui.mjs, ui/CMakeLists.txt). */
const WASM_URL = new URL("harper.wasm", self.location.href).href;

const linter = new LocalLinter({ binary: createBinaryModuleFromUrl(WASM_URL, "slim") });

let lastCheck: { text: string; lints: Map<string, Lint> } = { text: "", lints: new Map() };

function keepLastCheck(text: string, lints: Map<string, Lint>): void {
  for (const lint of lastCheck.lints.values()) lint.free();
  lastCheck = { text, lints };
}

const calls: { [K in keyof CheckerCalls]: (...args: Parameters<CheckerCalls[K]>) => Promise<ReturnType<CheckerCalls[K]>> } = {
  setup: () => linter.setup(),
  getLintConfig: () => linter.getLintConfig(),
  setLintConfig: (config) => linter.setLintConfig(config),
  getLintDescriptions: () => linter.getLintDescriptions(),
  async lintIssues(text) {
    const lints = await linter.lint(text, { language: "plaintext" });
    const byId = new Map<string, Lint>();
    const issues = lints.map((lint) => {
      const issue = issueFromLint(lint, null);
      byId.set(issue.id, lint);
      return issue;
    });
    keepLastCheck(text, byId);
    return issues;
  },
  async ignoreIssue(id) {
    const lint = lastCheck.lints.get(id);
    if (!lint) throw new Error(`No issue ${id} in the last check`);
    await linter.ignoreLintHash(await linter.contextHash(lastCheck.text, lint));
  },
  exportIgnoredLints: () => linter.exportIgnoredLints(),
  importIgnoredLints: (json) => linter.importIgnoredLints(json),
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
