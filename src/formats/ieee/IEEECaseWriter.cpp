// Writing a case as an IEEE Common Format file.
//
// Columns (1-based, inclusive; the extended layout, used when a bus number is above 9999
// or an area number above 99, in brackets). Numbers are right-aligned with '.' as the
// decimal separator; powers stored per unit are written in MW and Mvar.
//   bus:      number 1-4 [1-5], name 6-17, area 19-20 [18-20], zone 21-23, type 26,
//             volts 28-33, angle 34-40, load MW 41-49, Mvar 50-58, generation MW 59-67,
//             Mvar 68-75, nominal kV 77-83, desired volts 84-90, Mvar limits 91-98 and
//             99-106, shunt G 107-114, B 115-122, remote controlled bus 123-127
//             [123-128], position in the bus table 128-132 [129-133].
//   branch:   from 1-4 [1-5], to 6-9 [6-10], area of the from bus 11-12 [0], circuit
//             number 16-17, type 19, R 20-29, X 30-39, B 40-49, ratings 51-55, 57-61,
//             63-67, regulated bus 68-72 [68-73], turns ratio 77-82, angle 84-90, tap
//             (angle) limits 92-97 and 99-104 (91-97 and 98-104 for five decimals),
//             step 106-111, regulation limits 113-119
//             and 120-126, record counter 127-132, status 134.
//   loss zone: number 1-3, name 5-12.
//   interchange: area 1-2 [1-3], slack bus 4-7 [4-8], slack bus name 9-20, export MW
//             21-28, tolerance MW 30-35, area name right-aligned in 38-43 and in 46-53,
//             position in the area table 125-128.
//   tie line: metered bus 1-4 [1-5], its area 7-8 [7-9], other bus 11-14 [11-15], its
//             area 17-18 [17-19], circuit number 21-23.
// The circuit of a branch is written as a number: its own when it is one from 1 to 99,
// else the next free one in the order of the from bus's connection list. Names are cut to
// their columns.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "formats/CaseFormats.h"
#include "formats/ieee/IEEECaseSteps.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/facts/FactsDevice.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Largest numbers the columns of the extended layout hold.
constexpr std::int32_t kMaxBusNumber = 99999;
constexpr std::int32_t kMaxGroupNumber = 999;
// The characters of a bus name the format's reader takes (columns 6-13).
constexpr std::size_t kReadNameWidth = 8;

std::string Real(int width, int decimals, double value) {
  return FormatRealStr(width, decimals, value);
}

std::string Int(std::int32_t value, int width) { return IntToStrWidth(value, width); }

// The text left-justified in exactly Width columns (cut when longer).
std::string Name(std::string_view text, int width) {
  return FitTextToWidth(LeftJustifyText(text, width), width, false);
}

std::string Header(std::string_view title, int titleWidth, int count, int countWidth) {
  return LeftJustifyText(title, titleWidth) + Int(count, countWidth) + " ITEMS (HEADER)\n";
}

constexpr std::string_view kTerminator = "-999\n";

class TWriter {
 public:
  TWriter(TPowerSystem& ownerCase, int subsetMode, IKyLogSink* log)
      : case_(ownerCase), subset_(subsetMode), base_(GetSBase()), log_(log) {}

  bool Write(std::ostream& out, std::string& errorText) {
    ChooseContents();
    if (!CheckNumbers(errorText)) return false;
    ChooseLayout();
    std::string text;
    WriteTitle(text);
    WriteBuses(text);
    WriteBranches(text);
    WriteLossZones(text);
    WriteInterchange(text);
    WriteTieLines(text);
    text += "END OF DATA\n";
    out << text;
    LogWhatIsNotHeld();
    return true;
  }

 private:
  // ---- What is written ----

  bool Written(const TBus* bus) const { return subset_ == 0 || bus->IsExternal(); }
  bool Written(const TTRLine* branch) const {
    return subset_ == 0 || branch->IsInExternalSystem(subset_);
  }

