/*
 * Holds the data side of the DC converter and DC line dialogs: it fills their texts, keeps the
 * transformer bases and ratio in step, and saves edits into the record. Both saves look up an
 * existing part by its key first, then decide between changing it and making a new one; the
 * converter save can also move the shown converter to another bus. Values are parsed and checked
 * before the record is touched. After an addition or a move the list is sorted again and the case
 * is marked as modified. The remaining functions search the record's lines for the line dialog's
 * key boxes.
 */
#include "dialogs/dclines/MTDCPartEditors.h"

#include <algorithm>
#include <memory>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/dc/MultiTerminalDC.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

constexpr const char* kLineUnit = "MTDCLineDlg";
constexpr const char* kConvUnit = "MTDCConvDlg";
// Applied to the converter's angle for display only; the angle limits are shown as stored.
constexpr double kMTDCPartEditorsRadToDeg = 180.0 / 3.14159265358979323846;

std::u16string LineMsg(std::string_view key) { return GetMsgText(kLineUnit, key); }

// Reduces a circuit to its first character in upper case, so "a" and " A1" both give "A". A blank
// text gives an empty key, which the line search takes as a wildcard.
std::string CircuitKey(const std::string& text) {
  const std::string trimmed = AsciiUpperText(TrimBlank(text));
  return trimmed.substr(0, std::min<std::size_t>(1, trimmed.size()));
}

}  // namespace

// Sets the values that the On methods fall back on and calculate with, so it has to run before
// them when a field is entered. The ratio is taken as typed and not derived from the two bases.
void TConverterBases::Enter(const std::string& acBase, const std::string& dcBase, const std::string& ratio) {
  ac_ = ReadEntryNumberDef(acBase, 138);
  dc_ = ReadEntryNumberDef(dcBase, 138);
  ratio_ = ReadEntryNumberDef(ratio, 1);
}

// A typed 0 is not stored, because ac_ is the divisor. With a DC base of 138, typing 230 gives 138
// / 230 = 0.6.
std::string TConverterBases::OnACBase(const std::string& acBase) {
  const double value = ReadEntryNumberDef(acBase, ac_);
  if (value != 0) ac_ = value;
  ratio_ = dc_ / ac_;
  return EntryText(7, 5, ratio_);
}

// The AC base stays fixed and the ratio follows: with 230 on the AC side, typing 115 gives 0.5.
// When the AC base is 0 the ratio is left alone instead of dividing by it.
std::string TConverterBases::OnDCBase(const std::string& dcBase) {
  dc_ = ReadEntryNumberDef(dcBase, dc_);
  ratio_ = ac_ != 0 ? dc_ / ac_ : ratio_;
  return EntryText(7, 5, ratio_);
}

// Here the DC base follows the ratio: 0.5 on an AC base of 230 gives 115. ratioText is rewritten
// on every call, so after a refused ratio the field goes back to the remembered one.
std::string TConverterBases::OnRatio(const std::string& ratio, std::string& ratioText) {
  const double value = ReadEntryNumberDef(ratio, ratio_);
  if (value >= 0.01) ratio_ = value;
  ratioText = EntryText(7, 5, ratio_);
  dc_ = ratio_ * ac_;
  return EntryText(6, 1, dc_);
}

// The result is never empty, so callers can read its first character. Other letters pass through
// unchecked; the converter save decides what to do with them.
std::string NormalizedConverterType(const std::string& text) {
  const std::string trimmed = TrimBlank(text);
  return trimmed.empty() ? "R" : AsciiUpperText(trimmed);
}

