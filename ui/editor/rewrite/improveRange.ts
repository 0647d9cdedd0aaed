// Which text "Improve this sentence" sends: the selection, else the sentence
// around the caret, else the whole text — as offsets into the flattened text.

export interface ImproveRange {
  from: number;
  to: number;
  text: string;
}

const SENTENCE_END = /[.!?]/;
const WHITE_SPACE = /\s/;

function sentenceAround(text: string, caret: number): ImproveRange {
  let start = caret;
  while (start > 0 && !SENTENCE_END.test(text[start - 1])) start--;
  while (start < text.length && WHITE_SPACE.test(text[start])) start++;
  let end = caret;
  while (end < text.length && !SENTENCE_END.test(text[end])) end++;
  if (end < text.length) end++;
  return { from: start, to: end, text: text.slice(start, end).trim() };
}

/** The range to rewrite, or null for an empty text. Offsets count UTF-16 units of `text`. */
export function improveRange(text: string, selectionFrom: number, selectionTo: number): ImproveRange | null {
  const from = Math.max(0, Math.min(selectionFrom, text.length));
  const to = Math.max(0, Math.min(selectionTo, text.length));
  const selected = text.slice(from, to).trim();
  if (from !== to && selected !== "") return { from, to, text: selected };
  const sentence = sentenceAround(text, from);
  if (sentence.text !== "") return sentence;
  const whole = text.trim();
  return whole === "" ? null : { from: 0, to: text.length, text: whole };
}
