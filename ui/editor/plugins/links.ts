// Link behaviour: typed addresses become links, pasting an address over a
// selection links it, and a click opens http(s) and mailto links through the
// host's opener (never inside the web view).
import { Plugin, type EditorState, type Transaction } from "prosemirror-state";
import type { Node as ProseNode, ResolvedPos } from "prosemirror-model";
import { isHistoryTransaction } from "prosemirror-history";
import { ReplaceStep } from "prosemirror-transform";
import type { EditorView } from "prosemirror-view";
import { openExternal } from "../../host/host";
import { isOpenableHref } from "../link-rules";

const WEB_ADDRESS = /^(?:https?:\/\/[^\s/$.?#][^\s]*|www\.[^\s.]+\.[^\s]+)$/i;
const MAIL_ADDRESS = /^(?:mailto:)?[^\s@/:]+@[^\s@]+\.[a-z]{2,}$/i;
const TRAILING_PUNCTUATION = /[.,;:!?)\]'"]+$/;

/** The link target for a typed or pasted word, or null when it is no address. */
export function addressHref(word: string): string | null {
  const text = word.replace(TRAILING_PUNCTUATION, "");
  if (WEB_ADDRESS.test(text)) return /^www\./i.test(text) ? `http://${text}` : text;
  if (MAIL_ADDRESS.test(text)) return text.toLowerCase().startsWith("mailto:") ? text : `mailto:${text}`;
  return null;
}

export function links(open: (href: string) => void = openThroughHost): Plugin {
  return new Plugin({
    appendTransaction: (transactions, _old, state) => (transactions.some(isTyping) ? autolink(state) : null),
    props: {
      handlePaste: (view, event) => linkSelectionToPastedAddress(view, event.clipboardData?.getData("text/plain") ?? ""),
      handleClick: (view, pos) => {
        const href = linkHrefAt(view.state.doc, pos);
        if (href === null) return false;
        if (isOpenableHref(href)) open(href);
        return true;
      },
      handleDOMEvents: {
        // A link element must never navigate the web view itself.
        click: (_view, event) => {
          if ((event.target as Element | null)?.closest?.("a")) event.preventDefault();
          return false;
        },
      },
    },
  });
}

/** Text typed or a block split by the user: not pasting, undoing or removing a link. */
function isTyping(tr: Transaction): boolean {
  if (tr.getMeta("paste") || tr.getMeta("uiEvent") === "paste" || isHistoryTransaction(tr)) return false;
  return tr.steps.some((step) => step instanceof ReplaceStep && step.slice.size > 0);
}

function openThroughHost(href: string): void {
  openExternal(href).catch(() => undefined);
}

function linkHrefAt(doc: ProseNode, pos: number): string | null {
  const $pos = doc.resolve(pos);
  const marks = [...($pos.nodeAfter?.marks ?? []), ...($pos.nodeBefore?.marks ?? [])];
  const link = marks.find((mark) => mark.type.name === "link");
  return link ? (link.attrs.href as string) : null;
}

function linkSelectionToPastedAddress(view: EditorView, pasted: string): boolean {
  const { state } = view;
  const href = addressHref(pasted.trim());
  if (state.selection.empty || !href || /\s/.test(pasted.trim())) return false;
  const { from, to } = state.selection;
  const type = state.schema.marks.link;
  view.dispatch(state.tr.removeMark(from, to, type).addMark(from, to, type.create({ href })));
  return true;
}

/** Links the address just finished by a space, or by a new paragraph, when it is not linked yet. */
function autolink(state: EditorState): Transaction | null {
  const { $cursor } = state.selection as { $cursor?: ResolvedPos };
  if (!$cursor || !$cursor.parent.isTextblock) return null;
  const before = $cursor.parent.textBetween(0, $cursor.parentOffset, undefined, "\ufffc");
  if (/\s$/.test(before)) return linkLastWord(state, $cursor.start(), before.trimEnd());
  if ($cursor.parentOffset > 0) return null;
  const index = $cursor.index($cursor.depth - 1);
  const previous = index > 0 ? $cursor.node($cursor.depth - 1).child(index - 1) : null;
  if (!previous?.isTextblock) return null;
  const previousStart = $cursor.before() - previous.nodeSize + 1;
  return linkLastWord(state, previousStart, previous.textBetween(0, previous.content.size, undefined, "\ufffc"));
}

function linkLastWord(state: EditorState, blockStart: number, text: string): Transaction | null {
  const match = /(\S+)$/.exec(text);
  if (!match) return null;
  const word = match[1].replace(TRAILING_PUNCTUATION, "");
  const href = addressHref(word);
  if (!href) return null;
  const from = blockStart + match.index;
  const to = from + word.length;
  const type = state.schema.marks.link;
  if (state.doc.rangeHasMark(from, to, type)) return null;
  return state.tr.addMark(from, to, type.create({ href }));
}
