// The start-up update check (once, only with the host; a failed check shows
// nothing) and the host steps the prompt runs.
import { useEffect, useMemo, useState } from "preact/hooks";
import { onUpdateProgress, permitExit, updateCheck, updateInstall, updateRestart, type UpdateInfo } from "../host/host";
import type { InstallSteps } from "./updates";

/** The installing steps over the host; `confirmLeave` is the shell's leave check. */
export function hostInstallSteps(confirmLeave: () => Promise<boolean>): InstallSteps {
  return {
    async downloadAndInstall(onProgress) {
      const stop = onUpdateProgress(onProgress);
      try {
        await updateInstall();
      } finally {
        stop();
      }
    },
    async beforeRestart() {
      if (!(await confirmLeave())) return false;
      await permitExit();
      return true;
    },
    restart: async () => void (await updateRestart()),
  };
}

export function useUpdatePrompt(desktop: boolean, confirmLeave: () => Promise<boolean>) {
  const [update, setUpdate] = useState<UpdateInfo | null>(null);
  useEffect(() => {
    if (!desktop) return;
    updateCheck().then(setUpdate, (failure: unknown) => console.debug("Update check failed:", failure));
  }, [desktop]);
  const steps = useMemo(() => hostInstallSteps(confirmLeave), [confirmLeave]);
  return { update, steps, later: () => setUpdate(null) };
}
