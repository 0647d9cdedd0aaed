// Reading and writing attribute values of the document HTML dialect. These rules
// work on the raw attribute text, never on the browser's computed or normalised
// style, so the editor, jsdom and the engine's C++ parser read the same values.

/** A number written as the general attribute rule allows: optional sign, optional fraction. */
const PLAIN_NUMBER = /^[+-]?(?:\d*\.)?\d+$/;

/**
 * The general attribute rule: a plain decimal number becomes a number, "true" and
 * "false" become booleans, anything else stays text; null when missing.
 */
export function readGeneralValue(text: string | null): string | number | boolean | null {
  if (text === null) return null;
  if (PLAIN_NUMBER.test(text)) return Number(text);
  if (text === "true") return true;
  if (text === "false") return false;
  return text;
}

/** A plain decimal number (the general rule's number form), or null. */
export function readPlainNumber(text: string | null): number | null {
  return text !== null && PLAIN_NUMBER.test(text) ? Number(text) : null;
}

const LEADING_DECIMAL = /^[\t\n\f\r ]*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)/;

/**
 * A decimal parse: the longest number at the start of the text after white space
 * ("12.5pt" reads 12.5), like JavaScript's parseFloat; null when there is none or
 * it is not finite.
 */
export function readDecimal(text: string | null): number | null {
  if (text === null) return null;
  const match = LEADING_DECIMAL.exec(text);
  if (!match) return null;
  const value = Number(match[1]);
  return Number.isFinite(value) ? value : null;
}

/** An integer parse like parseInt(text, 10); null when there is no leading integer. */
export function readInteger(text: string | null): number | null {
  if (text === null) return null;
  const match = /^[\t\n\f\r ]*([+-]?\d+)/.exec(text);
  if (!match) return null;
  const value = Number(match[1]);
  return Number.isSafeInteger(value) ? value : null;
}

/**
 * The declarations of a `style` attribute: property names lower-cased, values
 * trimmed and without "!important"; the last declaration of a property wins and
 * empty values are left out. Semicolons inside quotes or parentheses do not split.
 */
export function readStyleDeclarations(style: string | null): Map<string, string> {
  const declarations = new Map<string, string>();
  if (!style) return declarations;
  for (const part of splitOutsideQuotes(style)) {
    const colon = part.indexOf(":");
    if (colon < 0) continue;
    const name = part.slice(0, colon).trim().toLowerCase();
    const value = part
      .slice(colon + 1)
      .replace(/!\s*important\s*$/i, "")
      .trim();
    if (name && value) declarations.set(name, value);
  }
  return declarations;
}

function splitOutsideQuotes(style: string): string[] {
  const parts: string[] = [];
  let quote = "";
  let depth = 0;
  let start = 0;
  for (let i = 0; i < style.length; i++) {
    const c = style[i];
    if (quote) {
      if (c === quote) quote = "";
    } else if (c === '"' || c === "'") quote = c;
    else if (c === "(") depth++;
    else if (c === ")") depth = Math.max(0, depth - 1);
    else if (c === ";" && depth === 0) {
      parts.push(style.slice(start, i));
      start = i + 1;
    }
  }
  parts.push(style.slice(start));
  return parts;
}

/** One declaration of an element's `style` attribute, or null. */
export function styleOf(element: Element, property: string): string | null {
  return readStyleDeclarations(element.getAttribute("style")).get(property) ?? null;
}

/** A keyword declaration of an element's `style` attribute, lower-cased as CSS keywords compare; or null. */
export function styleKeyword(element: Element, property: string): string | null {
  return styleOf(element, property)?.toLowerCase() ?? null;
}

/** The value when it is one of the allowed ones (compared as written), else null. */
export function oneOf<T extends string>(value: string | null, allowed: readonly T[]): T | null {
  return value !== null && (allowed as readonly string[]).includes(value) ? (value as T) : null;
}

/** Joins style declarations that apply, in order, with "; "; null when none applies. */
export function joinStyle(declarations: Array<string | false | null | undefined>): string | null {
  const present = declarations.filter((d): d is string => typeof d === "string" && d.length > 0);
  return present.length ? present.join("; ") : null;
}
