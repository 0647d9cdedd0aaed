// Host benchmarks: start-up to the page's first load, command round trip, and
// 5 MB through the scheme in each direction, against the JSON-array encoding
// the documented commands use. Run under X: xvfb-run -a node bench/host/host-bench.mjs
import { App, appBinary } from "../../tests/e2e/harness.mjs";
import { startupTimes } from "../startup.mjs";

async function pageTimings(app) {
  return app.execAsync(`
    const done = arguments[arguments.length - 1];
    const call = (name, args) => window.webkit.messageHandlers.pryn.postMessage(JSON.stringify({ name, args }));
    (async () => {
      // The page's clock is coarse, so time the whole series.
      const tripStart = performance.now();
      for (let i = 0; i < 300; i++) await call("file_stat", { path: "/" });
      const roundTrip = (performance.now() - tripStart) / 300;
      const bytes = new Uint8Array(5 * 1024 * 1024).map((_, i) => i & 255);
      const ups = [], downs = [], jsonWrites = [];
      for (let i = 0; i < 5; i++) {
        let t = performance.now();
        const ref = await (await fetch("/_upload", { method: "POST", body: bytes })).json();
        ups.push(performance.now() - t);
        t = performance.now();
        await (await fetch("/_blob/" + ref.blob)).arrayBuffer();
        downs.push(performance.now() - t);
        await call("release_blob", { blob: ref.blob });
      }
      const t = performance.now();
      await call("write_file_bytes", { path: "/tmp/pryn-bench-json.bin", contents: Array.from(bytes) });
      jsonWrites.push(performance.now() - t);
      const m = (v) => v.sort((a, b) => a - b)[Math.floor(v.length / 2)];
      done({ roundTrip, upload: m(ups), download: m(downs), jsonWrite: jsonWrites[0] });
    })().catch((e) => done({ error: String(e) }));`);
}

const start = startupTimes(appBinary, 7);
const app = await App.launch();
const page = await pageTimings(app);
await app.quit();

const rows = [
  ["start-up to first load (in process, median of 7)", start.inside, 500],
  ["start-up, whole process incl. exit (median of 7)", start.whole, null],
  ["command round trip (mean of 300)", page.roundTrip, 1],
  ["5 MB upload through the scheme (median of 5)", page.upload, 100],
  ["5 MB download from the scheme (median of 5)", page.download, 100],
  ["5 MB as a JSON array of numbers (write_file_bytes)", page.jsonWrite, null],
];
for (const [name, ms, goal] of rows) {
  console.log(`${name.padEnd(52)} ${ms.toFixed(2).padStart(9)} ms${goal ? `   goal < ${goal} ms` : ""}`);
}
console.log(`upload vs JSON array: ${(page.jsonWrite / page.upload).toFixed(1)}× faster`);
