// The `image` node's attributes: how they are read from an `img` element and
// written back to one.
import type { Attrs } from "prosemirror-model";
import { oneOf, readDecimal, styleOf } from "./dialect-values";

export const WRAP_MODES = ["inline", "square", "tight", "top-bottom", "behind", "front"] as const;
export type WrapMode = (typeof WRAP_MODES)[number];

/** Wrap choices with the labels controls show, in their order. */
export const WRAP_LABELS: ReadonlyArray<[WrapMode, string]> = [
  ["inline", "In line"],
  ["square", "Square"],
  ["tight", "Tight"],
  ["top-bottom", "Top and bottom"],
  ["behind", "Behind text"],
  ["front", "In front of text"],
];

export const POSITION_ORIGINS = ["page", "margin", "paragraph"] as const;

/** Numeric attributes written as `data-*` only when they differ from their default. */
const DATA_NUMBERS = [
  ["rotate", "data-rotate", 0],
  ["cropL", "data-crop-l", 0],
  ["cropT", "data-crop-t", 0],
  ["cropR", "data-crop-r", 0],
  ["cropB", "data-crop-b", 0],
  ["borderWidth", "data-border-width", 0],
  ["radius", "data-radius", 0],
  ["naturalWidth", "data-natural-width", 0],
  ["naturalHeight", "data-natural-height", 0],
  ["distTop", "data-dist-top", 0.1],
  ["distBottom", "data-dist-bottom", 0.1],
  ["distLeft", "data-dist-left", 0.13],
  ["distRight", "data-dist-right", 0.13],
] as const;

export const DEFAULT_IMAGE_WIDTH = 200;

/** The specs of what every picture has, first in its attributes. */
function pictureBasicSpecs(defaultWidth: number) {
  return {
    src: { default: null as string | null },
    alt: { default: null as string | null },
    title: { default: null as string | null },
    width: { default: defaultWidth as number | null },
    height: { default: null as number | null },
  };
}

/** Attribute specs in the order documents store them. */
export const imageAttrSpecs = {
  ...pictureBasicSpecs(DEFAULT_IMAGE_WIDTH),
  wrap: { default: "inline" as WrapMode },
  floatX: { default: 1 },
  floatY: { default: 1 },
  rotate: { default: 0 },
  cropL: { default: 0 },
  cropT: { default: 0 },
  cropR: { default: 0 },
  cropB: { default: 0 },
  borderWidth: { default: 0 },
  borderColor: { default: "#000000" },
  shadow: { default: false },
  radius: { default: 0 },
  posFrom: { default: "page" },
  naturalWidth: { default: 0 },
  naturalHeight: { default: 0 },
  distTop: { default: 0.1 },
  distBottom: { default: 0.1 },
  distLeft: { default: 0.13 },
  distRight: { default: 0.13 },
  opacity: { default: 1 },
};

/** Reads an `img` element's attributes by the image rules. */
export function readImageAttrs(img: HTMLElement): Attrs {
  const attrs: Record<string, unknown> = {
    ...readPictureBasics(img, DEFAULT_IMAGE_WIDTH),
    wrap: oneOf(img.getAttribute("data-wrap"), WRAP_MODES) ?? "inline",
    floatX: readOffset(img.getAttribute("data-float-x")),
    floatY: readOffset(img.getAttribute("data-float-y")),
  };
  for (const [name, dataName, fallback] of DATA_NUMBERS) attrs[name] = readDecimal(img.getAttribute(dataName)) ?? fallback;
  attrs.borderColor = img.getAttribute("data-border-color") ?? "#000000";
  const shadow = img.getAttribute("data-shadow");
  attrs.shadow = shadow === "1" || shadow === "true";
  attrs.posFrom = oneOf(img.getAttribute("data-pos-from"), POSITION_ORIGINS) ?? "page";
  attrs.opacity = readDecimal(img.getAttribute("data-opacity")) ?? 1;
  return orderLike(imageAttrSpecs, attrs);
}

