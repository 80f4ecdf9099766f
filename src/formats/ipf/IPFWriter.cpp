// Writing IPF cards. Every number goes through CardReal: '.' as separator, no leading zero,
// tiny values blank, trailing zeros blank; a value too wide for its field is written as the
// widest value the field holds and logged, never cut.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <map>
#include <ostream>
#include <set>

#include "case/PowerSystem.h"
#include "formats/CaseFormats.h"
#include "formats/ipf/IPFFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/BranchLineShunts.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Zone.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr double kSqrt3 = 1.7320508075688772;

std::string Fixed(double value, int decimals) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return ec == std::errc{} ? std::string(buffer, end) : std::string();
}

}  // namespace

namespace ipf {

// The number in W columns; false when it does not fit (Text then holds the widest value).
bool CardReal(double value, int width, std::string& text) {
  const bool negative = value < 0;
  const int sign = negative ? 1 : 0;
  const double magnitude = std::fabs(value);
  const auto widest = [&] {
    text = (negative ? "-" : "") + std::string(static_cast<std::size_t>(std::max(width - sign, 1)), '9');
    return false;
  };
  if (!std::isfinite(value)) return widest();
  int decimals = 0;
  if (magnitude < 1) {
    decimals = width - sign - 1;
    if (decimals < 1) return widest();
    if (magnitude < 0.5 * std::pow(10.0, -decimals)) {
      text.assign(static_cast<std::size_t>(width), ' ');
      return true;
    }
    std::string digits = Fixed(magnitude, decimals);
    if (digits.front() == '0') {
      digits.erase(0, 1);
      text = (negative ? "-" : "") + digits;
    } else {
      text.clear();  // rounded up to 1: written as a number of one integer digit
    }
  }
  if (text.empty()) {
    const int integerDigits = std::max(1, static_cast<int>(std::floor(std::log10(std::max(magnitude, 1.0)))) + 1);
    decimals = width - sign - integerDigits - 1;
    for (;;) {
      std::string digits = Fixed(magnitude, std::max(decimals, 0));
      if (decimals == 0) digits += '.';
      text = (negative ? "-" : "") + digits;
      if (static_cast<int>(text.size()) <= width) break;
      if (decimals < 0) return widest();
      --decimals;
    }
  }
  // Up to decimals - 1 trailing zeros become blanks.
  for (int n = 0, pos = static_cast<int>(text.size()) - 1; n < decimals - 1 && pos >= 0 && text[static_cast<std::size_t>(pos)] == '0';
       ++n, --pos)
    text[static_cast<std::size_t>(pos)] = ' ';
  text.resize(static_cast<std::size_t>(width), ' ');
  return true;
}

namespace {

// The value a number field of Width columns reads back as (the widest value when it does not fit).
double AsWritten(double value, int width) {
  std::string text;
  CardReal(value, width, text);
  return std::strtod(std::string(TrimBlankView(text)).c_str(), nullptr);
}

// One card being built, field by field.
class TCard {
 public:
  explicit TCard(std::string_view start) : text_(start) {}
  // Text at columns A..B (cut or padded to the width).
  TCard& Text(int a, int b, std::string_view value) {
    Place(a, b, value);
    return *this;
  }
  // A per-unit voltage in four columns of three implied decimals ("1043" for 1.043): the
  // digits a point would leave no room for are kept.
  TCard& Volt(int a, int b, double value) {
    const long digits = std::isfinite(value) ? std::lround(value * 1000) : -1;
    if (digits < 0 || digits > 9999) return Real(a, b, value);
    std::string field = std::to_string(digits);
    field.insert(0, static_cast<std::size_t>(b - a + 1) - std::min<std::size_t>(field.size(), static_cast<std::size_t>(b - a + 1)), ' ');
    Place(a, b, field);
    return *this;
  }
  TCard& Real(int a, int b, double value) {
    std::string field;
    if (!CardReal(value, b - a + 1, field)) ++overflows_;
    Place(a, b, field);
    return *this;
  }
  const std::string& Line() const { return text_; }
  int Overflows() const { return overflows_; }
  void Dot() { text_.insert(0, "."); }

 private:
  void Place(int a, int b, std::string_view value) {
    const auto from = static_cast<std::size_t>(a - 1), width = static_cast<std::size_t>(b - a + 1);
    if (text_.size() < from + width) text_.resize(from + width, ' ');
    std::string field(value.substr(0, width));
    field.resize(width, ' ');
    text_.replace(from, width, field);
  }
  std::string text_;
  int overflows_ = 0;
};

std::string Trim(std::string_view text) { return std::string(TrimBlankView(text)); }

std::string OwnerName(const TPowerSystem& ownerCase, std::int32_t number) {
  const TOwnerObject* owner = ownerCase.GetOwnerByNumber(number);
  return owner ? Trim(owner->GetName()) : std::string();
}

// Names and circuits changed for the file, put back whatever happens.
class TNameGuard {
 public:
  explicit TNameGuard(TPowerSystem& ownerCase) : case_(ownerCase) {
    for (TTRLine* branch = ownerCase.FirstBranch(); branch; branch = branch->NextBranch())
      circuits_.emplace_back(branch, branch->GetCircuit());
    for (TBus* bus : ownerCase.Buses()) names_.emplace_back(bus->GetName(), bus);
  }
  ~TNameGuard() {
    for (const auto& [name, bus] : names_)
      if (bus->GetName() != name) case_.RenameBus(bus, name);
    for (const auto& [branch, circuit] : circuits_) branch->SetCircuit(circuit);
  }
  TNameGuard(const TNameGuard&) = delete;
  TNameGuard& operator=(const TNameGuard&) = delete;

