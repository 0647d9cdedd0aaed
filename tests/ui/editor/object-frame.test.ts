// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { attachFrame, type FrameTarget } from "../../../ui/editor/object-frame";
import type { Box } from "../../../ui/editor/frame-math";

const frames: FrameRequestCallback[] = [];
vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => frames.push(callback));
vi.stubGlobal("cancelAnimationFrame", () => undefined);

function runFrame() {
  for (const callback of frames.splice(0)) callback(0);
}

function pointer(type: string, x: number, y: number, shiftKey = false): Event {
  const event = new MouseEvent(type, { bubbles: true, clientX: x, clientY: y, shiftKey });
  Object.defineProperty(event, "pointerId", { value: 1 });
  return event;
}

function setup(floating: boolean, box: Box = { x: 100, y: 100, w: 200, h: 100 }) {
  const origin = document.createElement("div");
  const body = document.createElement("div");
  origin.appendChild(body);
  document.body.appendChild(origin);
  const previews: Array<[Box, number]> = [];
  const commits: Array<[Box, number]> = [];
  const target: FrameTarget = {
    body,
    origin,
    box: () => box,
    rotation: () => 0,
    floating: () => floating,
    preview: (b, r) => previews.push([b, r]),
    commit: (b, r) => commits.push([b, r]),
  };
  const frame = attachFrame(target);
  return { frame, origin, previews, commits };
}

afterEach(() => {
  frames.length = 0;
  document.body.innerHTML = "";
});

describe("object frame", () => {
  it("has eight resize handles and a rotation handle", () => {
    const { frame } = setup(true);
    const handles = Array.from(frame.element.querySelectorAll<HTMLElement>("[data-handle]")).map((h) => h.dataset.handle);
    expect(handles).toEqual(["nw", "n", "ne", "e", "se", "s", "sw", "w", "rotate"]);
  });

  it("previews at most once per animation frame and writes once, on release", () => {
    const { frame, previews, commits } = setup(false);
    const handle = frame.element.querySelector<HTMLElement>('[data-handle="e"]')!;
    handle.dispatchEvent(pointer("pointerdown", 0, 0));
    handle.dispatchEvent(pointer("pointermove", 10, 0));
    handle.dispatchEvent(pointer("pointermove", 20, 0));
    handle.dispatchEvent(pointer("pointermove", 30, 0));
    expect(previews).toHaveLength(0);
    runFrame();
    expect(previews).toEqual([[{ x: 100, y: 100, w: 230, h: 100 }, 0]]);
    expect(commits).toHaveLength(0);
    handle.dispatchEvent(pointer("pointerup", 40, 0));
    expect(commits).toEqual([[{ x: 100, y: 100, w: 240, h: 100 }, 0]]);
    handle.dispatchEvent(pointer("pointermove", 90, 0));
    runFrame();
    expect(previews).toHaveLength(1);
  });

  it("moves only floating objects, snapping to the first guide on release and drawing guides meanwhile", () => {
    const fixed = setup(false);
    fixed.frame.element.dispatchEvent(pointer("pointerdown", 0, 0));
    fixed.frame.element.dispatchEvent(pointer("pointerup", 50, 50));
    expect(fixed.commits).toEqual([]);

    const floating = setup(true);
    const body = floating.frame.element;
    body.dispatchEvent(pointer("pointerdown", 0, 0));
    body.dispatchEvent(pointer("pointermove", -97, -2));
    runFrame();
    expect(floating.origin.querySelectorAll(".zorel-snap-guide")).toHaveLength(2);
    body.dispatchEvent(pointer("pointerup", -97, -2));
    expect(floating.commits).toEqual([[{ x: 0, y: 98, w: 200, h: 100 }, 0]]);
    expect(floating.origin.querySelectorAll(".zorel-snap-guide")).toHaveLength(0);
  });

  it("keeps the aspect ratio on a corner unless Shift is held", () => {
    const { frame, commits } = setup(false);
    const corner = frame.element.querySelector<HTMLElement>('[data-handle="se"]')!;
    corner.dispatchEvent(pointer("pointerdown", 0, 0));
    corner.dispatchEvent(pointer("pointerup", 100, 10));
    corner.dispatchEvent(pointer("pointerdown", 0, 0));
    corner.dispatchEvent(pointer("pointerup", 100, 10, true));
    expect(commits.map(([box]) => [box.w, box.h])).toEqual([
      [300, 150],
      [300, 110],
    ]);
  });

  it("removes itself and its guides when destroyed", () => {
    const { frame, origin } = setup(true);
    frame.destroy();
    expect(origin.querySelector(".zorel-frame")).toBeNull();
  });
});
