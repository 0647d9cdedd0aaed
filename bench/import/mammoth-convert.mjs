// The mammoth peer: DOCX to HTML with its default mapping, written to a file.
import { writeFileSync } from "node:fs";
import mammoth from "mammoth";

const [input, output] = process.argv.slice(2);
const result = await mammoth.convertToHtml({ path: input });
writeFileSync(output, result.value);