// The texts for a null converter are the starting values of a new one, and
// SaveMTDCConverterEntries also uses them to fill blank fields. Bus, bridges and type then keep
// the defaults of the struct.
TMTDCConverterEntries LoadMTDCConverterEntries(const TMTDCConverter* c) {
  TMTDCConverterEntries e;
  if (!c) {
    e.Rc = e.Xc = EntryText(8, 4, 0);
    e.AngleMax = EntryText(6, 2, 90);
    e.AngleMin = EntryText(6, 2, 0);
    e.ACBase = e.DCBase = EntryText(6, 1, 138);
    e.Ratio = e.Tap = EntryText(7, 5, 1);
    e.Step = EntryText(7, 5, 0.00625);
    e.TapMax = EntryText(7, 5, 1.5);
    e.TapMin = EntryText(7, 5, 0.51);
    e.Setpoint = EntryText(8, 3, 0);
    e.Margin = EntryText(7, 3, 0);
    e.ParticipationFactor = EntryText(7, 3, 1);
    e.Voltage = EntryText(7, 3, 0);
    e.Angle = e.DCCurrent = EntryText(6, 2, 0);
    e.P = e.Q = EntryText(7, 1, 0);
    return e;
  }
  e.ACBus = std::to_string(c->GetACBus() ? c->GetACBus()->GetBusNum() : 0);
  e.Bridges = std::to_string(c->GetBridges());
  e.Type = std::string(1, c->GetType());
  e.Rc = EntryText(8, 4, c->GetRc());
  e.Xc = EntryText(8, 4, c->GetXc());
  e.AngleMax = EntryText(6, 2, c->GetAngleMax());
  e.AngleMin = EntryText(6, 2, c->GetAngleMin());
  e.ACBase = EntryText(6, 1, c->GetBaseAC());
  e.Ratio = EntryText(7, 5, c->GetRatio());
  e.DCBase = EntryText(6, 1, c->GetDCBaseVoltage());
  e.Tap = EntryText(7, 5, c->GetTap());
  e.TapMax = EntryText(7, 5, c->GetTapMax());
  e.TapMin = EntryText(7, 5, c->GetTapMin());
  e.Step = EntryText(7, 5, c->GetTapStep());
  e.Setpoint = EntryText(8, 3, c->GetSetpoint(true));
  e.Margin = EntryText(7, 3, c->GetMargin());
  e.ParticipationFactor = EntryText(7, 3, c->GetParticipationFactor());
  e.Voltage = EntryText(7, 3, c->GetScheduledVoltage());
  e.Angle = EntryText(6, 2, c->GetAngle() * kMTDCPartEditorsRadToDeg);
  e.DCCurrent = EntryText(9, 3, c->GetDCCurrent());
  // The power is scaled by the system base for display: 1.25 on a base of 100 shows as 125.0.
  e.P = EntryText(7, 1, GetSBase() * c->GetP());
  e.Q = EntryText(7, 1, GetSBase() * c->GetQ());
  return e;
}

