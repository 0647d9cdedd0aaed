/*
 * Checks shortestEdits, which turns two lists of token ids into runs of kept, deleted and inserted
 * tokens within an edit bound, against a slow reference that must give the same script. tableWalk
 * builds the full longest-common-subsequence table and walks it from the start. written prints a
 * script as "=n -n +n " so that a failed comparison shows both scripts in readable form. Random
 * small pairs must match the reference exactly. A long list with scattered changes must rebuild
 * both inputs, and a bound below the needed edits must raise UserError.
 */
#include "helpers/compare_diff.h"

#include <gtest/gtest.h>

#include <random>

#include "base/errors.h"

namespace pryn::helpers {
namespace {

// The full longest-common-subsequence table, walked from the start with deletion winning ties.
std::vector<EditRun> tableWalk(const TokenIds& a, const TokenIds& b) {
  const std::size_t n = a.size(), m = b.size();
  // table[i][j] holds the common-subsequence length of the suffixes a[i..] and b[j..]; the extra
  // last row and column stay 0 and stand for an empty suffix.
  std::vector<std::vector<std::size_t>> table(n + 1, std::vector<std::size_t>(m + 1, 0));
  // Counting down with `i-- > 0` lets the unsigned index stop after 0 instead of wrapping around.
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      table[i][j] = a[i] == b[j] ? table[i + 1][j + 1] + 1 : std::max(table[i + 1][j], table[i][j + 1]);
    }
  }
  std::vector<EditRun> runs;
  // Folds each step into the last run when the kinds match, so a script never holds two
  // neighbouring runs of one kind.
  auto add = [&runs](EditKind kind) {
    if (!runs.empty() && runs.back().kind == kind) {
      ++runs.back().length;
    } else {
      runs.push_back({kind, 1});
    }
  };
  std::size_t i = 0, j = 0;
  while (i < n && j < m) {
    // Equal tokens are taken as soon as they meet, even where skipping one would give an equally
    // long subsequence; shortestEdits must keep the same rule.
    if (a[i] == b[j]) {
      add(EditKind::Kept), ++i, ++j;
    } else if (table[i + 1][j] >= table[i][j + 1]) {
      add(EditKind::Deleted), ++i;
    } else {
      add(EditKind::Inserted), ++j;
    }
  }
  // Once one list is used up, whatever remains of the other can only be deleted or inserted.
  for (; i < n; ++i) add(EditKind::Deleted);
  for (; j < m; ++j) add(EditKind::Inserted);
  return runs;
}

std::string written(const std::vector<EditRun>& runs) {
  std::string out;
  // The kind's integer value indexes "=-+", so Kept, Deleted and Inserted must map to 0, 1 and 2.
  for (const EditRun& run : runs) out += "=-+"[static_cast<int>(run.kind)] + std::to_string(run.length) + " ";
  return out;
}

TokenIds randomTokens(std::mt19937& random, std::size_t maxLength, std::uint32_t alphabet) {
  // The length is drawn from 0 to maxLength inclusive, so empty lists come up too.
  TokenIds tokens(std::uniform_int_distribution<std::size_t>(0, maxLength)(random));
  for (auto& token : tokens) token = std::uniform_int_distribution<std::uint32_t>(0, alphabet - 1)(random);
  return tokens;
}

TEST(ShortestEdits, GivesTheTableWalksScriptOnRandomSmallPairs) {
  std::mt19937 random(21);
  for (int round = 0; round < 20000; ++round) {
    // Alphabets of 2 to 5 symbols force many repeated tokens and so many ties for the walk to
    // settle.
    const std::uint32_t alphabet = 2 + round % 4;
    // Some longer pairs, so that the walk crosses several runs of recomputed layers.
    const std::size_t maxLength = round % 10 == 0 ? 90 : 14;
    const TokenIds a = randomTokens(random, maxLength, alphabet), b = randomTokens(random, maxLength, alphabet);
    // Two lists of at most 90 tokens need at most 180 edits, so the bound of 1000 never refuses;
    // the round number tells which seeded case failed.
    ASSERT_EQ(written(shortestEdits(a, b, 1000)), written(tableWalk(a, b))) << "round " << round;
  }
}

TEST(ShortestEdits, KeepsTheTieRuleWhereTheStartIsCommon) {
  // Kept first, then the deletion: the walk takes equal tokens as soon as it meets them.
  EXPECT_EQ(written(shortestEdits({7, 7}, {7}, 10)), "=1 -1 ");
  // Deletion winning ties puts the deletion of 1 before keeping 2.
  EXPECT_EQ(written(shortestEdits({1, 2}, {2, 1}, 10)), "-1 =1 +1 ");
  // Empty inputs give no runs at all, not a run of length 0.
  EXPECT_EQ(written(shortestEdits({}, {}, 10)), "");
}

// A long list with scattered changes: the script rebuilds both lists and is no longer than the changes made.
TEST(ShortestEdits, RebuildsBothListsOfALongDocument) {
  std::mt19937 random(5);
  TokenIds a(200'000);
  for (auto& token : a) token = std::uniform_int_distribution<std::uint32_t>(0, 3000)(random);
  TokenIds b = a;
  std::size_t changes = 0;
  // Starting at 17 and stepping by 97, this changes 2062 tokens to values above 3000 that occur
  // nowhere in a and differ from each other. Each change therefore costs at most one deletion and
  // one insertion, which is the 2 * changes ceiling below.
  for (std::size_t at = 17; at < b.size(); at += 97) b[at] = 5000 + static_cast<std::uint32_t>(changes++);
  // About 4124 edits at most, well under the bound of 10,000.
  const std::vector<EditRun> runs = shortestEdits(a, b, 10'000);
  TokenIds oldAgain, newAgain;
  std::size_t i = 0, j = 0, edits = 0;
  for (const EditRun& run : runs) {
    for (std::size_t step = 0; step < run.length; ++step) {
      // Kept and deleted steps consume a, kept and inserted steps consume b, so rebuilding both
      // proves each token is covered once and in order.
      if (run.kind != EditKind::Inserted) oldAgain.push_back(a[i++]);
      if (run.kind != EditKind::Deleted) newAgain.push_back(b[j++]);
      if (run.kind == EditKind::Kept) ASSERT_EQ(oldAgain.back(), newAgain.back());
    }
    if (run.kind != EditKind::Kept) edits += run.length;
  }
  EXPECT_EQ(oldAgain, a);
  EXPECT_EQ(newAgain, b);
  EXPECT_LE(edits, 2 * changes);
}

TEST(ShortestEdits, RefusesListsThatDifferBeyondTheBound) {
  // The lists share no token, so any script needs 600 edits. The bound of 100 is refused, while
  // exactly 600 is accepted, so the bound is inclusive.
  const TokenIds a(300, 1), b(300, 2);
  EXPECT_THROW(shortestEdits(a, b, 100), UserError);
  EXPECT_EQ(written(shortestEdits(a, b, 600)), "-300 +300 ");
}

}  // namespace
}  // namespace pryn::helpers
