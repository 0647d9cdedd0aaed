// Asks for a comment's or a free text's words beside the clicked point; a
// blank answer, Cancel or Escape makes no mark.
import { useEffect, useRef, useState } from "preact/hooks";
import type { PixelPoint } from "./marks";

interface MarkPromptProps {
  label: "Comment" | "Text";
  at: PixelPoint;
  /** The typed text, or null when cancelled. */
  onAnswer: (answer: string | null) => void;
}

export function MarkPrompt({ label, at, onAnswer }: MarkPromptProps) {
  const [text, setText] = useState("");
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.focus(), []);
  return (
    <form
      class="pdf-mark-prompt"
      style={{ left: `${at.x}px`, top: `${at.y}px` }}
      onSubmit={(event) => {
        event.preventDefault();
        onAnswer(text);
      }}
      onKeyDown={(event) => {
        if (event.key !== "Escape") return;
        event.preventDefault();
        event.stopPropagation();
        onAnswer(null);
      }}
    >
      <label>
        {label}
        <input ref={field} type="text" value={text} onInput={(event) => setText(event.currentTarget.value)} />
      </label>
      <button type="submit" class="btn btn-primary">
        OK
      </button>
      <button type="button" class="btn" onClick={() => onAnswer(null)}>
        Cancel
      </button>
    </form>
  );
}
