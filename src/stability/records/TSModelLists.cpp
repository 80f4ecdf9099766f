// Model lists, family bases, catalogue rows, the model summary, validation rows and the
// model-type trees.
#include "stability/records/TSModelLists.h"

#include <algorithm>
#include <array>
#include <utility>

#include "case/PowerSystem.h"
#include "case/TransientModelClasses.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "network/TSLoadModelHolder.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// The descriptor of a family base: "Generic", the kind, the id, this program only, not
// fully supported, no parameters.
TTSModelInfo FamilyInfo(std::string kind, int id, TTSAttachment attachment,
                        std::function<std::unique_ptr<TTSGenericObject>(TPowerSystem*, TKyObject*)> make) {
  TTSModelInfo info;
  info.ModelType = "Generic";
  info.KindName = std::move(kind);
  info.ModelId = id;
  info.Support = KyTSSupportOwn;
  info.FullySupported = false;
  info.Attachment = attachment;
  info.Make = std::move(make);
  return info;
}

}  // namespace

// Defines StaticClass and Class for one family base. The parent's StaticClass is called inside the
// initializer, so the parent descriptor exists first whatever the order in which source files are
// initialized. The factory lambda builds the concrete type and hands it out as the generic record
// pointer.
#define KY_TS_FAMILY_BASE(Cls, Parent, Kind, Id, Attachment)                                \
  const TTSModelClass& Cls::StaticClass() {                                                 \
    static const TTSModelClass cls(                                                           \
        TKyObjectClassSpec{#Cls, &Parent::StaticClass(), {}, {}, {}},                       \
        FamilyInfo(Kind, Id, Attachment, [](TPowerSystem* s, TKyObject* o) {                  \
          return std::unique_ptr<TTSGenericObject>(std::make_unique<Cls>(s, o));            \
        }));                                                                                  \
    return cls;                                                                               \
  }                                                                                           \
  const TKyObjectClass& Cls::Class() const { return StaticClass(); }

KY_TS_FAMILY_BASE(TTSGenericExciter, TTSGenObject, "Exciter", 2000, TTSAttachment::Gen)
KY_TS_FAMILY_BASE(TTSGenericGenOtherModel, TTSGenObject, "Gen Other Model", 1800, TTSAttachment::Gen)
KY_TS_FAMILY_BASE(TTSGenericLoadCharacteristicModel, TTSLoadModelObject, "Load Characteristic", 5000,
                  TTSAttachment::Load)
KY_TS_FAMILY_BASE(TTSGenericLoadRelayModel, TTSLoadModelObject, "Load Relay", 6000, TTSAttachment::Load)

#undef KY_TS_FAMILY_BASE

const TTSModelClass& TTSGenericDCLineModel::StaticClass() {
  // The lambda is called on the spot so that the model type can be changed from the "Generic" that
  // FamilyInfo sets before the constant descriptor is built.
  static const TTSModelClass cls(
      TKyObjectClassSpec{"TTSGenericDCLineModel", &TTSDCLineObject::StaticClass(), {}, {}, {}}, [] {
        TTSModelInfo info = FamilyInfo("DC Line Model", 7000, TTSAttachment::DCLine,
                                       [](TPowerSystem* s, TKyObject* o) {
                                         return std::unique_ptr<TTSGenericObject>(
                                             std::make_unique<TTSGenericDCLineModel>(s, o));
                                       });
        info.ModelType = "GenericDynamicDCLine";
        return info;
      }());
  return cls;
}

const TKyObjectClass& TTSGenericDCLineModel::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// Lists

void TTSLoadModelListsDeleter::operator()(TTSLoadModelLists* lists) const { delete lists; }

// Creates the lists on the first request, so calling this just to look leaves empty lists behind.
// Code that only reads has to cope with a null holder instead, as ForEachTSModelList does.
TTSLoadModelLists& TSLoadModelListsOf(TTSLoadModelListsHolder& holder) {
  if (!holder) holder.reset(new TTSLoadModelLists());
  return *holder;
}

TTSGenericObjectList::~TTSGenericObjectList() = default;

// The class a record must descend from to enter the list. The base list takes any generic record;
// the family lists further down narrow it.
const TTSModelClass& TTSGenericObjectList::ItemClass() const { return TTSGenericObject::StaticClass(); }

// Indexes are 0-based here, unlike the summary and validation rows below, which count from 1.
TTSGenericObject* TTSGenericObjectList::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

// Compares addresses and does not read through the pointer, so null or a record of another list
// simply gives false.
bool TTSGenericObjectList::Contains(const TTSGenericObject* record) const {
  return std::any_of(items_.begin(), items_.end(),
                     [record](const auto& r) { return r.get() == record; });
}

// Takes the caller's pointer by reference and moves from it on success alone, so a refused record
// stays with the caller. A list holds one record per model type when filled this way: a second one
// is refused, or replaces the first when replace is set.
bool TTSGenericObjectList::AddModel(std::unique_ptr<TTSGenericObject>& record, bool replace) {
  // The null test has to come first because the class is read through the record.
  if (!record || !record->Class().InheritsFrom(ItemClass())) return false;
  TTSGenericObject* same = FindByModelType(record->ModelType());
  if (same && !replace) return false;
  // The old record goes before the new one is appended, so the replacement lands at the end of the
  // list and not in the old position. Pointers to the old record must not be used afterwards.
  if (same) RemoveModel(same);
  // Set before the move, which leaves the caller's pointer null.
  record->SetModelList(this);
  items_.push_back(std::move(record));
  return true;
}

// Takes the record by value, so one that AddModel refuses is destroyed when this call ends. Use
// AddModel directly to keep a refused record.
bool TTSGenericObjectList::Add(std::unique_ptr<TTSGenericObject> record) {
  return AddModel(record, true);
}

bool TTSGenericObjectList::RemoveModel(const TTSGenericObject* record) {
  const auto it = std::find_if(items_.begin(), items_.end(),
                               [record](const auto& r) { return r.get() == record; });
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

// Both sides go through UpperTrim, so names are matched in that normalized form. The wanted name
// is converted once, outside the loop, and the first match in list order wins.
TTSGenericObject* TTSGenericObjectList::FindByModelType(std::string_view name) const {
  const std::string wanted = UpperTrim(name);
  for (const auto& r : items_)
    if (UpperTrim(r->ModelType()) == wanted) return r.get();
  return nullptr;
}

// The first active record in list order, which may be one that can be active alongside others.
TTSGenericObject* TTSGenericObjectList::GetActiveModel() const {
  for (const auto& r : items_)
    if (r->IsActive()) return r.get();
  return nullptr;
}

TTSGenericObject* TTSGenericObjectList::GetFirstInactive() const {
  for (const auto& r : items_)
    if (!r->IsActive()) return r.get();
  return nullptr;
}

// A result above 1 means that EnforceOneActive, called without a record to keep, would switch
// something off.
int TTSGenericObjectList::CountActiveExclusive() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const auto& r) {
    return r->IsActive() && !r->CanBeActiveWithOthers();
  }));
}

