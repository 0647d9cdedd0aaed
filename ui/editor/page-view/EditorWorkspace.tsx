// The editor host's layout: the format panel while an object is selected, the
// toolbar stack, and the page area with the page stage (rulers and paper).
// Owns the toolbar state, the format painter, zoom keys and wheel, and fits.
import type { ComponentChildren, RefObject } from "preact";
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "preact/hooks";
import type { PrynEditor } from "../editor";
import { currentParagraphLayout, setParagraphLayout } from "../commands";
import type { ZoomMode } from "../../common/zoom";
import { ZOOM_STEP } from "../../common/zoom";
import { FormatPanel } from "../format-panel/FormatPanel";
import { applyFormat, captureFormat } from "../painter/captured-format";
import { FormatPainter, type PainterMode } from "../painter/painter";
import { hasTable, selectedObject } from "../toolbar/selection-state";
import { ToolbarStack, type PageViewControls, type ReviewActions, type ToolbarTab } from "../toolbar/ToolbarStack";
import { runOn } from "../toolbar/controls";
import { installToolbarStyles } from "../toolbar/toolbar-styles";
import type { PageSettings } from "./page-settings";
import { pageInches, PIXELS_PER_INCH } from "./page-settings";
import { Rulers } from "./Rulers";
import { VERTICAL_LABEL_REACH, type ShownInches } from "./ruler-rules";
import { lineBreakMarks, setDecorationSource } from "./view-decorations";
import { installPageStyles } from "./page-styles";
import { fitPageZoom, fitWidthZoom, RULER_SIZE, wheelZoom, zoomKeyFor } from "./zoom-rules";

export interface EditorWorkspaceProps extends PageViewControls {
  editor: PrynEditor | null;
  mount: RefObject<HTMLDivElement>;
  /** Bumped after every selection or document change. */
  version: number;
  onInsertImage: () => void;
  onZoomChange: (zoom: number, mode?: ZoomMode) => void;
  review: ReviewActions;
  /** Shown between the toolbar stack and the page area. */
  findBar?: ComponentChildren;
  /** Shown beside the page area (the review panel). */
  aside?: ComponentChildren;
}

const GAP_INCHES = 0.4;

/** The paper's classes for the settings and the painter. */
export function paperClasses(settings: PageSettings, painting: boolean): string {
  return [
    "paper",
    painting && "is-painting",
    settings.lineNumbers === "continuous" && "has-line-numbers",
    settings.hyphenation === "auto" && "has-hyphens",
    settings.columns > 1 && `cols-${settings.columns}`,
  ]
    .filter(Boolean)
    .join(" ");
}

function isTextEntry(target: EventTarget | null): boolean {
  return target instanceof HTMLElement && (target.tagName === "INPUT" || target.tagName === "TEXTAREA" || target.tagName === "SELECT");
}

