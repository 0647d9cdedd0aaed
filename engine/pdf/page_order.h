#pragma once
// Rewriting a PDF with its pages in another order (the PDF workspace's
// Up/Down list and `pryn reorder`). The pages keep their content, annotations
// and form fields: the same page objects are written in the new order.
#include <vector>

#include "base/files.h"

namespace pryn::pdf {

// `order` lists page numbers from 1, each page exactly once (a permutation);
// anything else throws UserError "The page order must name every page of the
// PDF once.". Unreadable bytes throw UserError "This PDF is damaged and cannot
// be read.". The output is a new PDF; the input is not changed.
Bytes reorderPages(const Bytes& pdf, const std::vector<int>& order);

// True when `order` is 1, 2, …, n: writing it would change nothing.
bool isIdentityOrder(const std::vector<int>& order);

}  // namespace pryn::pdf
