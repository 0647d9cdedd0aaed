// The account dialog's texts and rules, apart from the component so they can
// be tested without a page.
import type { AccountState } from "../host/host";

export const OFFLINE_NOTE = "You're offline. Settings will sync when you're back online.";
export const SHORTEST_PASSPHRASE = 8;

export type AccountScreen = "signed-out" | "signing-in" | "setup" | "locked" | "ready";

/** Which screen the state shows; a vault not known yet shows the signed-in summary. */
export function screenOf(state: AccountState): AccountScreen {
  if (state.status !== "signed-in") return state.status;
  return state.vault === "setup" || state.vault === "locked" ? state.vault : "ready";
}

/** What a failed action shows: the offline note for "Offline", nothing for a cancelled sign-in. */
export function failureNote(error: unknown): string {
  const message = typeof error === "string" ? error : error instanceof Error ? error.message : "";
  if (message === "Offline") return OFFLINE_NOTE;
  if (message === "cancelled") return "";
  return message;
}

/** The status line: the dialog's own note, else the client's message. */
export const statusLine = (note: string, state: AccountState) => note || state.message || "";

/** The small print of the signed-in summary. */
export function syncSmallPrint(state: AccountState, locale?: string): string {
  if (state.offline) return "Offline. Changes will sync when you're back online.";
  if (!state.lastSync) return "Not synced yet.";
  const when = new Intl.DateTimeFormat(locale, { dateStyle: "medium", timeStyle: "short" }).format(state.lastSync);
  return `Last synced ${when}.`;
}

/** Whether the set-up or unlock form may be submitted. */
export function canSubmit(screen: AccountScreen, passphrase: string): boolean {
  return screen === "setup" ? [...passphrase].length >= SHORTEST_PASSPHRASE : passphrase.length > 0;
}
