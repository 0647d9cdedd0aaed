// Reading JSON that comes from outside (stored preferences, files agents write).

/** The text's JSON value when it is an object (not an array); anything else, unreadable text included, is null. */
export function parseJsonObject(text: string): Record<string, unknown> | null {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  return value && typeof value === "object" && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
}
