#pragma once
// The shortest edit script between two token lists, in time O((n + m) · D)
// for D changed tokens and memory O(n + m + D^(4/3)) (never n · m).
//
// The script is the one the longest-common-subsequence table walk gives: from
// the start, equal tokens are kept; otherwise the old token is deleted when
// deleting still leads to a shortest script (deletion wins ties), else the new
// token is inserted. Two documents compared twice give the same marks,
// whichever way the diff is computed.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pryn::helpers {

enum class EditKind { Kept, Deleted, Inserted };

// `length` tokens of one kind: kept tokens advance both lists, deleted ones
// the old list, inserted ones the new list.
struct EditRun {
  EditKind kind;
  std::size_t length;
};

// Tokens are compared as numbers (the caller interns its strings).
using TokenIds = std::vector<std::uint32_t>;

// Fails with UserError when more than `maxEdits` tokens would have to be
// deleted or inserted: far-apart inputs would otherwise take minutes.
std::vector<EditRun> shortestEdits(const TokenIds& oldTokens, const TokenIds& newTokens, std::size_t maxEdits);

}  // namespace pryn::helpers