// Takes one of three paths: a converter found at the typed bus is changed, else the shown
// converter is moved there, else a new one is made. The move returns early and ignores every field
// but the bus.
bool SaveMTDCConverterEntries(TPowerSystem& ps, TMultiTerminalDC& record, int shown,
                              const TMTDCConverterEntries& entries, IObjectDialogPort& port) {
  const int number = ReadEntryInteger(entries.ACBus).value_or(0);
  TMTDCConverter* converter = record.Converters().FindByACBusNumber(number);
  TMTDCConverter* shownConverter = shown > 0 ? record.Converters().FindByACBusNumber(shown) : nullptr;
  // A converter already at the typed number supplies its own bus; only otherwise is the case
  // searched. An unreadable number counts as 0.
  TBus* bus = converter ? converter->GetACBus() : ps.GetBusByNumber(number);
  if (!bus) {
    port.ShowMessage(GetMsgText(kConvUnit, "KYS_Msg_ACbusnumberdoesnotexistError:1") + UTF8ToWide(TrimBlank(entries.ACBus)) +
                     GetMsgText(kConvUnit, "KYS_Msg_ACbusnumberdoesnotexistError:2"));
    return false;
  }
  if (!converter && shownConverter) {
    // The shown converter moves to the typed bus, its connection record with it.
    const bool controlled = record.GetControlBus(false) == shownConverter->GetACBus();
    const bool held = record.GetHeldByCase();
    // Connections are detached while the converter still has its old bus and attached again once
    // it has the new one. Changing the bus in between without this would leave them tied to the
    // old bus.
    if (held) record.DetachConnections();
    shownConverter->SetACBus(bus);
    if (held) record.AttachConnections();
    // Whether the shown converter sat on the control bus was noted before its bus changed, since
    // the comparison would fail afterwards. The control bus then moves along with it.
    if (controlled) record.SetControlBus(bus);
    record.Converters().Sort(CompareMTDCConverters);
    // Done when a converter moves or is added, the cases where the AC buses of the record's
    // converters change; a plain edit skips it.
    ps.ClearGroupTieLists(true, true);
    ps.SetModified(true);
    return true;
  }
  // Every number is read before anything is written: an empty text keeps the present value
  // (a new converter's shown default), a garbled one is refused.
  const TMTDCConverterEntries shownDefaults = LoadMTDCConverterEntries(converter);
  std::u16string error;
  // Keeps only the first error, so the message names the first bad field in reading order. The 0
  // returned for a bad text is never written, because the save stops at the error check below.
  auto number_ = [&](const std::string& text, const std::string& def, const char16_t* caption) {
    const std::string& use = TrimBlank(text).empty() ? def : text;
    const std::optional<double> value = ReadEntryNumber(use);
    if (!value && error.empty()) error = InvalidFieldText(kConvUnit, caption);
    return value.value_or(0);
  };
  const double bridges = number_(entries.Bridges, shownDefaults.Bridges, u"Number of Bridges");
  const double rc = number_(entries.Rc, shownDefaults.Rc, u"R");
  const double xc = number_(entries.Xc, shownDefaults.Xc, u"X");
  const double angleMax = number_(entries.AngleMax, shownDefaults.AngleMax, u"Maximum");
  const double angleMin = number_(entries.AngleMin, shownDefaults.AngleMin, u"Minimum");
  const double acBase = number_(entries.ACBase, shownDefaults.ACBase, u"AC Base");
  const double ratio = number_(entries.Ratio, shownDefaults.Ratio, u"Transformer Ratio");
  const double tap = number_(entries.Tap, shownDefaults.Tap, u"Tap");
  const double tapMax = number_(entries.TapMax, shownDefaults.TapMax, u"Tap Maximum");
  const double tapMin = number_(entries.TapMin, shownDefaults.TapMin, u"Tap Minimum");
  const double step = number_(entries.Step, shownDefaults.Step, u"Tap Step");
  const double setpoint = number_(entries.Setpoint, shownDefaults.Setpoint, u"Setpoint");
  const double margin = number_(entries.Margin, shownDefaults.Margin, u"Margin");
  const double factor = number_(entries.ParticipationFactor, shownDefaults.ParticipationFactor,
                                u"DC Participation Factor");
  const double voltage = number_(entries.Voltage, shownDefaults.Voltage, u"Voltage");
  // Bridges are read as a floating-point number but stored as a 16-bit integer, so the value must
  // be whole and in range: 2 passes, while 2.5 and 40000 are refused.
  if (error.empty() && (bridges < 0 || bridges > 32767 || bridges != static_cast<int>(bridges)))
    error = InvalidFieldText(kConvUnit, u"Number of Bridges");
  if (!error.empty()) {
    port.ShowMessage(error);
    return false;
  }
  const std::string type = NormalizedConverterType(entries.Type);
  if (!converter) {
    // Only the bus and type are set here; the setters below, shared with the edit path, fill in
    // the rest.
    TMTDCConverterData data;
    data.ACBus = bus;
    data.Type = type[0] == 'I' ? KyMTDCInverter : KyMTDCRectifier;
    converter = record.AddConverter(std::make_unique<TMTDCConverter>(&record, data));
    record.Converters().Sort(CompareMTDCConverters);
    ps.ClearGroupTieLists(true, true);
  } else if (type == "R" || type == "I") {
    converter->SetType(type[0]);
  }
  // New and existing converters both get their values here. Angle, DC current, P and Q are for
  // display and are not written back.
  converter->SetBridges(static_cast<std::int16_t>(bridges));
  converter->SetRc(rc);
  converter->SetXc(xc);
  converter->SetAngleMax(angleMax);
  converter->SetAngleMin(angleMin);
  converter->SetBaseAC(acBase);
  converter->SetRatio(ratio);
  converter->SetTap(tap);
  converter->SetTapStep(step);
  converter->SetTapMax(tapMax);
  converter->SetTapMin(tapMin);
  converter->SetSetpoint(setpoint);
  converter->SetMargin(margin);
  converter->SetParticipationFactor(factor);
  converter->SetScheduledVoltage(voltage);
  ps.SetModified(true);
  return true;
}

TMTDCLineEntries LoadMTDCLineEntries(const TMTDCLine* line) {
  TMTDCLineEntries e;
  if (!line) return e;
  e.From = std::to_string(line->GetFromBusNumber());
  e.To = std::to_string(line->GetToBusNumber());
  e.Circuit = std::string(1, line->GetCircuit());
  e.R = EntryText(8, 4, line->GetR());
  e.L = EntryText(8, 4, line->GetInductance());
  return e;
}

// The first match in list order wins, so with a blank circuit the result is the first line between
// the two buses.
TMTDCLine* FindMTDCLineEitherWay(const TMultiTerminalDC& record, int from, int to, const std::string& circuit) {
  const std::string key = CircuitKey(circuit);
  for (const auto& line : record.Lines()) {
    const bool ends = (line->GetFromBusNumber() == from && line->GetToBusNumber() == to) ||
                      (line->GetFromBusNumber() == to && line->GetToBusNumber() == from);
    if (ends && (key.empty() || CircuitKey(std::string(1, line->GetCircuit())) == key)) return line.get();
  }
  return nullptr;
}

