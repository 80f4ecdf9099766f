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

class TKyStream;

// Run mode on a case whose values may change (present or difference values); a field of
// number 0 (the whole case) counts although it links no record.
bool GroupFieldClicksAllowed(const TKyAnalogGenericObject& field);
std::uint8_t FieldWidth(const TAnalogObject& field);
std::uint8_t FieldDecimals(const TAnalogObject& field);
// The class of a group field: case-bound, showing records of the link class; its file
// format fields are the screen object's, the step per click unless WithoutStep, then Extra.
const TKyObjectClass& GroupFieldClass(const char* name, const TKyObjectClass& parent, const TKyObjectClass& link,
                                      std::vector<std::uint16_t> extra, bool withoutStep);
// Tells the refusal of a written value (text key of the field texts), only while messages
// from field writes are on.
void TellGroupFieldInput(const char* key);

// The text object's record of the Java-compatible oneline, which the group fields write:
// X and the box's YMin (singles), a flag byte (1, +2 with a colour other than 0, +4 with a
// fill), the font size (int16) and style (byte), the colour and the fill colour as the flag
// says, then the shown text (prefix and value).
void WriteTextJavaRecord(const TTextObject& text, TKyStream& stream);
// Installs the Java-compatible record writer of the text record for the class.
void RegisterTextJavaRecord(const TKyObjectClass& objectClass);

}  // namespace ky