  void ChooseContents() {
    for (TBus* bus : case_.Buses())
      if (Written(bus)) buses_.push_back(bus);
    for (TArea* area : case_.Areas())
      if (subset_ == 0 || area->CountBuses(true) > 0) areas_.push_back(area);
    for (TZone* zone : case_.Zones())
      if (subset_ == 0 || zone->CountBuses(true) > 0) zones_.push_back(zone);
  }

  // Numbers that even the extended layout cannot hold would shift every later column.
  bool CheckNumbers(std::string& errorText) {
    for (const TBus* bus : buses_)
      if (bus->GetBusNum() > kMaxBusNumber || bus->GetBusNum() < 0)
        return Refuse("KYS_Log_IEEEBusNumberTooLarge", bus->GetBusNum(), errorText);
    for (const TArea* area : areas_)
      if (area->GetNumber() > kMaxGroupNumber || area->GetNumber() < 0)
        return Refuse("KYS_Log_IEEEAreaNumberTooLarge", area->GetNumber(), errorText);
    for (const TZone* zone : zones_)
      if (zone->GetNumber() > kMaxGroupNumber || zone->GetNumber() < 0)
        return Refuse("KYS_Log_IEEEZoneNumberTooLarge", zone->GetNumber(), errorText);
    return true;
  }

  static bool Refuse(std::string_view key, std::int32_t number, std::string& errorText) {
    errorText = ieee::LogPieces(key, {std::to_string(number)});
    return false;
  }

  // Bus numbers above 9999 and area numbers above 99 need the extended layout.
  void ChooseLayout() {
    int bigBuses = 0;
    for (const TBus* bus : buses_)
      if (bus->GetBusNum() > 9999) ++bigBuses;
    int bigAreas = 0;
    for (const TArea* area : areas_)
      if (area->GetNumber() > 99) ++bigAreas;
    extended_ = bigBuses > 0 || bigAreas > 0;
    const auto warn = [](std::string_view key, int count, int width) {
      const std::string k(key);
      KyShowMessage(GetMsgText(ieee::kFileIO, k + ":1") + UTF8ToWide(Int(count, width)) +
                        GetMsgText(ieee::kFileIO, k + ":2"),
                    true);
    };
    if (bigBuses > 0)
      warn("KYS_Msg_WarningCasehasbuseswithnumbersItwillbestoredusinge", bigBuses, 5);
    else if (bigAreas > 0)
      warn("KYS_Msg_WarningCasehasareaswithnumbersItwillbestoredusinge", bigAreas, 4);
  }

  // A number in its columns; one whose digits the columns cannot hold is counted under its
  // field's name (logged once, at the end).
  // Scale is the MVA base for a per-unit value written in MW or Mvar.
  std::string Col(int width, int decimals, double value, const char* field, double scale = 1) const {
    std::string text = Real(width, decimals, value);
    const std::optional<double> back = WholeTextToReal(TrimBlankView(text));
    const bool held = back && (FixedTextReadsBack(text, value, scale) ||
                               std::fabs(*back - value) <= 1e-12 * std::max(1.0, std::fabs(value)));
    if (!held) ++rounded_[field];
    return text;
  }

