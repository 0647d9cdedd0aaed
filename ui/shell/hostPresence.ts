// Whether the page runs inside the desktop host (and not as a web preview).
export function hostPresent(): boolean {
  return typeof window !== "undefined" && Boolean(window.webkit?.messageHandlers?.pryn);
}
