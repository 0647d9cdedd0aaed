// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { applyAppearance, applyStartupAppearance, isPaletteId, onSystemThemeChange, saveAppearance, savePalette, storedAppearance, storedPalette, themeFor } from "../../../ui/shell/appearance";
import { parseStoredZoom, parseWindowState, readFlag, readPref, writePref } from "../../../ui/shell/preferences";

function preferDark(dark: boolean) {
  const listeners = new Set<() => void>();
  const query = {
    matches: dark,
    addEventListener: (_: string, fn: () => void) => listeners.add(fn),
    removeEventListener: (_: string, fn: () => void) => listeners.delete(fn),
  };
  vi.stubGlobal("matchMedia", () => query);
  return {
    set(next: boolean) {
      query.matches = next;
      listeners.forEach((fn) => fn());
    },
  };
}

beforeEach(() => {
  localStorage.clear();
  const root = document.documentElement;
  for (const name of ["theme", "appearance", "palette", "platform", "app"]) delete root.dataset[name];
});
afterEach(() => vi.unstubAllGlobals());

describe("stored zoom", () => {
  it.each([
    [null, 1],
    ["1.5", 1.5],
    ["7", 7], // read unclamped
    ['{"zoom":0.8}', 0.8],
    ['{"zoom":"0.8"}', 1],
    ['"1.2"', 1],
    ["NaN", 1],
    ["{broken", 1],
    ["null", 1],
  ])("%j → %d", (raw, zoom) => expect(parseStoredZoom(raw)).toBe(zoom));
});

describe("stored window state", () => {
  it.each([
    [null, null],
    ["not json", null],
    ['{"width":350,"height":800,"x":0,"y":0}', null],
    ['{"width":800,"height":299}', null],
    ['{"width":"800","height":600}', null],
    ['{"width":800,"height":600,"x":-20,"y":40}', { width: 800, height: 600, position: { x: -20, y: 40 } }],
    ['{"width":800,"height":600,"x":null,"y":40}', { width: 800, height: 600 }],
    ['{"width":400,"height":300}', { width: 400, height: 300 }],
    ["[800,600]", null],
  ])("%s", (raw, state) => expect(parseWindowState(raw)).toEqual(state));
});

describe("storage that refuses access", () => {
  it("reads give defaults and writes do nothing", () => {
    vi.stubGlobal("localStorage", {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {
        throw new Error("denied");
      },
    });
    expect(readPref("zorel.palette")).toBeNull();
    expect(() => writePref("zorel.palette", "warm")).not.toThrow();
    expect(storedAppearance()).toBe("system");
    expect(storedPalette()).toBe("quendra");
    expect(readFlag("zorel.grammarAid", true)).toBe(true);
  });
});

describe("appearance and palette", () => {
  it.each([
    [null, "system"],
    ["blue", "system"],
    ["dark", "dark"],
    ["light", "light"],
  ])("stored appearance %j reads as %s", (raw, appearance) => {
    if (raw !== null) localStorage.setItem("zorel.appearance", raw);
    expect(storedAppearance()).toBe(appearance);
  });

  it("an unknown or removed palette reads as quendra", () => {
    localStorage.setItem("zorel.palette", "sepia");
    expect(storedPalette()).toBe("quendra");
    expect(isPaletteId("matrix")).toBe(true);
    expect(isPaletteId("constructor")).toBe(false);
  });

  it("themeFor follows the system only for system", () => {
    expect(themeFor("system", true)).toBe("dark");
    expect(themeFor("light", true)).toBe("light");
    expect(themeFor("dark", false)).toBe("dark");
  });

  it("start-up sets every root attribute from storage", () => {
    preferDark(true);
    localStorage.setItem("zorel.appearance", "blue");
    localStorage.setItem("zorel.palette", "pineapple");
    const root = document.documentElement;
    applyStartupAppearance(root, true);
    expect({ ...root.dataset }).toMatchObject({ app: "zorel", platform: "linux", appearance: "system", theme: "dark", palette: "pineapple" });
    expect(root.style.colorScheme).toBe("dark");
    applyStartupAppearance(root, false);
    expect(root.dataset.platform).toBe("web");
  });

  it("saving stores and applies; an unknown palette changes nothing", () => {
    preferDark(false);
    const root = document.documentElement;
    saveAppearance(root, "dark");
    expect(localStorage.getItem("zorel.appearance")).toBe("dark");
    expect(root.dataset.theme).toBe("dark");
    expect(savePalette(root, "warm")).toBe(true);
    expect(savePalette(root, "sepia")).toBe(false);
    expect(root.dataset.palette).toBe("warm");
    expect(localStorage.getItem("zorel.palette")).toBe("warm");
  });

  it("system follows the system preference live; a fixed appearance ignores it", () => {
    const system = preferDark(false);
    const root = document.documentElement;
    let appearance: "light" | "system" = "system";
    applyAppearance(root, appearance);
    const stop = onSystemThemeChange(() => {
      if (appearance === "system") applyAppearance(root, appearance);
    });
    system.set(true);
    expect(root.dataset.theme).toBe("dark");
    appearance = "light";
    applyAppearance(root, appearance);
    system.set(false);
    system.set(true);
    expect(root.dataset.theme).toBe("light");
    stop();
  });
});
