// Help › "Halvex Account": sign-in, the sync passphrase, sync now and
// sign-out, over the host's account client.
import { useState } from "preact/hooks";
import type { AccountState } from "../host/host";
import { accountCancel, accountSetupPassphrase, accountSignIn, accountSignOut, accountSyncNow, accountUnlock, openExternal } from "../host/host";
import { Modal } from "../common/Modal";
import { canSubmit, failureNote, screenOf, statusLine, syncSmallPrint } from "./accountText";

const APP = "Pryn Write";
const SYNCS = "your theme, color palette and preferences";
const LOCAL = "Your documents never leave this computer.";
export const ACCOUNT_PAGE = "https://account.halvex.app/";

interface AccountDialogProps {
  state: AccountState;
  onClose: () => void;
}

export function AccountDialog({ state, onClose }: AccountDialogProps) {
  const [note, setNote] = useState("");
  const [busy, setBusy] = useState(false);
  const screen = screenOf(state);

  const run = async (action: () => Promise<unknown>, success = "") => {
    setBusy(true);
    setNote("");
    try {
      await action();
      setNote(success);
      return true;
    } catch (error) {
      setNote(failureNote(error));
      return false;
    } finally {
      setBusy(false);
    }
  };

  return (
    <Modal role="dialog" titleId="account-title" class="account-dialog" onBackdrop={onClose} onEscape={onClose}>
      <div class="account-eyebrow">Halvex</div>
      <button type="button" class="account-close" aria-label="Close" onClick={onClose}>×</button>
      {screen === "signed-out" && (
        <>
          <h2 id="account-title">Sign in to Halvex</h2>
          <p>Optional and free. {APP} works fully without an account. Signing in keeps {SYNCS} in step with your other computers. {LOCAL}</p>
          <p class="account-small">You sign in with a passkey (Touch ID, Windows Hello, or your phone). There is no password.</p>
          <div class="account-actions">
            <button type="button" class="btn btn-primary" disabled={busy} onClick={() => void run(accountSignIn)}>Sign in with a passkey…</button>
            <button type="button" class="btn" disabled={busy} onClick={onClose}>Not now</button>
          </div>
        </>
      )}
      {screen === "signing-in" && (
        <>
          <h2 id="account-title">Sign in to Halvex</h2>
          <p>Finish signing in with your passkey in the browser window that just opened, then come back here.</p>
          <div class="account-actions">
            <button type="button" class="btn" onClick={() => void run(accountCancel)}>Cancel</button>
          </div>
        </>
      )}
      {(screen === "setup" || screen === "locked") && (
        <>
          <h2 id="account-title">Signed in as {state.displayName}</h2>
          <PassphraseForm screen={screen} busy={busy} run={run} onMismatch={() => setNote("The two passphrases don't match.")} />
          <AccountLinks busy={busy} run={run} />
        </>
      )}
      {screen === "ready" && (
        <>
          <h2 id="account-title">Signed in as {state.displayName}</h2>
          <p>{APP} keeps {SYNCS} in step with your other computers, end-to-end encrypted. {LOCAL}</p>
          <p class="account-small">{syncSmallPrint(state)}</p>
          <div class="account-actions">
            <button type="button" class="btn btn-primary" disabled={busy} onClick={() => void run(accountSyncNow, "Settings are up to date.")}>Sync now</button>
          </div>
          <AccountLinks busy={busy} run={run} />
        </>
      )}
      <p class="account-status" role="status">{statusLine(note, state)}</p>
    </Modal>
  );
}

type Run = (action: () => Promise<unknown>, success?: string) => Promise<boolean>;

function AccountLinks({ busy, run }: { busy: boolean; run: Run }) {
  return (
    <div class="account-actions">
      <button type="button" class="btn" disabled={busy} onClick={() => void openExternal(ACCOUNT_PAGE).catch(() => undefined)}>Manage account…</button>
      <button type="button" class="btn" disabled={busy} onClick={() => void run(accountSignOut)}>Sign out</button>
    </div>
  );
}

interface PassphraseFormProps {
  screen: "setup" | "locked";
  busy: boolean;
  run: Run;
  onMismatch: () => void;
}

function PassphraseForm({ screen, busy, run, onMismatch }: PassphraseFormProps) {
  const [passphrase, setPassphrase] = useState("");
  const [again, setAgain] = useState("");
  const submit = async (event: Event) => {
    event.preventDefault();
    if (screen === "setup" && passphrase !== again) return onMismatch();
    const action = screen === "setup" ? () => accountSetupPassphrase(passphrase) : () => accountUnlock(passphrase);
    setPassphrase("");
    setAgain("");
    await run(action, "Encrypted sync is on.");
  };
  return (
    <form class="account-form" onSubmit={(event) => void submit(event)}>
      {screen === "setup" ? (
        <p>Choose a sync passphrase. {APP} encrypts your settings on this computer before they are sent, so only your computers can read them. You'll type it once on each computer. We can't see it or recover it.</p>
      ) : (
        <p>Enter your sync passphrase to turn on encrypted sync on this computer. It's the one you chose on your first computer.</p>
      )}
      <label>
        Sync passphrase
        <input type="password" autocomplete="new-password" value={passphrase} onInput={(event) => setPassphrase(event.currentTarget.value)} />
      </label>
      {screen === "setup" && (
        <label>
          Type it again
          <input type="password" aria-label="Type the sync passphrase again" autocomplete="new-password" value={again} onInput={(event) => setAgain(event.currentTarget.value)} />
        </label>
      )}
      <p class="account-small">
        {screen === "setup" ? "At least 8 characters. A few unrelated words works well." : "Forgot it? Reset encrypted sync on your account page, then choose a new one."}
      </p>
      <button type="submit" class="btn btn-primary" disabled={busy || !canSubmit(screen, passphrase)}>
        {busy ? "Working…" : screen === "setup" ? "Turn on encrypted sync" : "Unlock sync"}
      </button>
    </form>
  );
}
