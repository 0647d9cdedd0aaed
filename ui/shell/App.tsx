// The application shell: the one open document, the window's layout, menu
// commands, shortcuts, paste and drop, the unsaved-changes check and closing.
import { useEffect, useMemo, useRef, useState } from "preact/hooks";
import { hostPresent, ocrAvailable } from "../host/host";
import type { RecentFile } from "../host/host";
import { RecentList, StartCard, StatusBar, TitleBar } from "./Chrome";
import { AboutDialog, UnsavedChangesDialog } from "./Dialogs";
import { AccountDialog } from "../account/AccountDialog";
import { useAccountSync } from "../account/useAccountSync";
import { isAppearance } from "./appearance";
import { UpdatePrompt } from "./UpdatePrompt";
import { useUpdatePrompt } from "./useUpdatePrompt";
import { tipsShowAtStart } from "./tips";
import { TemplatesDialog, TipsDialog } from "./WelcomeDialogs";
import { countText, NO_COUNTS } from "./documentRules";
import type { PrynEditor } from "../editor/editor";
import { editorText, insertImage, insertPlainParagraphs, readAsDataUrl } from "./editorActions";
import { EditorHost } from "./EditorHost";
import { createDocumentFlows, READING_SCANNED } from "./flows";
import { registerReviewActions } from "./reviewActions";
import type { DocumentChange, DocumentFlows, PdfSource } from "./flows";
import { ImportNotes, OpenRecentDialog, OriginalPdfBanner, ScannedBanner } from "./document-flows/FlowViews";
import { documentJsonOfHtml } from "../editor/dialect";
import { PdfWorkspace } from "../pdf/PdfWorkspace";
import type { LeaveChoice } from "./leaveCheck";
import { createLeaveCheck } from "./leaveCheck";
import type { ShellCommand } from "./menuDispatch";
import { ZOOM_STEP } from "../common/zoom";
import { DEFAULT_PAGE_SETTINGS, type PageSettings } from "../editor/page-view/page-settings";
import { ZoomBar } from "../editor/page-view/ZoomBar";
import { useAppearance } from "./useAppearance";
import { useDropAndPaste } from "./useDropAndPaste";
import { useHostEvents } from "./useHostEvents";
import { useShortcuts } from "./useShortcuts";
import { useWindowState } from "./useWindowState";
import { useZoom } from "./useZoom";
import { PRODUCT_NAME } from "./identity";
import { BotIndicator, SharedFolderBanner } from "../shared-folder/SharedFolderViews";
import { useSharedFolder } from "../shared-folder/useSharedFolder";

export type Phase = "idle" | "loading" | "pdf" | "reconstructed" | "error";
export type FindMode = "find" | "replace";

const INITIAL_STATUS = "Open a document to edit it, or rebuild a PDF as editable text.";

