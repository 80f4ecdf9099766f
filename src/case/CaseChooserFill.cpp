/*
 * Builds the rows of an object chooser for a power system case, or for a diagram drawn on one. The
 * fill first takes a model or a diagram; FillFirstList then picks the rows by class, and asks the
 * view whether a second list is shown. With a second list, a branch-like class puts near buses in
 * the first, and FillSecondList turns the picked bus into rows for the objects that leave it.
 * Without one, such objects are listed directly, usually once from each end. Sort choice, filters,
 * device kind and bus view mode are members that both fills read.
 */
#include "case/CaseChooserFill.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "case/PowerSystem.h"
#include "case/TopologyGroups.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/LineShunts.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/PSShuntObject.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

constexpr const char* kCaseChooserFillSection = "ChooseKyObject";
// The number width of display types without an element type of their own.
constexpr int kOtherDisplayWidth = 10;

// Counts decimal digits without the sign, so 0 gives 1, 9 gives 1, and -1234 gives 4. The loop
// divides by ten until one digit is left.
int Digits(std::int64_t value) {
  int digits = 1;
  for (value = value < 0 ? -value : value; value >= 10; value /= 10) ++digits;
  return digits;
}

bool Is(const TKyObjectClass& cls, const TKyObjectClass& type) { return cls.InheritsFrom(type); }

std::u16string Trimmed(const std::u16string& text) {
  return std::u16string(TrimBlankView(std::u16string_view(text)));
}

std::u16string Caption(const char* key) { return GetBmcText(kCaseChooserFillSection, key); }

}  // namespace

// One shared object, built on the first call. The constructor copies its values, so a later change
// here reaches fills created afterwards and leaves existing ones as they are.
TKyCaseChooserDefaults& CaseChooserDefaults() {
  static TKyCaseChooserDefaults defaults;
  return defaults;
}

TKyCaseChooserFill::TKyCaseChooserFill()
    : ShowNominalVoltage(CaseChooserDefaults().ShowNominalVoltage),
      ShowMultiSectionLines(CaseChooserDefaults().ShowMultiSectionLines) {}

// Clears the diagram because FillFirstList looks at it before the case; a diagram left over from
// SetDiagram would keep winning. A model that is not a power system is stored as null, and both
// fills then add nothing.
void TKyCaseChooserFill::SetModel(TKyGenericDataModel* model) {
  Diagram = nullptr;
  Model = dynamic_cast<TPowerSystem*>(model) ? model : nullptr;
}

// The case comes from the diagram itself, so the two cannot disagree. A null diagram clears the
// model as well, and SetModel must be called again before case lists can be filled.
void TKyCaseChooserFill::SetDiagram(IKyChooserDiagram* diagram) {
  Diagram = diagram;
  TKyGenericDataModel* model = diagram ? diagram->CaseModel() : nullptr;
  Model = dynamic_cast<TPowerSystem*>(model) ? model : nullptr;
}

TPowerSystem* TKyCaseChooserFill::Case() const { return dynamic_cast<TPowerSystem*>(Model); }

// The style number handed to whoAmI. Sorting by name gives 2; any other choice, sorting by label
// included, gives 3.
int TKyCaseChooserFill::Style() const { return SortChoice == KySortByName ? 2 : 3; }

// The exclusion test comes first and overrides the filters. A given Filter decides alone; without
// one, PreFilter makes the object answer MeetsFilter with a null filter, and with neither set the
// object passes.
bool TKyCaseChooserFill::Passes(const TKyObject& object) const {
  if (IsExcluded(&object)) return false;
  if (Filter) return object.MeetsFilter(Filter, true);
  return !PreFilter || object.MeetsFilter(nullptr, true);
}