  // One counted line per kind of what the format cannot hold.
  void LogWhatIsNotHeld() const {
    const auto line = [this](const std::string& text) { LogFormatLine(log_, "IEEE Common Format: " + text); };
    int outOfService = 0;
    int mergedBuses = 0;
    int switchedShunts = 0;
    int longNames = 0;
    int otherAGC = 0;
    int ownLimits = 0;
    int unitsInService = 0;
    for (const TBus* bus : buses_) {
      if (TrimBlankView(bus->GetName()).size() > kReadNameWidth) ++longNames;
      if (bus->GetUseOwnLimits() && (bus->HasOwnVoltLimitsHigh() || bus->HasOwnVoltLimitsLow())) ++ownLimits;
      int units = 0;
      for (const TGen* gen : bus->Generators()) {
        if (gen->IsOnline(false)) {
          ++unitsInService;
          // The unit written stands for the bus's units in service; the reader makes the
          // slack bus's unit alone follow AGC.
          if (++units == 1 && gen->GetAGC() != (bus->GetBusType() == KyBusTypeSlack)) ++otherAGC;
        } else {
          ++outOfService;
        }
      }
      if (units > 1) ++mergedBuses;
      switchedShunts += static_cast<int>(bus->SwitchedShunts().size());
    }
    if (outOfService > 0)
      line(std::to_string(outOfService) + " generators out of service were not written (the format has no unit records)");
    // The bus record holds no voltage limits and no unit's MW limits, MVA base or fuel.
    if (ownLimits > 0)
      line("the voltage limits of " + std::to_string(ownLimits) + (ownLimits == 1 ? " bus were" : " buses were") +
           " not written (the bus record has none: they read back as the case's limit group gives them)");
    if (unitsInService > 0)
      line("the MW limits, MVA base and fuel of " + std::to_string(unitsInService) +
           (unitsInService == 1 ? " generator" : " generators") +
           " in service were not written (the bus record holds a bus's MW, Mvar and Mvar limits only)");
    if (otherAGC > 0)
      line(std::to_string(otherAGC) +
           (otherAGC == 1 ? " generator was written without whether it follows"
                          : " generators were written without whether they follow") +
           " AGC (the format's reader makes the unit of the slack bus alone follow it)");
    if (mergedBuses > 0)
      line("the units of " + std::to_string(mergedBuses) +
           " buses with more than one unit in service were written as one (their sums)");
    if (switchedShunts > 0)
      line(std::to_string(switchedShunts) +
           " switched shunts were written as their buses' fixed shunt at their present values (the format has no "
           "switched shunts)");
    const auto dependentLoads = std::count_if(buses_.begin(), buses_.end(),
                                              [](const TBus* bus) { return bus->HasVoltageDependentLoadInService(); });
    if (dependentLoads > 0)
      line("the loads of " + std::to_string(dependentLoads) + (dependentLoads == 1 ? " bus were" : " buses were") +
           " written as constant power at the bus voltage (the format holds a bus's load as MW and Mvar)");
    int lineShunts = 0;
    int magnetized = 0;
    int fixedAsLines = 0;
    int regulatingFrom = 0;
    for (const TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch()) {
      if (!Written(b)) continue;
      if (!b->LineShunts().empty()) ++lineShunts;
      const TXFormer* xf = b->XFData();
      if (!xf) continue;
      if (xf->GetMagnetizingG() != 0 || xf->GetMagnetizingB() != 0) ++magnetized;
      if (b->GetXFType() < KyXFTypeLTC && Real(6, 4, b->GetTap()) == Real(6, 4, 1.0) &&
          Real(7, 2, b->GetPhase()) == Real(7, 2, 0.0))
        ++fixedAsLines;
      if (b->GetXFType() >= KyXFTypeLTC && !xf->GetRegBus()) ++regulatingFrom;
    }
    if (regulatingFrom > 0)
      line(std::to_string(regulatingFrom) + (regulatingFrom == 1 ? " transformer" : " transformers") +
           " with tap control and no regulated bus " + (regulatingFrom == 1 ? "is" : "are") +
           " read back regulating the from bus (the format's reader makes a control bus of 0 the from bus)");
    if (lineShunts > 0)
      line("the line shunts of " + std::to_string(lineShunts) + (lineShunts == 1 ? " branch were" : " branches were") +
           " not written (the format has no line shunts)");
    if (magnetized > 0)
      line("the magnetizing admittance of " + std::to_string(magnetized) +
           (magnetized == 1 ? " transformer was" : " transformers was") +
           " not written (the format has no magnetizing admittance)");
    if (fixedAsLines > 0)
      line(std::to_string(fixedAsLines) + (fixedAsLines == 1 ? " transformer" : " transformers") +
           " of fixed tap 1 and no phase shift " + (fixedAsLines == 1 ? "is" : "are") +
           " read back as " + (fixedAsLines == 1 ? "a line" : "lines") +
           " (the format's reader makes a branch without tap or phase shift a line)");
    // The names are written in the published twelve columns; the format's reader takes eight.
    if (longNames > 0)
      line(std::to_string(longNames) + (longNames == 1 ? " bus name is" : " bus names are") +
           " longer than 8 characters and read back as " + (longNames == 1 ? "its" : "their") +
           " first 8 (the reader of the format holds 8)");
    if (titleMoved_)
      line("the case description's first line was written after a title line of its own (its second item, a number, "
           "would be read as the MVA base)");
    // An area's name is read from its six columns of the interchange record.
    int longAreaNames = 0;
    for (const TArea* area : areas_)
      if (TrimBlankView(area->GetName()).size() > 6) ++longAreaNames;
    if (longAreaNames > 0)
      line(std::to_string(longAreaNames) + (longAreaNames == 1 ? " area name is" : " area names are") +
           " longer than 6 characters and read back as " + (longAreaNames == 1 ? "its" : "their") +
           " first 6 (the reader of the format holds 6)");
    if (subset_ == 0 && !case_.DCLines().empty())
      line(std::to_string(case_.DCLines().size()) + " DC lines were not written (the format has no DC lines)");
    if (subset_ == 0 && case_.MTDCRecords().Count() > 0)
      line(std::to_string(case_.MTDCRecords().Count()) +
           " multi-terminal DC records were not written (the format has no DC lines)");
    if (subset_ == 0 && !case_.FactsDevices().empty())
      line(std::to_string(case_.FactsDevices().size()) +
           " FACTS devices were not written (the format has no FACTS devices)");
    if (!rounded_.empty()) {
      int count = 0;
      std::string fields;
      for (const auto& [field, n] : rounded_) {
        count += n;
        fields += (fields.empty() ? "" : ", ") + field + " " + std::to_string(n);
      }
      line(std::to_string(count) + " values have more digits than their columns hold and were rounded to them (" +
           fields + ")");
    }
  }

