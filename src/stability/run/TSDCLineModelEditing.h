// What a DC line's dynamic-model page computes and changes, without a window: the entries of
// the line's converter model list, the insert of a model type and the question before a
// delete. The active flag and the duplicate notice are the load pages' (TSLoadModelEditing.h).
#pragma once

#include <string>
#include <vector>

#include "stability/run/TSGenModelEditing.h"

namespace ky {

class TDCLine;
class TPowerSystem;
class TTSGenericObject;

// The line's records as the combo lists them (" Active - " ahead when active), sorted by text.
std::vector<TTSModelEntry> TSDCLineModelEntries(const TDCLine& line);
// Existed: the line has that type already (Target is it); Added: a new record, active only
// when the line had no active model; Refused: no such type, or the list refused it.
TTSInsertOutcome TSInsertDCLineModel(TPowerSystem& ps, TDCLine& line, const std::string& modelType,
                                     TTSGenericObject*& target);
// "Delete dc line DC Line Model of type BPA_D?".
std::string TSDeleteDCLineModelQuestion(const TTSGenericObject& model);

}  // namespace ky
