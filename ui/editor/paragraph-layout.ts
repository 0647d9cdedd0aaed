// Paragraph layout and text alignment: attributes shared by `paragraph` and
// `heading`, read from data attributes and written back with a derived style.
import type { Attrs } from "prosemirror-model";
import { joinStyle, oneOf, readDecimal, styleKeyword } from "./dialect-values";

export interface TabStop {
  position: number;
  alignment: "left";
}

export type ParagraphBorder = "none" | "box" | "bottom" | "top";
export type TextAlign = "left" | "center" | "right" | "justify";
export const TEXT_ALIGNS: readonly TextAlign[] = ["left", "center", "right", "justify"];

export interface ParagraphLayout {
  indentLeft: number;
  indentRight: number;
  indentFirst: number;
  spaceBefore: number;
  spaceAfter: number;
  lineHeight: number;
  shade: string;
  border: string;
  tabStops: TabStop[];
}

/** The numeric layout attributes with their data attributes, in attribute order. */
const NUMBER_FIELDS = [
  ["indentLeft", "data-indent-left", 0],
  ["indentRight", "data-indent-right", 0],
  ["indentFirst", "data-indent-first", 0],
  ["spaceBefore", "data-space-before", 0],
  ["spaceAfter", "data-space-after", 0],
  ["lineHeight", "data-line-height", 1.15],
] as const;

export const DEFAULT_LINE_HEIGHT = 1.15;

/** Attribute specs of the layout and alignment, in the order documents store them. */
export const layoutAttrSpecs = {
  indentLeft: { default: 0 },
  indentRight: { default: 0 },
  indentFirst: { default: 0 },
  spaceBefore: { default: 0 },
  spaceAfter: { default: 0 },
  lineHeight: { default: DEFAULT_LINE_HEIGHT },
  shade: { default: "" },
  border: { default: "none" },
  tabStops: { default: [] as TabStop[] },
  textAlign: { default: null as TextAlign | null },
};

/**
 * Reads layout and alignment from a `p` or `h1`–`h6` element. Numbers that are
 * missing or unreadable read as 0, `lineHeight` too (0 means "not set").
 */
export function readLayoutAttrs(element: HTMLElement): Attrs {
  const attrs: Record<string, unknown> = {};
  for (const [name, dataName] of NUMBER_FIELDS) attrs[name] = readDecimal(element.getAttribute(dataName)) ?? 0;
  attrs.shade = element.getAttribute("data-shade") ?? "";
  attrs.border = element.getAttribute("data-border") ?? "none";
  attrs.tabStops = readTabStops(element.getAttribute("data-tab-stops"));
  attrs.textAlign = oneOf(styleKeyword(element, "text-align"), TEXT_ALIGNS);
  return attrs;
}

function readTabStops(text: string | null): TabStop[] {
  if (!text) return [];
  return text
    .split(",")
    .map((part) => readDecimal(part))
    .filter((position): position is number => position !== null && position > 0)
    .map((position) => ({ position, alignment: "left" as const }));
}

/** The data attributes and derived style of a paragraph or heading's layout. */
export function renderLayoutAttrs(attrs: Attrs): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [name, dataName, fallback] of NUMBER_FIELDS) {
    const value = attrs[name] as number;
    if (value !== fallback) out[dataName] = String(value);
  }
  if (attrs.shade) out["data-shade"] = attrs.shade;
  if (attrs.border && attrs.border !== "none") out["data-border"] = attrs.border;
  const stops = attrs.tabStops as TabStop[];
  if (stops.length) out["data-tab-stops"] = stops.map((stop) => String(stop.position)).join(",");
  const style = layoutStyle(attrs);
  if (style) out.style = style;
  return out;
}

const BORDER_LINE = "1px solid #c9bba6";

function layoutStyle(attrs: Attrs): string | null {
  const lineHeight = attrs.lineHeight as number;
  return joinStyle([
    attrs.indentLeft !== 0 && `margin-left: ${attrs.indentLeft}in`,
    attrs.indentRight !== 0 && `margin-right: ${attrs.indentRight}in`,
    attrs.indentFirst !== 0 && `text-indent: ${attrs.indentFirst}in`,
    attrs.spaceBefore !== 0 && `margin-top: ${attrs.spaceBefore}pt`,
    attrs.spaceAfter !== 0 && `margin-bottom: ${attrs.spaceAfter}pt`,
    lineHeight !== 0 && lineHeight !== DEFAULT_LINE_HEIGHT && `line-height: ${lineHeight}`,
    attrs.shade && `background-color: ${attrs.shade}`,
    attrs.border === "box" && `border: ${BORDER_LINE}`,
    attrs.border === "box" && "padding: 4px 8px",
    attrs.border === "bottom" && `border-bottom: ${BORDER_LINE}`,
    attrs.border === "top" && `border-top: ${BORDER_LINE}`,
    // Written whenever set, "left" included, so an explicit alignment survives a round trip.
    attrs.textAlign && `text-align: ${attrs.textAlign}`,
  ]);
}

/**
 * The layout as controls show it: `lineHeight` 0 reads as 1.15 and a border
 * other than `box`, `bottom` or `top` as `none`.
 */
export function displayedLayout(attrs: Attrs): ParagraphLayout {
  const border = attrs.border as string;
  return {
    indentLeft: attrs.indentLeft,
    indentRight: attrs.indentRight,
    indentFirst: attrs.indentFirst,
    spaceBefore: attrs.spaceBefore,
    spaceAfter: attrs.spaceAfter,
    lineHeight: attrs.lineHeight === 0 ? DEFAULT_LINE_HEIGHT : attrs.lineHeight,
    shade: attrs.shade,
    border: ["box", "bottom", "top"].includes(border) ? border : "none",
    tabStops: attrs.tabStops,
  };
}