export function EditorWorkspace(props: EditorWorkspaceProps) {
  const { editor, pageSettings: settings, showRulers, zoom, zoomMode } = props;
  const [tab, setTab] = useState<ToolbarTab>("write");
  const [painterMode, setPainterMode] = useState<PainterMode>("off");
  const [marksShown, setMarksShown] = useState(false);
  const [paperPixels, setPaperPixels] = useState(0);
  const scroller = useRef<HTMLDivElement>(null);
  const live = useRef(props);
  live.current = props;

  useMemo(() => {
    installToolbarStyles(document);
    installPageStyles(document);
  }, []);

  const painter = useMemo(
    () =>
      new FormatPainter({
        capture: () => captureFormat(live.current.editor!.view.state),
        currentRange: () => {
          const selection = live.current.editor?.view.state.selection;
          return { from: selection?.from ?? 0, to: selection?.to ?? 0 };
        },
        apply: (format) => {
          const current = live.current.editor;
          if (current) runOn(current, applyFormat(format));
        },
        onModeChange: setPainterMode,
        setTimer: (run, ms) => window.setTimeout(run, ms),
        clearTimer: (timer) => window.clearTimeout(timer as number),
      }),
    [],
  );

  useEffect(() => painter.selectionChanged(), [props.version]);

  useEffect(() => {
    if (painterMode === "off") return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      painter.turnOff();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [painterMode]);

  useEffect(() => {
    if (!editor) return;
    editor.view.dom.classList.toggle("show-marks", marksShown);
    setDecorationSource(editor.view, "line-break-marks", marksShown ? lineBreakMarks : null);
  }, [editor, marksShown]);

  // Zoom keys: Ctrl or Cmd with + / = / - / _ / 0, outside text fields.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const step = zoomKeyFor(event);
      if (!step || isTextEntry(event.target)) return;
      event.preventDefault();
      const current = live.current.zoom;
      live.current.onZoomChange(step === "reset" ? 1 : current + (step === "in" ? ZOOM_STEP : -ZOOM_STEP));
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  // Ctrl + wheel over the page area zooms instead of scrolling.
  useEffect(() => {
    const area = scroller.current;
    if (!area) return;
    const onWheel = (event: WheelEvent) => {
      if (!event.ctrlKey && !event.metaKey) return;
      event.preventDefault();
      live.current.onZoomChange(wheelZoom(live.current.zoom, event.deltaY));
    };
    area.addEventListener("wheel", onWheel, { passive: false });
    return () => area.removeEventListener("wheel", onWheel);
  }, []);

  const page = pageInches(settings);
  const rulerPixels = showRulers ? RULER_SIZE : 0;
  const shownInches = useShownInches(scroller, zoom);

  // In fit modes the zoom follows the page area's size, the settings and the rulers.
  useLayoutEffect(() => {
    const area = scroller.current;
    if (!area || zoomMode === "fixed") return;
    const refit = () => {
      const viewport = { width: area.clientWidth, height: area.clientHeight };
      const { pageSettings, showRulers: rulers, zoom: current, zoomMode: mode } = live.current;
      const inches = pageInches(pageSettings);
      if (mode === "fixed") return;
      const fitted = mode === "width" ? fitWidthZoom(viewport, inches.width, rulers) : fitPageZoom(viewport, inches, rulers);
      if (fitted !== current) live.current.onZoomChange(fitted, mode);
    };
    refit();
    const observer = new ResizeObserver(refit);
    observer.observe(area);
    return () => observer.disconnect();
  }, [zoomMode, settings, showRulers]);

  // The paper is one sheet that grows with the content: its height is observed.
  useLayoutEffect(() => {
    const paper = props.mount.current;
    if (!paper) return;
    const observer = new ResizeObserver(() => setPaperPixels(paper.offsetHeight));
    observer.observe(paper);
    return () => observer.disconnect();
  }, []);

  const paperHeight = Math.max(page.height, paperPixels / PIXELS_PER_INCH);
  const stageWidth = page.width * PIXELS_PER_INCH + rulerPixels;
  const stageHeight = paperHeight * PIXELS_PER_INCH + rulerPixels;
  const state = editor?.view.state ?? null;
  const object = state && editor ? selectedObject(state) : null;
  const layout = state ? currentParagraphLayout(state) : null;
  const { margins } = settings;

  return (
    <div class="editor-shell">
      {editor && object && <FormatPanel editor={editor} object={object} />}
      <ToolbarStack
        editor={editor}
        state={state}
        tab={tab}
        onTab={setTab}
        painterMode={painterMode}
        onPainterClick={() => painter.click()}
        onPainterDoubleClick={() => painter.doubleClick()}
        marksShown={marksShown}
        onToggleMarks={() => setMarksShown(!marksShown)}
        onInsertImage={props.onInsertImage}
        pageSettings={settings}
        onPageSettingsChange={props.onPageSettingsChange}
        showRulers={showRulers}
        onToggleRulers={props.onToggleRulers}
        zoom={zoom}
        zoomMode={zoomMode}
        onFitWidth={() => props.onZoomChange(zoom, "width")}
        onFitPage={() => props.onZoomChange(zoom, "page")}
        onActualSize={() => props.onZoomChange(1, "fixed")}
        review={{ ...props.review, hasTable: state ? hasTable(state.doc) : false }}
      />
      {props.findBar}
      <div class="editor-main">
        <div class="paper-scroll" ref={scroller}>
          <div class="page-stage-box" style={{ width: `${stageWidth * zoom}px`, height: `${stageHeight * zoom}px` }}>
            <div
              class={`page-stage${showRulers ? " has-rulers" : ""}`}
              style={{ width: `${stageWidth}px`, height: `${stageHeight}px`, transform: `scale(${zoom})` }}
            >
              {showRulers && (
                <Rulers
                  geometry={{
                    pageWidth: page.width,
                    paperHeight,
                    margins,
                    indents: { left: layout?.indentLeft ?? 0, right: layout?.indentRight ?? 0, first: layout?.indentFirst ?? 0 },
                  }}
                  pageHeight={page.height}
                  shownInches={shownInches}
                  onMargins={(next) => props.onPageSettingsChange({ ...settings, marginPreset: "custom", margins: next })}
                  onIndents={(indents) => {
                    if (!editor) return;
                    const change: Record<string, number> = {};
                    if (indents.left !== undefined) change.indentLeft = indents.left;
                    if (indents.right !== undefined) change.indentRight = indents.right;
                    if (indents.first !== undefined) change.indentFirst = indents.first;
                    setParagraphLayout(change)(editor.view.state, editor.view.dispatch);
                  }}
                />
              )}
              <div
                ref={props.mount}
                class={paperClasses(settings, painterMode !== "off")}
                style={{
                  left: `${rulerPixels}px`,
                  top: `${rulerPixels}px`,
                  width: `${page.width}in`,
                  minHeight: `${page.height}in`,
                  padding: `${margins.top}in ${margins.right}in ${margins.bottom}in ${margins.left}in`,
                  ...(settings.columns > 1 ? { columnCount: settings.columns, columnGap: `${GAP_INCHES}in`, columnFill: "auto" } : {}),
                }}
              />
            </div>
          </div>
        </div>
        {props.aside}
      </div>
    </div>
  );
}

/**
 * The stretch of the paper in the page area's view, in inches, rounded out to
 * steps of the vertical ruler's numbering reach so that scrolling re-renders
 * the ruler only now and then.
 */
function useShownInches(scroller: RefObject<HTMLDivElement>, zoom: number): ShownInches {
  const [shown, setShown] = useState<ShownInches>({ top: 0, bottom: VERTICAL_LABEL_REACH });
  useLayoutEffect(() => {
    const area = scroller.current;
    if (!area) return;
    const step = (pixels: number) =>
      Math.floor(pixels / (zoom * PIXELS_PER_INCH) / VERTICAL_LABEL_REACH) * VERTICAL_LABEL_REACH;
    const measure = () => {
      const top = step(area.scrollTop);
      const bottom = step(area.scrollTop + area.clientHeight) + VERTICAL_LABEL_REACH;
      setShown((current) => (current.top === top && current.bottom === bottom ? current : { top, bottom }));
    };
    measure();
    area.addEventListener("scroll", measure, { passive: true });
    const observer = new ResizeObserver(measure);
    observer.observe(area);
    return () => {
      area.removeEventListener("scroll", measure);
      observer.disconnect();
    };
  }, [zoom]);
  return shown;
}
