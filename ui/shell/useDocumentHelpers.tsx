// Untable and Avrel Resume in the editor host: the menu actions, and the
// Untable dialog while it is open. Both send the whole document to the engine;
// a failure says why in the status bar.
import { useState } from "preact/hooks";
import type { PrynEditor } from "../editor/editor";
import { convertTables, formatAsResume, hasTable, previewUntable, type UntablePreview } from "../editor/document-helpers";
import type { PageSettings } from "../editor/page-view/page-settings";
import { UntableDialog } from "./UntableDialog";

type Action = (editor: PrynEditor) => void;

export function useDocumentHelpers(editor: PrynEditor | null, pageSettings: () => PageSettings, onNotice: (message: string) => void) {
  const [untable, setUntable] = useState<UntablePreview | null>(null);
  const wholeDocument =
    (work: (view: PrynEditor["view"]) => Promise<void>): Action =>
    (current) => {
      work(current.view).catch((failure: unknown) => onNotice(failure instanceof Error ? failure.message : String(failure)));
    };

  const actions: Record<string, Action> = {
    "format-untable": wholeDocument(async (view) => {
      if (hasTable(view.state.doc)) setUntable(await previewUntable(view, pageSettings()));
    }),
    "format-avrel-resume": wholeDocument((view) => formatAsResume(view, pageSettings())),
  };

  const dialog = untable && (
    <UntableDialog
      tables={untable.tables}
      preview={untable.preview}
      onCancel={() => setUntable(null)}
      onConvert={() => {
        setUntable(null);
        if (editor) wholeDocument((view) => convertTables(view, pageSettings(), untable))(editor);
      }}
    />
  );
  return { actions, dialog };
}
