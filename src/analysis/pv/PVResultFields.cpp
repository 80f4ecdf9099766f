/*
 * Turns a PV scenario container into field texts and back, and loads whole scenarios from
 * auxiliary text. PVResultFieldText and PutPVResultField switch on the same field numbers, but the
 * writer accepts fewer fields and locations than the reader answers. Shifts are held per unit of
 * the system base and shown multiplied by it, so both directions go through GetSBase.
 * ReadPVAuxResults hands the lines to the auxiliary loader with a lookup that uses
 * FindPVScenarioByKey, which is how records land in the given set.
 */
#include "analysis/pv/PVResultFields.h"

#include <cctype>
#include <cmath>

#include "analysis/atc/ATCFlowEstimator.h"
#include "analysis/pv/PVObjectTypes.h"
#include "analysis/pv/PVResults.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "files/CustomAuxFileData.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

std::string Trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

std::string Real(double v) { return FormatRealStr(0, 4, v); }

// Gives the default for text that does not parse. The setters below therefore turn a bad number
// into 0, or into unset for the shift, rather than refusing the field.
double NumberOr(const std::string& text, double def) {
  bool ok = false;
  const double v = DotOrLocaleStrToRealCheck(Trim(text), ok, def);
  return ok ? v : def;
}

// Tries the text as an identifier first and as a label only when that finds nothing. The final
// cast turns an object of another type into null, so callers see one "no bus" result for unknown
// text, a wrong type and a data model that is no power system.
TBus* BusByIdentifier(const TKyPVResultListContainer& c, const std::string& text) {
  auto* ps = dynamic_cast<TPowerSystem*>(c.GetDataModel());
  if (!ps) return nullptr;
  TKyObject* o = ps->FindObjectByIdentifier(Trim(text));
  if (!o) o = ps->FindObjectByLabel(Trim(text), nullptr);
  return dynamic_cast<TBus*>(o);
}

// A null bus gives empty text, so callers can pass an unset mismatch bus without testing it.
std::string BusId(const TBus* bus) { return bus ? bus->GetIdentifierText() : std::string(); }

// The result of the extra monitor at Location of the program's list; null when none.
const TKyPVResultObject* ExtraMonitorResult(const TKyPVResultListContainer& c, int location) {
  const TATCExtraMonitorList& list = GetATCExtraMonitors();
  if (location < 0 || location >= list.Count()) return nullptr;
  TKyObject* element = list.Items(location)->GetElement();
  // The element's type decides which field its result must carry. An element that is neither a
  // line nor an interface gives 0 and ends the search.
  const std::uint16_t field = dynamic_cast<TTRLine*>(element) ? 132 : dynamic_cast<TInterface*>(element) ? 184 : 0;
  if (!field) return nullptr;
  for (int i = 0; i < c.Count(); ++i) {
    const auto* r = static_cast<const TKyPVResultObject*>(c.ResultAt(i));
    // Object and field alone are not enough: the same element may also be an ordinary monitored
    // quantity, so the ExtraMonitor flag has to match too.
    if (r->ExtraMonitor && r->GetMonitoredObject() == element && r->Field() == field) return r;
  }
  return nullptr;
}

// The monitor's value at the point whose nominal shift lies within 0.0001 MW of the target.
std::string ExtraValueAt(const TKyPVResultListContainer& c, const TKyPVResultObject& r, double target) {
  for (int i = 0; i < c.PointCount(); ++i) {
    double v = 0;
    // The first point that is close enough and also has a value wins; a matching point without a
    // value does not stop the search.
    if (std::fabs(c.PointValue(KyPVColNominal, i) - target) < 0.0001 && r.ValueAt(i, v)) return Real(v);
  }
  return {};
}

}  // namespace

// WritePVAuxResults takes both the section header and each record's values from this list, so a
// change of order moves both together. The second number of a pair is the location passed to
// PVResultFieldText. 1555 and 1556 lead because they identify the scenario; PutPVResultField does
// not accept them.
const std::vector<std::pair<std::uint16_t, int>>& PVResultFileFields() {
  static const std::vector<std::pair<std::uint16_t, int>> fields = {
      {1555, 0}, {1556, 0}, {918, 0}, {919, 0}, {917, 0}, {910, 0}, {1570, 0},
      {913, 0},  {1571, 0}, {916, 0}, {925, 0}, {930, 1}, {931, 1}};
  return fields;
}

