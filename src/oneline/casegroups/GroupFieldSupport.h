// What the fields of the case's groups add to the case fields' shared helpers: their
// Run-mode click rule, width and decimals, their class, and refused inputs told through the
// message sink.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/fields/ElementField.h"

namespace ky {

struct TDisplayFieldChoice;

// Run mode on a case whose values may change (present or difference values); a field of
// number 0 (the whole case) counts although it links no record.
bool GroupFieldClicksAllowed(const TKyAnalogGenericObject& field);
std::uint8_t FieldWidth(const TAnalogObject& field);
std::uint8_t FieldDecimals(const TAnalogObject& field);
// The class of a group field: case-bound, showing records of the link class; its file
// format fields are the screen object's, the step per click unless WithoutStep, then Extra;
// Choice: its own field lists (static data), when they differ from its records'.
const TKyObjectClass& GroupFieldClass(const char* name, const TKyObjectClass& parent, const TKyObjectClass& link,
                                      std::vector<std::uint16_t> extra, bool withoutStep,
                                      const TDisplayFieldChoice* choice = nullptr);
// Tells the refusal of a written value (text key of the field texts), only while messages
// from field writes are on.
void TellGroupFieldInput(const char* key);

// Installs the Java-compatible record writer of the text record for the class: the shown
// text is the prefix and the value with its suffix (WriteJavaTextRecord).
void RegisterTextJavaRecord(const TKyObjectClass& objectClass);

}  // namespace ky
