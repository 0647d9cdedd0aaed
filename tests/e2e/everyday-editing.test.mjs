// Everyday editing and the open/save flows in the real app: what Save writes,
// the caret after New, the style list, tables, and failed opens. The native
// dialogs are answered through the automation hook; LibreOffice reads what we write.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join } from "node:path";
import {
  answerDialogs,
  App,
  appBinary,
  buttonNamed,
  editorHtml,
  lastDialog,
  menu,
  screenshot,
  sleep,
  waitForStatus,
} from "./harness.mjs";

const samples = join(appBinary, "..", "..", "samples");
const pryn = join(appBinary, "..", "..", "cli", "pryn");

const editorText = (app) => app.exec(`return document.querySelector(".zorel-doc").textContent`);
const openPath = (app, path) => app.exec(`window.__prynEmit("app-open-path", [arguments[0]])`, path);
const click = (app, selector) => app.exec(`document.querySelector(arguments[0]).click()`, selector);
const waitFor = (app, selector, what = selector) =>
  app.waitFor(() => app.exec(`return document.querySelector(arguments[0]) !== null`, selector), 10000, what);

/** A menu item of an open floating menu, by its text. */
const menuItem = (app, text) =>
  app.exec(`[...document.querySelectorAll(".floating-menu .menu-item")].find((b) => b.textContent === arguments[0]).click()`, text);

function scratch() {
  return mkdtempSync(join(tmpdir(), "pryn-everyday-"));
}

/** What LibreOffice makes of a file, converted headless with a profile of its own. */
function libreOffice(file, format, folder) {
  const profile = `file://${join(folder, "lo-profile")}`;
  execFileSync("soffice", [`-env:UserInstallation=${profile}`, "--headless", "--convert-to", format, "--outdir", folder, file], {
    stdio: "ignore",
    timeout: 120000,
  });
  return readFileSync(join(folder, basename(file).replace(/\.[^.]+$/, `.${format.split(":")[0]}`)), "utf8");
}

const pageText = (pdf, page) => execFileSync("pdftotext", ["-f", String(page), "-l", String(page), pdf, "-"], { encoding: "utf8" });

