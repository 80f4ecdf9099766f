// The program's expression services: the process-wide custom expression and calculated
// field lists, and the records every case owns (model expressions, model conditions, model
// filters), with the record types they offer to auxiliary files, scripts and grids.
#pragma once

#include <string>

#include "objects/KyCaseRecordHooks.h"

namespace ky {

class TCustomExpressionObjectList;
class TCustomExpressionList;
class TKyGenericDataModel;
class TKyStream;

// Registers the parser functions, makes and installs the program's custom expression list
// and calculated field list, and installs the case records (cases made from now on own model
// expressions and criteria) with the SUBDATA handlers of their types. Once; later calls do
// nothing until UnregisterExpressionServices.
void RegisterExpressionServices();
// Removes and frees what RegisterExpressionServices made (the end of the program, tests).
// Free the cases made with the services first.
void UnregisterExpressionServices();

// The model expressions of a case; null for a model without the case records.
TCustomExpressionObjectList* ModelExpressionsOf(const TKyGenericDataModel& model);

// ---- The case-file blocks ----
// Each writes or reads its block for the case-file version; a block the version does not
// carry writes and reads nothing. Readers bound every count by the bytes left and answer
// false with the reason for a damaged block.

// The program's custom expressions (above version 30). Reading clears the list first and
// afterwards deletes the expressions whose object type the case does not know.
void WriteCustomExpressionBlock(TKyStream& stream, int version);
bool ReadCustomExpressionBlock(TKyStream& stream, int version, const TKyGenericDataModel& model,
                               std::string* errorText);
// The case's model expressions (above version 103). Reading clears the case's list first.
void WriteModelExpressionBlock(TKyStream& stream, int version, const TKyGenericDataModel& model);
bool ReadModelExpressionBlock(TKyStream& stream, int version, TKyGenericDataModel& model,
                              std::string* errorText);

// The program's calculated fields (below version 199 without the Count fields). Reading
// clears the list first.
void WriteCalculatedFieldBlock(TKyStream& stream, int version);
bool ReadCalculatedFieldBlock(TKyStream& stream, int version, TKyGenericDataModel& model,
                              std::string* errorText);

// The case's model conditions and then its model filters (from version 39 on). Reading
// clears both lists first and logs the conditions whose objects were not found.
void WriteModelCriteriaBlocks(TKyStream& stream, int version, const TKyGenericDataModel& model);
bool ReadModelCriteriaBlocks(TKyStream& stream, int version, TKyGenericDataModel& model,
                             std::string* errorText);

}  // namespace ky
