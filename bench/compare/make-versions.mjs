// Two versions of a document of PAGES pages (about 300 words a page, 12
// paragraphs a page) with PERCENT of the words changed in the second, as
// document HTML, and the same word and white-space tokens one a line (a line
// feed inside a token written as "\n") for diff to compare.
// Usage: node make-versions.mjs PAGES PERCENT OUT_DIR
import { writeFileSync } from "node:fs";
import { join } from "node:path";

const [pages = "100", percent = "5", out = "."] = process.argv.slice(2);
const WORDS = ("the of and a to in is you that it he was for on are as with his they I at be this have from or one had " +
  "by word but not what all were we when your can said there use an each which she do how their if will up other about " +
  "out many then them these so some her would make like him into time has look two more write go see number no way could " +
  "people my than first water been call who oil its now find long down day did get come made may part").split(" ");

let seed = 21;
const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
const pick = () => WORDS[Math.floor(random() * WORDS.length)];

const paragraphs = [];
for (let p = 0; p < Number(pages) * 12; p++) paragraphs.push(Array.from({ length: 25 }, pick));
const changed = paragraphs.map((words) => words.map((word) => (random() * 100 < Number(percent) ? `${pick()}x` : word)));

const html = (doc) => doc.map((words) => `<p>${words.join(" ")}</p>`).join("");
// The compared text: paragraphs apart by a blank line, words by a space.
const tokens = (doc) => doc.map((words) => words.join("\n \n")).join("\n\\n\\n\n") + "\n";
writeFileSync(join(out, "old.html"), html(paragraphs));
writeFileSync(join(out, "new.html"), html(changed));
writeFileSync(join(out, "old.tok"), tokens(paragraphs));
writeFileSync(join(out, "new.tok"), tokens(changed));
