// Reading IPF cards: the card order, the dispatch, the MVA base, area, interchange and
// percentage-change cards, and the finishing pass over the case once every card is read.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <numeric>

#include "case/PowerSystem.h"
#include "formats/CaseFormats.h"
#include "formats/BranchMerge.h"
#include "formats/ipf/IPFContext.h"
#include "foundation/FieldNumbers.h"
#include "foundation/FileStringList.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {
namespace ipf {

// ---- Fields ----

std::string_view Field(std::string_view card, int a, int b) {
  // Columns are counted from 1 and b is inclusive, so Field(card, 4, 13) takes the ten characters
  // from offset 3. A b of 0 or less means through the end of the card.
  const auto from = static_cast<std::size_t>(a - 1);
  // A card that ends before column a gives an empty field; substr would throw for a start past the
  // end. A card that ends inside the field gives just the characters it has.
  if (from >= card.size()) return {};
  if (b <= 0) return card.substr(from);
  return card.substr(from, static_cast<std::size_t>(b - a + 1));
}

std::string Trimmed(std::string_view card, int a, int b) { return std::string(TrimBlankView(Field(card, a, b))); }

// Blank, unreadable and non-finite text all give def, so a caller can't tell them apart here. The
// TReader method of the same name records the unreadable ones first.
double Plain(std::string_view card, int a, int b, double def) {
  const std::string_view text = TrimBlankView(Field(card, a, b));
  double value = 0;
  if (text.empty() || !StringClass::TryValToDouble(text, value) || !std::isfinite(value)) return def;
  return value;
}

double Implied(std::string_view card, int a, int b, int decimals, double def) {
  const std::string_view text = TrimBlankView(Field(card, a, b));
  double value = 0;
  if (text.empty() || !StringClass::TryValToDouble(text, value) || !std::isfinite(value)) return def;
  // The implied decimals apply only when the field has no point of its own: with three decimals,
  // "1043" reads as 1.043, and "1.043" stays 1.043.
  if (text.find('.') == std::string_view::npos) value /= std::pow(10.0, decimals);
  return value;
}

std::int32_t Integer(std::string_view card, int a, int b, std::int32_t def) {
  std::string_view text = Field(card, a, b);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // from_chars does not accept a leading plus sign, so it is taken off first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the field to its last character: "1.5", "12 " with a blank behind it and
  // a value beyond 32 bits all give def.
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return def;
  return value;
}

double TReader::Plain(std::string_view card, int a, int b, double def) {
  // The check only records a refusal in FieldError. The read still returns def for bad text, the
  // card handler runs to its end, and Run stops after it.
  CheckNumber(card, a, b, false);
  return ipf::Plain(card, a, b, def);
}

double TReader::Implied(std::string_view card, int a, int b, int decimals, double def) {
  CheckNumber(card, a, b, false);
  return ipf::Implied(card, a, b, decimals, def);
}

std::int32_t TReader::Integer(std::string_view card, int a, int b, std::int32_t def) {
  CheckNumber(card, a, b, true);
  return ipf::Integer(card, a, b, def);
}

void TReader::CheckNumber(std::string_view card, int a, int b, bool integer) {
  // The first refused field is the one reported; later ones on the same card must not overwrite
  // it.
  if (!FieldError.empty()) return;
  const std::string_view text = Field(card, a, b);
  // A blank field is no error: it means the default.
  if (IsBlankFieldText(text)) return;
  if (integer ? GatedIntText(text).has_value() : GatedRealText(text).has_value()) return;
  // Run has already taken the leading '.' off a dotted card, so the type comes from the first two
  // columns and the message puts the dot back when Dotted is set.
  const std::string type(TrimBlankView(card.substr(0, std::min<std::size_t>(2, card.size()))));
  const std::string columns = b > 0 ? "columns " + std::to_string(a) + "-" + std::to_string(b) : "column " + std::to_string(a) + " on";
  FieldError = FieldNumberRefusal(text, integer ? KyWholeFieldRange : KyRealFieldRange,
                                  {lines_.FileName(), LineNumber, (Dotted ? "." : "") + type, columns});
}

namespace {

// Both the filling of names_ and the lookups in it must go through this key, or buses whose names
// differ only in case or outer blanks would not be found.
std::string NameKey(std::string_view name) { return AsciiUpperText(TrimBlankView(name)); }

// The place of a card in the reading order: by its type, the dotted cards after all others.
int CardKey(std::string_view text) {
  text = TrimBlankView(text);
  // Cards of fewer than three characters sort behind every undotted card, whose keys end at 555
  // (300 + 255), and ahead of the dotted ones, which start at 1001.
  if (text.size() < 3) return 1000;
  const auto key = [](std::string_view t) {
    const char c = AsciiUpperChar(t[0]);
    const char second = t.size() > 1 ? AsciiUpperChar(t[1]) : ' ';
    switch (c) {
      case '/': return 1;
      case 'A': return 2;
      case 'I': return 4;
      // BC cards are read ahead of the other B cards.
      case 'B': return second == 'C' ? 5 : 6;
      case '+': return 7;
      case 'E': return 8;
      // L+ cards wait until the plain L, T, X, R and P cards are through.
      case 'L': return second == '+' ? 14 : 9;
      case 'T': return 10;
      case 'X': return 11;
      case 'R': return 12;
      case 'P': return 13;
      case '(': return 50;
      case 'D': return 51;
      case 'Q': return 52;
      case 'Z': return 53;
      // Unknown types still get distinct keys, so they group by letter: 'C' gives 300 + 67 = 367.
      default: return 300 + static_cast<unsigned char>(c);
    }
  };
  if (text[0] != '.') return key(text);
  const std::string_view rest = text.substr(1);
  if (rest.empty()) return 1000 + 300 + '.';
  if (AsciiUpperChar(rest[0]) == 'A') return 3;
  return 1000 + key(rest);
}

// The 24 default voltage bands.
std::vector<TLimitGroup> DefaultLimitGroups() {
  // The order of the rows matters, because FindLimitGroup takes the first match. A band for named
  // zones must stand before the general band that covers the same kV: 50 kV in zone 16 gets 1.2
  // and 1.1, while 50 kV in another zone falls through to "50.0 to 59.9" with 1.052 and 0.95.
  return {
      {"0.1 to 6.5", 0.1, 6.5, {}, 1.052F, 0.95F, 1.032},
      {"6.6 to 6.6 Zone M1", 6.6, 6.6, {"M1"}, 1.065F, 0.95F, 1.042},
      {"6.6 to 49.9", 6.6, 49.9, {}, 1.052F, 0.95F, 1.032},
      {"50.0 to 50.0 Zone 16", 50.0, 50.0, {"16"}, 1.2F, 1.1F, 1.18},
      {"50.0 to 59.9", 50.0, 59.9, {}, 1.052F, 0.95F, 1.032},
      {"60.0 to 60.0 Zone 17", 60.0, 60.0, {"17"}, 1.1F, 0.95F, 1.07},
      {"60.0 to 62.9", 60.0, 62.9, {}, 1.052F, 0.95F, 1.032},
      {"63.0 to 63.0 Zone 20", 63.0, 63.0, {"20"}, 1.08F, 0.93F, 1.05},
      {"63.0 to 99.9", 63.0, 99.9, {}, 1.052F, 0.95F, 1.032},
      {"100.0 to 100.0 Zones 16 M5", 100.0, 100.0, {"16", "M5"}, 1.2F, 1.1F, 1.18},
      {"100.0 to 100.0 Zone M4", 100.0, 100.0, {"M4"}, 1.07F, 0.95F, 1.046},
      {"100.0 to 114.9", 100.0, 114.9, {}, 1.052F, 0.95F, 1.032},
      {"115.0 to 115.0 Zone M4", 115.0, 115.0, {"M4"}, 1.07F, 0.95F, 1.046},
      {"115.0 to 131.9", 115.0, 131.9, {}, 1.052F, 0.95F, 1.032},
      {"132.0 to 161.0 Zones 17 20", 132.0, 161.0, {"17", "20"}, 1.09F, 0.95F, 1.062},
      {"132.0 to 199.9", 132.0, 199.9, {}, 1.052F, 0.95F, 1.032},
      {"200.0 to 200.0 Zone 16", 200.0, 200.0, {"16"}, 1.2F, 1.1F, 1.18},
      {"200.0 to 229.9", 200.0, 229.9, {}, 1.052F, 0.95F, 1.032},
      {"230.0 to 230.0 Zones 17 20", 230.0, 230.0, {"17", "20"}, 1.07F, 0.95F, 1.046},
      {"230.0 to 499.9", 230.0, 499.9, {}, 1.052F, 0.95F, 1.032},
      {"500.0 to 500.0", 500.0, 500.0, {}, 1.1F, 1.0F, 1.08},
      {"500.1.0 to 1099.9", 500.1, 1099.9, {}, 1.052F, 0.95F, 1.032},
      {"1100.0 to 1100.0", 1100.0, 1100.0, {}, 1.1F, 1.0F, 1.08},
      {"1100.1 to 9999.9", 1100.1, 9999.9, {}, 1.052F, 0.95F, 1.032},
  };
}

// Both parts are compared by magnitude, so a small negative reactance also counts as zero
// impedance.
bool IsZeroImpedance(const TTRLine& branch) { return std::fabs(branch.GetR()) < 0.001 && std::fabs(branch.GetX()) < 0.001; }

}  // namespace

// ---- The reader ----

TReader::TReader(TFileStringList& lines, TPowerSystem& ownerCase, IKyLogSink* log, TIPFReadResult& result)
    : Case(ownerCase), Result(result), lines_(lines), log_(log) {
  Base = TTesSolutionOptions::getSBase();
  // Written as a negated comparison so that a NaN base also falls back to 100.
  if (!(Base > 0)) Base = 100;
  // New numbers follow those the case holds, so that a deck read into a case adds to it.
  for (TBus* bus : Case.Buses()) {
    // busCount_, areaCount_ and zoneCount_ hold the highest number in use, not how many there are.
    // A case with buses 1, 2 and 500 gets 501 next.
    busCount_ = std::max(busCount_, bus->GetBusNum());
    names_[NameKey(bus->GetName())].push_back(bus);
  }
  for (TArea* area : Case.Areas()) areaCount_ = std::max(areaCount_, area->GetNumber());
  for (TZone* zone : Case.Zones()) zoneCount_ = std::max(zoneCount_, zone->GetNumber());
  ownerCount_ = Case.Owners().NextFreeOwnerNumber() - 1;
}

void TReader::Log(const std::string& text) {
  LogFormatLine(log_, text);
}

void TReader::Warn(const std::string& text) {
  ++Result.Warnings;
  // The current card is appended straight to the text, so callers end their text with a colon and
  // a blank. This works only while a card is being read: Run clears Card and LineNumber before the
  // finishing pass.
  Log(text + std::string(Card) + "  (" + lines_.FileName() + ", line " + std::to_string(LineNumber) + ")");
}

void TReader::SkipMultiTerminalDCCard() {
  ++Result.Warnings;
  Log("Skipping the following IPF record because Korvanto does not support reading multi-terminal DC from IPF BPA "
      "format yet.");
  Log(std::string(Card) + "  (" + lines_.FileName() + ", line " + std::to_string(LineNumber) + ")");
}

// A unit may name a regulated bus whose card comes later, so these links are kept until all cards
// are read. Each entry carries its own card text and line number for the log, since the reader's
// current card is gone by then.
void TReader::ResolvePendingRemotes() {
  for (const TPendingRemote& p : PendingRemotes) {
    if (TBus* remote = FindBus(p.Name, p.KV)) {
      p.Gen->SetRegBus(remote);
      // The unit takes over the voltage the remote bus has at this moment as its setpoint, so this
      // has to follow the reading of the bus cards.
      p.Gen->SetVoltSetpoint(static_cast<float>(remote->GetVoltPU()));
      continue;
    }
    ++Result.Warnings;
    Log("Remotely regulated bus " + p.Name + p.KVColumns + " not found for the following BG record. " + p.Card + "  (" +
        lines_.FileName() + ", line " + std::to_string(p.Line) + ")");
  }
  PendingRemotes.clear();
}

TBus* TReader::FindBus(std::string_view name, double kV) const {
  const auto it = names_.find(NameKey(name));
  if (it == names_.end()) return nullptr;
  for (TBus* bus : it->second) {
    const double nominal = bus->GetNomVolt();
    // The kV may differ by less than 0.1 percent of the bus's nominal: 229.8 finds a 230 kV bus
    // (0.087 percent), 229.7 does not (0.13 percent). A bus of nominal 0 matches only a kV of
    // exactly 0, which also avoids a division by zero.
    if (nominal != 0 ? std::fabs(nominal - kV) / std::fabs(nominal) < 0.001 : kV == 0) return bus;
  }
  return nullptr;
}

TArea* TReader::AddArea(std::string_view name, double interchange) {
  if (Case.AreaCount() >= KyMaxAreas) return nullptr;
  // The interchange is in per unit, so callers divide MW by Base first. The number is used up only
  // when the area was really added. Null means a full table or a refusal by the case.
  TArea* area = Case.AddArea(nullptr, areaCount_ + 1, 0.01, interchange, nullptr, 0, name);
  if (area) ++areaCount_;
  return area;
}

TZone* TReader::FindOrAddZone(std::string_view code) {
  const std::string name(TrimBlankView(code));
  // Zones made here are looked up first. This is also the only way a blank code finds its zone
  // again, as the lookup in the case is skipped for an empty name.
  if (const auto it = zoneCodes_.find(name); it != zoneCodes_.end()) return it->second;
  if (TZone* zone = name.empty() ? nullptr : Case.GetZoneByName(name)) return zone;
  if (Case.ZoneCount() >= KyMaxZones) return nullptr;
  // A zone no area card has listed gets the shared area "Unknown", made on first need.
  // SplitUnknownArea later divides that area by island.
  if (!UnknownArea) UnknownArea = AddArea("Unknown", 0);
  TZone* zone = Case.AddZone(nullptr, zoneCount_ + 1, false, name);
  if (!zone) return nullptr;
  ++zoneCount_;
  zoneCodes_[name] = zone;
  if (UnknownArea) SetZoneArea(zone, UnknownArea->GetNumber());
  return zone;
}

std::int32_t TReader::AreaOfZone(const TZone* zone) const {
  // An area recorded during this read wins over the hint on the zone; with neither, or with no
  // zone, the answer is area 1.
  const auto it = zoneAreas_.find(zone);
  if (it != zoneAreas_.end()) return it->second;
  return zone && zone->GetAreaNumberHint() > 0 ? zone->GetAreaNumberHint() : 1;
}

void TReader::SetZoneArea(TZone* zone, std::int32_t area) {
  // The area is kept in the reader's map and on the zone itself, so the hint still answers after
  // this reader is gone. Set both together.
  zoneAreas_[zone] = area;
  zone->SetAreaNumberHint(area);
}

TOwnerObject* TReader::FindOrAddOwner(std::string_view code) {
  std::string name(TrimBlankView(code));
  // A blank owner code stands for the owner named "1"; OwnerNumber applies the same rule, and the
  // two must agree.
  if (name.empty()) name = "1";
  if (TOwnerObject* owner = Case.Owners().FindOwnerByName(name)) return owner;
  if (ownerCount_ + 1 > 32767) return nullptr;
  TOwnerObject* owner = Case.Owners().FindOrAddOwner(ownerCount_ + 1, name, true);
  if (owner) ++ownerCount_;
  return owner;
}

std::int32_t TReader::OwnerNumber(std::string_view code) {
  std::string name(TrimBlankView(code));
  if (name.empty()) name = "1";
  if (const TOwnerObject* owner = Case.Owners().FindOwnerByName(name)) return owner->GetNumber();
  // For an unknown owner this is the number FindOrAddOwner would give next, without creating
  // anything. It holds only as long as no other owner is added in between.
  return ownerCount_ + 1;
}

TBus* TReader::NewBus(std::string_view name, double kV, TZone* zone, TOwnerObject* owner, std::string_view memo) {
  if (Case.BusCount() >= KyMaxBuses) {
    // The warning comes once, on the first bus that does not fit; later ones are dropped without a
    // line of their own.
    if (!Result.BusTableFull) Warn("The bus table is full; bus cards from here on are dropped: ");
    Result.BusTableFull = true;
    return nullptr;
  }
  const std::int32_t number = ++busCount_;
  const std::int32_t zoneNumber = zone ? zone->GetNumber() : 1;
  const std::int32_t areaNumber = AreaOfZone(zone);
  auto* bus = new TBus(&Case, std::string(TrimBlankView(name)), number, areaNumber, zoneNumber, 0, 1.0, 0,
                       static_cast<float>(kV), 0, 0);
  if (Case.InsertBus(bus, true) == 0) return nullptr;
  // The bus is fetched again by its number, and the pointer the case returns is the one that is
  // indexed, given to its owner and handed back.
  bus = Case.GetBusByNumber(number);
  if (!bus) return nullptr;
  // Without this entry FindBus could not find the bus for any later card.
  names_[NameKey(bus->GetName())].push_back(bus);
  if (owner) owner->TakeBus(bus);
  if (!memo.empty()) bus->SetMemo(std::string(memo));
  return bus;
}

void TReader::ForgetBus(TBus* bus) {
  auto it = names_.find(NameKey(bus->GetName()));
  // Call this while the bus and its units still exist, since its name and each pending unit's bus
  // are read here. A pending link left behind would later be used on a unit that is gone.
  if (it != names_.end()) std::erase(it->second, bus);
  // The units of the bus go with it.
  std::erase_if(PendingRemotes, [bus](const TPendingRemote& p) { return p.Gen->GetBus() == bus; });
}

const TLimitGroup* TReader::FindLimitGroup(std::string_view zone, double kV) const {
  const std::string code(TrimBlankView(zone));
  for (const TLimitGroup& group : limitGroups_) {
    if (kV < group.KVLow || kV > group.KVHigh) continue;
    // An empty zone list matches every zone. The kV limits are inclusive, but the bands leave
    // small gaps: 6.55 kV lies between 6.5 and 6.6 and gives null, so callers must expect that.
    if (group.Zones.empty() || std::find(group.Zones.begin(), group.Zones.end(), code) != group.Zones.end())
      return &group;
  }
  return nullptr;
}

TTRLine* TReader::NewBranch(TBus* from, TBus* to, std::string_view circuit, double r, double x, double b,
                            const std::array<double, 3>& ratings) {
  TBranchValues values;
  values.R = r;
  Notes.NoteBranchResistance(r, "line " + std::to_string(LineNumber));
  values.X = x;
  values.B = b;
  for (std::size_t i = 0; i < ratings.size(); ++i) values.Ratings[i] = static_cast<float>(ratings[i]);
  // The branch goes in by the numbers of its two buses, so both must already be in the case. The
  // resistance was noted above with its line number for the report Finish writes.
  return AddOrUpdateBranch(Case, false, from->GetBusNum(), to->GetBusNum(), circuit, values, -1, log_);
}

void TReader::BuildLimitGroups() {
  limitGroups_ = DefaultLimitGroups();
  for (TLimitGroup& group : limitGroups_) {
    TLimitSetValues values;
    // The contingency limits are given the same values as the normal ones.
    values.PUHigh = values.CtgPUHigh = group.High;
    values.PULow = values.CtgPULow = group.Low;
    Case.AddOrUpdateLimitSet(group.Name, values);
    // Group keeps the limit set's index plus one, so the first set is 1.
    group.Group = Case.FindLimitSetIndexByName(group.Name) + 1;
  }
}

void TReader::Run() {
  // The bands must exist before the first card is read, as FindLimitGroup searches limitGroups_.
  BuildLimitGroups();
  // The cards in reading order; one kind keeps the order of the file.
  std::vector<std::int32_t> order(static_cast<std::size_t>(lines_.Count()));
  std::iota(order.begin(), order.end(), 0);
  std::vector<int> keys(order.size());
  // The keys are worked out once for each line, so the sort compares integers and does not parse
  // the text again.
  for (std::size_t i = 0; i < order.size(); ++i) keys[i] = CardKey(lines_.Strings(static_cast<std::int32_t>(i)));
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
  });

  std::string announced = "0";
  for (const std::int32_t index : order) {
    std::string card(lines_.Strings(index));
    // The number is the card's place in the file, not in the reading order, so that messages point
    // to the right line.
    LineNumber = index + 1;
    if (TrimBlankView(card).empty()) continue;
    char type = AsciiUpperChar(card[0]);
    Dotted = type == '.';
    if (Dotted) {
      // Removing the dot moves the card one place left, so the column numbers in the handlers hold
      // for dotted and plain cards alike. A card with nothing behind its dot keeps the type '.'
      // and falls to the default case.
      card.erase(0, 1);
      if (!TrimBlankView(card).empty()) type = AsciiUpperChar(card[0]);
    }
    // Card refers to the local string, so it is good for this turn of the loop only. Whatever a
    // handler wants to keep must be copied.
    Card = card;
    switch (type) {
      case '(':
      case 'D':
      case 'Q':
      case 'Z': Log("Skipping Line: " + card); break;
      case '+': ContinuationCard(); break;
      case '/': MVABaseCard(); break;
      case 'A': AreaCard(); break;
      case 'B': BusCard(); break;
      case 'E': EquivalentBranchCard(); break;
      case 'I': InterchangeCard(); break;
      case 'L': LineCard(); break;
      case 'P': PercentChangeCard(); break;
      case 'R': RegulatorCard(); break;
      case 'T': TransformerCard(); break;
      case 'X': SwitchedReactanceCard(); break;
      default: break;
    }
    // One refused number ends the whole read: the finishing pass and the renumbering are skipped,
    // while what earlier cards put into the case stays there.
    if (!FieldError.empty()) {
      Result.ErrorText = FieldError;
      return;
    }
    const std::string kind = Dotted ? std::string(".") + type : std::string(1, type);
    // A kind is announced when it changes, not once per deck: L can appear twice, as L+ cards are
    // read after the P cards.
    if (kind != announced) {
      announced = kind;
      Log(kind + " records");
    }
  }
  Card = {};
  LineNumber = 0;
  // The finishing pass comes before the renumbering by name, so it works with the numbers given
  // while reading.
  Finish();
  Case.RenumberBusesByName();
}

