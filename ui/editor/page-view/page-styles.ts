// Styles of the page view: the page area and stage, the paper and the
// document's look on it, line numbers, hyphenation, paragraph marks, the
// painter's pointer, the rulers, and what printing keeps.
import { DEFAULT_TEXT_POINTS } from "../paragraph-styles";
import { installStyleSheet } from "./style-sheet";
import { PIXELS_PER_INCH } from "./page-settings";
import { TICK_LENGTHS } from "./ruler-rules";

const BRUSH_SVG =
  "<svg xmlns='http://www.w3.org/2000/svg' width='22' height='22' viewBox='0 0 22 22'>" +
  "<path d='M14 2l6 6-7 7-6-6z' fill='#d9822b' stroke='#1c1713' stroke-width='1.2'/>" +
  "<path d='M7 9l6 6-3 1-2 4-4-4 2-2z' fill='#f4eee3' stroke='#1c1713' stroke-width='1.2'/></svg>";
const BRUSH_CURSOR = `url("data:image/svg+xml,${encodeURIComponent(BRUSH_SVG)}") 3 19, copy`;

/** The vertical ruler's ticks as background layers: one per tick length, each repeating at its spacing. */
function verticalTickLayers(): string {
  const eighth = PIXELS_PER_INCH / 8;
  return [0, 4, 2, 1]
    .map((index) => {
      const spacing = (index === 0 ? 8 : index) * eighth;
      return `linear-gradient(to bottom, var(--ruler-tick) 0 1px, transparent 1px) right top / ${TICK_LENGTHS[index]}px ${spacing}px repeat-y`;
    })
    .join(", ");
}

