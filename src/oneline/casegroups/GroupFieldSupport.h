// What the fields of the case's groups share: the case and value kind of their window, the
// Run-mode click rules, the suffix and the text of a record's field by its field type + 100,
// and refused inputs told through the message sink.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oneline/fields/ElementField.h"

namespace ky {

class TPowerSystem;

// The case of the field's window (null without one).
TPowerSystem* CaseOfGroupField(const TScreenObject& field);
// The case's value kind: present, base case or difference.
int GroupFieldValueKind(const TScreenObject& field);
// Run mode on a case whose values may change (present or difference values).
bool GroupFieldClicksAllowed(const TKyAnalogGenericObject& field);
// The arrow under a Run-mode left click (+1 up, -1 down, 0 none); false when the click is
// not one.
bool GroupFieldRunModeArrow(TSpinAnalogObject& field, TKyMouseButton button, int px, int py, int& arrow);
// The text, then a blank and the suffix when it is to be shown and not empty.
std::string GroupFieldWithSuffix(const TKyAnalogGenericObject& field, std::string text);
// The record's own text of field ANATYPE - 100 at the field's location with the field's
// width and decimals, with the suffix; "?????" without the record.
std::string GroupRecordFieldText(const TKyAnalogGenericObject& field, const TKyObject* record);
std::uint8_t FieldWidth(const TAnalogObject& field);
std::uint8_t FieldDecimals(const TAnalogObject& field);
// The class of a group field: case-bound, showing records of the link class; its file
// format fields are the screen object's, the step per click unless WithoutStep, then Extra.
const TKyObjectClass& GroupFieldClass(const char* name, const TKyObjectClass& parent, const TKyObjectClass& link,
                                      std::vector<std::uint16_t> extra, bool withoutStep);
// Tells the refusal of a written value (text key of the field texts), only while messages
// from field writes are on.
void TellGroupFieldInput(const char* key);

}  // namespace ky
