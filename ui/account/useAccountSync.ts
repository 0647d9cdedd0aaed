// The shell's side of the account sync: tells the host client the synced
// preferences at start and after each change, and writes back what a sync
// brings. The client itself (tokens, key, passphrase) lives in the host.
import { useEffect, useState } from "preact/hooks";
import type { AccountState, SyncedPrefs } from "../host/host";
import { accountLocalChange, accountState, onAccountApplied, onAccountState } from "../host/host";
import { onPrefWritten, PREF_KEYS, readPref, writePref } from "../common/preferences";

export const SYNCED_KEYS = [PREF_KEYS.appearance, PREF_KEYS.palette, PREF_KEYS.ocrAuto] as const;

function syncedPrefs(): SyncedPrefs {
  const prefs: SyncedPrefs = {};
  for (const key of SYNCED_KEYS) {
    const value = readPref(key);
    if (value !== null) prefs[key] = value;
  }
  return prefs;
}

/** The account's state; `onApplied` gets preferences a sync wrote, to apply them to the shell. */
export function useAccountSync(enabled: boolean, onApplied: (prefs: SyncedPrefs) => void): AccountState {
  const [state, setState] = useState<AccountState>({ status: "signed-out", offline: false });
  useEffect(() => {
    if (!enabled) return;
    let applying = false;
    const stopState = onAccountState(setState);
    const stopApplied = onAccountApplied((prefs) => {
      applying = true;
      try {
        for (const key of SYNCED_KEYS) if (typeof prefs[key] === "string") writePref(key, prefs[key]);
        onApplied(prefs);
      } finally {
        applying = false;
      }
    });
    const stopWrites = onPrefWritten((key) => {
      if (applying || !(SYNCED_KEYS as readonly string[]).includes(key)) return;
      void accountLocalChange(syncedPrefs()).catch(() => undefined);
    });
    void accountState(syncedPrefs()).then(setState, () => undefined);
    return () => {
      stopState();
      stopApplied();
      stopWrites();
    };
  }, [enabled]);
  return state;
}