 private:
  TPowerSystem& case_;
  TPowerSystem::TSavedBusNames names_;
  std::vector<std::pair<TTRLine*, std::string>> circuits_;
};

class TWriter {
 public:
  TWriter(std::ostream& out, TPowerSystem& ownerCase, IKyLogSink* log)
      : out_(out), case_(ownerCase), log_(log), base_(TTesSolutionOptions::getSBase()) {
    if (!(base_ > 0)) base_ = 100;
  }

  void Run() {
    LogWhatIsNotHeld();
    PrepareNames();
    PrepareZoneCodes();
    PrepareAreaNames();
    NumberCircuits();
    Emit(MVABaseCard(), "MVA base");
    for (TArea* area : case_.Areas()) Emit(AreaCard(*area), "area");
    WriteInterchanges();
    std::map<const TBus*, std::pair<double, double>> fixed;
    for (TBus* bus : case_.Buses())
      if (bus->IsConnected()) {
        const TCard card = WithShunts(BusCard(*bus), *bus, fixed[bus]);
        NoteScheduledVoltage(*bus, card);
        Emit(card, "bus");
      }
    // A bus's own fixed shunt, and the switched shunts its card's type would read otherwise,
    // stand on a continuation card of code A, which the reader adds to the bus's fixed shunt.
    for (TBus* bus : case_.Buses()) {
      if (!bus->IsConnected()) continue;
      const double g = bus->GetShuntG() + fixed[bus].first, b = bus->GetShuntB() + fixed[bus].second;
      if (g != 0 || b != 0)
        Emit(TCard("+A ").Text(7, 14, Trim(bus->GetName())).Real(15, 18, bus->GetNomVolt()).Real(31, 34, g * base_).Real(35, 38, b * base_),
             "continuation");
    }
    WriteBranches();
    for (TBus* bus : case_.Buses())
      if (const TSwitchedSHunt* shunt = ControlledShunt(*bus)) Emit(ReactanceCard(*bus, *shunt), "switched reactance");
    LogOverflows();
    LogBranchLosses();
  }

 private:
  void Log(const std::string& text) {
    LogFormatLine(log_, text);
  }

  // One counted line per kind of what a deck cannot hold.
  void LogWhatIsNotHeld() {
    const auto line = [this](const std::string& text) { Log("IPF: " + text); };
    int outOfService = 0, mergedBuses = 0, dependentLoads = 0, longNames = 0, outsideAGC = 0, unitMvar = 0;
    for (const TBus* bus : case_.Buses()) {
      if (TrimBlankView(bus->GetName()).size() > 8) ++longNames;
      // The card of a bus whose unit holds a voltage holds the units' Mvar limits, not their
      // Mvar: the reader starts them at none.
      const bool holding = bus->GetBusType() == KyBusTypeSlack ||
                           std::any_of(bus->Generators().begin(), bus->Generators().end(),
                                       [](const TGen* gen) { return gen->IsOnline(false) && gen->GetAVR(); });
      if (holding && bus->IsConnected())
        unitMvar += static_cast<int>(std::count_if(bus->Generators().begin(), bus->Generators().end(),
                                                   [](const TGen* gen) { return gen->IsOnline(false) && gen->GetMvar() != 0; }));
      int units = 0;
      for (const TGen* gen : bus->Generators()) {
        if (gen->IsOnline(false)) {
          ++units;
          if (!gen->GetAGC()) ++outsideAGC;
        } else {
          ++outOfService;
        }
      }
      if (units > 1) ++mergedBuses;
      if (bus->HasVoltageDependentLoadInService()) ++dependentLoads;
    }
    const auto count = [](int n, const char* one, const char* more) { return std::to_string(n) + (n == 1 ? one : more); };
    if (outOfService > 0)
      line(count(outOfService, " generator", " generators") + " out of service " + (outOfService == 1 ? "was" : "were") +
           " not written (the format holds a bus's units in service as their sums)");
    if (outsideAGC > 0)
      line(count(outsideAGC, " generator that does not follow AGC was", " generators that do not follow AGC were") +
           " written as following it (the format's reader makes every unit follow AGC)");
    if (unitMvar > 0)
      line("the Mvar of " + count(unitMvar, " generator", " generators") + " holding a voltage " +
           (unitMvar == 1 ? "was" : "were") + " not written (a bus card holds such units' Mvar limits; the reader starts "
           "them at 0 Mvar)");
    if (mergedBuses > 0)
      line("the units of " + count(mergedBuses, " bus", " buses") + " with more than one unit in service were written "
           "as one (their sums)");
    if (dependentLoads > 0)
      line("the loads of " + count(dependentLoads, " bus were", " buses were") +
           " written as constant power at the bus voltage (the format holds a bus's load as MW and Mvar)");
    if (longNames > 0)
      line(count(longNames, " bus name was", " bus names were") + " cut to 8 characters (the format's width)");
    int longAreaNames = 0;
    for (const TArea* area : case_.Areas())
      if (TrimBlankView(area->GetName()).size() > 10) ++longAreaNames;
    if (longAreaNames > 0)
      line(count(longAreaNames, " area name was", " area names were") + " cut to 10 characters (the format's width)");
    std::set<const TArea*> inTransactions;
    for (const TArea* area : case_.Areas())
      for (const TStudyTrans* transaction : area->StudyTransactions())
        if (transaction->GetExportingArea() && transaction->GetImportingArea())
          inTransactions.insert({transaction->GetExportingArea(), transaction->GetImportingArea()});
    int unspecified = 0;
    for (const TArea* area : inTransactions)
      if (area->GetUnspecifiedInterchange() != 0) ++unspecified;
    if (unspecified > 0)
      line("the interchange of " + count(unspecified, " area", " areas") +
           " outside its transactions was not written (the reader of an interchange card sets it to 0)");
    int otherControl = 0, slackOff = 0;
    for (const TArea* area : case_.Areas()) {
      if (area->GetAGCStatus() != KyAGCAreaSlack && area->GetAGCStatus() != KyAGCOff) ++otherControl;
      else if (area->GetAGCStatus() == KyAGCOff && area->GetSlackBus()) ++slackOff;
    }
    if (slackOff > 0)
      line("the slack bus of " + count(slackOff, " area", " areas") +
           " off control was not written (a slack bus on an area card puts the area on area slack control)");
    if (otherControl > 0)
      line(count(otherControl, " area", " areas") + " on a control other than area slack " +
           (otherControl == 1 ? "was" : "were") + " written off control (an area card holds only a slack bus)");
    const int dcLines = static_cast<int>(case_.DCLines().size());
    if (dcLines > 0) line(count(dcLines, " DC line was", " DC lines were") + " not written (the writer has no DC cards)");
    const int facts = static_cast<int>(case_.FactsDevices().size());
    if (facts > 0)
      line(count(facts, " FACTS device was", " FACTS devices were") + " not written (the format has no FACTS devices)");
  }

