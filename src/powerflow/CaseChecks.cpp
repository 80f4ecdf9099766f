#include "powerflow/CaseChecks.h"

#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "case/BusesWithDevices.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "ui/CountedLog.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Log colour kinds of the solution options.
constexpr int kGenColor = 1;
constexpr int kLTCColor = 2;
constexpr int kPhaseShifterColor = 3;
constexpr int kShuntColor = 4;

std::u16string CaseChecksText(std::string_view key) { return GetLogText("KyBuild", key); }
std::u16string Piece(std::string_view key, int n) { return CaseChecksText(std::string(key) + ":" + std::to_string(n)); }

template <class T>
std::u16string Name(const T* object) {
  return object ? UTF8ToWide(object->GetDescription(getBusIdentifierStyle(), false)) : std::u16string();
}

void Colored(const std::u16string& text, int kind) {
  AddColoredMessageToLog(text, TTesSolutionOptions::getLogColorLogging(kind), false);
}

// A warning of the regulation checks: one counted line per kind while a solve counts its
// messages, each line as it comes otherwise (a validation the user asked for).
void Counted(const TKyCountedKind& what, const std::u16string& subject, const std::u16string& text, int kind) {
  AddCountedMessageToLog(what, subject, text, TTesSolutionOptions::getLogColorLogging(kind));
}

constexpr TKyCountedKind kGenSetpointConflict{"CaseChecksGenSetpoint",
                                              u"generators regulating a bus toward a voltage another generator holds"};
constexpr TKyCountedKind kLTCRegulatedConflict{"CaseChecksLTCRegulated",
                                               u"transformers regulating a bus outside their range: control set off"};
constexpr TKyCountedKind kShuntBandEmpty{"CaseChecksShuntBand",
                                         u"switched shunts with VHigh equal to VLow: set to Fixed"};
constexpr TKyCountedKind kShuntRegulatedConflict{"CaseChecksShuntRegulated",
                                                 u"switched shunts regulating a bus outside their band: set to Fixed"};

// Pieces 1 and 2 of the key around the element, then the key's later pieces (Pieces in all).
template <class T>
std::u16string AroundText(std::string_view key, const T* element, int pieces = 2) {
  std::u16string text = Piece(key, 1) + Name(element) + Piece(key, 2);
  for (int n = 3; n <= pieces; ++n) text += Piece(key, n);
  return text;
}

template <class T>
void Around(std::string_view key, const T* element, int kind, int pieces = 2) {
  Colored(AroundText(key, element, pieces), kind);
}

bool IsSlackBus(const TBus* bus) { return bus && bus->GetBusType() == KyBusTypeSlack; }

bool Controllable(const TSwitchedSHunt* shunt) {
  return shunt->IsInService() &&
         (shunt->GetControlMode() == KySSModeDiscrete || shunt->GetControlMode() == KySSModeContinuous);
}

// The bus's mark; a bus outside the case's table (another case's) gets a scratch mark.
TKyBusRegulationMark& MarkOf(TKyRegulationMarks& marks, const TBus* bus) {
  static thread_local TKyBusRegulationMark scratch;
  const std::int32_t slot = bus->GetTableIndex();
  if (slot < 1 || static_cast<std::size_t>(slot) > marks.size()) return scratch = TKyBusRegulationMark{};
  return marks[static_cast<std::size_t>(slot) - 1];
}

// What the preparation walked and the checks walk again: the voltage-controlling units with
// their regulated buses, and the buses that hold switched shunts, each in table order.
struct TRegulationWalk {
  std::vector<std::pair<const TGen*, const TBus*>> Units;
  std::vector<TBus*> ShuntBuses;
};

// The preparation before the checks: no bus marked, the band middle of each bus's first
// controlling voltage shunt stored on its regulated bus, then every voltage-controlling
// generator marking its regulated bus with its setpoint.
TRegulationWalk PrepareRegulationMarks(const TPowerSystem& ps, TKyRegulationMarks& marks) {
  TRegulationWalk walk;
  marks.assign(ps.Buses().size(), TKyBusRegulationMark{});
  for (const int slot : SlotsOfBusesWithUnitsOrShunts(ps)) {
    TBus* bus = ps.GetBus(slot);
    if (bus->SwitchedShunts().empty()) continue;
    walk.ShuntBuses.push_back(bus);
    for (const TSwitchedSHunt* shunt : bus->SwitchedShunts())
      if (shunt->IsControlling() && shunt->GetRegulates() == KySSRegulatesVolt) {
        if (const TBus* regulated = shunt->GetRegBus())
          MarkOf(marks, regulated).Setpoint = (shunt->GetVHigh() + shunt->GetVLow()) / 2;
        break;
      }
  }
  walk.Units.reserve(ps.Gens().size());
  for (const TGen* gen : ps.Gens()) {
    const TBus* regulated = gen->GetRegBus();
    if (!regulated || !gen->GetBus() || !TakesPartInVoltageControl(*gen)) continue;
    walk.Units.emplace_back(gen, regulated);
    TKyBusRegulationMark& mark = MarkOf(marks, regulated);
    mark.Regulated = true;
    mark.Setpoint = gen->GetVoltSetpoint();
  }
  return walk;
}