// n counts from 1 and drops at active records alone, because the test of IsActive comes first.
// With the states inactive, active, active and n = 2, it falls to 1 at the second record and to 0
// at the third, which is returned. Zero or a negative n gives null.
TTSGenericObject* TTSGenericObjectList::GetNthActive(int n) const {
  for (const auto& r : items_)
    if (r->IsActive() && --n == 0) return r.get();
  return nullptr;
}

// Works in two ways. With keep given, that record is switched on and its rivals off, with no
// message. Without it, the first active exclusive record stays and later ones are switched off.
// Given exclusive A and B and a shareable C, all active, the second way leaves A and C.
void TTSGenericObjectList::EnforceOneActive(bool report, TTSGenericObject* keep) {
  if (keep) {
    keep->SetActive(true);
    // A rival is switched off when neither it nor keep can share, so a shareable keep leaves the
    // other records as they were.
    for (const auto& r : items_)
      if (r.get() != keep && !r->CanBeActiveWithOthers() && !keep->CanBeActiveWithOthers())
        r->SetActive(false);
    return;
  }
  const TTSGenericObject* kept = nullptr;
  for (const auto& r : items_) {
    // Shareable records are passed over before one is chosen, so they are neither kept as the
    // exclusive model nor switched off.
    if (!r->IsActive() || r->CanBeActiveWithOthers()) continue;
    if (!kept) {
      kept = r.get();
      continue;
    }
    // Happens whether or not a report is wanted; the report flag governs the log message alone.
    r->SetActive(false);
    if (!report) continue;
    const TKyObject* owner = r->GetOwner();
    // A record without an owner is described as being at the system, which also avoids calling
    // through a null owner.
    const std::string where = owner ? owner->whoAmI(2, 0) : std::string("the system");
    AddMessageToLog(UTF8ToWide("Disconnecting " + r->KindAndTypeText() + " at " + where +
                               ".  Only model " + kept->ModelType() + " will remain connected."),
                    true);
  }
}

