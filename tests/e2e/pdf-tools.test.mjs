// The PDF workspace's tools in the real app: marks made with the pointer,
// the page order, a typed signature and a failing merge, each checked in the
// saved file by poppler's tools (pdftoppm pixels, pdftotext, pdfimages).
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { answerDialogs, App, appBinary, buttonNamed, menu, screenshot, waitForStatus } from "./harness.mjs";

const samples = join(appBinary, "..", "..", "samples");
const openPath = (app, path) => app.exec(`window.__prynEmit("app-open-path", [arguments[0]])`, path);
const textOf = (app, selector) => app.exec(`return document.querySelector(arguments[0])?.textContent ?? null`, selector);
const pageText = (pdf, page) => execFileSync("pdftotext", ["-f", String(page), "-l", String(page), pdf, "-"], { encoding: "utf8" });
const pageLayer = (page) => `.pdf-page[data-page="${page}"] .pdf-page-layer`;

/** Page `page` of a PDF at 72 dpi (one pixel per point) as {width, height, rgb(x, y)}. */
function renderedPage(pdf, page = 1) {
  const ppm = execFileSync("pdftoppm", ["-r", "72", "-f", String(page), "-l", String(page), pdf], { maxBuffer: 64 << 20 });
  const header = ppm.subarray(0, 64).toString("latin1").match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  const [width, height] = [Number(header[1]), Number(header[2])];
  const start = header[0].length;
  return { width, height, rgb: (x, y) => [...ppm.subarray(start + (y * width + x) * 3, start + (y * width + x) * 3 + 3)] };
}

/** How many pixels in the box (points from the top left) pass `test`. */
function countPixels(picture, box, test) {
  let count = 0;
  for (let y = Math.ceil(box.top); y < Math.floor(box.bottom); y++)
    for (let x = Math.ceil(box.left); x < Math.floor(box.right); x++) if (test(picture.rgb(x, y))) count++;
  return count;
}

/** Opens `pdf` in the workspace and waits for its first page's picture. */
async function openInWorkspace(app, pdf, name) {
  await openPath(app, pdf);
  await waitForStatus(app, `Opened ${name}`);
  await app.waitFor(() => app.exec(`return document.querySelector('.pdf-pages img[alt="Page 1"]')?.complete`), 20000, "page 1 drawn");
}

/** The on-screen pixels per point of a page of this width (as the workspace draws it). */
const screenScale = (pageWidth) => Math.min(1.35, 800 / pageWidth);

