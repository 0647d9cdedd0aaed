// The frame drawn round a selected image or shape: eight resize handles, a
// rotation handle above the top edge, and (for floating objects) a body that
// moves it. A drag captures the pointer, previews at most once per animation
// frame and writes the attributes once, on release.
import {
  moveBox,
  resizeBox,
  RESIZE_HANDLES,
  rotationAngle,
  snapBox,
  snapMatches,
  type Box,
  type ResizeHandle,
  type SnapMatch,
} from "./frame-math";

/** What the frame works on; the node view that owns the object supplies it. */
export interface FrameTarget {
  /** The drawn object; the frame is laid over it. */
  body: HTMLElement;
  /** The element guides are drawn in: the object's place in the flow. */
  origin: HTMLElement;
  box(): Box;
  rotation(): number;
  /** Whether the object may be moved and snaps to the guides. */
  floating(): boolean;
  /** Draws the object at a box and rotation while dragging. */
  preview(box: Box, rotate: number): void;
  /** Stores the result of a drag. */
  commit(box: Box, rotate: number): void;
}

export interface ObjectFrame {
  element: HTMLElement;
  destroy(): void;
}

const HANDLE_POSITIONS: Record<ResizeHandle, [string, string, string]> = {
  nw: ["0%", "0%", "nwse-resize"],
  n: ["50%", "0%", "ns-resize"],
  ne: ["100%", "0%", "nesw-resize"],
  e: ["100%", "50%", "ew-resize"],
  se: ["100%", "100%", "nwse-resize"],
  s: ["50%", "100%", "ns-resize"],
  sw: ["0%", "100%", "nesw-resize"],
  w: ["0%", "50%", "ew-resize"],
};

type DragKind = { kind: "move" } | { kind: "resize"; handle: ResizeHandle } | { kind: "rotate" };

/** Lays a frame over the target's body; `destroy` removes it and any guides. */
export function attachFrame(target: FrameTarget): ObjectFrame {
  const frame = document.createElement("div");
  frame.className = "zorel-frame";
  frame.style.cssText = "position: absolute; inset: 0; outline: 1px solid #2f6fde; box-sizing: border-box;";
  if (target.floating()) frame.style.cursor = "move";
  for (const handle of RESIZE_HANDLES) frame.appendChild(handleElement(handle));
  frame.appendChild(rotationHandle());
  target.body.appendChild(frame);
  const guides = new GuideLayer(target.origin);

  frame.addEventListener("pointerdown", (event) => {
    const element = event.target as HTMLElement;
    const handle = element.dataset.handle as ResizeHandle | "rotate" | undefined;
    const drag: DragKind | null =
      handle === "rotate"
        ? { kind: "rotate" }
        : handle
          ? { kind: "resize", handle }
          : element === frame && target.floating()
            ? { kind: "move" }
            : null;
    if (!drag) return;
    event.preventDefault();
    event.stopPropagation();
    startDrag(target, drag, event, element, guides);
  });

  return {
    element: frame,
    destroy() {
      guides.clear();
      frame.remove();
    },
  };
}

/** Whether an event belongs to the frame (a handle, or the body of a movable object) rather than the editor. */
export function frameOwnsEvent(frame: ObjectFrame | null, event: Event, floating: boolean): boolean {
  const target = event.target as HTMLElement | null;
  if (!frame || !target || !frame.element.contains(target)) return false;
  return target !== frame.element || floating;
}

function handleElement(handle: ResizeHandle): HTMLElement {
  const [left, top, cursor] = HANDLE_POSITIONS[handle];
  const element = document.createElement("div");
  element.className = `zorel-frame-handle zorel-frame-handle-${handle}`;
  element.dataset.handle = handle;
  element.style.cssText =
    `position: absolute; left: ${left}; top: ${top}; width: 9px; height: 9px; margin: -5px 0 0 -5px;` +
    ` background: #ffffff; border: 1px solid #2f6fde; box-sizing: border-box; cursor: ${cursor}; touch-action: none;`;
  return element;
}

function rotationHandle(): HTMLElement {
  const element = document.createElement("div");
  element.className = "zorel-frame-rotate";
  element.dataset.handle = "rotate";
  element.title = "Rotate";
  element.style.cssText =
    "position: absolute; left: 50%; top: -26px; width: 12px; height: 12px; margin-left: -6px; border-radius: 50%;" +
    " background: #ffffff; border: 1px solid #2f6fde; box-sizing: border-box; cursor: grab; touch-action: none;";
  return element;
}

function startDrag(target: FrameTarget, drag: DragKind, down: PointerEvent, captor: HTMLElement, guides: GuideLayer): void {
  const start = target.box();
  const startRotation = target.rotation();
  const centre = centreOf(target.body);
  let latest = { box: start, rotate: startRotation };
  let frameRequest = 0;
  captor.setPointerCapture?.(down.pointerId);

  const compute = (event: PointerEvent) => {
    const dx = event.clientX - down.clientX;
    const dy = event.clientY - down.clientY;
    if (drag.kind === "rotate") return { box: start, rotate: rotationAngle(event.clientX - centre.x, event.clientY - centre.y) };
    const box = drag.kind === "move" ? moveBox(start, dx, dy) : resizeBox(start, drag.handle, dx, dy, event.shiftKey);
    return { box, rotate: startRotation };
  };
  const snapping = drag.kind !== "rotate" && target.floating();

  const onMove = (event: PointerEvent) => {
    latest = compute(event);
    if (frameRequest) return;
    frameRequest = requestAnimationFrame(() => {
      frameRequest = 0;
      target.preview(latest.box, latest.rotate);
      if (snapping) guides.show(snapMatches(latest.box), latest.box);
    });
  };
  const onEnd = (event: PointerEvent) => {
    captor.removeEventListener("pointermove", onMove);
    captor.removeEventListener("pointerup", onEnd);
    captor.removeEventListener("pointercancel", onEnd);
    if (frameRequest) cancelAnimationFrame(frameRequest);
    captor.releasePointerCapture?.(event.pointerId);
    guides.clear();
    if (event.type === "pointercancel") {
      target.preview(start, startRotation);
      return;
    }
    const result = compute(event);
    target.commit(snapping ? snapBox(result.box) : result.box, result.rotate);
  };
  captor.addEventListener("pointermove", onMove);
  captor.addEventListener("pointerup", onEnd);
  captor.addEventListener("pointercancel", onEnd);
}

function centreOf(element: HTMLElement): { x: number; y: number } {
  const rect = element.getBoundingClientRect();
  return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
}

/** Guide lines drawn in the object's flow position while a drag touches them. */
class GuideLayer {
  private lines: HTMLElement[] = [];

  constructor(private readonly origin: HTMLElement) {}

  show(matches: SnapMatch[], box: Box): void {
    this.clear();
    for (const { guide } of matches) {
      const line = document.createElement("div");
      line.className = "zorel-snap-guide";
      const vertical = guide.axis === "vertical";
      const extent = vertical ? Math.max(box.y + box.h, 200) : Math.max(box.x + box.w, 400);
      line.style.cssText = vertical
        ? `position: absolute; left: ${guide.at}px; top: 0; width: 0; height: ${extent}px; border-left: 1px dashed #d9480f; pointer-events: none;`
        : `position: absolute; top: ${guide.at}px; left: 0; height: 0; width: ${extent}px; border-top: 1px dashed #d9480f; pointer-events: none;`;
      this.origin.appendChild(line);
      this.lines.push(line);
    }
  }

  clear(): void {
    for (const line of this.lines) line.remove();
    this.lines = [];
  }
}