// Returns how many records were switched off. Without all, active records that can share are left
// on and not counted.
int TTSGenericObjectList::DeactivateActive(bool all) {
  int changed = 0;
  for (const auto& r : items_) {
    if (!r->IsActive() || (!all && r->CanBeActiveWithOthers())) continue;
    r->SetActive(false);
    ++changed;
  }
  return changed;
}

// Appends to the caller's vector without clearing it, so results from several lists can be
// gathered in one.
void TTSGenericObjectList::GetRecordsOfClass(const TTSModelClass& cls,
                                             std::vector<TTSGenericObject*>& list) const {
  // The list's own item class stands for the whole family. Any other class is matched by
  // descriptor address, so records of classes derived from it are not included.
  const bool all = &cls == &ItemClass();
  for (const auto& r : items_)
    if (all || &r->Class() == &cls) list.push_back(r.get());
}

void TTSGenericObjectList::AddActiveRecordsTo(std::vector<TTSGenericObject*>& list) const {
  for (const auto& r : items_)
    if (r->IsActive()) list.push_back(r.get());
}

// Stops at the first record that fails, so the records before it have already gone to the stream
// when false is returned.
bool TTSGenericObjectList::WriteRecords(TKyStream& stream, int version, std::string* errorText) const {
  for (const auto& r : items_)
    if (!r->WriteModelRecord(stream, version, errorText)) return false;
  return true;
}

void TTSGenericObjectList::Clear() { items_.clear(); }

// Exchanges the contents without checking them against ItemClass, so both lists should serve the
// same family.
void TTSGenericObjectList::Swap(TTSGenericObjectList& other) {
  items_.swap(other.items_);
  // The records carry a pointer back to their list. Both sides need it renewed, or they would go
  // on naming the list they came from.
  for (const auto& r : items_) r->SetModelList(this);
  for (const auto& r : other.items_) r->SetModelList(&other);
}

namespace {

// Shared search behind the FirstActive queries below: the first active load record in list order
// that passes the test. The dynamic cast skips records that are not load models, so a list without
// any gives null.
template <class Test>
TTSLoadModelObject* FirstLoadModel(const TTSGenericObjectList& list, Test test) {
  for (int i = 0; i < list.GetCount(); ++i) {
    auto* r = dynamic_cast<TTSLoadModelObject*>(list.GetItem(i));
    if (r && r->IsActive() && test(*r)) return r;
  }
  return nullptr;
}

}  // namespace

// Frequency models are ruled out here and in the two motor queries, so such a model is found by
// FirstActiveFrequency alone, even if it also reports a motor.
TTSLoadModelObject* TTSGenericObjectList::FirstActivePlain() const {
  return FirstLoadModel(*this, [](const TTSLoadModelObject& r) {
    return !r.IsFrequencyModel() && !r.IsMotorModel();
  });
}

TTSLoadModelObject* TTSGenericObjectList::FirstActiveMotor() const {
  return FirstLoadModel(*this, [](const TTSLoadModelObject& r) {
    return !r.IsFrequencyModel() && r.IsMotorModel();
  });
}

// Asks about a motor part and not about being a motor model, so the answer can differ from
// FirstActiveMotor on the same list.
TTSLoadModelObject* TTSGenericObjectList::FirstActiveWithMotorPart() const {
  return FirstLoadModel(*this, [](const TTSLoadModelObject& r) {
    return !r.IsFrequencyModel() && r.HasMotorPart();
  });
}

TTSLoadModelObject* TTSGenericObjectList::FirstActiveFrequency() const {
  return FirstLoadModel(*this, [](const TTSLoadModelObject& r) { return r.IsFrequencyModel(); });
}

