// Page settings: held by the shell, changed by the Layout tab and the rulers,
// read by the page view and the exporters. Never part of the document HTML.

export type PageSize = "letter" | "legal" | "a4";
export type Orientation = "portrait" | "landscape";
export type MarginPreset = "normal" | "narrow" | "wide" | "custom";

export interface Margins {
  top: number;
  bottom: number;
  left: number;
  right: number;
}

export interface PageSettings {
  size: PageSize;
  orientation: Orientation;
  marginPreset: MarginPreset;
  margins: Margins;
  columns: 1 | 2 | 3;
  lineNumbers: "off" | "continuous";
  hyphenation: "off" | "auto";
}

export const DEFAULT_PAGE_SETTINGS: PageSettings = {
  size: "letter",
  orientation: "portrait",
  marginPreset: "normal",
  margins: { top: 1, bottom: 1, left: 1, right: 1 },
  columns: 1,
  lineNumbers: "off",
  hyphenation: "off",
};

export const PIXELS_PER_INCH = 96;

/** Portrait paper sizes in inches. */
const PAPER_INCHES: Record<PageSize, { width: number; height: number }> = {
  letter: { width: 8.5, height: 11 },
  legal: { width: 8.5, height: 14 },
  a4: { width: 8.27, height: 11.69 },
};

/** Every preset except `custom` gives all four margins this value. */
export const PRESET_MARGINS: Record<Exclude<MarginPreset, "custom">, number> = { normal: 1, narrow: 0.5, wide: 2 };

/** The page's size in inches with the orientation applied (landscape swaps the sides). */
export function pageInches(settings: PageSettings): { width: number; height: number } {
  const paper = PAPER_INCHES[settings.size] ?? PAPER_INCHES.letter;
  return settings.orientation === "landscape" ? { width: paper.height, height: paper.width } : { ...paper };
}

/** The settings with a margin preset chosen: `custom` keeps the current margins. */
export function withMarginPreset(settings: PageSettings, preset: MarginPreset): PageSettings {
  if (preset === "custom") return { ...settings, marginPreset: preset };
  const inches = PRESET_MARGINS[preset];
  return { ...settings, marginPreset: preset, margins: { top: inches, bottom: inches, left: inches, right: inches } };
}

/** The settings with one margin changed; the preset becomes `custom`. */
export function withMargin(settings: PageSettings, side: keyof Margins, inches: number): PageSettings {
  return { ...settings, marginPreset: "custom", margins: { ...settings.margins, [side]: inches } };
}
