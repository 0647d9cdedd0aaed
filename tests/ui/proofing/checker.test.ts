// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from "vitest";
import { configureChecker, sharedChecker, workerChecker } from "../../../ui/editor/proofing/checker";
import type { CheckerRequest } from "../../../ui/editor/proofing/checker-protocol";

/** A worker that answers each request through `reply`: an Error is a failed call, a throw stops the worker. */
class FakeWorker {
  static made = 0;
  static reply: (request: CheckerRequest) => unknown = () => null;
  /** Calls the worker takes but never answers, as one busy with a long check. */
  static unanswered = new Set<string>();
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  constructor() {
    FakeWorker.made++;
  }
  postMessage(request: CheckerRequest) {
    if (FakeWorker.unanswered.has(request.call)) return;
    queueMicrotask(() => {
      try {
        const value = FakeWorker.reply(request);
        const data = value instanceof Error ? { id: request.id, ok: false, error: value.message } : { id: request.id, ok: true, value };
        this.onmessage?.({ data } as MessageEvent);
      } catch (error) {
        this.onerror?.({ message: String(error) } as ErrorEvent);
      }
    });
  }
  terminate() {}
}

beforeEach(() => {
  localStorage.clear();
  FakeWorker.made = 0;
  FakeWorker.unanswered.clear();
  vi.stubGlobal("Worker", FakeWorker);
});

function recordingChecker(config: Record<string, boolean | null>) {
  const calls: Array<[string, unknown[]]> = [];
  FakeWorker.reply = ({ call, args }) => {
    calls.push([call, args]);
    if (call === "getLintConfig") return config;
    if (call === "importIgnoredLints" && args[0] === "broken") return new Error("unreadable list");
    return null;
  };
  return { checker: workerChecker(new FakeWorker() as unknown as Worker), calls };
}

describe("creating the checker", () => {
  it("sets it up, turns its spell check off and lays the stored configuration over it", async () => {
    localStorage.setItem("zorel.harper.config", '{"AnA":false}');
    const { checker, calls } = recordingChecker({ AnA: null, SpellCheck: null, Dashes: true });
    await configureChecker(checker);
    expect(calls.map(([call]) => call)).toEqual(["setup", "getLintConfig", "setLintConfig"]);
    expect(calls[2][1]).toEqual([{ AnA: false, SpellCheck: false, Dashes: true }]);
  });

  it.each([
    ["a stored list", "[1,2]", true],
    ["an empty list", "[]", false],
    ["nothing stored", null, false],
  ])("imports the ignore list for %s", async (_name, stored, imported) => {
    if (stored !== null) localStorage.setItem("zorel.harper.ignored", stored);
    const { checker, calls } = recordingChecker({});
    await configureChecker(checker);
    expect(calls.some(([call]) => call === "importIgnoredLints")).toBe(imported);
  });

  it("keeps going when the stored ignore list cannot be read", async () => {
    localStorage.setItem("zorel.harper.ignored", "broken");
    const { checker, calls } = recordingChecker({});
    await expect(configureChecker(checker)).resolves.toBe(checker);
    expect(calls.map(([call]) => call)).toContain("importIgnoredLints");
  });
});

describe("the worker's calls", () => {
  it("are answered in the order they were made, each with its own value", async () => {
    FakeWorker.reply = ({ call }) => call;
    const checker = workerChecker(new FakeWorker() as unknown as Worker);
    expect(await Promise.all([checker.exportIgnoredLints(), checker.getLintDescriptions(), checker.setup()])).toEqual([
      "exportIgnoredLints",
      "getLintDescriptions",
      "setup",
    ]);
  });

  it("all fail once the worker has failed, and a failed creation is not tried again", async () => {
    FakeWorker.reply = () => {
      throw new Error("no WebAssembly");
    };
    await expect(sharedChecker()).rejects.toThrow("no WebAssembly");
    await expect(sharedChecker()).rejects.toThrow("no WebAssembly");
    expect(FakeWorker.made).toBe(1);
  });
});

describe("letting a grown checker go", () => {
  const MB = 1024 * 1024;

  /** A fresh copy of the module: the shared checker is module state. */
  async function freshModule(memory: { bytes: number }) {
    vi.resetModules();
    FakeWorker.reply = ({ call }) => (call === "memoryBytes" ? memory.bytes : call === "getLintConfig" ? {} : []);
    return import("../../../ui/editor/proofing/checker");
  }

  it.each([
    ["grown past the allowance", 300 * MB, 2],
    ["grown a little", 170 * MB, 1],
  ])("after a document change, a worker %s is replaced at the next check", async (_name, grownTo, workers) => {
    const memory = { bytes: 160 * MB };
    const { sharedChecker, releaseGrownChecker } = await freshModule(memory);
    await (await sharedChecker()).lintIssues("text");
    memory.bytes = grownTo;
    await releaseGrownChecker();
    await (await sharedChecker()).lintIssues("text");
    expect(FakeWorker.made).toBe(workers);
  });

  it("fails a check still waiting on the worker that was let go, and the next check runs on the new one", async () => {
    const memory = { bytes: 160 * MB };
    const { sharedChecker, releaseGrownChecker } = await freshModule(memory);
    const old = await sharedChecker();
    memory.bytes = 400 * MB;
    FakeWorker.unanswered.add("lintIssues");
    const late = old.lintIssues("late");
    await releaseGrownChecker();
    await expect(late).rejects.toThrow("restarted");
    FakeWorker.unanswered.clear();
    await expect((await sharedChecker()).lintIssues("next")).resolves.toEqual([]);
  });

  it("does nothing when no checker was made or its creation failed", async () => {
    const memory = { bytes: 0 };
    const { sharedChecker, releaseGrownChecker } = await freshModule(memory);
    await releaseGrownChecker();
    expect(FakeWorker.made).toBe(0);
    FakeWorker.reply = () => new Error("no WebAssembly");
    await expect(sharedChecker()).rejects.toThrow();
    await releaseGrownChecker();
    await expect(sharedChecker()).rejects.toThrow();
    expect(FakeWorker.made).toBe(1);
  });
});
