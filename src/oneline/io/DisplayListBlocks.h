// The diagrams' named lists in the native case file: the case's display option sets
// (block 570, from version 76), the program's select-by-criteria sets (block 590, from
// 125) and its shapefile export descriptions (block 610, from 140). Each is a count and
// one record per set. Reading a case replaces the option sets; sets of the two criteria
// lists replace the criteria of a set of the same name or are added. A list changes only
// when its whole block reads.
#pragma once

#include <string>

#include "objects/KyGenericDataModel.h"

namespace ky {

class TDisplayObjectConditionList;
class TKyStream;

// The display classes a criteria set of case diagrams gets a set type for.
TKyClassList CriteriaDisplayClasses();
// The program's select-by-criteria sets (Exports false) or shapefile export descriptions.
TDisplayObjectConditionList& CriteriaList(bool exports);

bool WriteDisplayOptionSetsBlock(TKyStream& stream, int version, std::string& errorText);
// Checks the block without touching the list; with Apply the list is replaced.
bool ReadDisplayOptionSetsBlock(TKyStream& stream, int version, bool apply, std::string& errorText);

// The select-by-criteria sets (Exports false) or the shapefile export descriptions.
bool WriteCriteriaSetsBlock(TKyStream& stream, bool exports, std::string& errorText);
bool ReadCriteriaSetsBlock(TKyStream& stream, bool exports, TKyGenericDataModel* model, bool apply,
                           std::string& errorText);

// Fills blocks 570, 590 and 610 (called by the diagrams' case-file registration).
void RegisterDisplayListCaseBlocks();

}  // namespace ky
