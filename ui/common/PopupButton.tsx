// A button that opens a floating menu below it and closes it again: the
// toolbar's lists, menus and pickers. Pressing it keeps the editor's selection.
import type { ComponentChildren, JSX } from "preact";
import { useRef, useState } from "preact/hooks";
import { FloatingMenu } from "./FloatingMenu";
import type { MenuAlign } from "./floatingPlacement";

export interface PopupButtonProps {
  /** Accessible name and, unless `title` says otherwise, the tooltip. */
  label: string;
  /** The tooltip; none when the button's text says it all. */
  title?: string | null;
  class: string;
  /** Class added to the button while its menu is open. */
  openClass?: string;
  style?: JSX.CSSProperties;
  disabled?: boolean;
  popup?: "menu" | "dialog";
  align: MenuAlign;
  menuClass?: string;
  /** What the button shows. */
  face: ComponentChildren;
  /** The menu's content; `close` closes it. */
  children: (close: () => void) => ComponentChildren;
}

export function PopupButton(props: PopupButtonProps) {
  const anchor = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  const close = () => setOpen(false);
  return (
    <>
      <button
        ref={anchor}
        type="button"
        class={`${props.class}${open && props.openClass ? ` ${props.openClass}` : ""}`}
        title={props.title === null ? undefined : (props.title ?? props.label)}
        aria-label={props.label}
        aria-haspopup={props.popup ?? "menu"}
        aria-expanded={open}
        disabled={props.disabled}
        style={props.style}
        onMouseDown={(event) => event.preventDefault()}
        onClick={() => setOpen(!open)}
      >
        {props.face}
      </button>
      {open && (
        <FloatingMenu anchor={anchor} align={props.align} onClose={close} label={props.label} class={props.menuClass}>
          {props.children(close)}
        </FloatingMenu>
      )}
    </>
  );
}
