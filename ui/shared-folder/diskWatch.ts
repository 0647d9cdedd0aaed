// Deciding what a look at the open file's stat means. A change is acted on
// only when the same new stat is seen on two looks in a row, so a file that is
// still being written is never loaded half-way.

export interface DiskStat {
  size: number;
  /** ms since 1970, with a fractional part. */
  mtimeMs: number;
}

/** Equal sizes and modification times less than 1 ms apart. */
export const sameStat = (a: DiskStat, b: DiskStat): boolean => a.size === b.size && Math.abs(a.mtimeMs - b.mtimeMs) < 1;

export const statSignature = (stat: DiskStat): string => `${stat.mtimeMs}:${stat.size}`;

export interface WatchInput {
  /** The baseline's stat, or null while it is still being read. */
  baseline: DiskStat | null;
  stat: DiskStat;
  /** The stat the conflict banner shows, if one does. */
  conflict: DiskStat | null;
  /** The signature seen on the previous look, if it was a change. */
  pending: string | null;
  dirty: boolean;
}

export type WatchStep =
  | { action: "take-baseline" }
  | { action: "unchanged" }
  | { action: "already-reported" }
  | { action: "pending"; signature: string }
  | { action: "conflict" }
  | { action: "reload" };

export function watchStep({ baseline, stat, conflict, pending, dirty }: WatchInput): WatchStep {
  if (!baseline) return { action: "take-baseline" };
  if (sameStat(stat, baseline)) return { action: "unchanged" };
  if (conflict && sameStat(stat, conflict)) return { action: "already-reported" };
  const signature = statSignature(stat);
  if (signature !== pending) return { action: "pending", signature };
  return { action: dirty ? "conflict" : "reload" };
}
