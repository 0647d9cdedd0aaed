// How a shape is drawn: a vector figure over a 100 × 100 box stretched to the
// shape's size, moved by (x, y) and turned, with its paragraph on top for
// boxes and ellipses; and the object frame while it is selected.
import type { Node as ProseNode } from "prosemirror-model";
import type { EditorView, ViewMutationRecord } from "prosemirror-view";
import { shapeWriteBack, type Box } from "../frame-math";
import { FramedObjectView } from "./framed-object-view";
import { showsText } from "../shape-attrs";

const SVG = "http://www.w3.org/2000/svg";
/** Room between the figure's edge and its text; clicks there select the shape. */
const TEXT_INSET = 8;

interface FigurePart {
  tag: "ellipse" | "rect" | "line" | "polygon";
  attrs: Record<string, string>;
  /** Filled with the line colour instead of the fill colour (the arrow's head). */
  strokeFilled?: boolean;
}

/** The figure of a shape kind in the 100 × 100 box. */
export function shapeFigure(kind: string): FigurePart[] {
  switch (kind) {
    case "ellipse":
      return [{ tag: "ellipse", attrs: { cx: "50", cy: "50", rx: "48", ry: "48" } }];
    case "round":
      return [{ tag: "rect", attrs: { x: "2", y: "2", width: "96", height: "96", rx: "16", ry: "16" } }];
    case "line":
      return [{ tag: "line", attrs: { x1: "2", y1: "50", x2: "98", y2: "50" } }];
    case "arrow":
      return [
        { tag: "line", attrs: { x1: "2", y1: "50", x2: "78", y2: "50" } },
        { tag: "polygon", attrs: { points: "78,38 98,50 78,62" }, strokeFilled: true },
      ];
    default:
      return [{ tag: "rect", attrs: { x: "2", y: "2", width: "96", height: "96" } }];
  }
}

function drawFigure(attrs: ProseNode["attrs"]): SVGSVGElement {
  const svg = document.createElementNS(SVG, "svg");
  svg.setAttribute("viewBox", "0 0 100 100");
  svg.setAttribute("preserveAspectRatio", "none");
  svg.setAttribute("class", "zorel-shape-figure");
  svg.setAttribute("style", "position: absolute; inset: 0; width: 100%; height: 100%; overflow: visible; pointer-events: none;");
  const lineOnly = attrs.kind === "line" || attrs.kind === "arrow";
  for (const part of shapeFigure(attrs.kind)) {
    const element = document.createElementNS(SVG, part.tag);
    for (const [name, value] of Object.entries(part.attrs)) element.setAttribute(name, value);
    element.setAttribute("fill", part.strokeFilled ? attrs.stroke : lineOnly ? "none" : attrs.fill);
    element.setAttribute("stroke", attrs.stroke);
    element.setAttribute("stroke-width", String(attrs.strokeWidth));
    // The box is stretched to the shape's size; the line keeps its width in pixels.
    element.setAttribute("vector-effect", "non-scaling-stroke");
    svg.appendChild(element);
  }
  return svg;
}

export class ShapeView extends FramedObjectView {
  dom: HTMLElement;
  contentDOM: HTMLElement;
  private body: HTMLElement;
  private figure: SVGSVGElement | null = null;

  constructor(node: ProseNode, view: EditorView, getPos: () => number | undefined) {
    super(node, view, getPos);
    this.dom = document.createElement("div");
    this.dom.className = "zorel-shape-place";
    this.body = document.createElement("div");
    this.contentDOM = document.createElement("div");
    this.contentDOM.className = "zorel-shape-text";
    this.body.appendChild(this.contentDOM);
    this.dom.appendChild(this.body);
    // The shape's own text takes clicks as text; the ring around it selects the shape.
    this.body.addEventListener("mousedown", (event) => {
      if (this.frame || this.contentDOM.contains(event.target as Node)) return;
      event.preventDefault();
      this.selectSelf();
    });
    this.redraw();
  }

  protected box(): Box {
    const { attrs } = this.node;
    return { x: attrs.x, y: attrs.y, w: attrs.width, h: attrs.height };
  }

  protected floating(): boolean {
    return true;
  }

  protected writeBack(box: Box, rotate: number) {
    return shapeWriteBack(box, rotate);
  }

  protected frameBody(): HTMLElement {
    return this.body;
  }

  protected guideOrigin(): HTMLElement {
    return this.dom;
  }

  protected draw(box: Box, rotate: number): void {
    const { attrs } = this.node;
    this.dom.style.cssText = `position: relative; height: ${box.h}px;`;
    this.body.className = `zorel-shape zorel-shape-${attrs.kind}` + (this.frame ? " is-selected" : "");
    this.body.style.cssText =
      `position: absolute; left: ${box.x}px; top: ${box.y}px; width: ${box.w}px; height: ${box.h}px;` +
      ` box-sizing: border-box; padding: ${TEXT_INSET}px; opacity: ${attrs.opacity}; transform: rotate(${rotate}deg); transform-origin: center;`;
    const figure = drawFigure(attrs);
    if (this.figure) this.figure.replaceWith(figure);
    else this.body.insertBefore(figure, this.contentDOM);
    this.figure = figure;
    this.contentDOM.style.cssText = showsText(attrs.kind)
      ? "position: relative; width: 100%; height: 100%; font-size: 12px; overflow: hidden;"
      : "display: none;";
  }

  ignoreMutation(mutation: ViewMutationRecord): boolean {
    // While framed, redrawing must not make the editor re-read the selection.
    if (mutation.type === "selection") return !!this.frame;
    // Restyling the text box itself is drawing, not an edit of the text.
    if (mutation.type === "attributes" && mutation.target === this.contentDOM) return true;
    return !this.contentDOM.contains(mutation.target);
  }
}
