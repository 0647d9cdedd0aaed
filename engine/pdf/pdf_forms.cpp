/*
 * Reads a PDF's AcroForm fields into FormField records, and fills them from a map of names to
 * values, using the library's form helpers on a document opened by openForChange. describe
 * classifies each field. fillField dispatches each value by field kind: text, choice (through
 * /Opt, /V and /I) or check box (through /V and each widget's /AS state).
 */
#include "pdf/pdf_forms.h"

#include <qpdf/QPDFAcroFormDocumentHelper.hh>

#include "base/ascii.h"
#include "pdf/pdf_change.h"

namespace pryn::pdf {
namespace {

// On when the /V name, or without a name the first widget's appearance state, is anything but
// /Off; an empty state (no /V name and no widgets) reads as false.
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

// /Opt may be inherited from a parent field; plain strings are kept and other entries skipped, so
// a missing or non-array /Opt gives no options.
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
  // A multiple selection stores an array and its first entry is taken; an empty array becomes
  // null, giving empty text.
  if (value.isArray()) value = value.getArrayNItems() > 0 ? value.getArrayItem(0) : QPDFObjectHandle::newNull();
  return value.isString() ? value.getUTF8Value() : "";
}

FormField describe(QPDFFormFieldObjectHelper& field, QPDFAcroFormDocumentHelper& form) {
  // The checks run in this order, so only the first matching kind sets the type.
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

// The name a widget's appearances give its checked state (often /Yes, but
// /On, /Ja, /1 … are common); /Yes when it has none.
std::string onStateOf(QPDFAnnotationObjectHelper& widget) {
  QPDFObjectHandle appearances = widget.getAppearanceDictionary();
  // Normal appearances are searched before down appearances; in each, the first key the library
  // lists that is not /Off is taken.
  for (const char* kind : {"/N", "/D"}) {
    QPDFObjectHandle states = appearances.isDictionary() ? appearances.getKey(kind) : QPDFObjectHandle::newNull();
    if (!states.isDictionary()) continue;
    for (const std::string& state : states.getKeys()) {
      if (state != "/Off") return state;
    }
  }
  return "/Yes";
}

void setCheckBox(QPDFFormFieldObjectHelper& field, QPDFAcroFormDocumentHelper& form, bool checked) {
  // /V takes the first widget's state: its own on-state name when checking, /Off when unchecking
  // or when there are no widgets.
  std::string value = "/Off";
  for (QPDFAnnotationObjectHelper& widget : form.getAnnotationsForField(field)) {
    std::string state = checked ? onStateOf(widget) : "/Off";
    if (value == "/Off") value = state;
    widget.getObjectHandle().replaceKey("/AS", QPDFObjectHandle::newName(state));
  }
  field.getObjectHandle().replaceKey("/V", QPDFObjectHandle::newName(value));
}

// The option's own string (so readers comparing bytes find it) selected by
// its export value or its shown text; other text only in an editable combo box.
void selectChoice(QPDFFormFieldObjectHelper& field, const std::string& value) {
  QPDFObjectHandle options = field.getInheritableFieldValue("/Opt");
  // Counts every /Opt entry, string or not, so the index written to /I is the option's position in
  // the array.
  int index = 0;
  for (QPDFObjectHandle& option : options.isArray() ? options.getArrayAsVector() : std::vector<QPDFObjectHandle>{}) {
    QPDFObjectHandle exported = option.isArray() && option.getArrayNItems() == 2 ? option.getArrayItem(0) : option;
    QPDFObjectHandle shown = option.isArray() && option.getArrayNItems() == 2 ? option.getArrayItem(1) : option;
    if ((exported.isString() && exported.getUTF8Value() == value) || (shown.isString() && shown.getUTF8Value() == value)) {
      // The export entry object itself is stored rather than a new string built from `value`, so
      // its original bytes are kept.
      field.getObjectHandle().replaceKey("/V", exported);
      field.getObjectHandle().replaceKey("/I", QPDFObjectHandle::newArray({QPDFObjectHandle::newInteger(index)}));
      return;
    }
    ++index;
  }
  // Bit 19 of the field flags; without it an unmatched value leaves the field unchanged.
  constexpr int kEditable = 1 << 18;
  if (field.getFlags() & kEditable) {
    field.getObjectHandle().removeKey("/I");
    field.setV(value, false);
  }
}

void fillField(QPDFFormFieldObjectHelper& field, QPDFAcroFormDocumentHelper& form, const std::string& value) {
  if (field.isText()) {
    field.setV(value, false);
  } else if (field.isChoice()) {
    selectChoice(field, value);
  } else if (field.isCheckbox()) {
    setCheckBox(field, form, isTruthy(value));
  }
}

}  // namespace

bool isTruthy(std::string_view value) {
  const std::size_t first = value.find_first_not_of(" \t\r\n");
  const std::size_t last = value.find_last_not_of(" \t\r\n");
  // Example: "  Yes " trims to "Yes", lowers to "yes" and counts as true; text that is only
  // whitespace becomes empty and counts as false.
  const std::string word = first == std::string_view::npos ? "" : asciiLowered(value.substr(first, last - first + 1));
  return word == "true" || word == "yes" || word == "1" || word == "on" || word == "x";
}

std::vector<FormField> readFormFields(const Bytes& bytes) {
  // Opening sits outside the try, so unreadable bytes throw; a failure while walking the form
  // returns no fields, not the ones read so far.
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
    // emplace keeps the first field for a name that occurs twice, so a later duplicate is never
    // filled.
    for (QPDFFormFieldObjectHelper& field : form.getFormFields()) byName.emplace(field.getFullyQualifiedName(), field);
    for (const auto& [name, value] : values) {
      auto found = byName.find(name);
      if (found == byName.end()) continue;
      try {
        fillField(found->second, form, value);
      } catch (const std::exception&) {
        // A field the library cannot set is left as it was.
      }
    }
    // Set once after all values and only when an AcroForm exists; without one the PDF is saved
    // with no field changes.
    form.setNeedAppearances(true);
  }
  return detail::saveChanged(*pdf);
}

}  // namespace pryn::pdf
