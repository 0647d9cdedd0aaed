// Mail merge in the real app: the offer-letter template (and a Word letter)
// with merge fields, a CSV chosen through the (automated) native dialog, three
// letters with page breaks, saved as Word and read back by LibreOffice; a
// large CSV; bad CSV files.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { answerDialogs, App, buttonNamed, editorHtml, menu, screenshot, waitForStatus } from "./harness.mjs";

const fixtures = join(dirname(fileURLToPath(import.meta.url)), "..", "fixtures", "mail-merge");
const letter = join(fixtures, "offer-letter.docx");

const openPath = (app, path) => app.exec(`window.__prynEmit("app-open-path", [arguments[0]])`, path);
const text = (app, selector) => app.exec(`return document.querySelector(arguments[0])?.textContent ?? null`, selector);
const pageBreaks = (app) => app.exec(`return document.querySelectorAll('.zorel-doc [data-break="page"]').length`);

async function openMailMerge(app) {
  await openPath(app, letter);
  await waitForStatus(app, "Opened offer-letter.docx");
  await menu(app, "file-mail-merge");
  await app.waitFor(() => text(app, ".mail-merge-fields"), 10000, "the letter's fields");
}

async function chooseCsv(app, path) {
  await answerDialogs(app, path);
  await buttonNamed(app, "Choose…");
}

const waitForRows = (app, line) =>
  app.waitFor(async () => (await text(app, ".mail-merge-rows")) === line, 10000, `"${line}"`);

/** Pages of a Word file as LibreOffice lays it out. */
function libreOfficePages(docx, folder) {
  execFileSync(
    "soffice",
    [`-env:UserInstallation=file://${join(folder, "lo-profile")}`, "--headless", "--convert-to", "pdf", "--outdir", folder, docx],
    { stdio: "ignore", timeout: 120000 },
  );
  const info = execFileSync("pdfinfo", [docx.replace(/\.docx$/, ".pdf")], { encoding: "utf8" });
  return Number(info.match(/^Pages:\s+(\d+)/m)[1]);
}

