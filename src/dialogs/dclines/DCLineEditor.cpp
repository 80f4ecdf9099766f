/*
 * Turns a two-terminal DC line into dialog texts and back. Loading formats the line, or factory
 * values for a new one, and remembers each editable text; saving later compares against those
 * remembered texts to tell edited entries from rounded ones. A save runs in two phases: bus
 * numbers, circuit, numeric entries, key and table size are checked into a plain struct first, and
 * only then is the line added, moved or written. Lines are passed between calls by key rather than
 * by pointer, so each save or delete looks its line up again. Deleting asks first and then hands
 * back the key of a neighbouring line to show.
 */
#include "dialogs/dclines/DCLineEditor.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/ElementUnitHelpers.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Section of the message table that the captions and error texts here are looked up in.
constexpr const char* kUnit = "DCLDOpt";
// The solved angles are held in radians but shown in degrees; the angle limits are shown as
// stored, without this factor.
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

std::u16string Msg(std::string_view key) { return GetMsgText(kUnit, key); }

// Gives an empty text for a missing bus or a bus without an area, so callers need no check of
// their own.
std::string AreaText(const TBus* bus) {
  if (!bus || !bus->GetArea()) return {};
  return bus->GetArea()->whoAmI(2, 0);
}

// The transformer ratio a new converter starts with: the scheduled DC voltage over the AC
// base times 1.299 (the no-load DC voltage of a bridge per AC kV).
double FactoryRatio(double scheduled, double baseAC) {
  // With 250 kV scheduled and a 345 kV base this gives 250 / (345 * 1.299) = 0.5578; a 230 kV base
  // gives 0.8368. A base of zero would divide by zero, so the ratio falls back to 1.
  return baseAC != 0 ? scheduled / (baseAC * 1.299) : 1.0;
}

// The strings used here are lookup keys and must match, letter for letter, those ReadDCEntries
// passes to the reader, such as "TAPR" and "TAPI" for the two taps. A new editable entry has to be
// added in both places, or its edits cannot be told from the loaded text. Clearing first drops the
// texts of the line shown before.
void Remember(TLoadedTexts& loaded, const TDCLineEntries& e) {
  loaded.Clear();
  loaded.Remember("tRDC", e.Resistance);
  loaded.Remember("tSetVLMag", e.Setpoint);
  loaded.Remember("tDelti", e.Margin);
  loaded.Remember("tVSCHD", e.SchedVoltage);
  loaded.Remember("tVCMOD", e.SwitchVoltage);
  loaded.Remember("tRComp", e.RComp);
  loaded.Remember("eMinSetVL", e.MinSetpoint);
  loaded.Remember("eMaxSetVL", e.MaxSetpoint);
  loaded.Remember("eTransmissionCharge", e.Charge);
  for (int end = 0; end < 2; ++end) {
    const auto& c = e.Conv[end];
    const std::string s = end == 0 ? "R" : "I";
    loaded.Remember("NB" + s, c.Bridges);
    loaded.Remember("AngleMax" + s, c.AngleMax);
    loaded.Remember("AngleMin" + s, c.AngleMin);
    loaded.Remember("RC" + s, c.Rc);
    loaded.Remember("XC" + s, c.Xc);
    loaded.Remember("EBAS" + s, c.BaseAC);
    loaded.Remember("TR" + s, c.Ratio);
    loaded.Remember("TAP" + s, c.Tap);
    loaded.Remember("TMX" + s, c.TapMax);
    loaded.Remember("TMN" + s, c.TapMin);
    loaded.Remember("STP" + s, c.Step);
  }
}

// Both outputs are overwritten even for a null bus, which leaves them empty.
void ShowBus(const TBus* bus, std::string& name, std::string& area) {
  name = bus ? bus->GetName() : std::string();
  area = AreaText(bus);
}

}  // namespace

// A missing terminal is written as bus number 0. FindDCLineOfKey refuses such a key, so a line
// without both buses cannot be found again through it.
TDCLineKey KeyOfDCLine(const TDCLine& line) {
  return {line.GetRectifierBus() ? line.GetRectifierBus()->GetBusNum() : 0,
          line.GetInverterBus() ? line.GetInverterBus()->GetBusNum() : 0, line.GetCircuitID()};
}