  // The scheduled voltage the reader gives a bus from its card's columns 58-61, on the cards
  // whose type reads them so (its regulator cards centre an LTC's band on it).
  void NoteScheduledVoltage(const TBus& bus, const TCard& card) {
    const std::string& line = card.Line();
    if (line.size() < 61 || std::string_view("CTGQEVS").find(line[1]) == std::string_view::npos) return;
    const std::string field = Trim(std::string_view(line).substr(57, 4));
    const double value = std::strtod(field.c_str(), nullptr);
    const double volt = field.find('.') == std::string::npos ? value / 1000 : value;
    if (volt != 0) scheduled_[&bus] = volt;
  }

  // A card of the kind What ("bus", "branch" ...); the values too large for their fields are
  // counted by kind and logged once the deck is written.
  void Emit(const TCard& card, const std::string& what) {
    if (card.Overflows() > 0) ++overflows_[what];
    out_ << card.Line() << '\n';
  }

  void LogOverflows() {
    for (const auto& [what, cards] : overflows_)
      Log("IPF: " + std::to_string(cards) + " " + what + (cards == 1 ? " card" : " cards") +
          " held a value too large for its field, written as the largest value the field holds");
  }

  // A bus's zone as its two columns: the first two characters of the zone's name, or, where
  // those name another zone already or the zone's buses lie in more than one area (the
  // reader gives a zone the area whose card lists it), a code of its own for each zone and
  // area. Both are counted.
  void PrepareZoneCodes() {
    std::set<std::string> taken;
    std::set<const TZone*> cut, split;
    std::vector<std::pair<const TZone*, const TArea*>> later;
    for (const TBus* bus : case_.Buses()) {
      const TZone* zone = bus->GetZone();
      if (!zone || zoneCodes_.count({zone, bus->GetArea()})) continue;
      const std::string code = Trim(Trim(zone->GetName()).substr(0, 2));
      if (Trim(zone->GetName()).size() > 2) cut.insert(zone);
      const bool zoneHasCode = std::any_of(zoneCodes_.begin(), zoneCodes_.end(), [&](const auto& entry) { return entry.first.first == zone; });
      if (!zoneHasCode && !code.empty() && taken.insert(code).second) {
        zoneCodes_[{zone, bus->GetArea()}] = code;
      } else {
        later.emplace_back(zone, bus->GetArea());
        zoneCodes_[{zone, bus->GetArea()}] = std::string();
      }
      if (zoneHasCode) split.insert(zone);
    }
    static constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::size_t next = 0;
    for (const auto& key : later) {
      std::string code;
      while (next < kDigits.size() * kDigits.size()) {
        code = {kDigits[next / kDigits.size()], kDigits[next % kDigits.size()]};
        ++next;
        if (taken.insert(code).second) break;
        code.clear();
      }
      zoneCodes_[key] = code;
    }
    const auto count = [](std::size_t n, const char* one, const char* more) { return std::to_string(n) + (n == 1 ? one : more); };
    if (!cut.empty()) Log("IPF: " + count(cut.size(), " zone name was", " zone names were") + " cut to 2 characters (the format's width)");
    if (later.size() > split.size())
      Log("IPF: " + count(later.size() - split.size(), " zone was", " zones were") +
          " written with a code of its own (the first two characters of its name were another zone's)");
    if (!split.empty())
      Log("IPF: " + count(split.size(), " zone with buses", " zones with buses") +
          " in more than one area " + (split.size() == 1 ? "was" : "were") + " written as one zone per area (the format "
          "gives a zone one area)");
  }