void CountRegulator(TKyBusRegulationMark& mark) {
  if (mark.Regulators < 255) ++mark.Regulators;
}

}  // namespace

bool TakesPartInVoltageControl(const TGen& gen) {
  const TBus* bus = gen.GetBus();
  if (gen.UsesLDC()) return false;
  return (gen.IsOnline(false) && gen.GetAVR()) || IsSlackBus(bus);
}

void CheckRegulationConflicts(TPowerSystem& ps, int& /*errors*/, int& warnings, TKyRegulationMarks* marksOut) {
  TKyRegulationMarks local;
  TKyRegulationMarks& marks = marksOut ? *marksOut : local;
  // (Nothing the preparation read changes before the checks below walk what it found.)
  const TRegulationWalk walk = PrepareRegulationMarks(ps, marks);

  for (const auto& [gen, regulated] : walk.Units) {
    TKyBusRegulationMark& mark = MarkOf(marks, regulated);
    if (!mark.Regulated) continue;
    // Setpoints are kept in single precision: two typed 0.0001 apart are within the limit.
    if (std::fabs(mark.Setpoint - gen->GetVoltSetpoint()) > 0.0001 + 1e-6) {
      ++warnings;
      const std::string_view key = "KYS_Log_WarningGenatbusregulatingbusMultiplegenstryingtore";
      Counted(kGenSetpointConflict, Name(gen->GetBus()) + u" " + UTF8ToWide(gen->GetID()),
              Piece(key, 1) + Name(gen->GetBus()) + Piece(key, 2) + Name(regulated) + Piece(key, 3), kGenColor);
    }
    CountRegulator(mark);
  }

  for (TTRLine* branch : ps.TransformersInListOrder()) {
    TXFormer* xf = branch->XFData();
    if (!xf->GetRegBus()) continue;
    const std::int16_t type = xf->GetXFType();
    const bool phaseShifter = type == 4;
    if (xf->GetXFAuto() != 0) {
      const bool emptyRegulated = !(xf->GetRegMin() < xf->GetRegMax());
      const bool emptyTaps = !(xf->GetTapMin() < xf->GetTapMax());
      if (emptyRegulated || emptyTaps) {
        if (type != 0) {
          const std::u16string head = CaseChecksText("KYS_Log_Warning") + Name(branch);
          if (emptyRegulated) {
            const std::string_view tail = phaseShifter ? "KYS_Log_regulatedMWflowminregulatedMWflowSetoffofcontrol"
                                          : type == 3 ? "KYS_Log_regulatedMvarflowminregulatedMvarflowSetoffofcontr"
                                                      : "KYS_Log_regulatedvoltageminregulatedvoltageSetoffofcontrol";
            Colored(head + CaseChecksText("KYS_Log_HasMax") + CaseChecksText(tail), phaseShifter ? kPhaseShifterColor : kLTCColor);
          }
          if (emptyTaps)
            Colored(head + u" " +
                        CaseChecksText(phaseShifter ? "KYS_Log_phaseangleminphaseangleSetoffofcontrol"
                                          : "KYS_Log_tapratiomintapratioSetoffofcontrol"),
                    phaseShifter ? kPhaseShifterColor : kLTCColor);
        }
        xf->SetXFAuto(0);
      }
    }
    if (type != 2 || xf->GetXFAuto() == 0) continue;
    TKyBusRegulationMark& mark = MarkOf(marks, xf->GetRegBus());
    if (mark.Regulated && (mark.Setpoint < xf->GetRegMin() || mark.Setpoint > xf->GetRegMax())) {
      ++warnings;
      const std::string_view key = "KYS_Log_Warningregulatedbusisalreadybeingregulatedtoadiffe";
      Counted(kLTCRegulatedConflict, Name(branch),
              Piece(key, 1) + Name(branch) + Piece(key, 2) + Name(xf->GetRegBus()) + Piece(key, 3), kLTCColor);
      xf->SetXFAuto(0);
    } else {
      CountRegulator(mark);
    }
  }

  for (TBus* bus : walk.ShuntBuses)
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) {
      shunt->SortBlocks();
      if (shunt->GetControlMode() == KySSModeDiscrete && shunt->GetVHigh() == shunt->GetVLow()) {
        ++warnings;
        Counted(kShuntBandEmpty, Name(bus),
                AroundText("KYS_Log_WarningSwitchedShuntatBusmusthaveVHighVLowwhenonau", bus), kShuntColor);
        shunt->SetControlMode(KySSModeFixed, false);
      }
      if (shunt->GetControlMode() != KySSModeDiscrete || shunt->GetRegulates() != KySSRegulatesVolt ||
          !shunt->GetRegBus())
        continue;
      TKyBusRegulationMark& mark = MarkOf(marks, shunt->GetRegBus());
      if (mark.Regulated && (mark.Setpoint < shunt->GetVLow() || mark.Setpoint > shunt->GetVHigh())) {
        ++warnings;
        Counted(kShuntRegulatedConflict, Name(bus),
                AroundText("KYS_Log_WarningSwitchedShuntatBusregulatedbusisbeingregula", bus), kShuntColor);
        shunt->SetControlMode(KySSModeFixed, false);
      } else {
        CountRegulator(mark);
      }
    }
}

