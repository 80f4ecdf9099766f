// Limit violation records (see LimitViol.h).
#include "case/contingency/LimitViol.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "foundation/TextToNumber.h"
#include "network/NamedElementClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/interfaces/Nomogram.h"
#include "options/CTGOptions.h"
#include "network/interfaces/NomogramInterface.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

constexpr std::string_view kLimitViolSection = "Globals2";
const std::string kB3 = "   ";

std::string LimitViolLog(std::string_view key) { return WideToUTF8(GetLogText(kLimitViolSection, key)); }
// Builds a message around a name: the half stored under the key with ":1", then the word, then the
// half stored under ":2". A key used here therefore needs both entries, while LimitViolLog takes a
// plain key.
std::string Log2(std::string_view key, std::string_view word) {
  return LimitViolLog(std::string(key) + ":1") + std::string(word) + LimitViolLog(std::string(key) + ":2");
}

// Doubling lets a quote character stand inside quoted text without ending it; SplitKeyItems turns
// '' back into one quote. With q = ' the text O'Hare becomes O''Hare.
std::string Doubled(std::string_view text, char q) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == q) out += q;
  }
  return out;
}

// Enclosed in Q with Q doubled inside (with a single quote, double quotes doubled too).
std::string Enclose(std::string_view text, std::string_view q) {
  // An empty quote means the caller wants bare text, and the return also keeps q[0] below from
  // reading an empty view.
  if (q.empty()) return std::string(text);
  std::string inner = Doubled(text, q[0]);
  // A single-quoted item is nested in the double-quoted key that GetElementKeyText builds, so its
  // double quotes are doubled as well.
  if (q[0] == '\'') inner = Doubled(inner, '"');
  return std::string(q) + inner + std::string(q);
}

TKyLabelObjectManager* Labels(TPowerSystem* ps) { return ps ? ps->LabelManager() : nullptr; }

// Gives an empty text when the case, its label manager or the object is null. Callers take empty
// as "no label" and fall back to a number or a name.
std::string LabelOf(TPowerSystem* ps, const TKyObject* object) {
  TKyLabelObjectManager* labels = Labels(ps);
  return labels && object ? labels->GetLabelText(object, std::nullopt, false) : std::string();
}

TKyObject* ByLabel(TPowerSystem& ps, std::string_view label, std::string_view type) {
  TKyLabelObjectManager* labels = Labels(&ps);
  return labels ? labels->FindObjectByLabel(TrimCopy(label), type) : nullptr;
}

// Style 1 writes name and nominal kV, style 2 the label, any other style the number. A bus without
// a label falls through to its number, so style 2 still yields a usable key. Numbers are not
// quoted, since they hold no blanks.
std::string BusKey(TPowerSystem* ps, const TBus* bus, int style, std::string_view q) {
  if (!bus) return "0";
  if (style == 1) return Enclose(bus->GetNameNomVoltText(), q);
  if (style == 2) {
    const std::string label = LabelOf(ps, bus);
    if (!label.empty()) return Enclose(label, q);
  }
  return std::to_string(bus->GetBusNum());
}

// A bus by number, else by name_kV, else by label.
TBus* FindBusText(TPowerSystem& ps, std::string_view text) {
  const std::string t = TrimCopy(text);
  if (t.empty()) return nullptr;
  // Text that is wholly a number is settled here, whatever the lookup returns: a bus whose label
  // is made of digits can't be reached by that label.
  if (auto n = WholeTextToInt(t)) return ps.GetBusByNumber(*n);
  std::vector<TBus*> buses;
  ps.GetBusesByNameKV(UpperTrim(t), buses);
  // Several buses may share a name and voltage; the first one found is taken.
  if (!buses.empty()) return buses.front();
  return dynamic_cast<TBus*>(ByLabel(ps, t, "Bus"));
}

// Branch key items: blanks separate, single quotes group ('' stands for '), "//" ends.
std::vector<std::string> SplitKeyItems(std::string_view text) {
  std::vector<std::string> items;
  std::string item;
  // quoted is true between single quotes. any records that an item has begun, which a quote alone
  // is enough to do, so that blanks between items don't add entries.
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '\'') {
        // Two quotes in a row inside a group are one literal quote; the extra step of i skips the
        // second, which would otherwise close the group. 'O''Hare 138' gives the single item
        // O'Hare 138.
        if (i + 1 < text.size() && text[i + 1] == '\'') {
          item += '\'';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        item += c;
      }
      continue;
    }
    // This test is reached only outside quotes, so a "//" within a quoted name is kept as text.
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') break;
    if (c == '\'') {
      quoted = any = true;
    } else if (c == ' ' || c == '\t') {
      if (any) items.push_back(TrimCopy(item));
      item.clear();
      any = false;
    } else {
      item += c;
      any = true;
    }
  }
  // The last item has no blank after it to push it, so it is added here. An item left unfinished
  // by a missing closing quote is kept too.
  if (any) items.push_back(TrimCopy(item));
  // A quoted group that is empty or blank would otherwise count as an item and shift the positions
  // that FindElementByKeyText relies on.
  std::erase_if(items, [](const std::string& s) { return s.empty(); });
  return items;
}

// Only the first letter decides: FROMTO gives 1, TOFROM gives -1. Words shorter than two
// characters and other words give 0, meaning no direction.
std::int8_t DirectionWord(std::string_view word) {
  const std::string w = UpperTrim(word);
  if (w.size() < 2) return 0;
  return w[0] == 'F' ? 1 : (w[0] == 'T' ? -1 : 0);
}

// A segment of a nomogram shares kinds 4 and 9 with plain interfaces, so the element's type is
// what tells them apart. A null element gives false.
bool IsNomogramSegment(const TKyObject* element) {
  return dynamic_cast<const TNomogramInterface*>(element) != nullptr;
}

std::string Fixed(int width, int decimals, double value) { return FormatRealWithDecimals(width, decimals, value); }
std::string Dot(int width, int decimals, double value) { return FormatRealWithDecimalsDot(width, decimals, value); }

}  // namespace

// The argument picks the set of thresholds, and the second index picks the test: 0 for the base
// case mode, 1 for NeverLess, 2 for AlwaysMore. ApplyBaseCaseRule uses the result, so the options
// are read once per rule and not once per record.
TBaseCaseRule ContingencyBaseCaseRule(int threshold) {
  TBaseCaseRule rule;
  rule.Mode = TCTGOptions::getCTG_WhatToDoWithBC();
  rule.NeverLess = TCTGOptions::getCTG_WhatToDoWithBCFlag(1);
  rule.AlwaysMore = TCTGOptions::getCTG_WhatToDoWithBCFlag(2);
  rule.BaseCaseThreshold = TCTGOptions::getCTG_BCThreshold(threshold, 0);
  rule.NeverLessThreshold = TCTGOptions::getCTG_BCThreshold(threshold, 1);
  rule.AlwaysMoreThreshold = TCTGOptions::getCTG_BCThreshold(threshold, 2);
  return rule;
}

const TKyObjectClass& TLimitViol::StaticClass() {
  // Built on the first call and shared from then on; the language makes this initialization happen
  // once even when threads race to it.
  static const TNamedObjectClass cls(LimitViolClassSpec(), "LimitViol", u"Limit Violation", u"Contingency");
  return cls;
}

