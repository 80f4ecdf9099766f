// Expression variables bound to object fields: a plain variable reads a field type and
// location of the object it is evaluated for; a variable object also carries a name and
// the object whose field it reads (none for a variable that names a model expression).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/StringClass.h"

namespace ky {

class TKyObject;
class TKyDVector;

class TVariable {
 public:
  TVariable(std::uint16_t fieldType, int location) : FieldType(fieldType), Location(location) {}
  virtual ~TVariable() = default;

  std::uint16_t FieldType;
  int Location;
};

class TVariableObject : public TVariable {
 public:
  TVariableObject(const TKyObject* object, std::uint16_t fieldType, int location,
                  WideString name)
      : TVariable(fieldType, location), Name(std::move(name)), Object(object) {}

  // With an object: its style-2 description with type name, " : " and the field's
  // description; without one: the trimmed name, or "ERROR: in Object" for a blank name.
  WideString Describe() const;

  WideString Text;  // cleared on creation
  WideString Name;
  const TKyObject* Object;
};

// Up to eight variables; null entries are skipped.
using TKyFieldVariables = std::array<const TVariable*, 8>;

// The values of the variables for an object: variable i (from 1) puts a numeric value
// into element i of Numbers or a text into item i-1 of Texts (which grows as needed).
// A variable object names a model expression of the object's data model (of the full
// case for an object outside a model). False when a
// numeric value is not valid.
bool GetFieldValues(const TKyObject& object, const TKyFieldVariables& variables,
                    TKyDVector& numbers, std::vector<std::string>& texts);

}  // namespace ky
