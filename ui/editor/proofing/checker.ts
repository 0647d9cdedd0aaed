// The page's side of the grammar checker: one worker for the whole run,
// created on the first check, configured from the stored rules and ignore
// list. A creation that fails stays failed until the program restarts.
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
];

interface Waiting {
  resolve: (value: unknown) => void;
  reject: (error: Error) => void;
}

/** Calls into a worker speaking the checker protocol; once the worker fails, every call fails. */
export function workerChecker(worker: Worker): Checker {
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
  worker.onerror = (event: ErrorEvent) => {
    failure = new Error(event.message || "The grammar checker's worker stopped.");
    for (const caller of waiting.values()) caller.reject(failure);
    waiting.clear();
  };
  const call = (name: CheckerCall, args: unknown[]) =>
    new Promise((resolve, reject) => {
      if (failure) return reject(failure);
      const request: CheckerRequest = { id: ++lastId, call: name, args };
      waiting.set(request.id, { resolve, reject });
      worker.postMessage(request);
    });
  return Object.fromEntries(CALLS.map((name) => [name, (...args: unknown[]) => call(name, args)])) as Checker;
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

async function createChecker(): Promise<Checker> {
  const worker = new Worker(WORKER_URL);
  try {
    return await configureChecker(workerChecker(worker));
  } catch (error) {
    worker.terminate();
    throw error;
  }
}

let shared: Promise<Checker> | null = null;

/** The one checker of this run; every caller waits on the same creation. */
export function sharedChecker(): Promise<Checker> {
  shared ??= createChecker();
  return shared;
}