TDCLine* FindDCLineOfKey(const TPowerSystem& ps, const TDCLineKey& key) {
  if (key.Rectifier <= 0 || key.Inverter <= 0) return nullptr;
  return ps.FindDCLine(key.Rectifier, key.Inverter, std::string(1, key.Circuit));
}

// Equal limits count as crossed too: the pair 0 and 0 that a new line starts with gives true,
// while 10 and 20 gives false.
bool SetpointLimitsCrossed(const std::string& minText, const std::string& maxText) {
  return ReadEntryNumberDef(minText, 0) >= ReadEntryNumberDef(maxText, 0);
}

// Works in two branches: an existing line returns early with its own values, and the rest builds
// the factory line. Both end by remembering the finished texts, so the remembering has to stay
// after the last assignment to an editable entry.
TDCLineEntries LoadDCLineEntries(const TPowerSystem& ps, const TDCLine* line, const TDCLineSymbolEnds* symbol,
                                 TLoadedTexts& loaded) {
  TDCLineEntries e;
  // The view picks which stored value is shown for the setpoint limits and the transmission
  // charge; the other entries are read without it.
  const int view = ps.GetModelMode();
  if (line) {
    e.HasLine = true;
    const TBus* r = line->GetRectifierBus();
    const TBus* i = line->GetInverterBus();
    e.RNum = std::to_string(r ? r->GetBusNum() : 0);
    e.INum = std::to_string(i ? i->GetBusNum() : 0);
    ShowBus(r, e.RName, e.RAreaName);
    ShowBus(i, e.IName, e.IAreaName);
    e.ID = std::string(1, line->GetCircuitID());
    // Flows are held per unit of the system base: a stored 1.5 on a base of 100 shows as 150.0.
    const double sBase = GetSBase();
    const TDCLineFlows& f = line->GetFlows();
    e.PR = EntryText(7, 1, sBase * f[KyDCFlowMWRectifier]);
    e.QR = EntryText(7, 1, sBase * f[KyDCFlowMvarRectifier]);
    e.PI = EntryText(7, 1, sBase * f[KyDCFlowMWInverter]);
    e.QI = EntryText(7, 1, sBase * f[KyDCFlowMvarInverter]);
    // The DC approximation shows the scheduled voltage at both ends in place of the solved ones,
    // so no voltage drop along the line appears.
    if (TPowerSystem::UseDCApprox()) {
      e.VoltR = e.VoltI = EntryText(7, 2, line->GetScheduledVoltage());
    } else {
      e.VoltR = EntryText(7, 2, line->GetRectifierDCVoltage());
      e.VoltI = EntryText(7, 2, line->GetInverterDCVoltage());
    }
    // Shown at a thousand times the stored value: 0.4 appears as 400.0.
    e.DCFlow = EntryText(7, 1, line->GetDCCurrent() * 1000.0);
    const std::u16string busWord = GetMsgText(kUnit, "KYS_Cap_Bus");
    e.RectifierLMPLabel = WideToUTF8(busWord) + (r ? r->whoAmI(3, 0) : std::string()) + " ";
    e.InverterLMPLabel = WideToUTF8(busWord) + (i ? i->whoAmI(3, 0) : std::string()) + " ";
    // Bus marginal costs have no base-case snapshot: every view shows the present ones.
    e.RectifierLMP = EntryText(9, 2, r ? r->GetMCMW() : 0.0);
    e.InverterLMP = EntryText(9, 2, i ? i->GetMCMW() : 0.0);
    e.LPControl = line->GetLPControl();
    e.IncludeLosses = line->GetIncludeMarginalLosses();
    // This switch belongs to the area of the rectifier bus, not to the line. Without a rectifier
    // bus or an area there is nothing to switch, and the entry is marked as not enabled.
    e.AreaControl = r && r->GetArea() && r->GetArea()->GetOPFDCLineMW() != 0;
    e.AreaControlEnabled = r && r->GetArea();
    e.MinSetpoint = EntryText(0, 1, line->GetMinSetpointOf(view));
    e.MaxSetpoint = EntryText(0, 1, line->GetMaxSetpointOf(view));
    e.Charge = EntryText(0, 2, line->GetTransmissionChargeOf(view));
    e.Mode = line->GetMode();
    e.Resistance = EntryText(0, 3, line->GetResistance());
    e.Setpoint = EntryText(0, 1, line->GetSetpointMag());
    e.Margin = EntryText(0, 2, line->GetMargin());
    e.SetpointAt = line->GetSetpointAtRectifier() ? 0 : 1;
    e.SchedVoltage = EntryText(0, 1, line->GetScheduledVoltage());
    e.SwitchVoltage = EntryText(0, 1, line->GetModeSwitchVoltage());
    e.RComp = EntryText(0, 3, line->GetCompoundingResistance());
    e.Status = line->IsClosed() ? 1 : 0;
    // Any metered end other than 'R' is shown as the inverter.
    e.Meter = line->GetMeteredEnd() == 'R' ? 0 : 1;
    for (int end = 0; end < 2; ++end) {
      auto& c = e.Conv[end];
      c.Bridges = std::to_string(line->GetBridges(end));
      c.AngleMax = EntryText(7, 1, line->GetAngleMax(end));
      c.AngleMin = EntryText(7, 1, line->GetAngleMin(end));
      // The rectifier's solved angle is alpha and the inverter's is gamma; 0.2618 radians shows as
      // 15.0.
      c.Angle = EntryText(7, 1, (end == 0 ? line->GetAlpha() : line->GetGamma()) * kRadToDeg);
      c.Rc = EntryText(7, 3, line->GetCommutatingResistance(end));
      c.Xc = EntryText(7, 3, line->GetCommutatingReactance(end));
      c.BaseAC = EntryText(0, 1, line->GetBaseAC(end));
      c.Ratio = EntryText(0, 4, line->GetRatio(end));
      c.Tap = EntryText(0, 4, line->GetTap(end));
      c.TapMax = EntryText(0, 4, line->GetTapMax(end));
      c.TapMin = EntryText(0, 4, line->GetTapMin(end));
      c.Step = EntryText(0, 5, line->GetTapStep(end));
    }
    Remember(loaded, e);
    return e;
  }
  // Used for an end whose bus is unknown; a bus found through the symbol replaces it with its
  // nominal voltage.
  double baseAC[2] = {345, 345};
  if (symbol) {
    const int numbers[2] = {symbol->RectifierNumber, symbol->InverterNumber};
    const int attached[2] = {symbol->RectifierAttached, symbol->InverterAttached};
    for (int end = 0; end < 2; ++end) {
      // The symbol's own number wins. Only when it is below 1 does the bus the end is drawn at
      // stand in: number 0 attached to bus 12 shows 12 with that bus's name and area. A positive
      // number that no bus has is still shown, but with no name and the default base voltage.
      const TBus* bus = numbers[end] < 1 && attached[end] > 0 ? ps.GetBusByNumber(attached[end])
                                                              : ps.GetBusByNumber(numbers[end]);
      const int shown = numbers[end] < 1 && bus ? bus->GetBusNum() : numbers[end];
      (end == 0 ? e.RNum : e.INum) = RightJustifyText(std::to_string(shown), 5);
      if (bus) {
        ShowBus(bus, end == 0 ? e.RName : e.IName, end == 0 ? e.RAreaName : e.IAreaName);
        baseAC[end] = bus->GetNomVolt();
      }
    }
    e.ID = symbol->Circuit;
  } else {
    e.RNum = e.INum = "0";
    e.ID = "1";
  }
  e.PR = e.QR = e.PI = e.QI = e.DCFlow = EntryText(3, 1, 0);
  e.VoltR = e.VoltI = EntryText(4, 2, 0);
  // The option is stored as a disable flag, while the check box means enabled, hence the
  // inversion.
  e.CaseControl = !TOPFOptions::getOPF_DisDCLineMW();
  e.MinSetpoint = e.MaxSetpoint = EntryText(0, 1, 0);
  e.Charge = EntryText(0, 2, 0);
  e.Mode = KyDCLineModePower;
  e.Meter = 1;
  e.Resistance = EntryText(0, 3, 10);
  e.Setpoint = EntryText(0, 1, 100);
  e.Margin = EntryText(0, 2, 0.1);
  // The same 250 goes into FactoryRatio below; change both together, or the starting ratio no
  // longer fits the scheduled voltage.
  e.SchedVoltage = EntryText(0, 1, 250);
  e.SwitchVoltage = EntryText(0, 1, 0);
  e.RComp = EntryText(0, 3, 0);
  e.Status = 1;
  for (int end = 0; end < 2; ++end) {
    auto& c = e.Conv[end];
    c.Bridges = "2";
    c.AngleMax = c.AngleMin = EntryText(4, 1, 15);
    c.Rc = EntryText(5, 3, 0);
    c.Xc = EntryText(6, 3, 10);
    c.BaseAC = EntryText(0, 1, baseAC[end]);
    // Uses the base voltage chosen for this end, so the two converters start with different ratios
    // when their buses differ in nominal voltage.
    c.Ratio = EntryText(0, 4, FactoryRatio(250, baseAC[end]));
    c.Tap = EntryText(0, 4, 1);
    c.TapMax = EntryText(0, 4, 1.5);
    c.TapMin = EntryText(0, 4, 0.51);
    c.Step = EntryText(0, 5, 0.00625);
    c.Angle = EntryText(4, 1, end == 0 ? 0 : 15);
  }
  Remember(loaded, e);
  return e;
}

