// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { AVREL_LOGO_URL, TEMPLATES } from "../../../ui/shell/templates";

const NAVY = "#0d2a5e";
const FONT = 'font-family: Calibri, Carlito, "Segoe UI", sans-serif';

/** Each paragraph below the header: its style and its content as written ("/" for a line break, **bold**). */
function paragraphs(html: string): { style: string; text: string }[] {
  const [header, ...lines] = html.split("\n");
  expect(header.startsWith('<div class="avrel-header"')).toBe(true);
  return lines.map((line) => {
    const p = new DOMParser().parseFromString(line, "text/html").body.firstElementChild!;
    expect(p.localName).toBe("p");
    const text = p.innerHTML.replace(/<br>/g, " / ").replace(/<\/?strong>/g, "**");
    return { style: p.getAttribute("style")!, text };
  });
}

const ROLE = {
  title: `${FONT}; font-size: 20px; color: ${NAVY}; font-weight: 700; margin: 0 0 4px 0`,
  contact: `${FONT}; color: #222222; font-size: 11px; color: #333333; margin: 0 0 12px 0`,
  heading:
    `${FONT}; font-size: 12px; color: ${NAVY}; font-weight: 700; letter-spacing: 0.06em; text-transform: uppercase; ` +
    `margin: 16px 0 6px 0; border-bottom: 1px solid ${NAVY}; padding-bottom: 2px`,
  body: `${FONT}; color: #222222; font-size: 11px; line-height: 1.35; margin: 0 0 8px 0`,
};

