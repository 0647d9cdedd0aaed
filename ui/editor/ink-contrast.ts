// Colour contrast of document text as WCAG measures it, and the nearest colour
// that reaches a wanted contrast against a background. Used for display only:
// the document keeps the colours it has.

export type Rgb = [number, number, number];

/** WCAG's level for body text. */
export const MIN_TEXT_CONTRAST = 4.5;

/** "#rgb", "#rrggbb" (an alpha part is ignored) or "rgb(r, g, b)"/"rgba(...)"; null for anything else. */
export function parseColour(text: string): Rgb | null {
  const value = text.trim().toLowerCase();
  const hex = /^#([0-9a-f]{3,8})$/.exec(value);
  if (hex) {
    const digits = hex[1];
    if (digits.length === 3 || digits.length === 4) {
      return [0, 1, 2].map((i) => parseInt(digits[i] + digits[i], 16)) as Rgb;
    }
    if (digits.length === 6 || digits.length === 8) {
      return [0, 2, 4].map((i) => parseInt(digits.slice(i, i + 2), 16)) as Rgb;
    }
    return null;
  }
  const functional = /^rgba?\(\s*([\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)/.exec(value);
  if (!functional) return null;
  return [1, 2, 3].map((i) => Math.min(255, Math.round(Number(functional[i])))) as Rgb;
}

function relativeLuminance([r, g, b]: Rgb): number {
  const linear = (channel: number) => {
    const c = channel / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

/** The contrast ratio of two colours, from 1 to 21. */
export function contrastRatio(a: Rgb, b: Rgb): number {
  const [light, dark] = [relativeLuminance(a), relativeLuminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

export function colourText([r, g, b]: Rgb): string {
  return `#${[r, g, b].map((c) => c.toString(16).padStart(2, "0")).join("")}`;
}

/**
 * `colour` when it reaches `minimum` against `background`; else the colour
 * mixed toward white or black (whichever contrasts more with the background)
 * just far enough to reach it, so a dark red stays a red, only lighter.
 */
export function readableColour(colour: Rgb, background: Rgb, minimum = MIN_TEXT_CONTRAST): Rgb {
  if (contrastRatio(colour, background) >= minimum) return colour;
  const white: Rgb = [255, 255, 255];
  const black: Rgb = [0, 0, 0];
  const toward = contrastRatio(white, background) >= contrastRatio(black, background) ? white : black;
  const mix = (share: number) => colour.map((c, i) => Math.round(c + (toward[i] - c) * share)) as Rgb;
  let low = 0;
  let high = 1;
  for (let step = 0; step < 12; step++) {
    const middle = (low + high) / 2;
    if (contrastRatio(mix(middle), background) >= minimum) high = middle;
    else low = middle;
  }
  return mix(high);
}
