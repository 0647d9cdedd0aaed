// Writes the five sample PDFs packed with the app. Each is one US-letter page
// in the standard fonts, one text item per line (per cell in the table), at
// the positions the rebuild's expectations are written against.
// Usage: pryn_make_samples <output folder>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "base/files.h"
#include "pdf/pdf_document.h"
#include "pdf/placed_text.h"

namespace {

using pryn::Bytes;
using pryn::pdf::PdfWriter;
using pryn::pdf::PlacedText;
using pryn::pdf::StandardFont;

// US-letter in PDF points: 8.5 × 72 = 612 wide, 11 × 72 = 792 high.
constexpr double kPageWidth = 612;
constexpr double kPageHeight = 792;

// Every sample is one page, so each text goes on page 1; y grows upward, so 720 sits near the top
// of a 792-pt page.
PlacedText text(StandardFont font, double size, double x, double y, std::string words) {
  return PlacedText{1, font, size, x, y, std::move(words)};
}

// Lines of one paragraph, `step` points apart from `top` down.
void addParagraph(std::vector<PlacedText>& out, StandardFont font, double size, double x, double top, double step,
                  const std::vector<std::string>& lines) {
  // Line i sits step × i below top, e.g. top 622 and step 16 give baselines 622 and 606.
  for (std::size_t i = 0; i < lines.size(); ++i) out.push_back(text(font, size, x, top - step * i, lines[i]));
}

// The layouts are only right when no line runs past its right edge.
void checkFits(const std::vector<PlacedText>& texts, double rightEdge) {
  for (const PlacedText& t : texts) {
    // The line's right end is its x plus the width textWidthUtf8 reports for this font and size;
    // past the edge, the throw stops the tool.
    const double end = t.x + pryn::pdf::textWidthUtf8(t.font, t.text, t.size);
    if (end > rightEdge) throw std::logic_error("sample line too wide: " + t.text);
  }
}

// One-inch margins: text starts at x 72 and must end by 540, which is 612 − 72.
Bytes letter() {
  const auto times = StandardFont::TimesRoman, bold = StandardFont::TimesBold;
  std::vector<PlacedText> texts = {
      text(bold, 18, 72, 720, "Harbor Lane Consulting"),
      text(times, 11, 72, 690, "March 3, 2026"),
      text(times, 12, 72, 650, "Dear Ms. Okafor,"),
  };
  // Paragraph tops 48 pt apart with 16-pt line steps leave one empty line between paragraphs: 622,
  // 606, then 574.
  addParagraph(texts, times, 12, 72, 622, 16,
               {"Thank you for meeting with our team last week to discuss the new supplier review process.",
                "We have summarised the points we agreed on and the next steps for both of our offices."});
  addParagraph(texts, times, 12, 72, 574, 16,
               {"Our analysts will collect the delivery records for the last two quarters by the end of the",
                "month, and we will share a first draft of the findings with your purchasing group in April."});
  addParagraph(texts, times, 12, 72, 526, 16,
               {"If any of the dates above do not suit your schedule, please let me know and we will adjust",
                "the plan. We look forward to continuing our work together on this project this spring."});
  texts.push_back(text(times, 12, 72, 470, "Kind regards,"));
  texts.push_back(text(bold, 12, 72, 442, "Daniel Reyes"));
  texts.push_back(text(times, 11, 72, 426, "Senior Project Manager"));
  checkFits(texts, 540);
  return pryn::pdf::makeTextPdf(1, texts, kPageWidth, kPageHeight);
}

Bytes twoColumn() {
  const auto helvetica = StandardFont::Helvetica, bold = StandardFont::HelveticaBold;
  std::vector<PlacedText> texts = {
      text(bold, 20, 186, 730, "Northwind Field Report"),
      text(helvetica, 10, 198, 708, "Quarterly update for the regional teams"),
      text(bold, 14, 48, 660, "Operations"),
      text(bold, 14, 324, 660, "Customers"),
  };
  // Left lines start at 48 and must end by 280, right lines start at 324 and end by 564, leaving
  // at least 44 pt between the columns.
  std::vector<PlacedText> left, right;
  addParagraph(left, helvetica, 11, 48, 632, 15,
               {"The northern depot finished moving", "its stock to the new warehouse two",
                "weeks ahead of the agreed schedule."});
  addParagraph(left, helvetica, 11, 48, 573, 15,
               {"Delivery times fell by a fifth after", "the routes were planned again."});
  addParagraph(left, helvetica, 11, 48, 529, 15,
               {"Two new vans join the fleet in May", "and will serve the coastal towns",
                "that were reached only weekly."});
  addParagraph(right, helvetica, 11, 324, 632, 15,
               {"Survey scores rose in every region,", "led by the western service desk."});
  addParagraph(right, helvetica, 11, 324, 588, 15,
               {"Most comments praised the shorter", "waiting times on the phone line and",
                "the clearer invoices sent by email."});
  addParagraph(right, helvetica, 11, 324, 529, 15,
               {"Next quarter we will test a chat", "service for small business clients."});
  // The column gap must stay wide enough to read as a gutter.
  checkFits(left, 280);
  checkFits(right, 564);
  // Headings come first, then every left line, then every right line, so the text order reads one
  // whole column before the other.
  texts.insert(texts.end(), left.begin(), left.end());
  texts.insert(texts.end(), right.begin(), right.end());
  return pryn::pdf::makeTextPdf(1, texts, kPageWidth, kPageHeight);
}

Bytes comparisonTable() {
  const auto helvetica = StandardFont::Helvetica, bold = StandardFont::HelveticaBold;
  std::vector<PlacedText> texts = {
      text(bold, 11, 72, 740, "V E N D O R  C O M P A R I S O N"),
      text(bold, 16, 72, 718, "Document scanning services"),
  };
  // Left x of each of the four columns, shared by every row.
  const double columns[] = {56, 170, 310, 450};
  const std::vector<std::vector<std::string>> rows = {
      {"Vendor", "Monthly price", "Turnaround", "Support"},
      {"Brightpage", "$420", "2 business days", "Email and phone"},
      {"Clearfile", "$385", "3 business days", "Email only"},
      {"Docuvault", "$510", "Next business day", "Dedicated manager"},
      {"Inkstone", "$299", "5 business days", "Online forum"},
      {"Papertrail", "$460", "2 business days", "Phone, weekdays"},
      {"Scanwise", "$350", "4 business days", "Email and chat"},
  };
  // Each cell must end more than 22 pt before the next column for the cells to stay apart.
  const double cellEnds[] = {147, 287, 427, 560};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < 4; ++c) {
      // The header row is bold at 11 pt and the rest regular at 10; row r sits at 680 − 28r, e.g.
      // the last row, r = 6, at 512.
      const PlacedText cell = text(r == 0 ? bold : helvetica, r == 0 ? 11 : 10, columns[c], 680 - 28.0 * r, rows[r][c]);
      // Each cell is checked alone against its own column's end, so the error names the cell that
      // is too wide.
      checkFits({cell}, cellEnds[c]);
      texts.push_back(cell);
    }
  }
  // The footer sits 40 pt below the last row's baseline.
  texts.push_back(text(helvetica, 10, 56, 472,
                       "Prices are quoted per month for up to 5,000 pages and exclude taxes."));
  return pryn::pdf::makeTextPdf(1, texts, kPageWidth, kPageHeight);
}

