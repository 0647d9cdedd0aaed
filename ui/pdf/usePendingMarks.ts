// The pending marks and the one selected with the Select tool: added by the
// pages, removed with Delete (the selected one) or Ctrl+Z (the last one).
import { useState } from "preact/hooks";
import type { PdfMark } from "./marks";
import { useMarkKeys } from "./useMarkKeys";

export interface PendingMarks {
  marks: PdfMark[];
  selected: string | null;
  add: (mark: PdfMark) => void;
  select: (id: string | null) => void;
  /** Drops them all (the PDF was replaced). */
  clear: () => void;
}

/** `onChange` hears every mark added or removed. */
export function usePendingMarks(onChange: () => void): PendingMarks {
  const [marks, setMarks] = useState<PdfMark[]>([]);
  const [selected, setSelected] = useState<string | null>(null);
  const remove = (id: string) => {
    setMarks((all) => all.filter((mark) => mark.id !== id));
    setSelected(null);
    onChange();
  };
  useMarkKeys({
    onDelete: () => selected !== null && (remove(selected), true),
    onUndo: () => marks.length > 0 && (remove(marks[marks.length - 1].id), true),
  });
  return {
    marks,
    selected,
    add: (mark) => {
      setMarks((all) => [...all, mark]);
      onChange();
    },
    select: setSelected,
    clear: () => {
      setMarks([]);
      setSelected(null);
    },
  };
}
