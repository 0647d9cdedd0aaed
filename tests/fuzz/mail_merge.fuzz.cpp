// Mail merge: a letter (document HTML) and a CSV file's bytes, separated by
// "\n@@csv@@\n". Any input must read, merge and render without crashing,
// hanging or tripping a sanitizer, and no CSV value may come out as markup:
// the merged HTML never holds a <script> element, whatever the cells say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/errors.h"
#include "doc/html.h"
#include "helpers/csv_table.h"
#include "helpers/mail_merge.h"

namespace {

// Enough letters to reach every path; more only repeats the same work.
constexpr std::size_t kMostRows = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pryn;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find("\n@@csv@@\n");
  if (split == std::string_view::npos) return 0;
  const doc::Node letter = doc::parseDocumentHtml(input.substr(0, split));
  helpers::CsvTable table;
  try {
    table = helpers::readCsv(input.substr(split + 9), kMostRows);
  } catch (const UserError&) {
    return 0;
  }
  const auto mapping = helpers::proposeMapping(helpers::mergeFields(letter), table.headers);
  const std::string merged = doc::renderDocumentHtml(helpers::mergeLetters(letter, table, mapping));
  if (merged.find("<script") != std::string::npos) std::abort();
  return 0;
}