// Gives the digits needed by the largest number in the case, so that rows of one list can share a
// number width. Returns 0 without a case and for classes that have no number source here.
int TKyCaseChooserFill::GetNumberWidth(const TKyObjectClass& cls) const {
  TPowerSystem* ps = Case();
  if (!ps) return 0;
  // These classes are written with bus numbers, so they share the bus width. If the largest bus
  // number is 10452, a generator list gets width 5 just as a bus list does.
  const TKyObjectClass* byBus[] = {&TBus::StaticClass(),          &TBusLoad::StaticClass(),
                                   &TGen::StaticClass(),          &TTRLine::StaticClass(),
                                   &TSwitchedSHunt::StaticClass(), &TDCLine::StaticClass(),
                                   &TMSLine::StaticClass(),       &TLineShunts::StaticClass(),
                                   &TGenBid::StaticClass(),       &TSuperbus::StaticClass(),
                                   &TSubnet::StaticClass()};
  for (const TKyObjectClass* type : byBus) {
    if (!Is(cls, *type)) continue;
    std::int64_t largest = 0;
    // Bus slots count from 1 and may be empty, hence the inclusive bound and the null test. A case
    // without buses leaves largest at 0 and yields width 1, not 0.
    for (int slot = 1; slot <= ps->BusCount(); ++slot)
      if (const TBus* bus = ps->GetBus(slot)) largest = std::max<std::int64_t>(largest, bus->GetBusNum());
    return Digits(largest);
  }
  std::int64_t largest = 0;
  if (Is(cls, TSubstation::StaticClass())) {
    TSubstationList& subs = ps->Substations();
    for (int i = 0; i < subs.Count(); ++i) largest = std::max<std::int64_t>(largest, subs.GetSubstation(i)->GetNumber());
  } else if (Is(cls, TArea::StaticClass())) {
    for (const TArea* a : ps->Areas()) largest = std::max<std::int64_t>(largest, a->GetNumber());
  } else if (Is(cls, TZone::StaticClass())) {
    for (const TZone* z : ps->Zones()) largest = std::max<std::int64_t>(largest, z->GetNumber());
  } else if (Is(cls, TInterface::StaticClass())) {
    for (const auto& i : ps->Interfaces()) largest = std::max<std::int64_t>(largest, i->GetNumber());
  } else {
    return 0;
  }
  return Digits(largest);
}

// Rounds to two decimals, and %g then drops trailing zeros: 13.799 becomes 1380 / 100 and prints
// as " [13.8 kV]", while 138.0 prints as " [138 kV]". The leading blank lets callers append the
// text directly to a row. Empty when voltages are switched off.
std::u16string TKyCaseChooserFill::NominalVoltageText(double kv) const {
  if (!ShowNominalVoltage) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", std::round(kv * 100.0) / 100.0);
  return u" [" + UTF8ToWide(text) + u" kV]";
}

std::u16string TKyCaseChooserFill::BusSuffix(const TBus* bus) const {
  return bus ? NominalVoltageText(bus->GetNomVolt()) : std::u16string();
}

// A device at a bus shows the voltage of that bus, and a substation shows its highest nominal
// voltage. Other objects get no voltage here. The suffix from the base class follows in each case.
std::u16string TKyCaseChooserFill::GetObjectSuffix(const TKyObject& object) const {
  std::u16string suffix;
  if (const auto* bus = dynamic_cast<const TBus*>(&object))
    suffix = BusSuffix(bus);
  else if (const auto* device = dynamic_cast<const TPSShuntObject*>(&object))
    suffix = BusSuffix(device->GetBus());
  else if (const auto* substation = dynamic_cast<const TSubstation*>(&object))
    suffix = NominalVoltageText(substation->GetMaxNomKV());
  return suffix + TKyObjectChooserFill::GetObjectSuffix(object);
}

