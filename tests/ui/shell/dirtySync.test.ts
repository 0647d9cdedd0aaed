import { describe, expect, it, vi } from "vitest";
import { createDirtySync } from "../../../ui/shell/dirtySync";

const noWait = async () => undefined;

describe("telling the host about unsaved changes", () => {
  it("tries a failed send again until it goes through", async () => {
    const send = vi.fn().mockRejectedValueOnce("busy").mockRejectedValueOnce("busy").mockResolvedValue(null);
    await createDirtySync({ send, wait: noWait })(true);
    expect(send.mock.calls).toEqual([[true], [true], [true]]);
  });

  it("gives up after the attempts and says so", async () => {
    const send = vi.fn().mockRejectedValue("gone");
    const onGiveUp = vi.fn();
    await createDirtySync({ send, wait: noWait, attempts: 3, onGiveUp })(true);
    expect(send).toHaveBeenCalledTimes(3);
    expect(onGiveUp).toHaveBeenCalledWith("gone");
  });

  it("leaves the retrying to a newer flag", async () => {
    let release: () => void = () => undefined;
    const wait = () => new Promise<void>((done) => (release = done));
    const send = vi.fn().mockRejectedValueOnce("busy").mockResolvedValue(null);
    const sync = createDirtySync({ send, wait });
    const first = sync(true);
    await vi.waitFor(() => expect(send).toHaveBeenCalledTimes(1));
    await sync(false);
    release();
    await first;
    expect(send.mock.calls).toEqual([[true], [false]]);
  });
});