  // Areas are found by name when read: a name (of 10 characters) that an area before it in
  // the table has is written as the area's number (counted).
  void PrepareAreaNames() {
    std::set<std::string> taken;
    int renamed = 0;
    for (const TArea* area : case_.Areas()) {
      std::string name = Trim(Trim(area->GetName()).substr(0, 10));
      if (!taken.insert(AsciiUpperText(name)).second) {
        name = std::to_string(area->GetNumber());
        for (int n = 1; !taken.insert(AsciiUpperText(name)).second; ++n) name = std::to_string(area->GetNumber()) + "-" + std::to_string(n);
        ++renamed;
      }
      areaNames_[area] = name;
    }
    if (renamed > 0)
      Log("IPF: " + std::to_string(renamed) + (renamed == 1 ? " area was" : " areas were") +
          " written under its number (an area before it had its name)");
  }

  std::string AreaName(const TArea& area) const {
    const auto found = areaNames_.find(&area);
    return found == areaNames_.end() ? Trim(area.GetName()) : found->second;
  }

  std::string ZoneCode(const TBus& bus) const {
    const auto found = zoneCodes_.find({bus.GetZone(), bus.GetArea()});
    return found == zoneCodes_.end() ? std::string() : found->second;
  }

  void PrepareNames() {
    if (case_.HasBusNameLongerThan(8)) case_.ShortenBusNames(8, nullptr);
    std::vector<TBus*> sorted(case_.Buses());
    const auto key = [](const TBus* bus) { return AsciiUpperText(TrimBlankView(bus->GetName())); };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const TBus* a, const TBus* b) {
      const std::string ka = key(a), kb = key(b);
      return ka != kb ? ka < kb : a->GetNomVolt() < b->GetNomVolt();
    });
    if (sorted.empty()) return;
    std::string name = key(sorted[0]);
    double kV = sorted[0]->GetNomVolt();
    for (std::size_t i = 1; i < sorted.size(); ++i) {
      if (key(sorted[i]) == name && std::fabs(sorted[i]->GetNomVolt() - kV) < 0.1) {
        case_.RenameBus(sorted[i], "ZZZ" + std::to_string(i));
      } else {
        name = key(sorted[i]);
        kV = sorted[i]->GetNomVolt();
      }
    }
  }

  // Parallel branches between one pair of buses get 1, 2, ... 9, A, B ... in list order.
  void NumberCircuits() {
    std::map<std::pair<std::int32_t, std::int32_t>, int> counters;
    for (TTRLine* branch = case_.FirstBranch(); branch; branch = branch->NextBranch()) {
      if (!branch->GetFromBus() || !branch->GetToBus()) continue;
      const std::int32_t a = branch->GetFromBus()->GetBusNum(), b = branch->GetToBus()->GetBusNum();
      const int counter = ++counters[{std::min(a, b), std::max(a, b)}];
      branch->SetCircuit(counter <= 9 ? std::string(1, static_cast<char>('0' + counter))
                                      : std::string(1, static_cast<char>(std::min(counter + 55, 126))));
    }
  }

  TCard MVABaseCard() const {
    std::string value;
    CardReal(base_, 4, value);
    return TCard("/MVABASE=" + Trim(value) + "\\");
  }

  TCard AreaCard(const TArea& area) const {
    TCard card("A ");
    card.Text(4, 13, AreaName(area));
    // A slack bus on the card puts the area on area slack control when read.
    if (const TBus* slack = area.GetSlackBus(); slack && area.GetAGCStatus() == KyAGCAreaSlack)
      card.Text(14, 21, slack->GetName()).Real(22, 25, slack->GetNomVolt());
    card.Real(27, 34, area.GetTotalScheduledInterchange() * base_);
    std::set<std::string> zones;
    bool connected = false;
    for (const TBus* bus : case_.Buses()) {
      if (bus->GetArea() != &area) continue;
      connected = connected || bus->IsConnected();
      if (bus->GetZone()) {
        std::string code = ZoneCode(*bus);
        code.resize(2, ' ');
        zones.insert(code);
      }
    }
    int column = 36;
    for (const std::string& zone : zones) {
      if (column + 1 > 80) break;
      card.Text(column, column + 1, zone);
      column += 3;
    }
    if (!connected) card.Dot();
    return card;
  }

