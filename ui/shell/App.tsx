// The application shell: the one open document, the window's layout, menu
// commands, shortcuts, paste and drop, the unsaved-changes check and closing.
import { useEffect, useMemo, useRef, useState } from "preact/hooks";
import { connectHost, downloadBlob, invoke, listen } from "../host/host";
import type { Appearance } from "./appearance";
import {
  applyAppearance,
  onSystemThemeChange,
  saveAppearance,
  savePalette,
  storedAppearance,
  storedPalette,
} from "./appearance";
import { RecentList, StartCard, StatusBar, TitleBar } from "./Chrome";
import { AboutDialog, UnsavedChangesDialog } from "./Dialogs";
import { countText, NO_COUNTS, windowTitle } from "./documentRules";
import type { PrynEditor } from "../editor/editor";
import { baseName, editorText, insertImage, insertPlainParagraphs, isImageFile, readAsDataUrl } from "./editorActions";
import { EditorHost } from "./EditorHost";
import { createDocumentFlows } from "./flows";
import type { DocumentChange, DocumentFlows, PdfSource, RecentFile } from "./flows";
import { OpenRecentDialog, ScannedBanner } from "./document-flows/FlowViews";
import { PdfWorkspace } from "../pdf/PdfWorkspace";
import { hostPresent } from "./hostPresence";
import type { LeaveChoice } from "./leaveCheck";
import { createLeaveCheck } from "./leaveCheck";
import type { ShellCommand, ShortcutAction } from "./menuDispatch";
import { shellCommandFor, shortcutFor } from "./menuDispatch";
import { restoreWindowPlacement, trackWindowPlacement } from "./windowPlacement";
import type { ZoomMode } from "./zoom";
import { clampZoom, restoredZoom, storeZoom, ZOOM_STEP } from "./zoom";
import { DEFAULT_PAGE_SETTINGS, type PageSettings } from "../editor/page-view/page-settings";
import { ZoomBar } from "../editor/page-view/ZoomBar";

export type Phase = "idle" | "loading" | "pdf" | "reconstructed" | "error";
export type FindMode = "find" | "replace";

const INITIAL_STATUS = "Open a document to edit it, or rebuild a PDF as editable text.";
const PASTED_IMAGE_ALT = "Pasted image";
// GTK hands the dropped paths to the host a moment around the page's drop event.
const DROPPED_PATH_ATTEMPTS = 5;
const DROPPED_PATH_WAIT_MS = 60;

const SHORTCUT_COMMANDS: Record<ShortcutAction, ShellCommand> = {
  new: { type: "new" },
  open: { type: "open" },
  save: { type: "save" },
  print: { type: "print" },
  find: { type: "find", mode: "find" },
  replace: { type: "find", mode: "replace" },
};

const EXTENSION_TYPES: Record<string, string> = {
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  gif: "image/gif",
  webp: "image/webp",
  bmp: "image/bmp",
  svg: "image/svg+xml",
};

async function takeDroppedPaths(): Promise<string[]> {
  for (let attempt = 0; attempt < DROPPED_PATH_ATTEMPTS; attempt++) {
    const paths = await invoke<string[]>("take_dropped_paths").catch(() => []);
    if (paths.length > 0) return paths;
    await new Promise((done) => setTimeout(done, DROPPED_PATH_WAIT_MS));
  }
  return [];
}

async function readImagePath(path: string): Promise<Blob> {
  const { blob } = await invoke<{ blob: string }>("read_file_blob", { path });
  try {
    const bytes = await downloadBlob(blob);
    const extension = path.split(".").pop()?.toLowerCase() ?? "";
    return new Blob([bytes as BlobPart], { type: EXTENSION_TYPES[extension] ?? "application/octet-stream" });
  } finally {
    void invoke("release_blob", { blob }).catch(() => undefined);
  }
}

/** Panels that arrive with their own features; the shell already routes to them. */
const laterPanels = {
  templates: () => undefined,
  tips: () => undefined,
  account: () => undefined,
};

