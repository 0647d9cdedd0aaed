// Writes the Markdown of a 100-section, about 100-page document: headings,
// formatted paragraphs with links, lists, and a table every fifth section.
import { writeFileSync } from "node:fs";

const words = "the quarterly figures show steady growth across every region while costs held flat and the new " +
  "product line brought in customers who had not bought from us before so the outlook for next year is good";
const sentence = (n) => words.split(" ").slice(n % 7, (n % 7) + 14).join(" ");
const paragraph = (section, k) =>
  Array.from({ length: 9 }, (_, i) => {
    const s = sentence(section + k + i);
    if (i === 2) return `**${s}**.`;
    if (i === 4) return `*${s}* with a [link](https://example.com/${section}/${k}).`;
    return s.charAt(0).toUpperCase() + s.slice(1) + ".";
  }).join(" ");

let markdown = "# Annual Report\n\n";
for (let section = 1; section <= 100; section++) {
  markdown += `## Section ${section}\n\n`;
  for (let k = 0; k < 3; k++) markdown += paragraph(section, k) + "\n\n";
  markdown += "- First point of the section\n- Second point\n    1. nested step\n    2. another step\n- Third point\n\n";
  if (section % 5 === 0) {
    markdown += "| Region | Q1 | Q2 | Q3 | Q4 |\n|---|---:|---:|---:|---:|\n";
    for (const region of ["North", "South", "East", "West"]) markdown += `| ${region} | 10 | 12 | 14 | ${section} |\n`;
    markdown += "\n";
  }
}
writeFileSync(process.argv[2], markdown);