// The word goes after the class name in the chooser caption. Kinds not named here, 255 among them,
// return an empty text, and the caption then ends after the class name.
std::u16string TKyCaseChooserFill::BranchKindWord(std::uint8_t kind) {
  switch (kind) {
    case 0: return u"Line";
    case 1: return u"Series Cap";
    case 2: case 3: case 4: case 10: return u"Transformer";
    case 5: return u"Breaker";
    case 6: return u"Disconnector";
    case 7: return u"ZBR";
    case 9: return u"Line, Transformer, Series Cap";
    default: return {};
  }
}

// Kinds and device types are numbered differently, so they must not be compared directly: kind 1
// means type 2, while type 1 is what kinds 2, 3, 4 and 10 look for. Kinds 2 to 4 also need the
// same number from GetXFType. A type 1 branch with XF type 3 therefore matches kinds 3, 9 and 10,
// but not 2 or 4. Kinds not listed accept any branch.
bool TKyCaseChooserFill::BranchIsOfKind(TTRLine& branch, std::uint8_t kind) {
  const std::uint8_t type = branch.GetBranchDeviceType();
  switch (kind) {
    case 0: return type == 0;
    case 1: return type == 2;
    case 2: case 3: case 4: return type == 1 && branch.GetXFType() == kind;
    case 5: return type == 4;
    case 6: return type == 5;
    case 7: return type == 6;
    case 9: return type != 4 && type != 5 && type != 6;
    case 10: return type == 1;
    default: return true;
  }
}

// Adds the same object twice, once read from each end, so it can be found under either bus. The
// row text comes from textOf and the stored pointer from object; they differ for transformers,
// where the branch supplies the text and the record is what gets chosen.
void TKyCaseChooserFill::AddBothEnds(TKyChooserStrings& list, TKyObject* object,
                                     const TKyObject& textOf, const TBus* from, const TBus* to,
                                     int width) {
  auto ends = [this](const TBus* nearBus, const TBus* farBus) {
    // The suffixes are trimmed so that they join without a blank: 138 and 69 kV give " [138
    // kV]-[69 kV]", and the second row swaps them. An empty near suffix drops the whole pair,
    // which also covers voltages being switched off.
    const std::u16string nearSuffix = Trimmed(BusSuffix(nearBus));
    return nearSuffix.empty() ? std::u16string()
                              : u" " + nearSuffix + u"-" + Trimmed(BusSuffix(farBus));
  };
  const std::u16string own = TKyObjectChooserFill::GetObjectSuffix(*object);
  // A label reads the same from both ends, so one row is enough. An object without row text is
  // left out.
  if (SortChoice == KySortByLabel) {
    const std::u16string label = RowText(*object, width);
    if (!label.empty()) list.Add(label + ends(from, to) + own, object);
    return;
  }
  list.Add(UTF8ToWide(textOf.whoAmI(Style(), width)) + ends(from, to) + own, object);
  // The negated width asks whoAmI for the text from the other end, so the voltages are passed in
  // swapped order to match.
  list.Add(UTF8ToWide(textOf.whoAmI(Style(), -width)) + ends(to, from) + own, object);
}

void TKyCaseChooserFill::FillBranches(IKyChooserView& view, TKyChooserStrings& list, int width) {
  const auto branches = Model->GetFilteredObjectList(
      TTRLine::StaticClass(), PreFilter ? KyFilterKindFilter : KyFilterKindFilterIfGiven, Filter);
  if (!branches) return;
  if (view.AskSecondList(true)) {
    // Kind 255 sets no limit on the device kind, so the near list is filled from the bus class
    // without walking the branches.
    if (DeviceKind == 255) {
      FillObjectsOfClass(TBus::StaticClass(), list);
      return;
    }
    // A bus usually ends several branches. The set lets it through on its first appearance, so it
    // gets one row however many matching branches meet there.
    std::set<const TBus*> seen;
    for (TKyObject* o : *branches) {
      auto* branch = static_cast<TTRLine*>(o);
      if (IsExcluded(branch) || !BranchIsOfKind(*branch, DeviceKind)) continue;
      for (TBus* bus : {branch->GetFromBus(), branch->GetToBus()})
        if (bus && seen.insert(bus).second) {
          const std::u16string text = RowText(*bus, width);
          if (!text.empty()) list.Add(text + GetObjectSuffix(*bus), bus);
        }
    }
    return;
  }
  for (TKyObject* o : *branches) {
    auto* branch = static_cast<TTRLine*>(o);
    if (IsExcluded(branch) || !BranchIsOfKind(*branch, DeviceKind)) continue;
    const TBus* from = branch->GetFromBus();
    const TBus* to = branch->GetToBus();
    if (BusViewMode && from && to && from->GetRepresentativeBus() != to->GetRepresentativeBus())
      continue;
    AddBothEnds(list, branch, *branch, from, to, width);
  }
}

