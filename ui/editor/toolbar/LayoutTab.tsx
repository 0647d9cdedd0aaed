// The Layout tab: page settings (margins, orientation, size, columns, line
// numbers, hyphenation), breaks, and the paragraph's indents and spacing.
import type { EditorState } from "prosemirror-state";
import type { PrynEditor } from "../editor";
import { currentParagraphLayout, insertBreak, setParagraphLayout } from "../commands";
import type { ParagraphLayout } from "../paragraph-layout";
import type { Margins, MarginPreset, PageSettings, PageSize } from "../page-view/page-settings";
import { withMargin, withMarginPreset } from "../page-view/page-settings";
import { NumberField, ToolButton, ToolGroup, ToolList } from "./controls";
import { runOn } from "./controls";
import { SpacingFields } from "./WriteTab";

export interface LayoutTabProps {
  editor: PrynEditor;
  state: EditorState;
  pageSettings: PageSettings;
  onPageSettingsChange: (settings: PageSettings) => void;
}

const PRESETS: ReadonlyArray<readonly [MarginPreset, string]> = [
  ["normal", "Normal"],
  ["narrow", "Narrow"],
  ["wide", "Wide"],
  ["custom", "Custom"],
];

const SIZES: ReadonlyArray<readonly [PageSize, string]> = [
  ["letter", "Letter"],
  ["legal", "Legal"],
  ["a4", "A4"],
];

const MARGIN_SIDES: ReadonlyArray<keyof Margins> = ["top", "bottom", "left", "right"];

/** "1 column", "2 columns", "3 columns". */
export function columnsLabel(count: number): string {
  return `${count} column${count === 1 ? "" : "s"}`;
}

export function LayoutTab({ editor, state, pageSettings: settings, onPageSettingsChange: change }: LayoutTabProps) {
  const layout = currentParagraphLayout(state);
  const writeLayout = (value: Partial<ParagraphLayout>) => runOn(editor, setParagraphLayout(value));
  return (
    <div class="tool-strip" role="toolbar" aria-label="Layout">
      <ToolGroup label="Margins">
        <ToolList label="Margins" value={settings.marginPreset} options={PRESETS} onChange={(preset) => change(withMarginPreset(settings, preset))} />
        {settings.marginPreset === "custom" &&
          MARGIN_SIDES.map((side) => (
            <NumberField
              key={side}
              label={side[0].toUpperCase() + side.slice(1)}
              value={settings.margins[side]}
              step={0.1}
              min={0}
              max={3}
              unit="″"
              decimals={1}
              onChange={(inches) => change(withMargin(settings, side, inches))}
            />
          ))}
      </ToolGroup>
      <ToolGroup label="Orientation">
        {(["portrait", "landscape"] as const).map((orientation) => (
          <ToolButton
            key={orientation}
            label={orientation === "portrait" ? "Portrait" : "Landscape"}
            active={settings.orientation === orientation}
            onClick={() => change({ ...settings, orientation })}
          >
            <span class={`icon-page icon-page-${orientation}`} aria-hidden="true" />
          </ToolButton>
        ))}
      </ToolGroup>
      <ToolGroup label="Size">
        <ToolList label="Page size" value={settings.size} options={SIZES} onChange={(size) => change({ ...settings, size })} />
      </ToolGroup>
      <ToolGroup label="Columns">
        {([1, 2, 3] as const).map((columns) => (
          <ToolButton key={columns} label={columnsLabel(columns)} active={settings.columns === columns} onClick={() => change({ ...settings, columns })}>
            {String(columns)}
          </ToolButton>
        ))}
      </ToolGroup>
      <ToolGroup label="Breaks">
        <ToolButton label="Insert page break" onClick={() => runOn(editor, insertBreak("page"))}>Page</ToolButton>
        <ToolButton label="Insert section break" onClick={() => runOn(editor, insertBreak("section"))}>Section</ToolButton>
        <ToolButton label="Insert column break" onClick={() => runOn(editor, insertBreak("column"))}>Column</ToolButton>
      </ToolGroup>
      <ToolGroup label="Line numbers">
        <ToolButton label="Line numbers off" active={settings.lineNumbers === "off"} onClick={() => change({ ...settings, lineNumbers: "off" })}>Off</ToolButton>
        <ToolButton label="Continuous line numbers" active={settings.lineNumbers === "continuous"} onClick={() => change({ ...settings, lineNumbers: "continuous" })}>On</ToolButton>
      </ToolGroup>
      <ToolGroup label="Hyphenation">
        <ToolButton label="Hyphenation off" active={settings.hyphenation === "off"} onClick={() => change({ ...settings, hyphenation: "off" })}>Off</ToolButton>
        <ToolButton label="Automatic hyphenation" active={settings.hyphenation === "auto"} onClick={() => change({ ...settings, hyphenation: "auto" })}>Auto</ToolButton>
      </ToolGroup>
      <ToolGroup label="Indent">
        <NumberField label="Left" value={layout?.indentLeft ?? 0} step={0.1} min={0} max={3} unit="″" decimals={1} onChange={(indentLeft) => writeLayout({ indentLeft })} />
        <NumberField label="First" value={layout?.indentFirst ?? 0} step={0.1} min={-2} max={3} unit="″" decimals={1} onChange={(indentFirst) => writeLayout({ indentFirst })} />
        <NumberField label="Right" value={layout?.indentRight ?? 0} step={0.1} min={0} max={3} unit="″" decimals={1} onChange={(indentRight) => writeLayout({ indentRight })} />
      </ToolGroup>
      <ToolGroup label="Spacing">
        <SpacingFields layout={layout} onChange={writeLayout} decimals={1} />
      </ToolGroup>
    </div>
  );
}
