// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const host = vi.hoisted(() => ({
  invoke: vi.fn(),
  listeners: new Map<string, () => void>(),
}));
vi.mock("../../../ui/host/transport", () => ({
  invoke: host.invoke,
  listen: (name: string, fn: () => void) => {
    host.listeners.set(name, fn);
    return () => host.listeners.delete(name);
  },
}));

import { restoreWindowPlacement, trackWindowPlacement } from "../../../ui/shell/windowPlacement";

beforeEach(() => {
  localStorage.clear();
  host.invoke.mockReset();
  host.listeners.clear();
});
afterEach(() => vi.useRealTimers());

describe("restoring the window", () => {
  it.each([
    [null, null],
    ['{"width":350,"height":800}', null],
    ['{"width":800,"height":600,"x":-20,"y":40}', { width: 800, height: 600, x: -20, y: 40 }],
    ['{"width":1000.4,"height":700.6}', { width: 1000, height: 701 }],
  ])("%s", async (stored, args) => {
    host.invoke.mockResolvedValue(null);
    if (stored) localStorage.setItem("zorel.window", stored);
    await restoreWindowPlacement();
    if (args) expect(host.invoke).toHaveBeenCalledWith("set_window_geometry", args);
    else expect(host.invoke).not.toHaveBeenCalled();
  });

  it("ignores a host failure", async () => {
    host.invoke.mockRejectedValue("The window size or position is out of range.");
    localStorage.setItem("zorel.window", '{"width":800,"height":600}');
    await expect(restoreWindowPlacement()).resolves.toBeUndefined();
  });
});

describe("saving the window", () => {
  it("writes once, after the moves stop, and nothing after tracking stops", async () => {
    vi.useFakeTimers();
    host.invoke.mockResolvedValue({ width: 900, height: 650, x: 12, y: 34 });
    const stop = trackWindowPlacement();
    const moved = host.listeners.get("window-geometry-changed")!;
    for (let i = 0; i < 5; i++) {
      moved();
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(host.invoke).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(300);
    expect(host.invoke).toHaveBeenCalledTimes(1);
    expect(JSON.parse(localStorage.getItem("zorel.window")!)).toEqual({ width: 900, height: 650, x: 12, y: 34 });
    moved();
    stop();
    await vi.advanceTimersByTimeAsync(1000);
    expect(host.invoke).toHaveBeenCalledTimes(1);
    expect(host.listeners.has("window-geometry-changed")).toBe(false);
  });
});