export function App() {
  const root = document.documentElement;
  const desktop = useMemo(hostPresent, []);
  const [ocrReady, setOcrReady] = useState(false);
  useEffect(() => {
    if (desktop) void ocrAvailable().then(setOcrReady, () => setOcrReady(false));
  }, [desktop]);
  const [documentName, setDocumentName] = useState<string | null>(null);
  const [documentPath, setDocumentPath] = useState<string | null>(null);
  const [content, setContent] = useState("<p></p>");
  const [contentKey, setContentKey] = useState(0);
  const [phase, setPhase] = useState<Phase>("idle");
  const [status, setStatus] = useState(INITIAL_STATUS);
  const [pdf, setPdf] = useState<PdfSource | null>(null);
  const [scannedPages, setScannedPages] = useState<number[]>([]);
  const [openRecentShown, setOpenRecentShown] = useState(false);
  const [notice, setNotice] = useState<string | null>(null);
  const [warnings, setWarnings] = useState<string[]>([]);
  const [originalPdf, setOriginalPdf] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [dirty, setDirty] = useState(false);
  const [recent, setRecent] = useState<RecentFile[]>([]);
  const [showRulers, setShowRulers] = useState(true);
  const [pageSettings, setPageSettings] = useState<PageSettings>(DEFAULT_PAGE_SETTINGS);
  const [findMode, setFindMode] = useState<FindMode | null>(null);
  const [focusMode, setFocusMode] = useState(false);
  const [counts, setCounts] = useState(NO_COUNTS);
  const [aboutOpen, setAboutOpen] = useState(false);
  const [accountOpen, setAccountOpen] = useState(false);
  const [templatesOpen, setTemplatesOpen] = useState(false);
  const [tipsOpen, setTipsOpen] = useState(tipsShowAtStart);
  const [saveAsOpen, setSaveAsOpen] = useState(false);
  const [question, setQuestion] = useState<{ name: string | null; answer: (choice: LeaveChoice) => void } | null>(null);
  const [editor, setEditor] = useState<PrynEditor | null>(null);
  const { zoom, zoomMode, changeZoom } = useZoom();
  const { appearance, palette, changeAppearance, changePalette } = useAppearance(root);
  const account = useAccountSync(desktop, (prefs) => {
    const appearanceValue = prefs["zorel.appearance"];
    if (isAppearance(appearanceValue)) changeAppearance(appearanceValue);
    if (typeof prefs["zorel.palette"] === "string") changePalette(prefs["zorel.palette"]);
  });
  const saveAsAnchor = useRef<HTMLButtonElement>(null);
  const imageChooser = useRef<HTMLInputElement>(null);

  // Flows resume after awaits: they read these, never a captured render's values.
  const live = useRef({ dirty, documentName, documentPath: null as string | null, editor, zoom, phase, pageSettings });
  Object.assign(live.current, { dirty, documentName, editor, zoom, phase, pageSettings });

  const sharedFolder = useSharedFolder({ appName: PRODUCT_NAME, path: documentPath, dirty, reload: () => flows.reload() });

  const confirmLeave: () => Promise<boolean> = useMemo(
    () =>
      createLeaveCheck({
        isDirty: () => live.current.dirty,
        documentName: () => live.current.documentName,
        ask: (name) => new Promise<LeaveChoice>((answer) => setQuestion({ name, answer })),
        save: (): Promise<boolean> => flows.save(),
      }),
    [],
  );

  const flows: DocumentFlows = useMemo(
    () =>
      createDocumentFlows({
        confirmLeave,
        apply: applyDocumentChange,
        phase: () => live.current.phase,
        documentName: () => live.current.documentName,
        documentPath: () => live.current.documentPath,
        documentJson: () => live.current.editor?.getJSON() ?? null,
        htmlToJson: documentJsonOfHtml,
        pageSettings: () => live.current.pageSettings,
        resetPageSettings: () => setPageSettings(DEFAULT_PAGE_SETTINGS),
        usePageSettings: (settings) => setPageSettings({ ...DEFAULT_PAGE_SETTINGS, ...settings } as PageSettings),
        synced: (path) => sharedFolder.synced(path),
        desktop,
      }),
    [],
  );

  useMemo(
    () =>
      registerReviewActions({
        status: (text) => applyDocumentChange({ status: text }),
        error: (text) => applyDocumentChange({ error: text }),
      }),
    [],
  );

  // The flows' changes to the open document; the live copy first, for steps that resume after an await.
  function applyDocumentChange(change: DocumentChange) {
    if (change.dirty !== undefined) {
      live.current.dirty = change.dirty;
      setDirty(change.dirty);
    }
    if (change.path !== undefined) {
      live.current.documentPath = change.path;
      setDocumentPath(change.path);
    }
    if (change.name !== undefined) {
      live.current.documentName = change.name;
      setDocumentName(change.name);
    }
    if (change.phase !== undefined) {
      live.current.phase = change.phase;
      setPhase(change.phase);
    }
    if (change.html !== undefined) {
      setContent(change.html);
      setContentKey((key) => key + 1);
    }
    if (change.status !== undefined) setStatus(change.status);
    if (change.notice !== undefined) setNotice(change.notice);
    if (change.warnings !== undefined) setWarnings(change.warnings);
    if (change.originalPdf !== undefined) setOriginalPdf(change.originalPdf);
    if (change.error !== undefined) setError(change.error);
    if (change.pdf !== undefined) setPdf(change.pdf);
    if (change.scannedPages !== undefined) setScannedPages(change.scannedPages);
    if (change.recent !== undefined) setRecent(change.recent);
  }

  const withEditor = (action: (current: PrynEditor) => void) => {
    const current = live.current.editor;
    if (!current) return;
    current.focus();
    action(current);
  };

  const pastePlain = async () => {
    let text = "";
    try {
      text = await navigator.clipboard.readText();
    } catch {
      return;
    }
    if (text) withEditor((current) => insertPlainParagraphs(current.view, text));
  };

  const insertImageFile = async (file: Blob, alt: string) => {
    let src: string;
    try {
      src = await readAsDataUrl(file);
    } catch {
      return;
    }
    withEditor((current) => insertImage(current.view, src, alt));
  };

  const runCommand = (command: ShellCommand) => {
    switch (command.type) {
      case "new": return void flows.newDocument();
      case "new-template": return setTemplatesOpen(true);
      case "open": return void flows.open();
      case "open-recent": return setOpenRecentShown(true);
      case "save": return void flows.save();
      case "save-as-menu": return setSaveAsOpen(true);
      case "export-pdf": return void flows.saveAs("pdf");
      case "export-prynshow": return void flows.exportPrynShow();
      case "print": return window.print();
      case "editor": return withEditor((current) => current.run(command.command));
      case "find": return setFindMode(command.mode);
      case "paste-plain": return void pastePlain();
      case "zoom": {
        const current = live.current.zoom;
        const next = command.step === "reset" ? 1 : current + (command.step === "in" ? ZOOM_STEP : -ZOOM_STEP);
        return changeZoom(next);
      }
      case "rulers": return setShowRulers((shown) => !shown);
      case "focus": return setFocusMode((on) => !on);
      case "appearance": return changeAppearance(command.appearance);
      case "palette": return changePalette(command.id);
      case "tips": return setTipsOpen(true);
      case "account": return setAccountOpen(true);
      case "about": return setAboutOpen(true);
    }
  };
  const commands = useRef(runCommand);
  commands.current = runCommand;

  const refreshCounts = () => {
    const current = live.current.editor;
    setCounts(current ? countText(editorText(current.view)) : NO_COUNTS);
  };

  useHostEvents({ flows, confirmLeave, commands, desktop, setRecent });
  const updatePrompt = useUpdatePrompt(desktop, confirmLeave);
  useShortcuts(commands);
  useDropAndPaste({ flows, desktop, hasEditor: () => live.current.editor !== null, insertImageFile });
  useWindowState(documentName, dirty, desktop);

  useEffect(() => {
    if (!focusMode) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      setFocusMode(false);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [focusMode]);

  useEffect(() => {
    root.dataset.ready = phase;
  }, [phase]);

  useEffect(() => {
    root.classList.toggle("is-focus-mode", focusMode);
  }, [focusMode]);

  useEffect(refreshCounts, [contentKey, phase, editor]);

  const answerQuestion = (choice: LeaveChoice) => {
    question?.answer(choice);
    setQuestion(null);
  };

  return (
    <div class="app-shell" data-find-mode={findMode ?? undefined} data-rulers={showRulers ? "shown" : "hidden"}>
      <TitleBar
        documentName={documentName}
        dirty={dirty}
        loading={phase === "loading"}
        appearance={appearance}
        palette={palette}
        saveAsOpen={saveAsOpen}
        saveAsAnchor={saveAsAnchor}
        indicator={<BotIndicator folder={sharedFolder} />}
        onAbout={() => setAboutOpen(true)}
        onAppearance={changeAppearance}
        onPalette={changePalette}
        onFocus={() => setFocusMode(true)}
        onNew={() => void flows.newDocument()}
        onOpen={() => void flows.open()}
        onSaveAsToggle={setSaveAsOpen}
        onSaveAs={(kind) => void flows.saveAs(kind)}
      />
      <div class="notices">
        <SharedFolderBanner folder={sharedFolder} />
        {phase === "loading" && (
          <div class="banner">
            {status.startsWith(READING_SCANNED) ? (
              <>
                {/* The page being read: the status bar shows the scanned notice meanwhile. */}
                {status}{" "}
                <button type="button" class="btn" onClick={() => flows.cancelScannedReading()}>
                  Cancel
                </button>
              </>
            ) : (
              "Reading the file…"
            )}
          </div>
        )}
        {error && (
          <div class="banner banner-error" role="alert">
            {error}
          </div>
        )}
        {warnings.length > 0 && <ImportNotes warnings={warnings} onDismiss={() => setWarnings([])} />}
        {phase === "reconstructed" && originalPdf && (
          <OriginalPdfBanner name={originalPdf} onView={() => void flows.viewOriginalPdf()} />
        )}
        {phase === "reconstructed" && scannedPages.length > 0 && (
          <ScannedBanner
            pageCount={scannedPages.length}
            ocrAvailable={ocrReady}
            onRead={() => void flows.readScannedText()}
          />
        )}
      </div>
      <main class="main-area">
        <EditorHost
          active={phase === "reconstructed"}
          content={content}
          contentKey={contentKey}
          onReady={(created) => {
            live.current.editor = created;
            setEditor(created);
          }}
          onUpdate={() => {
            live.current.dirty = true;
            setDirty(true);
            refreshCounts();
          }}
          onSelectionChange={refreshCounts}
          focusOnLoad={phase === "reconstructed"}
          onInsertImage={() => imageChooser.current?.click()}
          zoom={zoom}
          zoomMode={zoomMode}
          onZoomChange={changeZoom}
          pageSettings={pageSettings}
          onPageSettingsChange={setPageSettings}
          showRulers={showRulers}
          onToggleRulers={() => setShowRulers((shown) => !shown)}
          findMode={phase === "reconstructed" ? findMode : null}
          onCloseFind={() => setFindMode(null)}
          onNotice={(message) => applyDocumentChange({ notice: message })}
        />
        {/* Kept while a rebuild or another open reads, so a failure returns to it as it was. */}
        {(phase === "pdf" || phase === "loading") && pdf && (
          <PdfWorkspace
            key={pdf.id}
            blob={pdf.blob}
            fileName={pdf.name}
            onBytesChange={flows.pdfBytesChanged}
            onEditAsDocument={() => void flows.editAsDocument()}
            onBindExport={flows.bindPdfExporter}
            onDirty={() => applyDocumentChange({ dirty: true })}
          />
        )}
        {phase === "idle" && (
          <div class="start-overlay">
            <StartCard
              onOpen={() => void flows.open()}
              onBlank={() => void flows.newDocument()}
              onTemplate={() => setTemplatesOpen(true)}
              onSample={(id) => void flows.openSample(id)}
            />
            {desktop && recent.length > 0 && (
              <RecentList files={recent} onOpen={(file) => void flows.openRecent(file)} />
            )}
          </div>
        )}
      </main>
      {focusMode && <div class="focus-exit-hint">Focus mode — press Esc to exit</div>}
      <StatusBar
        documentName={documentName}
        message={notice ?? status}
        counts={counts}
        desktop={desktop}
        zoom={<ZoomBar zoom={zoom} zoomMode={zoomMode} onZoom={changeZoom} />}
      />
      <input
        ref={imageChooser}
        type="file"
        accept="image/*"
        hidden
        onChange={(event) => {
          const input = event.currentTarget;
          const file = input.files?.[0];
          if (file) void insertImageFile(file, file.name);
          input.value = "";
        }}
      />
      {aboutOpen && <AboutDialog onClose={() => setAboutOpen(false)} />}
      {accountOpen && <AccountDialog state={account} onClose={() => setAccountOpen(false)} />}
      {templatesOpen && (
        <TemplatesDialog
          onChoose={(template) => {
            setTemplatesOpen(false);
            void flows.openTemplate(template);
          }}
          onClose={() => setTemplatesOpen(false)}
        />
      )}
      {tipsOpen && <TipsDialog onClose={() => setTipsOpen(false)} />}
      {openRecentShown && (
        <OpenRecentDialog
          files={recent}
          onOpen={(file) => {
            setOpenRecentShown(false);
            void flows.openRecent(file);
          }}
          onClose={() => setOpenRecentShown(false)}
        />
      )}
      {updatePrompt.update && (
        <UpdatePrompt update={updatePrompt.update} steps={updatePrompt.steps} onLater={updatePrompt.later} />
      )}
      {question && <UnsavedChangesDialog name={question.name} onChoose={answerQuestion} />}
    </div>
  );
}
