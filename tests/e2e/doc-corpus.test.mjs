// The document dialect's golden corpus, run once in the real web view: the
// editor parses every HTML input and renders every JSON input there, and must
// give exactly the expected files that jsdom and the engine agree on.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { App } from "./harness.mjs";

const folder = join("tests", "fixtures", "doc-corpus");
const read = (name) => readFileSync(join(folder, name), "utf8");

test("the corpus gives its expected outputs in the web view", async () => {
  const app = await App.launch();
  try {
    await app.exec(`[...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Blank document").click()`);
    await app.waitFor(() => app.exec("return !!window.__prynEditorAutomation"), 10000, "the editor");
    const differences = [];
    for (const name of readdirSync(folder).sort()) {
      let actual, expected;
      if (name.endsWith(".in.json")) {
        actual = await app.exec("return window.__prynEditorAutomation.renderJson(arguments[0])", read(name));
        expected = read(name.replace(/\.in\.json$/, ".out.html"));
      } else if (name.endsWith(".html") && !name.endsWith(".out.html")) {
        actual = await app.exec("return window.__prynEditorAutomation.parseHtml(arguments[0])", read(name));
        expected = read(name.replace(/\.html$/, ".json"));
      } else continue;
      if (`${actual}\n` !== expected) differences.push(name);
    }
    assert.deepEqual(differences, [], "inputs whose output in the web view differs from the corpus");
  } finally {
    await app.quit();
  }
});