describe("templates", () => {
  it("are the four, in order, with their names, file names and blurbs", () => {
    expect(TEMPLATES.map((t) => [t.id, t.name, t.fileName])).toEqual([
      ["resume", "Resume", "Resume.docx"],
      ["cover-letter", "Cover letter", "Cover-letter.docx"],
      ["offer-letter", "Offer letter", "Offer-letter.docx"],
      ["submittal", "Submittal", "Submittal.docx"],
    ]);
    expect(TEMPLATES[2].blurb).toBe("A straightforward offer letter with salary, start date, and signature lines.");
  });

  it("start with the firm header: a navy rule, the logo and the firm name", () => {
    for (const template of TEMPLATES) {
      const header = new DOMParser().parseFromString(template.html.split("\n")[0], "text/html").body.firstElementChild!;
      expect(header.getAttribute("data-avrel-header")).toBe("1");
      expect(header.getAttribute("style")).toBe(`border-bottom: 3px solid ${NAVY}; padding: 0 0 10px 0; margin: 0 0 16px 0`);
      const p = header.querySelector("p")!;
      expect(p.getAttribute("style")).toBe(`${FONT}; margin: 0; display: flex; align-items: center; gap: 12px`);
      const img = p.querySelector("img")!;
      expect([img.getAttribute("src"), img.getAttribute("alt"), img.width, img.height]).toEqual([AVREL_LOGO_URL, "", 36, 36]);
      const span = p.querySelector("span")!;
      expect(span.textContent).toBe("Avrel Recruiting");
      expect(span.getAttribute("style")).toBe(
        `font-size: 16px; font-weight: 700; letter-spacing: 0.08em; color: ${NAVY}; text-transform: uppercase`,
      );
    }
  });

  it("draw the logo as a navy square with orange lettering", () => {
    const prefix = "data:image/svg+xml;utf8,";
    expect(AVREL_LOGO_URL.startsWith(prefix)).toBe(true);
    const svg = new DOMParser().parseFromString(decodeURIComponent(AVREL_LOGO_URL.slice(prefix.length)), "image/svg+xml");
    const root = svg.documentElement;
    expect([root.getAttribute("width"), root.getAttribute("height"), root.getAttribute("viewBox")]).toEqual(["96", "96", "0 0 96 96"]);
    const rect = root.querySelector("rect")!;
    expect([rect.getAttribute("rx"), rect.getAttribute("fill")]).toEqual(["20", NAVY]);
    const text = root.querySelector("text")!;
    expect(text.textContent).toBe("Avrel");
    expect(["x", "y", "text-anchor", "font-family", "font-size", "font-weight", "fill"].map((name) => text.getAttribute(name))).toEqual(
      ["48", "58", "middle", "Calibri, Arial, sans-serif", "28", "700", "#d9822b"],
    );
  });

  it("hold the paragraphs as written, with the roles' styles", () => {
    const resume = paragraphs(TEMPLATES[0].html);
    expect(resume.map((p) => p.style)).toEqual([
      ROLE.title, ROLE.contact,
      ROLE.heading, ROLE.body,
      ROLE.heading, ROLE.body, ROLE.body, ROLE.body, ROLE.body, ROLE.body,
      ROLE.heading, ROLE.body,
      ROLE.heading, ROLE.body,
    ]);
    expect(resume.map((p) => p.text)).toEqual([
      "{{Candidate Name}}",
      "{{City}}, {{State}} · {{Phone}} · {{Email}}",
      "Professional summary", "{{Summary}}",
      "Experience", "**{{Job Title 1}}** · {{Company 1}} · {{Dates 1}}", "{{Job 1 bullet 1}}", "{{Job 1 bullet 2}}",
      "**{{Job Title 2}}** · {{Company 2}} · {{Dates 2}}", "{{Job 2 bullet 1}}",
      "Education", "{{Degree}}, {{School}}, {{Year}}",
      "Skills", "{{Skills}}",
    ]);
    const cover = paragraphs(TEMPLATES[1].html);
    expect(cover.every((p) => p.style === ROLE.body)).toBe(true);
    expect(cover.map((p) => p.text)).toEqual([
      "{{Today}}",
      "{{Hiring Manager}} / {{Client Name}} / {{Client City}}, {{Client State}}",
      "Dear {{Hiring Manager}},",
      "I am pleased to introduce {{Candidate Name}} for the {{Role}} role with {{Client Name}}.",
      "{{Opening paragraph}}",
      "{{Experience paragraph}}",
      "I would welcome the chance to walk you through {{Candidate Name}}'s background. Thank you for your time.",
      "Sincerely, / {{Recruiter Name}} / Avrel Recruiting / {{Recruiter Phone}} · {{Recruiter Email}}",
    ]);
    const submittal = paragraphs(TEMPLATES[3].html);
    expect(submittal.map((p) => p.text)).toEqual([
      "Candidate submittal",
      "Prepared for {{Client Name}} · {{Role}} · {{Today}}",
      "Candidate", "**{{Candidate Name}}** · {{City}}, {{State}} · {{Phone}} · {{Email}}",
      "Why this candidate", "{{Fit paragraph}}",
      "Highlights", "{{Highlight 1}}", "{{Highlight 2}}", "{{Highlight 3}}",
      "Compensation and availability", "Current or recent compensation: {{Compensation}}. Available: {{Availability}}.",
      "Submitted by", "{{Recruiter Name}}, Avrel Recruiting · {{Recruiter Phone}} · {{Recruiter Email}}",
    ]);
  });

  it("keep the offer letter's underscore runs and the two spaces before Date:", () => {
    const offer = paragraphs(TEMPLATES[2].html);
    expect(offer.map((p) => p.text)).toEqual([
      "{{Today}}",
      "{{Candidate Name}} / {{Candidate Address}}",
      "Dear {{Candidate Name}},",
      "On behalf of {{Client Name}}, we are pleased to offer you the position of {{Role}}.",
      "Your start date will be {{Start Date}}. The starting salary is {{Salary}}, paid {{Pay Frequency}}. This offer is contingent on {{Contingencies}}.",
      "Please sign and return this letter by {{Reply By}} to confirm your acceptance.",
      "We are excited to have you join the team.",
      "Sincerely, / {{Hiring Manager}} / {{Client Name}}",
      `Accepted by: {{Candidate Name}} / Signature: ${"_".repeat(22)}  Date: ${"_".repeat(14)}`,
    ]);
  });
});