  void WriteInterchanges() {
    std::set<const TStudyTrans*> written;
    std::vector<const TStudyTrans*> all;
    for (const TArea* area : case_.Areas())
      for (const TStudyTrans* transaction : area->StudyTransactions()) all.push_back(transaction);
    for (const TStudyTrans* transaction : all) {
      if (!transaction->GetExportingArea() || !transaction->GetImportingArea()) continue;
      if (transaction->GetMirror() && written.count(transaction->GetMirror())) continue;
      written.insert(transaction);
      TCard card("I ");
      card.Text(4, 13, AreaName(*transaction->GetExportingArea()))
          .Text(15, 24, AreaName(*transaction->GetImportingArea()))
          .Real(27, 34, transaction->GetStoredMW() * base_);
      if (!transaction->GetEnabled()) card.Dot();
      Emit(card, "interchange");
    }
  }

  // The shunt an X card carries: the first closed one in discrete control. Continuous
  // shunts stay in the bus card's shunt columns, which a BQ, BE or BV card reads back as
  // continuous control.
  static const TSwitchedSHunt* ControlledShunt(const TBus& bus) {
    for (const TSwitchedSHunt* shunt : bus.SwitchedShunts())
      if (shunt->GetStatus() && shunt->GetControlMode() == KySSModeDiscrete) return shunt;
    return nullptr;
  }

  TCard BusCard(const TBus& bus) const {
    double pmax = 0, pgen = 0, qmax = 0, qmin = 0, qgen = 0;
    const TGen* regulating = nullptr;
    for (const TGen* gen : bus.Generators()) {
      if (!gen->IsOnline(false)) continue;
      pmax += gen->GetMWMax();
      pgen += gen->GetGenMW();
      qmax += gen->GetMvarMax();
      qmin += gen->GetMvarMin();
      qgen += gen->GetMvar();
      if (gen->GetAVR() && !regulating) regulating = gen;
    }
    const TSwitchedSHunt* controlled = ControlledShunt(bus);
    TCard card("B ");
    card.Text(4, 6, bus.GetOwnerNum() > 0 ? OwnerName(case_, bus.GetOwnerNum()) : std::string())
        .Text(7, 14, Trim(bus.GetName()))
        .Real(15, 18, bus.GetNomVolt())
        .Text(19, 20, ZoneCode(bus))
        .Real(21, 25, bus.GetLoadMW(false) * base_)
        .Real(26, 30, bus.GetLoadMvar(false) * base_)
        .Real(39, 42, pmax * base_)
        .Real(43, 47, pgen * base_)
        .Real(48, 52, qmax * base_)
        .Real(53, 57, qmin * base_);
    const auto ownName = [&] { card.Text(66, 73, Trim(bus.GetName())).Real(74, 77, bus.GetNomVolt()); };
    if (bus.GetBusType() == KyBusTypeSlack) {
      card.Text(1, 2, "BS").Volt(58, 61, bus.GetVoltPU()).Real(62, 65, bus.GetAngleRad() * 180 / 3.141592653589793);
      ownName();
      return card;
    }
    if (regulating) {
      const TBus* target = regulating->GetRegBus();
      if (target && target != &bus) {
        card.Text(1, 2, "BG").Text(58, 61, "1.00").Text(62, 65, ".95 ");
        card.Text(66, 73, Trim(target->GetName())).Real(74, 77, target->GetNomVolt()).Real(78, 80, regulating->GetRMPCT());
      } else {
        card.Text(1, 2, bus.GetGEMarker() ? "BE" : "BQ").Volt(58, 61, regulating->GetVoltSetpoint());
        ownName();
      }
      return card;
    }
    // A continuous shunt in service that holds the bus's own voltage makes it a BQ bus, whose
    // shunt columns read back as that control.
    const bool unitsOnline = std::any_of(bus.Generators().begin(), bus.Generators().end(),
                                         [](const TGen* gen) { return gen->IsOnline(false); });
    for (const TSwitchedSHunt* shunt : bus.SwitchedShunts())
      if (!unitsOnline && shunt->GetStatus() && shunt->GetControlMode() == KySSModeContinuous &&
          (!shunt->GetRegBus() || shunt->GetRegBus() == &bus)) {
        card.Text(1, 2, "BQ").Text(48, 57, "").Volt(58, 61, (shunt->GetVHigh() + shunt->GetVLow()) / 2);
        ownName();
        return card;
      }
    const std::vector<TGen*> remote = bus.GetRegulatingGens();
    if (!remote.empty()) {
      card.Text(1, 2, "BC").Real(48, 52, qgen * base_).Text(53, 57, "").Volt(58, 61, remote.front()->GetVoltSetpoint());
      return card;
    }
    if (controlled) {
      // The shunt's steps travel on its X card: reactive limits here would read back as a
      // generator at the bus.
      card.Text(1, 2, "BX").Text(48, 57, "");
      card.Volt(58, 61, controlled->GetVHigh()).Volt(62, 65, controlled->GetVLow());
      if (const TBus* target = controlled->GetRegBus()) card.Text(66, 73, Trim(target->GetName())).Real(74, 77, target->GetNomVolt());
      return card;
    }
    card.Real(48, 52, qgen * base_).Text(53, 57, "");
    for (const TXFormer* xf : bus.GetRegulatingXFormers())
      if (xf->GetAutoControl() == 1 && BandHeld(*xf)) {
        card.Text(1, 2, "BT").Volt(58, 61, (xf->GetRegMin() + xf->GetRegMax()) / 2);
        break;
      }
    return card;
  }

