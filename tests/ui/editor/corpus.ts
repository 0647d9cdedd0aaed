// The golden corpus of the document dialect: every HTML input (`name.html`)
// with the document JSON it parses to (`name.json`), and every document JSON
// input (`name.in.json`) with the HTML it renders to (`name.out.html`). Used by
// the vitest check and by tools/doc-corpus.mjs, which rewrites the expected files.
import { documentFromJSON, documentJsonText, parseDocumentHtml, renderDocumentHtml } from "../../../ui/editor/dialect";

export interface CorpusCase {
  input: string;
  expected: string;
  /** What the expected file must hold. */
  actual: string;
}

/** Each input of the corpus (file name → text) with the output the editor's rules give now. */
export function corpusCases(files: Record<string, string>): CorpusCase[] {
  const cases: CorpusCase[] = [];
  for (const name of Object.keys(files).sort()) {
    const text = files[name];
    if (name.endsWith(".html") && !name.endsWith(".out.html")) {
      cases.push({ input: name, expected: name.replace(/\.html$/, ".json"), actual: documentJsonText(parseDocumentHtml(text)) + "\n" });
    } else if (name.endsWith(".in.json")) {
      const doc = documentFromJSON(JSON.parse(text));
      cases.push({ input: name, expected: name.replace(/\.in\.json$/, ".out.html"), actual: renderDocumentHtml(doc) + "\n" });
    }
  }
  return cases;
}