TLimitViol::TLimitViol(TPowerSystem* ps, TKyObject* element, TBus* violBus, std::int8_t direction,
                       std::uint8_t kind, float value, float limit, TLimitViol** tail)
    : Value(value), Limit(limit), System(ps), Direction(direction), Kind(kind), Element(element),
      ViolBus(violBus) {
  if (tail) {
    // tail points at the caller's last-record pointer. The old last record is linked to this one,
    // then the pointer moves on. It must really be the last: an existing Next would be overwritten
    // and the records behind it lost. With a null tail the record stands alone.
    if (*tail) (*tail)->Next = this;
    *tail = this;
  }
}

// Deletes neither the element nor the bus, which the record merely points to, nor the Next record.
// Whoever frees a chain must read Next before deleting, as TLimitViolChain::Clear does.
TLimitViol::~TLimitViol() {
  System = nullptr;
  Element = nullptr;
  ViolBus = nullptr;
}

// ---- Values ----

double TLimitViol::GetValue() const {
  // Value stays stored without the display unit's multiplier, which is applied here for power
  // kinds alone. Text records and the stream use the raw fields, so what they hold does not depend
  // on the unit chosen for display.
  return lv_kind::IsPower(Kind) ? Value * static_cast<double>(PowerUnitMultiplier()) : Value;
}
double TLimitViol::GetLimit() const {
  return lv_kind::IsPower(Kind) ? Limit * static_cast<double>(PowerUnitMultiplier()) : Limit;
}

// Divisor that turns GetValue and GetLimit into per unit. Zero means that no base can be formed,
// and GetValuePU and GetLimitPU test for it before dividing. Voltage and the remaining kinds use
// 1, which leaves their values as they are.
double TLimitViol::GetPUBase() const {
  if (lv_kind::IsPower(Kind)) return GetDisplaySBase();
  if (Kind == 1 || Kind == 6) {
    const auto* branch = dynamic_cast<const TTRLine*>(Element);
    const TBus* bus = branch ? branch->GetFromBus() : nullptr;
    if (!bus || bus->GetNomVolt() <= 0) return 0;
    // Base current in amps from MVA and kV, taken at the from bus. With a 100 MVA base and 138 kV:
    // 100 / (1.732 * 138) * 1000 = about 418.4 A.
    return GetSBase() / (std::sqrt(3.0) * bus->GetNomVolt()) * 1000.0;
  }
  return 1;
}

double TLimitViol::GetValuePU(bool signByDirection, bool signWanted) const {
  const double base = GetPUBase();
  if (base == 0) return 0;
  double v = GetValue() / base;
  // The sign turns only when both flags are set, for the branch kinds, and for a negative
  // direction (to-from). Other kinds keep the sign of the stored value.
  if (signByDirection && signWanted && (Kind == 0 || Kind == 1 || Kind == 5 || Kind == 6) && Direction < 0)
    v = -v;
  return v;
}

double TLimitViol::GetLimitPU() const {
  const double base = GetPUBase();
  return base == 0 ? 0 : GetLimit() / base;
}

double TLimitViol::GetPercent() const {
  const double limit = GetLimit();
  // A zero limit yields 0 percent instead of a division by zero, so such a record can't win in
  // FindWorstOfKind, which needs more than 0.
  if (limit == 0) return 0;
  const double p = GetValue() / limit * 100.0;
  // The sign of an interface flow tells its direction, so the loading is taken as a magnitude:
  // -110 against a limit of 100 counts as 110 percent.
  return dynamic_cast<const TInterface*>(Element) ? std::fabs(p) : p;
}

// ---- Texts ----

std::string TLimitViol::whoAmI(int style, int width) const {
  const std::string w = Element ? Element->whoAmI(style, width) : std::string();
  const double value = GetValue(), limit = GetLimit();
  const double percent = limit == 0 ? 0 : value / limit * 100.0;
  switch (Kind) {
    case 0: case 1: case 5: case 6:
      return "Branch " + w +
             ((Kind == 1 || Kind == 6) ? kB3 + "Amps: " : kB3 + " " + WideToUTF8(ApparentPowerUnitText()) + ": ") +
             Fixed(7, 1, value) + kB3 + "LIMIT: " + Fixed(7, 1, limit) + kB3 + "%: " + Fixed(7, 1, percent);
    case 2: case 3: case 7: case 8:
      return "Bus " + w + kB3 + ((Kind == 2 || Kind == 7) ? "LOW V " : "HIGH V") + kB3 + "VOLT:" + kB3 +
             Fixed(7, 4, value) + kB3 + "LIMIT: " + Fixed(7, 4, limit);
    case 4: case 9:
      return "Interface " + kB3 + w + kB3 + WideToUTF8(RealPowerUnitText()) + ": " + Fixed(7, 1, value) + kB3 +
             "LIMIT: " + Fixed(7, 1, limit) + kB3 + "%: " + Fixed(7, 1, percent);
    case 10: case 11: case 12: case 13:
      return "Bus " + w + kB3 + "DV/DQ:" + kB3 + Fixed(7, 4, value);
    case 14: case 15:
      return "Bus " + w + kB3 + "Disconnected";
    default:
      return {};
  }
}

std::string TLimitViol::GetKindKeyword(bool withChangePrefix) const {
  // Indexed by Kind, so the order is fixed: 0 to 4 are the active kinds and 5 to 9 the same five
  // with _NA, while from 10 on each active kind is directly followed by its _NA form.
  // ParseKindKeyword relies on the same layout for its offsets.
  static constexpr const char* kWords[] = {"BMVA", "BAMP", "VLOW", "VHIGH", "INTER",
                                           "BMVA_NA", "BAMP_NA", "VLOW_NA", "VHIGH_NA", "INTER_NA",
                                           "DVDQ", "DVDQ_NA", "NEG_DVDQ", "NEG_DVDQ_NA",
                                           "DISCONNECTED", "DISCONNECTED_NA"};
  // Guards the table index. The empty word also makes GetRecordText return nothing for an unknown
  // kind.
  if (Kind > 15) return {};
  std::string word = kWords[Kind];
  // Nomogram segments have no kind number of their own, so the word is replaced here;
  // ParseKindKeyword returns a separate flag for it.
  if (lv_kind::IsInterface(Kind) && IsNomogramSegment(Element))
    word = Kind == 4 ? "NOMOGRAM" : "NOMOGRAM_NA";
  return withChangePrefix && IsChange() ? "CHANGE_" + word : word;
}

