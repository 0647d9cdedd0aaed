// The Review menu's change tracking: the toggle, accept all, reject all and
// compare with another file. The compare runs in the host, off the window's
// thread; its result replaces the document's content as an edit (the
// document becomes dirty) and turns tracking on.
import type { PrynEditor } from "../editor/editor";
import { isTracking } from "../editor/track-changes";
import { compareFile, openDialog } from "../host/host";
import { failureReason, lastPathComponent, OPEN_FILTERS } from "../convert/fileRules";
import { registerEditorHostAction } from "./EditorHost";

export const COMPARING = "Comparing…";

/** Where the compare tells how it went: the status line and the error banner. */
export interface CompareReport {
  status(text: string): void;
  error(text: string | null): void;
}

export function registerReviewActions(report: CompareReport): void {
  registerEditorHostAction("review-track-changes", (editor) => editor.run("setTrackChanges", !isTracking(editor.view.state)));
  registerEditorHostAction("review-accept-all", (editor) => editor.run("acceptAllChanges"));
  registerEditorHostAction("review-reject-all", (editor) => editor.run("rejectAllChanges"));
  registerEditorHostAction("review-compare", (editor) => void compareWithFile(editor, report));
}

/** Asks for the other version and loads the comparison; a cancelled dialog does nothing. */
export async function compareWithFile(editor: PrynEditor, report: CompareReport): Promise<void> {
  const path = await openDialog("Open document", OPEN_FILTERS);
  if (!path) return;
  const name = lastPathComponent(path) || "document";
  report.status(COMPARING);
  let html: string;
  try {
    ({ html } = await compareFile(path, editor.getHTML()));
  } catch (failure) {
    report.status("");
    report.error(`Could not compare with ${name}: ${failureReason(failure, "the file could not be read.")}`);
    return;
  }
  editor.setContent(html, { emitUpdate: true });
  editor.run("setTrackChanges", true);
  report.error(null);
  report.status(`Compared with ${name}`);
}
