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
  gap: 2px;
  margin-bottom: var(--space-1);
  font-size: var(--text-12);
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
  flex: 1;
  text-align: left;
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
.pdf-page-layer {
  position: absolute;
  inset: 0;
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
