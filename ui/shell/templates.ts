// The built-in Avrel Recruiting templates: document HTML with the firm's
// header and {{Field Name}} placeholders to fill by hand or by mail merge. The
// house style's values are the engine's (engine/helpers/avrel_brand.h), which
// the resume formatter uses too.
declare const __PRYN_AVREL_NAVY__: string;
declare const __PRYN_AVREL_ORANGE__: string;
declare const __PRYN_AVREL_FONT_STACK__: string;
declare const __PRYN_AVREL_FIRM_NAME__: string;

export const AVREL_NAVY = __PRYN_AVREL_NAVY__;
export const AVREL_ORANGE = __PRYN_AVREL_ORANGE__;
export const AVREL_FONT_STACK = __PRYN_AVREL_FONT_STACK__;
export const AVREL_FIRM_NAME = __PRYN_AVREL_FIRM_NAME__;

export interface DocumentTemplate {
  id: string;
  /** Shown in the dialog and as the status after choosing. */
  name: string;
  blurb: string;
  /** The new document's name. */
  fileName: string;
  html: string;
}

const LOGO_SVG =
  `<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">` +
  `<rect width="96" height="96" rx="20" fill="${AVREL_NAVY}"/>` +
  `<text x="48" y="58" text-anchor="middle" font-family="Calibri, Arial, sans-serif" font-size="28" font-weight="700" fill="${AVREL_ORANGE}">Avrel</text>` +
  `</svg>`;

export const AVREL_LOGO_URL = `data:image/svg+xml;utf8,${encodeURIComponent(LOGO_SVG)}`;

/** An inline style attribute from declarations in order (the font stack's quotes escaped). */
function style(...declarations: string[]): string {
  return `style="${declarations.join("; ").replace(/"/g, "&quot;")}"`;
}

const FONT = `font-family: ${AVREL_FONT_STACK}`;

const FIRM_HEADER =
  `<div class="avrel-header" data-avrel-header="1" ${style(`border-bottom: 3px solid ${AVREL_NAVY}`, "padding: 0 0 10px 0", "margin: 0 0 16px 0")}>` +
  `<p ${style(FONT, "margin: 0", "display: flex", "align-items: center", "gap: 12px")}>` +
  `<img src="${AVREL_LOGO_URL}" alt="" width="36" height="36">` +
  `<span ${style("font-size: 16px", "font-weight: 700", "letter-spacing: 0.08em", `color: ${AVREL_NAVY}`, "text-transform: uppercase")}>${AVREL_FIRM_NAME}</span>` +
  `</p></div>`;

const ROLE_STYLES = {
  title: [FONT, "font-size: 20px", `color: ${AVREL_NAVY}`, "font-weight: 700", "margin: 0 0 4px 0"],
  contact: [FONT, "color: #222222", "font-size: 11px", "color: #333333", "margin: 0 0 12px 0"],
  heading: [
    FONT,
    "font-size: 12px",
    `color: ${AVREL_NAVY}`,
    "font-weight: 700",
    "letter-spacing: 0.06em",
    "text-transform: uppercase",
    "margin: 16px 0 6px 0",
    `border-bottom: 1px solid ${AVREL_NAVY}`,
    "padding-bottom: 2px",
  ],
  body: [FONT, "color: #222222", "font-size: 11px", "line-height: 1.35", "margin: 0 0 8px 0"],
};
type Role = keyof typeof ROLE_STYLES;

/** One paragraph of a template; `lines` are joined by line breaks. */
const paragraph = (role: Role, ...lines: string[]) => `<p ${style(...ROLE_STYLES[role])}>${lines.join("<br>")}</p>`;
const body = (...lines: string[]) => paragraph("body", ...lines);
const bold = (text: string) => `<strong>${text}</strong>`;
/** A section heading and its body paragraphs. */
const section = (heading: string, ...paragraphs: string[]) => [paragraph("heading", heading), ...paragraphs];
const DOT = " \u00b7 ";

const templateHtml = (...paragraphs: (string | string[])[]) => [FIRM_HEADER, ...paragraphs.flat()].join("\n");