// These overrides decide what AddModel accepts and which class CollectTSModels and
// GetRecordsOfClass read as the whole family.
const TTSModelClass& TTSMachineModelList::ItemClass() const { return TTSGenericMachineModelClass(); }
const TTSModelClass& TTSExciterList::ItemClass() const { return TTSGenericExciter::StaticClass(); }
const TTSModelClass& TTSGovernorList::ItemClass() const { return TTSGenericGovernor::StaticClass(); }
const TTSModelClass& TTSStabilizerList::ItemClass() const { return TTSGenericStabilizer::StaticClass(); }
const TTSModelClass& TTSGenOtherModelList::ItemClass() const {
  return TTSGenericGenOtherModel::StaticClass();
}
const TTSModelClass& TTSLoadCharacteristicModelList::ItemClass() const {
  return TTSGenericLoadCharacteristicModel::StaticClass();
}
const TTSModelClass& TTSLoadRelayModelList::ItemClass() const {
  return TTSGenericLoadRelayModel::StaticClass();
}
const TTSModelClass& TTSDCLineList::ItemClass() const { return TTSGenericDCLineModel::StaticClass(); }

// ---------------------------------------------------------------------------------------
// Catalogue

namespace {

// The index is the field location. This table, the headers below and the switch in SGGetFieldText
// must keep the same order, or a column would show another program's answers.
constexpr std::array<const char16_t*, 4> kSupportCaptions = {
    u"Supported by Korvantine", u"Supported by GE PSLF", u"Supported by PTI PSS/E",
    u"Supported by BPA IPF"};
constexpr std::array<const char16_t*, 4> kSupportHeaders = {u"Korvantine", u"GE PSLF", u"PTI PSS/E",
                                                            u"BPA IPF"};

// Supplies captions and headers from code because the catalogue descriptor is built with no field
// rows. The container's StaticClass returns it as a base reference, and the virtual calls still
// arrive here.
class TCatalogueClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  // highest receives the last valid location: 3 for the support field, 0 for the others. A
  // location outside the range gives an empty caption.
  std::u16string SGGetFieldAvail(std::uint16_t t, int l, int& highest,
                                 const IKyObjectDataModel*) const override {
    highest = 0;
    switch (t) {
      case tsfield::ObjectType: return l == 0 ? u"Model Name" : u"";
      case tsfield::ModelGeneralClass: return l == 0 ? u"Model Class" : u"";
      case tsfield::FullSupport:
        highest = 3;
        return l >= 0 && l <= 3 ? kSupportCaptions[static_cast<std::size_t>(l)] : u"";
      default: return {};
    }
  }
  std::u16string SGGetColHeader(std::uint16_t t, int l, const IKyObjectDataModel*) const override {
    switch (t) {
      case tsfield::ObjectType: return u"Name";
      case tsfield::ModelGeneralClass: return u"Class";
      case tsfield::FullSupport:
        return l >= 0 && l <= 3 ? kSupportHeaders[static_cast<std::size_t>(l)] : u"";
      default: return {};
    }
  }
  std::u16string sgGetFieldDescription(std::uint16_t t, int l) const override {
    int highest = 0;
    // The null data model is harmless because the override above ignores that argument.
    return SGGetFieldAvail(t, l, highest, nullptr);
  }
};

}  // namespace

const TKyObjectClass& TTSGenericObjectClassContainer::StaticClass() {
  static const TCatalogueClass cls(TKyObjectClassSpec{"TTSGenericObjectClassContainer", nullptr, {}, {}, {}});
  return cls;
}

const TKyObjectClass& TTSGenericObjectClassContainer::Class() const { return StaticClass(); }

std::string TTSGenericObjectClassContainer::SGGetFieldText(std::uint16_t t, int l, std::uint8_t,
                                                           std::uint8_t, int) const {
  switch (t) {
    case tsfield::ObjectType: return modelClass_->ModelType();
    case tsfield::ModelGeneralClass: return modelClass_->ModelKindName();
    case tsfield::FullSupport:
      switch (l) {
        // Location 0 reports full support, which is a different question from the ModelSupport
        // call that SupportFilter makes for this program.
        case 0: return KyBooleanToYesNo(modelClass_->FullySupported());
        case 1: return KyBooleanToYesNo(modelClass_->ModelSupport(KyTSProgramGE));
        case 2: return KyBooleanToYesNo(modelClass_->ModelSupport(KyTSProgramPTI));
        case 3: return KyBooleanToYesNo(modelClass_->ModelSupport(KyTSProgramBPA));
        default: return {};
      }
    default: return {};
  }
}