test("a rebuilt PDF's Save proposes Word beside the PDF and writes a .docx our importer and LibreOffice read", async () => {
  const app = await App.launch();
  const folder = scratch();
  try {
    const sample = join(samples, "letter.pdf");
    await openPath(app, sample);
    await waitForStatus(app, "Opened letter.pdf");
    await waitFor(app, ".pdf-toolbar .btn-primary:not([disabled])", "Edit as document enabled");
    await buttonNamed(app, "Edit as document");
    await waitForStatus(app, "Reconstructed from letter.pdf");
    assert.match(await app.exec(`return document.querySelector(".banner-original").textContent`), /Rebuilt from letter\.pdf/);

    const target = join(folder, "letter.docx");
    await answerDialogs(app, target);
    await menu(app, "file-save");
    await waitForStatus(app, "Saved letter.docx");
    const asked = await lastDialog(app);
    assert.equal(asked.defaultName, "letter.docx");
    assert.equal(asked.folder, dirname(sample));
    assert.equal(asked.filters[0].name, "Word document");
    assert.equal(readFileSync(target).subarray(0, 2).toString(), "PK");

    execFileSync(pryn, ["convert", target, join(folder, "ours.txt")]);
    assert.match(readFileSync(join(folder, "ours.txt"), "utf8"), /Dear Ms\. Okafor,/);
    assert.match(libreOffice(target, "txt:Text", folder), /Dear Ms\. Okafor,/);
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});

test("an icon set in a PDF's sentence stays in its line after Edit as document", async () => {
  const app = await App.launch();
  try {
    const pdf = join(import.meta.dirname, "../fixtures/real-pdf/icons-pdftex.pdf");
    await openPath(app, pdf);
    await waitForStatus(app, "Opened icons-pdftex.pdf");
    await waitFor(app, ".pdf-toolbar .btn-primary:not([disabled])", "Edit as document enabled");
    await buttonNamed(app, "Edit as document");
    await waitForStatus(app, "Reconstructed from icons-pdftex.pdf");
    await waitFor(app, ".zorel-doc p img[data-inline]", "a picture in a paragraph");
    // The icon, and the words just before and after it, on one line of the page.
    const placed = await app.exec(`
      const icon = document.querySelector(".zorel-doc p img[data-inline]");
      const paragraph = icon.closest("p");
      // The line of the words just before the icon and of those just after it.
      const lineBox = (node, last) => { const rects = node.getClientRects(); return rects[last ? rects.length - 1 : 0].toJSON(); };
      const before = icon.previousElementSibling, after = icon.nextElementSibling;
      return {
        text: paragraph.textContent,
        before: before && before.textContent, after: after && after.textContent,
        icon: icon.getBoundingClientRect().toJSON(), beforeBox: lineBox(before, true), afterBox: lineBox(after, false),
      };`);
    assert.match(placed.text, /press the\s+button before you close the window/);
    assert.match(placed.before, /press the\s*$/);
    assert.match(placed.after, /^\s*button/);
    assert.ok(placed.icon.left >= placed.beforeBox.right - 1, `the icon follows the words before it: ${JSON.stringify(placed)}`);
    assert.ok(placed.afterBox.left >= placed.icon.right - 1, "and comes before the words after it");
    const middle = placed.icon.top + placed.icon.height / 2;
    for (const words of [placed.beforeBox, placed.afterBox]) {
      assert.ok(middle > words.top && middle < words.bottom, `on their line: ${JSON.stringify(placed)}`);
    }
    screenshot("rebuilt-icon-in-line");
  } finally {
    await app.quit();
  }
});

test("the workspace saves its PDF in the page order shown, and the typed extension decides the format", async () => {
  const app = await App.launch();
  const folder = scratch();
  try {
    const twoPages = join(folder, "two.pdf");
    execFileSync("qpdf", ["--empty", "--pages", join(samples, "letter.pdf"), join(samples, "two-column.pdf"), "--", twoPages]);
    await openPath(app, twoPages);
    await waitForStatus(app, "Opened two.pdf");
    await app.waitFor(() => app.exec(`return document.querySelectorAll(".pdf-thumb").length === 2`), 10000, "two pages");
    await click(app, ".pdf-thumb .pdf-thumb-move:not([disabled])");
    await app.waitFor(() => app.exec(`return document.querySelector(".pdf-thumb-page").textContent === "Page 2"`), 5000, "moved");
    assert.ok(await app.exec(`return document.querySelector(".doc-dirty.is-dirty") !== null`));

    const saved = join(folder, "reordered.pdf");
    await answerDialogs(app, saved);
    await menu(app, "file-save");
    await waitForStatus(app, "Saved reordered.pdf");
    assert.equal(pageText(saved, 1), pageText(twoPages, 2));
    assert.equal(pageText(saved, 2), pageText(twoPages, 1));
    const byCli = join(folder, "cli.pdf");
    execFileSync(pryn, ["pdf", "reorder", twoPages, "2,1", "-o", byCli]);
    assert.equal(pageText(saved, 1), pageText(byCli, 1));
    execFileSync("qpdf", ["--check", saved], { stdio: "ignore" });

    // A .docx name typed while the PDF filter is selected: Word is written, and the dialog said PDF.
    const typed = join(folder, "typed.docx");
    await answerDialogs(app, { path: typed, filter: "PDF" }, { path: join(folder, "bare"), filter: "PDF" });
    await menu(app, "file-save");
    await waitForStatus(app, "Saved typed.docx");
    assert.equal((await lastDialog(app)).filters[0].name, "PDF");
    assert.equal(readFileSync(typed).subarray(0, 2).toString(), "PK");
    assert.match(libreOffice(typed, "txt:Text", folder), /Dear Ms\. Okafor,/);
    assert.equal(await app.exec(`return document.documentElement.dataset.ready`), "pdf", "the PDF stays open");

    await menu(app, "file-save");
    await waitForStatus(app, "Saved bare.pdf");
    assert.equal(readFileSync(join(folder, "bare.pdf")).subarray(0, 5).toString(), "%PDF-");
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});

test("New, Blank document and an opened file take typing at once, without a click", async () => {
  const app = await App.launch();
  const folder = scratch();
  try {
    await buttonNamed(app, "Blank document");
    await waitForStatus(app, "New document");
    app.keys("H", "e", "l", "l", "o");
    await app.waitFor(async () => (await editorText(app)) === "Hello", 5000, "Hello typed after Blank document");

    await buttonNamed(app, "New");
    await app.waitFor(() => app.exec(`return document.querySelector("[role=alertdialog]") !== null`), 5000, "question");
    await buttonNamed(app, "Don't Save");
    await waitForStatus(app, "New document");
    app.keys("W", "o", "w");
    await app.waitFor(async () => (await editorText(app)) === "Wow", 5000, "typed after New");

    const memo = join(folder, "memo.txt");
    writeFileSync(memo, "Body\n");
    await menu(app, "file-new");
    await app.waitFor(() => app.exec(`return document.querySelector("[role=alertdialog]") !== null`), 5000, "question");
    await buttonNamed(app, "Don't Save");
    await waitForStatus(app, "New document");
    await openPath(app, memo);
    await waitForStatus(app, "Opened memo.txt");
    app.keys("X");
    await app.waitFor(async () => (await editorText(app)) === "XBody", 5000, "typed at the start of the opened file");
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});

test("the style list makes a Heading 2 and shows the style at the caret; Ctrl+Alt+1 makes a Heading 1", async () => {
  const app = await App.launch();
  try {
    await buttonNamed(app, "Blank document");
    app.keys("T", "i", "t", "l", "e", "Return", "B", "o", "d", "y");
    await app.waitFor(async () => (await editorText(app)) === "TitleBody", 5000, "two paragraphs");
    const styleShown = () => app.exec(`return document.querySelector('select[aria-label="Paragraph style"]').value`);
    assert.equal(await styleShown(), "normal");
    app.keys("ctrl+Home");
    await app.exec(`const list = document.querySelector('select[aria-label="Paragraph style"]');
      list.value = "h2"; list.dispatchEvent(new Event("change", { bubbles: true }));`);
    await app.waitFor(async () => /^<h2[^>]*>Title<\/h2>/.test(await editorHtml(app)), 5000, "Heading 2");
    assert.equal(await styleShown(), "h2");
    assert.equal(await app.exec(`return document.querySelector('select[aria-label="Font size"]').value`), "16pt");
    screenshot("style-list-heading-2");
    app.keys("ctrl+End");
    await app.waitFor(async () => (await styleShown()) === "normal", 5000, "normal text shown in the body");
    assert.equal(await app.exec(`return document.querySelector('select[aria-label="Font size"]').value`), "12pt");
    assert.equal(await app.exec(`return document.querySelector('button[aria-label="Font"]').textContent`), "Palatino");
    app.keys("ctrl+alt+1");
    await app.waitFor(async () => /<h1[^>]*>Body<\/h1>/.test(await editorHtml(app)), 5000, "Heading 1 by key");
  } finally {
    await app.quit();
  }
});

test("Insert table 3 × 4, add a row, merge two cells: LibreOffice reads four rows and the merge", async () => {
  const app = await App.launch();
  const folder = scratch();
  try {
    await buttonNamed(app, "Blank document");
    await click(app, 'button[aria-label="Insert table"]');
    await waitFor(app, ".table-picker");
    await app.exec(`document.querySelector('.table-picker-cell[aria-label="3 × 4"]').dispatchEvent(new MouseEvent("mouseenter"));`);
    await app.waitFor(() => app.exec(`return document.querySelector(".table-picker-size").textContent === "3 × 4"`), 3000, "3 × 4 shown");
    screenshot("table-picker");
    await click(app, '.table-picker-cell[aria-label="3 × 4"]');
    await app.waitFor(() => app.exec(`return document.querySelectorAll(".zorel-doc td").length === 12`), 5000, "12 cells");

    await click(app, 'button[aria-label="Edit table"]');
    await menuItem(app, "Insert row below");
    await app.waitFor(() => app.exec(`return document.querySelectorAll(".zorel-doc tr").length === 4`), 5000, "4 rows");
    app.keys("shift+Right");
    await click(app, 'button[aria-label="Edit table"]');
    await waitFor(app, ".table-menu");
    screenshot("table-menu");
    await menuItem(app, "Merge cells");
    await app.waitFor(() => app.exec(`return document.querySelector('.zorel-doc td[colspan="2"]') !== null`), 5000, "merged");

    const target = join(folder, "table.docx");
    await answerDialogs(app, target);
    await buttonNamed(app, "Save As");
    await waitFor(app, ".save-as-menu");
    await buttonNamed(app, "Word (.docx)");
    await waitForStatus(app, "Saved table.docx");
    const html = libreOffice(target, "html", folder);
    assert.equal((html.match(/<tr[\s>]/gi) ?? []).length, 4);
    assert.match(html, /colspan="?2/i);
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});

test("a broken PDF: the message names the file and the reason, and the previous document stays", async () => {
  const app = await App.launch();
  const folder = scratch();
  try {
    const memo = join(folder, "memo.txt");
    writeFileSync(memo, "Keep me\n");
    await openPath(app, memo);
    await waitForStatus(app, "Opened memo.txt");
    const broken = join(folder, "broken.pdf");
    writeFileSync(broken, "%PDF-1.4\nthis is not a PDF body\n");
    await openPath(app, broken);
    await waitForStatus(app, "Could not open broken.pdf.");
    assert.equal(
      await app.exec(`return document.querySelector(".banner-error").textContent`),
      "Could not open broken.pdf: This PDF is damaged and cannot be read.",
    );
    assert.equal(await editorText(app), "Keep me");
    assert.equal(await app.exec(`return document.title`), "memo.txt - Pryn Write");
    assert.equal(await app.exec(`return document.documentElement.dataset.ready`), "reconstructed");
    screenshot("failed-open");
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});

test("a rebuild's notes show in full in the notices until dismissed; View original PDF goes back", async () => {
  const app = await App.launch();
  try {
    await buttonNamed(app, "Scanned memo");
    await waitForStatus(app, "Opened scanned.pdf");
    await waitFor(app, ".pdf-toolbar .btn-primary:not([disabled])", "Edit as document enabled");
    await buttonNamed(app, "Edit as document");
    await waitFor(app, ".banner-notes", "notes");
    const notes = await app.exec(`return [...document.querySelectorAll(".notes-list li")].map((li) => li.textContent)`);
    assert.ok(notes.length > 0 && notes.every((note) => note.length > 0));
    screenshot("notices");
    await app.exec(`document.querySelector(".banner-notes .btn").click()`);
    await app.waitFor(() => app.exec(`return document.querySelector(".banner-notes") === null`), 3000, "dismissed");
    await buttonNamed(app, "View original PDF");
    await waitForStatus(app, "Opened scanned.pdf");
    assert.equal(await app.exec(`return document.querySelector(".pdf-label").textContent`), "scanned.pdf");
    await sleep(100);
  } finally {
    await app.quit();
  }
});

test("a failing recent-files list is set aside; the open succeeds", async () => {
  const app = await App.launch();
  const folder = scratch();
  try {
    const list = join(app.home, "config", "com.prynwrite.app", "recent-files.json");
    writeFileSync(list, "[ broken");
    const memo = join(folder, "memo.txt");
    writeFileSync(memo, "Hi\n");
    await answerDialogs(app, memo);
    await buttonNamed(app, "Open");
    await waitForStatus(app, "Opened memo.txt");
    assert.equal(await app.exec(`return document.querySelector(".banner-error")`), null);
    assert.equal(readFileSync(`${list}.corrupt`, "utf8"), "[ broken");
    assert.equal(JSON.parse(readFileSync(list, "utf8"))[0].path, memo);
    assert.ok(existsSync(memo));
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});