namespace {

// The entries read into numbers before anything is written; an entry not edited keeps the
// line's value.
struct TReadDC {
  // Plain numbers in the line's own units, filled by ReadDCEntries and used by WriteDCEntries.
  // Keeping them apart from the line is what lets a refused entry leave the case untouched. End is
  // indexed 0 for the rectifier and 1 for the inverter.
  double Resistance = 0, Setpoint = 0, Margin = 0, Sched = 0, Switch = 0, RComp = 0;
  double MinSetpoint = 0, MaxSetpoint = 0, Charge = 0;
  struct TEnd {
    int Bridges = 0;
    double AngleMax = 0, AngleMin = 0, Rc = 0, Xc = 0, BaseAC = 0, Ratio = 1, Tap = 1, TapMax = 1, TapMin = 1,
           Step = 0;
  } End[2];
};

// Reads entries one after another and keeps going after a bad one, but remembers only the first
// error, so the user sees one message for the topmost bad entry. It holds a reference to the
// loaded texts, which must outlive it. With all set, each entry is read whether edited or not, as
// a new line needs.
class TDCReader {
 public:
  TDCReader(const TLoadedTexts& loaded, bool all) : loaded_(loaded), all_(all) {}
  // An edited text that is no number is refused (Keep: it keeps the value instead); an
  // empty one is refused as well.
  void Number(const std::string& control, const char* caption, const std::string& text, double current,
              double& out, bool keep = false) {
    // Set before any test, so the output holds a usable value on every path, including a refused
    // text.
    out = current;
    // This test protects stored digits: a resistance of 10.0004 is shown as 10.000, and leaving
    // that text alone keeps 10.0004 instead of reading back 10.
    if (!all_ && !loaded_.Edited(control, text)) return;
    if (const auto value = ReadEntryNumber(text)) {
      out = *value;
    } else if (!keep && error_.empty()) {
      error_ = InvalidFieldText(kUnit, UTF8ToWide(caption));
    }
  }
  void Integer(const std::string& control, const char* caption, const std::string& text, int current, int& out) {
    out = current;
    if (!all_ && !loaded_.Edited(control, text)) return;
    const std::optional<int> value = ReadEntryInteger(text);
    // The upper bound is the largest 16-bit signed value, because WriteDCEntries narrows the
    // bridge count to that type; 40000 is refused here rather than wrapped there.
    if (value && *value >= 0 && *value <= 32767)
      out = *value;
    else if (error_.empty())
      error_ = InvalidFieldText(kUnit, UTF8ToWide(caption));
  }
  const std::u16string& Error() const { return error_; }

