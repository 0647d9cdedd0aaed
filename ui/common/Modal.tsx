// The modal frame every dialog uses: a dimmed backdrop and the dialog box.
import type { ComponentChildren } from "preact";
import { useEffect } from "preact/hooks";

interface ModalProps {
  role: "dialog" | "alertdialog";
  titleId: string;
  class: string;
  /** Called for a press on the dimmed backdrop; absent means the backdrop does nothing. */
  onBackdrop?: () => void;
  /** Called for Escape (its default suppressed); absent means Escape does nothing. */
  onEscape?: () => void;
  children: ComponentChildren;
}

export function Modal({ role, titleId, class: className, onBackdrop, onEscape, children }: ModalProps) {
  useEffect(() => {
    if (!onEscape) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      onEscape();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onEscape]);
  return (
    <div
      class="modal-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onBackdrop?.();
      }}
    >
      <div class={`modal ${className}`} role={role} aria-modal="true" aria-labelledby={titleId}>
        {children}
      </div>
    </div>
  );
}

