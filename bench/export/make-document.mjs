// Writes a long document as document HTML: `sections` sections, each a
// heading, paragraphs, a list and a small table, ended by a page break, so a
// section fills about one page. Usage: node make-document.mjs 200 out.html
import { writeFileSync } from "node:fs";

const [sections = "200", output = "document.html"] = process.argv.slice(2);
const words = "the quarterly figures show steady growth across every region while costs stayed within the planned range and the teams delivered their projects on time".split(" ");

function sentence(seed, length) {
  const picked = [];
  for (let i = 0; i < length; i++) picked.push(words[(seed * 7 + i * 13) % words.length]);
  const text = picked.join(" ");
  return text[0].toUpperCase() + text.slice(1) + ".";
}

function paragraph(seed) {
  const sentences = [];
  for (let i = 0; i < 5; i++) sentences.push(sentence(seed + i, 12 + ((seed + i) % 9)));
  return sentences.join(" ");
}

const parts = [];
for (let s = 1; s <= Number(sections); s++) {
  parts.push(`<h1>Section ${s}</h1>`);
  parts.push(`<p>${paragraph(s)} <strong>Key point ${s}</strong> and <em>a remark</em>.</p>`);
  parts.push(`<h2>Details</h2>`);
  parts.push(`<p data-space-after="6">${paragraph(s + 3)}</p>`);
  parts.push(`<ul><li><p>${sentence(s, 6)}</p></li><li><p>${sentence(s + 1, 7)}</p></li><li><p>${sentence(s + 2, 5)}</p></li></ul>`);
  parts.push(`<table><tr><th>Region</th><th>Units</th><th>Change</th></tr>` +
    `<tr><td>North</td><td>${100 + s}</td><td>+${s % 7}%</td></tr>` +
    `<tr><td>South</td><td>${200 + s}</td><td>-${s % 5}%</td></tr></table>`);
  parts.push(`<p>${paragraph(s + 5)}</p>`);
  if (s < Number(sections)) parts.push(`<div data-break="page"></div>`);
}
writeFileSync(output, parts.join("\n"));
