#include "pdf/page_order.h"

// qpdf 11: no PointerHolder in our code; JSON complete before the object
// headers use it.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/JSON.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>

#include "base/errors.h"

namespace pryn::pdf {
namespace {

bool isPermutation(const std::vector<int>& order, std::size_t pageCount) {
  if (order.size() != pageCount) return false;
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (sorted[i] != static_cast<int>(i) + 1) return false;
  }
  return true;
}

}  // namespace

bool isIdentityOrder(const std::vector<int>& order) {
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] != static_cast<int>(i) + 1) return false;
  }
  return true;
}

Bytes reorderPages(const Bytes& bytes, const std::vector<int>& order) {
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  std::vector<QPDFPageObjectHelper> pages;
  try {
    pdf.processMemoryFile("document.pdf", reinterpret_cast<const char*>(bytes.data()), bytes.size());
    pages = QPDFPageDocumentHelper(pdf).getAllPages();
  } catch (const std::exception&) {
    throw UserError("This PDF is damaged and cannot be read.");
  }
  if (!isPermutation(order, pages.size())) throw UserError("The page order must name every page of the PDF once.");
  QPDFPageDocumentHelper helper(pdf);
  for (QPDFPageObjectHelper& page : pages) helper.removePage(page);
  for (int number : order) helper.addPage(pages[static_cast<std::size_t>(number - 1)], false);
  QPDFWriter writer(pdf);
  writer.setOutputMemory();
  writer.setObjectStreamMode(qpdf_o_preserve);
  writer.write();
  std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
  return Bytes(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
}

}  // namespace pryn::pdf
