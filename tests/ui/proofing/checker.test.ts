// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from "vitest";
import { configureChecker, sharedChecker, workerChecker } from "../../../ui/editor/proofing/checker";
import type { CheckerRequest } from "../../../ui/editor/proofing/checker-protocol";

/** A worker that answers each request through `reply`: an Error is a failed call, a throw stops the worker. */
class FakeWorker {
  static made = 0;
  static reply: (request: CheckerRequest) => unknown = () => null;
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  constructor() {
    FakeWorker.made++;
  }
  postMessage(request: CheckerRequest) {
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