  std::string BusNumber(std::int32_t number) const {
    return extended_ ? Int(number, 5) : Int(number, 4) + " ";
  }

  // ---- Title ----

  void WriteTitle(std::string& text) const {
    const std::vector<std::string>& description = case_.Description();
    if (description.empty()) {
      text += "Korvanto MVA Base:" + Real(7, 1, base_) + "\n";
      return;
    }
    // The MVA base stands in columns 32-37 of the first line.
    const auto titled = [this](std::string line) {
      if (line.size() < 39) line.resize(40, ' ');
      line.replace(31, 7, Real(6, 1, base_) + " ");
      return line;
    };
    const std::string first = titled(description[0]);
    // The format's reader takes the title line's second item as the MVA base when it is a
    // number ("IEEE 14 BUS ..."): such a first line follows a title line of the program's,
    // as the description's lines that the reader takes before the bus data.
    const std::vector<std::string> items = StringClass::SplitQuotedStopAt(first, " ,", "", '\'');
    float second = 0;
    if (items.size() >= 2 && StringClass::TryValToSingle(items[1], second) && second != static_cast<float>(base_)) {
      text += titled("Korvanto MVA Base") + "\n" + description[0] + "\n";
      titleMoved_ = true;
    } else {
      text += first + "\n";
    }
    if (description.size() > 1) text += description[1] + "\n";
  }

  // ---- Buses ----

  void WriteBuses(std::string& text) const {
    text += Header("BUS DATA FOLLOWS", 35, static_cast<int>(buses_.size()), 4);
    for (const TBus* bus : buses_) text += BusRecord(*bus);
    text += kTerminator;
  }

