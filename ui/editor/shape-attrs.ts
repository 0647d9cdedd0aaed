// The `zorelShape` node's attributes: read from and written to a `div[data-shape]`.
import type { Attrs } from "prosemirror-model";
import { oneOf, readPlainNumber } from "./dialect-values";

export const SHAPE_KINDS = ["rect", "round", "ellipse", "line", "arrow", "textbox"] as const;
export type ShapeKind = (typeof SHAPE_KINDS)[number];

/** Attribute specs in the order documents store them. */
export const shapeAttrSpecs = {
  kind: { default: "rect" as ShapeKind },
  width: { default: 200 },
  height: { default: 80 },
  x: { default: 96 },
  y: { default: 96 },
  rotate: { default: 0 },
  fill: { default: "#ffffff" },
  stroke: { default: "#1c1713" },
  strokeWidth: { default: 1.5 },
  opacity: { default: 1 },
};

const NUMBERS = ["width", "height", "x", "y", "rotate", "strokeWidth", "opacity"] as const;

/**
 * Reads a shape: the kind from `data-shape` (unknown kinds are rectangles), every
 * other attribute from the HTML attribute of its own name; numbers must be plain
 * decimals, otherwise the default holds.
 */
export function readShapeAttrs(div: HTMLElement): Attrs {
  const attrs: Record<string, unknown> = { kind: oneOf(div.getAttribute("data-shape"), SHAPE_KINDS) ?? "rect" };
  for (const name of NUMBERS) attrs[name] = readPlainNumber(div.getAttribute(name)) ?? shapeAttrSpecs[name].default;
  attrs.fill = div.getAttribute("fill") ?? shapeAttrSpecs.fill.default;
  attrs.stroke = div.getAttribute("stroke") ?? shapeAttrSpecs.stroke.default;
  const ordered: Record<string, unknown> = {};
  for (const name of Object.keys(shapeAttrSpecs)) ordered[name] = attrs[name];
  return ordered;
}

/** Every attribute under its own (lower-cased) name, then `data-shape`. */
export function renderShapeAttrs(attrs: Attrs): Record<string, string> {
  const out: Record<string, string> = {};
  for (const name of Object.keys(shapeAttrSpecs)) {
    if (attrs[name] != null) out[name.toLowerCase()] = String(attrs[name]);
  }
  out["data-shape"] = attrs.kind;
  return out;
}

/** Shapes that show their paragraph on top of the figure. */
export function showsText(kind: string): boolean {
  return kind !== "line" && kind !== "arrow";
}