// ---- MVA base, areas, interchanges, percentage changes ----

void TReader::MVABaseCard() {
  const std::string text = AsciiUpperText(TrimBlankView(Card));
  // Other cards that start with a slash are passed over in silence.
  if (text.compare(1, 8, "MVABASE=") != 0 && text.compare(1, 9, "MVA_BASE=") != 0) return;
  std::string_view value = Card.substr(Card.find('=') + 1);
  // The value ends at the backslash: "/MVABASE=100\" leaves "100". With no backslash, find gives
  // npos and the rest of the card is taken.
  value = value.substr(0, value.find('\\'));
  value = TrimBlankView(value);
  double base = 100;
  if (!StringClass::TryValToDouble(value, base) || !(base > 0) || !std::isfinite(base)) base = 100;
  std::string message;
  TTesSolutionOptions::setSBase(base, message);
  // The shared solution option and the reader's own copy change together. CardKey puts this card
  // first, so the MW values of the cards after it are divided by the new base.
  Base = base;
}

void TReader::AreaCard() {
  // AO cards carry nothing that is read here.
  if (Field(Card, 2, 2) == "O") return;
  const std::string name = Trimmed(Card, 4, 13);
  const std::string slack = Trimmed(Card, 14, 21);
  const double slackKV = KV(Card, 22, 25);
  const double exportMW = Plain(Card, 26, 34, 0);
  TArea* area = Case.GetAreaByName(name);
  // The export on the card is used only for an area that is new; one already in the case keeps its
  // interchange and gains the remark, slack and zones.
  if (!area) area = AddArea(name, exportMW / Base);
  if (!area) {
    Warn("The area table is full; area card dropped: ");
    return;
  }
  const std::string remark = Trimmed(Card, 81, 0);
  area->SetMemo(area->GetMemo() + "; " + remark);
  // Area cards are read before bus cards, so the slack bus may not exist yet. Its name and kV are
  // kept for SetAreaSlacks.
  if (!slack.empty()) AreaSlacks.push_back({area, slack, slackKV});
  // The zone codes are split at blanks, not taken from fixed columns, so "01 02  M4" gives three
  // zones whatever their spacing.
  const std::string_view zones = Field(Card, 35, 80);
  std::size_t at = 0;
  while (at < zones.size()) {
    while (at < zones.size() && zones[at] == ' ') ++at;
    std::size_t end = at;
    while (end < zones.size() && zones[end] != ' ') ++end;
    // Once the zone table is full, the remaining codes are skipped without a warning.
    if (end > at && Case.ZoneCount() < KyMaxZones) {
      if (TZone* zone = Case.AddZone(nullptr, zoneCount_ + 1, false, zones.substr(at, end - at))) {
        ++zoneCount_;
        SetZoneArea(zone, area->GetNumber());
      }
    }
    at = end;
  }
}

