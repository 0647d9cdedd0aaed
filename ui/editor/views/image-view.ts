// How an image is drawn in the editor: a wrapper classed by its wrap mode,
// floated or taken out of the flow, moved by its float offset, turned, cropped,
// bordered and shadowed; and the object frame while it is selected.
import type { Node as ProseNode } from "prosemirror-model";
import type { EditorView } from "prosemirror-view";
import { DEFAULT_IMAGE_WIDTH, displayHeight, isMovableWrap } from "../image-attrs";
import { imageWriteBack, PIXELS_PER_INCH, type Box } from "../frame-math";
import { FramedObjectView } from "./framed-object-view";

/** The wrapper's classes and layout style for an image's attributes. */
export function imageWrapperLayout(attrs: ProseNode["attrs"], box: Box, rotate: number): { className: string; style: string } {
  const wrap = attrs.wrap as string;
  const moved = isMovableWrap(wrap);
  const declarations = [`width: ${box.w}px`, `height: ${box.h}px`, "position: relative", "line-height: 0"];
  if (wrap === "square" || wrap === "tight") declarations.push("float: left");
  if (wrap === "top-bottom") declarations.push("display: block", "margin-left: auto", "margin-right: auto");
  if (wrap === "inline") declarations.push("display: inline-block");
  if (wrap === "behind" || wrap === "front") {
    // Out of the flow but, without left/top, still drawn from its place in it.
    declarations.push("position: absolute", `z-index: ${wrap === "behind" ? -1 : 3}`);
  }
  // Margins move the picture together with the room the text leaves for it.
  if (moved) declarations.push(`margin-left: ${box.x}px`, `margin-top: ${box.y}px`);
  if (rotate) declarations.push(`transform: rotate(${rotate}deg)`, "transform-origin: center");
  const classes = ["zorel-img", `zorel-img-${wrap}`];
  if (wrap !== "inline") classes.push("is-floating");
  return { className: classes.join(" "), style: declarations.join("; ") };
}

/** The picture's own style: stretched to the box, opacity, radius, border, shadow and crop. */
export function imagePictureStyle(attrs: ProseNode["attrs"]): string {
  const declarations = ["display: block", "width: 100%", "height: 100%", "object-fit: fill", "box-sizing: border-box"];
  if (attrs.opacity !== 1) declarations.push(`opacity: ${attrs.opacity}`);
  if (attrs.radius) declarations.push(`border-radius: ${attrs.radius}px`);
  if (attrs.borderWidth) declarations.push(`border: ${attrs.borderWidth}px solid ${attrs.borderColor}`);
  if (attrs.shadow) declarations.push("box-shadow: 0 8px 18px rgba(0,0,0,0.28)");
  if (attrs.cropT || attrs.cropR || attrs.cropB || attrs.cropL) {
    declarations.push(`clip-path: inset(${attrs.cropT}% ${attrs.cropR}% ${attrs.cropB}% ${attrs.cropL}%)`);
  }
  return declarations.join("; ");
}

export class ImageView extends FramedObjectView {
  dom: HTMLElement;
  private picture: HTMLImageElement;

  constructor(node: ProseNode, view: EditorView, getPos: () => number | undefined) {
    super(node, view, getPos);
    this.dom = document.createElement("div");
    this.dom.setAttribute("contenteditable", "false");
    this.dom.addEventListener("contextmenu", (event) => event.preventDefault());
    this.picture = document.createElement("img");
    this.picture.draggable = false;
    this.dom.appendChild(this.picture);
    this.redraw();
  }

  protected box(): Box {
    const { attrs } = this.node;
    return { x: attrs.floatX * PIXELS_PER_INCH, y: attrs.floatY * PIXELS_PER_INCH, w: attrs.width || DEFAULT_IMAGE_WIDTH, h: displayHeight(attrs) };
  }

  protected floating(): boolean {
    return isMovableWrap(this.node.attrs.wrap);
  }

  protected writeBack(box: Box, rotate: number) {
    return imageWriteBack(box, rotate);
  }

  protected frameBody(): HTMLElement {
    return this.dom;
  }

  protected guideOrigin(): HTMLElement {
    return this.dom.parentElement ?? this.dom;
  }

  protected draw(box: Box, rotate: number): void {
    const { attrs } = this.node;
    const layout = imageWrapperLayout(attrs, box, rotate);
    this.dom.className = layout.className + (this.frame ? " is-selected" : "");
    this.dom.style.cssText = layout.style;
    // Behind the text an image takes no clicks until it is selected.
    if (attrs.wrap === "behind" && !this.frame) this.dom.style.pointerEvents = "none";
    this.dom.dataset.wrap = attrs.wrap;
    if (this.picture.getAttribute("src") !== attrs.src) this.picture.src = attrs.src ?? "";
    this.picture.alt = attrs.alt ?? "";
    if (attrs.title) this.picture.title = attrs.title;
    else this.picture.removeAttribute("title");
    this.picture.style.cssText = imagePictureStyle(attrs);
  }

  ignoreMutation(): boolean {
    return true;
  }
}
