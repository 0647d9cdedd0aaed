// Mounts the editor once, loads new content when the content key changes
// (without emitting an update) and owns the menu ids of the editor features.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "preact/hooks";
import { createEditor } from "../editor/editor";
import { onAppMenu } from "../host/host";
import type { PrynEditor } from "../editor/editor";
import { EDITOR_HOST_MENU_IDS } from "./menuDispatch";
import type { ZoomMode } from "../common/zoom";
import { EditorWorkspace } from "../editor/page-view/EditorWorkspace";
import type { PageSettings } from "../editor/page-view/page-settings";
import { FindBar } from "../editor/find/FindBar";
import { useWritingAid } from "../editor/proofing/useWritingAid";
import { ReviewPanel } from "../editor/proofing/ReviewPanel";
import { LintPopover } from "../editor/proofing/LintPopover";
import { useSentenceRewrite } from "../editor/proofing/useSentenceRewrite";
import { ImproveDialog } from "./ImproveDialog";
import { isTracking } from "../editor/track-changes";
import { hasTable, replaceDocumentHtml } from "../editor/document-helpers";
import { useDocumentHelpers } from "./useDocumentHelpers";
import { MailMergeDialog } from "./mail-merge/MailMergeDialog";

type EditorHostAction = (editor: PrynEditor) => void;
const editorHostActions = new Map<string, EditorHostAction>();

/**
 * Lets a feature (mail merge, table to text, the resume formatter, review)
 * take its menu id; until one registers, the id does nothing.
 */
export function registerEditorHostAction(id: string, action: EditorHostAction): void {
  if (!EDITOR_HOST_MENU_IDS.includes(id)) throw new Error(`${id} is not an editor-host menu id`);
  editorHostActions.set(id, action);
}

const EMPTY_DOCUMENT = "<p></p>";

/** Loads content HTML into the editor; a failure leaves an empty document and a console note. */
export function loadEditorContent(editor: PrynEditor, html: string): void {
  const content = html || EMPTY_DOCUMENT;
  try {
    editor.setContent(content, { emitUpdate: false });
  } catch (error) {
    console.error("Pryn Write could not load the document into the editor.", error);
    editor.setContent(EMPTY_DOCUMENT, { emitUpdate: false });
    return;
  }
  const loaded = editor.getHTML();
  if (content.includes("<img") && !loaded.includes("<img") && !loaded.includes("zorel-img")) {
    console.warn(
      "Pryn Write opened a document with an image, but the editor did not keep it.",
      content.length,
      loaded.slice(0, 200),
    );
  }
}

export interface EditorHostProps {
  /** The editor shows the open document (not the start card or the PDF workspace): only then do editor-host menu ids act. */
  active: boolean;
  content: string;
  contentKey: number;
  onReady: (editor: PrynEditor) => void;
  onUpdate: () => void;
  onSelectionChange: () => void;
  /** Loading new content puts the caret at its start, ready for typing (off while the PDF workspace covers the editor). */
  focusOnLoad: boolean;
  onInsertImage: () => void;
  zoom: number;
  zoomMode: ZoomMode;
  onZoomChange: (zoom: number, mode?: ZoomMode) => void;
  pageSettings: PageSettings;
  onPageSettingsChange: (settings: PageSettings) => void;
  showRulers: boolean;
  onToggleRulers: () => void;
  /** The find bar's mode while it is open. */
  findMode: "find" | "replace" | null;
  onCloseFind: () => void;
  /** A failure of a whole-document command (Untable, Avrel Resume), for the status bar. */
  onNotice: (message: string) => void;
}

/** Runs the action a feature registered for an editor-host menu id; false when none has. */
export function runEditorHostAction(id: string, editor: PrynEditor): boolean {
  const action = editorHostActions.get(id);
  if (!action) return false;
  editor.focus();
  action(editor);
  return true;
}