void TKyCaseChooserFill::FillFirstList(IKyChooserView& view, const TKyObjectClass& cls,
                                       TKyChooserStrings& list) {
  // Both flags are cleared on each first fill and set again by FillSecondList for classes that
  // offer them. Without the reset, an offer from the previously chosen class would remain.
  SwitchNearFarOffered = false;
  MultiSectionLinesOffered = false;
  TPowerSystem* ps = Case();
  if (!ps) return;
  if (Diagram) {
    FillDiagram(view, cls, list);
    return;
  }
  const int width = GetNumberWidth(cls);
  const std::u16string choose = Caption("KYS_BMC_Choosea") + cls.objectNamePretty();
  auto captionWith = [&view, &choose](const std::u16string& word) {
    view.SetChooserCaption(word.empty() ? choose : choose + u" : " + word);
  };

  if (Is(cls, TBus::StaticClass())) {
    // Kinds 1, 2 and 3 narrow the buses to those with generators, loads or switched shunts. The
    // rows are still buses, but the caption names the device class.
    if (DeviceKind >= 1 && DeviceKind <= 3) {
      view.AskSecondList(false);
      for (int slot = 1; slot <= ps->BusCount(); ++slot) {
        TBus* bus = ps->GetBus(slot);
        if (!bus) continue;
        const bool has = DeviceKind == 1 ? bus->HasGens()
                         : DeviceKind == 2 ? bus->HasLoad()
                                           : bus->HasSwitchedShunts();
        if (!has || !Passes(*bus)) continue;
        const std::u16string text = RowText(*bus, width);
        if (!text.empty()) list.Add(text + GetObjectSuffix(*bus), bus);
      }
      const TKyObjectClass& device = DeviceKind == 1   ? static_cast<const TKyObjectClass&>(TGen::StaticClass())
                                     : DeviceKind == 2 ? static_cast<const TKyObjectClass&>(TBusLoad::StaticClass())
                                                       : static_cast<const TKyObjectClass&>(TSwitchedSHunt::StaticClass());
      captionWith(device.objectNamePretty());
      return;
    }
    TKyObjectChooserFill::FillFirstList(view, cls, list);
    // In bus view, buses merged under one representative count as one, so a bus stays if it
    // represents itself. If buses 5, 6 and 7 have representative 5, only the row of 5 remains. The
    // rows are copied out first because Clear empties the list they are read from.
    if (BusViewMode) {
      std::vector<TKyChooserItem> kept;
      for (const TKyChooserItem& item : list.Items()) {
        const auto* bus = static_cast<const TBus*>(item.Object);
        if (bus->GetRepresentativeBus() == bus) kept.push_back(item);
      }
      list.Clear();
      for (const TKyChooserItem& item : kept) list.Add(item.Text, item.Object);
    }
    captionWith({});
    return;
  }
  if (Is(cls, TTRLine::StaticClass())) {
    FillBranches(view, list, width);
    captionWith(BranchKindWord(DeviceKind));
    return;
  }
  if (Is(cls, TLineShunts::StaticClass())) {
    view.AskSecondList(true);
    // The filter applies to the near buses here, not to the shunts. A bus gets a row once a branch
    // connected to it carries at least one line shunt.
    const auto buses = Model->GetFilteredObjectList(
        TBus::StaticClass(), PreFilter ? KyFilterKindFilter : KyFilterKindFilterIfGiven, Filter);
    // A null result is replaced by an empty vector, so the loop is skipped but the caption is
    // still set.
    for (TKyObject* o : buses ? *buses : std::vector<TKyObject*>{}) {
      auto* bus = static_cast<TBus*>(o);
      bool withShunts = false;
      for (const TConnection& c : bus->Connections())
        if (const TTRLine* branch = c.GetBranch(); branch && !branch->LineShunts().empty()) withShunts = true;
      const std::u16string text = withShunts ? RowText(*bus, width) : std::u16string();
      if (!text.empty()) list.Add(text + GetObjectSuffix(*bus), bus);
    }
    captionWith({});
    return;
  }
  if (Is(cls, TXFormer::StaticClass())) {
    const bool shown = view.AskSecondList(true);
    const auto records = Model->GetFilteredObjectList(
        cls, PreFilter ? KyFilterKindFilter : KyFilterKindFilterIfGiven, Filter);
    std::set<const TBus*> seen;
    for (TKyObject* o : records ? *records : std::vector<TKyObject*>{}) {
      auto* record = static_cast<TXFormer*>(o);
      TTRLine* branch = record->GetBranch();
      if (!branch || IsExcluded(record)) continue;
      if (shown) {
        // The from bus alone enters the near list; it is also the bus GetFirstObjectOf returns for
        // a transformer record.
        TBus* bus = branch->GetFromBus();
        if (bus && seen.insert(bus).second) {
          const std::u16string text = RowText(*bus, width);
          if (!text.empty()) list.Add(text + GetObjectSuffix(*bus), bus);
        }
      } else {
        AddBothEnds(list, record, *branch, branch->GetFromBus(), branch->GetToBus(), width);
      }
    }
    captionWith({});
    return;
  }
  if (Is(cls, TStudyTrans::StaticClass())) {
    if (view.AskSecondList(true)) {
      FillObjectsOfClass(TArea::StaticClass(), list);
    } else {
      // Transactions are written with area numbers, and GetNumberWidth has no entry for their own
      // class, so the width is taken from the areas.
      const int areaWidth = GetNumberWidth(TArea::StaticClass());
      for (const TArea* area : ps->Areas())
        for (TStudyTrans* t : area->StudyTransactions())
          if (t && Passes(*t)) {
            const std::u16string text = UTF8ToWide(t->whoAmI(Style(), areaWidth));
            if (!text.empty()) list.Add(text + GetObjectSuffix(*t), t);
          }
    }
    captionWith({});
    return;
  }
  if (Is(cls, TDCLine::StaticClass())) {
    const bool shown = view.AskSecondList(false);
    std::set<const TBus*> seen;
    for (TDCLine* line : ps->DCLines()) {
      if (!line || !Passes(*line)) continue;
      const TBus* rect = line->GetRectifierBus();
      const TBus* inv = line->GetInverterBus();
      // A DC line whose two terminals share a representative would start and end at the same bus
      // in bus view, so it is left out.
      if (BusViewMode && rect && inv && rect->GetRepresentativeBus() == inv->GetRepresentativeBus())
        continue;
      if (shown) {
        for (TBus* bus : {line->GetRectifierBus(), line->GetInverterBus()})
          if (bus && seen.insert(bus).second) {
            const std::u16string text = RowText(*bus, width);
            if (!text.empty()) list.Add(text + GetObjectSuffix(*bus), bus);
          }
      } else {
        AddBothEnds(list, line, *line, rect, inv, width);
      }
    }
    captionWith({});
    return;
  }
  if (Is(cls, TMSLine::StaticClass())) {
    const bool shown = view.AskSecondList(true);
    const auto lines = Model->GetFilteredObjectList(
        cls, PreFilter ? KyFilterKindFilter : KyFilterKindFilterIfGiven, Filter);
    std::set<const TBus*> seen;
    for (TKyObject* o : lines ? *lines : std::vector<TKyObject*>{}) {
      auto* line = static_cast<TMSLine*>(o);
      if (IsExcluded(line)) continue;
      if (shown) {
        for (TBus* bus : {line->GetFromBus(), line->GetToBus()})
          if (bus && seen.insert(bus).second) {
            const std::u16string text = RowText(*bus, width);
            if (!text.empty()) list.Add(text + GetObjectSuffix(*bus), bus);
          }
      } else {
        AddBothEnds(list, line, *line, line->GetFromBus(), line->GetToBus(), width);
      }
    }
    return;  // the caption stays
  }
  TKyObjectChooserFill::FillFirstList(view, cls, list);
}

