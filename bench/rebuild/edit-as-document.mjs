// "Edit as document" as the user sees it: a PDF is open in the viewer, the
// button is clicked, and the clock stops when the rebuilt document is in the
// editor and painted (two animation frames later). Prints the median of a few
// runs, and when the host's answer (the rebuild itself) came. Run under X, after building prynwrite:
//   xvfb-run -a node bench/rebuild/edit-as-document.mjs paper.pdf [runs]
import { basename, resolve } from "node:path";
import { App, buttonNamed } from "../../tests/e2e/harness.mjs";

const [pdfArgument, runsArgument = "5"] = process.argv.slice(2);
if (!pdfArgument) {
  console.error("usage: node bench/rebuild/edit-as-document.mjs <file.pdf> [runs]");
  process.exit(2);
}
const pdf = resolve(pdfArgument);
const name = basename(pdf);
const runs = Number(runsArgument);

const status = (app) => app.exec(`return document.querySelector(".status-text")?.textContent`);

async function openInViewer(app) {
  await app.exec(`window.__prynEmit("app-open-path", arguments[0])`, [pdf]);
  await app.waitFor(async () => (await status(app)) === `Opened ${name}`, 60000, `${name} opened`);
  await app.waitFor(() => app.exec(`return document.querySelector('.pdf-pages img[alt="Page 1"]')?.complete`), 60000, "page 1 drawn");
}

// Clicks the button and waits in the page, so the figure holds no driver round trips.
function clickAndWait(app) {
  return app.execAsync(
    `const [done] = arguments;
     const button = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Edit as document");
     // The host's answer to the rebuild, to tell the host's share from the page's.
     const handler = window.webkit.messageHandlers.pryn;
     const post = handler.postMessage.bind(handler);
     let answered = 0;
     handler.postMessage = (message) => {
       const reply = post(message);
       if (JSON.parse(message).name === "import_blob") reply.then(() => (answered = performance.now()));
       return reply;
     };
     const start = performance.now();
     button.click();
     const check = () => {
       const shown = document.querySelector(".pdf-workspace") === null &&
         (document.querySelector(".zorel-doc")?.textContent.length ?? 0) > 0;
       if (!shown) return setTimeout(check, 1);
       requestAnimationFrame(() =>
         requestAnimationFrame(() => {
           handler.postMessage = post;
           done({ shown: performance.now() - start, host: answered - start });
         }),
       );
     };
     check();`,
  );
}

const app = await App.launch();
const shown = [];
const host = [];
try {
  for (let i = 0; i < runs; i++) {
    await openInViewer(app);
    const time = await clickAndWait(app);
    shown.push(time.shown);
    host.push(time.host);
  }
} finally {
  await app.quit();
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const list = (values) => values.map((t) => t.toFixed(0)).join(", ");
console.log(`${name}: Edit as document shown after ${list(shown)} ms, median ${median(shown).toFixed(0)} ms (goal under 500)`);
console.log(`  of which the host's rebuild answered after ${list(host)} ms, median ${median(host).toFixed(0)} ms`);
