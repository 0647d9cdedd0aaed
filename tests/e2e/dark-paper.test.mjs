// Dark paper stays readable: a document whose text is explicitly black (as
// most received files are) is drawn with enough contrast on the dark page,
// measured on the rendered pixels, while the document keeps its colours.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { App, buttonNamed } from "./harness.mjs";

const luminance = ([r, g, b]) => {
  const linear = (c) => (c / 255 <= 0.03928 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
};
const contrast = (a, b) => {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
};

/** The pixels of a rectangle of a PNG, as [r, g, b] triples (ImageMagick reads the file). */
function pixels(png, { x, y, width, height }) {
  const folder = mkdtempSync(join(tmpdir(), "pryn-e2e-dark-"));
  try {
    const file = join(folder, "shot.png");
    writeFileSync(file, png);
    const text = execFileSync("convert", [file, "-crop", `${width}x${height}+${x}+${y}`, "-depth", "8", "txt:-"], { encoding: "utf8" });
    return [...text.matchAll(/\((\d+),(\d+),(\d+)/g)].map((match) => [1, 2, 3].map((i) => Number(match[i])));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

test("black text on dark paper is drawn readable, and the document keeps black", async () => {
  const app = await App.launch();
  try {
    await buttonNamed(app, "Blank document");
    await app.waitFor(() => app.exec(`return document.documentElement.dataset.ready === "reconstructed"`), 5000, "blank document");
    await buttonNamed(app, "Dark");
    await app.exec(
      `window.__prynEditorAutomation.editor.setContent(arguments[0])`,
      `<p><span style="color: #000000; font-size: 28pt">Black words</span> <u><span style="color: #000000">underlined</span></u></p>`,
    );
    await app.waitFor(() => app.exec(`return document.querySelector(".zorel-doc .pryn-ink") !== null`), 5000, "ink drawn");
    const place = await app.exec(
      `const paper = document.querySelector(".page-stage .paper");
       const text = [...document.querySelectorAll(".zorel-doc .pryn-ink")].find((e) => e.textContent === "Black words");
       const box = text.getBoundingClientRect(), page = paper.getBoundingClientRect();
       return { text: { x: Math.ceil(box.left), y: Math.ceil(box.top), width: Math.floor(box.width), height: Math.floor(box.height) },
                paper: { x: Math.ceil(page.left) + 8, y: Math.ceil(page.top) + 8, width: 4, height: 4 },
                ratio: window.devicePixelRatio };`,
    );
    assert.equal(place.ratio, 1);
    const shot = await app.screenshot();
    const paper = pixels(shot, place.paper)[0];
    assert.ok(luminance(paper) < 0.05, `the paper is dark: ${paper}`);
    const strongest = Math.max(...pixels(shot, place.text).map((pixel) => contrast(pixel, paper)));
    assert.ok(strongest >= 4.5, `text contrast ${strongest.toFixed(2)} on the dark paper`);

    const lines = await app.exec(
      `const text = [...document.querySelectorAll(".zorel-doc .pryn-ink")].find((e) => e.textContent === "underlined");
       const style = getComputedStyle(text);
       return [style.color, style.textDecorationColor, style.textDecorationLine];`,
    );
    assert.equal(lines[1], lines[0], "the underline takes the text's colour");
    assert.match(lines[2], /underline/);
    assert.match(await app.exec(`return window.__prynEditorAutomation.editor.getHTML()`), /color: #000000/, "the document keeps black");

    await buttonNamed(app, "Light");
    await app.waitFor(
      () => app.exec(`return [...document.querySelectorAll(".zorel-doc .pryn-ink")].every((e) => !e.style.color)`),
      5000,
      "light theme draws the document's own colours",
    );
  } finally {
    await app.quit();
  }
});
