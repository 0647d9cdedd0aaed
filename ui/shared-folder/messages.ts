// What the shared-folder banners say.

export const RELOAD_FAILED_NOTICE = "That file could not be reloaded yet. Try again in a moment.";

/** The notice after a change on disk was acted on; `bot` names the changer when the activity file does. */
export function changeNotice(name: string, bot: string | null, reloaded: boolean): string {
  if (!reloaded) return `${name} changed on disk, but it could not be reloaded yet.`;
  return bot ? `${bot} updated ${name}. Reloaded.` : `${name} changed on disk. Reloaded.`;
}

export function conflictText(bot: string | null): string {
  const who = bot ? `A bot changed this file (${bot}).` : "This file was changed outside the app.";
  return `${who} You also have unsaved changes.`;
}