  // The bus card's shunt columns hold the switched shunts in service of the control its type
  // reads them with (continuous for BE, BQ and BV, the shunt of its X card for BX, no control
  // for the others); the others add to Fixed, the bus's continuation card,
  // and a control so lost is counted.
  TCard WithShunts(TCard card, const TBus& bus, std::pair<double, double>& fixed) {
    const char type = card.Line().size() > 1 ? card.Line()[1] : ' ';
    const bool continuous = type == 'E' || type == 'Q' || type == 'V';
    const TSwitchedSHunt* controlled = ControlledShunt(bus);
    double mw = 0, mvar = 0;
    for (const TSwitchedSHunt* shunt : bus.SwitchedShunts()) {
      if (!shunt->GetStatus() || shunt == controlled) continue;
      const std::uint8_t mode = shunt->GetControlMode();
      const bool uncontrolled = mode == KySSModeFixed || mode == KySSModeBusShunt;
      if (type != 'X' && (continuous ? mode == KySSModeContinuous : uncontrolled)) {
        mw += shunt->GetNominalMW();
        mvar += shunt->GetNominalMvar();
        continue;
      }
      fixed.first += shunt->GetNominalMW();
      fixed.second += shunt->GetNominalMvar();
      if (!uncontrolled) ++shuntsMadeFixed_;
    }
    // A BX card's shunt columns make the shunt its X card gives the steps of: its present
    // value stands there.
    if (type == 'X' && controlled) {
      mw = controlled->GetNominalMW();
      mvar = controlled->GetNominalMvar();
    }
    return card.Real(31, 34, mw * base_).Real(35, 38, mvar * base_);
  }

  void WriteBranches() {
    std::vector<TCard> equivalents, transformers, shifters, lines;
    for (TTRLine* branch = case_.FirstBranch(); branch; branch = branch->NextBranch()) {
      if (!branch->GetFromBus() || !branch->GetToBus()) continue;
      const TBus& from = *branch->GetFromBus();
      const TBus& to = *branch->GetToBus();
      const TXFormer* xf = branch->XFData();
      // The kVs as the cards write them, which the reader divides the taps and amps by.
      const double fromKV = AsWritten(from.GetNomVolt(), 4), toKV = AsWritten(to.GetNomVolt(), 4);
      TCard card(" ");
      card.Text(4, 6, GetHeldShareCount(*branch) > 0 ? OwnerName(case_, GetHeldShare(*branch, 0).Number)
                                                     : std::string())
          .Text(7, 14, Trim(from.GetName()))
          .Real(15, 18, from.GetNomVolt())
          .Text(19, 19, branch->GetMeteredAtFrom() ? "1" : "2")
          .Text(20, 27, Trim(to.GetName()))
          .Real(28, 31, to.GetNomVolt())
          .Text(32, 32, Trim(branch->GetCircuit()))
          .Text(33, 33, "1")
          .Text(38, 38, "1")
          .Real(39, 44, branch->GetR())
          .Real(45, 50, branch->GetX());
      if (!xf && std::fabs(from.GetNomVolt() - to.GetNomVolt()) <= 0.1) {
        const double amps = fromKV > 0 ? base_ * 1e6 / (kSqrt3 * fromKV * 1000) : 0;
        card.Real(34, 37, branch->GetRatingMVA(1) * amps);
        if (HasLineShunts(*branch)) {
          // An equivalent branch holds a thermal rating (the first) and a bottleneck rating,
          // which the reader gives the second and third.
          card.Real(81, 84, branch->GetRatingMVA(1) * amps).Real(85, 88, branch->GetRatingMVA(2) * amps);
          if (AsWritten(branch->GetRatingMVA(3) * amps, 4) != AsWritten(branch->GetRatingMVA(2) * amps, 4)) ++thirdRatings_;
          card.Text(1, 1, "E")
              .Real(51, 56, GetFromLineShuntG(*branch) + branch->GetG() / 2)
              .Real(57, 62, GetFromLineShuntB(*branch) + branch->GetB() / 2)
              .Real(63, 68, GetToLineShuntG(*branch) + branch->GetG() / 2)
              .Real(69, 74, GetToLineShuntB(*branch) + branch->GetB() / 2);
          equivalents.push_back(OutOfServiceDotted(card, *branch));
        } else {
          card.Real(81, 84, branch->GetRatingMVA(2) * amps).Real(85, 88, branch->GetRatingMVA(3) * amps);
          card.Text(1, 1, "L").Real(51, 56, branch->GetG() / 2).Real(57, 62, branch->GetB() / 2);
          lines.push_back(OutOfServiceDotted(card, *branch));
        }
        continue;
      }
      const std::int16_t type = branch->GetXFType();
      const bool shifter = type == KyXFTypePhase;
      const double magG = xf ? xf->GetMagnetizingG() : 0, magB = xf ? xf->GetMagnetizingB() : 0;
      const double b = branch->GetB() + magB + GetFromLineShuntB(*branch) + GetToLineShuntB(*branch);
      card.Real(34, 37, branch->GetRatingMVA(1) * base_)
          .Real(81, 84, branch->GetRatingMVA(2) * base_)
          .Real(85, 88, branch->GetRatingMVA(3) * base_)
          .Real(51, 56, branch->GetG() + magG + GetFromLineShuntG(*branch) + GetToLineShuntG(*branch))
          .Real(57, 62, b);
      // A T card holds the tap, a TP card the phase shift; a transformer with both has both
      // cards, the T card first: the TP card then changes the branch the T card made.
      const bool tapped = AsWritten(branch->GetTap() * fromKV, 5) != AsWritten(fromKV, 5);
      const bool shifted = AsWritten(branch->GetPhase(), 5) != 0;
      const bool tapCard = !shifter || tapped, phaseCard = shifter || shifted;
      if (tapCard && phaseCard) {
        if (!branch->IsClosed()) ++dottedPairs_;
        else if (AsWritten(b, 6) > 0) ++positiveShifterB_;
      }
      const bool ltc = branch->IsClosed() && xf && xf->GetAutoControl() == 1 && type == KyXFTypeLTC && xf->GetRegBus();
      if (ltc && !BandHeld(*xf)) ++ltcsFixed_;
      const bool regulates = branch->IsClosed() && xf && xf->GetAutoControl() == 1 &&
                             (type == KyXFTypePhase || type == KyXFTypeMvar || (ltc && BandHeld(*xf)));
      if (tapCard) {
        TCard tap = card;
        tap.Text(1, 2, "T ").Real(63, 67, branch->GetTap() * fromKV).Real(68, 72, toKV);
        transformers.push_back(OutOfServiceDotted(tap, *branch));
        if (regulates && !shifter) transformers.push_back(RegulatorCard(*branch, *xf, type));
      }
      if (phaseCard) {
        card.Text(1, 2, "TP").Real(63, 67, branch->GetPhase()).Real(68, 72, toKV);
        shifters.push_back(OutOfServiceDotted(card, *branch));
        if (regulates && shifter) shifters.push_back(RegulatorCard(*branch, *xf, type));
      }
    }
    for (const auto* list : {&equivalents, &transformers, &shifters, &lines})
      for (const TCard& card : *list) Emit(card, "branch");
  }

