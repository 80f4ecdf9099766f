/*
 * Registers the foreign case formats and holds the steps their readers and writers share. A reader
 * collects its deviations in a TReadValueNotes while it reads and calls Write at the end, which
 * sends one line per kind through LogFormatLine. On the saving side, UnitControlsNotHeldLines
 * compares each unit with MWLimitsEnforcedAsRead, so that rule has to match what the readers do.
 */
#include "formats/CaseFormats.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "formats/ems/EMSModel.h"
#include "formats/epc/EPCFormat.h"
#include "formats/ieee/IEEECommonFormat.h"
#include "formats/ipf/IPFFormat.h"
#include "formats/pti/PTIAuxiliaryFiles.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/KyStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "ui/CountedLog.h"
#include "ui/LogSink.h"

namespace ky {

void RegisterForeignCaseFormats() {
  static std::once_flag once;
  // call_once also holds when several threads call at the same time: one registers and the others
  // wait for it to finish.
  std::call_once(once, [] {
    RegisterIEEECaseFileTypes();
    RegisterPTIRawFileTypes();
    RegisterPTIGridFileCommands();
    RegisterEPCFileTypes();
    RegisterEPCGridCommand();
    RegisterIPFFileTypes();
    RegisterEMSFileTypes();
  });
}

bool ReadRestOfStream(TKyStream& stream, std::string& text, std::string& errorText) {
  // The text is sized to what remains from the current position, then filled in place. After a
  // failure it keeps that size, so its content counts only when true is returned.
  text.resize(static_cast<std::size_t>(stream.Remaining()));
  if (stream.ReadExact(text.data(), text.size())) return true;
  errorText = "The case could not be read from memory.";
  return false;
}

bool MWLimitsEnforcedAsRead(const TGen& gen) {
  const double mw = gen.GetMW(true);
  // Both bounds are inclusive. With limits 10 and 100, a unit in service at 100 MW gives true and
  // at 120 MW false; out of service, 120 MW gives true as well.
  return (gen.GetMWMin() <= mw && mw <= gen.GetMWMax()) || gen.GetGenStatus() == 0;
}

std::vector<std::string> UnitControlsNotHeldLines(const std::vector<const TGen*>& units, std::string_view prefix) {
  int outsideAGC = 0;
  int limitsOtherwise = 0;
  for (const TGen* gen : units) {
    if (!gen->GetAGC()) ++outsideAGC;
    // Counts a difference in either direction: limits enforced at 120 MW outside 10 to 100, or not
    // enforced at 50 MW within them. One unit may be in both counts.
    if (gen->GetEnforceMWLimits() != MWLimitsEnforcedAsRead(*gen)) ++limitsOtherwise;
  }
  std::vector<std::string> lines;
  if (outsideAGC > 0)
    lines.push_back(std::string(prefix) + std::to_string(outsideAGC) +
                    (outsideAGC == 1 ? " generator that does not follow AGC was" : " generators that do not follow AGC were") +
                    " written as following it (the format's reader makes every unit follow AGC)");
  if (limitsOtherwise > 0)
    lines.push_back(std::string(prefix) + "the MW limits of " + std::to_string(limitsOtherwise) +
                    (limitsOtherwise == 1 ? " generator were" : " generators were") +
                    " written as enforced or not by the unit's MW (the format's reader enforces them when the MW lies "
                    "within them or the unit is out of service)");
  return lines;
}

void LogFormatLine(IKyLogSink* log, std::string_view text) {
  if (log)
    log->AddLine(UTF8ToWide(text), true);
  else
    AddMessageToLog(UTF8ToWide(text), true);
}

void KeepBusVoltageLimits(TBus& bus, double normalHigh, double normalLow, double emergencyHigh, double emergencyLow) {
  // Narrowed to float first, so that the comparison with the bus's present limits uses the same
  // values that are stored.
  const auto nhi = static_cast<float>(normalHigh);
  const auto nlo = static_cast<float>(normalLow);
  auto ehi = static_cast<float>(emergencyHigh);
  auto elo = static_cast<float>(emergencyLow);
  // A pair whose high limit is not above its low one (0 and 0) gives no limits.
  if (!(nhi > nlo)) return;
  // Missing emergency limits fall back on the normal ones: 1.1, 0.9, 0, 0 gives 1.1 and 0.9 in all
  // four columns.
  if (!(ehi > elo)) {
    ehi = nhi;
    elo = nlo;
  }
  // When the bus already answers these limits, it keeps following its limit group instead of
  // getting own copies.
  if (nhi == bus.GetVoltLimitHigh() && nlo == bus.GetVoltLimitLow() && ehi == bus.GetCtgVoltLimitHigh() &&
      elo == bus.GetCtgVoltLimitLow())
    return;
  for (int column = 1; column <= 4; ++column) {
    const bool emergency = column == 2;
    bus.SetOwnVoltLimitHigh(column, emergency ? ehi : nhi);
    bus.SetOwnVoltLimitLow(column, emergency ? elo : nlo);
  }
  // Switched on only after all four columns are filled, so the bus does not use own limits that
  // are not yet set.
  bus.SetUseOwnVoltLimits(true);
}

void TReadValueNotes::Note(std::u16string_view kind, std::string subject) {
  auto it = std::find_if(kinds_.begin(), kinds_.end(), [&](const TKind& k) { return k.Text == kind; });
  // New kinds go to the end, which keeps the order of first appearance that Write reports.
  if (it == kinds_.end()) it = kinds_.insert(kinds_.end(), TKind{std::u16string(kind), 0, {}});
  ++it->Count;
  // Only the first few subjects are kept, while the count goes on rising, so memory stays bounded
  // however many records are noted.
  if (it->Subjects.size() < static_cast<std::size_t>(KyCountedSubjectsShown)) it->Subjects.push_back(std::move(subject));
}

void TReadValueNotes::NoteBranchResistance(double r, std::string subject) {
  // The test is on the magnitude and strict: -1e-9 is noted, a value of exactly KyBranchMinR is
  // not.
  if (std::fabs(r) < KyBranchMinR) Note(KyNoteResistanceFloor, std::move(subject));
}

// Changes nothing in the notes, so a second call would log the same lines again; without notes it
// logs nothing.
void TReadValueNotes::Write(IKyLogSink* log, const std::string& fileName) const {
  for (const TKind& k : kinds_) {
    std::vector<WideString> subjects;
    for (const std::string& subject : k.Subjects) subjects.push_back(UTF8ToWide(subject));
    LogFormatLine(log, fileName + ": " + WideToUTF8(CountedLogLine(k.Count, k.Text.c_str(), subjects)) + ".");
  }
}

}  // namespace ky