export const TEMPLATES: readonly DocumentTemplate[] = [
  {
    id: "resume",
    name: "Resume",
    blurb: "A clean one-page resume with an Avrel Recruiting header and consistent fonts and spacing.",
    fileName: "Resume.docx",
    html: templateHtml(
      paragraph("title", "{{Candidate Name}}"),
      paragraph("contact", ["{{City}}, {{State}}", "{{Phone}}", "{{Email}}"].join(DOT)),
      section("Professional summary", body("{{Summary}}")),
      section(
        "Experience",
        body([bold("{{Job Title 1}}"), "{{Company 1}}", "{{Dates 1}}"].join(DOT)),
        body("{{Job 1 bullet 1}}"),
        body("{{Job 1 bullet 2}}"),
        body([bold("{{Job Title 2}}"), "{{Company 2}}", "{{Dates 2}}"].join(DOT)),
        body("{{Job 2 bullet 1}}"),
      ),
      section("Education", body("{{Degree}}, {{School}}, {{Year}}")),
      section("Skills", body("{{Skills}}")),
    ),
  },
  {
    id: "cover-letter",
    name: "Cover letter",
    blurb: "A short letter introducing a candidate for a role, ready for mail merge.",
    fileName: "Cover-letter.docx",
    html: templateHtml(
      body("{{Today}}"),
      body("{{Hiring Manager}}", "{{Client Name}}", "{{Client City}}, {{Client State}}"),
      body("Dear {{Hiring Manager}},"),
      body("I am pleased to introduce {{Candidate Name}} for the {{Role}} role with {{Client Name}}."),
      body("{{Opening paragraph}}"),
      body("{{Experience paragraph}}"),
      body("I would welcome the chance to walk you through {{Candidate Name}}'s background. Thank you for your time."),
      body("Sincerely,", "{{Recruiter Name}}", AVREL_FIRM_NAME, ["{{Recruiter Phone}}", "{{Recruiter Email}}"].join(DOT)),
    ),
  },
  {
    id: "offer-letter",
    name: "Offer letter",
    blurb: "A straightforward offer letter with salary, start date, and signature lines.",
    fileName: "Offer-letter.docx",
    html: templateHtml(
      body("{{Today}}"),
      body("{{Candidate Name}}", "{{Candidate Address}}"),
      body("Dear {{Candidate Name}},"),
      body("On behalf of {{Client Name}}, we are pleased to offer you the position of {{Role}}."),
      body(
        "Your start date will be {{Start Date}}. The starting salary is {{Salary}}, paid {{Pay Frequency}}. " +
          "This offer is contingent on {{Contingencies}}.",
      ),
      body("Please sign and return this letter by {{Reply By}} to confirm your acceptance."),
      body("We are excited to have you join the team."),
      body("Sincerely,", "{{Hiring Manager}}", "{{Client Name}}"),
      body("Accepted by: {{Candidate Name}}", `Signature: ${"_".repeat(22)}  Date: ${"_".repeat(14)}`),
    ),
  },
  {
    id: "submittal",
    name: "Submittal",
    blurb: "A one-page write-up to send a candidate to a client.",
    fileName: "Submittal.docx",
    html: templateHtml(
      paragraph("title", "Candidate submittal"),
      paragraph("contact", ["Prepared for {{Client Name}}", "{{Role}}", "{{Today}}"].join(DOT)),
      section("Candidate", body([bold("{{Candidate Name}}"), "{{City}}, {{State}}", "{{Phone}}", "{{Email}}"].join(DOT))),
      section("Why this candidate", body("{{Fit paragraph}}")),
      section("Highlights", body("{{Highlight 1}}"), body("{{Highlight 2}}"), body("{{Highlight 3}}")),
      section(
        "Compensation and availability",
        body("Current or recent compensation: {{Compensation}}. Available: {{Availability}}."),
      ),
      section("Submitted by", body([`{{Recruiter Name}}, ${AVREL_FIRM_NAME}`, "{{Recruiter Phone}}", "{{Recruiter Email}}"].join(DOT))),
    ),
  },
];