bool SaveMTDCLineEntries(TPowerSystem& ps, TMultiTerminalDC& record, const TMTDCLineEntries& entries,
                         IObjectDialogPort& port) {
  const int from = ReadEntryInteger(entries.From).value_or(0);
  const int to = ReadEntryInteger(entries.To).value_or(0);
  const std::string circuit = TrimBlank(entries.Circuit);
  // A blank circuit asks for a new line, so the search is skipped; it would otherwise match any
  // line between the buses.
  TMTDCLine* line = circuit.empty() ? nullptr : FindMTDCLineEitherWay(record, from, to, circuit);
  const std::optional<double> r = ReadEntryNumber(entries.R);
  const std::optional<double> l = ReadEntryNumber(entries.L);
  if (!r || !l) {
    port.ShowMessage(InvalidFieldText(kLineUnit, r ? u"DC Inductance" : u"DC Resistance"));
    return false;
  }
  if (!line) {
    // The end checks apply only to a new line, since a line that was found already has its ends.
    if (from == to) {
      port.ShowMessage(LineMsg("KYS_Msg_FromandTobusnumberscannotbethesameError:1"));
      return false;
    }
    if (!record.FindDCBus(from) || !record.FindDCBus(to)) {
      port.ShowMessage(LineMsg("KYS_Msg_AtleastoneDCbusnumbergivendoesnotexistpleaseinsert:1"));
      return false;
    }
    // A new line without a circuit takes the first circuit from '1' on free between the buses.
    char id = circuit.empty() ? '1' : circuit[0];
    while (circuit.empty() && FindMTDCLineEitherWay(record, from, to, std::string(1, id)) && id < '9') ++id;
    // The search above stops at '9' whether or not that circuit is free, so this check tells a
    // free one from a full set. With circuits 1 and 2 present it arrives here with '3'.
    if (FindMTDCLineEitherWay(record, from, to, std::string(1, id))) {
      port.ShowMessage(LineMsg("KYS_Msg_DClineCircuitsTaken"));
      return false;
    }
    // The line is built complete before the record takes ownership of it, and the sort then puts
    // it in its place.
    auto made = std::make_unique<TMTDCLine>(&record, static_cast<std::int16_t>(from), static_cast<std::int16_t>(to),
                                            id, 0.0, *l, 1);
    made->SetR(*r);
    record.AddLine(std::move(made));
    record.Lines().Sort(CompareMTDCLines);
  } else {
    // Only resistance and inductance change. A line typed the other way round keeps its stored
    // direction and circuit.
    line->SetR(*r);
    line->SetInductance(*l);
  }
  ps.SetModified(true);
  return true;
}

// Values are compared with those already collected rather than sorted, which keeps the order of
// the lines.
std::vector<int> MTDCLineEndNumbers(const TMultiTerminalDC& record) {
  std::vector<int> numbers;
  auto add = [&numbers](int n) {
    if (std::find(numbers.begin(), numbers.end(), n) == numbers.end()) numbers.push_back(n);
  };
  for (const auto& line : record.Lines()) {
    add(line->GetFromBusNumber());
    add(line->GetToBusNumber());
  }
  return numbers;
}

std::vector<int> MTDCLineFarEnds(const TMultiTerminalDC& record, int from) {
  std::vector<int> numbers;
  for (const auto& line : record.Lines()) {
    const int a = line->GetFromBusNumber(), b = line->GetToBusNumber();
    if (a == b || (a != from && b != from)) continue;
    const int far = a == from ? b : a;
    if (std::find(numbers.begin(), numbers.end(), far) == numbers.end()) numbers.push_back(far);
  }
  return numbers;
}

// Circuits are compared exactly as stored, without the case folding of CircuitKey.
std::vector<std::string> MTDCLineCircuits(const TMultiTerminalDC& record, int from, int to) {
  std::vector<std::string> circuits;
  for (const auto& line : record.Lines()) {
    const int a = line->GetFromBusNumber(), b = line->GetToBusNumber();
    if (!((a == from && b == to) || (a == to && b == from))) continue;
    const std::string circuit(1, line->GetCircuit());
    if (std::find(circuits.begin(), circuits.end(), circuit) == circuits.end()) circuits.push_back(circuit);
  }
  return circuits;
}

TMTDCLine* FindMTDCLineAt(const TMultiTerminalDC& record, int bus) {
  for (const auto& line : record.Lines())
    if (line->GetFromBusNumber() == bus || line->GetToBusNumber() == bus) return line.get();
  return nullptr;
}

}  // namespace ky
