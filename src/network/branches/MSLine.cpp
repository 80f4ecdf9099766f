// The multi-section line: its sections and buses, the splits and merges that keep the chain
// whole, its derived status and end flows, its identification, filters and linked objects.
#include "network/branches/MSLine.h"

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "case/TopologyGroups.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/ElementUnitHelpers.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/TRLine.h"
#include "network/branches/TRLineFieldIds.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectHooks.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

constexpr std::size_t kMaxName = 12;

bool IsOfClassNamed(const TKyObjectClass& cls, std::string_view name) {
  return cls.InheritsFromNamed(name);
}

bool Passes(const TKyObject* object, const TKyObject* filter) {
  return object && (!filter || object->MeetsFilter(filter, true));
}

std::string Cut(std::string_view text, std::size_t length) {
  return std::string(text.substr(0, std::min(text.size(), length)));
}

std::string BusText(const TBus* bus, int style, int width) {
  return bus ? bus->whoAmI(style, width < 0 ? -width : width) : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor

std::string TMSLineClass::objectName() const { return "MultiSectionLine"; }

std::u16string TMSLineClass::objectNamePretty() const {
  std::u16string caption = GetObjectNameCaption(objectName());
  return caption.empty() ? std::u16string(u"Multi-Section Line") : caption;
}

std::u16string TMSLineClass::objectPathPretty() const {
  std::u16string caption = GetObjectPathCaption(objectName());
  return caption.empty() ? std::u16string(u"Aggregations") : caption;
}

bool TMSLineClass::IsNetworkElement() const { return true; }

bool TMSLineClass::UsesAreaZoneFilter() const { return true; }

void AddCompositeBranchRelatedClasses(std::vector<const TKyObjectClass*>& classes) {
  const TKyObjectClass* const related[] = {
      &TTRLine::StaticClass(),        &TBus::StaticClass(),       &TSubstation::StaticClass(),
      &TGen::StaticClass(),           &TBusLoad::StaticClass(),   &TSwitchedSHunt::StaticClass(),
      &TSuperbus::StaticClass(),      &TArea::StaticClass(),      &TZone::StaticClass(),
      &TOwnerObject::StaticClass(),   &TInterface::StaticClass(), &TInjectionGroup::StaticClass(),
      &TDCLine::StaticClass(),        &TMultiTerminalDC::StaticClass()};
  classes.insert(classes.end(), std::begin(related), std::end(related));
}

void TMSLineClass::AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const {
  TPSElementClass::AddRelatedObjects(classes);
  AddCompositeBranchRelatedClasses(classes);
}

bool TMSLineClass::HasRelatedClasses() const { return true; }

std::vector<const TKyObjectClass*> TMSLineClass::GetSubDataClasses() const {
  return {&TBus::StaticClass()};
}

// ---------------------------------------------------------------------------------------
// Construction

TMSLine::TMSLine(TPowerSystem* ownerCase, TMSLine* next, std::string_view circuit,
                 std::string_view name)
    : case_(ownerCase), name_(Cut(name, kMaxName)), circuit_(Cut(circuit, 2)), next_(next) {}

TMSLine::~TMSLine() { BeforeDestruction(); }

void TMSLine::AssignData(const TKyObject& source) {
  const auto* other = dynamic_cast<const TMSLine*>(&source);
  if (!other) return;
  circuit_ = other->circuit_;
  meteredAtFrom_ = other->meteredAtFrom_;
  dummyBuses_.resize(other->dummyBuses_.size(), nullptr);
  for (std::size_t k = 0; k < sectionCircuits_.size() && k < other->sectionCircuits_.size(); ++k)
    sectionCircuits_[k] = other->sectionCircuits_[k];
  TPSElement::AssignData(source);
}

IKyObjectDataModel* TMSLine::GetDataModel() const { return case_; }

void TMSLine::SetName(std::string_view name) { name_ = Cut(TrimCopy(name), kMaxName); }

void TMSLine::SetCircuit(std::string_view circuit) { circuit_ = Cut(circuit, 2); }

void TMSLine::MarkModified() const {
  if (case_) case_->SetModified(true);
}

// ---------------------------------------------------------------------------------------
// Sections and buses

TBus* TMSLine::GetBus(int i) const {
  if (i < 1 || i > GetDummyBusCount()) return nullptr;
  return dummyBuses_[static_cast<std::size_t>(i - 1)];
}

bool TMSLine::SetBus(int i, TBus* bus) {
  const int n = GetDummyBusCount();
  if (i < 1 || i > n + 1) return false;
  if (i == n + 1) {
    if (n >= KyMSLineMaxDummyBuses) return false;
    dummyBuses_.push_back(bus);
  } else {
    dummyBuses_[static_cast<std::size_t>(i - 1)] = bus;
  }
  return true;
}

void TMSLine::ClearBuses() {
  dummyBuses_.clear();
  sections_.clear();
}

TBus* TMSLine::GetSequenceBus(int k) const {
  if (k == 0) return fromBus_;
  if (k == GetDummyBusCount() + 1) return toBus_;
  return GetBus(k);
}

TTRLine* TMSLine::GetSection(int i) const {
  if (i < 1 || i > static_cast<int>(sections_.size())) return nullptr;
  return sections_[static_cast<std::size_t>(i - 1)];
}

void TMSLine::SetSection(int i, TTRLine* branch) {
  if (i < 1 || i > KyMSLineMaxDummyBuses + 1) return;
  if (static_cast<int>(sections_.size()) < i) sections_.resize(static_cast<std::size_t>(i), nullptr);
  sections_[static_cast<std::size_t>(i - 1)] = branch;
}

std::string TMSLine::GetSectionCircuit(int i) const {
  if (i < 1 || i > static_cast<int>(sectionCircuits_.size())) return {};
  return sectionCircuits_[static_cast<std::size_t>(i - 1)];
}

void TMSLine::SetSectionCircuit(int i, std::string_view circuit) {
  if (i >= 1 && i <= static_cast<int>(sectionCircuits_.size()))
    sectionCircuits_[static_cast<std::size_t>(i - 1)] = Cut(circuit, 2);
  else
    sectionCircuits_.push_back(Cut(circuit, 2));
}

int TMSLine::IndexOfSection(const TTRLine* branch) const {
  if (!branch) return -1;
  const int count = std::min<int>(GetSectionCount(), static_cast<int>(sections_.size()));
  for (int i = 1; i <= count; ++i)
    if (sections_[static_cast<std::size_t>(i - 1)] == branch) return i;
  return -1;
}

TTRLine* TMSLine::GetEndSection(const TBus* bus) const {
  return bus == fromBus_ ? GetSection(1) : GetSection(GetSectionCount());
}

TBus* TMSLine::OtherEndBus(const TBus* bus) const {
  if (bus && bus == fromBus_) return toBus_;
  if (bus && bus == toBus_) return fromBus_;
  return nullptr;
}

const TConnection* TMSLine::GetFarConnection(const TBus* bus) const {
  TBus* far = OtherEndBus(bus);
  const TTRLine* section = far ? GetEndSection(far) : nullptr;
  if (!section) return nullptr;
  for (const TConnection& c : far->Connections())
    if (c.Element == section) return &c;
  return nullptr;
}

bool TMSLine::LinkSections() {
  const int count = GetSectionCount();
  sections_.assign(static_cast<std::size_t>(count), nullptr);
  bool all = fromBus_ && toBus_;
  for (int i = 1; i <= count; ++i) {
    TBus* a = GetSequenceBus(i - 1);
    TBus* b = GetSequenceBus(i);
    TTRLine* branch = a && b ? a->FindBranch(b, GetSectionCircuit(i)) : nullptr;
    SetSection(i, branch);
    if (!branch) {
      all = false;
      continue;
    }
    if (TrimCopy(GetSectionCircuit(i)).empty()) SetSectionCircuit(i, branch->GetCircuit());
    branch->SetMSLine(this);
  }
  if (!all) UnlinkSections();
  return all;
}

void TMSLine::UnlinkSections() {
  for (TTRLine* section : sections_)
    if (section && section->GetMSLine() == this) section->SetMSLine(nullptr);
}

void TMSLine::RelinkSections() {
  for (TTRLine* section : sections_)
    if (section) section->SetMSLine(this);
}

bool TMSLine::SectionsAvailable() const {
  if (!fromBus_ || !toBus_) return false;
  for (int i = 1; i <= GetSectionCount(); ++i) {
    const TBus* a = GetSequenceBus(i - 1);
    const TBus* b = GetSequenceBus(i);
    const TTRLine* branch = a && b ? a->FindBranch(b, GetSectionCircuit(i)) : nullptr;
    if (!branch || (branch->GetMSLine() && branch->GetMSLine() != this)) return false;
  }
  return true;
}

bool TMSLine::InsertSection(TTRLine* oldSection, TTRLine* a, TTRLine* b) {
  if (!oldSection || !a || !b) return false;
  const int i = IndexOfSection(oldSection);
  if (i < 0) return false;
  const int n = GetDummyBusCount();
  if (n >= KyMSLineMaxDummyBuses) {
    AddMessageToLog(WideToUTF8(GetLogText("Globals", "KYS_Log_ErrorInMultisectionlinehastoomanysections:1")) +
                        objectName() + " " + whoAmI(2, 0) +
                        WideToUTF8(GetLogText("Globals",
                                              "KYS_Log_ErrorInMultisectionlinehastoomanysections:2")),
                    false);
    return false;
  }
  // The new section next to the bus before the old one comes first; the new bus is its
  // other terminal (either branch may run either way).
  TBus* before = GetSequenceBus(i - 1);
  auto touches = [before](const TTRLine* branch) {
    return before && ((branch->GetFromBus() && branch->GetFromBus()->GetBusNum() == before->GetBusNum()) ||
                      (branch->GetToBus() && branch->GetToBus()->GetBusNum() == before->GetBusNum()));
  };
  TTRLine* first = touches(a) ? a : b;
  TTRLine* second = first == a ? b : a;
  TBus* newBus = first->GetFromBus() && before &&
                         first->GetFromBus()->GetBusNum() == before->GetBusNum()
                     ? first->GetToBus()
                     : first->GetFromBus();
  sections_.resize(static_cast<std::size_t>(n + 1), nullptr);
  sections_.insert(sections_.begin() + (i - 1), nullptr);
  if (static_cast<int>(sectionCircuits_.size()) < n + 1)
    sectionCircuits_.resize(static_cast<std::size_t>(n + 1));
  sectionCircuits_.insert(sectionCircuits_.begin() + (i - 1), std::string());
  dummyBuses_.insert(dummyBuses_.begin() + (i - 1), newBus);
  sections_[static_cast<std::size_t>(i - 1)] = first;
  sections_[static_cast<std::size_t>(i)] = second;
  sectionCircuits_[static_cast<std::size_t>(i - 1)] = Cut(first->GetCircuit(), 2);
  sectionCircuits_[static_cast<std::size_t>(i)] = Cut(second->GetCircuit(), 2);
  if (oldSection->GetMSLine() == this) oldSection->SetMSLine(nullptr);
  a->SetMSLine(this);
  b->SetMSLine(this);
  return true;
}

bool TMSLine::MergeSections(TTRLine* newBranch, TTRLine* a, TTRLine* b) {
  if (!newBranch || !a || !b) return false;
  const int i = IndexOfSection(a);
  const int n = GetDummyBusCount();
  if (i < 0 || n < 1) return false;
  int j = i;
  if (i > 1 && GetSection(i + 1) != b && (i == n + 1 || GetSection(i - 1) == b)) j = i - 1;
  if (j + 1 > n + 1) return false;
  sections_.resize(static_cast<std::size_t>(n + 1), nullptr);
  if (static_cast<int>(sectionCircuits_.size()) < n + 1)
    sectionCircuits_.resize(static_cast<std::size_t>(n + 1));
  sections_.erase(sections_.begin() + j);  // section j + 1
  sectionCircuits_.erase(sectionCircuits_.begin() + j);
  sections_[static_cast<std::size_t>(j - 1)] = newBranch;
  sectionCircuits_[static_cast<std::size_t>(j - 1)] = Cut(newBranch->GetCircuit(), 2);
  dummyBuses_.erase(dummyBuses_.begin() + (j - 1));  // dummy bus j
  if (a->GetMSLine() == this) a->SetMSLine(nullptr);
  if (b->GetMSLine() == this) b->SetMSLine(nullptr);
  newBranch->SetMSLine(this);
  return true;
}

bool TMSLine::AcceptBusMerge(const std::vector<TBus*>& buses) {
  mergeAccepted_ = false;
  const int n = GetDummyBusCount();
  const int m = static_cast<int>(buses.size());
  if (m > n) return false;
  auto listed = [&buses](const TBus* bus) {
    return bus && std::find(buses.begin(), buses.end(), bus) != buses.end();
  };
  for (const TBus* bus : buses)
    if (bus != fromBus_ && bus != toBus_ && bus->GetMSLineOfInternalBus() != this) return false;
  int j = listed(fromBus_) ? 1 : 0;
  int first = listed(fromBus_) ? 0 : -1;
  bool gap = false;
  for (int i = 1; i <= n && j < m && !gap; ++i) {
    if (listed(GetBus(i))) {
      ++j;
      if (first == -1) first = i;
    } else if (j > 0) {
      gap = true;
    }
  }
  if (j < m - 1) return false;
  if (j == m - 1 && (gap || !listed(toBus_))) return false;
  UnlinkSections();
  if (first >= 0)
    for (int k = first + 1; k <= first + m - 1; ++k) SetSection(k, nullptr);
  mergeAccepted_ = true;
  return true;
}

void TMSLine::CompactAfterMerge() {
  int n = GetDummyBusCount();
  sections_.resize(static_cast<std::size_t>(n + 1), nullptr);
  for (int i = n + 1; i >= 1; --i) {
    if (sections_[static_cast<std::size_t>(i - 1)]) continue;
    sections_.erase(sections_.begin() + (i - 1));
    if (i <= static_cast<int>(sectionCircuits_.size()))
      sectionCircuits_.erase(sectionCircuits_.begin() + (i - 1));
  }
  n = static_cast<int>(sections_.size()) - 1;
  dummyBuses_.assign(static_cast<std::size_t>(std::max(n, 0)), nullptr);
  TBus* previous = fromBus_;
  for (int j = 1; j <= n; ++j) {
    const TTRLine* section = sections_[static_cast<std::size_t>(j - 1)];
    TBus* next = section->GetFromBus() == previous ? section->GetToBus() : section->GetFromBus();
    dummyBuses_[static_cast<std::size_t>(j - 1)] = next;
    previous = next;
  }
  RelinkSections();
}

void TMSLine::SetDummyBusAreasFromSections() {
  if (!fromBus_) return;
  // Dummy bus i takes the area a foreign reader kept with section i when the case has that
  // area (with the to bus's zone when it is the to bus's area, else the from bus's zone);
  // otherwise the from bus's area and zone.
  for (int i = 1; i <= GetDummyBusCount(); ++i) {
    TBus* bus = GetBus(i);
    if (!bus) continue;
    const TTRLine* section = GetSection(i);
    const std::int32_t own = section ? section->GetEPCBranchArea() : 0;
    std::int32_t area = fromBus_->GetAreaNum();
    std::int32_t zone = fromBus_->GetZoneNum();
    if (own > 0 && case_ && case_->GetAreaByNumber(own)) {
      area = own;
      if (toBus_ && own == toBus_->GetAreaNum()) zone = toBus_->GetZoneNum();
    }
    if (case_) {
      case_->SetBusArea(bus, area, true, false, "");
      case_->SetBusZone(bus, zone, true, "");
    } else {
      bus->SetAreaNum(area);
      bus->SetZoneNum(zone);
    }
  }
}

void TMSLine::SetDummyBusOwners() {
  if (!fromBus_) return;
  for (int k = 2; k <= GetSectionCount(); ++k) {
    TTRLine* section = GetSection(k);
    if (!section || !section->GetFromBus()) continue;
    const std::int32_t owner =
        GetHeldShareCount(*section) > 0 ? GetHeldShare(*section, 0).Number : fromBus_->GetOwnerNum();
    section->GetFromBus()->SetOwnerNumber(static_cast<std::int16_t>(owner));
  }
}

void TMSLine::UpdateDummyBusStates() {
  if (GetStatusCode() == KyMSLineClosed) {
    if (case_) {
      std::vector<TBus*> buses;
      for (TBus* bus : dummyBuses_)
        if (bus) buses.push_back(bus);
      case_->EstimateVoltagesForNewBuses(buses);
    }
    return;
  }
  for (TBus* bus : dummyBuses_)
    if (bus) bus->SetVoltRect(0, 0);
}

// ---------------------------------------------------------------------------------------
// Status and flows

int TMSLine::GetStatusCode() const { return GetSectionStatus(0); }

int TMSLine::GetSectionStatus(int kind) const {
  int closed = 0;
  const int count = GetSectionCount();
  for (int i = 1; i <= count; ++i) {
    const TTRLine* section = GetSection(i);
    if (!section) continue;
    const bool isClosed = kind == 1 ? section->GetStatusOf(1) : section->IsClosed();
    if (isClosed) ++closed;
  }
  if (closed == 0) return KyMSLineOpen;
  return closed == count ? KyMSLineClosed : KyMSLineMixed;
}

bool TMSLine::StatusIsUniform() const {
  return forbidMixed_ || GetStatusCode() != KyMSLineMixed;
}

bool TMSLine::SetSectionStatuses(TYBus* yBus, std::uint8_t newStatus, bool updateYBus) {
  bool changed = false;
  for (TTRLine* section : sections_)
    if (section && section->ChangeLineStatus(yBus, updateYBus, newStatus, true) != 0)
      changed = true;
  return changed;
}

bool TMSLine::ChangeStatus(std::uint8_t newStatus) {
  TTRLine* first = GetSection(1);
  if (!first) return false;
  TYBus* yBus = case_ ? case_->GetYBus() : nullptr;
  return first->ChangeLineStatus(yBus, yBus != nullptr, newStatus, false) != 0;
}

double TMSLine::GetMWAtBus(int kind, const TBus* bus) const {
  const TTRLine* section = GetEndSection(bus);
  return section ? section->GetMWAtBusOf(kind, bus) : 0.0;
}

double TMSLine::GetMvarAtBus(int kind, const TBus* bus) const {
  const TTRLine* section = GetEndSection(bus);
  return section ? section->GetMvarAtBusOf(kind, bus) : 0.0;
}

double TMSLine::GetMVAAtBus(int kind, const TBus* bus) const {
  const TTRLine* section = GetEndSection(bus);
  return section ? section->GetMVAAtBusOf(kind, bus) : 0.0;
}

double TMSLine::GetAmpsAtBus(int kind, const TBus* bus, bool inAmps) const {
  const TTRLine* section = GetEndSection(bus);
  return section ? section->GetCurrentAtBusOf(kind, bus, inAmps) : 0.0;
}

TMSLine::TLimitingSection TMSLine::GetLimitingSection(int kind, bool percentOnly) const {
  TLimitingSection best;
  const TTRLine* chosen = nullptr;
  for (const TTRLine* section : sections_) {
    if (!section) continue;
    bool valid = false;
    if (percentOnly) {
      for (int end = 0; end < 2; ++end) {
        const double percent =
            static_cast<double>(section->SGGetValue(brf::LinePercent, end, kind, valid));
        if (valid && percent > best.Percent) {
          best.Percent = percent;
          best.Valid = true;
        }
      }
      continue;
    }
    const double percent = static_cast<double>(section->SGGetValue(brf::LineLimitPercent, 2, kind, valid));
    if (!valid || percent <= best.Percent) continue;
    best.Percent = percent;
    best.Valid = true;
    chosen = section;
  }
  if (chosen) {
    bool valid = false;
    best.Flow = static_cast<double>(chosen->SGGetValue(brf::LineLimitFlow, 2, kind, valid));
    best.Limit = static_cast<double>(chosen->SGGetValue(brf::LineLimitValue, 0, kind, valid));
    best.LimitType = TrimCopy(chosen->SGGetField(brf::LineLimitType, 0, 0, 0));
  }
  return best;
}

double TMSLine::GetMaxSectionLoading(int measure, TTRLine** section) const {
  double best = 0;
  TTRLine* chosen = nullptr;
  for (TTRLine* s : sections_) {
    if (!s) continue;
    for (const TBus* bus : {s->GetFromBus(), s->GetToBus()}) {
      if (!bus) continue;
      const double value = s->GetLoadingRatio(bus, false, measure);
      if (value > best) {
        best = value;
        chosen = s;
      }
    }
  }
  if (section) *section = chosen;
  return best;
}

double TMSLine::GetMinSectionRating() const {
  double best = 0;
  for (const TTRLine* s : sections_) {
    if (!s) continue;
    for (const float rating : s->GetRatings())
      if (rating > 0 && (best == 0 || rating < best)) best = rating;
  }
  return best;
}

double TMSLine::GetMinSectionNominalKV() const {
  double best = 0;
  for (const TTRLine* s : sections_) {
    const double kV = s ? s->GetMinNominalKV() : 0.0;
    if (kV > 0 && (best == 0 || kV < best)) best = kV;
  }
  return best;
}

double TMSLine::GetMinSectionLimit(int kind) const {
  double best = 0;
  for (const TTRLine* s : sections_) {
    const double limit = s ? s->GetRatingMVAForMode(kind, s->GetLimitRatingIndex()) : 0.0;
    if (limit > 0 && (best == 0 || limit < best)) best = limit;
  }
  return best;
}

bool TMSLine::HasExternalBus() const {
  if ((fromBus_ && fromBus_->IsExternal()) || (toBus_ && toBus_->IsExternal())) return true;
  return std::any_of(dummyBuses_.begin(), dummyBuses_.end(),
                     [](const TBus* bus) { return bus && bus->IsExternal(); });
}

std::string TMSLine::FormatBusFlowLine(int kind, int location, bool dc, double& mw,
                                       double& mvar) const {
  const bool atFrom = location % 2 != 0;
  const TBus* at = atFrom ? fromBus_ : toBus_;
  const TBus* far = atFrom ? toBus_ : fromBus_;
  mw = GetMWAtBus(kind, at);
  mvar = GetMvarAtBus(kind, at);
  const double base = GetDisplaySBase();
  std::string text = " TO ";
  text += IntToStrWidth(far ? far->GetBusNum() : 0, 6);
  text += ' ';
  text += BlankPadRight(far ? far->GetName().substr(0, 12) : std::string(), 12);
  text += ' ';
  text += BlankPadRight(circuit_, 2);
  text += FormatRealWithDecimalsDot(8, 2, mw * base);
  if (!dc) {
    text += FormatRealWithDecimalsDot(8, 2, mvar * base);
    text += FormatRealWithDecimalsDot(8, 1, std::sqrt(mw * mw + mvar * mvar) * base);
  }
  const int status = GetStatusCode();
  if (status == KyMSLineOpen) text += " (OPEN)";
  else if (status == KyMSLineMixed) text += " (MIXED)";
  return text;
}

// ---------------------------------------------------------------------------------------
// Identification

std::string TMSLine::whoAmI(int style, int width) const {
  const std::string ckt = " CKT " + TrimCopy(circuit_);
  if (width >= 0) return BusText(fromBus_, style, width) + "  TO  " + BusText(toBus_, style, width) + ckt;
  return BusText(toBus_, style, width) + " FROM " + BusText(fromBus_, style, width) + ckt;
}

std::string TMSLine::whoAmIDirected(bool fromEnd, int style, int width) const {
  if (!fromEnd) return whoAmI(style, 0);
  const std::string ckt = " CKT " + TrimCopy(circuit_);
  if (width < 0) return BusText(toBus_, style, width) + " TO " + BusText(fromBus_, style, width) + ckt;
  return BusText(fromBus_, style, width) + "  FROM  " + BusText(toBus_, style, width) + ckt;
}

std::string TMSLine::GetLabelKeyText() const {
  return TwoBusLabelKeyText(fromBus_, toBus_, circuit_);
}

int TMSLine::CompareTo(const TKyObject& other) const {
  const std::string mine = objectName();
  const std::string theirs = other.objectName();
  if (mine != theirs) return mine < theirs ? -1 : 1;
  const auto* o = dynamic_cast<const TMSLine*>(&other);
  if (!o) return 0;
  auto number = [](const TBus* bus) { return bus ? bus->GetBusNum() : 0; };
  if (number(fromBus_) != number(o->fromBus_)) return number(fromBus_) < number(o->fromBus_) ? -1 : 1;
  if (number(toBus_) != number(o->toBus_)) return number(toBus_) < number(o->toBus_) ? -1 : 1;
  const int c = UpperTrim(circuit_).compare(UpperTrim(o->circuit_));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---------------------------------------------------------------------------------------
// Filters and related objects

bool TMSLine::MeetsAreaZoneFilter() const {
  if (BranchAreaZoneEitherEnd) {
    if ((fromBus_ && fromBus_->MeetsAreaZoneFilter()) || (toBus_ && toBus_->MeetsAreaZoneFilter()))
      return true;
    return std::any_of(dummyBuses_.begin(), dummyBuses_.end(),
                       [](const TBus* bus) { return bus && bus->MeetsAreaZoneFilter(); });
  }
  if ((fromBus_ && !fromBus_->MeetsAreaZoneFilter()) || (toBus_ && !toBus_->MeetsAreaZoneFilter()))
    return false;
  return std::all_of(dummyBuses_.begin(), dummyBuses_.end(),
                     [](const TBus* bus) { return !bus || bus->MeetsAreaZoneFilter(); });
}

bool TMSLine::MeetsFilter(const TKyObject* filter, bool flag) const {
  if (!fromBus_ || !toBus_) return false;
  if (filter && !dynamic_cast<const IKyAdvancedFilter*>(filter)) {
    const TKyObjectClass& cls = filter->Class();
    auto busMeets = [&](const TBus* bus) { return bus && bus->MeetsFilter(filter, flag); };
    if (IsOfClassNamed(cls, "TTRLine") || IsOfClassNamed(cls, "TOwnerObject"))
      return std::any_of(sections_.begin(), sections_.end(), [&](const TTRLine* section) {
        return section && section->MeetsFilter(filter, flag);
      });
    static constexpr std::string_view kByBus[] = {
        "TBus",  "TSubstation", "TSuperbus",      "TArea",          "TZone",
        "TGen",  "TBusLoad",    "TSwitchedSHunt", "TInjectionGroup"};
    for (std::string_view name : kByBus) {
      if (!IsOfClassNamed(cls, name)) continue;
      if (busMeets(fromBus_) || busMeets(toBus_)) return true;
      return std::any_of(dummyBuses_.begin(), dummyBuses_.end(), busMeets);
    }
    if (IsOfClassNamed(cls, "TDCLine") || IsOfClassNamed(cls, "TMultiTerminalDC"))
      return busMeets(fromBus_) || busMeets(toBus_);
  }
  return TPSElement::MeetsFilter(filter, flag);
}

int TMSLine::AddLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                                     int count, std::vector<TKyObject*>& objects) const {
  if (!fromBus_ || !toBus_) return count;
  objects.resize(static_cast<std::size_t>(std::max(count, 0)));
  auto held = [&objects](const TKyObject* object) {
    return std::find(objects.begin(), objects.end(), object) != objects.end();
  };
  auto add = [&](TKyObject* object) {
    if (!Passes(object, filter)) return;
    objects.push_back(object);
  };
  if (IsOfClassNamed(cls, "TTRLine")) {
    for (TTRLine* section : sections_) add(section);
  } else if (IsOfClassNamed(cls, "TOwnerObject")) {
    for (const TTRLine* section : sections_) {
      // A sole share kept as a number links no owner object.
      if (!section || !section->MadeOwnerList()) continue;
      for (const TDeviceOwner& share : section->MadeOwnerList()->Entries())
        if (share.Owner && !held(share.Owner)) add(share.Owner);
    }
  } else if (IsOfClassNamed(cls, "TBus")) {
    add(toBus_);
    add(fromBus_);
    for (TBus* bus : dummyBuses_) add(bus);
  } else if (IsOfClassNamed(cls, "TSuperbus") || IsOfClassNamed(cls, "TSubstation") ||
             IsOfClassNamed(cls, "TArea") || IsOfClassNamed(cls, "TZone")) {
    auto groupOf = [&cls](const TBus* bus) -> TKyObject* {
      if (!bus) return nullptr;
      if (IsOfClassNamed(cls, "TSuperbus")) return bus->GetSuperBus();
      if (IsOfClassNamed(cls, "TSubstation")) return bus->GetSubstation();
      if (IsOfClassNamed(cls, "TArea")) return bus->GetArea();
      return bus->GetZone();
    };
    TKyObject* fromGroup = groupOf(fromBus_);
    add(fromGroup);
    TKyObject* previous = groupOf(toBus_);
    if (previous != fromGroup) add(previous);
    previous = fromGroup;
    for (const TBus* bus : dummyBuses_) {
      TKyObject* group = groupOf(bus);
      if (group != previous && !held(group)) add(group);
      previous = group;
    }
  } else if (IsOfClassNamed(cls, "TGen") || IsOfClassNamed(cls, "TBusLoad") ||
             IsOfClassNamed(cls, "TSwitchedSHunt") || IsOfClassNamed(cls, "TInjectionGroup")) {
    int n = static_cast<int>(objects.size());
    for (const TBus* bus : {fromBus_, toBus_}) bus->AddLinkedObjectsOfClass(cls, filter, n, objects);
    for (const TBus* bus : dummyBuses_)
      if (bus) bus->AddLinkedObjectsOfClass(cls, filter, n, objects);
    objects.resize(static_cast<std::size_t>(n));
  } else if (IsOfClassNamed(cls, "TDCLine") || IsOfClassNamed(cls, "TMultiTerminalDC")) {
    int n = static_cast<int>(objects.size());
    for (const TBus* bus : {fromBus_, toBus_}) bus->AddLinkedObjectsOfClass(cls, filter, n, objects);
    objects.resize(static_cast<std::size_t>(n));
  }
  return static_cast<int>(objects.size());
}

int TMSLine::GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                                     std::vector<TKyObject*>& objects) const {
  objects.clear();
  return AddLinkedObjectsOfClass(cls, filter, 0, objects);
}

void TMSLine::CollectExpandedElements(std::vector<TKyObject*>& elements) const {
  bool any = false;
  for (TBus* bus : dummyBuses_)
    if (bus) {
      elements.push_back(bus);
      any = true;
    }
  if (!any) elements.push_back(const_cast<TMSLine*>(this));
}

void TMSLine::SetAreaZoneShown(bool shown) const {
  if (fromBus_) fromBus_->SetAreaZoneShown(shown);
  if (toBus_) toBus_->SetAreaZoneShown(shown);
}

std::vector<TKyObject*>* TMSLine::NewWorkList() {
  workList_ = std::make_unique<std::vector<TKyObject*>>();
  return workList_.get();
}

}  // namespace ky
