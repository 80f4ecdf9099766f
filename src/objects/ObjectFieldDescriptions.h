// The listing of every object type of a data model with its SUBDATA types and the fields it
// offers (variable name, value type, key or required mark, description), for users who write
// auxiliary files and scripts. Tab-separated lines: a header, then per type (sorted by name
// without regard to case) a line with the type's name (and the note its key field list
// gives), a line per SUBDATA type and a line per field with a description.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ky {

class TKyGenericDataModel;
class TKyObjectClass;
struct TSGFieldTypeBusLoc;

inline constexpr const char* KyObjectFieldsHeader =
    "Object Type\tSUBDATA Allowed\tKey/Required Fields\tVariable Name\tType of Variable\tDescription";

// The mark of a field of the type: "*" + its place among the primary key fields (an extra key
// field counts after them) + the letter of its place among the secondary key fields + "*"
// (*1*, *A*, *1A*, *3C*); "**" for a required field that is no key; else empty.
std::string KyFieldKeyMark(const TKyObjectClass& cls, std::uint16_t fieldType, int location);
// "Real" (real and range kinds), "Integer" or "String" by the field type's value kind.
std::string KyFieldValueTypeName(std::uint16_t fieldType);

// The fields of the type that the listing describes (those the model offers, with a
// description), sorted by variable name.
std::vector<TSGFieldTypeBusLoc> KyDescribedFields(const TKyObjectClass& cls, const TKyGenericDataModel& model);

// The listing of the model's object types (the lines in UTF-8).
std::vector<std::string> KyListObjectFieldDescriptions(const TKyGenericDataModel& model);
// Writes the listing as a text file (one line each, replacing the file whole). False with the
// reason.
bool KyWriteObjectFieldDescriptions(const TKyGenericDataModel& model, const std::string& fileName,
                                    std::string& errorText);

}  // namespace ky