void TReader::InterchangeCard() {
  TArea* first = Case.GetAreaByName(Trimmed(Card, 4, 13));
  TArea* second = Case.GetAreaByName(Trimmed(Card, 15, 24));
  if (!first || !second || first == second) return;
  // The amounts outside transactions are cleared for both areas, leaving the interchange to the
  // transactions.
  first->SetUnspecifiedInterchange(0);
  second->SetUnspecifiedInterchange(0);
  first->AddStudyTransaction(second, "1", Plain(Card, 27, 34, 0) / Base, true);
}

void TReader::PercentChangeCard() {
  // The test on column 2 keeps Card[1] from being read on a card of one character.
  const char subtype = Field(Card, 2, 2).empty() ? ' ' : Card[1];
  // The fields are multipliers, not percentages: 1.05 raises a value by 5 percent, and a blank
  // leaves it as it is.
  const auto factor = [&](int a, int b) { return Plain(Card, a, b, 1.0); };
  const double loadMW = factor(10, 14), loadMvar = factor(16, 20), genMW = factor(22, 26), genMvar = factor(28, 32);
  std::vector<std::string> list;
  const bool byOwner = subtype == 'B' || subtype == 'O';
  const bool byZone = subtype == 'C' || subtype == 'N' || subtype == 'Z';
  // Owner cards list up to twelve two-column codes at columns 35, 38 and so on to 68. The zone
  // cards and type D below use three-column codes every four columns, up to eleven of them.
  if (byOwner)
    for (int c = 35; c <= 68; c += 3) {
      std::string code = Trimmed(Card, c, c + 1);
      if (!code.empty()) list.push_back(std::move(code));
    }
  if (byZone || subtype == 'D')
    for (int c = 35; c <= 75; c += 4) {
      std::string code = Trimmed(Card, c, c + 2);
      if (!code.empty()) list.push_back(std::move(code));
    }
  std::vector<TBusLoad*> loads;
  std::vector<TGen*> gens;
  if (byOwner) {
    const TOwnerObject* owner = Case.Owners().FindOwnerByName(Trimmed(Card, 4, 6));
    if (!owner) return;
    std::vector<const TZone*> zones;
    for (const std::string& code : list) zones.push_back(Case.GetZoneByName(code));
    const auto inZones = [&](const TBus* bus) {
      // A card with no zone codes applies to the owner's equipment in every zone.
      return list.empty() || std::find(zones.begin(), zones.end(), bus->GetZone()) != zones.end();
    };
    for (TBus* bus : Case.Buses()) {
      if (!inZones(bus)) continue;
      for (TBusLoad* load : bus->Loads())
        if (load->GetOwnerNum() == owner->GetNumber()) loads.push_back(load);
      for (TGen* gen : bus->Generators())
        if (gen->GetOwnerList() ? gen->GetOwnerList()->Count() > 0 && gen->GetOwnerList()->Entries()[0].Number == owner->GetNumber()
                             : bus->GetOwnerNum() == owner->GetNumber())
          gens.push_back(gen);
    }
  } else if (byZone) {
    const TZone* zone = Case.GetZoneByName(Trimmed(Card, 4, 5));
    if (!zone) return;
    std::vector<std::int32_t> owners;
    for (const std::string& code : list)
      if (const TOwnerObject* owner = Case.Owners().FindOwnerByName(code)) owners.push_back(owner->GetNumber());
    for (TBus* bus : Case.Buses()) {
      for (TGen* gen : bus->Generators()) gens.push_back(gen);
      // Codes that name no known owner leave owners empty while list is not, so no load is picked,
      // rather than all of them.
      if (!list.empty() && std::find(owners.begin(), owners.end(), bus->GetOwnerNum()) == owners.end()) continue;
      for (TBusLoad* load : bus->Loads()) {
        // A load's own zone counts before that of its bus, so a load can be picked although its
        // bus lies in another zone.
        const std::int32_t zoneNumber = load->GetZoneNum() > 0 ? load->GetZoneNum() : bus->GetZoneNum();
        if (zoneNumber == zone->GetNumber()) loads.push_back(load);
      }
    }
  } else {
    for (TBus* bus : Case.Buses()) {
      for (TBusLoad* load : bus->Loads()) loads.push_back(load);
      for (TGen* gen : bus->Generators()) gens.push_back(gen);
    }
  }
  // The MW factor goes to the power, current and impedance parts alike, and so does the Mvar
  // factor, which keeps the mix of the load. With both at 1 nothing is rewritten.
  if (loadMW != 1 || loadMvar != 1)
    for (TBusLoad* load : loads)
      load->SetParts(static_cast<float>(load->GetSMW() * loadMW), static_cast<float>(load->GetSMvar() * loadMvar),
                     static_cast<float>(load->GetIMW() * loadMW), static_cast<float>(load->GetIMvar() * loadMvar),
                     static_cast<float>(load->GetZMW() * loadMW), static_cast<float>(load->GetZMvar() * loadMvar));
  if (genMW != 1 || genMvar != 1)
    for (TGen* gen : gens) {
      gen->SetMW(static_cast<float>(gen->GetGenMW() * genMW));
      gen->SetMvar(static_cast<float>(gen->GetMvar() * genMvar));
    }
}