 private:
  const TLoadedTexts& loaded_;
  bool all_;
  std::u16string error_;
};

// Reads every entry; the values of Line (null: the factory line) where not edited.
std::u16string ReadDCEntries(const TDCLineEntries& e, const TLoadedTexts& loaded, const TDCLine* line,
                             TReadDC& r) {
  // A new line takes every entry, so its present values are never used.
  const auto of = [line](auto get) -> double { return line ? static_cast<double>(get(*line)) : 0.0; };
  // A null line turns on reading of all entries. The captions below serve only the error text,
  // while the first argument is the key under which the text was remembered.
  TDCReader reader(loaded, line == nullptr);
  reader.Number("tRDC", "Resistance", e.Resistance, of([](const TDCLine& l) { return l.GetResistance(); }), r.Resistance);
  reader.Number("tSetVLMag", "Setpoint", e.Setpoint, of([](const TDCLine& l) { return l.GetSetpointMag(); }), r.Setpoint);
  reader.Number("tDelti", "Setpoint Margin", e.Margin, of([](const TDCLine& l) { return l.GetMargin(); }), r.Margin);
  reader.Number("tVSCHD", "Sched Voltage", e.SchedVoltage, of([](const TDCLine& l) { return l.GetScheduledVoltage(); }), r.Sched);
  reader.Number("tVCMOD", "Switch Voltage", e.SwitchVoltage, of([](const TDCLine& l) { return l.GetModeSwitchVoltage(); }), r.Switch);
  reader.Number("tRComp", "RComp", e.RComp, of([](const TDCLine& l) { return l.GetCompoundingResistance(); }), r.RComp);
  reader.Number("eMinSetVL", "Minimum Setpoint Value", e.MinSetpoint, of([](const TDCLine& l) { return l.GetMinSetpoint(); }), r.MinSetpoint);
  reader.Number("eMaxSetVL", "Maximum Setpoint Value", e.MaxSetpoint, of([](const TDCLine& l) { return l.GetMaxSetpoint(); }), r.MaxSetpoint);
  reader.Number("eTransmissionCharge", "Transmission Charge", e.Charge, of([](const TDCLine& l) { return l.GetTransmissionCharge(); }), r.Charge);
  for (int end = 0; end < 2; ++end) {
    const auto& c = e.Conv[end];
    auto& o = r.End[end];
    const std::string s = end == 0 ? "R" : "I";
    // The bridge count passes through double because the helper returns one; whole numbers of this
    // size survive that exactly.
    reader.Integer("NB" + s, "# of Bridges", c.Bridges, static_cast<int>(of([end](const TDCLine& l) { return l.GetBridges(end); })), o.Bridges);
    // The angles and the commutating impedances keep their value when the text is no number.
    reader.Number("AngleMax" + s, "Maximum Firing Angle", c.AngleMax, of([end](const TDCLine& l) { return l.GetAngleMax(end); }), o.AngleMax, true);
    reader.Number("AngleMin" + s, "Minimum Firing Angle", c.AngleMin, of([end](const TDCLine& l) { return l.GetAngleMin(end); }), o.AngleMin, true);
    reader.Number("RC" + s, "Commutating XFMR Resistance", c.Rc, of([end](const TDCLine& l) { return l.GetCommutatingResistance(end); }), o.Rc, true);
    reader.Number("XC" + s, "Commutating XFMR Reactance", c.Xc, of([end](const TDCLine& l) { return l.GetCommutatingReactance(end); }), o.Xc, true);
    reader.Number("EBAS" + s, "Base Voltage", c.BaseAC, of([end](const TDCLine& l) { return l.GetBaseAC(end); }), o.BaseAC);
    reader.Number("TR" + s, "XF Ratio", c.Ratio, of([end](const TDCLine& l) { return l.GetRatio(end); }), o.Ratio);
    reader.Number("TAP" + s, "XF Tap", c.Tap, of([end](const TDCLine& l) { return l.GetTap(end); }), o.Tap);
    reader.Number("TMX" + s, "XF Max Tap", c.TapMax, of([end](const TDCLine& l) { return l.GetTapMax(end); }), o.TapMax);
    reader.Number("TMN" + s, "XF Min Tap", c.TapMin, of([end](const TDCLine& l) { return l.GetTapMin(end); }), o.TapMin);
    reader.Number("STP" + s, "XF Tap Step", c.Step, of([end](const TDCLine& l) { return l.GetTapStep(end); }), o.Step);
  }
  // When the text is not empty, r holds a mix of read and present values and must not be written.
  return reader.Error();
}

// Sets a value through its setter only when it differs from the one the line reads, so that
// a setter that floors or rebases (resistance, ratio, taps) leaves an unedited value alone.
template <class TGet, class TSet>
void Put(double value, TGet get, TSet set) {
  // Exact comparison is intended: an unedited value came from the same getter and so compares
  // equal. The getter is called at the time of writing, so if an earlier setter has shifted the
  // value, it differs from the one read and is set again.
  if (value != static_cast<double>(get())) set(value);
}

// Has no way to refuse anything, so it must run only after all checks have passed. The terminals
// must already be the final ones, since the area switch is written through the rectifier bus.
void WriteDCEntries(TPowerSystem& ps, TDCLine& line, const TDCLineEntries& e, const TReadDC& r) {
  line.SetMeteredEnd(e.Meter == 1 ? 'I' : 'R');
  // Clamped before the narrowing cast, so a choice of -1 becomes 0 and 5 becomes 2 instead of
  // wrapping.
  line.SetMode(static_cast<std::uint8_t>(std::clamp(e.Mode, 0, 2)));
  Put(r.Resistance, [&] { return line.GetResistance(); }, [&](double v) { line.SetResistance(v); });
  line.SetSetpointMag(r.Setpoint);
  line.SetMargin(r.Margin);
  line.SetSetpointAtRectifier(e.SetpointAt == 0);
  line.SetScheduledVoltage(r.Sched);
  line.SetModeSwitchVoltage(r.Switch);
  line.SetCompoundingResistance(r.RComp);
  if (e.Status == 1)
    line.SetClosed();
  else
    line.SetOpen();
  for (int end = 0; end < 2; ++end) {
    const auto& o = r.End[end];
    line.SetBridges(end, static_cast<std::int16_t>(o.Bridges));
    line.SetAngleMax(end, o.AngleMax);
    line.SetAngleMin(end, o.AngleMin);
    line.SetCommutatingResistance(end, o.Rc);
    line.SetCommutatingReactance(end, o.Xc);
    // Written before the ratio and taps, so that those are compared with what the line reads under
    // its new base voltage.
    line.SetBaseAC(end, o.BaseAC);
    Put(o.Ratio, [&] { return line.GetRatio(end); }, [&](double v) { line.SetRatio(end, v); });
    Put(o.Tap, [&] { return line.GetTap(end); }, [&](double v) { line.SetTap(end, v); });
    Put(o.TapMax, [&] { return line.GetTapMax(end); }, [&](double v) { line.SetTapMax(end, v); });
    Put(o.TapMin, [&] { return line.GetTapMin(end); }, [&](double v) { line.SetTapMin(end, v); });
    line.SetTapStep(end, o.Step);
  }
  ps.ResolveDCLineMeasuringBuses(line);
  ps.ResolveDCLineTransformers(line);
  line.SetLPControl(e.LPControl);
  line.SetIncludeMarginalLosses(e.IncludeLosses);
  // Loading a new line leaves AreaControlEnabled false, so saving one does not touch the area's
  // setting.
  if (e.AreaControlEnabled && line.GetRectifierBus() && line.GetRectifierBus()->GetArea())
    line.GetRectifierBus()->GetArea()->SetOPFDCLineMW(e.AreaControl ? 1 : 0);
  TOPFOptions::setOPF_DisDCLineMW(!e.CaseControl);
  line.SetMinSetpoint(r.MinSetpoint);
  line.SetMaxSetpoint(r.MaxSetpoint);
  line.SetTransmissionCharge(r.Charge);
}

std::u16string KeyTakenText() { return Msg("KYS_Msg_DCLineKeyTaken"); }

}  // namespace