/** The attribute, or else the style declaration of the same name, by a decimal parse. */
function readSize(img: HTMLElement, name: "width" | "height"): number | null {
  return readDecimal(img.getAttribute(name)) ?? readDecimal(styleOf(img, name));
}

/** A float offset: missing, zero or unreadable reads as 1 inch. */
function readOffset(text: string | null): number {
  const value = readDecimal(text);
  return value === null || value === 0 ? 1 : value;
}

function orderLike(specs: Record<string, unknown>, values: Record<string, unknown>): Attrs {
  const ordered: Record<string, unknown> = {};
  for (const name of Object.keys(specs)) ordered[name] = values[name];
  return ordered;
}

/** The attributes of the rendered `img`, in attribute order, each only when its rule says so. */
export function renderImageAttrs(attrs: Attrs): Record<string, string> {
  const out: Record<string, string> = {};
  const floating = attrs.wrap !== "inline";
  const dataNumbers = new Map<string, readonly [string, number]>(DATA_NUMBERS.map(([name, data, fallback]) => [name, [data, fallback]]));
  for (const name of Object.keys(imageAttrSpecs)) {
    const value = attrs[name];
    const dataNumber = dataNumbers.get(name);
    if (dataNumber) {
      if (value !== dataNumber[1]) out[dataNumber[0]] = String(value);
      continue;
    }
    switch (name) {
      case "src":
      case "alt":
      case "title":
      case "height":
        if (value != null) out[name] = String(value);
        break;
      case "width":
        if (value) out.width = String(value);
        break;
      case "wrap":
        if (floating) out["data-wrap"] = value;
        break;
      case "floatX":
      case "floatY":
        if (floating) out[name === "floatX" ? "data-float-x" : "data-float-y"] = String(value);
        break;
      case "borderColor":
        if (attrs.borderWidth !== 0) out["data-border-color"] = value;
        break;
      case "shadow":
        if (value) out["data-shadow"] = "1";
        break;
      case "posFrom":
        if (value !== "page") out["data-pos-from"] = value;
        break;
      case "opacity":
        if (value !== 1) out["data-opacity"] = String(value);
        break;
    }
  }
  return out;
}

/** The height an image shows with: its own, or width × 0.6 rounded. */
export function displayHeight(attrs: Attrs): number {
  return attrs.height ?? Math.round((attrs.width ?? DEFAULT_IMAGE_WIDTH) * 0.6);
}

/** Whether the image sits outside the text line and can be moved freely. */
export function isMovableWrap(wrap: string): boolean {
  return wrap !== "inline" && wrap !== "top-bottom";
}

/** A picture inside a line of text (an icon in a sentence): the few attributes it has. */
export const DEFAULT_INLINE_IMAGE_WIDTH = 16;

export const inlineImageAttrSpecs = pictureBasicSpecs(DEFAULT_INLINE_IMAGE_WIDTH);

/** Reads an `img` marked `data-inline`. */
export function readInlineImageAttrs(img: HTMLElement): Attrs {
  return readPictureBasics(img, DEFAULT_INLINE_IMAGE_WIDTH);
}

/** What every picture has: its source, texts and size (`defaultWidth` when it gives none). */
function readPictureBasics(img: HTMLElement, defaultWidth: number) {
  return {
    src: img.getAttribute("src"),
    alt: img.getAttribute("alt"),
    title: img.getAttribute("title"),
    width: readSize(img, "width") ?? defaultWidth,
    height: readSize(img, "height"),
  };
}

/** The in-line picture's `img`: the marker first, then the attributes that have a value. */
export function renderInlineImageAttrs(attrs: Attrs): Record<string, string> {
  const out: Record<string, string> = { "data-inline": "1" };
  for (const name of ["src", "alt", "title", "width", "height"] as const) {
    if (attrs[name] != null) out[name] = String(attrs[name]);
  }
  return out;
}
