// @vitest-environment jsdom
/// <reference types="vite/client" />
// The corpus's expected files must be what the editor's rules give now.
import { describe, expect, it } from "vitest";
import { corpusCases } from "./corpus";

const raw = import.meta.glob("../../fixtures/doc-corpus/*.{html,json}", { query: "?raw", import: "default", eager: true });
const files: Record<string, string> = Object.fromEntries(
  Object.entries(raw).map(([path, text]) => [path.slice(path.lastIndexOf("/") + 1), text as string]),
);

describe("document dialect corpus", () => {
  const cases = corpusCases(files);

  it("has cases in both directions", () => {
    expect(cases.some((c) => c.input.endsWith(".in.json"))).toBe(true);
    expect(cases.some((c) => c.input.endsWith(".html"))).toBe(true);
  });

  it.each(cases.map((c) => [c.input, c] as const))("%s gives its expected output", (_name, c) => {
    expect(files[c.expected], `${c.expected} is missing: run node tools/doc-corpus.mjs --update`).toBeDefined();
    expect(c.actual).toBe(files[c.expected]);
  });
});
