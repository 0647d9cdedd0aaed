// Grammar aid benchmarks in the real app, side by side in one run:
// - a 10-page document: from the end of the 400 ms pause to the underlines
//   drawn, the first check (cold: the worker, its WebAssembly and dictionary
//   are made) and later ones (warm);
// - typing while a check runs, against typing with the aid off: the time from
//   a keystroke's edit to the next frame;
// - start-up (whole process, to the page's load) with the aid on, with it off,
//   and of a build without the aid when PRYN_BASELINE_BINARY names one.
// Run under X: xvfb-run -a -s "-screen 0 1400x1000x24" node bench/grammar/grammar-bench.mjs
import { App, appBinary, buttonNamed, sleep } from "../../tests/e2e/harness.mjs";
import { compareStartups, freshHome, median } from "../startup.mjs";

const PAUSE_MS = 400;
const SENTENCES = [
  "The committee reviewed the quarterly figures before the meeting began.",
  "Our team shipped the new release after two weeks of careful testing.",
  "She go to the market every Saturday morning.",
  "Most readers skim the first paragraph and decide whether to continue.",
  "It is a very unique idea that deserves a closer look.",
  "The report explains how the budget was spent across the departments.",
  "He has a dog and two cats that sleep by the fire.",
  "We will publish the final version once the editors approve it.",
];

/** About 500 words a page, a mistake every few sentences. */
function documentHtml(pages) {
  const paragraphs = [];
  for (let i = 0; i < pages * 10; i++) {
    const sentences = Array.from({ length: 4 }, (_, j) => SENTENCES[(i * 4 + j) % SENTENCES.length]);
    paragraphs.push(`<p>${sentences.join(" ")}</p>`);
  }
  return paragraphs.join("");
}

const PAGE_HELPERS = `
  const { view } = window.__prynEditorAutomation.editor;
  const underlines = () => document.querySelectorAll(".zorel-doc .zorel-lint").length;
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
  /** Resolves once more underlines than before are drawn: ms from \`start\`. */
  const moreUnderlines = (before, start) => new Promise((resolve) => {
    const observer = new MutationObserver(async () => {
      if (underlines() <= before) return;
      observer.disconnect();
      resolve((await frame()) - start);
    });
    observer.observe(view.dom, { subtree: true, childList: true, attributes: true });
  });`;

async function checkTimes(app, html) {
  return app.execAsync(
    `${PAGE_HELPERS}
    const [html, pause, done] = arguments;
    (async () => {
      const start = performance.now();
      window.__prynEditorAutomation.editor.setContent(html, { emitUpdate: true });
      const cold = (await moreUnderlines(0, start)) - pause;
      const warm = [];
      for (let i = 0; i < 5; i++) {
        await new Promise((resolve) => setTimeout(resolve, 300));
        const before = underlines();
        const t = performance.now();
        view.dispatch(view.state.tr.insertText("He go home. ", 1));
        warm.push((await moreUnderlines(before, t)) - pause);
      }
      done({ cold, warm, words: view.state.doc.textContent.split(/\\s+/).length });
    })().catch((error) => done({ error: String(error) }));`,
    html,
    PAUSE_MS,
  );
}

/** Keystrokes every 16 ms for 600 ms, starting as the check after a pause begins. */
async function typingLatency(app) {
  return app.execAsync(
    `${PAGE_HELPERS}
    const [pause, done] = arguments;
    (async () => {
      view.dispatch(view.state.tr.insertText("a", 1));
      await new Promise((resolve) => setTimeout(resolve, pause + 5));
      const latencies = [];
      for (let i = 0; i < 38; i++) {
        const t = performance.now();
        view.dispatch(view.state.tr.insertText("x", 1));
        latencies.push((await frame()) - t);
      }
      done(latencies);
    })().catch((error) => done({ error: String(error) }));`,
    PAUSE_MS,
  );
}

const summary = (values) => `median ${median(values).toFixed(1)} ms, max ${Math.max(...values).toFixed(1)} ms`;

/** The cold check on a loaded machine takes longer than WebDriver's default 30 s script limit. */
const allowLongScripts = (app) =>
  fetch(`${app.base}/session/${app.sessionId}/timeouts`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ script: 300000 }),
  });

const app = await App.launch();
let checks, typingOn, typingOff;
try {
  await allowLongScripts(app);
  await buttonNamed(app, "Blank document");
  checks = await checkTimes(app, documentHtml(10));
  if (checks.error) throw new Error(checks.error);
  await sleep(1000);
  typingOn = await typingLatency(app);
  await buttonNamed(app, "Grammar");
  await sleep(1000);
  typingOff = await typingLatency(app);
} finally {
  await app.quit();
}

const runs = 9;
const aidOff = freshHome();
const seeding = await App.launch({ env: aidOff });
await seeding.exec(`localStorage.setItem("zorel.grammarAid", "0")`);
await sleep(1000); // let the web view write its storage
await seeding.quit();
const baselineBinary = process.env.PRYN_BASELINE_BINARY;
const [startOn, startOff, baseline] = compareStartups(
  [{ binary: appBinary }, { binary: appBinary, home: aidOff }, ...(baselineBinary ? [{ binary: baselineBinary }] : [])],
  runs,
);

console.log(`10-page document (${checks.words} words)`);
console.log(`  pause → underlines drawn, cold first check   ${checks.cold.toFixed(0).padStart(6)} ms`);
console.log(`  pause → underlines drawn, warm               ${summary(checks.warm)}   goal < 100 ms`);
console.log(`keystroke → next frame while a check runs     ${summary(typingOn)}   goal < 16 ms`);
console.log(`keystroke → next frame, aid off               ${summary(typingOff)}`);
const startRow = (name, times) =>
  console.log(`${name.padEnd(44)} load ${times.inside.toFixed(0).padStart(5)} ms, whole process ${times.whole.toFixed(0).padStart(5)} ms (median of ${runs})`);
startRow("start-up, aid on", startOn);
startRow("start-up, aid off", startOff);
if (baseline) startRow("start-up, build without the aid", baseline);