// Writes the key that FindElementByKeyText reads back, followed by one blank so that the next
// field can be appended directly. A branch from bus 101 to 102, circuit 1, violated at 101 with
// direction 1 gives "101 102 1 101 FROMTO" when quoted.
std::string TLimitViol::GetElementKeyText(int keyStyle, bool quoted) const {
  const std::string q = quoted ? "\"" : "";
  if (lv_kind::IsBranch(Kind)) {
    const auto* branch = dynamic_cast<const TTRLine*>(Element);
    // An empty quoted key keeps the field's place, so the values after it stay at their token
    // positions.
    if (!branch) return q + q + " ";
    std::string text;
    const std::string label = keyStyle == 2 ? LabelOf(System, branch) : std::string();
    // Without a label the key names both ends, the circuit and the violating end, with the from
    // bus standing in when ViolBus is null. The labelled form holds no violating end; reading it
    // back sets the from bus.
    if (label.empty()) {
      text = q + BusKey(System, branch->GetFromBus(), keyStyle, "'") + " " +
             BusKey(System, branch->GetToBus(), keyStyle, "'") + " " + TrimCopy(branch->GetCircuit()) + " " +
             BusKey(System, ViolBus ? ViolBus : branch->GetFromBus(), keyStyle, "'");
    } else {
      text = q + Enclose(label, "'") + " ";
    }
    if (Direction < 0) text += " TOFROM";
    if (Direction > 0) text += " FROMTO";
    return text + q + " ";
  }
  if (lv_kind::IsInterface(Kind)) {
    if (const auto* segment = dynamic_cast<const TNomogramInterface*>(Element)) {
      const TNomogram* nomogram = segment->GetNomogram();
      const std::string name = nomogram ? nomogram->GetName() : std::string();
      const std::string label = keyStyle == 2 ? LabelOf(System, nomogram) : std::string();
      // The segment is written as name, underscore and number. FindElementByKeyText splits at the
      // last underscore to undo this.
      const std::string number = std::to_string(segment->GetSegmentNumber());
      if (label.empty()) return q + name + "_" + number + q + " ";
      return Enclose(label, q) + "_" + number + " ";
    }
    const auto* face = dynamic_cast<const TInterface*>(Element);
    const std::string name = face ? face->GetName() : std::string();
    const std::string label = keyStyle == 2 ? LabelOf(System, face) : std::string();
    if (label.empty()) return q + name + q + " ";
    return Enclose(label, q) + " ";
  }
  return BusKey(System, dynamic_cast<const TBus*>(Element), keyStyle, q) + " ";
}

// Field order is kind, key, limit, value, then the optional PTDF, OTDF, base case value and CHANGE
// or LIMIT. The limit comes before the value, as ParseRecord expects. The numbers go through the
// Dot helper, not the Fixed one used for display texts.
std::string TLimitViol::GetRecordText(int keyStyle, bool withKind) const {
  const std::string word = GetKindKeyword(false);
  if (word.empty()) return {};
  std::string text = (withKind ? word + " " : std::string()) + GetElementKeyText(keyStyle, true) +
                     Dot(10, 5, Limit) + " " + Dot(10, 5, Value);
  const std::string tail = HasBaseCaseValue()
                               ? " " + Dot(8, 5, BaseCaseValue) + " " + (IsChange() ? "CHANGE" : "LIMIT")
                               : std::string();
  // The fields are found by position, so a base case value without factors needs two placeholders.
  // ParseRecord fails to read "none" as a number, leaves the PTDF flag off and still finds the
  // base value in its place.
  if (HasPTDF())
    text += " " + Dot(8, 4, PTDF) + " " + Dot(8, 4, OTDF) + tail;
  else if (HasBaseCaseValue())
    text += " none none" + tail;
  return text;
}

std::string TLimitViol::GetCategoryText(const TKyObject* element, std::uint8_t kind) {
  const bool nomogram = IsNomogramSegment(element);
  switch (kind) {
    case 0: case 5: return "Branch " + WideToUTF8(ApparentPowerUnitText());
    case 1: case 6: return "Branch Amp";
    case 2: case 7: return "Bus Low Volts";
    case 3: case 8: return "Bus High Volts";
    case 4: case 9: return (nomogram ? "Nomogram " : "Interface ") + WideToUTF8(RealPowerUnitText());
    case 10: case 11: return "Bus dV/dQ";
    case 12: case 13: return "Bus Neg dV/dQ";
    case 14: case 15: return "Bus Disconnected";
    default: return {};
  }
}

// Static, so it works from the parts of a violation without a record. With a direction the buses
// are listed in the sense of the flow: direction -1 puts the to bus first.
// FindElementByReadableText reads that order back into a direction.
std::string TLimitViol::GetReadableElementText(std::uint8_t kind, const TKyObject* element, const TBus* violBus,
                                               std::int8_t direction) {
  if (lv_kind::IsBranch(kind)) {
    const auto* b = dynamic_cast<const TTRLine*>(element);
    if (!b) return {};
    if (direction == 0) return b->whoAmIDirected(false, 2, 0);
    const TBus* first = direction >= 1 ? b->GetFromBus() : b->GetToBus();
    const TBus* second = direction >= 1 ? b->GetToBus() : b->GetFromBus();
    return first->whoAmI(2, 0) + " -> " + second->whoAmI(2, 0) + " CKT " + TrimCopy(b->GetCircuit()) + " at " +
           (violBus ? violBus->whoAmI(1, 0) : std::string());
  }
  if (lv_kind::IsInterface(kind)) {
    const auto* face = dynamic_cast<const TInterface*>(element);
    return BlankPadRight(face ? face->GetName() : std::string(), 12);
  }
  return element ? element->whoAmI(2, 0) + " " : std::string();
}

// Reverses GetReadableElementText. A text that can't be resolved leaves element null. direction
// and violBus are written only by the directed branch form, so the caller must set them
// beforehand.
void TLimitViol::FindElementByReadableText(std::uint8_t kind, std::string_view text, TPowerSystem& ps,
                                           TKyObject*& element, TBus*& violBus, std::int8_t& direction) {
  element = nullptr;
  // The search below is for upper-case " CKT " and " AT ", although the written text has a
  // lower-case "at"; raising the whole text makes both match. Interface names are looked up from
  // the text as given.
  const std::string t = AsciiUpperText(TrimCopy(text));
  auto bus = [&](std::string part) {
    int style = 2;
    return TBus::FindByDescription(part, style, &ps);
  };
  if (lv_kind::IsBranch(kind)) {
    const std::size_t arrow = t.find("->");
    if (arrow == std::string::npos) {
      element = TTRLine::FindByDescriptionText(t, &ps);
      return;
    }
    // Each mark is searched for from the previous one onward, so the pieces can't overlap. The
    // offsets used below are the lengths of the marks: 2 for "->", 5 for " CKT " and 4 for " AT ".
    const std::size_t ckt = t.find(" CKT ", arrow);
    const std::size_t at = ckt == std::string::npos ? ckt : t.find(" AT ", ckt);
    if (ckt == std::string::npos || at == std::string::npos) return;
    TBus* first = bus(t.substr(0, arrow));
    TBus* second = bus(t.substr(arrow + 2, ckt - arrow - 2));
    if (!first || !second) return;
    TTRLine* b = first->FindBranch(second, TrimCopy(t.substr(ckt + 5, at - ckt - 5)));
    element = b;
    // The first bus named is where the direction starts. If it is the branch's from bus the
    // direction is 1; if the branch is stored the other way round it is -1.
    direction = b ? (b->GetFromBus() == first ? 1 : -1) : 0;
    // An unknown violating bus doesn't fail the lookup; the caller's violBus is kept as it was.
    if (TBus* v = bus(t.substr(at + 4))) violBus = v;
    return;
  }
  if (lv_kind::IsInterface(kind)) {
    element = ps.FindInterfaceByName(TrimCopy(text));
    return;
  }
  element = bus(t);
}