// Until the write phase each early return leaves the case as it was, and Accepted stays false
// except in a view that writes nothing. A null shown key, or one whose line is gone, leads to an
// added line. Keep new checks above the point where the line is created or moved.
TDCLineSaveResult SaveDCLineEntries(TPowerSystem& ps, const TDCLineKey* shown, const TDCLineEntries& entries,
                                    const TLoadedTexts& loaded, IObjectDialogPort& port) {
  TDCLineSaveResult result;
  if (shown) {
    result.Shown = *shown;
    result.HasShown = true;
  }
  if (!DialogWritesCase(ps)) {
    result.Accepted = true;  // the base case and difference views write nothing
    return result;
  }
  TDCLine* present = shown ? FindDCLineOfKey(ps, *shown) : nullptr;
  // From here on a non-null present has both terminals, which the comparisons below rely on when
  // they dereference them.
  if (present && (!present->GetRectifierBus() || !present->GetInverterBus())) present = nullptr;
  // A text that is no integer becomes 0 and is caught by the same test as a zero or negative
  // number.
  const int a = ReadEntryInteger(entries.RNum).value_or(0);
  const int b = ReadEntryInteger(entries.INum).value_or(0);
  if (a <= 0 || b <= 0) {
    MessageBeep();
    port.ShowMessage(Msg("KYS_Msg_ErrorInBusNumbers"));
    return result;
  }
  const std::string idText = TrimBlank(entries.ID);
  // The comparison is end by end, so swapping the two numbers of a line from 1 to 2 also counts as
  // a move.
  const bool moved = present && (a != present->GetRectifierBus()->GetBusNum() ||
                                 b != present->GetInverterBus()->GetBusNum());
  TBus* rectifier = ps.GetBusByNumber(a);
  TBus* inverter = ps.GetBusByNumber(b);
  // The terminals need checking only when they are new: an unmoved line already has its two buses.
  // ResetNumbers is set only when there is a line whose numbers the dialog can go back to.
  if (!present || moved) {
    if (!rectifier || !inverter || rectifier == inverter) {
      MessageBeep();
      port.ShowMessage(Msg("KYS_Msg_AtLeastOneTerminal"));
      result.ResetNumbers = present != nullptr;
      return result;
    }
  }
  // The circuit of an existing line is not changed here: an edit of it is refused aloud
  // rather than dropped.
  if (present && !idText.empty() && AsciiUpperText(idText.substr(0, 1)) !=
                                        AsciiUpperText(std::string(1, present->GetCircuitID()))) {
    port.ShowMessage(Msg("KYS_Msg_DCLineCircuitKept"));
    return result;
  }
  TReadDC r;
  // Read before the add-or-move question, so the user is not asked to decide about entries that
  // will be refused anyway. A null present makes every entry count.
  if (const std::u16string error = ReadDCEntries(entries, loaded, present, r); !error.empty()) {
    port.ShowMessage(error);
    return result;
  }
  // Move is also the value for an unmoved line, which simply means no new line is made; the
  // question is put only when the terminals changed.
  TKeyChoice choice = present ? TKeyChoice::Move : TKeyChoice::Add;
  if (moved) {
    choice = port.ChooseAddOrMove(Msg("KYS_Msg_ChangedBusOfExistingDCLine"), u"Add a New Line",
                                  u"Move Existing Line");
    if (choice == TKeyChoice::Cancel) return result;
  }
  // When this is false present is certainly not null, which the circuit choice below depends on.
  const bool adding = !present || choice == TKeyChoice::Add;
  // A new line without a circuit takes the first circuit free between its buses.
  const char circuit = adding ? (idText.empty() ? ps.GetFreeDCCircuitID(rectifier, inverter, nullptr) : idText[0])
                              : present->GetCircuitID();
  // An existing line that stays at its buses keeps its key, so it needs no search for a clash.
  if (adding || moved) {
    const TDCLine* other = ps.FindDCLine(a, b, std::string(1, circuit));
    if (other && other != present) {
      MessageBeep();
      port.ShowMessage(KeyTakenText());
      return result;
    }
  }
  // Only an added line takes up a slot, so moves and plain edits still work with a full table.
  // Checking here means no line has been allocated yet when the save is refused.
  if (adding && ps.DCLineCount() >= KyMaxDCLines) {
    MessageBeep();
    port.ShowMessage(Msg("KYS_Msg_ExceededMaxNumberDC"));
    return result;
  }
  if (adding && present) {
    // A second line takes every entry, whatever its texts were when loaded.
    TLoadedTexts none;
    ReadDCEntries(entries, none, nullptr, r);
  }

  // Everything is read and checked: write.
  TDCLine* target = present;
  if (adding) {
    auto* line = new TDCLine(rectifier, circuit, inverter);
    line->SetMeteredEnd('I');
    const int slot = ps.AddDCLine(line, true);
    // The line is fetched back by its slot; if none is there, the save ends with Accepted false
    // and none of the entries written.
    target = ps.GetDCLine(slot);
    if (!target) return result;
    ps.FreeSolutionStructures(false, false);
  } else if (moved) {
    // Through the case, so that the connection and tie lists follow the line.
    ps.MoveDCLineTerminals(present, rectifier, true, false, present->GetCircuitID(), inverter);
  }
  // Comes after the add or move, so the area switch reaches the area of the final rectifier bus.
  WriteDCEntries(ps, *target, entries, r);
  if (target->GetRectifierBus()) target->GetRectifierBus()->SetDeviceChangedMark(true);
  if (target->GetInverterBus()) target->GetInverterBus()->SetDeviceChangedMark(true);
  ps.SetModified(true);
  result.Accepted = result.Applied = true;
  // Taken again from the line, because a move or an add gives it a key other than the one passed
  // in. The dialog must go on with this key to find the line next time.
  result.Shown = KeyOfDCLine(*target);
  result.HasShown = true;
  return result;
}

