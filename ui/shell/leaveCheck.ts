// The unsaved-changes check every action that replaces the document or quits runs first.

export type LeaveChoice = "save" | "dont-save" | "cancel";

export interface LeaveCheckDeps {
  /** Read at the moment the check runs, never captured earlier. */
  isDirty(): boolean;
  documentName(): string | null;
  /** Shows the unsaved-changes dialog for that name and answers the user's choice. */
  ask(name: string | null): Promise<LeaveChoice>;
  /** Save: answers true only when the file was written. */
  save(): Promise<boolean>;
}

/**
 * Builds `confirmLeave`: answers whether the caller may replace the document
 * or quit. Only one question shows at a time; a check started while one is
 * open answers no, so nothing is replaced behind the user's back.
 */
export function createLeaveCheck(deps: LeaveCheckDeps): () => Promise<boolean> {
  let asking = false;
  return async function confirmLeave(): Promise<boolean> {
    if (!deps.isDirty()) return true;
    if (asking) return false;
    asking = true;
    let choice: LeaveChoice;
    try {
      choice = await deps.ask(deps.documentName());
    } finally {
      asking = false;
    }
    if (choice === "dont-save") return true;
    if (choice === "cancel") return false;
    try {
      return await deps.save();
    } catch {
      return false;
    }
  };
}
