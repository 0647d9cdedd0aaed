// Appearance (light, dark or following the system) and the colour palettes,
// applied as attributes on the root element that the style sheet selects on.
import { PREF_KEYS, readPref, writePref } from "./preferences";

export type Appearance = "light" | "dark" | "system";
export type Theme = "light" | "dark";

export interface Palette {
  id: string;
  label: string;
  /** The four colours of the picker's 2 × 2 swatch grid. */
  swatches: readonly [string, string, string, string];
}

export const PALETTES: readonly Palette[] = [
  { id: "quendra", label: "Quendra", swatches: ["#0b1f3a", "#d9822b", "#ffb02e", "#1aa39a"] },
  { id: "warm", label: "Warm", swatches: ["#1a1613", "#e08a3a", "#efeae3", "#9a4c0e"] },
  { id: "windows", label: "Windows", swatches: ["#202020", "#0078d4", "#f3f3f3", "#60cdff"] },
  { id: "mac", label: "Mac", swatches: ["#1d1d1f", "#0071e3", "#f5f5f7", "#0a84ff"] },
  { id: "pineapple", label: "Pineapple", swatches: ["#142014", "#e0b000", "#3a7d50", "#f3f6ea"] },
  { id: "matrix", label: "Matrix", swatches: ["#050805", "#39ff14", "#0b140b", "#b6ffb6"] },
  { id: "miami", label: "Miami", swatches: ["#120818", "#ff3d9a", "#2ee9d0", "#0b64d4"] },
];

export const DEFAULT_PALETTE = "quendra";
const APPEARANCES: readonly Appearance[] = ["light", "dark", "system"];

export function isAppearance(value: unknown): value is Appearance {
  return typeof value === "string" && (APPEARANCES as readonly string[]).includes(value);
}

export function isPaletteId(value: unknown): value is string {
  return typeof value === "string" && PALETTES.some((palette) => palette.id === value);
}

/** The palette with that id, or the default one. */
export function paletteById(id: string): Palette {
  return PALETTES.find((palette) => palette.id === id) ?? PALETTES[0];
}

/** The stored appearance; anything but light, dark or system counts as system. */
export function storedAppearance(): Appearance {
  const raw = readPref(PREF_KEYS.appearance);
  return isAppearance(raw) ? raw : "system";
}

/** The stored palette id; an unknown id gives the default palette. */
export function storedPalette(): string {
  const raw = readPref(PREF_KEYS.palette);
  return isPaletteId(raw) ? raw : DEFAULT_PALETTE;
}

const DARK_QUERY = "(prefers-color-scheme: dark)";

function darkQuery(): MediaQueryList | null {
  try {
    return typeof matchMedia === "function" ? matchMedia(DARK_QUERY) : null;
  } catch {
    return null;
  }
}

export function systemPrefersDark(): boolean {
  return darkQuery()?.matches ?? false;
}

export function themeFor(appearance: Appearance, prefersDark: boolean): Theme {
  if (appearance === "system") return prefersDark ? "dark" : "light";
  return appearance;
}

/** Sets data-appearance, data-theme and color-scheme for the appearance at this moment. */
export function applyAppearance(root: HTMLElement, appearance: Appearance): void {
  const theme = themeFor(appearance, systemPrefersDark());
  root.dataset.appearance = appearance;
  root.dataset.theme = theme;
  root.style.colorScheme = theme;
}

export function applyPalette(root: HTMLElement, id: string): void {
  root.dataset.palette = id;
}

/**
 * Calls back on every change of the system's colour-scheme preference;
 * answers the function that stops listening.
 */
export function onSystemThemeChange(callback: () => void): () => void {
  const query = darkQuery();
  if (!query) return () => undefined;
  query.addEventListener("change", callback);
  return () => query.removeEventListener("change", callback);
}

/** Stores and applies an appearance. */
export function saveAppearance(root: HTMLElement, appearance: Appearance): void {
  writePref(PREF_KEYS.appearance, appearance);
  applyAppearance(root, appearance);
}

/** Stores and applies a palette; an unknown id changes nothing. */
export function savePalette(root: HTMLElement, id: string): boolean {
  if (!isPaletteId(id)) return false;
  writePref(PREF_KEYS.palette, id);
  applyPalette(root, id);
  return true;
}

export type Platform = "linux" | "web";

/** The platform the root's data-platform names: this desktop build runs on Linux. */
export function detectPlatform(hostPresent: boolean): Platform {
  return hostPresent ? "linux" : "web";
}

/**
 * What the application script does before the first render: set the app
 * marker and platform, then the validated stored appearance and palette.
 */
export function applyStartupAppearance(root: HTMLElement, hostPresent: boolean): void {
  root.dataset.app = "zorel";
  root.dataset.platform = detectPlatform(hostPresent);
  applyAppearance(root, storedAppearance());
  if (!root.dataset.palette) applyPalette(root, DEFAULT_PALETTE);
  applyPalette(root, storedPalette());
}
