// Writing a PDF's pages in the order the workspace's page list shows.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "pdf/page_order.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_writer.h"

namespace pryn::pdf {
namespace {

// Three pages told apart by their widths (100, 200, 300 points).
Bytes threePagePdf() {
  // Pages get no content; their widths alone tell them apart after reordering.
  PdfWriter writer;
  for (double width : {100.0, 200.0, 300.0}) writer.addPage(width, 400);
  return writer.save();
}

// Reads the widths back in page order, with pages numbered from 1 through pageCount inclusive.
std::vector<double> pageWidths(const Bytes& bytes) {
  PdfDocument document = PdfDocument::load(bytes);
  std::vector<double> widths;
  for (int page = 1; page <= document.pageCount(); ++page) widths.push_back(document.pageSize(page).width);
  return widths;
}

TEST(PageOrder, WritesThePagesInTheGivenOrder) {
  Bytes reordered = reorderPages(threePagePdf(), {3, 1, 2});
  // {3, 1, 2} puts the third page (300 wide) first; applying {2, 3, 1} to that result restores
  // 100, 200, 300.
  EXPECT_EQ(pageWidths(reordered), (std::vector<double>{300, 100, 200}));
  EXPECT_EQ(pageWidths(reorderPages(reordered, {2, 3, 1})), (std::vector<double>{100, 200, 300}));
}

TEST(PageOrder, RefusesOrdersThatAreNotAPermutationAndBrokenBytes) {
  const Bytes pdf = threePagePdf();
  // The same five invalid orders as for labelled pages: short, repeated, zero, past the end and
  // empty.
  for (const std::vector<int>& order : std::vector<std::vector<int>>{{1, 2}, {1, 1, 2}, {0, 1, 2}, {1, 2, 4}, {}}) {
    EXPECT_THROW(reorderPages(pdf, order), UserError);
  }
  const std::string text = "%PDF-1.7 not really";
  EXPECT_THROW(reorderPages(Bytes(text.begin(), text.end()), {1}), UserError);
}

TEST(PageOrder, IdentityOrder) {
  EXPECT_TRUE(isIdentityOrder({1, 2, 3}));
  // An empty order is treated as the identity, while any swap is not.
  EXPECT_TRUE(isIdentityOrder({}));
  EXPECT_FALSE(isIdentityOrder({2, 1}));
}

}  // namespace
}  // namespace pryn::pdf
