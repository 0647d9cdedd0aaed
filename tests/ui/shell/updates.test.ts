import { describe, expect, it, vi } from "vitest";
import type { UpdateProgress } from "../../../ui/host/host";
import { installUpdate, updateErrorText, type InstallSteps, type PromptState } from "../../../ui/shell/updates";

describe("update error text", () => {
  const cyclic: Record<string, unknown> = { code: 7 };
  cyclic.self = cyclic;
  it.each([
    ["an error's message", new Error("No space left on device"), "No space left on device"],
    ["a text", "The update could not be downloaded: the server answered HTTP 404.", "The update could not be downloaded: the server answered HTTP 404."],
    ["an object's reason", { reason: "disk full" }, "disk full"],
    ["the first non-blank field in order", { message: " ", error: "", msg: "bad gateway", reason: "later" }, "bad gateway"],
    ["an object's JSON form", { code: 28 }, '{"code":28}'],
    ["an empty object", {}, "The update could not be installed."],
    ["an object whose JSON cannot be made, by its text form", Object.assign(cyclic, { toString: () => "cycle" }), "cycle"],
    ["a blank text", "   ", "The update could not be installed."],
    ["null", null, "The update could not be installed."],
    ["undefined", undefined, "The update could not be installed."],
    ["a number", 42, "The update could not be installed."],
  ])("%s", (_what, failure, text) => {
    expect(updateErrorText(failure)).toBe(text);
  });
});

/** Steps whose download sends `events`, then fails with `failure` when given. */
function steps(overrides: Partial<InstallSteps> & { events?: UpdateProgress["event"][]; failure?: unknown } = {}) {
  const { events = ["Started", "Progress", "Finished"], failure, ...rest } = overrides;
  return {
    downloadAndInstall: vi.fn(async (onProgress: (progress: UpdateProgress) => void) => {
      for (const event of events) onProgress({ event } as UpdateProgress);
      if (failure !== undefined) throw failure;
    }),
    beforeRestart: vi.fn(async () => true),
    restart: vi.fn(async () => undefined),
    ...rest,
  };
}

async function run(installSteps: InstallSteps) {
  const shown: PromptState[] = [];
  const log = vi.fn();
  await installUpdate(installSteps, (state) => shown.push(state), log);
  return { shown, log };
}

describe("installing an update", () => {
  it("shows each step's text, asks the before-restart hook after the download, then restarts", async () => {
    const install = steps();
    const { shown } = await run(install);
    expect(shown.map((state) => state.progress)).toEqual([null, "Downloading…", "Downloading…", "Installing…", "Restarting…"]);
    expect(shown.every((state) => state.installing && state.error === null)).toBe(true);
    expect(vi.mocked(install.beforeRestart).mock.invocationCallOrder[0]).toBeGreaterThan(
      vi.mocked(install.downloadAndInstall).mock.invocationCallOrder[0],
    );
    expect(install.restart).toHaveBeenCalledTimes(1);
  });

  it("stays open without a message when the leave check is cancelled", async () => {
    const install = steps({ beforeRestart: vi.fn(async () => false) });
    const { shown, log } = await run(install);
    expect(shown.at(-1)).toEqual({ installing: false, progress: null, error: null });
    expect(install.restart).not.toHaveBeenCalled();
    expect(log).not.toHaveBeenCalled();
  });

  it("shows a failure by the error rule and logs it, in any step", async () => {
    const cases: [InstallSteps, string][] = [
      [steps({ events: ["Started"], failure: "There is not enough free disk space for the update (it needs 40 MB)." }),
        "There is not enough free disk space for the update (it needs 40 MB)."],
      [steps({ beforeRestart: vi.fn(async () => Promise.reject({ reason: "disk full" })) }), "disk full"],
      [steps({ restart: vi.fn(async () => Promise.reject({})) }), "The update could not be installed."],
    ];
    for (const [install, text] of cases) {
      const { shown, log } = await run(install);
      expect(shown.at(-1)).toEqual({ installing: false, progress: null, error: text });
      expect(log).toHaveBeenCalledWith("Update install failed:", expect.anything());
    }
  });
});
