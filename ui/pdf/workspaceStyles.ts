// The PDF workspace's own styles, installed once; colours come from the theme's variables.
const STYLE_ID = "pdf-workspace-styles";

const WORKSPACE_CSS = `
.pdf-workspace {
  position: absolute;
  inset: 0;
  z-index: 2;
  display: flex;
  flex-direction: column;
  background: var(--canvas);
  color: var(--text);
}
.pdf-toolbar {
  display: flex;
  flex-wrap: wrap;
  align-items: center;
  gap: var(--space-1);
  padding: var(--space-2) var(--space-4);
  border-bottom: 1px solid var(--hairline);
  background: var(--chrome);
}
.pdf-tools {
  display: flex;
  gap: var(--space-1);
}
.pdf-option {
  display: inline-flex;
  align-items: center;
  gap: 4px;
  font-size: var(--text-12);
}
.pdf-toolbar .on {
  outline: 2px solid var(--filament);
}
.pdf-toolbar input[type="color"] {
  width: 32px;
  height: var(--control-height);
  padding: 0 2px;
  border: 1px solid var(--hairline);
  border-radius: var(--radius-s);
  background: var(--bg-control);
}
.pdf-status,
.pdf-error,
.pdf-label {
  padding: var(--space-1) var(--space-4);
  font-size: var(--text-12);
}
.pdf-status {
  color: var(--muted);
}
.pdf-error {
  color: var(--danger);
  font-weight: 500;
}
.pdf-body {
  flex: 1;
  min-height: 0;
  display: flex;
}
.pdf-thumbs {
  flex: none;
  width: 180px;
  margin: 0;
  padding: var(--space-2);
  overflow: auto;
  list-style: none;
  border-right: 1px solid var(--hairline);
  background: var(--chrome);
}
.pdf-thumb {
  display: flex;
  flex-direction: column;
  gap: 2px;
  margin-bottom: var(--space-2);
  padding: 2px;
  border-radius: var(--radius-s);
  font-size: var(--text-12);
}
.pdf-thumb.is-drop-target {
  box-shadow: 0 -3px 0 var(--filament);
}
.pdf-thumb button {
  padding: 2px 6px;
  border: 1px solid var(--hairline);
  border-radius: var(--radius-s);
  background: var(--bg-control);
  color: var(--text);
  font: inherit;
}
.pdf-thumb .pdf-thumb-page {
  display: flex;
  flex-direction: column;
  align-items: center;
  gap: 2px;
  padding: 4px;
  cursor: grab;
}
.pdf-thumb-picture {
  display: block;
  background: #fff;
  box-shadow: 0 1px 2px #0000003d;
}
.pdf-thumb-picture img {
  display: block;
}
.pdf-thumb-moves {
  display: flex;
  gap: 2px;
}
.pdf-thumb-moves button {
  flex: 1;
}
.pdf-thumb .is-selected {
  border-color: var(--filament);
  background: color-mix(in srgb, var(--filament) 20%, var(--bg-control));
}
.pdf-pages {
  flex: 1;
  min-width: 0;
  overflow: auto;
  padding: var(--space-5);
  display: flex;
  flex-direction: column;
  align-items: center;
  gap: var(--space-5);
}
.pdf-page {
  position: relative;
  flex: none;
  background: #fff;
  box-shadow: 0 1px 4px #0000003d;
}
.pdf-page img {
  display: block;
}
.pdf-marks {
  position: absolute;
  inset: 0;
  pointer-events: none;
}
.pdf-mark-selected {
  fill: none;
  stroke: var(--filament);
  stroke-width: 1.5px;
  stroke-dasharray: 4 3;
  vector-effect: non-scaling-stroke;
}
.pdf-page-layer {
  position: absolute;
  inset: 0;
  cursor: crosshair;
  touch-action: none;
}
.pdf-page-layer.tool-select {
  cursor: default;
}
.pdf-page-layer.tool-note,
.pdf-page-layer.tool-text {
  cursor: text;
}
.pdf-mark-prompt {
  position: absolute;
  z-index: 1;
  display: flex;
  align-items: center;
  gap: var(--space-1);
  padding: var(--space-2);
  border: 1px solid var(--hairline);
  border-radius: var(--radius-s);
  background: var(--chrome);
  box-shadow: 0 2px 8px #00000040;
  font-size: var(--text-12);
}
.pdf-mark-prompt label {
  display: flex;
  align-items: center;
  gap: var(--space-1);
}
.pdf-forms {
  flex: none;
  width: 240px;
  overflow: auto;
  padding: var(--space-3);
  border-left: 1px solid var(--hairline);
  background: var(--chrome);
  font-size: var(--text-12);
}
.pdf-forms h2 {
  margin: 0 0 var(--space-2);
  font-size: var(--text-13);
}
.pdf-field {
  display: flex;
  flex-direction: column;
  gap: 2px;
  margin-bottom: var(--space-2);
}
.pdf-field-check {
  flex-direction: row;
  align-items: center;
  gap: var(--space-1);
}
.pdf-field input[type="text"],
.pdf-field select {
  height: var(--control-height);
  border: 1px solid var(--hairline);
  border-radius: var(--radius-s);
  background: var(--bg-control);
  color: var(--text);
  font: inherit;
}
.pdf-signature-pad {
  display: block;
  width: 360px;
  height: 120px;
  border: 1px solid var(--hairline);
  background: #fff;
  cursor: crosshair;
  touch-action: none;
}
.pdf-signature-name {
  display: flex;
  flex-direction: column;
  gap: 2px;
  margin-top: var(--space-2);
  font-size: var(--text-12);
}
.pdf-signature-name input {
  height: 32px;
  font-size: 18px;
}
.pdf-page-failed {
  position: absolute;
  inset: 0;
  display: grid;
  place-items: center;
  color: #6b6b6b;
  font-size: var(--text-12);
}
`;

/** Adds the styles to the document unless they are there already. */
export function installPdfWorkspaceStyles(doc: Document): void {
  if (doc.getElementById(STYLE_ID)) return;
  const style = doc.createElement("style");
  style.id = STYLE_ID;
  style.textContent = WORKSPACE_CSS;
  doc.head.appendChild(style);
}
