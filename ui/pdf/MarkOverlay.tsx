// The pending marks of one page drawn over its picture, with the writer's
// geometry (markShapes), in an SVG measured in points.
import type { PdfMark } from "./marks";
import type { PageLayout } from "./pageLayout";
import type { MarkShape } from "./markShapes";
import { markOutline, markShapes } from "./markShapes";
import { MARK_FONT_FAMILY, measureMarkText } from "./measureText";

interface MarkOverlayProps {
  page: PageLayout;
  marks: readonly PdfMark[];
  selected: string | null;
  /** A mark being made (a drag in progress), drawn like the others. */
  draft: PdfMark | null;
}

export function MarkOverlay({ page, marks, selected, draft }: MarkOverlayProps) {
  const shown = draft ? [...marks, draft] : marks;
  const chosen = marks.find((mark) => mark.id === selected);
  const outline = chosen ? markOutline(chosen, page.height, measureMarkText) : null;
  return (
    <svg
      class="pdf-marks"
      width={page.pixelWidth}
      height={page.pixelHeight}
      viewBox={`0 0 ${page.width} ${page.height}`}
      preserveAspectRatio="none"
      aria-hidden="true"
    >
      {shown.map((mark) => (
        <g key={mark.id} data-mark={mark.id} data-type={mark.type}>
          {markShapes(mark, page.height, measureMarkText).map((shape, index) => (
            <Shape key={index} shape={shape} />
          ))}
        </g>
      ))}
      {outline && (
        <rect
          class="pdf-mark-selected"
          x={outline.left - 2}
          y={outline.top - 2}
          width={outline.right - outline.left + 4}
          height={outline.bottom - outline.top + 4}
        />
      )}
    </svg>
  );
}

function Shape({ shape }: { shape: MarkShape }) {
  switch (shape.kind) {
    case "rect":
      return (
        <rect
          x={shape.x}
          y={shape.y}
          width={shape.width}
          height={shape.height}
          fill={shape.fill}
          fill-opacity={shape.opacity ?? 1}
          stroke={shape.stroke ?? "none"}
          stroke-width={shape.strokeWidth ?? 0}
        />
      );
    case "line":
      return <line x1={shape.x1} y1={shape.y1} x2={shape.x2} y2={shape.y2} stroke={shape.color} stroke-width={shape.width} />;
    case "polyline":
      return (
        <polyline
          points={shape.points.map((point) => `${point.x},${point.y}`).join(" ")}
          fill="none"
          stroke={shape.color}
          stroke-width={shape.width}
          stroke-linecap="round"
          stroke-linejoin="round"
        />
      );
    case "text":
      return (
        <text x={shape.x} y={shape.y} font-size={shape.size} font-family={MARK_FONT_FAMILY} fill={shape.color} style={{ whiteSpace: "pre" }}>
          {shape.text}
        </text>
      );
    case "image":
      return <image href={shape.href} x={shape.x} y={shape.y} width={shape.width} height={shape.height} preserveAspectRatio="none" />;
  }
}
