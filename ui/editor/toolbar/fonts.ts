// The font and size lists of the toolbar, and the swatches of its colour pickers.

export interface FontEntry {
  label: string;
  stack: string;
  exportName: string;
}

export const FONT_LIST: readonly FontEntry[] = [
  { label: "Aptos", stack: 'Aptos, "Segoe UI", Calibri, sans-serif', exportName: "Aptos" },
  { label: "Arial", stack: "Arial, Helvetica, sans-serif", exportName: "Arial" },
  { label: "Avenir", stack: '"Avenir Next", Avenir, "Segoe UI", sans-serif', exportName: "Avenir" },
  { label: "Calibri", stack: 'Calibri, "Segoe UI", sans-serif', exportName: "Calibri" },
  { label: "Courier", stack: '"Courier New", Courier, monospace', exportName: "Courier New" },
  { label: "Geneva", stack: "Geneva, Verdana, sans-serif", exportName: "Geneva" },
  { label: "Georgia", stack: "Georgia, serif", exportName: "Georgia" },
  { label: "Helvetica", stack: 'Helvetica, "Helvetica Neue", Arial, sans-serif', exportName: "Helvetica" },
  { label: "Palatino", stack: 'Palatino, "Palatino Linotype", "Iowan Old Style", Georgia, serif', exportName: "Palatino" },
  { label: "Times", stack: '"Times New Roman", Times, serif', exportName: "Times New Roman" },
  { label: "Verdana", stack: "Verdana, Geneva, sans-serif", exportName: "Verdana" },
];

/** The font text that sets none is shown in: the families the style sheet's --font-doc leads with. */
export const DOCUMENT_FONT_STACK = FONT_LIST.find((entry) => entry.label === "Palatino")!.stack;

/** The first family of a font stack: the text before the first comma, unquoted and trimmed. */
export function firstFamily(stack: string): string {
  return stack.split(",")[0].replace(/["']/g, "").trim();
}

/**
 * The list entry for a `fontFamily` value: the entry with exactly that stack,
 * else the one whose export name, label or first family matches the value's
 * first family (ignoring case), else none.
 */
export function fontEntryFor(value: string | null | undefined): FontEntry | null {
  if (!value) return null;
  const exact = FONT_LIST.find((entry) => entry.stack === value);
  if (exact) return exact;
  const family = firstFamily(value).toLowerCase();
  if (!family) return null;
  return (
    FONT_LIST.find((entry) =>
      [entry.exportName, entry.label, firstFamily(entry.stack)].some((name) => name.toLowerCase() === family),
    ) ?? null
  );
}

/** The name exporters give a `fontFamily` value: its entry's export name, else its first family, else none. */
export function exportFontName(value: string | null | undefined): string | null {
  if (!value) return null;
  return fontEntryFor(value)?.exportName ?? (firstFamily(value) || null);
}

export const FONT_SIZES: readonly number[] = [8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48];

const MAX_GROWN_SIZE = 96;
const MIN_SHRUNK_SIZE = 8;

/** Grow font: the next listed size, or two points more beyond the list (at most 96). */
export function grownSize(current: number | null): string {
  if (current === null) return "14pt";
  const next = FONT_SIZES.find((size) => size > current + 0.01);
  return `${next ?? Math.min(MAX_GROWN_SIZE, Math.round(current + 2))}pt`;
}

/** Shrink font: the previous listed size, or two points less (at least 8). */
export function shrunkSize(current: number | null): string {
  if (current === null) return "10pt";
  const smaller = FONT_SIZES.filter((size) => size < current - 0.01);
  return `${smaller.length ? smaller[smaller.length - 1] : Math.max(MIN_SHRUNK_SIZE, Math.round(current - 2))}pt`;
}

export const TEXT_COLOR_SWATCHES = ["#1c1713", "#8a1f11", "#a35a12", "#1f5a32", "#1a4a7a", "#5b2a7a", "#ffffff", "#6b635b"];
export const HIGHLIGHT_SWATCHES = ["#fff3a0", "#c6f6c1", "#c6e4ff", "#ffd0e0", "#f3d2ff", "#ffd8a8", "#e8e8e8"];
export const SHADE_SWATCHES = ["#f4eee3", "#fff3a0", "#e8dcc9", "#d7ead3", "#d6e4f0", "#f8d6d2"];

/** What a colour input shows for a value: #rrggbb as is, #rgb expanded, anything else the fallback. */
export function colorInputValue(value: string | null | undefined, fallback: string): string {
  if (!value) return fallback;
  const text = value.trim().toLowerCase();
  if (/^#[0-9a-f]{6}$/.test(text)) return text;
  const short = /^#([0-9a-f])([0-9a-f])([0-9a-f])$/.exec(text);
  if (short) return `#${short[1]}${short[1]}${short[2]}${short[2]}${short[3]}${short[3]}`;
  return fallback;
}
