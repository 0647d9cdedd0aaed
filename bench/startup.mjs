// Start-up of the desktop app as a user starts it: whole processes, each
// leaving as soon as the page has loaded (PRYN_BENCH_EXIT_AFTER_LOAD).
import { spawnSync } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** A fresh settings home for the app: {XDG_CONFIG_HOME, XDG_DATA_HOME}. */
export function freshHome() {
  const home = mkdtempSync(join(tmpdir(), "pryn-bench-"));
  return { XDG_CONFIG_HOME: join(home, "c"), XDG_DATA_HOME: join(home, "d") };
}

/** Medians of `runs` starts in ms: `inside` from the process's start to the page's load, `whole` the process. */
export function startupTimes(binary, runs, home = freshHome()) {
  return compareStartups([{ binary, home }], runs)[0];
}

/**
 * The same for several {binary, home} set-ups, started in turn run after run,
 * so that a change in the machine's load falls on all of them alike.
 */
export function compareStartups(setups, runs) {
  const times = setups.map(() => ({ inside: [], whole: [] }));
  const homes = setups.map(({ home }) => home ?? freshHome());
  for (let i = 0; i < runs; i++) {
    setups.forEach(({ binary }, which) => {
      const env = { ...process.env, PRYN_BENCH_EXIT_AFTER_LOAD: "1", ...homes[which] };
      const begin = performance.now();
      const result = spawnSync(binary, [], { env, encoding: "utf8" });
      times[which].whole.push(performance.now() - begin);
      const match = /load-finished-ms ([\d.]+)/.exec(result.stdout);
      if (match) times[which].inside.push(Number(match[1]));
    });
  }
  return times.map(({ inside, whole }) => ({ inside: median(inside), whole: median(whole) }));
}