export function App() {
  const root = document.documentElement;
  const desktop = useMemo(hostPresent, []);
  const [documentName, setDocumentName] = useState<string | null>(null);
  const [content, setContent] = useState("<p></p>");
  const [contentKey, setContentKey] = useState(0);
  const [phase, setPhase] = useState<Phase>("idle");
  const [status, setStatus] = useState(INITIAL_STATUS);
  const [pdf, setPdf] = useState<PdfSource | null>(null);
  const [scannedPages, setScannedPages] = useState<number[]>([]);
  const [openRecentShown, setOpenRecentShown] = useState(false);
  const [notice, setNotice] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [dirty, setDirty] = useState(false);
  const [recent, setRecent] = useState<RecentFile[]>([]);
  const [zoom, setZoom] = useState(restoredZoom);
  const [zoomMode, setZoomMode] = useState<ZoomMode>("fixed");
  const [showRulers, setShowRulers] = useState(true);
  const [pageSettings, setPageSettings] = useState<PageSettings>(DEFAULT_PAGE_SETTINGS);
  const [findMode, setFindMode] = useState<FindMode | null>(null);
  const [focusMode, setFocusMode] = useState(false);
  const [counts, setCounts] = useState(NO_COUNTS);
  const [aboutOpen, setAboutOpen] = useState(false);
  const [saveAsOpen, setSaveAsOpen] = useState(false);
  const [appearance, setAppearance] = useState<Appearance>(storedAppearance);
  const [palette, setPalette] = useState(storedPalette);
  const [question, setQuestion] = useState<{ name: string | null; answer: (choice: LeaveChoice) => void } | null>(null);
  const [editor, setEditor] = useState<PrynEditor | null>(null);
  const saveAsAnchor = useRef<HTMLButtonElement>(null);
  const imageChooser = useRef<HTMLInputElement>(null);

  // Flows resume after awaits: they read these, never a captured render's values.
  const live = useRef({ dirty, documentName, documentPath: null as string | null, editor, zoom, phase, pageSettings });
  Object.assign(live.current, { dirty, documentName, editor, zoom, phase, pageSettings });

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
        pageSettings: () => live.current.pageSettings,
        resetPageSettings: () => setPageSettings(DEFAULT_PAGE_SETTINGS),
        desktop,
      }),
    [],
  );

  // The flows' changes to the open document; the live copy first, for steps that resume after an await.
  function applyDocumentChange(change: DocumentChange) {
    if (change.dirty !== undefined) {
      live.current.dirty = change.dirty;
      setDirty(change.dirty);
    }
    if (change.path !== undefined) live.current.documentPath = change.path;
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
    if (change.error !== undefined) setError(change.error);
    if (change.pdf !== undefined) setPdf(change.pdf);
    if (change.scannedPages !== undefined) setScannedPages(change.scannedPages);
    if (change.recent !== undefined) setRecent(change.recent);
  }

  const changeZoom = (next: number, mode: ZoomMode = "fixed") => {
    const clamped = clampZoom(next);
    setZoom(clamped);
    setZoomMode(mode);
    storeZoom(clamped);
  };

  const changeAppearance = (value: Appearance) => {
    saveAppearance(root, value);
    setAppearance(value);
  };

  const changePalette = (id: string) => {
    if (savePalette(root, id)) setPalette(id);
  };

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
      case "new-template": return laterPanels.templates();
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
      case "tips": return laterPanels.tips();
      case "account": return laterPanels.account();
      case "about": return setAboutOpen(true);
    }
  };
  const commands = useRef(runCommand);
  commands.current = runCommand;

  const refreshCounts = () => {
    const current = live.current.editor;
    setCounts(current ? countText(editorText(current.view)) : NO_COUNTS);
  };

  // Host events, window close and exit requests, placement: installed once.
  useEffect(() => {
    const stops = [
      listen<string>("app-menu", (id) => {
        if (typeof id !== "string" || !id) return;
        const command = shellCommandFor(id);
        if (command) commands.current(command);
      }),
      listen<{ path?: unknown; autoOcr?: unknown }>("zorel-open", (request) => {
        if (request && typeof request.path === "string") {
          void flows.openPath(request.path, { autoOcr: request.autoOcr === true });
        }
      }),
      listen<unknown>("app-open-path", (paths) => {
        if (Array.isArray(paths) && typeof paths[0] === "string") void flows.openPath(paths[0]);
      }),
      listen("app-exit-requested", async () => {
        if (await confirmLeave()) await invoke("allow_app_exit").catch(() => undefined);
      }),
    ];
    let closingApproved = false;
    stops.push(
      listen("window-close-requested", async () => {
        if (closingApproved || !(await confirmLeave())) return;
        closingApproved = true;
        await invoke("permit_exit").catch(() => undefined);
        await invoke("destroy_window").catch(() => undefined);
      }),
    );
    if (desktop) {
      void invoke<RecentFile[]>("get_recent_files").then(setRecent, () => setRecent([]));
      void restoreWindowPlacement();
      stops.push(trackWindowPlacement());
    }
    const sample = new URLSearchParams(location.search).get("sample");
    if (sample) void flows.openSample(sample);
    // Only now may the host deliver its queued start-up events.
    void connectHost();
    return () => stops.forEach((stop) => stop());
  }, []);

  // Shortcuts act everywhere, text fields included; Shift is not looked at.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const action = shortcutFor(event);
      if (!action) return;
      event.preventDefault();
      commands.current(SHORTCUT_COMMANDS[action]);
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);

  // Image paste goes in as an image node; any other paste reaches the editor untouched.
  useEffect(() => {
    const onPaste = (event: ClipboardEvent) => {
      if (!live.current.editor) return;
      const item = Array.from(event.clipboardData?.items ?? []).find((entry) => entry.type.startsWith("image/"));
      const file = item?.getAsFile();
      if (!item) return;
      event.preventDefault();
      event.stopPropagation();
      if (file) void insertImageFile(file, file.name || PASTED_IMAGE_ALT);
    };
    window.addEventListener("paste", onPaste, true);
    return () => window.removeEventListener("paste", onPaste, true);
  }, []);

  // The whole window takes dropped files: images into the document, anything else opened.
  useEffect(() => {
    const onDragOver = (event: DragEvent) => {
      if (!event.dataTransfer?.types.includes("Files")) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = "copy";
    };
    const onDrop = async (event: DragEvent) => {
      const transfer = event.dataTransfer;
      if (!transfer?.types.includes("Files")) return;
      event.preventDefault();
      event.stopPropagation();
      const file = transfer.files[0];
      const paths = desktop ? await takeDroppedPaths() : [];
      const name = file?.name ?? (paths[0] ? baseName(paths[0]) : "");
      if (!file && !paths[0]) return;
      if (isImageFile(name, file?.type ?? "") && live.current.editor) {
        const image = file ?? (await readImagePath(paths[0]).catch(() => null));
        if (image) void insertImageFile(image, name);
        return;
      }
      if (paths[0]) void flows.openPath(paths[0]);
      else if (file) void flows.openDropped(file);
    };
    window.addEventListener("dragover", onDragOver, true);
    window.addEventListener("drop", onDrop, true);
    return () => {
      window.removeEventListener("dragover", onDragOver, true);
      window.removeEventListener("drop", onDrop, true);
    };
  }, []);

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
    if (appearance !== "system") return;
    return onSystemThemeChange(() => applyAppearance(root, "system"));
  }, [appearance]);

  useEffect(() => {
    const title = windowTitle(documentName);
    document.title = title;
    if (desktop) void invoke("set_window_title", { title }).catch(() => undefined);
  }, [documentName]);

  useEffect(() => {
    if (desktop) void invoke("set_document_dirty", { dirty }).catch(() => undefined);
  }, [dirty]);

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
        {phase === "loading" && <div class="banner">Reading the file…</div>}
        {error && (
          <div class="banner banner-error" role="alert">
            {error}
          </div>
        )}
        {phase === "reconstructed" && scannedPages.length > 0 && (
          <ScannedBanner pageCount={scannedPages.length} onRead={() => void flows.readScannedText()} />
        )}
      </div>
      <main class="main-area">
        <EditorHost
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
        />
        {phase === "pdf" && pdf && (
          <PdfWorkspace
            key={pdf.id}
            blob={pdf.blob}
            fileName={pdf.name}
            onEditAsDocument={() => void flows.editAsDocument()}
            onBindExport={flows.bindPdfExporter}
          />
        )}
        {phase === "idle" && (
          <div class="start-overlay">
            <StartCard
              onOpen={() => void flows.open()}
              onTemplate={laterPanels.templates}
              onBlank={() => void flows.newDocument()}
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
      {question && <UnsavedChangesDialog name={question.name} onChoose={answerQuestion} />}
    </div>
  );
}
