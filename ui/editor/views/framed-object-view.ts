// What image and shape views share: the object frame while selected, redrawing
// from the node, and storing a drag's result as one attribute write.
import type { Attrs, Node as ProseNode } from "prosemirror-model";
import { NodeSelection } from "prosemirror-state";
import type { EditorView, NodeView } from "prosemirror-view";
import type { Box } from "../frame-math";
import { attachFrame, frameOwnsEvent, type ObjectFrame } from "../object-frame";

export abstract class FramedObjectView implements NodeView {
  abstract dom: HTMLElement;
  protected frame: ObjectFrame | null = null;

  constructor(
    protected node: ProseNode,
    private readonly view: EditorView,
    private readonly getPos: () => number | undefined,
  ) {}

  /** The object's box as its attributes give it. */
  protected abstract box(): Box;
  /** Draws the object at a box and rotation (also while dragging). */
  protected abstract draw(box: Box, rotate: number): void;
  /** Whether the object may be moved and snaps to guides. */
  protected abstract floating(): boolean;
  /** The attributes a drag's result is stored as. */
  protected abstract writeBack(box: Box, rotate: number): Attrs;
  /** The element the frame is laid over. */
  protected abstract frameBody(): HTMLElement;
  /** The element guides are drawn in. */
  protected abstract guideOrigin(): HTMLElement;

  protected redraw(): void {
    this.draw(this.box(), this.node.attrs.rotate);
  }

  update(node: ProseNode): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.redraw();
    return true;
  }

  selectNode(): void {
    this.frame?.destroy();
    this.frame = attachFrame({
      body: this.frameBody(),
      origin: this.guideOrigin(),
      box: () => this.box(),
      rotation: () => this.node.attrs.rotate,
      floating: () => this.floating(),
      preview: (box, rotate) => this.draw(box, rotate),
      commit: (box, rotate) => this.store(box, rotate),
    });
    this.redraw();
  }

  deselectNode(): void {
    this.frame?.destroy();
    this.frame = null;
    this.redraw();
  }

  private store(box: Box, rotate: number): void {
    const pos = this.getPos();
    if (pos === undefined) return;
    const tr = this.view.state.tr.setNodeMarkup(pos, undefined, { ...this.node.attrs, ...this.writeBack(box, rotate) });
    this.view.dispatch(tr.setSelection(NodeSelection.create(tr.doc, pos)));
  }

  /** Selects this object (a click on it outside its text). */
  protected selectSelf(): void {
    const pos = this.getPos();
    if (pos === undefined) return;
    this.view.dispatch(this.view.state.tr.setSelection(NodeSelection.create(this.view.state.doc, pos)));
    this.view.focus();
  }

  stopEvent(event: Event): boolean {
    return frameOwnsEvent(this.frame, event, this.floating());
  }

  destroy(): void {
    this.frame?.destroy();
  }
}
