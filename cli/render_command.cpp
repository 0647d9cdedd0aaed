// pryn render: one PDF page as a PNG picture.
#include <charconv>
#include <iostream>
#include <optional>

#include "base/errors.h"
#include "base/files.h"
#include "cli_command.h"
#include "convert/pdf_side/pdf_side.h"

namespace pryn::cli {
namespace {

// Defaults are used when the options are absent: page 1 at scale 2.
struct RenderArgs {
  std::string input;
  std::string output;
  int page = 1;
  double scale = 2;
};

// from_chars must consume the whole text. For double it also accepts forms such as "nan" and
// "inf", which the scale check then refuses.
template <typename Number>
Number parseNumber(const std::string& option, const std::string& text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw UsageError{option + " needs a number, not '" + text + "'"};
  }
  return value;
}

RenderArgs parse(const std::vector<std::string>& args) {
  RenderArgs parsed;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--page" || arg == "--scale") {
      if (i + 1 == args.size()) throw UsageError{arg + " needs a value"};
      if (arg == "--page") parsed.page = parseNumber<int>(arg, args[++i]);
      else parsed.scale = parseNumber<double>(arg, args[++i]);
    } else if (arg.rfind("--", 0) == 0) {
      throw UsageError{"unknown option '" + arg + "'"};
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) throw UsageError{"expected an input PDF and an output PNG"};
  // Written as a negation so that NaN, which fails every comparison, is refused too.
  if (!(parsed.scale > 0 && parsed.scale <= 16)) throw UsageError{"--scale must be above 0 and at most 16"};
  parsed.input = positional[0];
  parsed.output = positional[1];
  return parsed;
}

int run(const std::vector<std::string>& args) {
  const RenderArgs parsed = parse(args);
  const auto document = convert::pdfSide().open(readWholeFile(parsed.input));
  // The page range can only be checked after opening, against the document's own count.
  if (parsed.page < 1 || parsed.page > document->pageCount()) {
    throw UserError("This PDF has no page " + std::to_string(parsed.page) + " (it has " +
                    std::to_string(document->pageCount()) + ").");
  }
  // Rendered at the requested scale; the pixel size is printed after the file is written.
  const pdf::RenderedPage rendered = document->renderPng(parsed.page, parsed.scale);
  writeFileAtomically(parsed.output, rendered.png);
  std::cout << rendered.imageWidth << " x " << rendered.imageHeight << " pixels" << std::endl;
  return 0;
}

const Registration kRender{{"render", "render a PDF page to a PNG picture",
                            "Usage: pryn render <file.pdf> [--page N] [--scale S] <out.png>\n"
                            "  --page N   page number from 1 (default 1)\n"
                            "  --scale S  pixels per point (default 2; 1 = 72 DPI)",
                            run}};

}  // namespace
}  // namespace pryn::cli