  // A generator bus none of whose units is in service holds no voltage: a load bus (its units
  // out of service are not written, see LogWhatIsNotHeld).
  static int BusType(const TBus& bus) {
    const int type = bus.GetBusTypeCode();
    if (type != KyBusTypeGenerator) return type;
    for (const TGen* gen : bus.Generators())
      if (gen->IsOnline(false)) return type;
    return 0;
  }

  std::string BusRecord(const TBus& bus) const {
    std::string s = BusNumber(bus.GetBusNum());
    s += Name(bus.GetName(), 12);
    const std::int32_t area = bus.GetArea() ? bus.GetArea()->GetNumber() : bus.GetAreaNum();
    const std::int32_t zone = bus.GetZone() ? bus.GetZone()->GetNumber() : bus.GetZoneNum();
    s += extended_ ? Int(area, 3) : " " + Int(area, 2);
    s += Int(zone, 3) + "  " + Int(BusType(bus), 1) + " ";
    s += Col(6, 4, bus.GetVoltPU(), "voltage");
    s += Col(7, 2, bus.GetAngleRad() * 180.0 / std::numbers::pi, "angle");
    s += Col(9, 2, bus.GetLoadMW(false) * base_, "load MW", base_);
    s += Col(9, 2, bus.GetLoadMvar(false) * base_, "load Mvar", base_);
    std::int32_t remote = 0;
    TBusGenSums sums;
    if (!bus.GetGenSums(sums)) {
      s += "     0.00    0.00 " + Col(7, 2, bus.GetNomVolt(), "nominal kV") + " 0.0000   0.000   0.000";
    } else {
      const auto limit = [this](double pu, const char* field) {
        return Col(8, std::fabs(pu) < 100 ? 2 : 1, pu * base_, field, base_);
      };
      s += Col(9, 2, sums.MW * base_, "generation MW", base_) + Col(8, 2, sums.Mvar * base_, "generation Mvar", base_) + " ";
      s += Col(7, 2, bus.GetNomVolt(), "nominal kV") + Col(7, 4, bus.GetGenVoltSetpoint(), "desired volts");
      s += limit(sums.MvarMax, "Mvar maximum") + limit(sums.MvarMin, "Mvar minimum");
      if (const TBus* regulated = bus.GetRegulatedBus(false); regulated && regulated != &bus)
        remote = regulated->GetBusNum();
    }
    // The switched shunts in service at their present values (an applied fault is no part of
    // the case).
    s += Col(8, 4, bus.GetShuntG() + bus.GetSwitchedShuntNominalSums(false)[1], "shunt G") +
         Col(8, 4, bus.GetTotalShuntB() - bus.GetFaultB(), "shunt B");
    s += Int(remote, extended_ ? 6 : 5) + Int(bus.GetTableIndex(), 5) + "\n";
    return s;
  }

  // ---- Branches ----

  void WriteBranches(std::string& text) const {
    int count = 0;
    for (const TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch())
      if (Written(b)) ++count;
    text += Header("BRANCH DATA FOLLOWS", 35, count, 4);
    int counter = 0;
    for (const TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch())
      if (Written(b)) text += BranchRecord(*b, ++counter);
    text += kTerminator;
  }

  // The circuit number of a branch: a circuit that is a number from 1 to 99 keeps it;
  // any other takes the smallest number that no branch between the same two buses keeps
  // or took before it in the from bus's connection list.
  static int CircuitNumber(const TTRLine& branch) {
    std::vector<const TTRLine*> parallel;
    for (const TConnection& c : branch.GetFromBus()->Connections())
      if (const TTRLine* other = c.GetBranch(); other && c.FarBus == branch.GetToBus())
        parallel.push_back(other);
    const auto numberOf = [](const TTRLine* b) {
      const std::optional<std::int32_t> n = WholeTextToInt(TrimBlankView(b->GetCircuit()));
      return n && *n >= 1 && *n <= 99 ? *n : 0;
    };
    std::map<const TTRLine*, int> numbers;
    std::set<int> used;
    for (const TTRLine* other : parallel)
      if (const int n = numberOf(other); n > 0 && used.insert(n).second) numbers[other] = n;
    int next = 0;
    for (const TTRLine* other : parallel) {
      if (numbers.count(other)) continue;
      while (used.count(++next)) {
      }
      numbers[other] = next;
    }
    return numbers[&branch];
  }

