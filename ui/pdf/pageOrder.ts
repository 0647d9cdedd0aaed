// The page list's display order and selection.

/** Swaps the page at `position` with its neighbour `step` away (−1 up, 1 down); out of range changes nothing. */
export function moveInOrder(order: readonly number[], position: number, step: -1 | 1): number[] {
  const target = position + step;
  if (position < 0 || position >= order.length || target < 0 || target >= order.length) return [...order];
  const next = [...order];
  [next[position], next[target]] = [next[target], next[position]];
  return next;
}

/** Adds the page index to the selection, or removes it when it is already there. */
export function toggleSelection(selection: readonly number[], index: number): number[] {
  return selection.includes(index) ? selection.filter((entry) => entry !== index) : [...selection, index];
}

/** Whether pages (numbered from 1) are in their own order, so writing them would change nothing. */
export function isIdentityOrder(pages: readonly number[]): boolean {
  return pages.every((page, index) => page === index + 1);
}

/** Moves the page at position `from` to position `to` (a drag in the list); out of range changes nothing. */
export function moveToPosition(order: readonly number[], from: number, to: number): number[] {
  if (from < 0 || from >= order.length || to < 0 || to >= order.length) return [...order];
  const next = [...order];
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved);
  return next;
}