const PAGE_CSS = `
.paper-scroll { flex: 1; min-width: 0; height: 100%; overflow: auto; padding: 28px 24px 48px; background: var(--canvas); }
.page-stage-box { position: relative; margin: 0 auto; }
.page-stage { position: absolute; left: 0; top: 0; transform-origin: 0 0; }
.page-stage .paper { position: absolute; box-sizing: border-box; max-width: none; border-radius: 2px; }
.paper.is-painting, .paper.is-painting .zorel-doc { cursor: ${BRUSH_CURSOR}; }
.paper .zorel-doc { min-height: 100%; font-family: var(--font-doc); font-size: ${DEFAULT_TEXT_POINTS.normal}pt; line-height: 1.45; color: var(--ink); }
.paper .zorel-doc p { margin: 0 0 0.85em; }
.paper .zorel-doc h1, .paper .zorel-doc h2, .paper .zorel-doc h3 { font-weight: 600; line-height: 1.2; margin: 0 0 0.6em; letter-spacing: -0.01em; }
.paper .zorel-doc h1 { font-size: ${DEFAULT_TEXT_POINTS.h1}pt; }
.paper .zorel-doc h2 { font-size: ${DEFAULT_TEXT_POINTS.h2}pt; }
.paper .zorel-doc h3 { font-size: ${DEFAULT_TEXT_POINTS.h3}pt; }
.paper .zorel-doc ul, .paper .zorel-doc ol { margin: 0 0 1em; padding-left: 1.3em; }
.paper .zorel-doc hr { border: 0; border-top: 1px solid var(--paper-edge); margin: 1.4em 0; }
.paper .zorel-doc table { border-collapse: collapse; width: 100%; font-size: ${DEFAULT_TEXT_POINTS.table}pt; margin: 0 0 1em; }
.paper .zorel-doc table:not([data-border-width]) { --cell-border: initial; }
.paper .zorel-doc td, .paper .zorel-doc th { border: var(--cell-border, 1px solid var(--paper-edge)); padding: 6px 8px; vertical-align: top; text-align: left; }
.paper .zorel-doc th { background: var(--bg-sunken); font-weight: 600; }
.paper .zorel-doc p.is-editor-empty:first-child::before { color: var(--muted); opacity: 1; }
.paper.has-line-numbers .zorel-doc { counter-reset: pryn-line; }
.paper.has-line-numbers .zorel-doc :is(p, h1, h2, h3) { position: relative; counter-increment: pryn-line; }
.paper.has-line-numbers .zorel-doc :is(p, h1, h2, h3)::before { content: counter(pryn-line); position: absolute; top: 0.2em; left: -0.46in; width: 0.28in; text-align: right; text-indent: 0; font: 400 10px/1.4 var(--font-ui); color: var(--muted); pointer-events: none; }
.paper.has-hyphens .zorel-doc { -webkit-hyphens: auto; hyphens: auto; }
.paper[class*="cols-"] .zorel-doc { column-fill: auto; }
.zorel-doc.show-marks :is(p, h1, h2, h3)::after { content: "¶"; margin-left: 2px; color: color-mix(in srgb, var(--filament) 70%, var(--muted)); font-weight: 400; font-style: normal; }
.zorel-doc .line-break-mark { color: color-mix(in srgb, var(--filament) 70%, var(--muted)); user-select: none; }
.ruler-corner, .ruler { position: absolute; background: var(--ruler-bg); color: var(--ruler-tick); }
.ruler-corner { left: 0; top: 0; border-right: 1px solid var(--hairline); border-bottom: 1px solid var(--hairline); }
.ruler-horizontal { top: 0; border-bottom: 1px solid var(--hairline); }
.ruler-vertical { left: 0; border-right: 1px solid var(--hairline); }
.ruler-margin { position: absolute; background: var(--ruler-shade); }
.ruler-horizontal .ruler-margin { top: 0; bottom: 0; }
.ruler-vertical .ruler-margin { left: 0; right: 0; }
.ruler-scale { position: absolute; left: 0; top: 0; overflow: visible; pointer-events: none; }
.ruler-scale path { stroke: var(--ruler-tick); stroke-width: 1; fill: none; }
.ruler-scale text { fill: var(--ruler-tick); font: 500 9px var(--font-ui); }
.ruler-ticks-vertical { position: absolute; top: 0; right: 0; bottom: 0; width: ${TICK_LENGTHS[0]}px; pointer-events: none; background: ${verticalTickLayers()}; }
.ruler-label-vertical { position: absolute; left: 0; width: 16px; text-align: center; transform: translateY(-50%) rotate(-90deg); font: 500 9px/1 var(--font-ui); color: var(--ruler-tick); pointer-events: none; }
.ruler-page-line { position: absolute; left: 0; right: 0; border-top: 1px dashed var(--filament); }
.ruler-marker { position: absolute; z-index: 2; padding: 0; border: 0; background: transparent; cursor: ew-resize; touch-action: none; }
.ruler-vertical .ruler-marker { cursor: ns-resize; }
.ruler-marker:focus-visible { outline: 2px solid var(--filament); }
.ruler-horizontal .ruler-marker-margin { top: 0; width: 8px; height: 100%; margin-left: -4px; }
.ruler-horizontal .ruler-marker-margin::before { content: ""; position: absolute; left: 3px; top: 3px; bottom: 3px; width: 2px; border-radius: 1px; background: var(--filament-hot); opacity: 0.55; }
.ruler-vertical .ruler-marker-margin { left: 0; width: 100%; height: 8px; margin-top: -4px; }
.ruler-vertical .ruler-marker-margin::before { content: ""; position: absolute; top: 3px; left: 3px; right: 3px; height: 2px; border-radius: 1px; background: var(--filament-hot); opacity: 0.55; }
.ruler-marker-first { top: 0; width: 12px; height: 8px; margin-left: -6px; }
.ruler-marker-first::before { content: ""; position: absolute; inset: 0; clip-path: polygon(0 0, 100% 0, 50% 100%); background: var(--filament); }
.ruler-marker-indent { bottom: 0; width: 12px; height: 8px; margin-left: -6px; }
.ruler-marker-indent::before { content: ""; position: absolute; inset: 0; clip-path: polygon(50% 0, 100% 100%, 0 100%); background: var(--filament); }
.ruler-marker:hover::before { opacity: 1; filter: brightness(1.1); }
@media print {
  .ruler, .ruler-corner { display: none !important; }
  .editor-shell, .editor-main, .paper-scroll, .page-stage-box, .page-stage { position: static !important; width: auto !important; height: auto !important; overflow: visible !important; padding: 0 !important; background: #fff !important; transform: none !important; }
  .page-stage .paper { position: static !important; width: auto !important; min-height: 0 !important; padding-top: 0 !important; padding-bottom: 0 !important; box-shadow: none !important; border: 0 !important; }
  .zorel-doc .find-match, .zorel-doc .find-current { background: none !important; box-shadow: none !important; }
}
`;

export function installPageStyles(doc: Document): void {
  installStyleSheet(doc, "pryn-page-styles", PAGE_CSS);
}