// Takes the highest nominal voltage involved, so a 345/138 kV transformer shows 345.0. An
// interface gives "N/A" when it is empty or has even one element that is not a branch, since its
// voltage would then be incomplete.
std::string TLimitViol::GetNomKVText() const {
  double kv = 0;
  if (lv_kind::IsBranch(Kind)) {
    const auto* b = dynamic_cast<const TTRLine*>(Element);
    if (b) kv = std::max(b->GetFromBus()->GetNomVolt(), b->GetToBus()->GetNomVolt());
  } else if (lv_kind::IsInterface(Kind)) {
    const auto* face = dynamic_cast<const TInterface*>(Element);
    if (!face || face->ElementCount() == 0) return "N/A";
    for (const auto& e : face->Elements()) {
      const TTRLine* b = e->GetBranch();
      if (!b) return "N/A";
      kv = std::max<double>({kv, b->GetFromBus()->GetNomVolt(), b->GetToBus()->GetNomVolt()});
    }
  } else if (const auto* bus = dynamic_cast<const TBus*>(Element)) {
    kv = bus->GetNomVolt();
  }
  return Fixed(4, 1, kv);
}

std::string TLimitViol::GetLongDescription(int style, bool allRatings) const {
  const std::string d = Element ? Element->GetDescription(style, false) : std::string();
  const double value = GetValue(), limit = GetLimit();
  // Only a positive limit gives a percentage; zero and negative limits print 0.0.
  const double percent = limit > 0 ? value / limit * 100.0 : 0.0;
  // Shared by branches and interfaces. The record's own limit is always written; with allRatings
  // the eight ratings follow as LIMA to LIMH, each with the value's percentage of it, or 0.0 where
  // the rating is not positive.
  auto limitPart = [&](const std::vector<double>& ratings) {
    std::string text = kB3 + "LIMIT: " + Fixed(7, 1, limit) + kB3 + "%: " + Fixed(5, 1, percent);
    if (!allRatings) return text;
    for (std::size_t i = 0; i < ratings.size(); ++i)
      text += kB3 + "LIM" + std::string(1, static_cast<char>('A' + i)) + ": " + Fixed(7, 1, ratings[i]) + kB3 +
              "%: " + Fixed(5, 1, ratings[i] > 0 ? value / ratings[i] * 100.0 : 0.0);
    return text;
  };
  // Starts at zero, so a record whose element is missing or of another type prints zero ratings
  // instead of failing. The vector is indexed from 0, while the rating sets of branches and
  // interfaces are asked for as 1 to 8.
  std::vector<double> ratings(8, 0.0);
  switch (Kind) {
    case 2: case 3: case 7: case 8: {
      const bool low = Kind == 2 || Kind == 7;
      return d + kB3 + (low ? (IsChange() ? "LOW V CHANGE " : "LOW V ") : (IsChange() ? "HIGH V CHANGE " : "HIGH V")) +
             kB3 + "VOLT:" + kB3 + Fixed(7, 4, value) + kB3 + "LIMIT: " + Fixed(7, 4, limit) + kB3 +
             "Base Case Value: " + Fixed(7, 4, BaseCaseValue);
    }
    case 4: case 9:
      if (const auto* face = dynamic_cast<const TInterface*>(Element))
        for (int i = 0; i < 8; ++i) ratings[static_cast<std::size_t>(i)] = face->GetLimitOf(0, i + 1) * GetDisplaySBase();
      return d + kB3 + WideToUTF8(RealPowerUnitText()) + ": " + Fixed(7, 1, value) + limitPart(ratings) + kB3 +
             "Base Case Value: " + Fixed(7, 1, BaseCaseValue);
    case 10: case 11: case 12: case 13:
      return d + kB3 + (IsChange() ? "DV/DQ CHANGE" : "DV/DQ") + kB3 + "DV/DQ:" + kB3 + Fixed(7, 4, value) + kB3 +
             "Base Case Value: " + Fixed(7, 4, BaseCaseValue);
    case 14: case 15:
      return d + kB3 + (IsChange() ? "DISCONNECTED CHANGE" : "Disconnected") + kB3 + "DISCONNECTED";
    case 0: case 1: case 5: case 6: {
      const bool amps = Kind == 1 || Kind == 6;
      if (const auto* b = dynamic_cast<const TTRLine*>(Element)) {
        // Amps depend on the voltage level, so the kV of the violating end is used. Without that
        // bus the amp ratings print as 0.
        const double kv = ViolBus ? ViolBus->GetNomVolt() : 0.0;
        for (int i = 0; i < 8; ++i) {
          const double r = b->GetRatingMVA(i + 1);
          // The rating is per unit on the system base. With 1.2 on 100 MVA at 138 kV: 100 * 1.2 /
          // (1.732 * 138) * 1000 = about 502 A. As apparent power the same rating is multiplied by
          // the display base instead.
          ratings[static_cast<std::size_t>(i)] =
              amps ? (kv > 0 ? GetSBase() * r / (std::sqrt(3.0) * kv) * 1000.0 : 0.0) : r * GetDisplaySBase();
        }
      }
      return d + (amps ? kB3 + "Amps: " : kB3 + " " + WideToUTF8(ApparentPowerUnitText()) + ": ") + Fixed(7, 1, value) +
             limitPart(ratings) + kB3 + "Base Case Value: " + Fixed(7, 1, BaseCaseValue);
    }
    default:
      return {};
  }
}

// Reads the element's flow or voltage as it stands now and leaves the stored Value alone. Branches
// report the larger of their two ends, whichever end the record names. A missing element and the
// dV/dQ and disconnected kinds give 0.
double TLimitViol::GetPresentValue(bool dc) const {
  if (lv_kind::IsBranch(Kind)) {
    auto* b = dynamic_cast<TTRLine*>(Element);
    if (!b) return 0;
    if (Kind == 1 || Kind == 6)
      return std::max(std::fabs(b->GetAmps(b->GetFromBus(), dc)), std::fabs(b->GetAmps(b->GetToBus(), dc)));
    return std::max(b->GetMVAFlowAtBus(b->GetFromBus(), dc), b->GetMVAFlowAtBus(b->GetToBus(), dc)) * GetDisplaySBase();
  }
  if (lv_kind::IsInterface(Kind)) {
    const auto* face = dynamic_cast<const TInterface*>(Element);
    const bool contingent = System && System->UseContingentInterfaceElements(1);
    return face ? face->GetFlow(0, contingent, nullptr, 0, dc, 2) * GetDisplaySBase() : 0.0;
  }
  if (Kind == 2 || Kind == 3 || Kind == 7 || Kind == 8)
    if (const auto* bus = dynamic_cast<const TBus*>(Element)) return bus->GetVoltPU();
  return 0;
}

namespace {
// Shared by the area and substation texts; name supplies the group's name for one bus. A branch
// gives "from-to", even when both ends lie in the same group, and an empty text if either end has
// no name.
template <typename Name>
std::string GroupText(const TKyObject* element, std::uint8_t kind, Name name) {
  if (lv_kind::IsBranch(kind)) {
    const auto* b = dynamic_cast<const TTRLine*>(element);
    if (!b) return {};
    const std::string from = name(b->GetFromBus()), to = name(b->GetToBus());
    return from.empty() || to.empty() ? std::string() : from + "-" + to;
  }
  if (lv_kind::IsInterface(kind)) return "N/A";
  const auto* bus = dynamic_cast<const TBus*>(element);
  return bus ? name(bus) : std::string();
}
}  // namespace

