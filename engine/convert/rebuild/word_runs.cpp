#include "convert/rebuild/word_runs.h"

#include <algorithm>
#include <cmath>

#include "convert/rebuild/text_repair.h"

namespace pryn::rebuild {
namespace {

constexpr double kRunGap = 0.8;           // × font size: wider gaps start a new run
constexpr double kThinShape = 0.15;       // × font size: thicker lines are not decorations
constexpr double kCoveredShare = 0.6;     // of the word's width, for a line or box to count
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr double kThickestBorder = 2.5;
constexpr double kJustifiedGap = 1.2;  // × font size, the widest median gap of justified text
constexpr double kEvenGaps = 1.6;      // widest gap over the median one in a justified line

double overlap(double a0, double a1, double b0, double b1) { return std::max(0.0, std::min(a1, b1) - std::max(a0, b0)); }

bool coversWord(const pdf::DrawnShape& shape, const pdf::TextWord& word) {
  const double width = word.xMax - word.xMin;
  return width > 0 && overlap(shape.xMin, shape.xMax, word.xMin, word.xMax) >= kCoveredShare * width;
}

TextRun startRun(const pdf::TextWord& word, const TextStyle& style, int page, pdf::PageSize size, int line) {
  TextRun run;
  run.text = word.text;
  run.x = word.xMin;
  run.y = word.baseline;
  run.width = word.xMax - word.xMin;
  run.fontSize = word.fontSize > 0 ? word.fontSize : 12;
  run.height = run.fontSize;
  run.fontName = word.fontName.empty() ? "unknown" : word.fontName;
  run.page = page;
  run.pageWidth = size.width;
  run.pageHeight = size.height;
  run.style = style;
  run.style.fontSize = run.fontSize;
  run.line = line;
  return run;
}

bool sameLook(const TextRun& run, const pdf::TextWord& word, const TextStyle& style) {
  return run.fontName == (word.fontName.empty() ? "unknown" : word.fontName) &&
         std::abs(run.fontSize - word.fontSize) < 0.05 && run.style.bold == style.bold &&
         run.style.italic == style.italic && run.style.colour == style.colour && run.style.strike == style.strike &&
         run.style.underline == style.underline && run.style.highlight == style.highlight;
}

// A justified line stretches all its gaps alike and keeps them below about a
// font size; its wide gaps are spaces, not cell or column gaps.
bool isJustified(const pdf::WordLine& line) {
  std::vector<double> gaps;
  for (std::size_t i = 1; i < line.words.size(); ++i) gaps.push_back(line.words[i].xMin - line.words[i - 1].xMax);
  if (gaps.size() < 4) return false;
  std::sort(gaps.begin(), gaps.end());
  const double median = gaps[gaps.size() / 2];
  return median > 0 && median < kJustifiedGap * line.words.front().fontSize && gaps.back() <= kEvenGaps * median;
}

}  // namespace

TextStyle decorationsOf(const pdf::TextWord& word, double lineLeft, double lineRight,
                        const std::vector<pdf::DrawnShape>& shapes) {
  TextStyle style;
  const double size = word.fontSize > 0 ? word.fontSize : 12;
  for (const pdf::DrawnShape& shape : shapes) {
    if (!coversWord(shape, word)) continue;
    const double thickness = shape.yMax - shape.yMin;
    const double middle = (shape.yMin + shape.yMax) / 2 - word.baseline;
    const bool withinLine = shape.xMin >= lineLeft - 0.5 * size && shape.xMax <= lineRight + 0.5 * size;
    if (thickness <= kThinShape * size && withinLine) {
      if (middle >= 0.15 * size && middle <= 0.45 * size) style.strike = true;
      if (middle >= -0.25 * size && middle < 0.05 * size) style.underline = true;
      continue;
    }
    const bool behind = shape.filled && shape.colour != kWhite && thickness <= 2 * size &&
                        shape.yMin <= word.baseline + 0.3 * size && shape.yMax >= word.baseline + 0.5 * size;
    if (behind) style.highlight = static_cast<std::int32_t>(shape.colour);
  }
  return style;
}

namespace {

// Thin vertical lines: cell borders that part words of one line into cells.
std::vector<pdf::DrawnShape> verticalRules(const std::vector<pdf::DrawnShape>& shapes) {
  std::vector<pdf::DrawnShape> rules;
  for (const pdf::DrawnShape& shape : shapes) {
    if (shape.xMax - shape.xMin <= kThickestBorder && shape.yMax - shape.yMin > shape.xMax - shape.xMin) {
      rules.push_back(shape);
    }
  }
  return rules;
}

bool ruleBetween(const std::vector<pdf::DrawnShape>& rules, double left, double right, double baseline) {
  return std::any_of(rules.begin(), rules.end(), [&](const pdf::DrawnShape& rule) {
    const double x = (rule.xMin + rule.xMax) / 2;
    return x >= left && x <= right && rule.yMin <= baseline && rule.yMax >= baseline;
  });
}

// A turned line (a label up the margin, a turned table heading) is one run
// with its box, never cut into words placed as if they were level.
TextRun turnedRun(const pdf::WordLine& line, int page, pdf::PageSize size, int lineNumber) {
  const pdf::TextWord& first = line.words.front();
  TextStyle style;
  style.bold = first.bold;
  style.italic = first.italic;
  style.colour = first.colour;
  TextRun run = startRun(first, style, page, size, lineNumber);
  run.rotation = first.rotation;
  double xMin = first.xMin, yMin = first.yMin, xMax = first.xMax, yMax = first.yMax;
  for (std::size_t i = 1; i < line.words.size(); ++i) {
    const pdf::TextWord& word = line.words[i];
    if (line.words[i - 1].spaceAfter) run.text.push_back(' ');
    run.text += word.text;
    xMin = std::min(xMin, word.xMin);
    yMin = std::min(yMin, word.yMin);
    xMax = std::max(xMax, word.xMax);
    yMax = std::max(yMax, word.yMax);
  }
  run.x = xMin;
  run.y = yMin;
  run.width = xMax - xMin;
  run.height = yMax - yMin;
  return run;
}

}  // namespace

std::vector<TextRun> runsFromWords(const pdf::PageWords& words, int page, pdf::PageSize size) {
  const std::vector<pdf::DrawnShape> borders = verticalRules(words.shapes);
  std::vector<TextRun> runs;
  std::size_t wordCount = 0;
  for (const pdf::WordLine& line : words.lines) wordCount += line.words.size();
  runs.reserve(wordCount);
  int lineNumber = 0;
  for (const pdf::WordLine& line : words.lines) {
    if (line.words.front().rotation != 0) {
      runs.push_back(turnedRun(line, page, size, lineNumber++));
      continue;
    }
    const double left = line.words.front().xMin;
    const double right = line.words.back().xMax;
    const bool justified = isJustified(line);
    std::size_t lineLength = 0;
    for (const pdf::TextWord& word : line.words) lineLength += word.text.size() + 1;
    bool open = false;
    bool spaceBefore = false;
    for (const pdf::TextWord& word : line.words) {
      TextStyle style = decorationsOf(word, left, right, words.shapes);
      style.bold = word.bold;
      style.italic = word.italic;
      style.colour = word.colour;
      const double previousEnd = open ? runs.back().x + runs.back().width : 0;
      const bool wideGap =
          open && ((!justified && word.xMin - previousEnd > kRunGap * std::min(word.fontSize, runs.back().fontSize)) ||
                   ruleBetween(borders, previousEnd, word.xMin, word.baseline));
      // The analysis may join lines of two columns that share a baseline across
      // a narrow gutter; a wide gap starts a line of its own.
      if (wideGap) ++lineNumber;
      const bool joins = open && !wideGap && word.rotation == 0 && sameLook(runs.back(), word, style);
      if (joins) {
        TextRun& run = runs.back();
        if (spaceBefore) run.text.push_back(' ');
        run.text += word.text;
        run.width = word.xMax - run.x;
      } else {
        if (open && spaceBefore) runs.back().text.push_back(' ');
        runs.push_back(startRun(word, style, page, size, lineNumber));
        runs.back().text.reserve(lineLength);
        open = true;
      }
      spaceBefore = word.spaceAfter;
    }
    ++lineNumber;
  }
  for (TextRun& run : runs) {
    if (needsRepair(run.text)) run.text = repairText(run.text);
  }
  return runs;
}

}  // namespace pryn::rebuild
