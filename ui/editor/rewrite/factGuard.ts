// The guard between the local model's rewrite and the document: a rewrite may
// fix clarity, grammar and wording, but one that brings in numbers, dates or
// names the original lacks, or grows by more than 30 %, cannot be accepted.

export type GuardReason = "new-number" | "new-date" | "new-proper-noun" | "too-long" | "empty";

export interface GuardResult {
  accepted: boolean;
  reasons: GuardReason[];
  addedNumbers: string[];
  addedDates: string[];
  addedProperNouns: string[];
}

export const EMPTY_VERDICT: GuardResult = {
  accepted: false,
  reasons: ["empty"],
  addedNumbers: [],
  addedDates: [],
  addedProperNouns: [],
};

const MONTHS =
  "january|february|march|april|may|june|july|august|september|october|november|december|" +
  "jan|feb|mar|apr|jun|jul|aug|sep|sept|oct|nov|dec";
const WEEKDAYS = "monday|tuesday|wednesday|thursday|friday|saturday|sunday|mon|tue|tues|wed|thu|thur|thurs|fri|sat|sun";
const SENTENCE_OPENERS = new Set(
  "a an the and but or nor for so yet to of in on at by as if is it be i we you he she they my our your".split(" "),
);

const NUMBER = /\d+(?:[.,]\d+)*/g;
const NUMERIC_DATE = /\b\d{1,4}[/-]\d{1,2}(?:[/-]\d{1,4})?\b/g;
const MONTH_DATE = new RegExp(`\\b(?:${MONTHS})\\b\\.?\\s*(?:\\d{1,2}(?:st|nd|rd|th)?)?(?:,?\\s*\\d{2,4})?`, "gi");
const WEEKDAY = new RegExp(`\\b(?:${WEEKDAYS})\\b`, "gi");
const WORD = /[A-Za-z][A-Za-z'’-]*/g;
const LABEL = /^(?:rewritten passage|rewrite|output)\s*:\s*([\s\S]+)$/i;
const FENCE = "```";

function withoutEnclosingQuotes(text: string): string {
  const enclosed = text.length >= 2 && (text[0] === '"' || text[0] === "'") && text.endsWith(text[0]);
  return enclosed ? text.slice(1, -1).trim() : text;
}

function withoutCodeFence(text: string): string {
  if (text.length < 2 * FENCE.length || !text.startsWith(FENCE) || !text.endsWith(FENCE)) return text;
  return text
    .slice(0, -FENCE.length)
    .replace(/^```[A-Za-z]*\n?/, "")
    .trim();
}

/** The reply as the guard judges it: without a code fence, quotes or a label around it. */
export function cleanReply(reply: string): string {
  let text = withoutEnclosingQuotes(withoutCodeFence(reply.trim()));
  const labelled = LABEL.exec(text);
  if (labelled) text = labelled[1].trim();
  return withoutEnclosingQuotes(text);
}

function firstOccurrences(items: string[]): string[] {
  return [...new Set(items)];
}

function normalNumber(number: string): string {
  const plain = number.replace(/,/g, "");
  return plain.includes(".") ? plain.replace(/0+$/, "").replace(/\.$/, "") : plain;
}

function numbersIn(text: string): string[] {
  return (text.match(NUMBER) ?? []).map(normalNumber);
}

function normalDate(date: string): string {
  return date
    .toLowerCase()
    .replace(/\s+/g, " ")
    .replace(/[.,;:]+$/, "")
    .trim();
}

function datesIn(text: string): string[] {
  const found = [NUMERIC_DATE, MONTH_DATE, WEEKDAY].flatMap((pattern) => text.match(pattern) ?? []);
  return found.map(normalDate);
}

function isNameCandidate(word: string, opensSentence: boolean): boolean {
  if (word.length < 2 || word === "I") return false;
  if (/^[A-Z'’-]+$/.test(word) && (word.match(/[A-Z]/g) ?? []).length >= 2) return true;
  if (!/^[A-Z]/.test(word)) return false;
  if (!opensSentence) return true;
  return !SENTENCE_OPENERS.has(word.toLowerCase()) && /[a-z'’-][A-Z]/.test(word);
}

function nameCandidates(text: string): string[] {
  return text.split(/[.!?]+(?=\s|$)/).flatMap((sentence) => {
    const words = sentence.match(WORD) ?? [];
    return words.filter((word, index) => isNameCandidate(word, index === 0));
  });
}

function lowerCaseWords(text: string): Set<string> {
  return new Set((text.match(WORD) ?? []).map((word) => word.toLowerCase()));
}

function notIn(found: string[], known: Iterable<string>): string[] {
  const knownSet = new Set(known);
  return firstOccurrences(found.filter((item) => !knownSet.has(item)));
}

function characterCount(text: string): number {
  return [...text].length;
}

/** The verdict on the model's `reply` to a request to rewrite `original`. */
export function guardRewrite(original: string, reply: string): GuardResult {
  const source = original.trim();
  const cleaned = cleanReply(reply);
  if (cleaned === "") return EMPTY_VERDICT;
  const originalWords = lowerCaseWords(source);
  const addedNumbers = notIn(numbersIn(cleaned), numbersIn(source));
  const addedDates = notIn(datesIn(cleaned), datesIn(source));
  const addedProperNouns = firstOccurrences(
    nameCandidates(cleaned).filter((name) => !originalWords.has(name.toLowerCase())),
  );
  const tooLong = characterCount(cleaned) > Math.ceil((characterCount(source) * 13) / 10);
  const reasons: GuardReason[] = [];
  if (addedNumbers.length > 0) reasons.push("new-number");
  if (addedDates.length > 0) reasons.push("new-date");
  if (addedProperNouns.length > 0) reasons.push("new-proper-noun");
  if (tooLong) reasons.push("too-long");
  return { accepted: reasons.length === 0, reasons, addedNumbers, addedDates, addedProperNouns };
}

/** What the dialog says about a refused reply. */
export function refusalMessage(verdict: GuardResult): string {
  if (verdict.reasons.includes("empty")) return "The model did not return a rewrite.";
  const parts: string[] = [];
  if (verdict.reasons.includes("too-long")) parts.push("the rewrite grew more than 30% longer");
  if (verdict.addedNumbers.length > 0) parts.push(`it added numbers (${verdict.addedNumbers.join(", ")})`);
  if (verdict.addedDates.length > 0) parts.push(`it added dates (${verdict.addedDates.join(", ")})`);
  if (verdict.addedProperNouns.length > 0) parts.push(`it added names (${verdict.addedProperNouns.join(", ")})`);
  return `The rewrite was rejected because ${parts.join("; ")}. It must stay factual to the original.`;
}
