// The Write tab: clipboard, font, proofing, style, lists, alignment, spacing,
// paragraph and image groups.
import type { EditorState } from "prosemirror-state";
import type { PrynEditor } from "../editor";
import { PopupButton } from "../../common/PopupButton";
import { currentParagraphLayout, insertShape, setParagraphLayout } from "../commands";
import type { ParagraphLayout, TextAlign } from "../paragraph-layout";
import { WRAP_LABELS, type WrapMode } from "../image-attrs";
import type { ShapeKind } from "../shape-attrs";
import { schema } from "../schema";
import { PAINTER_LABELS, type PainterMode } from "../painter/painter";
import { ColorPicker, NumberField, runOn, ToolButton, ToolGroup, ToolList } from "./controls";
import {
  DOCUMENT_FONT_STACK,
  FONT_LIST,
  FONT_SIZES,
  HIGHLIGHT_SWATCHES,
  SHADE_SWATCHES,
  TEXT_COLOR_SWATCHES,
  fontEntryFor,
  grownSize,
  shrunkSize,
} from "./fonts";
import { clipboardTextAsHtml, insertHtmlContent } from "./insert-content";
import { defaultTextPointsAt, PARAGRAPH_STYLES, paragraphStyleAt, setParagraphStyle } from "../paragraph-styles";
import { TableTools } from "./TableTools";
import { currentAlign, currentFontSize, inList, markActive, selectedObject, textStyleValue, updateObjectAttrs } from "./selection-state";
import type { CaseKind } from "./text-tools";
import { changeCaseCommand, clearFormattingCommand, decreaseIndent, increaseIndent, sortLinesCommand } from "./text-tools";

export interface ProofingProps {
  grammarAid: boolean;
  onToggleGrammarAid?: () => void;
  hasTable: boolean;
  onUntable?: () => void;
}

/** The toolbar state the editor host keeps for the Write tab. */
export interface WriteTabControls {
  painterMode: PainterMode;
  onPainterClick: () => void;
  onPainterDoubleClick: () => void;
  marksShown: boolean;
  onToggleMarks: () => void;
  onInsertImage: () => void;
}

export interface WriteTabProps extends ProofingProps, WriteTabControls {
  editor: PrynEditor;
  state: EditorState;
}

const STYLE_MARKS: ReadonlyArray<[string, string, string]> = [
  ["bold", "Bold", "B"],
  ["italic", "Italic", "I"],
  ["underline", "Underline", "U"],
  ["strike", "Strikethrough", "S"],
  ["subscript", "Subscript", "X₂"],
  ["superscript", "Superscript", "X²"],
];

const ALIGNMENTS: ReadonlyArray<[TextAlign, string]> = [
  ["left", "Align left"],
  ["center", "Align center"],
  ["right", "Align right"],
  ["justify", "Justify"],
];

const SHAPES: ReadonlyArray<[ShapeKind, string, string]> = [
  ["rect", "Insert rectangle", "Rect"],
  ["round", "Insert rounded rectangle", "Round"],
  ["ellipse", "Insert ellipse", "Oval"],
  ["line", "Insert line", "Line"],
  ["arrow", "Insert arrow", "Arrow"],
  ["textbox", "Insert text box", "Text box"],
];

const CASES: ReadonlyArray<readonly ["" | CaseKind, string]> = [
  ["", "Case"],
  ["sentence", "Sentence case"],
  ["lower", "lowercase"],
  ["upper", "UPPERCASE"],
  ["title", "Title Case"],
];

const LINE_SPACINGS: ReadonlyArray<readonly [string, string]> = [
  ["1", "1.0"],
  ["1.15", "1.15"],
  ["1.5", "1.5"],
  ["2", "2.0"],
];

const BORDERS: ReadonlyArray<readonly [string, string]> = [
  ["none", "No border"],
  ["box", "Box"],
  ["bottom", "Bottom"],
  ["top", "Top"],
];

const GRAMMAR_ON = "Grammar aid is on. Click to turn off underlines and Harper checks. Native spelling stays on.";
const GRAMMAR_OFF = "Grammar aid is off. Click to turn on grammar, word-usage, and readability underlines.";

/** The paste button: clipboard text as document content, else the web view's own paste. */
async function pasteFromClipboard(editor: PrynEditor): Promise<void> {
  let text = "";
  try {
    text = await navigator.clipboard.readText();
  } catch {
    text = "";
  }
  editor.focus();
  if (!text) {
    document.execCommand("paste");
    return;
  }
  const { from, to } = editor.view.state.selection;
  insertHtmlContent(editor.view, from, to, clipboardTextAsHtml(text));
}

