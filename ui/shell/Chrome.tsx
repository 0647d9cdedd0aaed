// The window's chrome: title bar, appearance toggle, palette picker, start
// card and status bar. They show state and call back; the shell decides.
import type { ComponentChildren, RefObject } from "preact";
import { useRef, useState } from "preact/hooks";
import { PALETTES, paletteById } from "./appearance";
import type { Appearance, Palette } from "./appearance";
import type { Counts } from "./documentRules";
import { countsLabel } from "./documentRules";
import { FloatingMenu } from "../common/FloatingMenu";
import { PRODUCT_NAME } from "./identity";
import { SAMPLES } from "./flows";
import type { RecentFile, SaveKind } from "./flows";
import { Wordmark } from "./Wordmark";

const APPEARANCE_CHOICES: ReadonlyArray<{ value: Appearance; label: string }> = [
  { value: "light", label: "Light" },
  { value: "dark", label: "Dark" },
  { value: "system", label: "System" },
];

function AppearanceToggle({ value, onChange }: { value: Appearance; onChange: (value: Appearance) => void }) {
  return (
    <div class="appearance-toggle" role="group" aria-label="Appearance">
      {APPEARANCE_CHOICES.map((choice) => (
        <button
          type="button"
          key={choice.value}
          class={`appearance-btn${value === choice.value ? " is-active" : ""}`}
          aria-pressed={value === choice.value}
          onClick={() => onChange(choice.value)}
        >
          {choice.label}
        </button>
      ))}
    </div>
  );
}

function Swatches({ palette }: { palette: Palette }) {
  return (
    <span class="palette-swatches" aria-hidden="true">
      {palette.swatches.map((colour) => (
        <span key={colour} class="palette-swatch" style={{ background: colour }} />
      ))}
    </span>
  );
}

function PalettePicker({ value, onChange }: { value: string; onChange: (id: string) => void }) {
  const [open, setOpen] = useState(false);
  const anchor = useRef<HTMLButtonElement>(null);
  const current = paletteById(value);
  return (
    <>
      <button
        ref={anchor}
        type="button"
        class={`palette-btn${open ? " is-active" : ""}`}
        title="Color theme"
        aria-label={`Theme: ${current.label}`}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        <Swatches palette={current} />
        <span class="palette-label">{current.label}</span>
      </button>
      {open && (
        <FloatingMenu anchor={anchor} align="end" onClose={() => setOpen(false)} class="palette-menu" label="Color theme">
          {PALETTES.map((palette) => (
            <button
              type="button"
              role="menuitemradio"
              aria-checked={palette.id === value}
              key={palette.id}
              class={`menu-item palette-item${palette.id === value ? " is-selected" : ""}`}
              onClick={() => {
                onChange(palette.id);
                setOpen(false);
              }}
            >
              <Swatches palette={palette} />
              <span>{palette.label}</span>
            </button>
          ))}
        </FloatingMenu>
      )}
    </>
  );
}

const SAVE_KINDS: ReadonlyArray<{ kind: SaveKind; label: string }> = [
  { kind: "docx", label: "Word (.docx)" },
  { kind: "pdf", label: "PDF" },
  { kind: "pdf-standard", label: "PDF (standard fonts)" },
  { kind: "txt", label: "Text (.txt)" },
];

export interface TitleBarProps {
  documentName: string | null;
  dirty: boolean;
  loading: boolean;
  appearance: Appearance;
  palette: string;
  saveAsOpen: boolean;
  saveAsAnchor: RefObject<HTMLButtonElement>;
  indicator?: ComponentChildren;
  onAbout: () => void;
  onAppearance: (value: Appearance) => void;
  onPalette: (id: string) => void;
  onFocus: () => void;
  onNew: () => void;
  onOpen: () => void;
  onSaveAsToggle: (open: boolean) => void;
  onSaveAs: (kind: SaveKind) => void;
}

