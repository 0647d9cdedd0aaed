// The UI's preferences: short texts in local storage under fixed keys. Reads
// never fail (a missing, unreadable or invalid value gives the default) and
// writes ignore failure, so a storage that refuses access changes nothing else.
// Here, below the shell and the editor, so that both can keep their own.

/** Every storage key the UI layer uses; the owning modules read and write their own. */
export const PREF_KEYS = {
  appearance: "zorel.appearance", // light | dark | system; default system
  palette: "zorel.palette", // a palette id; default quendra
  zoom: "zorel.zoom", // JSON number; default 1
  window: "zorel.window", // JSON {width, height, x, y}; default none
  ocrAuto: "zorel.ocr.auto", // "1" | "0"; default off
  tipsSeen: "zorel.tips.seen", // "1"; default not seen
  grammarAid: "zorel.grammarAid", // "1" | "0"; default on
  harperConfig: "zorel.harper.config", // JSON object rule → on/off; default none
  harperIgnored: "zorel.harper.ignored", // the checker's exported ignore list; default none
  botsSeenAt: "pryn.bots.seenAt", // ms since 1970 as decimal text; default first use
  botsHold: "pryn.bots.hold", // "1" | "0"; default off
  accountSync: "halvex.account.pryn-write", // JSON {localChangedAt, lastSync}; default zeros
} as const;

/** The stored text, or null when it is missing or storage refuses access. */
export function readPref(key: string): string | null {
  try {
    return globalThis.localStorage.getItem(key);
  } catch {
    return null;
  }
}

type PrefListener = (key: string, value: string) => void;
const prefListeners = new Set<PrefListener>();

/** Stores a text and tells the listeners (the account sync follows its keys); a storage failure is ignored. */
export function writePref(key: string, value: string): void {
  try {
    globalThis.localStorage.setItem(key, value);
  } catch {
    // Preferences are a convenience: losing one must not stop the user.
  }
  for (const listener of prefListeners) listener(key, value);
}

/** Calls `listener` after every writePref; answers the unsubscribe function. */
export function onPrefWritten(listener: PrefListener): () => void {
  prefListeners.add(listener);
  return () => prefListeners.delete(listener);
}

/** A "1"/"0" flag with its default for anything else. */
export function readFlag(key: string, fallback: boolean): boolean {
  const raw = readPref(key);
  if (raw === "1") return true;
  if (raw === "0") return false;
  return fallback;
}