std::string TLimitViol::GetAreaText() const {
  return GroupText(Element, Kind, [](const TBus* bus) { return bus->GetArea() ? bus->GetArea()->GetName() : std::string(); });
}

std::string TLimitViol::GetSubstationText() const {
  return GroupText(Element, Kind,
                   [](const TBus* bus) { return bus->GetSubstation() ? bus->GetSubstation()->GetName() : std::string(); });
}

// ---- Parsing ----

std::string TLimitViol::ParseKindKeyword(std::string_view text, std::uint8_t& kind, bool& change,
                                         bool& nomogram) {
  std::string t = UpperTrim(text);
  bool inactive = false;
  change = nomogram = false;
  // The suffix goes first and the prefix second. CHANGE_VLOW_NA becomes CHANGE_VLOW, then VLOW,
  // which is 2, and the inactive offset makes it 7.
  if (t.size() >= 4 && t.ends_with("_NA")) {
    inactive = true;
    t.resize(t.size() - 3);
  }
  if (t.size() > 7 && t.starts_with("CHANGE_")) {
    change = true;
    t.erase(0, 7);
  }
  int k = -1;
  if (t == "BMVA") k = 0;
  else if (t == "BAMP") k = 1;
  else if (t == "VLOW") k = 2;
  else if (t == "VHIGH") k = 3;
  else if (t == "DVDQ") k = 10;
  else if (t == "NEG_DVDQ") k = 12;
  else if (t == "DISCONNECTED") k = 14;
  else if (t == "NOMOGRAM") { k = 4; nomogram = true; }
  else if (t == "INTER") k = 4;
  if (k < 0) return std::string(text) + LimitViolLog("KYS_Log_isnotavalidviolationtype");
  // Follows the table of keywords: below 10 the inactive form lies five further on (BAMP 1,
  // BAMP_NA 6), from 10 on it is the next number (NEG_DVDQ 12, NEG_DVDQ_NA 13).
  if (inactive) k += k >= 10 ? 1 : 5;
  kind = static_cast<std::uint8_t>(k);
  return {};
}

// Returns an empty text on success. The outputs are cleared first and set for a branch only after
// its lookups have succeeded, so a failure leaves no half-filled result. violBus and direction
// stay null and 0 for buses and interfaces.
std::string TLimitViol::FindElementByKeyText(TPowerSystem& ps, std::uint8_t kind, std::string_view keyText,
                                             bool nomogram, TKyObject*& element, TBus*& violBus,
                                             std::int8_t& direction) {
  element = nullptr;
  violBus = nullptr;
  direction = 0;
  if (lv_kind::IsBranch(kind)) {
    const std::vector<std::string> items = SplitKeyItems(keyText);
    // The full form: from bus, to bus, circuit, violating bus and an optional direction word.
    // Items after the fifth are ignored.
    if (items.size() >= 4) {
      TBus* from = FindBusText(ps, items[0]);
      if (!from) return Log2("KYS_Log_FromBusOfBranchCouldNotBeFound", items[0]);
      TBus* to = FindBusText(ps, items[1]);
      if (!to) return Log2("KYS_Log_ToBusOfBranchCouldNotBeFound", items[1]);
      // Circuit identifiers are matched on their first two characters, as in
      // FindElementByStreamKey.
      TTRLine* branch = from->FindBranch(to, items[2].substr(0, 2));
      if (!branch) return Log2("KYS_Log_BranchCouldNotBeFound", keyText);
      TBus* at = FindBusText(ps, items[3]);
      if (!at) return Log2("KYS_Log_ViolatingEndOfBranchCouldNotBeFound", items[3]);
      element = branch;
      violBus = at;
      if (items.size() >= 5) direction = DirectionWord(items[4]);
      // The direction word refers to the buses in the order written. If the branch is stored the
      // other way round the sign must turn: "102 101 1 102 FROMTO" for a branch stored from 101 to
      // 102 gives -1.
      if (branch->GetFromBus() != from) direction = static_cast<std::int8_t>(-direction);
      return {};
    }
    // The labelled form: a branch label and a direction word. It names no violating end, so the
    // from bus is taken.
    if (items.size() == 2) {
      auto* branch = dynamic_cast<TTRLine*>(ByLabel(ps, items[0], "Branch"));
      if (!branch) return Log2("KYS_Log_BranchCouldNotBeFound", keyText);
      element = branch;
      violBus = branch->GetFromBus();
      direction = DirectionWord(items[1]);
      return {};
    }
    return LimitViolLog("KYS_Log_BranchDescriptionMustBeOfForm") + "\"frombus tobus ckt violationbus\"";
  }
  if (lv_kind::IsInterface(kind)) {
    const std::string text = TrimCopy(keyText);
    if (nomogram) {
      // Split at the last underscore, because the nomogram's name may hold some itself:
      // NORTH_EAST_2 is segment 2 of NORTH_EAST. A missing underscore, a bad number and an unknown
      // nomogram or segment all end in the same message.
      const std::size_t at = text.rfind('_');
      if (at != std::string::npos) {
        const std::string name = TrimCopy(text.substr(0, at));
        const auto segment = WholeTextToInt(TrimCopy(text.substr(at + 1)));
        if (segment) {
          TNomogram* n = ps.FindNomogramByName(name);
          if (!n) n = dynamic_cast<TNomogram*>(ByLabel(ps, name, "Nomogram"));
          if (n)
            if (TInterface* seg = ps.FindNomogramInterface(n->GetName(), *segment)) {
              element = seg;
              return {};
            }
        }
      }
      return Log2("KYS_Log_NomogramSegmentCouldNotBeFound", text);
    }
    TKyObject* face = ps.FindInterfaceByName(text);
    // A name wins over a label; the label is tried only when no interface bears that name.
    if (!face) face = dynamic_cast<TInterface*>(ByLabel(ps, text, "Interface"));
    if (!face) return Log2("KYS_Log_InterfaceCouldNotBeFound", text);
    element = face;
    return {};
  }
  TBus* bus = FindBusText(ps, keyText);
  if (!bus) return Log2("KYS_Log_BusCouldNotBeFound", TrimCopy(keyText));
  element = bus;
  return {};
}

// The keyword must be parsed first, since its kind and nomogram flag decide how the key is read. A
// bad keyword stops before any lookup in the case.
std::string TLimitViol::ParseKindAndKeyText(TPowerSystem& ps, std::string_view kindText,
                                            std::string_view keyText, std::uint8_t& kind,
                                            TKyObject*& element, TBus*& violBus,
                                            std::int8_t& direction, bool& change) {
  bool nomogram = false;
  std::string error = ParseKindKeyword(kindText, kind, change, nomogram);
  if (!error.empty()) return error;
  return FindElementByKeyText(ps, kind, keyText, nomogram, element, violBus, direction);
}

namespace {
std::string Unquote(std::string_view text) {
  std::string t = TrimCopy(text);
  // Needs two characters, so that a lone quote is not taken for both the opening and the closing
  // one. Quotes inside the text are left as they are.
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
  return t;
}
}  // namespace