export function TitleBar(props: TitleBarProps) {
  const { documentName, dirty } = props;
  return (
    <header class="titlebar">
      <button type="button" class="brand" title={`About ${PRODUCT_NAME}`} onClick={props.onAbout}>
        <img class="brand-icon" src="/zorel-icon.png" width={20} height={20} alt="" />
        <Wordmark size="title" />
      </button>
      {documentName !== null && (
        <>
          <span class="titlebar-rule" aria-hidden="true" />
          <span class="doc-title" title={dirty ? `${documentName} — unsaved changes` : documentName}>
            <span class="doc-title-name">{documentName}</span>
            {dirty && <span class="doc-dirty is-dirty" role="img" aria-label="Unsaved changes" />}
          </span>
        </>
      )}
      <div class="file-actions">
        {props.indicator}
        <AppearanceToggle value={props.appearance} onChange={props.onAppearance} />
        <PalettePicker value={props.palette} onChange={props.onPalette} />
        <button type="button" class="btn btn-quiet" title="Hide toolbars (Esc to exit)" onClick={props.onFocus}>
          Focus
        </button>
        <button type="button" class="btn" onClick={props.onNew}>
          New
        </button>
        <button type="button" class="btn btn-primary" onClick={props.onOpen}>
          Open
        </button>
        <button
          ref={props.saveAsAnchor}
          type="button"
          class={`btn${props.saveAsOpen ? " is-active" : ""}`}
          disabled={props.loading}
          aria-haspopup="menu"
          aria-expanded={props.saveAsOpen}
          onClick={() => props.onSaveAsToggle(!props.saveAsOpen)}
        >
          Save As
        </button>
        {props.saveAsOpen && (
          <FloatingMenu anchor={props.saveAsAnchor} align="end" onClose={() => props.onSaveAsToggle(false)} class="save-as-menu" label="Save As">
            {SAVE_KINDS.map((item) => (
              <button
                type="button"
                role="menuitem"
                key={item.kind}
                class="menu-item"
                onClick={() => {
                  props.onSaveAsToggle(false);
                  props.onSaveAs(item.kind);
                }}
              >
                {item.label}
              </button>
            ))}
          </FloatingMenu>
        )}
      </div>
    </header>
  );
}

export interface StartCardProps {
  onOpen: () => void;
  onBlank: () => void;
  onTemplate: () => void;
  onSample: (id: string) => void;
}

export function StartCard({ onOpen, onBlank, onTemplate, onSample }: StartCardProps) {
  return (
    <section class="empty-card">
      <h1>Open a document, then make the small edits you used to need Acrobat for.</h1>
      <p>
        Pryn Write opens PDFs, Word, Pages, and text files. Open a PDF to highlight, fill forms, sign, merge, or
        split. Or start from an Avrel Recruiting template and export a Word file.
      </p>
      <div class="empty-card-actions">
        <button type="button" class="btn btn-primary btn-large" onClick={onOpen}>
          Open
        </button>
        <button type="button" class="btn btn-large" onClick={onTemplate}>
          New from template
        </button>
        <button type="button" class="btn btn-large" onClick={onBlank}>
          Blank document
        </button>
      </div>
      <div class="sample-row">
        <span class="sample-row-label">Try a sample</span>
        {SAMPLES.map((sample) => (
          <button type="button" key={sample.id} class="link-button" onClick={() => onSample(sample.id)}>
            {sample.label}
          </button>
        ))}
      </div>
    </section>
  );
}

export function RecentList({ files, onOpen }: { files: RecentFile[]; onOpen: (file: RecentFile) => void }) {
  return (
    <nav class="recent-list" aria-label="Recent files">
      <h2>Recent</h2>
      {files.map((file) => (
        <button type="button" key={file.path} class="recent-item" title={file.path} onClick={() => onOpen(file)}>
          {file.name}
        </button>
      ))}
    </nav>
  );
}

export interface StatusBarProps {
  documentName: string | null;
  message: string;
  counts: Counts;
  desktop: boolean;
  zoom: ComponentChildren;
}

export function StatusBar({ documentName, message, counts, desktop, zoom }: StatusBarProps) {
  return (
    <footer class="statusbar">
      <span class="status-name">{documentName ?? "No file"}</span>
      <span class="status-text">{message}</span>
      <span class="status-counts">{countsLabel(counts)}</span>
      {zoom}
      <span class="status-label">{desktop ? "Desktop" : "Web preview"}</span>
    </footer>
  );
}
