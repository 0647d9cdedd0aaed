// The toolbar stack: the "Write" and "Layout" tabs with the "View" and
// "Review" menus at the row's end, and the chosen tab's tool strip.
import type { ComponentChildren } from "preact";
import type { EditorState } from "prosemirror-state";
import type { PrynEditor } from "../editor";
import { NOT_YET_AVAILABLE } from "../../common/messages";
import { PopupButton } from "../../common/PopupButton";
import type { ZoomMode } from "../../common/zoom";
import type { PageSettings } from "../page-view/page-settings";
import { LayoutTab } from "./LayoutTab";
import { WriteTab, type WriteTabControls } from "./WriteTab";

export type ToolbarTab = "write" | "layout";

/** Review features arrive with their own parts; an absent action leaves its item disabled. */
export interface ReviewActions {
  grammarAid: boolean;
  onToggleGrammarAid?: () => void;
  onCheckDocument?: () => void;
  onOpenChecks?: () => void;
  rewriteAvailable: boolean;
  onRewrite?: () => void;
  hasTable: boolean;
  onUntable?: () => void;
  onResume?: () => void;
  tracking: boolean;
  onToggleTracking?: () => void;
  onAcceptAll?: () => void;
  onRejectAll?: () => void;
  onCompare?: () => void;
  onMailMerge?: () => void;
}

/** What the shell hands down about the page view. */
export interface PageViewControls {
  pageSettings: PageSettings;
  onPageSettingsChange: (settings: PageSettings) => void;
  showRulers: boolean;
  onToggleRulers: () => void;
  zoom: number;
  zoomMode: ZoomMode;
}

export interface ToolbarStackProps extends PageViewControls, WriteTabControls {
  editor: PrynEditor | null;
  state: EditorState | null;
  tab: ToolbarTab;
  onTab: (tab: ToolbarTab) => void;
  onFitWidth: () => void;
  onFitPage: () => void;
  onActualSize: () => void;
  review: ReviewActions;
}

export function ToolbarStack(props: ToolbarStackProps) {
  const { editor, state, tab } = props;
  return (
    <div class="toolbar-stack">
      <div class="tool-tabs" role="tablist">
        <TabButton tab="write" current={tab} onTab={props.onTab}>Write</TabButton>
        <TabButton tab="layout" current={tab} onTab={props.onTab}>Layout</TabButton>
        <div class="tool-tabs-end">
          <ViewMenu {...props} />
          <ReviewMenu review={props.review} />
        </div>
      </div>
      {editor && state && tab === "write" && (
        <WriteTab
          {...props}
          editor={editor}
          state={state}
          grammarAid={props.review.grammarAid}
          onToggleGrammarAid={props.review.onToggleGrammarAid}
          hasTable={props.review.hasTable}
          onUntable={props.review.onUntable}
        />
      )}
      {editor && state && tab === "layout" && (
        <LayoutTab editor={editor} state={state} pageSettings={props.pageSettings} onPageSettingsChange={props.onPageSettingsChange} />
      )}
      {!(editor && state) && <div class="tool-strip" />}
    </div>
  );
}

function TabButton({ tab, current, onTab, children }: { tab: ToolbarTab; current: ToolbarTab; onTab: (tab: ToolbarTab) => void; children: ComponentChildren }) {
  return (
    <button type="button" role="tab" class={`tool-tab${tab === current ? " is-active" : ""}`} aria-selected={tab === current} onClick={() => onTab(tab)}>
      {children}
    </button>
  );
}

interface MenuItem {
  label: string;
  onSelect?: () => void;
  checked?: boolean;
  marked?: boolean;
  disabled?: boolean;
}
type MenuEntry = MenuItem | "separator";

function MenuButton({ label, entries }: { label: string; entries: MenuEntry[] }) {
  return (
    <PopupButton
      label={label}
      title={null}
      class="tool-tab tool-menu-btn"
      openClass="is-open"
      align="end"
      face={
        <>
          {label} <span aria-hidden="true">▾</span>
        </>
      }
    >
      {(close) =>
        entries.map((entry, index) =>
          entry === "separator" ? (
            <div key={index} class="menu-separator" role="separator" />
          ) : (
            <MenuRow key={entry.label} item={entry} close={close} />
          ),
        )
      }
    </PopupButton>
  );
}

function MenuRow({ item, close }: { item: MenuItem; close: () => void }) {
  const checkbox = item.checked !== undefined;
  return (
    <button
      type="button"
      role={checkbox ? "menuitemcheckbox" : "menuitem"}
      aria-checked={checkbox ? item.checked : undefined}
      class={`menu-item${item.marked || item.checked ? " is-current" : ""}`}
      disabled={item.disabled || !item.onSelect}
      title={item.onSelect ? undefined : NOT_YET_AVAILABLE}
      onClick={() => {
        item.onSelect?.();
        // Checkbox items stay open so that the change can be seen.
        if (!checkbox) close();
      }}
    >
      <span class="menu-check" aria-hidden="true">{item.marked || item.checked ? "✓" : ""}</span>
      {item.label}
    </button>
  );
}

function ViewMenu(props: ToolbarStackProps) {
  const entries: MenuEntry[] = [
    { label: "Rulers", checked: props.showRulers, onSelect: props.onToggleRulers },
    "separator",
    { label: "Fit width", marked: props.zoomMode === "width", onSelect: props.onFitWidth },
    { label: "Fit page", marked: props.zoomMode === "page", onSelect: props.onFitPage },
    { label: "100%", marked: props.zoomMode === "fixed" && Math.round(props.zoom * 100) === 100, onSelect: props.onActualSize },
  ];
  return <MenuButton label="View" entries={entries} />;
}

function ReviewMenu({ review }: { review: ReviewActions }) {
  const entries: MenuEntry[] = [
    { label: "Grammar aid", checked: review.grammarAid, onSelect: review.onToggleGrammarAid },
    "separator",
    { label: "Check document", onSelect: review.onCheckDocument },
    { label: "Writing checks…", onSelect: review.onOpenChecks },
    ...(review.rewriteAvailable ? (["separator", { label: "Improve this sentence", onSelect: review.onRewrite }] as MenuEntry[]) : []),
    "separator",
    { label: "Untable…", onSelect: review.onUntable, disabled: !review.hasTable },
    { label: "Avrel Resume", onSelect: review.onResume },
    "separator",
    { label: "Track changes", checked: review.tracking, onSelect: review.onToggleTracking },
    { label: "Accept all changes", onSelect: review.onAcceptAll },
    { label: "Reject all changes", onSelect: review.onRejectAll },
    { label: "Compare…", onSelect: review.onCompare },
    "separator",
    { label: "Mail merge…", onSelect: review.onMailMerge },
  ];
  return <MenuButton label="Review" entries={entries} />;
}
