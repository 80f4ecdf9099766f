// The program's hint definitions as the object type "HintDefValues" of the case: one record
// per definition, keyed by the pretty name of its display class (SOClass), with the
// identifier-line switch (ElementID) and the items as a "HintObject" SUBDATA block, so that
// auxiliary files, scripts and grids read and change them.
#pragma once

#include <string>

namespace ky {

class THintOptionObject;
class THintValues;
class TKyGenericDataModel;
class TKyObject;
class TKyObjectClass;

const TKyObjectClass& HintDefinitionClass();
// The object that stands for the definition in the case's records (kept while the program
// runs; the definitions themselves live as long).
TKyObject& HintDefinitionObject(THintOptionObject& definition);

// Adds the type to the case's registry with its SUBDATA block (start-up; repeated calls
// change nothing).
void RegisterHintDefinitionObjectType();

// Every definition of the hint values as one DATA section (3 decimals, 6 digits) and an empty
// line, written safely into the file; false with the reason.
bool SaveHintDefinitionsAuxFile(TKyGenericDataModel& model, THintValues& hints, const std::string& fileName,
                                std::string& errorText);

}  // namespace ky
