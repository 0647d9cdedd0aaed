// Typing shortcuts: the Markdown image form, and the usual block shortcuts
// (headings, lists, quotes, code blocks).
import { InputRule, inputRules, textblockTypeInputRule, wrappingInputRule } from "prosemirror-inputrules";
import type { Schema } from "prosemirror-model";
import type { Plugin } from "prosemirror-state";

/** ![alt](src "title") at the end of the typed text. */
export const MARKDOWN_IMAGE = /(?:^|\s)(!\[([^\]]*)\]\((\S+?)(?:\s+["']([^"']*)["'])?\))$/;

function markdownImage(schema: Schema): InputRule {
  return new InputRule(MARKDOWN_IMAGE, (state, match, start, end) => {
    const [whole, image, alt, src, title] = match;
    const imageStart = start + whole.length - image.length;
    const node = schema.nodes.image.create({ src, alt: alt || null, title: title ?? null });
    const tr = state.tr.delete(imageStart, end);
    return tr.replaceSelectionWith(node);
  });
}

export function editorInputRules(schema: Schema): Plugin {
  const { heading, blockquote, bulletList, orderedList, codeBlock } = schema.nodes;
  return inputRules({
    rules: [
      markdownImage(schema),
      textblockTypeInputRule(/^(#{1,3})\s$/, heading, (match) => ({ level: match[1].length })),
      wrappingInputRule(/^\s*>\s$/, blockquote),
      wrappingInputRule(/^\s*([-+*])\s$/, bulletList),
      wrappingInputRule(
        /^(\d+)\.\s$/,
        orderedList,
        (match) => ({ start: Number(match[1]) }),
        (match, node) => node.childCount + node.attrs.start === Number(match[1]),
      ),
      textblockTypeInputRule(/^```$/, codeBlock),
    ],
  });
}
