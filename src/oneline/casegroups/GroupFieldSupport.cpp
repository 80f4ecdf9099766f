/*
 * Provides the pieces that the area, zone and super area fields are built on. GroupFieldClass
 * makes the class object of a field, and that object later adjusts the file format list its base
 * fills. The remaining functions are called per field or per class: the click test, the digit
 * settings as bytes, the refusal message and the text record writer.
 */
#include "oneline/casegroups/GroupFieldSupport.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/OnelineExport.h"
#include "options/ApplicationOptions.h"
#include "objects/SGFieldList.h"
#include "oneline/fields/FieldFieldTypes.h"
#include "ui/MessageSink.h"

namespace ky {

bool GroupFieldClicksAllowed(const TKyAnalogGenericObject& field) {
  const TNWin* window = field.Window;
  if (!window || window->IsEditMode() || !CaseOfSymbolWindow(field)) return false;
  return CaseFieldValueKind(field) != KyModelModeBaseCase;
}

std::uint8_t FieldWidth(const TAnalogObject& field) {
  // Clamped before the cast, which would wrap otherwise: 300 digits give 255 instead of 44, and -1
  // gives 0 instead of 255.
  return static_cast<std::uint8_t>(std::clamp<int>(field.Digits, 0, 255));
}
std::uint8_t FieldDecimals(const TAnalogObject& field) {
  return static_cast<std::uint8_t>(std::clamp<int>(field.Decimals, 0, 255));
}

namespace {

class TGroupFieldClass : public TScreenObjectClass {
 public:
  TGroupFieldClass(const TKyObjectClassSpec& spec, const TScreenObjectClassSpec& screen,
                   std::vector<std::uint16_t> extra, bool withoutStep)
      : TScreenObjectClass(spec, screen), extra_(std::move(extra)), withoutStep_(withoutStep) {}
  void addFileFormatFields(TSGFieldList& list) const override {
    TScreenObjectClass::addFileFormatFields(list);
    // Runs after the base has filled the list, so the step can be taken out if the base put it in.
    // The index tests keep a field from being listed twice.
    if (withoutStep_)
      list.RemoveFieldType(KyFieldTypeIncrementValue);
    else if (list.IndexOfField(KyFieldTypeIncrementValue, 0) < 0)
      list.AddField(KyFieldTypeIncrementValue, 0);
    for (std::uint16_t type : extra_)
      if (list.IndexOfField(type, 0) < 0) list.AddField(type, 0);
  }

 private:
  std::vector<std::uint16_t> extra_;
  bool withoutStep_;
};

}  // namespace

// Allocates a class object that is never freed, so a caller holds the result in a function-local
// static and calls this once per class.
const TKyObjectClass& GroupFieldClass(const char* name, const TKyObjectClass& parent, const TKyObjectClass& link,
                                      std::vector<std::uint16_t> extra, bool withoutStep,
                                      const TDisplayFieldChoice* choice) {
  TKyObjectClassSpec spec;
  spec.ClassName = name;
  spec.Parent = &parent;
  // A field is typed apart from its record's symbol: "Display", the record type, "Field".
  TScreenObjectClassSpec screen{static_cast<const TScreenObjectClass&>(parent).FormatKinds(), &link,
                                "Display" + link.objectName() + "Field"};
  screen.FieldChoice = choice;
  return *new TGroupFieldClass(spec, screen, std::move(extra), withoutStep);
}

void TellGroupFieldInput(const char* key) {
  if (!ShowPutDataMessages()) return;
  KyMessageDlg(GetMsgText("PowerOb2", key), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

void RegisterTextJavaRecord(const TKyObjectClass& objectClass) {
  RegisterJavaRecordWriter(std::string(objectClass.ClassName()), [](const TScreenObject& object, TKyStream& stream,
                                                                    int /*version*/) {
    // The cast is unchecked: register only classes that derive from TTextObject.
    const auto& text = static_cast<const TTextObject&>(object);
    WriteJavaTextRecord(text, text.GetPrefixText() + text.FieldTextPlusSuffixText(), stream);
  });
}

}  // namespace ky