// The output next is written only after a deletion that leaves at least one line, so callers
// should look at deleted before using it.
bool DeleteDCLineOfKey(TPowerSystem& ps, const TDCLineKey& key, IObjectDialogPort& port, bool& deleted,
                       TDCLineKey& next) {
  deleted = false;
  TDCLine* line = FindDCLineOfKey(ps, key);
  const int index = ps.GetDCLineIndex(line);
  // Indexes count from 1; anything lower means the key led to no line, and the user is not asked.
  if (index < 1) return false;
  const std::u16string text = Msg("KYS_Msg_DoYouWishToDeleteDCLine:1") + UTF8ToWide(std::to_string(key.Rectifier)) +
                              Msg("KYS_Msg_DoYouWishToDeleteDCLine:2") + UTF8ToWide(std::to_string(key.Inverter)) +
                              Msg("KYS_Msg_DoYouWishToDeleteDCLine:3") + UTF8ToWide(std::string(1, key.Circuit));
  if (!port.Confirm(text)) return index >= 1;
  // The buses are marked before the deletion because they are reached through the line, which is
  // no longer there to ask afterwards.
  for (TBus* bus : {line->GetRectifierBus(), line->GetInverterBus()})
    if (bus) bus->SetDeviceChangedMark(true);
  ps.DeleteDCLine(nullptr, index);
  ps.FreeSolutionStructures(false, false);
  ps.SetModified(true);
  deleted = true;
  // With three lines, deleting the second shows index 2 again, now the former third; deleting the
  // third gives min(3, 2) = 2, the new last. Deleting the only line gives 0, and there is nothing
  // left to show.
  const int shownIndex = std::min(index, ps.DCLineCount());
  if (shownIndex < 1) return false;
  next = KeyOfDCLine(*ps.GetDCLine(shownIndex));
  return true;
}

}  // namespace ky