std::vector<const TTSModelClass*> ListTSModelClasses() {
  std::vector<const TKyObjectClass*> classes;
  ListTransientModelClasses(classes);
  std::vector<const TTSModelClass*> types;
  for (const TKyObjectClass* c : classes) {
    const auto* model = dynamic_cast<const TTSModelClass*>(c);
    // Keeps classes that can create a record and have a model type to show. The null test must
    // stay first, since dynamic_cast gives null for a class that is not a model class.
    if (model == nullptr || !model->Info().Make || model->ModelType().empty()) continue;
    // Drops repeats while keeping the order of first appearance.
    if (std::find(types.begin(), types.end(), model) == types.end()) types.push_back(model);
  }
  return types;
}

std::vector<std::unique_ptr<TTSGenericObjectClassContainer>> BuildModelCatalogue(
    const std::vector<const TTSModelClass*>& classes) {
  std::vector<std::unique_ptr<TTSGenericObjectClassContainer>> rows;
  for (const TTSModelClass* cls : classes)
    if (cls) rows.push_back(std::make_unique<TTSGenericObjectClassContainer>(*cls));
  return rows;
}

// Flags combine as alternatives, and 0 matches nothing. Bits 8, 4 and 2 each ask for support by
// one other program, while bit 1 asks for classes supported by this program and none of those
// three. A class supported by this program and PTI fails with flags 1 and passes with 2 or 3.
bool SupportFilter(const TTSModelClass& cls, unsigned flags) {
  if ((flags & 8) != 0 && cls.ModelSupport(KyTSProgramBPA)) return true;
  if ((flags & 4) != 0 && cls.ModelSupport(KyTSProgramGE)) return true;
  if ((flags & 2) != 0 && cls.ModelSupport(KyTSProgramPTI)) return true;
  return (flags & 1) != 0 && cls.ModelSupport(KyTSProgramOwn) &&
         !cls.ModelSupport(KyTSProgramPTI) && !cls.ModelSupport(KyTSProgramGE) &&
         !cls.ModelSupport(KyTSProgramBPA);
}

// ---------------------------------------------------------------------------------------
// Model summary

namespace {

TKyFieldDef TextRow(std::uint16_t fieldType, std::function<std::string(const TKyObject&)> get) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Text;
  d.AuthorityLevel = KyAuthorityNever;
  // The row takes over the getter and drops the location, so the text is the same at any location.
  d.GetText = [get = std::move(get)](const TKyObject& o, int) { return get(o); };
  return d;
}

TKyFieldDef IntegerRow(std::uint16_t fieldType, std::function<std::int64_t(const TKyObject&)> get) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Integer;
  d.AuthorityLevel = KyAuthorityNever;
  d.GetInteger = [get = std::move(get)](const TKyObject& o, int) { return get(o); };
  return d;
}

// Unchecked downcast: use it just in getters of rows that belong to the summary class's own table.
const TTSModelSummaryObject& Summary(const TKyObject& o) {
  return static_cast<const TTSModelSummaryObject&>(o);
}

// Counts the records of a list by model id.
struct TUsage {
  // Indexed directly by model id. The size of 10001 makes id 10000 a valid index and leaves slot 0
  // unused; a null class marks an id that no record has used.
  std::vector<const TTSModelClass*> Classes = std::vector<const TTSModelClass*>(10001, nullptr);
  std::vector<int> Active = std::vector<int>(10001, 0);
  std::vector<int> Inactive = std::vector<int>(10001, 0);

  void Add(const TTSGenericObjectList* list) {
    if (!list) return;
    for (int i = 0; i < list->GetCount(); ++i) {
      const TTSGenericObject* r = list->GetItem(i);
      const int id = r->KyModelID();
      // Ids outside the tables are skipped, so such records are missing from the summary.
      if (id < 1 || id > 10000) continue;
      const auto at = static_cast<std::size_t>(id);
      // Overwritten by each record with this id, so the last one visited supplies the class shown
      // in the row.
      Classes[at] = &r->ModelClass();
      // The condition picks the table, the index picks its slot, and that slot is incremented.
      ++(r->IsActive() ? Active : Inactive)[at];
    }
  }
};

}  // namespace