  // An LTC's band as a deck holds it: the middle, on its regulated bus's BT card, which the
  // reader makes that bus's scheduled voltage. A band that spans the bus's voltage limits with
  // its middle outside them (0 to 15 pu, which no voltage leaves) never moves the tap while
  // the bus is within its limits, and its middle is no voltage the bus is to hold: such an
  // LTC is written with its present tap, fixed.
  static bool BandHeld(const TXFormer& xf) {
    const TBus* bus = xf.GetRegBus();
    if (!bus) return false;
    const double low = bus->GetVoltLimitLow();
    const double high = bus->GetVoltLimitHigh();
    const double middle = (static_cast<double>(xf.GetRegMin()) + xf.GetRegMax()) / 2;
    const bool spans = xf.GetRegMin() <= low && xf.GetRegMax() >= high;
    return !spans || (middle >= low && middle <= high);
  }

  // A branch out of service is its card behind a '.', which the reader reads out of service.
  static TCard OutOfServiceDotted(TCard card, const TTRLine& branch) {
    if (!branch.IsClosed()) card.Dot();
    return card;
  }

  TCard RegulatorCard(const TTRLine& branch, const TXFormer& xf, std::int16_t type) {
    const TBus& from = *branch.GetFromBus();
    const TBus& to = *branch.GetToBus();
    TCard card(type == KyXFTypeLTC ? "R     " : type == KyXFTypeMvar ? "RQ    " : "RP    ");
    card.Text(7, 14, Trim(from.GetName())).Real(15, 18, from.GetNomVolt()).Text(19, 19, "1");
    card.Text(20, 27, Trim(to.GetName())).Real(28, 31, to.GetNomVolt());
    if (type == KyXFTypeLTC && xf.GetRegBus())
      card.Text(34, 41, Trim(xf.GetRegBus()->GetName())).Real(42, 45, xf.GetRegBus()->GetNomVolt());
    const double scale = type == KyXFTypePhase ? 1 : AsWritten(from.GetNomVolt(), 4);
    card.Real(46, 50, xf.GetTapMax() * scale).Real(51, 55, xf.GetTapMin() * scale);
    const long n = xf.GetTapStep() > 0 ? std::lround((xf.GetTapMax() - xf.GetTapMin()) / xf.GetTapStep()) : 0;
    // The reader takes a blank number of taps as 101.
    const long taps = n + 1 == 101 ? 101 : std::clamp(n + 1, 2L, 99L);
    card.Text(56, 57, taps == 101 ? "  " : taps < 10 ? " " + std::to_string(taps) : std::to_string(taps));
    // The step read back divides the tap range (as its fields hold it) by the taps less one.
    // The reader divides by the tap bus's kV as the case keeps it.
    const double kV = type == KyXFTypePhase ? 1.0 : static_cast<double>(static_cast<float>(scale));
    const double readMax = AsWritten(xf.GetTapMax() * scale, 5) / kV, readMin = AsWritten(xf.GetTapMin() * scale, 5) / kV;
    if (static_cast<float>((readMax - readMin) / static_cast<double>(taps - 1)) != xf.GetTapStep()) ++tapSteps_;
    if (type == KyXFTypeLTC && xf.GetRegBus()) {
      // The reader centres an LTC's band 0.005 either side of its regulated bus's scheduled voltage.
      const auto held = scheduled_.find(xf.GetRegBus());
      if (held == scheduled_.end() || xf.GetRegMin() != static_cast<float>(held->second - 0.005) ||
          xf.GetRegMax() != static_cast<float>(held->second + 0.005))
        ++ltcBands_;
    }
    if (type != KyXFTypeLTC)
      card.Real(58, 62, (xf.GetRegMax() + xf.GetRegMin()) / 2 * base_).Real(63, 67, (xf.GetRegMax() - xf.GetRegMin()) / 2 * base_);
    return card;
  }