void TKyCaseChooserFill::FillSecondList(IKyChooserView& view, const TKyObjectClass& cls,
                                        const TKyObject* nearObject, TKyChooserStrings& list) {
  // Diagram lists have no second list, and without a near object there is nothing to start from.
  // The list is left untouched in these cases.
  if (!Case() || Diagram || !nearObject) return;
  const int width = GetNumberWidth(cls);
  auto farText = [this, width](const TBus* bus) {
    return UTF8ToWide(bus->whoAmI(Style(), width)) + BusSuffix(bus);
  };
  if (Is(cls, TLineShunts::StaticClass())) {
    const auto* nearBus = dynamic_cast<const TBus*>(nearObject);
    if (!nearBus) return;
    view.SetListCaptions(Caption("KYS_BMC_SearchForNearBus"), Caption("KYS_BMC_SelectLineShuntAtNearBus"));
    view.SetSecondListWidthDivisor(1.75);
    for (const TConnection& c : nearBus->Connections()) {
      TTRLine* branch = c.GetBranch();
      if (!branch || !c.FarBus) continue;
      // One branch can carry several shunts, so each gets its own row with the far bus, circuit,
      // shunt bus number and shunt ID. The list receives a plain pointer while the branch keeps
      // ownership.
      for (const auto& shunt : branch->LineShunts()) {
        if (!shunt || IsExcluded(shunt.get())) continue;
        const TBus* at = shunt->GetEndBus();
        list.Add(UTF8ToWide(c.FarBus->whoAmI(Style(), width)) + u" CKT " +
                     UTF8ToWide(TrimCopy(branch->GetCircuit())) + u" At Bus " +
                     UTF8ToWide(at ? std::to_string(at->GetBusNum()) : std::string()) + u" ID " +
                     UTF8ToWide(shunt->GetID()),
                 shunt.get());
      }
    }
    return;
  }
  const bool branchLike = Is(cls, TTRLine::StaticClass()) || Is(cls, TXFormer::StaticClass()) ||
                          Is(cls, TMSLine::StaticClass());
  if (branchLike) {
    const auto* nearBus = dynamic_cast<const TBus*>(nearObject);
    if (!nearBus) return;
    SwitchNearFarOffered = true;
    MultiSectionLinesOffered = true;
    view.SetListCaptions(Caption("KYS_BMC_SearchForNearBus"), Caption("KYS_BMC_SelectFarBusCKT"));
    for (const TConnection& c : nearBus->Connections()) {
      TTRLine* branch = c.GetBranch();
      if (!branch || !c.FarBus || IsExcluded(branch)) continue;
      const std::u16string circuit = u" CKT " + UTF8ToWide(TrimCopy(branch->GetCircuit()));
      const std::u16string plain = farText(c.FarBus) + circuit;
      // This class is tested before DeviceKind, so the kind has no effect on multi-section lines.
      // The row shows the far end of the whole line, not the neighbouring bus on this connection.
      if (Is(cls, TMSLine::StaticClass())) {
        TMSLine* line = branch->GetMSLine();
        const TBus* far = line ? line->OtherEndBus(nearBus) : nullptr;
        if (far && !IsExcluded(line))
          list.Add(farText(far) + u" CKT " + UTF8ToWide(TrimCopy(line->GetCircuit())), line);
      } else if (DeviceKind != 255) {
        if (!BranchIsOfKind(*branch, DeviceKind)) continue;
        TKyObject* object = branch;
        // A transformer list must hand back the record, not the branch; a branch without a record
        // gets no row.
        if (Is(cls, TXFormer::StaticClass())) object = branch->XFData();
        if (object) list.Add(plain, object);
      } else if (Is(cls, TXFormer::StaticClass())) {
        if (TXFormer* record = branch->XFData(); record && !IsExcluded(record)) list.Add(plain, record);
      } else if (ShowMultiSectionLines && branch->GetMSLine()) {
        // A section gives two rows: one to the next bus, marked "(sect.)", and one to the far end
        // of the whole line, marked "(MSLine)". Both store the branch, since a branch is the class
        // being chosen.
        list.Add(plain + u" (sect.)", branch);
        TMSLine* line = branch->GetMSLine();
        if (const TBus* far = line->OtherEndBus(nearBus))
          list.Add(farText(far) + u" CKT " + UTF8ToWide(TrimCopy(line->GetCircuit())) + u" (MSLine)",
                   branch);
      } else if (!BusViewMode || nearBus->GetRepresentativeBus() != c.FarBus->GetRepresentativeBus()) {
        list.Add(plain, branch);
      }
    }
    return;
  }
  const bool areas = Is(cls, TArea::StaticClass());
  if (areas || Is(cls, TZone::StaticClass())) {
    const auto* group = dynamic_cast<const TBusGroup*>(nearObject);
    if (!group) return;
    view.SetListCaptions(Caption(areas ? "KYS_BMC_SearchForNearArea" : "KYS_BMC_SearchForNearZone"),
                         Caption(areas ? "KYS_BMC_SelectFarArea" : "KYS_BMC_SelectFarZone"));
    auto add = [&](TBusGroup* other) {
      // The chosen object is the neighbouring group itself, not a tie between the two. The near
      // group is skipped so that it cannot be paired with itself.
      if (other != group && !IsExcluded(other) && group->IsTiedTo(other).Tied)
        list.Add(UTF8ToWide(other->whoAmI(Style(), width)), other);
    };
    if (areas)
      for (TArea* a : Case()->Areas()) add(a);
    else
      for (TZone* z : Case()->Zones()) add(z);
    return;
  }
  if (Is(cls, TStudyTrans::StaticClass())) {
    const auto* area = dynamic_cast<const TArea*>(nearObject);
    if (!area) return;
    view.SetListCaptions(Caption("KYS_BMC_SearchForExportingArea"), Caption("KYS_BMC_SelectOtherArea"));
    const int areaWidth = GetNumberWidth(TArea::StaticClass());
    for (TStudyTrans* t : area->StudyTransactions()) {
      // The near area is the exporting side and the row names the importing one, so a transaction
      // without an importing area has no text to show.
      if (!t || IsExcluded(t) || !t->GetImportingArea()) continue;
      list.Add(UTF8ToWide(t->GetImportingArea()->whoAmI(Style(), areaWidth)) + u" ID " +
                   UTF8ToWide(t->GetID()),
               t);
    }
    return;
  }
  if (Is(cls, TDCLine::StaticClass())) {
    const auto* nearBus = dynamic_cast<const TBus*>(nearObject);
    if (!nearBus) return;
    SwitchNearFarOffered = true;
    MultiSectionLinesOffered = true;
    view.SetListCaptions(Caption("KYS_BMC_SearchForNearBus"), Caption("KYS_BMC_SelectFarBusCKT"));
    for (TDCLine* line : Case()->DCLines()) {
      if (!line || IsExcluded(line)) continue;
      const TBus* far = line->GetFarBus(nearBus);
      if (!far || (line->GetRectifierBus() != nearBus && line->GetInverterBus() != nearBus)) continue;
      // The circuit ID is a single character, so it is made into a one-character string: 'A' gives
      // " CKT A".
      list.Add(farText(far) + u" CKT " + std::u16string(1, static_cast<char16_t>(line->GetCircuitID())), line);
    }
  }
}