bool ValidateCase(TPowerSystem& ps, int& errors, int& warnings, bool registerSlackBuses) {
  errors = 0;
  warnings = 0;

  for (TGen* gen : ps.Gens()) {
    TBus* bus = gen->GetBus();
    if (!bus) continue;
    if (!gen->GetRegBus()) gen->SetRegBus(bus);
    if (!IsSlackBus(bus) && IsSlackBus(gen->GetRegBus())) {
      ++warnings;
      const std::string_view key = "KYS_Log_WarningGeneratoratbusistryingtoregulateslackbusReg";
      Colored(Piece(key, 1) + Name(bus) + Piece(key, 2), kGenColor);
      gen->SetRegBus(bus);
    }
    if (bus->FindGen(gen->GetID()) != gen) bus->AddGen(gen);
    if (bus->GetBusType() == 0) bus->SetBusType(2);
  }

  int slackCount = 0;
  for (TBus* bus : ps.Buses()) {
    int controllable = 0;
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts())
      if (Controllable(shunt) && ++controllable > 1) shunt->SetControlMode(KySSModeFixed, false);
    if (controllable > 1) {
      ++warnings;
      Around("KYS_Log_WarningbushasmultiplecontrollableshuntsinserviceSe", bus, kShuntColor, 3);
    }
    if (!IsSlackBus(bus)) continue;
    ++slackCount;
    if (registerSlackBuses) ps.AddSlackBus(bus);
    if (const double setpoint = bus->GetGenVoltSetpoint(); setpoint > 0)
      bus->SetVoltPolar(setpoint, bus->GetAngleRad());
    if (bus->Generators().empty()) {
      ++errors;
      Around("KYS_Log_ErrorSlackbusdoesnothaveanattachedgenerator", bus, kGenColor);
    }
  }
  if (slackCount == 0) {
    ++warnings;
    Colored(CaseChecksText("KYS_Log_WarningCasedoesnothaveaslackbusThelargestgenerator"), kGenColor);
  } else if (slackCount > 1) {
    ++warnings;
    Colored(CaseChecksText("KYS_Log_NoteCasehasmultipleslackbusesMultipleslacksshouldo"), kGenColor);
  }

  // The home area: a number the case does not hold falls back to its first area.
  if (!ps.Areas().empty() && ps.FindAreaIndex(TTesSimulationOptions::getHomeAreaNum()) < 1)
    TTesSimulationOptions::setHomeAreaNum(ps.Areas().front()->GetNumber());

  // Multi-terminal DC records: what keeps one from being solved is a warning of its own.
  for (const auto& record : ps.MTDCRecords())
    for (const TMultiTerminalDC::TPrepareProblem problem : record->Prepare(ps)) {
      ++warnings;
      const std::u16string name = UTF8ToWide(record->whoAmI(0, 0));
      if (problem == TMultiTerminalDC::TPrepareProblem::ConverterWithoutACBus) {
        const std::string_view key = "KYS_Log_WarningMTDCConverterWithoutACBus";
        AddMessageToLog(Piece(key, 1) + name + Piece(key, 2), false);
      } else {
        const std::string_view key = "KYS_Log_WarningMTDCControlBusWithoutConverter";
        AddMessageToLog(Piece(key, 1) + name + Piece(key, 2) + Name(record->GetControlBus(false)) + Piece(key, 3),
                        false);
      }
    }

  // The areas and zones are linked again only when something has marked the links stale
  // since they were last made (the readers make them; every write of an area or zone number,
  // of a device list, of a terminal or of a tie's key marks them).
  if (!ps.GroupTieListsValid()) ps.RelinkAreasAndZones(true, true, true);
  // The connection lists and the owners' lists likewise: made again only when stale.
  ps.EnsureBusConnections();
  int ownErrors = 0;
  CheckRegulationConflicts(ps, ownErrors, warnings);
  errors += ownErrors;
  ps.IndexAreas();

  // DC terminal buses in an island of their own without generation, each reported once.
  std::set<const TBus*> reported;
  const auto isolated = [](const TBus* bus) {
    if (!bus->Generators().empty()) return false;
    for (const TConnection& c : bus->Connections())
      if (c.GetBranch()) return false;
    return true;
  };
  for (const TDCLine* line : ps.DCLines())
    for (const TBus* bus : {line->GetRectifierBus(), line->GetInverterBus()}) {
      if (!bus || !isolated(bus) || !reported.insert(bus).second) continue;
      const std::string_view key = "KYS_Log_WarningDCLinebusisinacIslandwithoutgeneration";
      AddMessageToLog(Piece(key, 1) + Name(bus) + Piece(key, 2), false);
      ++warnings;
    }

  ps.DetermineIslands(true, false);
  if (ps.Owners().Count() > 0 && !ps.OwnerLinksCurrent()) ps.Owners().LinkOwnedElements(false);
  return true;
}

}  // namespace ky