// ---- The finishing pass ----

void TReader::Finish() {
  // The order of these steps counts. Remote links must be set before remote regulation is built,
  // connections must exist before SpreadVoltages walks them, and the voltages must be final before
  // flows are calculated. Slacks are matched while the unknown area is still whole.
  ResolvePendingRemotes();
  Notes.Write(log_, lines_.FileName());
  FoldConverterTransformers();
  Case.CreateBusConnections();
  SpreadVoltages();
  SetAreaSlacks();
  // Which units and shunts regulate which buses, as the cards left them.
  Case.BuildRemoteRegulation(true, true);
  ShareRemoteRegulation();
  Case.ProcessMultiSectionLines(0);
  Case.CalculateBranchFlows(false);
  SplitUnknownArea();
}

void TReader::SpreadVoltages() {
  std::vector<char> visited(static_cast<std::size_t>(Case.BusCount()) + 1, 0);
  const auto slot = [](const TBus* bus) { return static_cast<std::size_t>(bus->GetTableIndex()); };
  // Depth first over zero-impedance branches, without recursion.
  const auto spread = [&](TBus* start) {
    std::vector<TBus*> stack{start};
    visited[slot(start)] = 1;
    while (!stack.empty()) {
      TBus* bus = stack.back();
      stack.pop_back();
      for (const TConnection& connection : bus->Connections()) {
        TTRLine* branch = connection.GetBranch();
        if (!branch || !IsZeroImpedance(*branch)) continue;
        TBus* far = branch->GetFromBus() == bus ? branch->GetToBus() : branch->GetFromBus();
        // A bus is marked before it is stacked, so loops and parallel zero-impedance branches
        // cannot bring it back.
        if (!far || slot(far) >= visited.size() || visited[slot(far)]) continue;
        visited[slot(far)] = 1;
        // Only the magnitude is copied; the far bus keeps its own angle.
        far->SetVoltPolar(bus->GetVoltPU(), far->GetAngleRad());
        stack.push_back(far);
      }
    }
  };
  // Buses whose units hold their own voltage go first, so their setpoint wins over the voltage on
  // a neighbour's card: a unit bus at 1.02 joined to a bus at 1.00 makes both 1.02. If two such
  // buses are joined, the first in table order decides. The second loop then evens out the groups
  // with no such unit, from their first connected bus.
  for (TBus* bus : Case.Buses()) {
    if (slot(bus) >= visited.size() || visited[slot(bus)] || !bus->IsConnected() || !bus->HasOnlineAVRGen()) continue;
    if (bus->GetRegulatedBus(true) != bus) continue;
    bus->SetVoltPolar(bus->GetGenVoltSetpoint(), bus->GetAngleRad());
    spread(bus);
  }
  for (TBus* bus : Case.Buses())
    if (slot(bus) < visited.size() && !visited[slot(bus)] && bus->IsConnected()) spread(bus);
}