export function WriteTab(props: WriteTabProps) {
  const { editor, state } = props;
  const layout = currentParagraphLayout(state);
  const writeLayout = (change: Partial<ParagraphLayout>) => runOn(editor, setParagraphLayout(change));
  const run = (name: string, ...args: unknown[]) => {
    editor.focus();
    editor.run(name, ...args);
  };
  const object = selectedObject(state);
  return (
    <div class="tool-strip" role="toolbar" aria-label="Write">
      <ToolGroup label="Clipboard">
        <ToolButton label="Paste" onClick={() => void pasteFromClipboard(editor)}>Paste</ToolButton>
        <ToolButton label="Cut" onClick={() => (editor.focus(), document.execCommand("cut"))}>Cut</ToolButton>
        <ToolButton label="Copy" onClick={() => (editor.focus(), document.execCommand("copy"))}>Copy</ToolButton>
        <ToolButton
          label={PAINTER_LABELS[props.painterMode]}
          active={props.painterMode !== "off"}
          onClick={props.onPainterClick}
          onDblClick={props.onPainterDoubleClick}
          class="painter-btn"
        >
          {props.painterMode === "locked" ? "Painter on" : "Paint"}
        </ToolButton>
      </ToolGroup>
      <ToolGroup label="Font">
        <ToolList
          label="Paragraph style"
          value={paragraphStyleAt(state)}
          options={PARAGRAPH_STYLES}
          onChange={(style) => runOn(editor, setParagraphStyle(style))}
        />
        <FontList editor={editor} value={textStyleValue(state, "fontFamily")} />
        <ToolList
          label="Font size"
          value={fontSizeShown(state)}
          options={sizeOptions(fontSizeShown(state))}
          onChange={(size) => (size ? run("setFontSize", size) : run("unsetFontSize"))}
        />
        <ToolButton label="Grow font" onClick={() => run("setFontSize", grownSize(currentFontSize(state)))}>A+</ToolButton>
        <ToolButton label="Shrink font" onClick={() => run("setFontSize", shrunkSize(currentFontSize(state)))}>A−</ToolButton>
        <ToolList
          label="Change case"
          value=""
          options={CASES}
          onChange={(kind) => {
            if (kind) runOn(editor, changeCaseCommand(kind));
          }}
        />
        <ToolButton label="Clear formatting" onClick={() => runOn(editor, clearFormattingCommand)}>Clear</ToolButton>
      </ToolGroup>
      <ToolGroup label="Proofing">
        <ToolButton
          label={props.grammarAid ? GRAMMAR_ON : GRAMMAR_OFF}
          active={props.grammarAid}
          disabled={!props.onToggleGrammarAid}
          onClick={() => props.onToggleGrammarAid?.()}
        >
          Grammar
        </ToolButton>
        <ToolButton
          label="Convert tables to paragraphs with tab-stop alignment"
          disabled={!props.hasTable || !props.onUntable}
          onClick={() => props.onUntable?.()}
        >
          Untable
        </ToolButton>
      </ToolGroup>
      <ToolGroup label="Style">
        {STYLE_MARKS.map(([name, label, text]) => (
          <ToolButton key={name} label={label} active={markActive(state, name)} onClick={() => run(name)} class={`mark-${name}`}>
            {text}
          </ToolButton>
        ))}
        <ColorPicker
          label="Text color"
          value={textStyleValue(state, "color")}
          fallback="#1c1713"
          swatches={TEXT_COLOR_SWATCHES}
          onChange={(color) => (color ? run("setColor", color) : run("unsetColor"))}
        />
        <ColorPicker
          label="Highlight"
          value={textStyleValue(state, "backgroundColor")}
          fallback="#fff3a0"
          swatches={HIGHLIGHT_SWATCHES}
          onChange={(color) => (color ? run("setHighlight", color) : run("unsetHighlight"))}
        />
      </ToolGroup>
      <ToolGroup label="Lists">
        <ToolButton label="Bulleted list" active={inList(state, schema.nodes.bulletList)} onClick={() => run("toggleBulletList")}>
          <span class="icon-list-bullets" aria-hidden="true">•≡</span>
        </ToolButton>
        <ToolButton label="Numbered list" active={inList(state, schema.nodes.orderedList)} onClick={() => run("toggleOrderedList")}>
          <span class="icon-list-numbers" aria-hidden="true">1≡</span>
        </ToolButton>
        <ToolButton label="Decrease indent" onClick={() => runOn(editor, decreaseIndent)}>⇤</ToolButton>
        <ToolButton label="Increase indent" onClick={() => runOn(editor, increaseIndent)}>⇥</ToolButton>
        <ToolButton label="Sort lines A to Z" onClick={() => runOn(editor, sortLinesCommand)}>A–Z</ToolButton>
        <ToolButton label="Show or hide paragraph marks" active={props.marksShown} onClick={props.onToggleMarks}>¶</ToolButton>
      </ToolGroup>
      <ToolGroup label="Align">
        {ALIGNMENTS.map(([align, label]) => (
          <ToolButton key={align} label={label} active={currentAlign(state) === align} onClick={() => run("setTextAlign", align)}>
            <span class={`icon-align icon-align-${align}`} aria-hidden="true">
              <i />
              <i />
              <i />
            </span>
          </ToolButton>
        ))}
      </ToolGroup>
      <ToolGroup label="Spacing">
        <ToolList
          label="Line spacing"
          value={String(layout?.lineHeight ?? 1.15)}
          options={LINE_SPACINGS}
          onChange={(value) => writeLayout({ lineHeight: Number(value) })}
        />
        <SpacingFields layout={layout} onChange={writeLayout} decimals={2} />
      </ToolGroup>
      <ToolGroup label="Paragraph">
        <ColorPicker
          label="Paragraph shading"
          value={layout?.shade || null}
          fallback="#f4eee3"
          swatches={SHADE_SWATCHES}
          onChange={(color) => writeLayout({ shade: color ?? "" })}
        />
        <ToolList
          label="Paragraph border"
          value={layout?.border ?? "none"}
          options={BORDERS}
          onChange={(border) => writeLayout({ border })}
        />
      </ToolGroup>
      <ToolGroup label="Table">
        <TableTools editor={editor} state={state} />
      </ToolGroup>
      <ToolGroup label="Image">
        <ToolButton label="Insert logo or image" onClick={props.onInsertImage}>Logo</ToolButton>
        {SHAPES.map(([kind, label, text]) => (
          <ToolButton key={kind} label={label} onClick={() => runOn(editor, insertShape(kind))}>
            {text}
          </ToolButton>
        ))}
        {object?.kind === "image" && <ImageWrapControls editor={editor} pos={object.pos} attrs={object.node.attrs} />}
      </ToolGroup>
    </div>
  );
}

