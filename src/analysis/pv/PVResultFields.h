// The fields of a PV result container as grids, auxiliary files and scripts see them
// (object type KyPVResultListContainer): the scenario, its critical reason and mismatches,
// its max shift, the inadequate-voltage shift and bus, the violation count and worst
// violation. Texts use '.' for decimals.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ky {

class IKyLogSink;
class TKyPVResultListContainer;
class TKyPVResultListContainerSet;

// The fields a file holds, in this order.
const std::vector<std::pair<std::uint16_t, int>>& PVResultFileFields();

// The field's text; empty where its source is absent or for a field the container does not
// answer.
std::string PVResultFieldText(const TKyPVResultListContainer& c, std::uint16_t field, int location);
// Takes a field's text; false for a field that cannot be entered. Bus identifiers that name
// no bus leave the bus empty.
bool PutPVResultField(TKyPVResultListContainer& c, std::uint16_t field, int location, const std::string& text);

// The scenario of the set whose key text is Key ("BASE CASE", or the contingency's; compared
// without regard to case); with AddMissing a scenario of the case's base case or contingency is
// added when the set lacks it. Null when there is none.
TKyPVResultListContainer* FindPVScenarioByKey(TKyPVResultListContainerSet& set, const std::string& key, bool addMissing);
// The refusal of a record whose scenario is missing and cannot be added.
std::string PVNoScenarioText(const std::string& key);

// Reads the KyPVResultListContainer sections of the lines (an auxiliary file as WritePVAuxResults
// writes it) into the set rather than into the case's study, through the auxiliary reader: each
// record finds its scenario by its contingency key (a scenario missing from the set is added
// when the case has the contingency) and takes its fields and SUBDATA blocks. Records that name
// no scenario are logged and skipped; no SCRIPT section is run. Answers the records read (none
// for a set without a case). Reading needs the types registered (RegisterPVObjectTypes, at
// start-up).
int ReadPVAuxResults(const std::vector<std::string>& lines, TKyPVResultListContainerSet& set, IKyLogSink* log);

}  // namespace ky
