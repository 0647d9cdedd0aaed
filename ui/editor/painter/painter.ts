// The format painter's modes: a click arms it after a quarter of a second
// (one application), a double-click locks it (every new selection), a click
// while on or Escape turns it off.
import type { CapturedFormat } from "./captured-format";

export type PainterMode = "off" | "once" | "locked";

export const PAINTER_ARM_DELAY_MS = 250;

export interface SelectionRange {
  from: number;
  to: number;
}

export interface PainterHost {
  capture(): CapturedFormat;
  currentRange(): SelectionRange;
  apply(format: CapturedFormat): void;
  onModeChange(mode: PainterMode): void;
  setTimer(run: () => void, ms: number): unknown;
  clearTimer(timer: unknown): void;
}

export const PAINTER_LABELS: Record<PainterMode, string> = {
  off: "Format painter. Click to copy formatting, double-click to keep applying.",
  once: "Format painter ready for the next selection",
  locked: "Format painter on, click to turn off",
};

export class FormatPainter {
  private mode: PainterMode = "off";
  private format: CapturedFormat | null = null;
  private lastRange: SelectionRange | null = null;
  private timer: unknown = null;

  constructor(private readonly host: PainterHost) {}

  get current(): PainterMode {
    return this.mode;
  }

  click(): void {
    if (this.mode !== "off") {
      this.turnOff();
      return;
    }
    this.cancelTimer();
    this.timer = this.host.setTimer(() => {
      this.timer = null;
      this.start("once");
    }, PAINTER_ARM_DELAY_MS);
  }

  doubleClick(): void {
    this.cancelTimer();
    this.start("locked");
  }

  turnOff(): void {
    this.cancelTimer();
    this.format = null;
    this.lastRange = null;
    this.setMode("off");
  }

  /** Called after every selection change: applies to a new, non-empty range. */
  selectionChanged(): void {
    if (this.mode === "off" || !this.format) return;
    const range = this.host.currentRange();
    if (range.from === range.to) return;
    if (this.lastRange && range.from === this.lastRange.from && range.to === this.lastRange.to) return;
    this.lastRange = range;
    const format = this.format;
    const once = this.mode === "once";
    if (once) this.turnOff();
    this.host.apply(format);
    if (!once) this.lastRange = this.host.currentRange();
  }

  private start(mode: PainterMode): void {
    this.format = this.host.capture();
    this.lastRange = this.host.currentRange();
    this.setMode(mode);
  }

  private cancelTimer(): void {
    if (this.timer !== null) this.host.clearTimer(this.timer);
    this.timer = null;
  }

  private setMode(mode: PainterMode): void {
    if (this.mode === mode) return;
    this.mode = mode;
    this.host.onModeChange(mode);
  }
}