// Token 0 is not read, as the kind comes in through kindText; key, limit and value are tokens 1 to
// 3. On failure it returns null with the message in error, and nothing has been created or linked
// to tail.
TLimitViol* TLimitViol::ParseRecord(TPowerSystem& ps, const std::vector<std::string>& tokens,
                                    std::string_view kindText, TLimitViol** tail, std::string& error) {
  error.clear();
  if (tokens.size() < 4) {
    error = LimitViolLog("KYS_Log_NotEnoughParametersIncluded") + "{" + std::string(kindText) +
            " \"object desc\" limit value }";
    return nullptr;
  }
  std::uint8_t kind = 0;
  TKyObject* element = nullptr;
  TBus* bus = nullptr;
  std::int8_t direction = 0;
  bool change = false;
  error = ParseKindAndKeyText(ps, kindText, Unquote(tokens[1]), kind, element, bus, direction, change);
  if (!error.empty()) return nullptr;
  bool ok = false;
  const double limit = DotOrLocaleStrToRealCheck(tokens[2], ok, 0);
  if (!ok) {
    error = LimitViolLog("KYS_Log_InvalidLimitSpecified") + tokens[2];
    return nullptr;
  }
  const double value = DotOrLocaleStrToRealCheck(tokens[3], ok, 0);
  if (!ok) {
    error = LimitViolLog("KYS_Log_InvalidValueSpecified") + tokens[3];
    return nullptr;
  }
  // Created only after the required fields have been read, because the constructor already links
  // the record into the caller's chain. The optional fields below can no longer fail it; an
  // unreadable one is left out.
  auto* record = new TLimitViol(&ps, element, bus, direction, kind, static_cast<float>(value),
                                static_cast<float>(limit), tail);
  // The two factors come as a pair, so a record with just one is read without either. The PTDF
  // decides whether they count; an unreadable OTDF after a good PTDF becomes 0.
  if (tokens.size() >= 6) {
    const double ptdf = DotOrLocaleStrToRealCheck(tokens[4], ok, 0);
    if (ok) {
      record->PTDF = static_cast<float>(ptdf);
      bool ok6 = false;
      const double otdf = DotOrLocaleStrToRealCheck(tokens[5], ok6, 0);
      record->OTDF = ok6 ? static_cast<float>(otdf) : 0.0F;
      record->SetFlag(kHasPTDF, true);
    }
  }
  if (tokens.size() >= 7) {
    const double base = DotOrLocaleStrToRealCheck(tokens[6], ok, 0);
    if (ok) {
      record->BaseCaseValue = static_cast<float>(base);
      record->SetFlag(kHasBaseCaseValue, true);
    }
  }
  if (tokens.size() >= 8) {
    const std::string word = UpperTrim(tokens[7]);
    record->SetFlag(kIsChange, !word.empty() && word[0] == 'C');
  }
  return record;
}

// The kind is the part up to the first blank and the rest is the key, which may hold blanks and be
// enclosed in double quotes. A text without a blank has an empty key.
std::string TLimitViol::ParseIDText(TPowerSystem& ps, std::string_view text, std::uint8_t& kind,
                                    TKyObject*& element, TBus*& violBus, std::int8_t& direction,
                                    bool& change) {
  const std::string t = TrimCopy(text);
  const std::size_t blank = t.find(' ');
  const std::string kindText = blank == std::string::npos ? t : t.substr(0, blank);
  const std::string rest = blank == std::string::npos ? std::string() : t.substr(blank + 1);
  return ParseKindAndKeyText(ps, kindText, Unquote(rest), kind, element, violBus, direction, change);
}

// Yields active kinds only, as the category text doesn't tell active from inactive. kind is left
// unchanged when the result is false.
bool TLimitViol::ParseCategoryText(std::string_view text, std::uint8_t& kind) {
  const std::string t = AsciiUpperText(text);
  if (t.starts_with("BRANCH")) {
    const std::string rest = t.substr(6);
    if (rest.find("MVA") != std::string::npos) { kind = 0; return true; }
    if (rest.find("AMP") != std::string::npos) { kind = 1; return true; }
    return false;
  }
  if (t.starts_with("BUS")) {
    // The order matters: "Bus Neg dV/dQ" also contains DV/DQ, so NEG has to be tested before it.
    if (t.find("LOW") != std::string::npos) kind = 2;
    else if (t.find("HIGH") != std::string::npos) kind = 3;
    else if (t.find("NEG") != std::string::npos) kind = 12;
    else if (t.find("DV/DQ") != std::string::npos) kind = 10;
    else return false;
    return true;
  }
  if (t.starts_with("DISCONNECTED")) { kind = 14; return true; }
  if (t.starts_with("INTERFACE") || t.starts_with("NOMOGRAM")) { kind = 4; return true; }
  return false;
}

// ---- Binary stream ----

void TLimitViol::GetStreamKey(std::int32_t& first, std::int32_t& second, std::string& text) const {
  first = second = 0;
  text.clear();
  if (Kind > 15) return;
  if (lv_kind::IsBranch(Kind)) {
    const auto* branch = dynamic_cast<const TTRLine*>(Element);
    if (!branch) {
      if (ViolBus) first = ViolBus->GetBusNum();
      return;
    }
    // The violating end goes first and the opposite end second. This order is what lets
    // FindElementByStreamKey recover violBus without a field of its own. For a branch from 101 to
    // 102 violated at 102 the key is 102, 101.
    const TBus* at = ViolBus ? ViolBus : branch->GetFromBus();
    const TBus* other = at == branch->GetFromBus() ? branch->GetToBus() : branch->GetFromBus();
    first = at ? at->GetBusNum() : 0;
    second = other ? other->GetBusNum() : 0;
    text = branch->GetCircuit();
  } else if (lv_kind::IsInterface(Kind)) {
    if (const auto* face = dynamic_cast<const TInterface*>(Element)) text = face->GetName();
  } else if (const auto* bus = dynamic_cast<const TBus*>(Element)) {
    first = bus->GetBusNum();
  }
}

void TLimitViol::FindElementByStreamKey(TPowerSystem* ps, std::uint8_t kind, std::int32_t first,
                                        std::int32_t second, const std::string& text,
                                        TKyObject*& element, TBus*& violBus) {
  element = nullptr;
  violBus = nullptr;
  if (!ps || kind > 15) return;
  if (lv_kind::IsBranch(kind)) {
    TBus* a = ps->GetBusByNumber(first);
    TBus* b = ps->GetBusByNumber(second);
    if (a && b) element = a->FindBranch(b, text.substr(0, 2));
    // Set even when the branch itself isn't found, so the violating bus survives a branch that has
    // gone from the case.
    violBus = a;
  } else if (lv_kind::IsInterface(kind)) {
    element = ps->FindInterfaceByName(text);
  } else {
    element = ps->GetBusByNumber(first);
  }
}

