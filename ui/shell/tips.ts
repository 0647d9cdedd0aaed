// The welcome tips: four cards shown at start until the user dismisses them
// once, and again from Help › Show Tips.
import { PREF_KEYS, writePref } from "./preferences";

export interface Tip {
  title: string;
  body: string;
}

export const TIPS: readonly Tip[] = [
  {
    title: "Start from a template",
    body: "File > New from Template has a resume, cover letter, offer letter, and a candidate submittal. Each one already has an Avrel Recruiting header.",
  },
  {
    title: "Format a resume in one click",
    body: "Format > Avrel Resume applies a clean, consistent layout: typography, spacing, the Avrel header, and tables turned into ordinary text.",
  },
  {
    title: "Work on a PDF without converting it",
    body: "Opening a PDF shows the pages so you can highlight, fill in forms, sign, merge, split, reorder, or compress. Choose Edit as document if you want the text in a Word-like page.",
  },
  {
    title: "Track changes and mail merge",
    body: "Review > Track Changes marks edits. Review > Compare… shows how two versions differ. Mailings > Mail Merge fills {{placeholders}} from a CSV of candidates or clients.",
  },
];

/** Whether the tips open at start: unless they were dismissed; never when local storage cannot be read. */
export function tipsShowAtStart(): boolean {
  try {
    return globalThis.localStorage.getItem(PREF_KEYS.tipsSeen) !== "1";
  } catch {
    return false;
  }
}

/** Remembers that the tips were dismissed (a storage failure is ignored). */
export function markTipsSeen(): void {
  writePref(PREF_KEYS.tipsSeen, "1");
}
