// Every palette the picker offers must have its colours in the style sheet, in both themes.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { PALETTES } from "../../../ui/shell/appearance";

const css = readFileSync(resolve(__dirname, "../../../assets/style.css"), "utf8");
const DEFINING = ["--bg-chrome", "--bg-raised", "--bg-canvas", "--border", "--text", "--text-on-accent", "--accent", "--accent-fill"];

function block(palette: string, theme: string): string {
  const selector = `:root[data-palette="${palette}"][data-theme="${theme}"]`;
  const start = css.indexOf(selector);
  expect(start, selector).toBeGreaterThanOrEqual(0);
  return css.slice(css.indexOf("{", start), css.indexOf("}", start));
}

describe("palette colours", () => {
  it.each(PALETTES.flatMap((palette) => [[palette.id, "light"], [palette.id, "dark"]]))("%s · %s", (palette, theme) => {
    const body = block(palette, theme);
    for (const token of DEFINING) expect(body, token).toMatch(new RegExp(`\\s${token}: #[0-9a-f]{3,6};`));
  });

  it("gives dark themes dark paper and light themes white paper", () => {
    expect(css).toMatch(/:root\[data-theme="dark"\] \{\n  --bg-paper: #1c1e22;\n  --text-on-paper: #f3f1ee;/);
    expect(css).toMatch(/:root \{\n  --bg-paper: #fff;\n  --text-on-paper: #1c1713;/);
  });
});