// Critical and MaxShift may be empty, so each case tests them before use and answers empty text
// instead of 0. A caller can thus tell "not reached" from a real zero.
std::string PVResultFieldText(const TKyPVResultListContainer& c, std::uint16_t field, int location) {
  const auto& k = c.Critical();
  const auto& m = c.MaxShift();
  const float base = GetSBase();
  switch (field) {
    case 907: return c.ScenarioName();
    case 909: return k ? "YES" : "NO ";
    case 910: return k ? k->ReasonText() : std::string();
    case 911: return k && k->PBus ? std::to_string(k->PBus->GetBusNum()) : std::string();
    case 912: return k && k->PBus ? k->PBus->GetName() : std::string();
    case 913: return k ? Real(k->MWMismatch) : std::string();
    case 914: return k && k->QBus ? std::to_string(k->QBus->GetBusNum()) : std::string();
    case 915: return k && k->QBus ? k->QBus->GetName() : std::string();
    case 916: return k ? Real(k->MvarMismatch) : std::string();
    case 917: return m ? Real(m->Nominal) : std::string();
    case 918: return m ? Real(m->Export) : std::string();
    case 919: return m ? Real(m->Import) : std::string();
    case 925: {
      // The unset mark is compared before scaling, since after the multiplication it would no
      // longer equal KyPVUnset. With a base of 100 a stored 2.5 is shown as 250.
      const float v = location == 1 ? c.InterpolatedShift() : c.InadequateShift();
      return v == KyPVUnset ? std::string() : Real(static_cast<double>(v) * base);
    }
    case 928: return c.GetPlot() ? "YES" : "NO ";
    case 929: return std::to_string(c.ViolationCount());
    case 930:
      // Location chooses the source here and in 931 alike: 1 is the inadequate shift, 2 the
      // interpolated one, anything else the worst violation. Reading both fields at the same
      // location gives a voltage and bus that belong together.
      if (location == 1) return c.InadequateShiftBus() ? Real(c.InadequateShiftVoltage()) : std::string();
      if (location == 2) return c.InterpolatedBus() ? Real(c.InterpolatedThreshold()) : std::string();
      return c.WorstViolation() ? Real(c.WorstViolation()->Value) : std::string();
    case 931:
      if (location == 1) return BusId(c.InadequateShiftBus());
      if (location == 2) return BusId(c.InterpolatedBus());
      return c.WorstViolation() && c.WorstViolation()->ViolBus ? BusId(c.WorstViolation()->ViolBus) : std::string();
    case 1039:
    case 1040: return Real(0);
    case 1555: return c.ScenarioKeyText();
    case 1556: return c.SecondaryObjectText(2);
    case 724: {
      const TKyPVResultObject* r = ExtraMonitorResult(c, location);
      double v = 0;
      // Answers only for a scenario with a critical state, and takes the last value recorded for
      // the monitor.
      return k && r && r->ValueAt(r->ValueCount() - 1, v) ? Real(v) : std::string();
    }
    case 3226: {
      const TKyPVResultObject* r = ExtraMonitorResult(c, location);
      if (!r || c.InadequateShift() == KyPVUnset) return {};
      // Uses the recorded point at the inadequate shift without interpolating; if no point lies
      // there the text is empty.
      return ExtraValueAt(c, *r, static_cast<double>(c.InadequateShift()) * base);
    }
    case 3334: {
      const TKyPVResultObject* r = ExtraMonitorResult(c, location);
      if (!r || c.InterpolatedShift() == KyPVUnset) return {};
      const double target = static_cast<double>(c.InterpolatedShift()) * base;
      // A shift of practically zero is looked up directly, because a curve that starts at zero has
      // no earlier point to interpolate from.
      if (std::fabs(c.InterpolatedShift()) < 0.0001) return ExtraValueAt(c, *r, target);
      int g = -1;
      // Finds the first point whose nominal level is not below the target. It leaves g at -1 when
      // every point is below it, and at 0 when no point precedes the match; both give empty text.
      for (int i = 0; i < c.PointCount(); ++i)
        if (!(c.PointValue(KyPVColNominal, i) < target)) {
          g = i;
          break;
        }
      if (g <= 0) return {};
      const double n1 = c.PointValue(KyPVColNominal, g), n0 = c.PointValue(KyPVColNominal, g - 1);
      double v1 = 0, v0 = 0;
      // Equal neighbouring levels would divide by zero, and a missing value at either end leaves
      // nothing to interpolate.
      if (n1 == n0 || !r->ValueAt(g, v1) || !r->ValueAt(g - 1, v0)) return {};
      // Linear between the two points. With 40 at level 100 and 60 at level 200, a target of 150
      // gives 60 + (150 - 200) * 20 / 100 = 50.
      return Real(v1 + (target - n1) * (v1 - v0) / (n1 - n0));
    }
    case 1570: return k ? BusId(k->PBus) : std::string();
    case 1571: return k ? BusId(k->QBus) : std::string();
    default: return {};
  }
}

