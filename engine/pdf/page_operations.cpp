#include "pdf/page_operations.h"

#include "pdf/pdf_change.h"

#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <set>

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

// Fields none of whose widgets sit on a page of the document any more; left
// in, they would keep the dropped pages' objects alive.
void dropFieldsOfRemovedPages(QPDF& pdf) {
  QPDFAcroFormDocumentHelper form(pdf);
  if (!form.hasAcroForm()) return;
  std::set<QPDFObjGen> onPages;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    for (QPDFAnnotationObjectHelper& widget : form.getWidgetAnnotationsForPage(page)) {
      onPages.insert(widget.getObjectHandle().getObjGen());
    }
  }
  std::set<QPDFObjGen> orphans;
  for (QPDFFormFieldObjectHelper& field : form.getFormFields()) {
    std::vector<QPDFAnnotationObjectHelper> widgets = form.getAnnotationsForField(field);
    bool kept = std::any_of(widgets.begin(), widgets.end(), [&](QPDFAnnotationObjectHelper& widget) {
      return onPages.count(widget.getObjectHandle().getObjGen()) > 0;
    });
    if (!kept) orphans.insert(field.getObjectHandle().getObjGen());
  }
  if (!orphans.empty()) form.removeFormFields(orphans);
}

Bytes keepPages(const Bytes& bytes, const std::vector<int>& pages, bool wholeDocument) {
  std::unique_ptr<QPDF> pdf = detail::openForChange(bytes);
  QPDFPageDocumentHelper helper(*pdf);
  std::vector<QPDFPageObjectHelper> all = helper.getAllPages();
  if (wholeDocument && !isPermutation(pages, all.size())) {
    throw UserError("The page order must name every page of the PDF once.");
  }
  for (int number : pages) {
    if (number < 1 || number > static_cast<int>(all.size())) {
      throw UserError("Page " + std::to_string(number) + " is not in this PDF.");
    }
  }
  for (QPDFPageObjectHelper& page : all) helper.removePage(page);
  // Adding a page that is already in the document adds a copy of it.
  for (int number : pages) helper.addPage(all[static_cast<std::size_t>(number - 1)], false);
  if (!wholeDocument) dropFieldsOfRemovedPages(*pdf);
  return detail::saveChanged(*pdf);
}

std::unique_ptr<QPDF> openInput(const std::vector<Bytes>& inputs, std::size_t index) {
  try {
    return detail::openForChange(inputs[index]);
  } catch (const UserError& error) {
    throw PdfInputError(index, error.what());
  }
}

}  // namespace

Bytes mergePdfs(const std::vector<Bytes>& inputs) {
  if (inputs.empty()) throw UserError("Choose at least one PDF to merge.");
  std::unique_ptr<QPDF> result = openInput(inputs, 0);
  QPDFPageDocumentHelper pages(*result);
  QPDFAcroFormDocumentHelper form(*result);
  // Copied pages read their stream data from the sources when written.
  std::vector<std::unique_ptr<QPDF>> sources;
  for (std::size_t index = 1; index < inputs.size(); ++index) {
    sources.push_back(openInput(inputs, index));
    QPDF& source = *sources.back();
    QPDFAcroFormDocumentHelper sourceForm(source);
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(source).getAllPages()) {
      QPDFPageObjectHelper copy(result->copyForeignObject(page.getObjectHandle()));
      pages.addPage(copy, false);
      if (sourceForm.hasAcroForm()) form.fixCopiedAnnotations(copy.getObjectHandle(), page.getObjectHandle(), sourceForm);
    }
  }
  return detail::saveChanged(*result);
}

Bytes extractPages(const Bytes& bytes, const std::vector<int>& pages) {
  if (pages.empty()) throw UserError("Choose at least one page to extract.");
  return keepPages(bytes, pages, false);
}

Bytes reorderPages(const Bytes& bytes, const std::vector<int>& order) { return keepPages(bytes, order, true); }

bool isIdentityOrder(const std::vector<int>& order) {
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] != static_cast<int>(i) + 1) return false;
  }
  return true;
}

}  // namespace pryn::pdf
