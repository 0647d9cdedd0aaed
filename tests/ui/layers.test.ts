// The UI's folders form layers: a folder imports only from the folders below
// it (docs/ui-layers.md), and only ui/host knows the host's commands, events
// and transport.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { describe, expect, it } from "vitest";

const UI = resolve(__dirname, "../../ui");
const HOST_DOC = resolve(__dirname, "../../docs/host.md");

/** What each top folder of ui/ may import besides itself. */
export const LAYERS: Record<string, string[]> = {
  host: [],
  common: ["host"],
  convert: ["host"],
  editor: ["common", "convert", "host"],
  pdf: ["common", "convert", "host"],
  "shared-folder": ["common", "convert", "host"],
  account: ["common", "host"],
  shell: ["editor", "pdf", "shared-folder", "account", "common", "convert", "host"],
};

function sources(folder: string): string[] {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) return sources(path);
    return /\.tsx?$/.test(name) && !/\.test\.tsx?$/.test(name) ? [path] : [];
  });
}

const topFolder = (path: string) => relative(UI, path).split("/")[0];

function relativeImports(file: string): string[] {
  const text = readFileSync(file, "utf8");
  return [...text.matchAll(/(?:import|export)\s[^;]*?from\s+"(\.[^"]+)"/g)].map((m) => resolve(dirname(file), m[1]));
}

function documentedNames(heading: string): string[] {
  const doc = readFileSync(HOST_DOC, "utf8");
  const section = doc.slice(doc.indexOf(heading));
  const table = section.slice(section.indexOf("\n|")).split("\n\n")[0];
  return [...table.matchAll(/^\| `([^`]+)`/gm)].map((m) => m[1]);
}

const files = sources(UI).filter((file) => file !== join(UI, "main.tsx"));

describe("UI layers", () => {
  it("import only from the folders below them", () => {
    const wrong = files.flatMap((file) =>
      relativeImports(file)
        .filter((target) => {
          const from = topFolder(file);
          const to = topFolder(target);
          return to !== from && !(LAYERS[from] ?? []).includes(to);
        })
        .map((target) => `${relative(UI, file)} → ${relative(UI, target)}`),
    );
    expect(wrong).toEqual([]);
  });

  it("leave the host's names and transport to ui/host/host.ts", () => {
    const names = [...documentedNames("### Commands"), ...documentedNames("### Events")];
    const transport = /window\.webkit|__prynEmit|host\/transport/;
    const wrong = files
      .filter((file) => topFolder(file) !== "host")
      .flatMap((file) => {
        const text = readFileSync(file, "utf8");
        const found = names.filter((name) => text.includes(`"${name}"`) || text.includes(`'${name}'`));
        if (transport.test(text)) found.push("the transport");
        return found.map((name) => `${relative(UI, file)}: ${name}`);
      });
    expect(wrong).toEqual([]);
  });

  it("offer one function per command and event in ui/host/host.ts", () => {
    const host = readFileSync(join(UI, "host/host.ts"), "utf8");
    // The automation hooks are for the end-to-end harness, which calls them through WebDriver.
    const pageCommands = documentedNames("### Commands").filter((name) => !name.startsWith("automation_"));
    const missing = [...pageCommands, ...documentedNames("### Events")].filter((name) => !host.includes(`"${name}"`));
    expect(missing).toEqual([]);
    expect(pageCommands.length).toBeGreaterThan(0);
  });
});
