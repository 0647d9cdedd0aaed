// Tabs: an inline box reaching from where it starts to its stop (`to` inches
// from the text's left edge), at least 6 pixels wide. Widths are measured again
// after every update and whenever the editor changes size.
import { Plugin } from "prosemirror-state";
import type { Node as ProseNode } from "prosemirror-model";
import type { EditorView, NodeView } from "prosemirror-view";
import { PIXELS_PER_INCH } from "../frame-math";

export const MIN_TAB_WIDTH = 6;

/** The width of a tab starting `start` pixels from the text's left edge. */
export function tabWidth(start: number, to: number): number {
  return Math.max(MIN_TAB_WIDTH, to * PIXELS_PER_INCH - start);
}

export class TabView implements NodeView {
  dom: HTMLElement;

  constructor(node: ProseNode) {
    this.dom = document.createElement("span");
    this.dom.className = "zorel-tab";
    this.dom.dataset.tab = "1";
    this.dom.style.cssText = `display: inline-block; width: ${MIN_TAB_WIDTH}px;`;
    this.setStop(node);
  }

  private setStop(node: ProseNode): void {
    this.dom.dataset.to = String(node.attrs.to);
  }

  update(node: ProseNode): boolean {
    if (node.type.name !== "tab") return false;
    this.setStop(node);
    return true;
  }

  ignoreMutation(): boolean {
    return true;
  }
}

/** Measures every tab in document order, so a tab sees the widths of the tabs before it. */
export function measureTabs(root: HTMLElement): void {
  for (const tab of Array.from(root.querySelectorAll<HTMLElement>("span.zorel-tab"))) {
    const block = tab.closest("p, h1, h2, h3, li, td, th") as HTMLElement | null;
    if (!block) continue;
    const style = getComputedStyle(block);
    const textLeft = block.getBoundingClientRect().left + parseFloat(style.paddingLeft || "0") + parseFloat(style.borderLeftWidth || "0");
    tab.style.width = `${tabWidth(tab.getBoundingClientRect().left - textLeft, Number(tab.dataset.to) || 0)}px`;
  }
}

export function tabWidths(): Plugin {
  return new Plugin({
    view(view: EditorView) {
      const measure = () => measureTabs(view.dom);
      const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
      observer?.observe(view.dom);
      measure();
      return {
        update: measure,
        destroy: () => observer?.disconnect(),
      };
    },
  });
}
