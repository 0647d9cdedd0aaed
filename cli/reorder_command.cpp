// pryn reorder: a PDF's pages written in another order, as the app's page list
// saves them.
#include <charconv>
#include <iostream>

#include "base/errors.h"
#include "base/files.h"
#include "cli_command.h"
#include "convert/pdf_side/pdf_side.h"

namespace pryn::cli {
namespace {

// "3,1,2" → {3, 1, 2}.
std::vector<int> parseOrder(const std::string& text) {
  std::vector<int> order;
  std::size_t start = 0;
  // The first pass always runs, so a non-empty list or an exception is the only outcome.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    std::size_t end = comma == std::string::npos ? text.size() : comma;
    int page = 0;
    const auto [last, error] = std::from_chars(text.data() + start, text.data() + end, page);
    if (error != std::errc() || last != text.data() + end) {
      throw UsageError{"--order needs page numbers separated by commas, not '" + text + "'"};
    }
    order.push_back(page);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return order;
}

int run(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  std::vector<int> order;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A repeated --order replaces the earlier list.
    if (args[i] == "--order") {
      if (i + 1 == args.size()) throw UsageError{"--order needs a value"};
      order = parseOrder(args[++i]);
    } else if (args[i].rfind("--", 0) == 0) {
      throw UsageError{"unknown option '" + args[i] + "'"};
    } else {
      positional.push_back(args[i]);
    }
  }
  // order can be empty only when --order was never given.
  if (positional.size() != 2 || order.empty()) throw UsageError{"expected --order, an input PDF and an output PDF"};
  // Whether the numbers fit the PDF is left to reorderPages; here they only need to parse.
  writeFileAtomically(positional[1], convert::pdfSide().reorderPages(readWholeFile(positional[0]), order));
  return 0;
}

const Registration kReorder{{"reorder", "write a PDF's pages in another order",
                             "Usage: pryn reorder --order 3,1,2 <in.pdf> <out.pdf>\n"
                             "  --order  every page number from 1, each once, in the new order",
                             run}};

}  // namespace
}  // namespace pryn::cli
