// What dragging a ruler marker means: the pointer's position in inches,
// snapped to 1/16 inch, turned into a margin or an indent within its limits.
import type { Margins } from "./page-settings";

export const MIN_MARGIN = 0.25;
const SNAP = 16;

export type MarkerName = "leftMargin" | "rightMargin" | "leftIndent" | "firstIndent" | "rightIndent" | "topMargin" | "bottomMargin";

export interface Indents {
  left: number;
  right: number;
  first: number;
}

export interface RulerGeometry {
  /** Page width in inches. */
  pageWidth: number;
  /** Paper height in inches (at least one page; grows with the content). */
  paperHeight: number;
  margins: Margins;
  indents: Indents;
}

/** A pointer position along a ruler, in inches from the ruler's start, snapped to 1/16 inch. */
export function rulerInches(pointer: number, rulerStart: number, rulerPixels: number, rulerInchesLong: number): number {
  const inches = ((pointer - rulerStart) / rulerPixels) * rulerInchesLong;
  return Math.round(inches * SNAP) / SNAP;
}

function within(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

/** The value a marker takes when dragged to a (snapped) position, limited as each marker allows. */
export function markerValue(marker: MarkerName, position: number, g: RulerGeometry): number {
  const { pageWidth: w, paperHeight: p, margins: m, indents: i } = g;
  switch (marker) {
    case "leftMargin":
      return within(position, MIN_MARGIN, Math.max(MIN_MARGIN, w - m.right - 1));
    case "rightMargin":
      return within(w - position, MIN_MARGIN, Math.max(MIN_MARGIN, w - m.left - 1));
    case "leftIndent":
      return within(position - m.left, 0, Math.max(0, w - m.left - m.right - i.right - 0.25));
    case "firstIndent":
      return within(position - m.left - i.left, -i.left, Math.max(-i.left, w - m.left - m.right - i.left - 0.25));
    case "rightIndent":
      return within(w - m.right - position, 0, Math.max(0, w - m.left - m.right - i.left - 0.25));
    case "topMargin":
      return within(position, MIN_MARGIN, Math.max(MIN_MARGIN, p - m.bottom - 1));
    case "bottomMargin":
      return within(p - position, MIN_MARGIN, Math.max(MIN_MARGIN, p - m.top - 1));
  }
}

/** Where each marker sits along its ruler, in inches. */
export function markerPosition(marker: MarkerName, g: RulerGeometry): number {
  const { pageWidth: w, paperHeight: p, margins: m, indents: i } = g;
  switch (marker) {
    case "leftMargin": return m.left;
    case "rightMargin": return w - m.right;
    case "firstIndent": return m.left + i.left + i.first;
    case "leftIndent": return m.left + i.left;
    case "rightIndent": return w - m.right - i.right;
    case "topMargin": return m.top;
    case "bottomMargin": return p - m.bottom;
  }
}

export interface Tick {
  inches: number;
  length: number;
  label: string | null;
}

/** Tick lengths in pixels for each eighth of an inch, the whole inch first. */
export const TICK_LENGTHS = [14, 4, 6, 4, 9, 4, 6, 4];

/** Ticks every 1/8 inch from 0 to the length; whole inches carry their number. */
export function rulerTicks(lengthInches: number): Tick[] {
  const ticks: Tick[] = [];
  for (let eighth = 0; eighth / 8 <= lengthInches + 1e-9; eighth++) {
    const whole = eighth % 8 === 0;
    ticks.push({ inches: eighth / 8, length: TICK_LENGTHS[eighth % 8], label: whole ? String(eighth / 8) : null });
  }
  return ticks;
}

/** Page boundaries drawn on the vertical ruler: multiples of the page height more than 0.05 inch above the paper's end. */
export function pageLines(pageHeight: number, paperHeight: number): number[] {
  const lines: number[] = [];
  if (pageHeight <= 0) return lines;
  for (let at = pageHeight; at < paperHeight - 0.05; at += pageHeight) lines.push(at);
  return lines;
}

/** A stretch of the paper, in inches from its top. */
export interface ShownInches {
  top: number;
  bottom: number;
}

/** How far past the stretch in view the vertical scale's numbers are drawn, in inches. */
export const VERTICAL_LABEL_REACH = 8;

/**
 * The whole inches the vertical scale numbers: those on the paper near the
 * stretch in view, so a long document's scale is never numbered whole.
 */
export function verticalLabelInches(paperHeight: number, shown: ShownInches): number[] {
  const inches: number[] = [];
  const last = Math.min(Math.floor(paperHeight + 1e-9), Math.floor(shown.bottom + VERTICAL_LABEL_REACH));
  for (let inch = Math.max(1, Math.ceil(shown.top - VERTICAL_LABEL_REACH)); inch <= last; inch++) inches.push(inch);
  return inches;
}