void TLimitViol::SaveToStream(TKyStream& stream) const {
  // One bit for each of the three optional numbers; a zero is not written and reads back as 0.
  // Whether the number is meaningful is a separate matter, kept in Flags, so a true PTDF of 0 is
  // not lost.
  std::uint8_t presence = 0;
  if (PTDF != 0) presence |= 0x01;
  if (OTDF != 0) presence |= 0x02;
  if (BaseCaseValue != 0) presence |= 0x04;
  std::int32_t first = 0, second = 0;
  std::string text;
  GetStreamKey(first, second, text);
  stream.WriteValue(presence);
  stream.WriteValue(Flags);
  stream.WriteValue(Value);
  stream.WriteValue(Limit);
  stream.WriteValue(Direction);
  stream.WriteValue(Kind);
  // Key and fixed fields must be written in the order in which CreateFromStream reads them, with
  // the optional numbers last.
  stream.WriteValue(first);
  stream.WriteValue(second);
  WriteString16(text, stream);
  if (presence & 0x01) stream.WriteValue(PTDF);
  if (presence & 0x02) stream.WriteValue(OTDF);
  if (presence & 0x04) stream.WriteValue(BaseCaseValue);
}

TLimitViol* TLimitViol::CreateFromStream(TKyStream& stream, TPowerSystem* ps, TLimitViol** tail,
                                         std::string* errorText) {
  std::uint8_t presence = 0, flags = 0, kind = 0;
  float value = 0, limit = 0;
  std::int8_t direction = 0;
  std::int32_t first = 0, second = 0;
  std::string text;
  // The reads run from left to right and stop at the first that fails, so this chain of conditions
  // is also the layout of the record.
  if (!stream.ReadValue(presence) || !stream.ReadValue(flags) || !stream.ReadValue(value) ||
      !stream.ReadValue(limit) || !stream.ReadValue(direction) || !stream.ReadValue(kind) ||
      !stream.ReadValue(first) || !stream.ReadValue(second)) {
    if (errorText) *errorText = "limit violation record cut short";
    return nullptr;
  }
  if (!ReadString16(stream, text, errorText)) return nullptr;
  // Numbers absent from the record stay 0. Bit k of presence belongs to extra[k]: PTDF, OTDF, base
  // case value. With presence 5 the first and third are read.
  float extra[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k)
    if ((presence & (1 << k)) && !stream.ReadValue(extra[k])) {
      if (errorText) *errorText = "limit violation record cut short";
      return nullptr;
    }
  TKyObject* element = nullptr;
  TBus* bus = nullptr;
  FindElementByStreamKey(ps, kind, first, second, text, element, bus);
  // Made only once the whole record has been read, so a damaged one never joins the chain. An
  // element that is not in the case is no error: the record is kept with a null Element.
  auto* record = new TLimitViol(ps, element, bus, direction, kind, value, limit, tail);
  record->Flags = flags;
  record->PTDF = extra[0];
  record->OTDF = extra[1];
  record->BaseCaseValue = extra[2];
  record->MonitorOverride = 2;
  return record;
}

// Points the record at the like-numbered or like-named objects of another case. The old element
// and buses are read here, so they must still exist. Returns false if the element isn't found; the
// record then belongs to the new case with a null Element.
bool TLimitViol::RelinkToCase(TPowerSystem& ps) {
  std::int32_t first = 0, second = 0;
  std::string text;
  // Saved apart because the branch key is rebuilt below as from and to bus, after which the bus
  // returned by the key lookup is no longer the violating one.
  const std::int32_t violBusNumber = ViolBus ? ViolBus->GetBusNum() : 0;
  GetStreamKey(first, second, text);
  if (lv_kind::IsBranch(Kind)) {
    const auto* branch = dynamic_cast<const TTRLine*>(Element);
    first = branch && branch->GetFromBus() ? branch->GetFromBus()->GetBusNum() : 0;
    second = branch && branch->GetToBus() ? branch->GetToBus()->GetBusNum() : 0;
  }
  TKyObject* element = nullptr;
  TBus* bus = nullptr;
  FindElementByStreamKey(&ps, Kind, first, second, text, element, bus);
  System = &ps;
  Element = element;
  ViolBus = violBusNumber ? ps.GetBusByNumber(violBusNumber) : nullptr;
  return element != nullptr;
}

// ---- Chains ----

TLimitViol* TLimitViol::CopyChain() const {
  TLimitViol* head = nullptr;
  TLimitViol* tail = nullptr;
  for (const TLimitViol* r = this; r; r = r->Next) {
    auto* copy = new TLimitViol(r->System, r->Element, r->ViolBus, r->Direction, r->Kind, r->Value,
                                r->Limit, &tail);
    if (!head) head = copy;
    copy->PTDF = r->PTDF;
    copy->OTDF = r->OTDF;
    copy->SetFlag(kHasPTDF, r->HasPTDF());
    copy->BaseCaseValue = r->BaseCaseValue;
    copy->SetFlag(kHasBaseCaseValue, r->HasBaseCaseValue());
    copy->MonitorOverride = r->MonitorOverride;
  }
  return head;
}

// Direction and violating bus don't count. The kinds must be equal, so an MVA and an amp record of
// one branch are different here, although TakesPart groups them.
bool TLimitViol::SameElement(const TLimitViol& a, const TLimitViol& b) {
  return a.Kind == b.Kind && a.Element == b.Element;
}

namespace {
// MVA and ampere violations of branches count together.
bool TakesPart(std::uint8_t recordKind, std::uint8_t kind) {
  return recordKind == kind || ((recordKind == 0 || recordKind == 1) && (kind == 0 || kind == 1));
}
}  // namespace

const TLimitViol* TLimitViol::FindWorstOfKind(std::uint8_t kind) const {
  if (lv_kind::IsInactive(kind) || kind > 14) return nullptr;
  // Low voltage looks for the smallest value and so starts above any real one. The others start at
  // 0, so a record must beat 0: loading or dV/dQ above it, negative dV/dQ below it. Ties keep the
  // earlier record.
  double best = kind == 2 ? 10000 : 0;
  const TLimitViol* worst = nullptr;
  for (const TLimitViol* r = this; r; r = r->Next) {
    if (!TakesPart(r->Kind, kind)) continue;
    if (kind == 0 || kind == 1 || kind == 4) {
      const double p = r->GetPercent();
      if (p > best) { best = p; worst = r; }
    } else if (kind == 2 || kind == 12) {
      const double v = r->GetValue();
      if (v < best) { best = v; worst = r; }
    } else if (kind == 3 || kind == 10 || kind == 14) {
      const double v = r->GetValue();
      if (v > best) { best = v; worst = r; }
    }
  }
  return worst;
}

// Sets the value from which AccumulateWorst works, far enough out that the first candidate
// replaces it: 10000 where the minimum is sought, -10000 for a maximum. Kinds from 5 on have no
// such figure and return false with -1.
bool TLimitViol::WorstStartValue(std::uint8_t kind, double& start) {
  if (kind >= 5) {
    start = -1;
    return false;
  }
  start = kind == 2 ? 10000 : -10000;
  return true;
}