export function EditorHost(props: EditorHostProps) {
  const mount = useRef<HTMLDivElement>(null);
  const editorRef = useRef<PrynEditor | null>(null);
  const [editor, setEditor] = useState<PrynEditor | null>(null);
  // Bumped on every selection or document change so the toolbar reads the new state.
  const [version, setVersion] = useState(0);
  const callbacks = useRef(props);
  callbacks.current = props;
  const { aid, state: aidState } = useWritingAid(editor);
  const { rewrite, state: rewriteState } = useSentenceRewrite(editor);
  const helpers = useDocumentHelpers(
    editor,
    () => callbacks.current.pageSettings,
    (message) => callbacks.current.onNotice(message),
  );
  const ownActions = useRef<Record<string, EditorHostAction>>({});
  // The letter's HTML while the mail-merge dialog is open.
  const [mergeLetter, setMergeLetter] = useState<string | null>(null);
  ownActions.current = { ...helpers.actions, "file-mail-merge": (current) => setMergeLetter(current.getHTML()) };
  const actionFor = (id: string) => ownActions.current[id] ?? editorHostActions.get(id);

  useEffect(() => {
    const editor = createEditor(mount.current!, {
      content: callbacks.current.content || EMPTY_DOCUMENT,
      onUpdate: () => {
        callbacks.current.onUpdate();
        aid.scheduleLint();
      },
      onSelectionChange: () => {
        setVersion((value) => value + 1);
        callbacks.current.onSelectionChange();
      },
      editable: true,
    });
    editor.view.dom.classList.add("zorel-doc");
    editor.view.dom.setAttribute("spellcheck", "true");
    editor.view.dom.setAttribute("lang", "en");
    editorRef.current = editor;
    setEditor(editor);
    callbacks.current.onReady(editor);
    const stopMenu = onAppMenu((id) => {
      const action = actionFor(id);
      if (!action || !editorRef.current || !callbacks.current.active) return;
      editorRef.current.focus();
      action(editorRef.current);
    });
    return () => {
      stopMenu();
      editor.destroy();
      editorRef.current = null;
      setEditor(null);
    };
  }, []);

  const firstKey = useRef(props.contentKey);
  // Before the paint: the new content shows in the same frame as the view that holds it.
  useLayoutEffect(() => {
    if (props.contentKey === firstKey.current || !editorRef.current) return;
    loadEditorContent(editorRef.current, props.content);
    if (props.focusOnLoad) editorRef.current.focus();
    aid.documentReplaced();
  }, [props.contentKey]);

  const doc = editor?.view.state.doc;
  const documentHasTable = useMemo(() => (doc ? hasTable(doc) : false), [doc]);
  const runOwn = (id: string) => () => {
    if (!editor) return;
    editor.focus();
    ownActions.current[id](editor);
  };
  const review = {
    grammarAid: aidState.grammarAid,
    onToggleGrammarAid: () => aid.toggleGrammarAid(),
    onCheckDocument: () => aid.checkDocument(),
    onOpenChecks: () => aid.setReviewOpen(true),
    rewriteAvailable: rewriteState.improveAvailable,
    onRewrite: () => rewrite.startImprove(),
    hasTable: documentHasTable,
    onUntable: runOwn("format-untable"),
    onResume: runOwn("format-avrel-resume"),
    onMailMerge: runOwn("file-mail-merge"),
    tracking: editor ? isTracking(editor.view.state) : false,
    ...Object.fromEntries(
      (
        [
          ["onToggleTracking", "review-track-changes"],
          ["onAcceptAll", "review-accept-all"],
          ["onRejectAll", "review-reject-all"],
          ["onCompare", "review-compare"],
        ] as const
      )
        .filter(([, id]) => editorHostActions.has(id))
        .map(([name, id]) => [name, () => editor && runEditorHostAction(id, editor)]),
    ),
  };

  return (
    <div class="editor-host">
      <EditorWorkspace
        editor={editor}
        mount={mount}
        version={version}
        onInsertImage={props.onInsertImage}
        pageSettings={props.pageSettings}
        onPageSettingsChange={props.onPageSettingsChange}
        showRulers={props.showRulers}
        onToggleRulers={props.onToggleRulers}
        zoom={props.zoom}
        zoomMode={props.zoomMode}
        onZoomChange={props.onZoomChange}
        review={review}
        aside={aidState.reviewOpen && <ReviewPanel aid={aid} state={aidState} />}
        findBar={
          props.findMode && <FindBar editor={editor} mode={props.findMode} onClose={props.onCloseFind} docVersion={version} />
        }
      />
      <LintPopover editor={editor} aid={aid} state={aidState} />
      {helpers.dialog}
      {mergeLetter !== null && editor && (
        <MailMergeDialog
          letterHtml={mergeLetter}
          onCreate={(letters) => {
            setMergeLetter(null);
            replaceDocumentHtml(letters)(editor.view.state, editor.view.dispatch);
            editor.focus();
          }}
          onClose={() => setMergeLetter(null)}
        />
      )}
      {rewriteState.improve && (
        <ImproveDialog
          improve={rewriteState.improve}
          onAccept={() => rewrite.acceptImprove()}
          onDismiss={() => rewrite.dismissImprove()}
        />
      )}
    </div>
  );
}
