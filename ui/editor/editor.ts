/**
 * The editor facade: the one entry point the application shell mounts.
 *
 *   const editor = createEditor(mount, { content, onUpdate, onSelectionChange, editable });
 *
 * - `content`: document HTML loaded at start (an empty document when missing).
 * - `onUpdate({ docJSON, text })`: after every change of the document made by
 *   editing (not after `setContent`, unless asked); `docJSON` is the document's
 *   JSON form, `text` its plain text with blocks separated by a blank line.
 * - `onSelectionChange()`: after the selection, the document or the tracking flag changed.
 * - `editable`: false shows the document read-only (default true).
 *
 * The returned `PrynEditor`:
 * - `view`: the ProseMirror view (its state, schema and dispatch).
 * - `setContent(html, { emitUpdate })`: replaces the document with parsed HTML
 *   and starts a fresh undo history (the tracking flag stays as it was); emits
 *   no update unless `emitUpdate`.
 * - `getJSON()` / `getHTML()`: the document's JSON form and its document HTML.
 * - `focus()`, `destroy()`.
 * - `run(name, ...args)`: runs a named command (see `namedCommands` in
 *   commands.ts: bold, italic, underline, strike, code, subscript, superscript,
 *   undo, redo, setFontFamily, setFontSize, setColor, setHighlight and their
 *   unset forms, clearMarks, setTextAlign, setParagraph, setHeading,
 *   toggleHeading, toggle lists, liftListItem, sinkListItem, setPageBreak,
 *   setSectionBreak, setColumnBreak, insertShape, setImage, updateAttributes,
 *   setParagraphLayout, setLink, unsetLink, setTrackChanges, acceptAllChanges,
 *   rejectAllChanges); answers whether it applied. Unknown
 *   names and commands that do not apply answer false.
 */
import type { Node as ProseNode } from "prosemirror-model";
import { EditorState, type Plugin, type Transaction } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { dropCursor } from "prosemirror-dropcursor";
import { gapCursor } from "prosemirror-gapcursor";
import { history } from "prosemirror-history";
import { tableEditing } from "prosemirror-tables";
import { namedCommands } from "./commands";
import { documentFromJSON, documentJsonText, parseDocumentHtml, renderDocumentHtml } from "./dialect";
import { installEditorStyles } from "./editor-styles";
import { schema } from "./schema";
import { deferredBlocks, withDeferredBlocks } from "./plugins/deferred-blocks";
import { editorInputRules } from "./plugins/input-rules";
import { editorKeys } from "./plugins/keys";
import { links } from "./plugins/links";
import { objectKeys } from "./plugins/object-keys";
import { placeholder } from "./plugins/placeholder";
import { readableInk } from "./plugins/readable-ink";
import { trailingParagraph } from "./plugins/trailing-paragraph";
import { writingLints } from "./plugins/writing-lints";
import { isTracking, trackChanges, withTrackingOf } from "./track-changes";
import { ImageView } from "./views/image-view";
import { ShapeView } from "./views/shape-view";
import { TabView, tabWidths } from "./views/tab-view";

export interface EditorUpdate {
  docJSON: unknown;
  text: string;
}

export interface EditorOptions {
  content?: string;
  onUpdate?: (update: EditorUpdate) => void;
  onSelectionChange?: () => void;
  editable?: boolean;
}

export interface PrynEditor {
  view: EditorView;
  setContent(html: string, options?: { emitUpdate?: boolean }): void;
  getJSON(): unknown;
  getHTML(): string;
  focus(): void;
  destroy(): void;
  run(commandName: string, ...args: unknown[]): boolean;
}

/** The editor's plugins, in the order its features are configured. */
export function editorPlugins(): Plugin[] {
  return [
    // First, so that typed text is tracked before any input rule rewrites it.
    trackChanges(),
    editorInputRules(schema),
    objectKeys(),
    ...editorKeys(schema),
    history(),
    dropCursor(),
    gapCursor(),
    trailingParagraph(),
    links(),
    tabWidths(),
    tableEditing(),
    placeholder(),
    readableInk(),
    writingLints(),
    deferredBlocks(),
  ];
}

/** The document's plain text, blocks separated by a blank line. */
export function documentText(doc: ProseNode): string {
  return doc.textBetween(0, doc.content.size, "\n\n", " ");
}

export function createEditor(mount: HTMLElement, options: EditorOptions = {}): PrynEditor {
  installEditorStyles(mount.ownerDocument);
  const plugins = editorPlugins();
  const stateFor = (html: string) => EditorState.create({ doc: parseDocumentHtml(html), plugins });
  // Read only when a listener asks: both walk the whole document, at every keystroke.
  const emitUpdate = (doc: ProseNode) =>
    options.onUpdate?.({
      get docJSON() {
        return doc.toJSON();
      },
      get text() {
        return documentText(doc);
      },
    });

  const view: EditorView = new EditorView(mount, {
    state: stateFor(options.content ?? ""),
    editable: () => options.editable ?? true,
    attributes: { class: "zorel-doc", spellcheck: "true", lang: "en" },
    nodeViews: withDeferredBlocks(schema, {
      image: (node, nodeView, getPos) => new ImageView(node, nodeView, getPos),
      zorelShape: (node, nodeView, getPos) => new ShapeView(node, nodeView, getPos),
      tab: (node) => new TabView(node),
    }),
    dispatchTransaction(tr: Transaction) {
      const before = view.state;
      view.updateState(before.apply(tr));
      if (!view.state.doc.eq(before.doc)) emitUpdate(view.state.doc);
      const changed = !view.state.selection.eq(before.selection) || !view.state.doc.eq(before.doc);
      if (changed || isTracking(view.state) !== isTracking(before)) options.onSelectionChange?.();
    },
  });

  const editor: PrynEditor = {
    view,
    setContent(html, { emitUpdate: emit = false } = {}) {
      view.updateState(withTrackingOf(view.state, stateFor(html)));
      if (emit) emitUpdate(view.state.doc);
      options.onSelectionChange?.();
    },
    getJSON: () => view.state.doc.toJSON(),
    getHTML: () => renderDocumentHtml(view.state.doc),
    focus: () => view.focus(),
    destroy: () => view.destroy(),
    run(commandName, ...args) {
      const factory = namedCommands[commandName];
      if (!factory) return false;
      try {
        const command = (factory as (...a: unknown[]) => ReturnType<typeof factory>)(...args);
        return command(view.state, view.dispatch, view);
      } catch (error) {
        console.error(`The editor command ${commandName} failed`, error);
        return false;
      }
    },
  };
  if (navigator.webdriver) exposeForAutomation(editor);
  return editor;
}

declare global {
  interface Window {
    __prynEditorAutomation?: { editor: PrynEditor; parseHtml(html: string): string; renderJson(json: string): string };
  }
}

/** Under WebDriver the end-to-end tests reach the editor and the dialect's own parse and render. */
function exposeForAutomation(editor: PrynEditor): void {
  window.__prynEditorAutomation = {
    editor,
    parseHtml: (html) => documentJsonText(parseDocumentHtml(html)),
    renderJson: (json) => renderDocumentHtml(documentFromJSON(JSON.parse(json))),
  };
}