// Adds one record to a running result, which must have been started with WorstStartValue. any
// becomes true once a record has contributed; until then result is only the start value. It is not
// reset here, so several chains can share one result.
void TLimitViol::AccumulateWorst(std::uint8_t kind, double& result, bool includeUnpaired, bool compareMode,
                                 bool& any) const {
  if (kind >= 5 || !TakesPart(Kind, kind)) return;
  double candidate = 0;
  const double v = GetValue(), l = GetLimit();
  if (const TLimitViol* p = ComparePartner) {
    if (!compareMode) return;
    const double pv = p->GetValue(), pl = p->GetLimit();
    if (kind == 2) candidate = pv - v;
    else if (kind == 3) candidate = v - pv;
    else candidate = ((l == 0 ? 0 : v / l) - (pl == 0 ? 0 : pv / pl)) * 100.0;
  } else {
    // Records without a partner count only on request. In compare mode a branch or interface gives
    // its excess over 100 percent, so 112 percent counts as 12; otherwise the loading itself.
    if (!includeUnpaired) return;
    if (kind == 2) candidate = compareMode ? l - v : v;
    else if (kind == 3) candidate = compareMode ? v - l : v;
    else candidate = compareMode ? GetPercent() - 100.0 : GetPercent();
  }
  any = true;
  result = kind == 2 ? std::min(result, candidate) : std::max(result, candidate);
}

// A false return means that nothing took part, and result then holds just the start value, which
// must not be shown as a finding.
bool TLimitViol::GetWorst(std::uint8_t kind, double& result, bool includeUnpaired, bool compareMode) const {
  if (!WorstStartValue(kind, result)) return false;
  bool any = false;
  for (const TLimitViol* r = this; r; r = r->Next) r->AccumulateWorst(kind, result, includeUnpaired, compareMode, any);
  return any;
}

// New means active and without a ComparePartner, so the count is useful only after partners have
// been assigned; before that it counts each active record.
int TLimitViol::CountNew() const {
  int n = 0;
  for (const TLimitViol* r = this; r; r = r->Next)
    if (!r->ComparePartner && !lv_kind::IsInactive(r->Kind)) ++n;
  return n;
}

// ---- Base-case rule ----

void TLimitViol::ApplyBaseCaseRule(bool& violating, const TBaseCaseRule& rule, double scale,
                                   bool baseCaseViolated, double change, bool& changeFlag) {
  // The thresholds are compared with the scaled change, sign included. A scale of -1 makes a fall
  // count as growth: a voltage going from 1.00 to 0.94 gives p = 0.06.
  const double p = change * scale;
  changeFlag = false;
  if (rule.NeverLess && violating && p < rule.NeverLessThreshold) violating = false;
  // Mode 0 drops each violation that the base case already had, and mode 2 only those that changed
  // by less than the threshold. With other modes it stays.
  if (baseCaseViolated && violating && (rule.Mode == 0 || (rule.Mode == 2 && p < rule.BaseCaseThreshold)))
    violating = false;
  if (rule.AlwaysMore && !violating && p > rule.AlwaysMoreThreshold) violating = changeFlag = true;
}

void TLimitViol::CheckBaseCaseChange(bool& violating, const TBaseCaseRule& rule, double scale,
                                     bool baseCaseViolated) {
  // Without a base case value there is no change to judge; both violating and the change flag are
  // left as they were.
  if (!HasBaseCaseValue()) return;
  bool change = false;
  ApplyBaseCaseRule(violating, rule, scale, baseCaseViolated, GetValue() - BaseCaseValue, change);
  SetFlag(kIsChange, change);
}

// ---- The owned chain ----

TLimitViolChain& TLimitViolChain::operator=(TLimitViolChain&& other) noexcept {
  // Moving a chain onto itself would otherwise delete its records in Clear before they were taken
  // over.
  if (this != &other) {
    Clear();
    head_ = other.head_;
    tail_ = other.tail_;
    other.head_ = other.tail_ = nullptr;
  }
  return *this;
}

// Gives the pointer that the TLimitViol constructor expects. For an empty chain that is head_
// itself, so the new record becomes the head while tail_ stays null until the next call. Ask for
// it anew for each record: a kept pointer to head_ would make the third record replace the second.
TLimitViol** TLimitViolChain::Tail() {
  if (!head_) {
    tail_ = nullptr;
    return &head_;  // the first record becomes the head
  }
  // Catches up after a first record set only head_, and after records linked through Next without
  // the chain knowing.
  if (!tail_) tail_ = head_;
  while (tail_->Next) tail_ = tail_->Next;
  return &tail_;
}

int TLimitViolChain::Count() const {
  int n = 0;
  for (const TLimitViol* r = head_; r; r = r->Next) ++n;
  return n;
}

void TLimitViolChain::Clear() {
  // The chain is emptied before the records are deleted, and each Next is read before its record
  // goes.
  TLimitViol* r = head_;
  head_ = tail_ = nullptr;
  while (r) {
    TLimitViol* next = r->Next;
    delete r;
    r = next;
  }
}

// Takes ownership of the given record and those behind it, so they must not belong to another
// chain. A null head changes nothing.
void TLimitViolChain::Adopt(TLimitViol* head) {
  if (!head) return;
  if (!head_) {
    head_ = tail_ = head;
  } else {
    // Called for its side effect: it moves tail_ to the true last record before the new ones are
    // linked on.
    Tail();
    tail_->Next = head;
  }
  while (tail_->Next) tail_ = tail_->Next;
}

// Hands the records over without deleting them; the caller must free them or give them to another
// chain through Adopt.
TLimitViol* TLimitViolChain::Release() {
  TLimitViol* head = head_;
  head_ = tail_ = nullptr;
  return head;
}

// The pointers stay owned by the chain and are valid only until it is cleared, assigned to or
// destroyed.
std::vector<TLimitViol*> TLimitViolChain::Items() const {
  std::vector<TLimitViol*> out;
  for (TLimitViol* r = head_; r; r = r->Next) out.push_back(r);
  return out;
}

void TLimitViolChain::SaveToStream(TKyStream& stream, int version) const {
  // Records with neither element nor violating bus have nothing to be found by and are left out.
  // Disconnected kinds are left out up to the named version. Count and writing share this test, so
  // the count matches what follows.
  auto written = [version](const TLimitViol* r) {
    if (!r->Element && !r->ViolBus) return false;
    return !(version <= KyLimitViolDisconnectedVersion && (r->Kind == 14 || r->Kind == 15));
  };
  std::int32_t count = 0;
  for (const TLimitViol* r = head_; r; r = r->Next) count += written(r) ? 1 : 0;
  stream.WriteValue(count);
  for (const TLimitViol* r = head_; r; r = r->Next)
    if (written(r)) r->SaveToStream(stream);
}

// Appends to what the chain already holds. If a record fails, those read before it stay in the
// chain, so a caller that wants all or nothing must clear it.
bool TLimitViolChain::LoadFromStream(TKyStream& stream, TPowerSystem* ps, std::string* errorText) {
  std::int32_t count = 0;
  // The smallest record: two bytes, two singles, two bytes, two numbers, an empty text.
  constexpr std::int64_t kMinRecord = 22;
  // Checks the count against the bytes left before any record is made, so a damaged count can't
  // start a huge loop. With 44 bytes left at most 2 records are accepted.
  if (!stream.ReadValue(count) || count < 0 || count > stream.Remaining() / kMinRecord) {
    if (errorText) *errorText = "damaged count of limit violations";
    return false;
  }
  for (std::int32_t k = 0; k < count; ++k) {
    // Tail() is called afresh for each record, as the first one changes what it returns.
    if (!TLimitViol::CreateFromStream(stream, ps, Tail(), errorText)) return false;
  }
  return true;
}

}  // namespace ky
