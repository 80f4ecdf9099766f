/*
 * Puts one AC branch read from a foreign file into the case. The two bus numbers are resolved
 * first; a merge then looks for a matching branch, and without one a new branch is made and
 * inserted. Either way the same electrical values are set last and the topology is marked as
 * changed.
 */
#include "formats/BranchMerge.h"

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kUnit = "FileIOFuncts";

void LogMissingBus(const TPowerSystem& ownerCase, std::int32_t fromNumber, std::int32_t toNumber,
                   IKyLogSink* log, std::string_view place) {
  // The message is stored in three parts, with the two bus numbers set between them at a width of
  // 5.
  constexpr std::string_view key = "KYS_Log_Linefromtohasatleastonebusthatdoesnotexist";
  const WideString text = UTF8ToWide(place.empty() ? ownerCase.GetModelName() + ": " : std::string(place)) +
                          GetLogText(kUnit, std::string(key) + ":1") +
                          UTF8ToWide(LongIntToStrWidth(fromNumber, 5)) +
                          GetLogText(kUnit, std::string(key) + ":2") +
                          UTF8ToWide(LongIntToStrWidth(toNumber, 5)) +
                          GetLogText(kUnit, std::string(key) + ":3");
  if (log)
    log->AddLine(text, true);
  else
    AddMessageToLog(text, true);
}

// The branch between the two buses with the circuit (and the section, when 0 or more).
TTRLine* FindBranch(const TBus& from, const TBus& to, std::string_view circuit, int section) {
  // Both circuits are trimmed and upper-cased before they are compared, so "a " finds "A"; of a
  // longer circuit only the first two characters count, "12B" as "12".
  const std::string key = AsciiUpperText(TrimBlankView(circuit.substr(0, 2)));
  for (const TConnection& c : from.Connections()) {
    TTRLine* branch = c.GetBranch();
    // Searching the connections of one end finds the branch whichever way round it was entered.
    if (!branch || c.FarBus != &to) continue;
    if (AsciiUpperText(TrimBlankView(branch->GetCircuit())) != key) continue;
    // A negative section matches any section, so the first parallel hit is taken.
    if (section >= 0 && branch->GetSectionNumber() != section) continue;
    return branch;
  }
  return nullptr;
}

}  // namespace

TTRLine* AddOrUpdateBranch(TPowerSystem& ownerCase, bool merge, std::int32_t fromNumber,
                           std::int32_t toNumber, std::string_view circuit,
                           const TBranchValues& values, int section, IKyLogSink* log, bool* created,
                           std::string_view place) {
  // Cleared up front, so that every early return reports that nothing was made.
  if (created) *created = false;
  TBus* from = ownerCase.GetBusByNumber(fromNumber);
  TBus* to = ownerCase.GetBusByNumber(toNumber);
  if (!from || !to) {
    // An open branch without a place is dropped silently; null is still returned.
    if (values.Status == 1 || !place.empty()) LogMissingBus(ownerCase, fromNumber, toNumber, log, place);
    return nullptr;
  }
  TTRLine* branch = merge ? FindBranch(*from, *to, circuit, section) : nullptr;
  if (branch) {
    // The old transformer data must go before SetElectricalData, which may give the branch default
    // data for a tap ratio other than 1; clearing afterwards would lose those.
    branch->SetXFData(nullptr);
    branch->SetXFType(0);
  } else {
    branch = new TTRLine(from, to, circuit, values.Status, KyBranchDeviceLine);
    if (section >= 0) branch->SetSectionNumber(static_cast<std::int16_t>(section));
    if (!ownerCase.InsertBranch(branch)) return nullptr;
    // Set only after the insertion succeeded, so a refused branch is not counted as created.
    if (created) *created = true;
  }
  branch->SetElectricalData(values.Ratings, values.Status, values.R, values.X, values.B,
                            values.TapRatio, values.PhaseDeg);
  ownerCase.SetTopologyChanged(true);
  return branch;
}

}  // namespace ky
