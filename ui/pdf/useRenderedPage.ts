// A page's picture, drawn by the engine only when its frame comes near the
// view of its scrolling box (so a long PDF opens at once); released when gone.
import type { RefObject } from "preact";
import { useEffect, useState } from "preact/hooks";
import { releaseBlob, renderPdfPage } from "../convert/engine";

// Pages this far outside the view are rendered ahead, so scrolling rarely shows a blank page.
const RENDER_AHEAD = "1200px 0px";

export interface RenderedPicture {
  picture: string | null;
  failed: boolean;
}

/** Renders page `number` (from 1) at `scale` once `frame` nears the view of its closest `scroller`. */
export function useRenderedPage(handle: string, number: number, scale: number, frame: RefObject<HTMLElement>, scroller: string): RenderedPicture {
  const [picture, setPicture] = useState<string | null>(null);
  const [failed, setFailed] = useState(false);

  useEffect(() => {
    const element = frame.current;
    if (!element) return;
    let rendered: string | null = null;
    let disposed = false;
    const render = () => {
      renderPdfPage(handle, number, scale).then(
        (page) => {
          if (disposed) return releaseBlob(page.blob);
          rendered = page.blob;
          setPicture(page.blob);
        },
        () => !disposed && setFailed(true),
      );
    };
    const observer = new IntersectionObserver(
      (entries) => {
        if (!entries.some((entry) => entry.isIntersecting)) return;
        observer.disconnect();
        render();
      },
      // The pages scroll inside their own box: the margin only reaches ahead when measured against it.
      { root: element.closest(scroller), rootMargin: RENDER_AHEAD },
    );
    observer.observe(element);
    return () => {
      disposed = true;
      observer.disconnect();
      if (rendered) releaseBlob(rendered);
    };
  }, [handle, number, scale]);

  return { picture, failed };
}
