// The account dialog's rules: which screen a state shows, what a failure and
// the status line say, the sync small print and when a passphrase may be sent.
import { describe, expect, it } from "vitest";
import type { AccountState } from "../../ui/host/host";
import { canSubmit, failureNote, OFFLINE_NOTE, screenOf, statusLine, syncSmallPrint } from "../../ui/account/accountText";

const signedIn = (extra: Partial<AccountState> = {}): AccountState => ({
  status: "signed-in",
  displayName: "Ada",
  offline: false,
  ...extra,
});

describe("account dialog rules", () => {
  it("shows the screen of the state", () => {
    const cases: [AccountState, string][] = [
      [{ status: "signed-out", offline: false }, "signed-out"],
      [{ status: "signing-in", offline: false }, "signing-in"],
      [signedIn({ vault: "setup" }), "setup"],
      [signedIn({ vault: "locked" }), "locked"],
      [signedIn({ vault: "ready" }), "ready"],
      [signedIn(), "ready"], // right after sign-in the vault is not known yet
    ];
    for (const [state, screen] of cases) expect(screenOf(state)).toBe(screen);
  });

  it("says what a failure means", () => {
    expect(failureNote("Offline")).toBe(OFFLINE_NOTE);
    expect(failureNote("cancelled")).toBe("");
    expect(failureNote("That passphrase doesn't match. Try again.")).toBe("That passphrase doesn't match. Try again.");
    expect(failureNote(new Error("Sync failed (500)"))).toBe("Sync failed (500)");
  });

  it("prefers the dialog's note to the client's message", () => {
    const state = signedIn({ message: "Encrypted sync was reset. Choose a new sync passphrase." });
    expect(statusLine("Encrypted sync is on.", state)).toBe("Encrypted sync is on.");
    expect(statusLine("", state)).toBe("Encrypted sync was reset. Choose a new sync passphrase.");
    expect(statusLine("", signedIn())).toBe("");
  });

  it("writes the sync small print", () => {
    expect(syncSmallPrint(signedIn({ offline: true, lastSync: 1 }))).toBe(
      "Offline. Changes will sync when you're back online.",
    );
    expect(syncSmallPrint(signedIn())).toBe("Not synced yet.");
    const when = Date.UTC(2026, 2, 4, 15, 7);
    const expected = new Intl.DateTimeFormat("en-US", { dateStyle: "medium", timeStyle: "short" }).format(when);
    expect(syncSmallPrint(signedIn({ lastSync: when }), "en-US")).toBe(`Last synced ${expected}.`);
  });

  it("sends a passphrase only when it may be", () => {
    expect(canSubmit("setup", "seven77")).toBe(false);
    expect(canSubmit("setup", "eight888")).toBe(true);
    expect(canSubmit("setup", "🚀🚀🚀🚀🚀🚀🚀")).toBe(false); // seven characters, fourteen code units
    expect(canSubmit("locked", "")).toBe(false);
    expect(canSubmit("locked", "x")).toBe(true);
  });
});
