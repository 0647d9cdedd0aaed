// The page list: a small picture of each page in display order, selection
// for Extract, Up/Down, and dragging an entry to another place.
import { useRef, useState } from "preact/hooks";
import { blobUrl } from "../host/host";
import type { PageLayout } from "./pageLayout";
import { thumbnailLayout } from "./pageLayout";
import { moveInOrder, moveToPosition, toggleSelection } from "./pageOrder";
import { useRenderedPage } from "./useRenderedPage";

interface PageListProps {
  handle: string | null;
  pages: readonly PageLayout[];
  order: readonly number[];
  selection: readonly number[];
  onOrder: (order: number[]) => void;
  onSelection: (selection: number[]) => void;
}

export function PageList({ handle, pages, order, selection, onOrder, onSelection }: PageListProps) {
  const [dragged, setDragged] = useState<number | null>(null);
  const [dropTarget, setDropTarget] = useState<number | null>(null);

  const drop = (position: number) => {
    if (dragged !== null && dragged !== position) onOrder(moveToPosition(order, dragged, position));
    setDragged(null);
    setDropTarget(null);
  };

  return (
    <ol class="pdf-thumbs" aria-label="Pages">
      {order.map((index, position) => (
        <li
          key={index}
          class={`pdf-thumb${dropTarget === position && dragged !== position ? " is-drop-target" : ""}`}
          draggable
          onDragStart={(event) => {
            event.dataTransfer?.setData("text/plain", String(index + 1));
            setDragged(position);
          }}
          onDragOver={(event) => {
            if (dragged === null) return;
            event.preventDefault();
            setDropTarget(position);
          }}
          onDrop={(event) => {
            event.preventDefault();
            drop(position);
          }}
          onDragEnd={() => {
            setDragged(null);
            setDropTarget(null);
          }}
        >
          <button
            type="button"
            class={`pdf-thumb-page${selection.includes(index) ? " is-selected" : ""}`}
            aria-pressed={selection.includes(index)}
            onClick={() => onSelection(toggleSelection(selection, index))}
          >
            {handle && pages[index] && <Thumbnail handle={handle} page={pages[index]} />}
            Page {index + 1}
          </button>
          <span class="pdf-thumb-moves">
            <button type="button" class="pdf-thumb-move" disabled={position === 0} onClick={() => onOrder(moveInOrder(order, position, -1))}>
              Up
            </button>
            <button
              type="button"
              class="pdf-thumb-move"
              disabled={position === order.length - 1}
              onClick={() => onOrder(moveInOrder(order, position, 1))}
            >
              Down
            </button>
          </span>
        </li>
      ))}
    </ol>
  );
}

function Thumbnail({ handle, page }: { handle: string; page: PageLayout }) {
  const frame = useRef<HTMLSpanElement>(null);
  const size = thumbnailLayout(page);
  const { picture } = useRenderedPage(handle, page.number, size.scale, frame, ".pdf-thumbs");
  return (
    <span ref={frame} class="pdf-thumb-picture" style={{ width: `${size.pixelWidth}px`, height: `${size.pixelHeight}px` }}>
      {picture && <img src={blobUrl(picture)} alt="" width={size.pixelWidth} height={size.pixelHeight} draggable={false} />}
    </span>
  );
}
