// Text widths for the overlay, measured in the font the writer draws with
// (Helvetica; Liberation Sans and Arial share its widths).
import type { MeasureText } from "./markShapes";

export const MARK_FONT_FAMILY = "Helvetica, 'Liberation Sans', Arial, sans-serif";

// Without a canvas (tests), an average Helvetica character width.
const AVERAGE_WIDTH = 0.5;

let context: CanvasRenderingContext2D | null | undefined;

export const measureMarkText: MeasureText = (text, size) => {
  if (context === undefined) context = typeof document === "undefined" ? null : document.createElement("canvas").getContext("2d");
  if (!context) return text.length * size * AVERAGE_WIDTH;
  context.font = `${size}px ${MARK_FONT_FAMILY}`;
  return context.measureText(text).width;
};