// A round badge: a blue disc with a light ring, opaque inside the circle only.
std::vector<std::uint8_t> logoPixels(int size) {
  // size × size pixels, row by row, four bytes each.
  std::vector<std::uint8_t> rgba;
  // For 72 the centre is 35.5, between the two middle pixels, and the radius 35 keeps one pixel
  // clear at each side.
  const double centre = (size - 1) / 2.0, radius = size / 2.0 - 1;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double distance = std::hypot(x - centre, y - centre);
      // The ring is a band between 4 and 8 pixels inside the radius: distance from 27 to 31 for
      // size 72.
      const bool ring = distance > radius - 8 && distance < radius - 4;
      // Alpha rises from 0 to 255 over the last pixel inside the radius, giving a soft edge;
      // pixels beyond the radius are fully transparent.
      const double edge = std::clamp(radius - distance, 0.0, 1.0);
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(ring ? 235 : 22), static_cast<std::uint8_t>(ring ? 240 : 84),
                               static_cast<std::uint8_t>(ring ? 250 : 160), static_cast<std::uint8_t>(edge * 255)});
    }
  }
  return rgba;
}

Bytes flyerWithLogo() {
  const auto times = StandardFont::TimesRoman, bold = StandardFont::TimesBold;
  std::vector<PlacedText> texts = {
      text(bold, 22, 148, 620, "Open House at Maple Street"),
      text(times, 12, 142, 592, "Saturday, April 18, from ten in the morning until four"),
  };
  addParagraph(texts, times, 13, 90, 552, 18,
               {"Tour the renovated studios, meet the instructors and try a free class in",
                "pottery, printmaking or watercolour. Light refreshments are served all day",
                "in the garden, and every visitor receives a ten percent voucher for spring."});
  // 522 is 612 − 90, the same margin as the text's left x of 90.
  checkFits(texts, 522);
  PdfWriter writer;
  const std::size_t page = writer.addPage(kPageWidth, kPageHeight);
  const int logoSize = 72;
  const std::vector<std::uint8_t> logo = logoPixels(logoSize);
  // Four channels, matching the RGBA bytes from logoPixels.
  const pryn::pdf::ImageHandle image = writer.addImage(logoSize, logoSize, 4, logo);
  // The cm matrix scales the unit image to 72 × 72 pt with its lower-left corner at (270, 660),
  // centred across the page since (612 − 72) / 2 = 270.
  writer.appendContent(page, "q 72 0 0 72 270 660 cm /" + writer.useImage(page, image) + " Do Q\n");
  for (const PlacedText& t : texts) pryn::pdf::drawPlacedText(writer, page, t);
  return writer.save();
}