// True means the field was handled, even when blank text changed nothing. For the critical fields
// blank text returns before EnsureCritical is called, so loading a scenario that never became
// critical does not give it a critical record.
bool PutPVResultField(TKyPVResultListContainer& c, std::uint16_t field, int location, const std::string& text) {
  const std::string t = Trim(text);
  switch (field) {
    case 910:
      if (!t.empty()) c.EnsureCritical().ParseReason(t);
      return true;
    case 913:
      if (!t.empty()) c.EnsureCritical().MWMismatch = static_cast<float>(NumberOr(t, 0));
      return true;
    case 916:
      if (!t.empty()) c.EnsureCritical().MvarMismatch = static_cast<float>(NumberOr(t, 0));
      return true;
    case 917:
    case 918:
    case 919: {
      if (t.empty()) return true;
      // Export, import and nominal arrive as separate fields but are stored together. The current
      // record is copied and one member replaced, so the levels already read survive in whatever
      // order the three come.
      TKyPVShiftLevelRecord r = c.MaxShift().value_or(TKyPVShiftLevelRecord{});
      const auto v = static_cast<float>(NumberOr(t, 0));
      (field == 917 ? r.Nominal : field == 918 ? r.Export : r.Import) = v;
      c.SetMaxShiftLevels(r.Export, r.Import, r.Nominal);
      return true;
    }
    case 925:
      if (location != 0) return false;
      // Blank text unsets the shift. The fallback is multiplied by the base so that the division
      // brings text that is no number back to KyPVUnset as well.
      c.SetInadequateShift(t.empty() ? KyPVUnset : static_cast<float>(NumberOr(t, KyPVUnset * GetSBase()) / GetSBase()));
      return true;
    case 928:
      // Only the first character counts, in either case: 1, C, T or Y switches the plot on, while
      // blank or other text switches it off.
      c.SetPlot(!t.empty() && std::string_view("1CTY").find(static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])))) != std::string_view::npos);
      return true;
    case 930:
      if (location != 1) return false;
      if (!t.empty()) c.SetInadequateShiftVoltage(static_cast<float>(NumberOr(t, 0)));
      return true;
    case 931: {
      if (location != 1) return false;
      // Cleared first, so blank text removes a bus set earlier.
      c.SetInadequateShiftBus(nullptr);
      if (t.empty()) return true;
      // Text that already starts with BUS is looked up as it stands; anything else is wrapped, so
      // 12 becomes BUS '12'.
      const bool typed = t.size() >= 3 && AsciiUpperText(t.substr(0, 3)) == "BUS";
      c.SetInadequateShiftBus(BusByIdentifier(c, typed ? t : "BUS '" + t + "'"));
      return true;
    }
    case 1570:
    case 1571: {
      if (t.empty()) return true;
      // Looked up before the assignment; an unknown identifier stores null but still creates the
      // critical record.
      TBus* bus = BusByIdentifier(c, t);
      (field == 1570 ? c.EnsureCritical().PBus : c.EnsureCritical().QBus) = bus;
      return true;
    }
    default: return false;
  }
}

// Existing scenarios are searched first, so adding never duplicates a key. For a missing one the
// key must be the base case text or match a contingency record of the case; otherwise null is
// returned and the set is unchanged.
TKyPVResultListContainer* FindPVScenarioByKey(TKyPVResultListContainerSet& set, const std::string& key, bool addMissing) {
  for (int i = 0; i < set.Count(); ++i)
    if (AsciiUpperText(set.Container(i)->ScenarioKeyText()) == AsciiUpperText(key)) return set.Container(i);
  if (!addMissing) return nullptr;
  TPowerSystem* ps = set.Case();
  if (AsciiUpperText(key) == "BASE CASE") return set.AddScenario(nullptr);
  if (ps && ps->HasCTGSet())
    for (const auto& r : ps->CTGSet().Records())
      if (AsciiUpperText(r->whoAmI(0, 0)) == AsciiUpperText(key)) return set.AddScenario(r.get());
  return nullptr;
}

std::string PVNoScenarioText(const std::string& key) {
  return "No PV scenario \"" + key + "\": the case has no such contingency.";
}

int ReadPVAuxResults(const std::vector<std::string>& lines, TKyPVResultListContainerSet& set, IKyLogSink* log) {
  TPowerSystem* ps = set.Case();
  if (!ps) return 0;
  const TKyClassList classes{&TKyPVResultListContainerRecord::StaticClass()};
  TAuxLoadOptions options;
  options.SectionKinds = AuxSectionData;
  options.Classes = &classes;
  // Called by the loader for each record. It captures the set by reference, which holds because
  // the load finishes inside this function.
  options.FindRecord = [&set, ps](const TKyKeyLayout& keys, const std::vector<std::string>& values,
                                  std::string& errorText, bool& created, std::uint8_t& creationMode) -> TKyObject* {
    const std::string key = Trim(KyRecordValue(values, keys.KeyPositions[0]));
    created = false;
    // Looks without adding, so that a missing scenario first has to pass CanCreateObject. Only
    // then may the second lookup extend the set.
    if (TKyPVResultListContainer* c = FindPVScenarioByKey(set, key, false)) return c->AsObject();
    if (!ps->CanCreateObject(keys, values, errorText, creationMode)) return nullptr;
    TKyPVResultListContainer* c = FindPVScenarioByKey(set, key, true);
    if (!c) {
      errorText = PVNoScenarioText(key);
      return nullptr;
    }
    // Set only when the scenario was really added, not when an existing one is updated.
    created = true;
    return c->AsObject();
  };
  TAuxListLineSource source(lines);
  TKyGenericDataModel* model = ps;
  TAuxLoadResult result;
  std::string errorText;
  if (!LoadAuxDataSource(source, model, errorText, log, options, &result) && log)
    log->AddLine(UTF8ToWide(errorText), false);
  // The count is returned even when the load reported an error, and without a log that error's
  // text is dropped.
  return result.Records;
}

}  // namespace ky
