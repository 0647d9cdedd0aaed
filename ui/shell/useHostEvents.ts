// The host's events for the shell (menu, open requests, exit and close
// requests), the recent list and the window's placement: installed once, and
// only then may the host deliver its queued start-up events.
import type { MutableRef } from "preact/hooks";
import { useEffect } from "preact/hooks";
import type { RecentFile } from "../host/host";
import {
  allowAppExit,
  connectHost,
  destroyWindow,
  getRecentFiles,
  onAppExitRequested,
  onAppMenu,
  onAppOpenPath,
  onWindowCloseRequested,
  onZorelOpen,
  permitExit,
} from "../host/host";
import type { DocumentFlows } from "./flows";
import type { ShellCommand } from "./menuDispatch";
import { shellCommandFor } from "./menuDispatch";
import { restoreWindowPlacement, trackWindowPlacement } from "./windowPlacement";

export interface HostEventsOptions {
  flows: DocumentFlows;
  confirmLeave: () => Promise<boolean>;
  commands: MutableRef<(command: ShellCommand) => void>;
  desktop: boolean;
  setRecent: (files: RecentFile[]) => void;
}

export function useHostEvents({ flows, confirmLeave, commands, desktop, setRecent }: HostEventsOptions): void {
  useEffect(() => {
    const stops = [
      onAppMenu((id) => {
        if (typeof id !== "string" || !id) return;
        const command = shellCommandFor(id);
        if (command) commands.current(command);
      }),
      onZorelOpen((request) => {
        if (request && typeof request.path === "string") {
          void flows.openPath(request.path, { autoOcr: request.autoOcr === true });
        }
      }),
      onAppOpenPath((paths) => {
        if (Array.isArray(paths) && typeof paths[0] === "string") void flows.openPath(paths[0]);
      }),
      onAppExitRequested(async () => {
        if (await confirmLeave()) await allowAppExit().catch(() => undefined);
      }),
    ];
    let closingApproved = false;
    stops.push(
      onWindowCloseRequested(async () => {
        if (closingApproved || !(await confirmLeave())) return;
        closingApproved = true;
        await permitExit().catch(() => undefined);
        await destroyWindow().catch(() => undefined);
      }),
    );
    if (desktop) {
      void getRecentFiles().then(setRecent, () => setRecent([]));
      void restoreWindowPlacement();
      stops.push(trackWindowPlacement());
    }
    const sample = new URLSearchParams(location.search).get("sample");
    if (sample) void flows.openSample(sample);
    void connectHost();
    return () => stops.forEach((stop) => stop());
  }, []);
}
