// Arrow keys move the selected image or shape: 1 pixel, 10 with Shift, never
// left of or above its origin. Each press is written at once.
import { NodeSelection, Plugin, type EditorState, type Transaction } from "prosemirror-state";
import { imageWriteBack, nudgeBox, PIXELS_PER_INCH, shapeWriteBack } from "../frame-math";
import { displayHeight } from "../image-attrs";

/** The transaction an arrow key makes for the selected object, or null when it does not apply. */
export function nudgeSelectedObject(state: EditorState, key: string, shift: boolean): Transaction | null {
  const selection = state.selection;
  if (!(selection instanceof NodeSelection)) return null;
  const { node, from } = selection;
  let attrs: Record<string, unknown>;
  if (node.type.name === "image") {
    const box = { x: node.attrs.floatX * PIXELS_PER_INCH, y: node.attrs.floatY * PIXELS_PER_INCH, w: node.attrs.width, h: displayHeight(node.attrs) };
    const moved = nudgeBox(box, key, shift);
    if (!moved) return null;
    // Only the stored offset changes; size and rotation stay as they are.
    const { floatX, floatY } = imageWriteBack(moved, node.attrs.rotate);
    attrs = { ...node.attrs, floatX, floatY };
  } else if (node.type.name === "zorelShape") {
    const moved = nudgeBox({ x: node.attrs.x, y: node.attrs.y, w: node.attrs.width, h: node.attrs.height }, key, shift);
    if (!moved) return null;
    attrs = { ...node.attrs, ...shapeWriteBack(moved, node.attrs.rotate) };
  } else return null;
  const tr = state.tr.setNodeMarkup(from, undefined, attrs);
  return tr.setSelection(NodeSelection.create(tr.doc, from));
}

export function objectKeys(): Plugin {
  return new Plugin({
    props: {
      handleKeyDown(view, event) {
        const target = event.target as HTMLElement | null;
        if (target?.closest?.("input, textarea")) return false;
        const tr = nudgeSelectedObject(view.state, event.key, event.shiftKey);
        if (!tr) return false;
        event.preventDefault();
        view.dispatch(tr);
        return true;
      },
    },
  });
}