const TKyObjectClass& TTSModelSummaryObject::StaticClass() {
  static const TKyObjectClass cls(TKyObjectClassSpec{
      "TTSModelSummaryObject",
      nullptr,
      {TextRow(tsfield::ObjectType, [](const TKyObject& o) { return Summary(o).ModelClass().ModelType(); }),
       TextRow(tsfield::ModelGeneralClass,
               [](const TKyObject& o) { return Summary(o).ModelClass().ModelKindName(); }),
       IntegerRow(tsfield::SummaryNActive, [](const TKyObject& o) { return Summary(o).ActiveCount(); }),
       IntegerRow(tsfield::SummaryNInactive, [](const TKyObject& o) { return Summary(o).InactiveCount(); }),
       TextRow(tsfield::FullSupport,
               [](const TKyObject& o) { return KyBooleanToYesNo(Summary(o).ModelClass().FullySupported()); })},
      {},
      {}});
  return cls;
}

const TKyObjectClass& TTSModelSummaryObject::Class() const { return StaticClass(); }

std::string TTSModelSummaryObject::SGGetFieldText(std::uint16_t t, int l, std::uint8_t width,
                                                  std::uint8_t decimals, int reserved) const {
  // The counts are formatted here to honour the requested width; the other fields go through the
  // base class.
  if (t == tsfield::SummaryNActive || t == tsfield::SummaryNInactive)
    return IntToStrWidth(t == tsfield::SummaryNActive ? active_ : inactive_, width);
  return TKyObject::SGGetFieldText(t, l, width, decimals, reserved);
}

// Walks the lists element by element: generators, DC lines, buses with their loads, owners, zones,
// areas and, on request, the system. Empty lists are visited too, so a visitor must accept a count
// of 0.
void ForEachTSModelList(const TPowerSystem& ps, const std::function<void(const TTSGenericObjectList&)>& visit,
                        bool withSystem) {
  // Load lists come into being on first use, so an element without any has a null pointer here and
  // is skipped.
  const auto loads = [&visit](const TTSLoadModelLists* lists) {
    if (!lists) return;
    visit(lists->Characteristics);
    visit(lists->Relays);
  };
  for (const TGen* gen : ps.Gens())
    if (const TGenTSModelLists* lists = gen->GetTSModels())
      for (int f = 0; f < KyTSGenModelFamilyCount; ++f) visit(lists->Of(static_cast<TTSGenModelFamily>(f)));
  for (const TDCLine* line : ps.DCLines()) visit(line->TSModels());
  for (const TBus* bus : ps.Buses()) {
    // The loads of a bus are visited before the bus's own lists, which fixes the order in which
    // CollectTSModels returns records.
    for (const TBusLoad* load : bus->Loads()) loads(load->GetTSLoadModels());
    loads(bus->GetTSLoadModels());
  }
  for (int i = 0; i < ps.Owners().Count(); ++i) loads(ps.Owners().GetOwner(i)->GetTSLoadModels());
  for (const TZone* zone : ps.Zones()) loads(zone->GetTSLoadModels());
  for (const TArea* area : ps.Areas()) loads(area->GetTSLoadModels());
  if (withSystem) loads(ps.GetSystemTSLoadModels());
}

// Returns pointers to records that stay in their lists, in visiting order. A concrete class is
// matched exactly by descriptor address. Passing the exciter family base, for instance, returns
// the full contents of the exciter lists.
std::vector<TTSGenericObject*> CollectTSModels(const TPowerSystem& ps, const TTSModelClass& cls) {
  std::vector<TTSGenericObject*> records;
  ForEachTSModelList(ps, [&](const TTSGenericObjectList& list) {
    // A family base stands for every record of its family.
    if (&cls == &list.ItemClass()) {
      for (int i = 0; i < list.GetCount(); ++i) records.push_back(list.GetItem(i));
      return;
    }
    for (int i = 0; i < list.GetCount(); ++i)
      if (TTSGenericObject* r = list.GetItem(i); &r->ModelClass() == &cls) records.push_back(r);
  });
  return records;
}

