// The toolbar's building blocks: tool buttons, groups, colour pickers, number
// fields and lists, and running a command from one of them.
import type { ComponentChildren } from "preact";
import { useState } from "preact/hooks";
import type { Command } from "prosemirror-state";
import type { PrynEditor } from "../editor";
import { colorInputValue } from "./fonts";
import { formatFieldValue, parseFieldValue } from "./number-field";

/** Runs a command on the editor with the editor focused. */
export function runOn(editor: PrynEditor, command: Command): boolean {
  editor.focus();
  return command(editor.view.state, editor.view.dispatch, editor.view);
}

interface ToolButtonProps {
  label: string;
  active?: boolean;
  disabled?: boolean;
  onClick: () => void;
  onDblClick?: () => void;
  children: ComponentChildren;
  class?: string;
}

export function ToolButton({ label, active = false, disabled, onClick, onDblClick, children, class: extra }: ToolButtonProps) {
  return (
    <button
      type="button"
      class={`tool-btn${active ? " is-active" : ""}${extra ? ` ${extra}` : ""}`}
      title={label}
      aria-label={label}
      aria-pressed={active}
      disabled={disabled}
      // Keep the editor's selection: the button acts on it.
      onMouseDown={(event) => event.preventDefault()}
      onClick={onClick}
      onDblClick={onDblClick}
    >
      {children}
    </button>
  );
}

export function ToolGroup({ label, children }: { label: string; children: ComponentChildren }) {
  return (
    <div class="tool-group" role="group" aria-label={label}>
      <div class="tool-group-row">{children}</div>
      <div class="tool-group-label">{label}</div>
    </div>
  );
}

interface ColorPickerProps {
  label: string;
  value: string | null;
  fallback: string;
  swatches: readonly string[];
  onChange: (color: string | null) => void;
}

export function ColorPicker({ label, value, fallback, swatches, onChange }: ColorPickerProps) {
  return (
    <div class="color-picker">
      <input
        type="color"
        title={label}
        aria-label={label}
        value={colorInputValue(value, fallback)}
        onInput={(event) => onChange(event.currentTarget.value)}
      />
      <div class="color-swatches" role="group" aria-label={`${label} swatches`}>
        {swatches.map((swatch) => (
          <button
            type="button"
            key={swatch}
            class="color-swatch"
            style={{ background: swatch }}
            title={swatch}
            aria-label={swatch}
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => onChange(swatch)}
          />
        ))}
        <button type="button" class="color-none" onMouseDown={(event) => event.preventDefault()} onClick={() => onChange(null)}>
          None
        </button>
      </div>
    </div>
  );
}

interface NumberFieldProps {
  label: string;
  value: number;
  step: number;
  min: number;
  max: number;
  unit: string;
  decimals: number;
  onChange: (value: number) => void;
  /** Bounds for the step buttons only; typed values are written unchanged. */
  clampTyped?: boolean;
}

/** A number field: typed values are read as decimals, clamped and applied at once; unreadable text is ignored. */
export function NumberField({ label, value, step, min, max, unit, decimals, onChange, clampTyped = true }: NumberFieldProps) {
  const [draft, setDraft] = useState<string | null>(null);
  const shown = formatFieldValue(value, step, decimals);
  return (
    <label class="spinner">
      <span class="spinner-caption">{label}</span>
      <input
        type="number"
        aria-label={label}
        step={step}
        min={min}
        max={max}
        value={draft ?? shown}
        onInput={(event) => {
          const text = event.currentTarget.value;
          const bounds = clampTyped ? { min, max } : { min: -Infinity, max: Infinity };
          const parsed = parseFieldValue(text, bounds);
          if (parsed === null) {
            setDraft(text);
            return;
          }
          // A clamped value replaces what was typed; an exact one keeps the text being typed ("0.").
          setDraft(parsed === Number(text) ? text : null);
          onChange(parsed);
        }}
        onBlur={() => setDraft(null)}
      />
      <span class="spinner-unit">{unit}</span>
    </label>
  );
}

interface ListProps<T extends string> {
  label: string;
  value: T;
  options: ReadonlyArray<readonly [T, string]>;
  onChange: (value: T) => void;
}

export function ToolList<T extends string>({ label, value, options, onChange }: ListProps<T>) {
  return (
    <select
      class="tool-list"
      title={label}
      aria-label={label}
      value={value}
      onChange={(event) => onChange(event.currentTarget.value as T)}
    >
      {options.map(([key, text]) => (
        <option key={key} value={key}>
          {text}
        </option>
      ))}
    </select>
  );
}
