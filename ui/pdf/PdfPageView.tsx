// One page: the engine's picture, the pending marks over it, and the layer
// that takes the pointer and turns it into marks with the current tool.
import { useRef, useState } from "preact/hooks";
import { blobUrl } from "../host/host";
import type { PdfMark, PdfTool, PixelPoint } from "./marks";
import { markFromDrag, markFromText, signatureMark, toPdfPoint } from "./marks";
import { markAt } from "./markShapes";
import { measureMarkText } from "./measureText";
import { MarkOverlay } from "./MarkOverlay";
import { MarkPrompt } from "./MarkPrompt";
import type { PageLayout } from "./pageLayout";
import { useRenderedPage } from "./useRenderedPage";

interface PdfPageViewProps {
  handle: string;
  /** The page's index in the loaded PDF, from 0. */
  index: number;
  layout: PageLayout;
  tool: PdfTool;
  color: string;
  signature: string | null;
  marks: readonly PdfMark[];
  selected: string | null;
  onMark: (mark: PdfMark) => void;
  onSelect: (id: string | null) => void;
}

type DragTool = "highlight" | "underline" | "strike" | "ink";

interface Drag {
  tool: DragTool;
  stroke: PixelPoint[];
}

const isDragTool = (tool: PdfTool): tool is DragTool => tool === "highlight" || tool === "underline" || tool === "strike" || tool === "ink";

export function PdfPageView(props: PdfPageViewProps) {
  const { handle, index, layout, tool, color, marks, selected } = props;
  const frame = useRef<HTMLDivElement>(null);
  const { picture, failed } = useRenderedPage(handle, layout.number, layout.scale, frame, ".pdf-pages");
  const [drag, setDrag] = useState<Drag | null>(null);
  const [asking, setAsking] = useState<{ tool: "note" | "text"; at: PixelPoint } | null>(null);

  const pointOf = (event: PointerEvent): PixelPoint => {
    const box = (event.currentTarget as HTMLElement).getBoundingClientRect();
    return { x: event.clientX - box.left, y: event.clientY - box.top };
  };

  const onPointerDown = (event: PointerEvent) => {
    if (event.button !== 0 || asking) return;
    const at = pointOf(event);
    if (tool === "select") {
      const pdf = toPdfPoint(layout, at);
      props.onSelect(markAt(marks, index, layout.height, { x: pdf.x, y: layout.height - pdf.y }, measureMarkText)?.id ?? null);
    } else if (tool === "signature") {
      if (props.signature) props.onMark(signatureMark(index, toPdfPoint(layout, at), props.signature));
    } else if (tool === "note" || tool === "text") {
      setAsking({ tool, at });
    } else if (isDragTool(tool)) {
      (event.currentTarget as HTMLElement).setPointerCapture?.(event.pointerId);
      setDrag({ tool, stroke: [at] });
    }
  };

  const onPointerMove = (event: PointerEvent) => {
    if (!drag) return;
    const at = pointOf(event);
    setDrag({ tool: drag.tool, stroke: drag.tool === "ink" ? [...drag.stroke, at] : [drag.stroke[0], at] });
  };

  const onPointerUp = (event: PointerEvent) => {
    if (!drag) return;
    const at = pointOf(event);
    const stroke = drag.tool === "ink" ? [...drag.stroke, at] : [drag.stroke[0], at];
    setDrag(null);
    const mark = markFromDrag(drag.tool, index, layout, color, stroke);
    if (mark) props.onMark(mark);
  };

  const draft = drag ? markFromDrag(drag.tool, index, layout, color, drag.stroke, "draft") : null;
  const size = { width: `${layout.pixelWidth}px`, height: `${layout.pixelHeight}px` };
  return (
    <div ref={frame} class="pdf-page" style={size} data-page={layout.number}>
      {picture && <img src={blobUrl(picture)} alt={`Page ${layout.number}`} width={layout.pixelWidth} height={layout.pixelHeight} />}
      {failed && <span class="pdf-page-failed">Page {layout.number} could not be shown.</span>}
      <MarkOverlay page={layout} marks={marks} selected={selected} draft={draft} />
      <div
        class={`pdf-page-layer tool-${tool}`}
        style={size}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={() => setDrag(null)}
      />
      {asking && (
        <MarkPrompt
          label={asking.tool === "note" ? "Comment" : "Text"}
          at={asking.at}
          onAnswer={(answer) => {
            const mark = markFromText(asking.tool, index, toPdfPoint(layout, asking.at), color, answer);
            setAsking(null);
            if (mark) props.onMark(mark);
          }}
        />
      )}
    </div>
  );
}