// Works backwards from a chosen object to the near object that belongs in the first list. Classes
// without such a partner, and null, give null.
TKyObject* TKyCaseChooserFill::GetFirstObjectOf(const TKyObject* object) const {
  if (!object) return nullptr;
  if (const auto* branch = dynamic_cast<const TTRLine*>(object)) return branch->GetFromBus();
  if (const auto* record = dynamic_cast<const TXFormer*>(object))
    return record->GetBranch() ? record->GetBranch()->GetFromBus() : nullptr;
  if (const auto* line = dynamic_cast<const TMSLine*>(object)) return line->GetFromBus();
  if (const auto* dc = dynamic_cast<const TDCLine*>(object)) return dc->GetRectifierBus();
  if (const auto* t = dynamic_cast<const TStudyTrans*>(object)) return t->GetExportingArea();
  // A display object is traced through the case element it stands for. The comparison with object
  // stops the recursion when an element is returned as its own element.
  if (Diagram)
    if (TKyObject* element = Diagram->ElementOf(*object); element && element != object)
      return GetFirstObjectOf(element);
  return nullptr;
}

// Gives the opposite end for switching near and far. For a branch from A to B, near A returns B
// and near B returns A; a near object that is neither end also returns A. A transformer record is
// followed to its branch first.
TKyObject* TKyCaseChooserFill::OtherNearObject(const TKyObject* nearObject,
                                               const TKyObject* chosen) const {
  const TTRLine* branch = dynamic_cast<const TTRLine*>(chosen);
  if (const auto* record = dynamic_cast<const TXFormer*>(chosen)) branch = record->GetBranch();
  if (branch) return branch->GetFromBus() == nearObject ? branch->GetToBus() : branch->GetFromBus();
  if (const auto* line = dynamic_cast<const TMSLine*>(chosen))
    return line->GetFromBus() == nearObject ? line->GetToBus() : line->GetFromBus();
  if (const auto* dc = dynamic_cast<const TDCLine*>(chosen))
    return dc->GetRectifierBus() == nearObject ? dc->GetInverterBus() : dc->GetRectifierBus();
  return nullptr;
}

