// Merging, extracting and reordering pages, checked by reading the results
// back with the PDF reader and with qpdf's own checker.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "pdf/page_operations.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_writer.h"
#include "pdf_test_support.h"

namespace pryn::pdf {
namespace {

using testing::labelledPdf;
using testing::pageLabels;

// Order entries are 1-based page numbers in the input being reordered, so applying {2, 3, 1} to C,
// A, B takes its page 2 (A), then page 3 (B), then page 1 (C) and undoes the first reorder.
TEST(PageOperations, ReorderWritesThePagesInTheGivenOrder) {
  Bytes reordered = reorderPages(labelledPdf({"A", "B", "C"}), {3, 1, 2});
  EXPECT_EQ(pageLabels(reordered), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(pageLabels(reorderPages(reordered, {2, 3, 1})), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(testing::qpdfAccepts(reordered));
}

TEST(PageOperations, ReorderRefusesOrdersThatAreNotAPermutationAndBrokenBytes) {
  const Bytes pdf = labelledPdf({"A", "B", "C"});
  // One bad order of each kind for a three-page file: too short, a repeated page, a page 0, a page
  // past the end, and no pages at all; each must throw UserError.
  for (const std::vector<int>& order : std::vector<std::vector<int>>{{1, 2}, {1, 1, 2}, {0, 1, 2}, {1, 2, 4}, {}}) {
    EXPECT_THROW(reorderPages(pdf, order), UserError);
  }
  // A PDF header with no objects or cross-reference behind it must also be refused as a UserError.
  const std::string text = "%PDF-1.7 not really";
  EXPECT_THROW(reorderPages(Bytes(text.begin(), text.end()), {1}), UserError);
}

TEST(PageOperations, IdentityOrder) {
  EXPECT_TRUE(isIdentityOrder({1, 2, 3}));
  // An empty order counts as the identity.
  EXPECT_TRUE(isIdentityOrder({}));
  EXPECT_FALSE(isIdentityOrder({2, 1}));
}

TEST(PageOperations, ExtractCopiesTheChosenPagesInOrderWithTheTitle) {
  // Page 3 is asked for twice, so extraction may repeat pages; the document title is copied into
  // the new file.
  Bytes extracted = extractPages(labelledPdf({"A", "B", "C", "D"}, "Quarterly"), {3, 1, 3});
  EXPECT_EQ(pageLabels(extracted), (std::vector<std::string>{"C", "A", "C"}));
  EXPECT_EQ(testing::pdfTitle(extracted), "Quarterly");
  EXPECT_TRUE(testing::qpdfAccepts(extracted));
}

TEST(PageOperations, ExtractNamesAPageOutsideThePdf) {
  const Bytes pdf = labelledPdf({"A", "B"});
  // For a two-page file, 0 is below the first page and 3 is past the last; the message names
  // whichever page was out of range.
  for (int page : {0, 3}) {
    try {
      extractPages(pdf, {1, page});
      // Reached only if no exception was thrown; the page number is recorded with the failure.
      ADD_FAILURE() << page;
    } catch (const UserError& error) {
      EXPECT_EQ(std::string(error.what()), "Page " + std::to_string(page) + " is not in this PDF.");
    }
  }
  // Extracting no pages is refused rather than writing an empty PDF.
  EXPECT_THROW(extractPages(pdf, {}), UserError);
}

TEST(PageOperations, MergeKeepsInputOrderAndTheFirstTitle) {
  // The title comes from the first input; the third input has no title and adds only its pages.
  Bytes merged = mergePdfs({labelledPdf({"A", "B"}, "First"), labelledPdf({"C"}, "Second"), labelledPdf({"D", "E"})});
  EXPECT_EQ(pageLabels(merged), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(testing::pdfTitle(merged), "First");
  EXPECT_TRUE(testing::qpdfAccepts(merged));
}

TEST(PageOperations, MergeNamesTheInputThatCannotBeRead) {
  const Bytes good = labelledPdf({"A"});
  const std::string notPdf = "hello";
  struct Case {
    Bytes broken;
    std::string message;
  };
  // Two unreadable third inputs: bytes that are not a PDF at all, and a fixture that needs a
  // password to open.
  for (const Case& c : {Case{Bytes(notPdf.begin(), notPdf.end()), "This PDF is damaged and cannot be read."},
                        Case{readWholeFile(std::string(PRYN_FIXTURES) + "/pdf/password.pdf"),
                             "This PDF is protected with a password."}}) {
    try {
      mergePdfs({good, good, c.broken});
      ADD_FAILURE() << c.message;
    } catch (const PdfInputError& error) {
      // The index is the zero-based position of the failing input among the three passed in, here
      // the last one.
      EXPECT_EQ(error.index(), 2u);
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace pryn::pdf