  TCard ReactanceCard(const TBus& bus, const TSwitchedSHunt& shunt) const {
    TCard card("X     ");
    const TBus* target = shunt.GetRegBus() ? shunt.GetRegBus() : &bus;
    card.Text(7, 14, Trim(bus.GetName())).Real(15, 18, bus.GetNomVolt());
    card.Text(21, 28, Trim(target->GetName())).Real(29, 32, target->GetNomVolt());
    const std::vector<TSwitchedShuntBlock> blocks = shunt.GetBlocks();
    for (std::size_t k = 0; k < blocks.size() && k < 8; ++k) {
      const int column = 33 + 6 * static_cast<int>(k);
      int steps = blocks[k].Steps;
      double mvar = blocks[k].MvarPerStep * base_;
      if (steps > 9) {
        mvar = std::round(mvar * steps / 9);
        steps = 9;
      }
      card.Text(column, column, std::to_string(std::max(steps, 0))).Real(column + 1, column + 5, mvar);
    }
    return card;
  }

  void LogBranchLosses() {
    const auto count = [](int n, const char* one, const char* more) { return std::to_string(n) + (n == 1 ? one : more); };
    if (shuntsMadeFixed_ > 0)
      Log("IPF: " + count(shuntsMadeFixed_, " switched shunt", " switched shunts") +
          " in voltage control were written as fixed shunts (a bus card holds the control of one shunt)");
    const auto tell = [this](int n, const std::string& one, const std::string& before, const std::string& after,
                             const std::string& rest) {
      if (n > 0) Log("IPF: " + (n == 1 ? one : before + std::to_string(n) + after) + rest);
    };
    tell(tapSteps_, "the tap step of 1 transformer was", "the tap steps of ", " transformers were",
         " written as a number of taps, which gives back the step that divides the tap range evenly (a regulator card "
         "holds 2 to 99 taps or 101, not the step)");
    tell(ltcBands_, "the voltage band of 1 LTC transformer was", "the voltage bands of ", " LTC transformers were",
         " not written: the reader makes a band 0.005 pu either side of the regulated bus's scheduled voltage (a "
         "regulator card holds no band)");
    tell(ltcsFixed_, "1 LTC transformer was", "", " LTC transformers were",
         " written with a fixed tap: the voltage band spans the regulated bus's voltage limits with its middle "
         "outside them, and a BT card gives the middle as the bus's scheduled voltage (a regulator card holds no "
         "band)");
    if (thirdRatings_ > 0)
      Log("IPF: the third rating of " + count(thirdRatings_, " branch", " branches") +
          " with line shunts was written as its second (an equivalent branch card holds two)");
    if (positiveShifterB_ > 0)
      Log("IPF: the shunt susceptance of " + count(positiveShifterB_, " transformer", " transformers") +
          " with both a tap and a phase shift reads back negative (its second card makes it so)");
    if (dottedPairs_ > 0)
      Log("IPF: " + count(dottedPairs_, " transformer", " transformers") +
          " out of service kept only " + (dottedPairs_ == 1 ? "its" : "their") +
          " tap of a tap and a phase shift (a card behind a '.' does not change the branch of the card before it)");
  }

  std::ostream& out_;
  TPowerSystem& case_;
  IKyLogSink* log_;
  double base_;
  std::map<std::string, int> overflows_;
  std::map<std::pair<const TZone*, const TArea*>, std::string> zoneCodes_;
  std::map<const TArea*, std::string> areaNames_;
  std::map<const TBus*, double> scheduled_;
  int shuntsMadeFixed_ = 0, thirdRatings_ = 0, positiveShifterB_ = 0, dottedPairs_ = 0, tapSteps_ = 0, ltcBands_ = 0,
      ltcsFixed_ = 0;
};

}  // namespace
}  // namespace ipf

bool WriteIPFCards(std::ostream& out, TPowerSystem& ownerCase, IKyLogSink* log, std::string& errorText) {
  errorText.clear();
  const ipf::TNameGuard guard(ownerCase);
  ipf::TWriter writer(out, ownerCase, log);
  writer.Run();
  if (!out) {
    errorText = "The IPF cards could not be written.";
    return false;
  }
  return true;
}

}  // namespace ky
