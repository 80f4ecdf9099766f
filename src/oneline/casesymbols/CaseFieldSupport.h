// What the case-bound fields share: the case's value kind, whether a Run-mode click may
// change the case, the suffix, the record's own text of a generic field and the arrow
// under a click.
#pragma once

#include <string>

#include "oneline/fields/ElementField.h"

namespace ky {

int CaseFieldValueKind(const TScreenObject& field);
// Run mode, a case that shows present or difference values, a linked field.
bool CaseFieldClicksAllowed(const TKyAnalogGenericObject& field);
std::string CaseFieldWithSuffix(const TKyAnalogGenericObject& field, std::string text);
// The record's own text of the field type ANATYPE - 100 at the field's location.
std::string CaseFieldRecordText(const TKyAnalogGenericObject& field, const TKyObject* record);
// The arrow under a Run-mode click, or no Run-mode click (false).
bool CaseFieldRunArrow(TSpinAnalogObject& field, TKyMouseButton button, int px, int py, int& arrow);
// The case marks itself modified for a click (the field's case, when it has one).
void CaseFieldMarkModified(const TScreenObject& field);

}  // namespace ky