  std::string BranchRecord(const TTRLine& branch, int counter) const {
    const TBus& from = *branch.GetFromBus();
    const TXFormer* xf = branch.XFData();
    // The format's types: 0 a line, 1 a fixed tap, 2 a tap regulating a voltage, 3 Mvar, 4 MW.
    const int type = !xf ? 0 : branch.GetXFType() == KyXFTypeFixed ? 1 : branch.GetXFType();
    std::string s = BusNumber(from.GetBusNum()) + BusNumber(branch.GetToBus()->GetBusNum());
    s += Int(extended_ ? 0 : (from.GetArea() ? from.GetArea()->GetNumber() : from.GetAreaNum()), 2);
    s += "  0" + Int(CircuitNumber(branch), 2) + " " + Int(type, 1);
    s += Col(10, 6, branch.GetR(), "R") + Col(10, 6, branch.GetEnteredX(), "X") + Col(10, 5, branch.GetB(), "B");
    for (int rating = 1; rating <= 3; ++rating)
      s += " " + Col(5, 0, branch.GetRatingMVA(rating) * base_, "rating", base_);
    const std::string tap = Col(6, 4, branch.GetTap(), "tap") + " " + Col(7, 2, branch.GetPhase(), "phase");
    if (!xf) {
      s += "    0 0  " + tap + " 0.0000 0.0000 .00000  0.0000 0.0000";
    } else {
      const std::int32_t regulated = xf->GetRegBus() ? xf->GetRegBus()->GetBusNum() : 0;
      s += (extended_ ? Int(regulated, 6) : Int(regulated, 5) + " ") + "0  " + tap;
      if (type == KyXFTypePhase)
        s += " " + Real(6, 2, xf->GetTapMin()) + " " + Real(6, 2, xf->GetTapMax());
      else
        s += TapLimitText(xf->GetTapMin()) + TapLimitText(xf->GetTapMax());
      s += " " + StepText(type, xf->GetTapStep()) + " ";
      s += LimitText(type, xf->GetRegMin()) + LimitText(type, xf->GetRegMax());
    }
    s += Int(counter, 6) + " " + (branch.GetStatus() ? "1" : "0") + "\n";
    return s;
  }

  // A tap limit in seven columns: a blank and four decimals, or five decimals in all seven
  // when the limit has them (the published files give such limits).
  static std::string TapLimitText(float limit) {
    const std::string text = Real(7, 4, limit);
    float read = 0;
    if (StringClass::TryValToSingle(text, read) && read == limit) return text;
    const std::string finer = Real(7, 5, limit);
    return finer.size() == 7 ? finer : text;
  }

  // 0.00625 is written ".00625": six columns for five decimals.
  std::string StepText(int type, double step) const {
    if (type == KyXFTypePhase) return Col(6, 2, step, "step");
    std::string text = Real(7, 5, step);
    if (text.size() == 7 && text[0] == '0') return Col(7, 5, step, "step").substr(1);
    return Col(6, 3, step, "step");
  }

  // Mvar and MW limits in Mvar and MW, voltage limits in per unit.
  std::string LimitText(int type, double value) const {
    if (type == KyXFTypeMvar || type == KyXFTypePhase)
      return Real(7, std::fabs(value) < 10 ? 2 : 1, value * base_);
    return Real(7, 4, value);
  }

  // ---- Loss zones and interchange ----