async function withApp(run) {
  const app = await App.launch();
  const folder = mkdtempSync(join(tmpdir(), "pryn-pdf-tools-"));
  try {
    await run(app, folder);
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
}

async function saveAs(app, path) {
  await answerDialogs(app, path);
  await menu(app, "file-save");
  await waitForStatus(app, `Saved ${path.split("/").pop()}`, 60000);
}

test("a highlight dragged over the letter is shown on the page and saved as a translucent yellow box", async () => {
  await withApp(async (app, folder) => {
    const letter = join(samples, "letter.pdf");
    await openInWorkspace(app, letter, "letter.pdf");
    const scale = screenScale(612);
    const box = { left: 72, top: 100, right: 300, bottom: 130 };
    const drag = [
      { x: box.left * scale, y: box.top * scale },
      { x: ((box.left + box.right) / 2) * scale, y: ((box.top + box.bottom) / 2) * scale },
      { x: box.right * scale, y: box.bottom * scale },
    ];
    await app.pointerPath(pageLayer(1), drag);
    // A second mark, taken back with Ctrl+Z as a user presses it.
    await app.pointerPath(pageLayer(1), [{ x: 100, y: 480 }, { x: 300, y: 500 }]);
    await app.waitFor(async () => (await textOf(app, ".pdf-label")) === "letter.pdf · 2 mark(s)", 5000, "two marks");
    app.keys("ctrl+z");
    await app.waitFor(async () => (await textOf(app, ".pdf-label")) === "letter.pdf · 1 mark(s)", 5000, "one mark");
    assert.equal(await app.exec(`return document.querySelectorAll('.pdf-marks [data-type="highlight"]').length`), 1);
    assert.ok(await app.exec(`return document.querySelector(".doc-dirty.is-dirty") !== null`));
    screenshot("pdf-highlight");

    const saved = join(folder, "marked.pdf");
    await saveAs(app, saved);
    execFileSync("qpdf", ["--check", saved], { stdio: "ignore" });
    const yellow = ([r, g, b]) => r > 200 && g > 180 && b < 200 && r - b > 50;
    const inner = { left: box.left + 3, top: box.top + 3, right: box.right - 3, bottom: box.bottom - 3 };
    const area = (inner.right - inner.left) * (inner.bottom - inner.top);
    assert.ok(countPixels(renderedPage(saved), inner, yellow) > area * 0.6, "the box is yellow in the saved PDF");
    assert.equal(countPixels(renderedPage(letter), inner, yellow), 0, "and was not before");
    // The taken-back mark is not in the file.
    assert.equal(countPixels(renderedPage(saved), { left: 80, top: 370, right: 220, bottom: 380 }, yellow), 0);
    assert.equal(pageText(saved, 1), pageText(letter, 1), "the text stays as it was");
  });
});

test("Down, a drag in the page list and Apply order write the order shown; the saved PDF keeps it", async () => {
  await withApp(async (app, folder) => {
    const three = join(folder, "three.pdf");
    const parts = ["letter.pdf", "two-column.pdf", "comparison-table.pdf"].map((name) => join(samples, name));
    execFileSync("qpdf", ["--empty", "--pages", ...parts, "--", three]);
    await openInWorkspace(app, three, "three.pdf");
    const listed = () => app.exec(`return [...document.querySelectorAll(".pdf-thumb-page")].map((b) => b.textContent).join()`);
    await app.exec(`document.querySelectorAll(".pdf-thumb-move")[1].click()`);
    await app.waitFor(async () => (await listed()) === "Page 2,Page 1,Page 3", 5000, "page 1 moved down");
    await app.mouseDrag(".pdf-thumb:nth-child(3) .pdf-thumb-page", ".pdf-thumb:nth-child(1) .pdf-thumb-page");
    await app.waitFor(async () => (await listed()) === "Page 3,Page 2,Page 1", 5000, "page 3 dragged to the top");
    await buttonNamed(app, "Apply order");
    await waitForStatus(app, "Reordered pages", 30000);
    assert.equal(await textOf(app, ".pdf-label"), "Reordered pages");
    await app.waitFor(async () => (await listed()) === "Page 1,Page 2,Page 3", 10000, "the reordered PDF listed");
    const saved = join(folder, "reordered.pdf");
    await saveAs(app, saved);
    for (const [page, from] of [[1, 3], [2, 2], [3, 1]]) assert.equal(pageText(saved, page), pageText(three, from));
  });
});

test("a typed signature placed on the page is saved as its picture, 140 × 48 pt with its top 12 pt above the click", async () => {
  await withApp(async (app, folder) => {
    const letter = join(samples, "letter.pdf");
    await openInWorkspace(app, letter, "letter.pdf");
    await buttonNamed(app, "Sign");
    await app.waitFor(() => app.exec(`return document.querySelector(".pdf-signature-dialog") !== null`), 5000, "signature dialog");
    await app.exec(`document.querySelector(".pdf-signature-name input").focus()`);
    app.keys("A", "n", "n", "space", "E", "x", "a", "m", "p", "l", "e");
    await app.waitFor(() => app.exec(`return document.querySelector(".pdf-signature-name input").value === "Ann Example"`), 5000, "typed name");
    screenshot("pdf-signature-dialog");
    await buttonNamed(app, "Use signature");
    assert.equal(await textOf(app, ".pdf-toolbar .on"), "Sign");

    const scale = screenScale(612);
    const click = { x: 300, y: 400 };
    await app.pointerPath(pageLayer(1), [{ x: click.x * scale, y: click.y * scale }]);
    await app.waitFor(async () => (await textOf(app, ".pdf-label")) === "letter.pdf · 1 mark(s)", 5000, "signature placed");
    const saved = join(folder, "signed.pdf");
    await saveAs(app, saved);

    const images = execFileSync("pdfimages", ["-list", saved], { encoding: "utf8" });
    assert.match(images, /^\s*1\s+\d+\s+image\s+360\s+120\s/m, images);
    const navy = ([r, g, b]) => b > 60 && b - r > 30 && r < 120;
    const box = { left: click.x, top: click.y - 12, right: click.x + 140, bottom: click.y + 36 };
    assert.ok(countPixels(renderedPage(saved), box, navy) > 50, "the name's ink is inside the signature box");
    assert.equal(countPixels(renderedPage(saved), { ...box, top: box.bottom + 2, bottom: box.bottom + 40 }, navy), 0);
  });
});

test("a merge with a broken file names it, and the workspace keeps its PDF", async () => {
  await withApp(async (app, folder) => {
    const letter = join(samples, "letter.pdf");
    await openInWorkspace(app, letter, "letter.pdf");
    const broken = join(folder, "broken.pdf");
    writeFileSync(broken, readFileSync(letter).subarray(0, 400));
    await answerDialogs(app, [join(samples, "two-column.pdf"), broken]);
    await buttonNamed(app, "Merge…");
    await app.waitFor(() => app.exec(`return document.querySelector(".pdf-error") !== null`), 20000, "the error line");
    assert.match(await textOf(app, ".pdf-error"), /^Could not merge broken\.pdf: \S/);
    assert.equal(await textOf(app, ".pdf-label"), "letter.pdf");
    assert.equal(await app.exec(`return document.querySelectorAll(".pdf-page").length`), 1);
    assert.equal(await app.exec(`return document.querySelector(".doc-dirty.is-dirty")`), null, "nothing changed");
  });
});

/** The form fields as qpdf reads them: name → value. */
function formValues(pdf) {
  const json = JSON.parse(execFileSync("qpdf", ["--json", "--json-key=acroform", pdf], { encoding: "utf8" }));
  return Object.fromEntries(json.acroform.fields.map((field) => [field.fullname, String(field.value).replace(/^u:/, "")]));
}

test("a form made by LibreOffice: the panel's controls fill it and the saved PDF holds the values", async () => {
  await withApp(async (app, folder) => {
    const form = resolve("tests/fixtures/pdf/libreoffice-form.pdf");
    await openInWorkspace(app, form, "libreoffice-form.pdf");
    await app.waitFor(() => app.exec(`return document.querySelector(".pdf-forms") !== null`), 10000, "the form panel");
    const control = (name) => `.pdf-forms [name="${name}"]`;
    assert.deepEqual(
      await app.exec(`return ["Name", "Agree", "Colour"].map((n) => document.querySelector('.pdf-forms [name="' + n + '"]').type)`),
      ["text", "checkbox", "select-one"],
    );
    await app.exec(`document.querySelector(arguments[0]).focus()`, control("Name"));
    app.keys("A", "n", "n", "space", "E", "x", "a", "m", "p", "l", "e");
    await app.exec(`document.querySelector(arguments[0]).click()`, control("Agree"));
    await app.exec(
      `const s = document.querySelector(arguments[0]); s.value = "Blue"; s.dispatchEvent(new Event("change", { bubbles: true }));`,
      control("Colour"),
    );
    await app.waitFor(() => app.exec(`return document.querySelector(arguments[0]).value === "Ann Example"`, control("Name")), 5000, "typed name");
    screenshot("pdf-form-panel");
    await buttonNamed(app, "Save field values");
    await waitForStatus(app, "Filled form fields", 30000);
    const saved = join(folder, "filled.pdf");
    await saveAs(app, saved);
    execFileSync("qpdf", ["--check", saved], { stdio: "ignore" });
    const values = formValues(saved);
    assert.equal(values.Name, "Ann Example");
    assert.equal(values.Colour, "Blue");
    assert.notEqual(values.Agree, "/Off");
    if (process.env.PRYN_SHOTS_DIR) {
      execFileSync("pdftoppm", ["-r", "80", "-png", "-singlefile", form, join(process.env.PRYN_SHOTS_DIR, "form-before")]);
      execFileSync("pdftoppm", ["-r", "80", "-png", "-singlefile", saved, join(process.env.PRYN_SHOTS_DIR, "form-after")]);
    }
  });
});
