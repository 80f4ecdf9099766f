/*
 * Describes variables for display and collects their values for one object. GetFieldValues sends
 * each variable down one of two paths: a TVariableObject is evaluated by name as a model
 * expression, a plain variable is read from the object's field. On both, the kind of the field
 * type decides between the number vector and the text list.
 */
#include "objects/Variable.h"

#include "foundation/KyVector.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataModelHolder.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"

namespace ky {

WideString TVariableObject::Describe() const {
  if (Object) {
    WideString text = UTF8ToWide(Object->GetDescription(2, true));
    text += u" : ";
    text += Object->Class().sgGetFieldDescription(FieldType, Location);
    return text;
  }
  const std::string name = TrimCopy(WideToUTF8(Name));
  return name.empty() ? WideString(u"ERROR: in Object") : UTF8ToWide(name);
}

namespace {
bool VariableIsNumericKind(std::uint16_t kind) {
  return kind == KyFieldKindReal || kind == KyFieldKindInteger || kind == KyFieldKindNumericRange;
}
// Slots skipped on the way are left as empty texts.
void PutText(std::vector<std::string>& texts, size_t index, std::string text) {
  if (texts.size() <= index) texts.resize(index + 1);
  texts[index] = std::move(text);
}
}  // namespace

bool GetFieldValues(const TKyObject& object, const TKyFieldVariables& variables,
                    TKyDVector& numbers, std::vector<std::string>& texts) {
  bool result = true;
  // The vector only grows, so elements beyond the variables keep what they held.
  if (numbers.Count() < static_cast<int>(variables.size())) numbers.SetCount(static_cast<int>(variables.size()));
  for (size_t k = 0; k < variables.size(); ++k) {
    const TVariable* variable = variables[k];
    if (!variable) continue;
    // Numbers count from 1 and texts from 0: the variable at k = 2 fills number 3 or text 2.
    const int i = static_cast<int>(k) + 1;
    const bool numeric = VariableIsNumericKind(KyFieldCapRec(variable->FieldType).Kind);
    if (const auto* named = dynamic_cast<const TVariableObject*>(variable)) {
      // An object outside a case reads the model expressions of the full case.
      const IKyObjectDataModel* model = object.GetDataModel();
      if (!model) model = GetModelAt(KyFullCaseSlot);
      const std::string name = WideToUTF8(named->Name);
      if (numeric) {
        bool valid = false;
        const double value = model ? model->ModelExpressionValue(name, valid) : 0.0;
        numbers.Put(i, value);
        // An invalid number does not end the loop; the remaining variables are still filled in.
        // Without any model a number is 0 and invalid, while a text is just empty.
        if (!valid) result = false;
      } else {
        PutText(texts, k, model ? model->ModelExpressionText(name, 10, 16) : std::string());
      }
      continue;
    }
    if (numeric) {
      bool valid = false;
      const long double value =
          object.SGGetValue(variable->FieldType, variable->Location, object.GetModelMode(), valid);
      numbers.Put(i, static_cast<double>(value));
      if (!valid) result = false;
    } else {
      PutText(texts, k, object.SGGetField(variable->FieldType, variable->Location, 10, 16));
    }
  }
  return result;
}

}  // namespace ky
