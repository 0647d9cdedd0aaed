// docs/host.md lists every command and event of the host; these tests keep the
// lists equal to the command table and the event table, arguments included.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/command_table.h"
#include "core/event_table.h"

using namespace pryn::host;

namespace {

std::string hostDoc() {
  std::ifstream file(std::string(PRYN_FIXTURES) + "/../../docs/host.md");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The rows of the table under `heading`: first cell's name → the backticked names in the second cell.
std::map<std::string, std::set<std::string>> tableUnder(const std::string& doc, const std::string& heading) {
  std::map<std::string, std::set<std::string>> rows;
  std::istringstream lines(doc.substr(doc.find(heading) + heading.size()));
  std::string line;
  bool inTable = false;
  static const std::regex kCode("`([^`]+)`");
  while (std::getline(lines, line)) {
    if (line.rfind("|", 0) != 0) {
      if (inTable) break;
      continue;
    }
    inTable = true;
    std::vector<std::string> cells;
    std::stringstream row(line.substr(1));
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
    std::smatch name;
    if (cells.size() < 2 || !std::regex_search(cells[0], name, kCode)) continue;
    std::set<std::string>& keys = rows[name[1]];
    for (std::sregex_iterator key(cells[1].begin(), cells[1].end(), kCode), end; key != end; ++key) keys.insert((*key)[1]);
  }
  return rows;
}

}  // namespace

TEST(HostDoc, ListsEveryCommandOfTheTableWithItsArguments) {
  ExitGuard guard;
  BlobStore blobs;
  std::map<std::string, std::set<std::string>> table;
  for (const CommandRow& row : commandTable(guard, blobs, true)) {
    std::set<std::string>& keys = table[row.name];
    for (const ArgSpec& arg : row.args) keys.insert(arg.key);
  }
  EXPECT_EQ(tableUnder(hostDoc(), "### Commands"), table);
}

TEST(HostDoc, ListsEveryEvent) {
  std::set<std::string> documented;
  for (const auto& [name, payload] : tableUnder(hostDoc(), "### Events")) documented.insert(name);
  std::set<std::string> table(events::kAll.begin(), events::kAll.end());
  EXPECT_EQ(documented, table);
}