void TReader::SetAreaSlacks() {
  for (const TAreaSlack& slack : AreaSlacks) {
    TBus* bus = FindBus(slack.BusName, slack.BusKV);
    if (!bus) continue;
    if (bus->GetArea() != slack.Area) {
      Log("For Area " + slack.Area->GetName() + ", the slack bus " + bus->GetNameNomVoltText() +
          " is not in the area.  Setting ignored.");
      continue;
    }
    // The first slack that fits is kept; a later card, or a slack the area already had, does not
    // replace it.
    if (slack.Area->GetSlackBus()) continue;
    slack.Area->SetSlackBus(bus);
    slack.Area->SetAGCStatus(KyAGCAreaSlack);
  }
}

void TReader::ShareRemoteRegulation() {
  // The generators that hold each bus's voltage, in bus table order.
  std::unordered_map<const TBus*, std::vector<TGen*>> regulators;
  std::vector<const TBus*> regulated;
  for (TBus* bus : Case.Buses())
    for (TGen* gen : bus->Generators()) {
      if (!gen->GetAVR() || !gen->GetRegBus()) continue;
      auto& list = regulators[gen->GetRegBus()];
      if (list.empty()) regulated.push_back(gen->GetRegBus());
      list.push_back(gen);
    }
  bool announced = false;
  // Walking the bus table instead of the unordered map keeps the order of the log lines the same
  // from run to run.
  for (const TBus* bus : Case.Buses()) {
    const auto it = regulators.find(bus);
    if (it == regulators.end()) continue;
    double sum = 0;
    int unspecified = 0, specified = 0;
    for (const TGen* gen : it->second) {
      const double percent = gen->GetRMPCT();
      // A share below 0.01 counts as not given.
      if (percent < 0.01) {
        ++unspecified;
      } else {
        ++specified;
        sum += percent;
      }
    }
    if (unspecified == 0) continue;
    if (!announced) {
      Log("Some Remotely Regulating BG records have no Remote Percentage specified.  The following values are being "
          "assigned.");
      announced = true;
    }
    // The units without a share split what is left of 100: with 60 given and two units blank, each
    // gets 20. When the given shares already reach 95, little or nothing is left, so a blank unit
    // gets their average: two units at 50 give a third one 50. A lone unit with no share gets 100.
    const double share = sum >= 95 && specified > 0 ? sum / specified : (100 - sum) / unspecified;
    for (TGen* gen : it->second)
      if (gen->GetRMPCT() < 0.01) {
        gen->SetRMPCT(static_cast<float>(share));
        Log("   " + FormatRealWithDecimalsDot(5, 1, share) + " " + gen->whoAmI(4, 0));
      }
  }
}