/** The "Before" and "After" fields of both tabs. */
export function SpacingFields({ layout, onChange, decimals }: { layout: ParagraphLayout | null; onChange: (change: Partial<ParagraphLayout>) => void; decimals: number }) {
  return (
    <>
      <NumberField label="Before" value={layout?.spaceBefore ?? 0} step={1} min={0} max={72} unit="pt" decimals={decimals} onChange={(spaceBefore) => onChange({ spaceBefore })} />
      <NumberField label="After" value={layout?.spaceAfter ?? 0} step={1} min={0} max={72} unit="pt" decimals={decimals} onChange={(spaceAfter) => onChange({ spaceAfter })} />
    </>
  );
}

const DISTANCES: ReadonlyArray<[string, string]> = [
  ["distTop", "Top"],
  ["distBottom", "Bottom"],
  ["distLeft", "Left"],
  ["distRight", "Right"],
];

function ImageWrapControls({ editor, pos, attrs }: { editor: PrynEditor; pos: number; attrs: Record<string, any> }) {
  const write = (change: Record<string, unknown>) => {
    const tr = updateObjectAttrs(editor.view.state, pos, change);
    if (tr) editor.view.dispatch(tr);
  };
  const wrap = attrs.wrap as WrapMode;
  return (
    <div class="image-controls">
      <ToolList label="Text wrapping" value={wrap} options={WRAP_LABELS} onChange={(value) => write({ wrap: value })} />
      {wrap !== "inline" &&
        DISTANCES.map(([name, label]) => (
          <NumberField key={name} label={label} value={attrs[name]} step={0.05} min={0} max={2} unit="″" decimals={2} onChange={(value) => write({ [name]: value })} />
        ))}
      {wrap === "behind" && (
        <NumberField label="Opacity" value={Math.round((attrs.opacity ?? 1) * 100)} step={5} min={10} max={100} unit="%" decimals={0} onChange={(value) => write({ opacity: value / 100 })} />
      )}
    </div>
  );
}

/** The size the caret's text shows in: its own, else its block's default ("12pt"). */
function fontSizeShown(state: EditorState): string {
  return textStyleValue(state, "fontSize") ?? `${defaultTextPointsAt(state)}pt`;
}

/** "Size" (clears the run's size), the listed sizes, and the shown size when the list lacks it. */
function sizeOptions(shown: string): Array<readonly [string, string]> {
  const listed = FONT_SIZES.map((size) => [`${size}pt`, String(size)] as const);
  const extra = listed.some(([value]) => value === shown) ? [] : [[shown, shown.replace(/pt$/, "")] as const];
  return [["", "Size"], ...listed, ...extra];
}

function FontList({ editor, value }: { editor: PrynEditor; value: string | null }) {
  // A run without a font of its own shows in the document's.
  const entry = fontEntryFor(value ?? DOCUMENT_FONT_STACK);
  return (
    <PopupButton
      label="Font"
      class="tool-list font-list"
      style={{ fontFamily: entry?.stack }}
      align="start"
      menuClass="font-menu"
      face={entry?.label ?? "Font"}
    >
      {(close) =>
        FONT_LIST.map((font) => (
          <button
            key={font.label}
            type="button"
            role="menuitemradio"
            aria-checked={font === entry}
            class={`menu-item${font === entry ? " is-current" : ""}`}
            style={{ fontFamily: font.stack }}
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => {
              close();
              editor.focus();
              editor.run("setFontFamily", font.stack);
            }}
          >
            {font.label}
          </button>
        ))
      }
    </PopupButton>
  );
}
