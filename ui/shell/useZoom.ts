// The page zoom: restored at start, clamped and stored on every change.
import { useState } from "preact/hooks";
import type { ZoomMode } from "../common/zoom";
import { clampZoom } from "../common/zoom";
import { restoredZoom, storeZoom } from "./zoom";

export function useZoom() {
  const [zoom, setZoom] = useState(restoredZoom);
  const [zoomMode, setZoomMode] = useState<ZoomMode>("fixed");
  const changeZoom = (next: number, mode: ZoomMode = "fixed") => {
    const clamped = clampZoom(next);
    setZoom(clamped);
    setZoomMode(mode);
    storeZoom(clamped);
  };
  return { zoom, zoomMode, changeZoom };
}
