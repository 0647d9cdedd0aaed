// Keeps the host's exit guard in step with the dirty flag. A lost update
// would let the window close without asking, so a failed send is tried again
// (the latest flag wins) until it goes through or the attempts run out.

export interface DirtySyncOptions {
  send: (dirty: boolean) => Promise<unknown>;
  /** Waits between attempts; a timer in the app, immediate in tests. */
  wait?: (ms: number) => Promise<void>;
  attempts?: number;
  retryDelayMs?: number;
  /** Told once the attempts ran out, with the last failure. */
  onGiveUp?: (failure: unknown) => void;
}

const delay = (ms: number) => new Promise<void>((done) => setTimeout(done, ms));

/** Answers the function to call with each new flag; it resolves once the flag was sent or given up. */
export function createDirtySync({ send, wait = delay, attempts = 5, retryDelayMs = 200, onGiveUp }: DirtySyncOptions) {
  let latest = false;
  return async (dirty: boolean): Promise<void> => {
    latest = dirty;
    const value = dirty;
    for (let attempt = 1; ; attempt++) {
      try {
        await send(value);
        return;
      } catch (failure) {
        if (attempt >= attempts) {
          onGiveUp?.(failure);
          return;
        }
        await wait(retryDelayMs * attempt);
        // A newer flag has its own call sending it.
        if (latest !== value) return;
      }
    }
  };
}