// The memo is typeset as text, rendered, and only the picture is kept.
Bytes scannedMemo() {
  const auto times = StandardFont::TimesRoman, bold = StandardFont::TimesBold;
  std::vector<PlacedText> texts = {
      text(bold, 20, 72, 716, "MEMO"),
      text(times, 13, 72, 682, "To: All office staff"),
      text(times, 13, 72, 662, "From: Facilities team"),
      text(times, 13, 72, 642, "Date: February 9, 2026"),
      text(times, 13, 72, 622, "Subject: Heating maintenance"),
  };
  addParagraph(texts, times, 13, 72, 584, 20,
               {"The heating system on the second floor will be serviced on Thursday.",
                "Please expect the rooms to be cooler than usual between nine and noon.",
                "Meeting rooms on the ground floor remain available for bookings."});
  addParagraph(texts, times, 13, 72, 510, 20,
               {"Thank you for your patience while the work is carried out."});
  checkFits(texts, 540);
  const pryn::pdf::PdfDocument typeset = pryn::pdf::PdfDocument::load(pryn::pdf::makeTextPdf(1, texts));
  // Scale 1275/612 renders at 150 dpi: 612 pt gives 1275 px wide and 792 pt gives 1650 px high.
  const pryn::pdf::RgbImage scan = typeset.renderRgb(1, 1275.0 / kPageWidth);
  // Any other size means the rendered page is not the expected letter page, and the tool stops.
  if (scan.width != 1275 || scan.height != 1650) throw std::logic_error("memo scan has the wrong size");
  PdfWriter writer;
  const std::size_t page = writer.addPage(kPageWidth, kPageHeight);
  // Three channels: the rendered scan is plain RGB with no alpha.
  const pryn::pdf::ImageHandle image = writer.addImage(scan.width, scan.height, 3, scan.rgb);
  // Stretches the picture over the whole 612 × 792 page, so the saved PDF holds the image and none
  // of the typeset text.
  writer.appendContent(page, "q 612 0 0 792 0 0 cm /" + writer.useImage(page, image) + " Do Q\n");
  return writer.save();
}

}  // namespace

// Exits with 2 on wrong usage, 1 if any sample fails to build or write, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: pryn_make_samples <output folder>\n";
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    // Pairs each output name with the function that builds it.
    const struct {
      const char* name;
      Bytes (*make)();
    } samples[] = {{"letter.pdf", letter},
                   {"two-column.pdf", twoColumn},
                   {"comparison-table.pdf", comparisonTable},
                   {"flyer-with-logo.pdf", flyerWithLogo},
                   {"scanned-memo.pdf", scannedMemo}};
    // Samples are built and written one at a time, so a throw stops at that sample after the
    // earlier ones are already written.
    for (const auto& sample : samples) pryn::writeFileAtomically(folder / sample.name, sample.make());
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "pryn_make_samples: " << error.what() << "\n";
    return 1;
  }
}
