// The word-level comparison the rewrite dialog shows: tokens of the original
// and the rewrite walked along a longest common subsequence.

export type TokenKind = "same" | "removed" | "added";

export interface ComparedToken {
  kind: TokenKind;
  text: string;
}

// A selection can be a whole document; beyond this many table cells the
// comparison shows all of the original as removed and the rewrite as added.
const LARGEST_TABLE = 4_000_000;

function tokens(text: string): string[] {
  return text.trim().match(/\s+|\S+/g) ?? [];
}

// ahead[i * (m + 1) + j]: the longest common subsequence of a[i..] and b[j..].
function commonAhead(a: string[], b: string[]): Uint32Array {
  const width = b.length + 1;
  const ahead = new Uint32Array((a.length + 1) * width);
  for (let i = a.length - 1; i >= 0; i--) {
    for (let j = b.length - 1; j >= 0; j--) {
      ahead[i * width + j] =
        a[i] === b[j] ? ahead[(i + 1) * width + j + 1] + 1 : Math.max(ahead[(i + 1) * width + j], ahead[i * width + j + 1]);
    }
  }
  return ahead;
}

/** Kept, removed and added tokens; on a tie the removal comes first. */
export function compareWords(original: string, rewrite: string): ComparedToken[] {
  const a = tokens(original);
  const b = tokens(rewrite);
  const removed = (text: string): ComparedToken => ({ kind: "removed", text });
  const added = (text: string): ComparedToken => ({ kind: "added", text });
  if ((a.length + 1) * (b.length + 1) > LARGEST_TABLE) return [...a.map(removed), ...b.map(added)];
  const width = b.length + 1;
  const ahead = commonAhead(a, b);
  const out: ComparedToken[] = [];
  let i = 0;
  let j = 0;
  while (i < a.length && j < b.length) {
    if (a[i] === b[j]) {
      out.push({ kind: "same", text: a[i] });
      i++;
      j++;
    } else if (ahead[(i + 1) * width + j] >= ahead[i * width + j + 1]) {
      out.push(removed(a[i++]));
    } else {
      out.push(added(b[j++]));
    }
  }
  return [...out, ...a.slice(i).map(removed), ...b.slice(j).map(added)];
}