test("New from template › Offer letter, mail merge with 3 rows: three letters, two page breaks; Word file of three pages; one undo", async () => {
  const app = await App.launch();
  const folder = mkdtempSync(join(tmpdir(), "pryn-merge-"));
  try {
    await buttonNamed(app, "New from template");
    await app.waitFor(() => app.exec(`return document.querySelector(".templates-dialog") !== null`), 10000, "templates");
    await app.exec(`[...document.querySelectorAll(".template-card")].find((b) => b.textContent.startsWith("Offer letter")).click()`);
    await waitForStatus(app, "Offer letter");
    await menu(app, "file-mail-merge");
    await app.waitFor(() => text(app, ".mail-merge-fields"), 10000, "the letter's fields");
    assert.equal(
      await text(app, ".mail-merge-fields"),
      "Fields in this letter: Today, Candidate Name, Candidate Address, Client Name, Role, Start Date, Salary, " +
        "Pay Frequency, Contingencies, Reply By, Hiring Manager.",
    );
    assert.equal(await app.exec(`return document.querySelector(".mail-merge-create").disabled`), true);
    await chooseCsv(app, join(fixtures, "people.csv"));
    await waitForRows(app, "3 rows in the CSV. Preview of the first letter:");
    const chosen = await app.exec(
      `return Object.fromEntries([...document.querySelectorAll(".mail-merge-row")].map((row) =>
         [row.querySelector(".mail-merge-field").textContent, row.querySelector("select").selectedOptions[0].textContent]))`,
    );
    assert.deepEqual(chosen, {
      Today: "(skip)",
      "Candidate Name": "Candidate Name",
      "Candidate Address": "(skip)",
      "Client Name": "Client Name",
      Role: "Role",
      "Start Date": "Start Date",
      Salary: "Salary",
      "Pay Frequency": "(skip)",
      Contingencies: "(skip)",
      "Reply By": "(skip)",
      "Hiring Manager": "(skip)",
    });
    await app.waitFor(async () => /Dear Ada Lovelace,/.test(await text(app, ".mail-merge-preview")), 10000, "preview");
    screenshot("mail-merge-dialog");

    await buttonNamed(app, "Create letters");
    await app.waitFor(async () => (await pageBreaks(app)) === 2, 10000, "two page breaks");
    const letters = await text(app, ".zorel-doc");
    for (const part of ["Dear Ada Lovelace,", "Dear Bo Berg, Jr.,", 'position of Engineer "II".', "Dear Cy Chen,",
                        "The starting salary is $58,500, paid {{Pay Frequency}}.", "On behalf of Quayside Labs"]) {
      assert.ok(letters.includes(part), `${part} in the letters`);
    }
    assert.equal((letters.match(/Accepted by: /g) ?? []).length, 3);
    assert.ok(await app.exec(`return document.querySelector(".doc-dirty.is-dirty") !== null`), "the letters are unsaved");

    const target = join(folder, "letters.docx");
    await answerDialogs(app, target);
    await buttonNamed(app, "Save As");
    await app.waitFor(() => app.exec(`return document.querySelector(".save-as-menu") !== null`), 3000, "Save As menu");
    await buttonNamed(app, "Word (.docx)");
    await waitForStatus(app, "Saved letters.docx");
    assert.equal(libreOfficePages(target, folder), 3);

    app.keys("ctrl+z");
    await app.waitFor(async () => (await pageBreaks(app)) === 0, 5000, "the letter back after one undo");
    assert.match(await text(app, ".zorel-doc"), /Dear \{\{Candidate Name\}\},/);
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});

test("a CSV of 50,000 rows loads while the window keeps answering; the preview holds one letter", async () => {
  const app = await App.launch();
  const folder = mkdtempSync(join(tmpdir(), "pryn-merge-"));
  try {
    const big = join(folder, "big.csv");
    const rows = ["Candidate Name,Role,Start Date,Notes"];
    for (let i = 1; i <= 50000; i++) rows.push(`Person ${i},Role ${i % 37},${(i % 28) + 1} March,"Note, ${"x".repeat(60)}"`);
    writeFileSync(big, rows.join("\n") + "\n");
    await openMailMerge(app);
    await chooseCsv(app, big);
    // The page's script thread is free while the host reads the file.
    assert.equal(await app.exec(`return 6 * 7`), 42);
    await waitForRows(app, "50000 rows in the CSV. Preview of the first letter:");
    await app.waitFor(async () => /Dear Person 1,/.test(await text(app, ".mail-merge-preview")), 10000, "preview");
    assert.equal((await text(app, ".mail-merge-preview")).match(/Offer of employment/g).length, 1);
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});

test("bad CSV files: UTF-16 is read, a binary file is refused by name, markup in a cell stays text", async () => {
  const app = await App.launch();
  const folder = mkdtempSync(join(tmpdir(), "pryn-merge-"));
  try {
    const utf16 = join(folder, "unicode.csv");
    writeFileSync(utf16, Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from("Candidate Name\tRole\r\nZoë\tAnalyst\r\n", "utf16le")]));
    const binary = join(folder, "picture.csv");
    writeFileSync(binary, Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0x0d, 0x49, 0x48, 0x44, 0x52]));
    const script = join(folder, "script.csv");
    writeFileSync(script, 'Candidate Name,Role\n"<script>document.title=""pwned""</script><img src=x onerror=alert(1)>",Analyst\n');

    await openMailMerge(app);
    await chooseCsv(app, utf16);
    await waitForRows(app, "1 row in the CSV. Preview of the first letter:");
    await app.waitFor(async () => /Dear Zoë,/.test(await text(app, ".mail-merge-preview")), 10000, "UTF-16 preview");

    await chooseCsv(app, binary);
    await app.waitFor(() => text(app, ".mail-merge-error"), 10000, "error line");
    assert.equal(await text(app, ".mail-merge-error"), "Could not read picture.csv: This file holds binary data, not CSV text.");
    assert.equal(await text(app, ".mail-merge-rows"), "1 row in the CSV. Preview of the first letter:", "the CSV before stays");

    await chooseCsv(app, script);
    await app.waitFor(async () => /<script>/.test((await text(app, ".mail-merge-preview")) ?? ""), 10000, "markup as text");
    assert.equal(await text(app, ".mail-merge-error"), null, "a good file clears the error line");
    assert.equal(await app.exec(`return document.querySelectorAll(".mail-merge-preview script, .mail-merge-preview img").length`), 0);
    await buttonNamed(app, "Create letters");
    await app.waitFor(() => app.exec(`return document.querySelector(".mail-merge-dialog") === null`), 10000, "dialog closed");
    assert.match(await editorHtml(app), /Dear &lt;script&gt;document\.title="pwned"&lt;\/script&gt;&lt;img src=x onerror=alert\(1\)&gt;,/);
    assert.equal(await app.exec(`return document.querySelectorAll(".zorel-doc script, .zorel-doc img").length`), 0);
    assert.notEqual(await app.exec(`return document.title`), "pwned");
  } finally {
    await app.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});
