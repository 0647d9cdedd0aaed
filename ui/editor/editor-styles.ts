// The editor's own structural styles (what ProseMirror, the gap cursor, cell
// selection, breaks, tabs and objects need to look and behave right). Themes
// and page colours stay in the application's style sheet; these rules only use
// its variables with fallbacks. The root isolates its stacking so images
// behind the text stay above the page's background.
import { DELETED_BACKGROUND, INSERTED_BACKGROUND } from "./track-changes";

const EDITOR_CSS = `
.ProseMirror { position: relative; isolation: isolate; word-wrap: break-word; white-space: pre-wrap; white-space: break-spaces; font-variant-ligatures: none; font-feature-settings: "liga" 0; }
.ProseMirror pre { white-space: pre-wrap; }
.ProseMirror u, .ProseMirror s { text-decoration-color: transparent; }
.ProseMirror li { position: relative; }
.ProseMirror ins.track-ins { background: ${INSERTED_BACKGROUND}; color: inherit; text-decoration: underline; }
.ProseMirror del.track-del { background: ${DELETED_BACKGROUND}; color: inherit; text-decoration: line-through; }
.ProseMirror-hideselection *::selection { background: transparent; }
.ProseMirror-hideselection { caret-color: transparent; }
.ProseMirror [draggable][contenteditable=false] { user-select: text; }
.ProseMirror-selectednode { outline: 2px solid var(--filament-hot, #2f6fde); }
.ProseMirror-gapcursor { display: none; pointer-events: none; position: absolute; }
.ProseMirror-gapcursor:after { content: ""; display: block; position: absolute; top: -2px; width: 20px; border-top: 1px solid currentColor; animation: pryn-gap-blink 1.1s steps(2, start) infinite; }
.ProseMirror-focused .ProseMirror-gapcursor { display: block; }
@keyframes pryn-gap-blink { to { visibility: hidden; } }
.ProseMirror table { table-layout: fixed; }
.ProseMirror td, .ProseMirror th { vertical-align: top; box-sizing: border-box; position: relative; }
.ProseMirror .selectedCell:after { content: ""; position: absolute; inset: 0; background: rgba(120, 150, 255, 0.25); pointer-events: none; z-index: 2; }
.zorel-break { position: relative; margin: 12px 0; height: 14px; border: 0; text-align: center; user-select: none; }
.zorel-break:before { content: ""; position: absolute; left: 0; right: 0; top: 50%; border-top: 1px dashed var(--ink-soft, #8a8078); }
.zorel-break-label { position: relative; padding: 0 8px; background: var(--paper, #ffffff); font-size: 10px; font-variant: small-caps; letter-spacing: 0.06em; color: var(--ink-soft, #8a8078); }
.zorel-img.ProseMirror-selectednode, .zorel-shape-place.ProseMirror-selectednode { outline: none; }
.zorel-shape-text p { margin: 0; }
img[data-inline] { display: inline; vertical-align: baseline; max-width: 100%; }
img[data-inline].ProseMirror-selectednode { outline: 2px solid var(--accent, #2f6fde); outline-offset: 1px; }
.ProseMirror p.is-editor-empty:first-child::before { content: attr(data-placeholder); float: left; height: 0; pointer-events: none; opacity: 0.45; }
`;

const STYLE_ID = "pryn-editor-styles";

/** Adds the editor's styles to the document once. */
export function installEditorStyles(doc: Document = document): void {
  if (doc.getElementById(STYLE_ID)) return;
  const style = doc.createElement("style");
  style.id = STYLE_ID;
  style.textContent = EDITOR_CSS;
  doc.head.appendChild(style);
}
