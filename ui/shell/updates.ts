// The update prompt's logic: installing with its progress texts, the restart
// through the before-restart hook, and the text a failure shows.
import type { UpdateProgress } from "../host/host";

export const UPDATE_FAILED = "The update could not be installed.";

/** What the prompt shows besides the update itself. */
export interface PromptState {
  installing: boolean;
  progress: string | null;
  error: string | null;
}

export const IDLE: PromptState = { installing: false, progress: null, error: null };

export interface InstallSteps {
  /** Downloads and installs, calling `onProgress` for each host event. */
  downloadAndInstall(onProgress: (progress: UpdateProgress) => void): Promise<void>;
  /** The shell's before-restart hook: the leave check, then permit_exit; false when the user cancels. */
  beforeRestart(): Promise<boolean>;
  restart(): Promise<void>;
}

/** The prompt's text for whatever an install failure carries. */
export function updateErrorText(failure: unknown): string {
  if (failure instanceof Error && failure.message.trim()) return failure.message;
  if (typeof failure === "string" && failure.trim()) return failure;
  if (failure !== null && typeof failure === "object") {
    const fields = failure as Record<string, unknown>;
    for (const key of ["message", "error", "msg", "reason"]) {
      const value = fields[key];
      if (typeof value === "string" && value.trim()) return value;
    }
    try {
      const json = JSON.stringify(failure);
      if (json !== undefined && json !== "{}" && json !== "null") return json;
    } catch {
      // A form that cannot be made (a cycle) is passed over.
    }
    try {
      const text = String(failure);
      if (text !== "[object Object]") return text;
    } catch {
      // An object without a text form.
    }
  }
  return UPDATE_FAILED;
}

/**
 * Runs "Install update": the progress texts while downloading and installing,
 * "Restarting…" before the hook, the restart when the hook allows it. A
 * cancelled leave check is not an error: the prompt stays without a message.
 */
export async function installUpdate(
  steps: InstallSteps,
  show: (state: PromptState) => void,
  log: (...data: unknown[]) => void = console.error,
): Promise<void> {
  const installing = (progress: string | null) => show({ installing: true, progress, error: null });
  installing(null);
  try {
    await steps.downloadAndInstall((progress) => installing(progress.event === "Finished" ? "Installing…" : "Downloading…"));
    installing("Restarting…");
    if (!(await steps.beforeRestart())) {
      show(IDLE);
      return;
    }
    await steps.restart();
  } catch (failure) {
    log("Update install failed:", failure);
    show({ ...IDLE, error: updateErrorText(failure) });
  }
}
