// Each page's size in points and in pixels on screen and in the page list.
import type { OpenedPdf } from "../convert/engine";
import { pageScale, scaledSide } from "../convert/engine";
import type { PageGeometry } from "./marks";

export interface PageLayout extends PageGeometry {
  /** The page's number in the loaded PDF, from 1. */
  number: number;
  scale: number;
}

export function layoutPages(opened: OpenedPdf): PageLayout[] {
  return opened.pageSizes.map((size, index) => pageAtScale(index + 1, size.width, size.height, pageScale(size.width)));
}

// The page list's pictures are this wide (tall pages), or this tall (wide pages).
const THUMBNAIL_SIDE = 96;

/** The page's picture in the page list: its longer side 96 px. */
export function thumbnailLayout(page: PageLayout): PageLayout {
  const longer = Math.max(page.width, page.height);
  return pageAtScale(page.number, page.width, page.height, longer > 0 ? THUMBNAIL_SIDE / longer : 1);
}

function pageAtScale(number: number, width: number, height: number, scale: number): PageLayout {
  return { number, width, height, scale, pixelWidth: scaledSide(width, scale), pixelHeight: scaledSide(height, scale) };
}