void TReader::SplitUnknownArea() {
  if (!UnknownArea) return;
  // Islands over the closed branches and DC lines, numbered in bus table order.
  const std::size_t n = static_cast<std::size_t>(Case.BusCount());
  // A union-find over table indexes: each entry points towards the representative of its island,
  // and join links two representatives. Buses start out as islands of their own.
  std::vector<std::size_t> parent(n + 1);
  std::iota(parent.begin(), parent.end(), 0);
  const std::function<std::size_t(std::size_t)> root = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  const auto join = [&](const TBus* a, const TBus* b) {
    if (!a || !b) return;
    const auto ia = static_cast<std::size_t>(a->GetTableIndex()), ib = static_cast<std::size_t>(b->GetTableIndex());
    if (ia > n || ib > n) return;
    parent[root(ia)] = root(ib);
  };
  for (TTRLine* branch = Case.FirstBranch(); branch; branch = branch->NextBranch())
    if (branch->GetStatus()) join(branch->GetFromBus(), branch->GetToBus());
  for (int i = 1; i <= Case.DCLineCount(); ++i)
    if (const TDCLine* line = Case.GetDCLine(i)) join(line->GetRectifierBus(), line->GetInverterBus());
  std::vector<std::size_t> islands;
  std::unordered_map<std::size_t, std::vector<TBus*>> members;
  for (TBus* bus : Case.Buses()) {
    // Islands are traced through the whole network, but only buses of the unknown area are
    // collected. Two groups of them joined through a known area therefore stay together.
    if (bus->GetArea() != UnknownArea) continue;
    const std::size_t r = root(static_cast<std::size_t>(bus->GetTableIndex()));
    auto& list = members[r];
    if (list.empty()) islands.push_back(r);
    list.push_back(bus);
  }
  if (islands.empty()) {
    UnknownArea = nullptr;
    return;
  }
  std::size_t largest = 0;
  // The strict comparison keeps the earlier island when two are the same size.
  for (std::size_t k = 1; k < islands.size(); ++k)
    if (members[islands[k]].size() > members[islands[largest]].size()) largest = k;
  for (std::size_t k = 0; k < islands.size(); ++k) {
    const std::string name = "Unknown" + std::to_string(k + 1);
    // The largest island keeps the existing area object, so its buses need no move. Names follow
    // the island's position: sizes 3, 10 and 2 rename the old area to "Unknown2" and create
    // "Unknown1" and "Unknown3".
    if (k == largest) {
      UnknownArea->SetName(name);
      continue;
    }
    TArea* area = AddArea(name, 0);
    // With no room for another area, the islands not yet moved stay together in the unknown area.
    if (!area) break;
    for (TBus* bus : members[islands[k]]) Case.MoveBusToArea(bus, area, true, false, false);
  }
  UnknownArea = nullptr;
}

}  // namespace ipf

void ReadIPFCards(TFileStringList& lines, TPowerSystem& ownerCase, IKyLogSink* log, TIPFReadResult& result) {
  // The result is cleared first, since the reader adds to its warning count and sets its error
  // text by reference.
  result = TIPFReadResult{};
  ipf::TReader reader(lines, ownerCase, log, result);
  reader.Run();
}

}  // namespace ky
