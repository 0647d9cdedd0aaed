// The rulers: ticks and inch numbers, shaded margins, page lines on the
// vertical ruler, and the seven markers dragged along them.
import type { JSX } from "preact";
import { PIXELS_PER_INCH, type Margins } from "./page-settings";
import {
  markerPosition,
  markerValue,
  pageLines,
  rulerInches,
  rulerTicks,
  verticalLabelInches,
  type Indents,
  type MarkerName,
  type RulerGeometry,
  type ShownInches,
} from "./ruler-rules";
import { RULER_SIZE } from "./zoom-rules";

export interface RulersProps {
  geometry: RulerGeometry;
  pageHeight: number;
  onMargins: (margins: Margins) => void;
  onIndents: (indents: Partial<Indents>) => void;
  /** The stretch of the paper in view, in inches from its top: the vertical scale is numbered around it. */
  shownInches: ShownInches;
}

const HORIZONTAL_MARKERS: ReadonlyArray<[MarkerName, string, string]> = [
  ["leftMargin", "Left margin", "ruler-marker-margin"],
  ["rightMargin", "Right margin", "ruler-marker-margin"],
  ["firstIndent", "First-line indent", "ruler-marker-first"],
  ["leftIndent", "Left indent", "ruler-marker-indent"],
  ["rightIndent", "Right indent", "ruler-marker-indent"],
];

const VERTICAL_MARKERS: ReadonlyArray<[MarkerName, string, string]> = [
  ["topMargin", "Top margin", "ruler-marker-margin"],
  ["bottomMargin", "Bottom margin", "ruler-marker-margin"],
];

const px = (inches: number) => inches * PIXELS_PER_INCH;

export function Rulers({ geometry, pageHeight, onMargins, onIndents, shownInches }: RulersProps) {
  const { pageWidth, paperHeight, margins } = geometry;

  const apply = (marker: MarkerName, position: number) => {
    const value = markerValue(marker, position, geometry);
    switch (marker) {
      case "leftMargin": return onMargins({ ...margins, left: value });
      case "rightMargin": return onMargins({ ...margins, right: value });
      case "topMargin": return onMargins({ ...margins, top: value });
      case "bottomMargin": return onMargins({ ...margins, bottom: value });
      case "leftIndent": return onIndents({ left: value });
      case "firstIndent": return onIndents({ first: value });
      case "rightIndent": return onIndents({ right: value });
    }
  };

  const drag = (marker: MarkerName, vertical: boolean) => (event: JSX.TargetedPointerEvent<HTMLButtonElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    const handle = event.currentTarget;
    const ruler = handle.parentElement!;
    const length = vertical ? paperHeight : pageWidth;
    handle.setPointerCapture(event.pointerId);
    const move = (moveEvent: PointerEvent) => {
      const rect = ruler.getBoundingClientRect();
      const position = vertical
        ? rulerInches(moveEvent.clientY, rect.top, rect.height, length)
        : rulerInches(moveEvent.clientX, rect.left, rect.width, length);
      apply(marker, position);
    };
    const end = () => {
      handle.removeEventListener("pointermove", move);
      handle.removeEventListener("pointerup", end);
      handle.removeEventListener("pointercancel", end);
    };
    handle.addEventListener("pointermove", move);
    handle.addEventListener("pointerup", end);
    handle.addEventListener("pointercancel", end);
  };

  const marker = ([name, label, kind]: [MarkerName, string, string], vertical: boolean) => {
    const at = px(markerPosition(name, geometry));
    return (
      <button
        key={name}
        type="button"
        class={`ruler-marker ${kind} ruler-marker-${name}`}
        title={label}
        aria-label={label}
        style={vertical ? { top: `${at}px` } : { left: `${at}px` }}
        onPointerDown={drag(name, vertical)}
        onMouseDown={(event) => event.preventDefault()}
      />
    );
  };

  return (
    <>
      <div class="ruler-corner" style={{ width: `${RULER_SIZE}px`, height: `${RULER_SIZE}px` }} />
      <div class="ruler ruler-horizontal" style={{ left: `${RULER_SIZE}px`, width: `${px(pageWidth)}px`, height: `${RULER_SIZE}px` }}>
        <div class="ruler-margin" style={{ left: 0, width: `${px(margins.left)}px` }} />
        <div class="ruler-margin" style={{ right: 0, width: `${px(margins.right)}px` }} />
        <HorizontalScale lengthInches={pageWidth} />
        {HORIZONTAL_MARKERS.map((entry) => marker(entry, false))}
      </div>
      <div class="ruler ruler-vertical" style={{ top: `${RULER_SIZE}px`, height: `${px(paperHeight)}px`, width: `${RULER_SIZE}px` }}>
        <div class="ruler-margin" style={{ top: 0, height: `${px(margins.top)}px` }} />
        <div class="ruler-margin" style={{ bottom: 0, height: `${px(margins.bottom)}px` }} />
        {pageLines(pageHeight, paperHeight).map((inches) => (
          <div key={inches} class="ruler-page-line" style={{ top: `${px(inches)}px` }} />
        ))}
        {/* Ticks are a tiled background and the numbers plain text near the view: a drawing the
            height of a long document is slow to lay out and paint on every change. */}
        <div class="ruler-ticks-vertical" />
        {verticalLabelInches(paperHeight, shownInches).map((inches) => (
          <span key={inches} class="ruler-label-vertical" style={{ top: `${px(inches)}px` }}>
            {inches}
          </span>
        ))}
        {VERTICAL_MARKERS.map((entry) => marker(entry, true))}
      </div>
    </>
  );
}

/** Ticks measured from the ruler's inner edge (the side facing the paper) and the inch numbers. */
function HorizontalScale({ lengthInches }: { lengthInches: number }) {
  const ticks = rulerTicks(lengthInches);
  const path = ticks.map(({ inches, length }) => `M${px(inches) + 0.5} ${RULER_SIZE - length}V${RULER_SIZE}`).join("");
  const width = px(lengthInches);
  return (
    <svg class="ruler-scale" width={width} height={RULER_SIZE} viewBox={`0 0 ${width} ${RULER_SIZE}`} aria-hidden="true">
      <path d={path} />
      {ticks
        .filter((tick) => tick.label !== null)
        .map(({ inches, label }) => (
          <text key={label} x={px(inches) + 3} y={9} dominant-baseline="middle">
            {label}
          </text>
        ))}
    </svg>
  );
}