void BuildModelSummary(TTSModelSummaryVector& vector, const TPowerSystem& ps) {
  vector.clear();
  TUsage usage;
  // The system-wide load models are no element's and are not counted.
  ForEachTSModelList(ps, [&usage](const TTSGenericObjectList& list) { usage.Add(&list); }, false);
  // Ascending ids put the rows in order of model id. An id with three active records and one
  // inactive gives a single row showing 3 and 1.
  for (std::size_t id = 1; id < usage.Classes.size(); ++id)
    if (usage.Classes[id])
      vector.push_back(std::make_unique<TTSModelSummaryObject>(*usage.Classes[id], usage.Active[id],
                                                               usage.Inactive[id]));
}

// Rows are numbered from 1: index 1 is the first, and 0 or anything beyond the size gives null.
TTSModelSummaryObject* GetSummaryRow(const TTSModelSummaryVector& vector, int index) {
  if (index < 1 || index > static_cast<int>(vector.size())) return nullptr;
  return vector[static_cast<std::size_t>(index - 1)].get();
}

// ---------------------------------------------------------------------------------------
// Validation rows

namespace {

const TKyTSValidationObject& Validation(const TKyObject& o) {
  return static_cast<const TKyTSValidationObject&>(o);
}

}  // namespace

// A null object marks a message about the case as a whole. Generators are tested apart because
// they alone get a prefix here.
std::string ValidationObjectText(const TKyObject* object) {
  if (!object) return "General";
  if (dynamic_cast<const TGen*>(object)) return "Generator " + object->whoAmI(2, 0);
  return object->whoAmI(2, 0);
}

const TKyObjectClass& TKyTSValidationObject::StaticClass() {
  static const TKyObjectClass cls(TKyObjectClassSpec{
      "TKyTSValidationObject",
      nullptr,
      {TextRow(tsfield::ValidationString, [](const TKyObject& o) { return Validation(o).GetMessage(); }),
       TextRow(tsfield::ValidationObject,
               [](const TKyObject& o) { return ValidationObjectText(Validation(o).GetObject()); })},
      {},
      {}});
  return cls;
}

const TKyObjectClass& TKyTSValidationObject::Class() const { return StaticClass(); }

// Produces the same two texts as the field rows above by a second route, so a change to one has to
// be made in the other.
std::string TKyTSValidationObject::SGGetFieldText(std::uint16_t t, int l, std::uint8_t width,
                                                  std::uint8_t decimals, int reserved) const {
  if (t == tsfield::ValidationString) return message_;
  if (t == tsfield::ValidationObject) return ValidationObjectText(object_);
  return TKyObject::SGGetFieldText(t, l, width, decimals, reserved);
}

// The text is taken by value and moved into the row. A null object is allowed and is shown as
// "General".
void AddValidationRow(TKyTSValidationObjectVector& vector, TKyObject* object, std::string text) {
  vector.push_back(std::make_unique<TKyTSValidationObject>(object, std::move(text)));
}

TKyTSValidationObject* GetValidationRow(const TKyTSValidationObjectVector& vector, int index) {
  if (index < 1 || index > static_cast<int>(vector.size())) return nullptr;
  return vector[static_cast<std::size_t>(index - 1)].get();
}

// An index out of range gives an empty string, which cannot be told from a row whose message is
// empty; use GetValidationRow where that matters.
std::string GetValidationMessage(const TKyTSValidationObjectVector& vector, int index) {
  const TKyTSValidationObject* row = GetValidationRow(vector, index);
  return row ? row->GetMessage() : std::string();
}

// ---------------------------------------------------------------------------------------
// Model-type trees

