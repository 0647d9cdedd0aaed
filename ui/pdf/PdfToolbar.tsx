// The workspace's toolbar: the eight marking tools (arrow keys move between
// them), the mark colour, the page operations and "Edit as document".
import { useRef } from "preact/hooks";
import type { PdfTool } from "./marks";
import { PDF_TOOLS } from "./marks";

interface PdfToolbarProps {
  tool: PdfTool;
  color: string;
  smallerPictures: boolean;
  /** The PDF could not be read: only what needs no pages stays enabled. */
  unreadable: boolean;
  onTool: (tool: PdfTool) => void;
  onColor: (color: string) => void;
  onSmallerPictures: (on: boolean) => void;
  onMerge: () => void;
  onExtract: () => void;
  onApplyOrder: () => void;
  onCompress: () => void;
  onEditAsDocument: () => void;
}

const UNREADABLE = "This PDF cannot be read.";

/** The tool an arrow, Home or End key moves to from `tool`, or null for other keys. */
export function toolForKey(tool: PdfTool, key: string): PdfTool | null {
  const at = PDF_TOOLS.findIndex((entry) => entry.tool === tool);
  const last = PDF_TOOLS.length - 1;
  const target =
    key === "ArrowRight" || key === "ArrowDown"
      ? (at + 1) % PDF_TOOLS.length
      : key === "ArrowLeft" || key === "ArrowUp"
        ? (at + last) % PDF_TOOLS.length
        : key === "Home"
          ? 0
          : key === "End"
            ? last
            : null;
  return target === null ? null : PDF_TOOLS[target].tool;
}

export function PdfToolbar(props: PdfToolbarProps) {
  const { tool, unreadable } = props;
  const tools = useRef<HTMLDivElement>(null);
  const disabledTitle = unreadable ? UNREADABLE : undefined;

  const onToolKey = (event: KeyboardEvent) => {
    const next = toolForKey(tool, event.key);
    if (!next) return;
    event.preventDefault();
    props.onTool(next);
    tools.current?.querySelector<HTMLButtonElement>(`[data-tool="${next}"]`)?.focus();
  };

  return (
    <div class="pdf-toolbar" role="toolbar" aria-label="PDF tools">
      <div class="pdf-tools" ref={tools} role="radiogroup" aria-label="Marking tool" onKeyDown={onToolKey}>
        {PDF_TOOLS.map((entry) => (
          <button
            type="button"
            key={entry.tool}
            data-tool={entry.tool}
            role="radio"
            aria-checked={entry.tool === tool}
            tabIndex={entry.tool === tool ? 0 : -1}
            class={`btn${entry.tool === tool ? " on" : ""}`}
            onClick={() => props.onTool(entry.tool)}
          >
            {entry.label}
          </button>
        ))}
      </div>
      <input type="color" title="Mark color" aria-label="Mark color" value={props.color} onInput={(event) => props.onColor(event.currentTarget.value)} />
      <button type="button" class="btn" onClick={props.onMerge} disabled={unreadable} title={disabledTitle}>
        Merge…
      </button>
      <button type="button" class="btn" onClick={props.onExtract} disabled={unreadable} title={disabledTitle}>
        Extract pages
      </button>
      <button type="button" class="btn" onClick={props.onApplyOrder} disabled={unreadable} title={disabledTitle}>
        Apply order
      </button>
      <button type="button" class="btn" onClick={props.onCompress} disabled={unreadable} title={disabledTitle}>
        Compress
      </button>
      <label class="pdf-option" title="Also make large pictures smaller (photos become JPEG); text stays as it is.">
        <input type="checkbox" checked={props.smallerPictures} onChange={(event) => props.onSmallerPictures(event.currentTarget.checked)} />
        Smaller pictures
      </label>
      <button
        type="button"
        class="btn btn-primary"
        onClick={props.onEditAsDocument}
        disabled={unreadable}
        title={unreadable ? "This PDF cannot be read, so it cannot be rebuilt." : undefined}
      >
        Edit as document
      </button>
    </div>
  );
}
