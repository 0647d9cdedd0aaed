// Number fields: what typed text means and how values are shown.

export interface NumberBounds {
  min: number;
  max: number;
}

/** A typed value read as a decimal and clamped to the bounds, or null when it is not a number. */
export function parseFieldValue(text: string, bounds: NumberBounds): number | null {
  const trimmed = text.trim();
  if (!/^[-+]?(\d+\.?\d*|\.\d+)$/.test(trimmed)) return null;
  return Math.min(bounds.max, Math.max(bounds.min, Number(trimmed)));
}

/**
 * How a field shows its value: whole numbers when the step is 1 or more,
 * otherwise the given number of decimals without trailing zeros.
 */
export function formatFieldValue(value: number, step: number, decimals: number): string {
  if (!Number.isFinite(value)) return "";
  if (step >= 1) return String(Math.round(value));
  return String(Number(value.toFixed(decimals)));
}
