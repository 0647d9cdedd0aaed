// Styles of the toolbar stack, the format panel and the find bar, built on
// the application's colour tokens so that every palette and theme applies.
import { installStyleSheet } from "../page-view/style-sheet";

// Native drop-down arrows ignore the theme; this one is drawn in a grey that reads on both.
const CARET = `url("data:image/svg+xml,${encodeURIComponent(
  "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='5'><path d='M0 0h8L4 5z' fill='#8a8f98'/></svg>",
)}")`;

const TOOLBAR_CSS = `
.editor-host { display: flex; flex-direction: column; }
.editor-shell { position: relative; display: flex; flex-direction: column; flex: 1; min-height: 0; }
.editor-main { display: flex; flex: 1; min-height: 0; }
.toolbar-stack { flex: none; background: var(--chrome); border-bottom: 1px solid var(--hairline); color: var(--text); }
.is-focus-mode .toolbar-stack, .is-focus-mode .format-panel { display: none; }
.tool-tabs { display: flex; align-items: flex-end; gap: 2px; padding: 6px var(--space-3) 0; border-bottom: 1px solid var(--hairline); }
.tool-tabs-end { display: flex; gap: 2px; margin-left: auto; }
.tool-tab { position: relative; height: 28px; padding: 0 var(--space-3); border: 0; border-radius: var(--radius-m) var(--radius-m) 0 0; background: transparent; color: var(--muted); font: 500 var(--text-13) var(--font-ui); cursor: pointer; }
.tool-tab:hover, .tool-tab.is-open { background: var(--bg-control-hover); color: var(--text); }
.tool-tab.is-active { background: var(--bg-raised); color: var(--text); box-shadow: 0 -1px 0 var(--hairline) inset; }
.tool-tab.is-active::after { content: ""; position: absolute; left: 10px; right: 10px; bottom: 0; height: 2px; border-radius: 2px; background: var(--filament); }
.tool-strip { display: flex; flex-wrap: wrap; align-items: stretch; row-gap: 6px; min-height: 62px; padding: 6px var(--space-2); background: var(--bg-raised); scrollbar-width: thin; }
.tool-group { display: flex; flex-direction: column; justify-content: space-between; gap: 4px; padding: 0 var(--space-2); border-right: 1px solid var(--hairline); flex: none; }
.tool-group:last-child { border-right: 0; }
.tool-group-row { display: flex; align-items: center; gap: 2px; flex-wrap: nowrap; }
.tool-group-label { font-size: var(--text-10); font-weight: 600; letter-spacing: 0.06em; text-transform: uppercase; color: var(--muted); text-align: center; user-select: none; }
.tool-btn { display: inline-flex; align-items: center; justify-content: center; min-width: 28px; height: 28px; padding: 0 7px; border: 1px solid transparent; border-radius: var(--radius-s); background: transparent; color: var(--text); font: 500 var(--text-12) var(--font-ui); white-space: nowrap; cursor: pointer; }
.tool-btn:hover:not(:disabled) { background: var(--bg-control-hover); }
.tool-btn:active:not(:disabled) { background: var(--bg-control-active); }
.tool-btn.is-active { background: color-mix(in srgb, var(--filament) 18%, var(--bg-raised)); border-color: color-mix(in srgb, var(--filament) 45%, transparent); color: var(--filament-hot); }
.tool-btn:disabled { opacity: 0.45; cursor: default; }
.tool-btn:focus-visible, .tool-list:focus-visible, .tool-tab:focus-visible { outline: 2px solid var(--filament); outline-offset: 1px; }
.tool-btn.mark-bold { font-weight: 800; }
.tool-btn.mark-italic { font-style: italic; font-family: Georgia, serif; }
.tool-btn.mark-underline { text-decoration: underline; }
.tool-btn.mark-strike { text-decoration: line-through; }
.tool-list { height: 28px; max-width: 130px; padding: 0 22px 0 8px; border: 1px solid var(--hairline); border-radius: var(--radius-s); background: var(--bg-control) ${CARET} no-repeat right 7px center; color: var(--text); font: var(--text-12) var(--font-ui); cursor: pointer; -webkit-appearance: none; appearance: none; }
.tool-list option { background: var(--bg-raised); color: var(--text); }
.font-list { padding-right: 8px; background-image: none; }
.font-list { min-width: 104px; text-align: left; font-size: var(--text-13); }
.format-field .tool-list { width: 120px; }
.font-menu .menu-item { font-size: 15px; }
.menu-item.is-current { color: var(--filament-hot); font-weight: 600; }
.table-picker { padding: 8px; }
.table-picker-grid { display: grid; gap: 2px; }
.table-picker-cell { width: 18px; height: 18px; padding: 0; border: 1px solid var(--hairline); border-radius: 2px; background: var(--paper, #fff); cursor: pointer; }
.table-picker-cell.is-picked { background: color-mix(in srgb, var(--filament) 35%, var(--paper, #fff)); border-color: var(--filament); }
.table-picker-size { margin-top: 6px; text-align: center; font-size: 12px; }
.menu-item:disabled { opacity: 0.45; cursor: default; background: transparent; }
.menu-check { display: inline-block; width: 14px; color: var(--filament-hot); }
.menu-separator { height: 1px; margin: 4px 6px; background: var(--hairline); }
.spinner { display: inline-flex; align-items: center; gap: 4px; margin-right: 6px; height: 28px; font-size: var(--text-11); color: var(--muted); }
.spinner input { width: 52px; height: 24px; padding: 0 4px; border: 1px solid var(--hairline); border-radius: var(--radius-s); background: var(--bg-control); color: var(--text); font: var(--text-12) var(--font-ui); font-variant-numeric: tabular-nums; }
.spinner-unit { min-width: 8px; }
.color-picker { position: relative; display: inline-flex; }
.color-picker input[type=color] { width: 30px; height: 26px; padding: 2px; border: 1px solid var(--hairline); border-radius: var(--radius-s); background: var(--bg-control); cursor: pointer; }
.color-swatches { position: absolute; top: 100%; left: 0; z-index: 50; display: none; grid-template-columns: repeat(4, 22px); gap: 4px; padding: 6px; border: 1px solid var(--hairline); border-radius: var(--radius-m); background: var(--bg-raised); box-shadow: var(--shadow-panel); }
.color-picker:hover .color-swatches, .color-picker:focus-within .color-swatches { display: grid; }
.color-swatch { width: 22px; height: 22px; border: 1px solid color-mix(in srgb, var(--text) 25%, transparent); border-radius: 4px; cursor: pointer; }
.color-none { grid-column: 1 / -1; height: 22px; border: 1px solid var(--hairline); border-radius: 4px; background: var(--bg-control); color: var(--text); font: var(--text-11) var(--font-ui); cursor: pointer; }
.image-controls { display: inline-flex; align-items: center; gap: 4px; margin-left: 6px; padding-left: 6px; border-left: 1px dashed var(--hairline); }
.icon-align { display: inline-flex; flex-direction: column; gap: 2px; width: 14px; }
.icon-align i { display: block; width: 100%; height: 2px; border-radius: 1px; background: currentColor; }
.icon-align i:nth-child(2) { width: 60%; }
.icon-align-center { align-items: center; }
.icon-align-right { align-items: flex-end; }
.icon-align-justify i:nth-child(2) { width: 100%; }
.icon-page { display: inline-block; border: 1.5px solid currentColor; border-radius: 2px; }
.icon-page-portrait { width: 11px; height: 14px; }
.icon-page-landscape { width: 15px; height: 11px; }
.format-panel { position: absolute; top: 118px; right: 18px; z-index: 20; display: flex; flex-direction: column; gap: 6px; width: 220px; max-height: calc(100% - 140px); overflow-y: auto; padding: var(--space-3); border: 1px solid var(--hairline); border-radius: var(--radius-l); background: var(--chrome-translucent); -webkit-backdrop-filter: blur(16px); backdrop-filter: blur(16px); box-shadow: var(--shadow-panel); color: var(--text); font-size: var(--text-12); }
.format-panel-heading { margin: 0 0 2px; font-size: var(--text-13); font-weight: 600; }
.format-panel .spinner { justify-content: space-between; }
.format-panel .spinner-caption { flex: 1; }
.format-panel .format-field .tool-list { max-width: 120px; width: 120px; }
.format-field { display: flex; align-items: center; justify-content: space-between; gap: 6px; color: var(--muted); }
.format-field input[type=text] { width: 120px; height: 24px; padding: 0 6px; border: 1px solid var(--hairline); border-radius: var(--radius-s); background: var(--bg-control); color: var(--text); }
.format-field input[type=range] { width: 120px; accent-color: var(--filament); }
.format-field input[type=color] { width: 40px; height: 24px; padding: 1px; border: 1px solid var(--hairline); border-radius: var(--radius-s); background: var(--bg-control); }
.format-check { display: flex; align-items: center; gap: 6px; color: var(--text); }
.format-buttons { display: flex; flex-wrap: wrap; gap: 4px; }
.format-buttons .tool-btn { border-color: var(--hairline); }
.find-bar { display: flex; align-items: center; gap: 6px; flex: none; padding: 6px var(--space-3); border-bottom: 1px solid var(--hairline); background: var(--bg-raised); color: var(--text); font-size: var(--text-12); }
.find-field { width: 200px; height: 26px; padding: 0 8px; border: 1px solid var(--hairline); border-radius: var(--radius-m); background: var(--bg-control); color: var(--text); font: var(--text-13) var(--font-ui); }
.find-field:focus { outline: 2px solid color-mix(in srgb, var(--filament) 60%, transparent); outline-offset: 0; }
.find-status { min-width: 64px; color: var(--muted); font-variant-numeric: tabular-nums; }
.find-bar .tool-btn { border-color: var(--hairline); }
.find-case { display: inline-flex; align-items: center; gap: 4px; color: var(--muted); }
.find-done { margin-left: auto; }
.zorel-doc .find-match { background: color-mix(in srgb, var(--filament) 22%, transparent); border-radius: 2px; }
.zorel-doc .find-current { background: color-mix(in srgb, var(--filament) 55%, transparent); box-shadow: 0 0 0 1px var(--filament-hot); }
.zoom-slider { width: 110px; accent-color: var(--filament); }
.zoom-percent { display: inline-flex; align-items: center; gap: 1px; color: var(--text); }
.zoom-percent input { width: 38px; height: 20px; padding: 0 3px; border: 1px solid var(--hairline); border-radius: var(--radius-s); background: var(--bg-control); color: var(--text); font: var(--text-12) var(--font-ui); text-align: right; font-variant-numeric: tabular-nums; }
.zoom-preset { height: 20px; padding: 0 6px; border: 1px solid transparent; border-radius: var(--radius-s); background: transparent; color: var(--muted); font: var(--text-11) var(--font-ui); cursor: pointer; }
.zoom-preset:hover { background: var(--bg-control-hover); color: var(--text); }
.zoom-preset.is-active { border-color: color-mix(in srgb, var(--filament) 45%, transparent); color: var(--filament-hot); }
@media (max-width: 900px) { .zoom-preset { display: none; } }
@media print { .toolbar-stack, .format-panel, .find-bar { display: none !important; } }
`;

export function installToolbarStyles(doc: Document): void {
  installStyleSheet(doc, "pryn-toolbar-styles", TOOLBAR_CSS);
}
