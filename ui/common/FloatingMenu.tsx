// The one pop-up panel: attached to the body at a fixed position, placed next
// to its anchor, re-placed on resize and scroll, closed by Escape or a press
// outside both the panel and its anchor.
import type { ComponentChildren, RefObject } from "preact";
import { createPortal } from "preact/compat";
import { useLayoutEffect, useRef, useState } from "preact/hooks";
import { placeFloatingMenu } from "./floatingPlacement";
import type { MenuAlign } from "./floatingPlacement";

interface FloatingMenuProps {
  anchor: RefObject<HTMLElement>;
  align: MenuAlign;
  onClose: () => void;
  class?: string;
  label?: string;
  /** "menu" unless the panel holds more than choices (a popover with a switch is a "dialog"). */
  role?: "menu" | "dialog";
  children: ComponentChildren;
}

export function FloatingMenu({ anchor, align, onClose, class: className, label, role = "menu", children }: FloatingMenuProps) {
  const panel = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState<{ top: number; left: number } | null>(null);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  useLayoutEffect(() => {
    const place = () => {
      const anchorElement = anchor.current;
      const panelElement = panel.current;
      if (!anchorElement || !panelElement) return;
      const panelRect = panelElement.getBoundingClientRect();
      setPosition(
        placeFloatingMenu(
          anchorElement.getBoundingClientRect(),
          { width: panelRect.width, height: panelRect.height },
          { width: window.innerWidth, height: window.innerHeight },
          align,
        ),
      );
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      closeRef.current();
    };
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node | null;
      if (panel.current?.contains(target) || anchor.current?.contains(target)) return;
      closeRef.current();
    };
    place();
    window.addEventListener("resize", place);
    window.addEventListener("scroll", place, true);
    window.addEventListener("keydown", onKey);
    window.addEventListener("mousedown", onPress, true);
    return () => {
      window.removeEventListener("resize", place);
      window.removeEventListener("scroll", place, true);
      window.removeEventListener("keydown", onKey);
      window.removeEventListener("mousedown", onPress, true);
    };
  }, [anchor, align]);

  return createPortal(
    <div
      ref={panel}
      role={role}
      aria-label={label}
      class={`floating-menu${className ? ` ${className}` : ""}`}
      style={{
        position: "fixed",
        zIndex: 10000,
        top: position?.top ?? 0,
        left: position?.left ?? 0,
        visibility: position ? "visible" : "hidden",
      }}
    >
      {children}
    </div>,
    document.body,
  );
}