  void WriteLossZones(std::string& text) const {
    text += Header("LOSS ZONES FOLLOWS", 36, static_cast<int>(zones_.size()), 3);
    for (const TZone* zone : zones_)
      text += Int(zone->GetNumber(), 3) + " " + LeftJustifyText(zone->GetName(), 8) + "\n";
    text += kTerminator;
  }

  void WriteInterchange(std::string& text) const {
    text += Header("INTERCHANGE DATA FOLLOWS", 36, static_cast<int>(areas_.size()), 3);
    for (const TArea* area : areas_) {
      const TBus* slack = area->TArea::GetSlackBus();
      std::string s = extended_ ? Int(area->GetNumber(), 3) : Int(area->GetNumber(), 2) + " ";
      s += BusNumber(slack ? slack->GetBusNum() : 0);
      s += slack ? Name(slack->GetName(), 12) : RightJustifyText("No Name", 12);
      s += Real(8, 1, area->GetTotalScheduledInterchange() * base_) + " ";
      s += Real(6, 2, area->GetACETolerance() * base_) + "  ";
      s += RightJustifyText(area->GetName(), 6) + "  " + RightJustifyText(area->GetName(), 8);
      s += Blanks(71) + Int(area->GetTableIndex(), 4) + "\n";
      text += s;
    }
    text += kTerminator;
  }

  // ---- Tie lines ----

  // The AC branches between two areas, each under the lower-numbered of its areas, area by
  // area in the order of the area table.
  void WriteTieLines(std::string& text) const {
    const std::set<const TArea*> written(areas_.begin(), areas_.end());
    std::map<const TArea*, std::string> byArea;
    int count = 0;
    for (const TTRLine* b = case_.FirstBranch(); b; b = b->NextBranch()) {
      const TArea* a1 = b->GetFromBus()->GetArea();
      const TArea* a2 = b->GetToBus()->GetArea();
      if (!a1 || !a2 || a1 == a2 || !written.count(a1) || !written.count(a2)) continue;
      byArea[a1->GetNumber() < a2->GetNumber() ? a1 : a2] += TieLineRecord(*b);
      ++count;
    }
    text += Header("TIE LINES FOLLOW", 35, count, 4);
    for (const TArea* area : areas_)
      if (const auto found = byArea.find(area); found != byArea.end()) text += found->second;
    text += kTerminator;
  }

  std::string TieLineRecord(const TTRLine& branch) const {
    const bool fromMetered = branch.GetMeteredAtFrom();
    const TBus& metered = fromMetered ? *branch.GetFromBus() : *branch.GetToBus();
    const TBus& other = fromMetered ? *branch.GetToBus() : *branch.GetFromBus();
    const std::string gap = extended_ ? " " : "  ";
    const int areaWidth = extended_ ? 3 : 2;
    const int busWidth = extended_ ? 5 : 4;
    return Int(metered.GetBusNum(), busWidth) + gap + Int(metered.GetArea()->GetNumber(), areaWidth) +
           gap + Int(other.GetBusNum(), busWidth) + gap +
           Int(other.GetArea()->GetNumber(), areaWidth) + gap + Int(CircuitNumber(branch), 3) +
           "\n";
  }

  TPowerSystem& case_;
  int subset_;
  double base_;
  IKyLogSink* log_;
  mutable std::map<std::string, int> rounded_;
  mutable bool titleMoved_ = false;
  bool extended_ = false;
  std::vector<TBus*> buses_;
  std::vector<TArea*> areas_;
  std::vector<TZone*> zones_;
};

}  // namespace

bool WriteIEEECommonFormatCase(std::ostream& out, TPowerSystem& ownerCase, int subsetMode,
                               std::string& errorText, IKyLogSink* log) {
  errorText.clear();
  TWriter writer(ownerCase, subsetMode, log);
  return writer.Write(out, errorText);
}

}  // namespace ky
