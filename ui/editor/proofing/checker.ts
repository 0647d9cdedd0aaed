// The page's side of the grammar checker: one worker, created on the first
// check, configured from the stored rules and ignore list. A creation that
// fails stays failed until the program restarts. The worker's WebAssembly
// memory only grows, so a worker that a long document has grown is let go when
// another document replaces it, and the next check starts a fresh one.
import { PREF_KEYS, readPref } from "../../common/preferences";
import type { CheckerAnswer, CheckerCall, CheckerCalls, CheckerRequest } from "./checker-protocol";
import { mergeLintConfig, parseStoredConfig } from "./lint-config";

export type Checker = {
  [K in CheckerCall]: (...args: Parameters<CheckerCalls[K]>) => Promise<ReturnType<CheckerCalls[K]>>;
};

/** Built by tools/build-ui.mjs and packed with the page. */
const WORKER_URL = "/assets/checker-worker.js";

const CALLS: readonly CheckerCall[] = [
  "setup",
  "getLintConfig",
  "setLintConfig",
  "getLintDescriptions",
  "lintIssues",
  "ignoreIssue",
  "exportIgnoredLints",
  "importIgnoredLints",
  "memoryBytes",
];

/** How far a worker may grow past its size when it was set up before a document change lets it go. */
const GROWN_CHECKER_BYTES = 64 * 1024 * 1024;

interface Waiting {
  resolve: (value: unknown) => void;
  reject: (error: Error) => void;
}

/** A worker's checker that can also let its worker go. */
type ClosableChecker = Checker & { close(): void };

/** Calls into a worker speaking the checker protocol; once the worker fails or is let go, every call fails. */
export function workerChecker(worker: Worker): ClosableChecker {
  let lastId = 0;
  const waiting = new Map<number, Waiting>();
  let failure: Error | null = null;
  worker.onmessage = (event: MessageEvent<CheckerAnswer>) => {
    const answer = event.data;
    const caller = waiting.get(answer.id);
    if (!caller) return;
    waiting.delete(answer.id);
    if (answer.ok) caller.resolve(answer.value);
    else caller.reject(new Error(answer.error));
  };
  const fail = (error: Error) => {
    failure = error;
    for (const caller of waiting.values()) caller.reject(failure);
    waiting.clear();
  };
  worker.onerror = (event: ErrorEvent) => fail(new Error(event.message || "The grammar checker's worker stopped."));
  const call = (name: CheckerCall, args: unknown[]) =>
    new Promise((resolve, reject) => {
      if (failure) return reject(failure);
      const request: CheckerRequest = { id: ++lastId, call: name, args };
      waiting.set(request.id, { resolve, reject });
      worker.postMessage(request);
    });
  const calls = Object.fromEntries(CALLS.map((name) => [name, (...args: unknown[]) => call(name, args)])) as Checker;
  const close = () => {
    worker.terminate();
    fail(new Error("The grammar checker was restarted."));
  };
  return { ...calls, close };
}

/** Sets the checker up with the merged configuration and the stored ignore list. */
export async function configureChecker(checker: Checker): Promise<Checker> {
  await checker.setup();
  const current = await checker.getLintConfig();
  await checker.setLintConfig(mergeLintConfig(current, parseStoredConfig(readPref(PREF_KEYS.harperConfig))));
  const ignored = readPref(PREF_KEYS.harperIgnored);
  if (ignored !== null && ignored !== "[]") {
    // A list the checker cannot read is dropped; checks still run.
    await checker.importIgnoredLints(ignored).catch(() => undefined);
  }
  return checker;
}

interface RunningChecker {
  checker: ClosableChecker;
  /** Its memory once set up: what a fresh worker holds. */
  setUpBytes: number;
}

async function createChecker(): Promise<RunningChecker> {
  const checker = workerChecker(new Worker(WORKER_URL));
  try {
    await configureChecker(checker);
    return { checker, setUpBytes: await checker.memoryBytes() };
  } catch (error) {
    checker.close();
    throw error;
  }
}

let shared: Promise<RunningChecker> | null = null;

/** The current checker; every caller waits on the same creation. */
export function sharedChecker(): Promise<Checker> {
  shared ??= createChecker();
  return shared.then(({ checker }) => checker);
}

/**
 * Called when the editor's document is replaced: lets the worker go when it has
 * grown well past its set-up size (the document that grew it has left), so the
 * next check starts a fresh one. A check still running on it fails and the
 * next one runs on the new worker.
 */
export async function releaseGrownChecker(): Promise<void> {
  const current = shared;
  const running = await current?.catch(() => null);
  if (!running) return;
  const bytes = await running.checker.memoryBytes().catch(() => 0);
  if (shared !== current || bytes - running.setUpBytes <= GROWN_CHECKER_BYTES) return;
  shared = null;
  running.checker.close();
}
