#pragma once
// Whole-page operations of the PDF workspace and `pryn pdf`: merging PDFs,
// extracting pages and writing them in another order. Pages keep their
// content, annotations and form fields; the result is a new PDF, saved with
// object streams (pdf_change.h has the rules for encrypted input).
//
// Page numbers count from 1 here; callers that count from 0 convert.
#include <stdexcept>
#include <vector>

#include "base/errors.h"
#include "base/files.h"

namespace pryn::pdf {

// One input of several could not be read; `what()` is the reader's message
// ("This PDF is damaged and cannot be read.", "This PDF is protected with a
// password."), `index()` which input (from 0), so the caller can name it.
class PdfInputError : public UserError {
 public:
  PdfInputError(std::size_t index, const std::string& reason) : UserError(reason), index_(index) {}
  std::size_t index() const { return index_; }

 private:
  std::size_t index_;
};

// All pages of all inputs, in input order. The first input gives the result
// its document information (title), catalogue and encryption; form fields of
// later inputs are carried over with their pages. Throws PdfInputError for an
// input that cannot be read, UserError "Choose at least one PDF to merge." for
// no input.
Bytes mergePdfs(const std::vector<Bytes>& inputs);

// Copies of the numbered pages in that order (a page may repeat), with the
// source's title and encryption. Form fields whose widgets are all on pages
// left out are dropped. Throws UserError "Page {n} is not in this PDF." for a
// number outside the PDF and "Choose at least one page to extract." for none;
// unreadable bytes throw the reader's message.
Bytes extractPages(const Bytes& pdf, const std::vector<int>& pages);

// `order` lists page numbers from 1, each page exactly once (a permutation);
// anything else throws UserError "The page order must name every page of the
// PDF once.". Otherwise as extractPages with every page.
Bytes reorderPages(const Bytes& pdf, const std::vector<int>& order);

// True when `order` is 1, 2, …, n: writing it would change nothing.
bool isIdentityOrder(const std::vector<int>& order);

}  // namespace pryn::pdf
