// The format-object panel: edits the selected image or shape. Every change
// writes the node's attribute at once.
import type { PrynEditor } from "../editor";
import { POSITION_ORIGINS, WRAP_LABELS } from "../image-attrs";
import { NumberField, ToolList } from "../toolbar/controls";
import { colorInputValue } from "../toolbar/fonts";
import { updateObjectAttrs, type SelectedObject } from "../toolbar/selection-state";

const UNSET_WIDTH = 200;
const UNSET_HEIGHT = 80;
const MIN_STEPPED_SIZE = 24;

const ORIGIN_LABELS: Record<(typeof POSITION_ORIGINS)[number], string> = { page: "Page", margin: "Margin", paragraph: "Paragraph" };

const BRING_FORWARD_NOTE = "Stacking order is not kept in documents yet";

/** The width and height the panel shows: rounded, with 200 × 80 when unset. */
export function shownSize(attrs: Record<string, unknown>): { width: number; height: number } {
  const width = typeof attrs.width === "number" && Number.isFinite(attrs.width) ? Math.round(attrs.width) : UNSET_WIDTH;
  const height = typeof attrs.height === "number" && Number.isFinite(attrs.height) ? Math.round(attrs.height) : UNSET_HEIGHT;
  return { width, height };
}

/** Reset size: the picture's natural size, or the shown size where that is unknown. */
export function resetSize(attrs: Record<string, unknown>): { width: number; height: number } {
  const shown = shownSize(attrs);
  const naturalWidth = Number(attrs.naturalWidth) || 0;
  const naturalHeight = Number(attrs.naturalHeight) || 0;
  return { width: naturalWidth || shown.width, height: naturalHeight || shown.height };
}

export function FormatPanel({ editor, object }: { editor: PrynEditor; object: SelectedObject }) {
  const attrs = object.node.attrs as Record<string, any>;
  const write = (change: Record<string, unknown>) => {
    const tr = updateObjectAttrs(editor.view.state, object.pos, change);
    if (tr) editor.view.dispatch(tr);
  };
  const image = object.kind === "image";
  const size = shownSize(attrs);
  return (
    <aside class="format-panel" aria-label="Format">
      <h2 class="format-panel-heading">Format</h2>
      <NumberField label="Width" value={size.width} step={1} min={MIN_STEPPED_SIZE} max={10000} unit="px" decimals={0} clampTyped={false} onChange={(width) => write({ width })} />
      <NumberField label="Height" value={size.height} step={1} min={MIN_STEPPED_SIZE} max={10000} unit="px" decimals={0} clampTyped={false} onChange={(height) => write({ height })} />
      {image && (
        <label class="format-field">
          <span>Wrap</span>
          <ToolList label="Wrap" value={attrs.wrap} options={WRAP_LABELS} onChange={(wrap) => write({ wrap })} />
        </label>
      )}
      <NumberField label="Rotation" value={attrs.rotate ?? 0} step={1} min={-360} max={360} unit="°" decimals={0} onChange={(rotate) => write({ rotate })} />
      {image ? (
        <>
          <label class="format-field">
            <span>Position relative to</span>
            <ToolList
              label="Position relative to"
              value={attrs.posFrom}
              options={POSITION_ORIGINS.map((origin) => [origin, ORIGIN_LABELS[origin]] as const)}
              onChange={(posFrom) => write({ posFrom })}
            />
          </label>
          <NumberField label="Border" value={attrs.borderWidth} step={1} min={0} max={100} unit="px" decimals={0} onChange={(borderWidth) => write({ borderWidth })} />
          <ColorField label="Border color" value={attrs.borderColor} fallback="#000000" onChange={(borderColor) => write({ borderColor })} />
          <NumberField label="Corners" value={attrs.radius} step={1} min={0} max={1000} unit="px" decimals={0} onChange={(radius) => write({ radius })} />
          <label class="format-field">
            <span>Opacity</span>
            <input type="range" min={0} max={1} step={0.05} value={attrs.opacity} aria-label="Opacity" onInput={(event) => write({ opacity: Number(event.currentTarget.value) })} />
          </label>
          <label class="format-check">
            <input type="checkbox" checked={attrs.shadow === true} onChange={(event) => write({ shadow: event.currentTarget.checked })} />
            <span>Shadow</span>
          </label>
          <label class="format-field">
            <span>Alt text</span>
            <input type="text" value={attrs.alt ?? ""} aria-label="Alt text" onInput={(event) => write({ alt: event.currentTarget.value })} />
          </label>
          <div class="format-buttons">
            <button type="button" class="tool-btn" onClick={() => write(resetSize(attrs))}>Reset size</button>
            <button type="button" class="tool-btn" disabled title={BRING_FORWARD_NOTE}>Bring forward</button>
            <button type="button" class="tool-btn" disabled title={BRING_FORWARD_NOTE}>Send backward</button>
          </div>
        </>
      ) : (
        <>
          <ColorField label="Fill" value={attrs.fill} fallback="#ffffff" onChange={(fill) => write({ fill })} />
          <ColorField label="Line" value={attrs.stroke} fallback="#1c1713" onChange={(stroke) => write({ stroke })} />
        </>
      )}
    </aside>
  );
}

function ColorField({ label, value, fallback, onChange }: { label: string; value: string | null; fallback: string; onChange: (color: string) => void }) {
  return (
    <label class="format-field">
      <span>{label}</span>
      <input type="color" aria-label={label} value={colorInputValue(value, fallback)} onInput={(event) => onChange(event.currentTarget.value)} />
    </label>
  );
}