namespace {

// Filters, then sorts by name. The stable sort keeps the input order of names that compare equal.
// With upper set, letter case is ignored: "b" comes before "C", while the plain comparison puts
// "C" first.
std::vector<TTSModelTreeNode> TypeNodes(std::vector<const TTSModelClass*> classes, unsigned flags,
                                        bool upper) {
  std::vector<TTSModelTreeNode> nodes;
  for (const TTSModelClass* cls : classes)
    if (cls && SupportFilter(*cls, flags)) nodes.push_back({cls->ModelType(), 0, {}});
  std::stable_sort(nodes.begin(), nodes.end(), [upper](const auto& a, const auto& b) {
    return upper ? AsciiUpperText(a.Text) < AsciiUpperText(b.Text) : a.Text < b.Text;
  });
  return nodes;
}

// Tests the families one by one and treats whatever is left as a DC line model. A new family
// therefore needs its own test above the last return.
TTSModelClassGroup GroupOf(const TTSModelClass& cls) {
  if (cls.InheritsFrom(TTSGenericMachineModelClass())) return TTSModelClassGroup::Machine;
  if (cls.InheritsFrom(TTSGenericExciter::StaticClass())) return TTSModelClassGroup::Exciter;
  if (cls.InheritsFrom(TTSGenericGovernor::StaticClass())) return TTSModelClassGroup::Governor;
  if (cls.InheritsFrom(TTSGenericStabilizer::StaticClass())) return TTSModelClassGroup::Stabilizer;
  if (cls.InheritsFrom(TTSGenericGenOtherModel::StaticClass())) return TTSModelClassGroup::OtherGenerator;
  if (cls.InheritsFrom(TTSGenericLoadCharacteristicModel::StaticClass()))
    return TTSModelClassGroup::LoadCharacteristic;
  if (cls.InheritsFrom(TTSGenericLoadRelayModel::StaticClass())) return TTSModelClassGroup::LoadRelay;
  return TTSModelClassGroup::DCLine;
}

}  // namespace

std::vector<TTSModelTreeNode> FillModelTypeTreeOf(const std::vector<const TTSModelClass*>& classes,
                                                  unsigned flags, bool addAll) {
  std::vector<TTSModelTreeNode> nodes = TypeNodes(classes, flags, false);
  // Inserted after the sort, so "All" stays on top whatever the type names are.
  if (addAll) nodes.insert(nodes.begin(), TTSModelTreeNode{"All", 0, {}});
  return nodes;
}

// The record serves just to choose the family; the tree then lists that family's classes, not this
// record's own data.
std::vector<TTSModelTreeNode> FillModelTypeTree(const TTSGenericObject& record, unsigned flags,
                                                bool addAll) {
  std::vector<const TKyObjectClass*> listed;
  ListTransientModelClassesOf(GroupOf(record.ModelClass()), listed);
  std::vector<const TTSModelClass*> classes;
  // Classes that are not model classes are left out, since the filter needs their support data.
  for (const TKyObjectClass* cls : listed)
    if (const auto* model = dynamic_cast<const TTSModelClass*>(cls)) classes.push_back(model);
  return FillModelTypeTreeOf(classes, flags, addAll);
}

// Lists the types once at the top and again under each of six levels. With three types and addAll
// set there are 1 + 3 + 6 = 10 top nodes, and each level has four children.
std::vector<TTSModelTreeNode> FillLoadModelTypeTree(const std::vector<const TTSModelClass*>& classes,
                                                    unsigned flags, bool addAll) {
  const std::vector<TTSModelTreeNode> types = TypeNodes(classes, flags, true);
  std::vector<TTSModelTreeNode> tree;
  // Added regardless of addAll, which governs the "All" entry inside the level nodes.
  tree.push_back({"All", 0, {}});
  tree.insert(tree.end(), types.begin(), types.end());
  // The order here is the order of the level nodes in the tree. Five names come from the class
  // descriptors, so the node texts change with them.
  const std::u16string levels[] = {TBusLoad::StaticClass().objectNamePretty(),
                                   TBus::StaticClass().objectNamePretty(),
                                   TOwnerObject::StaticClass().objectNamePretty(),
                                   TZone::StaticClass().objectNamePretty(),
                                   TArea::StaticClass().objectNamePretty(), u"System"};
  for (const std::u16string& level : levels) {
    // The 1 sets level nodes apart from "All" and the type nodes, which carry 0.
    TTSModelTreeNode node{WideToUTF8(level) + "-Specific", 1, {}};
    if (addAll) node.Children.push_back({"All", 0, {}});
    node.Children.insert(node.Children.end(), types.begin(), types.end());
    tree.push_back(std::move(node));
  }
  return tree;
}

}  // namespace ky
