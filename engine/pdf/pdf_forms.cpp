#include "pdf/pdf_forms.h"

#include <qpdf/QPDFAcroFormDocumentHelper.hh>

#include "base/ascii.h"
#include "pdf/pdf_change.h"

namespace pryn::pdf {
namespace {

std::string checkBoxValue(QPDFFormFieldObjectHelper& field, QPDFAcroFormDocumentHelper& form) {
  QPDFObjectHandle value = field.getValue();
  std::string state;
  if (value.isName()) {
    state = value.getName();
  } else {
    std::vector<QPDFAnnotationObjectHelper> widgets = form.getAnnotationsForField(field);
    if (!widgets.empty()) state = widgets.front().getAppearanceState();
  }
  return !state.empty() && state != "/Off" ? "true" : "false";
}

std::vector<std::string> choiceOptions(QPDFFormFieldObjectHelper& field) {
  std::vector<std::string> options;
  QPDFObjectHandle list = field.getInheritableFieldValue("/Opt");
  if (!list.isArray()) return options;
  for (QPDFObjectHandle& option : list.aitems()) {
    // [export, shown] pairs offer the shown text.
    if (option.isArray() && option.getArrayNItems() == 2) option = option.getArrayItem(1);
    if (option.isString()) options.push_back(option.getUTF8Value());
  }
  return options;
}

std::string firstSelected(QPDFFormFieldObjectHelper& field) {
  QPDFObjectHandle value = field.getValue();
  if (value.isArray()) value = value.getArrayNItems() > 0 ? value.getArrayItem(0) : QPDFObjectHandle::newNull();
  return value.isString() ? value.getUTF8Value() : "";
}

FormField describe(QPDFFormFieldObjectHelper& field, QPDFAcroFormDocumentHelper& form) {
  FormField record{field.getFullyQualifiedName(), "unknown", "", {}};
  if (field.isText()) {
    record.type = "text";
    record.value = field.getValueAsString();
  } else if (field.isCheckbox()) {
    record.type = "checkbox";
    record.value = checkBoxValue(field, form);
  } else if (field.isChoice()) {
    record.type = "dropdown";
    record.value = firstSelected(field);
    record.options = choiceOptions(field);
  } else if (field.isRadioButton() || field.isPushbutton()) {
    record.type = "button";
  }
  return record;
}

void fillField(QPDFFormFieldObjectHelper& field, const std::string& value) {
  if (field.isText() || field.isChoice()) {
    field.setV(value, false);
  } else if (field.isCheckbox()) {
    // Any name but /Off checks the box; the library switches each widget to
    // its own on-state.
    field.setV(QPDFObjectHandle::newName(isTruthy(value) ? "/Yes" : "/Off"), false);
  }
}

}  // namespace

bool isTruthy(std::string_view value) {
  const std::size_t first = value.find_first_not_of(" \t\r\n");
  const std::size_t last = value.find_last_not_of(" \t\r\n");
  const std::string word = first == std::string_view::npos ? "" : asciiLowered(value.substr(first, last - first + 1));
  return word == "true" || word == "yes" || word == "1" || word == "on" || word == "x";
}

std::vector<FormField> readFormFields(const Bytes& bytes) {
  std::unique_ptr<QPDF> pdf = detail::openForChange(bytes);
  std::vector<FormField> fields;
  try {
    QPDFAcroFormDocumentHelper form(*pdf);
    for (QPDFFormFieldObjectHelper& field : form.getFormFields()) fields.push_back(describe(field, form));
  } catch (const std::exception&) {
    return {};
  }
  return fields;
}

Bytes fillFormFields(const Bytes& bytes, const std::map<std::string, std::string>& values) {
  std::unique_ptr<QPDF> pdf = detail::openForChange(bytes);
  QPDFAcroFormDocumentHelper form(*pdf);
  if (form.hasAcroForm()) {
    std::map<std::string, QPDFFormFieldObjectHelper> byName;
    for (QPDFFormFieldObjectHelper& field : form.getFormFields()) byName.emplace(field.getFullyQualifiedName(), field);
    for (const auto& [name, value] : values) {
      auto found = byName.find(name);
      if (found == byName.end()) continue;
      try {
        fillField(found->second, value);
      } catch (const std::exception&) {
        // A field the library cannot set is left as it was.
      }
    }
    form.setNeedAppearances(true);
  }
  return detail::saveChanged(*pdf);
}

}  // namespace pryn::pdf
