// @vitest-environment jsdom
// The inline script in index.html runs before anything else; run it as the page would.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { afterEach, describe, expect, it, vi } from "vitest";

const html = readFileSync(resolve(__dirname, "../../../assets/index.html"), "utf8");
const script = /<script>([\s\S]*?)<\/script>/.exec(html)![1];

function runPreboot(stored: string | null, prefersDark: boolean | "throws") {
  localStorage.clear();
  if (stored !== null) localStorage.setItem("zorel.appearance", stored);
  vi.stubGlobal("matchMedia", () => {
    if (prefersDark === "throws") throw new Error("no media queries");
    return { matches: prefersDark };
  });
  const root = document.documentElement;
  root.removeAttribute("data-theme");
  root.removeAttribute("data-appearance");
  new Function(script)();
  return { theme: root.dataset.theme, appearance: root.dataset.appearance, app: root.dataset.app, scheme: root.style.colorScheme };
}

afterEach(() => vi.unstubAllGlobals());

describe("pre-boot script", () => {
  it.each([
    [null, true, { theme: "dark", appearance: "system", app: "zorel", scheme: "dark" }],
    [null, false, { theme: "light", appearance: "system" }],
    ["blue", true, { theme: "dark", appearance: "blue" }],
    ["light", true, { theme: "light", appearance: "light" }],
    ["dark", false, { theme: "dark", appearance: "dark" }],
  ])("stored %j with system dark %s", (stored, dark, expected) => {
    expect(runPreboot(stored, dark)).toMatchObject(expected);
  });

  it("falls back to light when anything fails", () => {
    expect(runPreboot("system", "throws").theme).toBe("light");
  });

  it("runs before the style sheet and the application script", () => {
    expect(html.indexOf("<script>")).toBeLessThan(html.indexOf("style.css"));
    expect(html.indexOf("<script>")).toBeLessThan(html.indexOf("app.js"));
  });
});