// Needs Diagram to be set, which FillFirstList checks before calling. PreFilter is hidden in the
// view and not consulted here, while a given Filter still applies.
void TKyCaseChooserFill::FillDiagram(IKyChooserView& view, const TKyObjectClass& cls,
                                     TKyChooserStrings& list) {
  view.HidePreFilter();
  view.AskSecondList(false);
  const TKyObjectClass* widthClass = Diagram->NumberWidthClassOf(cls);
  const int width = widthClass ? GetNumberWidth(*widthClass) : kOtherDisplayWidth;
  for (TKyObject* object : Diagram->DisplayObjects()) {
    if (!object || !object->Class().InheritsFrom(cls) || IsExcluded(object)) continue;
    if (OnlyVisibleAtZoom && !Diagram->IsVisibleAtZoom(*object)) continue;
    if (Filter && !object->MeetsFilter(Filter, true)) continue;
    const std::u16string text = UTF8ToWide(object->whoAmI(Style(), width));
    if (IsBlankOnlyText(std::u16string_view(text))) continue;
    list.Add(text, object);
    // An object that stands for a case element gets a second row with the width negated, as
    // AddBothEnds does for case objects.
    if (Diagram->ElementOf(*object)) list.Add(UTF8ToWide(object->whoAmI(Style(), -width)), object);
  }
}

}  // namespace ky
