/*
 * Gives elements their shared behaviour: the leading part of the case record, the bookkeeping of
 * group points and the result-saving flags. Which field types are result-saving fields is settled
 * by the descriptor, which the element asks through GetTSResultInputClass; a type gains such
 * fields by returning a class there. The field methods deal with those fields themselves and leave
 * the rest to TKyDataObject. SaveToStream and ReadBaseRecord must agree byte for byte for each
 * version, because a derived class's fields follow directly in the stream.
 */
#include "network/PSElement.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "foundation/TextToNumber.h"
#include "case/PowerSystem.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/BusGroup.h"
#include "network/interfaces/Interface.h"
#include "network/TSResultInput.h"
#include "objects/BasicObj.h"

namespace ky {

namespace {
// The name field of a conditional dynamic formatting set.
constexpr std::uint16_t KyFieldTypeDFName = 1586;
}  // namespace

namespace {

// A caller that passes no text for the reason still gets the false result.
void SetError(std::string* errorText, std::string text) {
  if (errorText) *errorText = std::move(text);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor

const TTSResultInputClass* TPSElementClass::TSResultInputClass() const { return nullptr; }

std::u16string TPSElementClass::objectPathPretty() const {
  std::u16string path = TKyDataObjectClass::objectPathPretty();
  return path.empty() ? std::u16string(u"Network") : path;
}

bool TPSElementClass::IsNetworkElement() const { return true; }

std::u16string TPSElementClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                int& highestLocation,
                                                const IKyObjectDataModel* model) const {
  // A result-saving field has a single location: location 0 gives the caption, while location 1
  // gives an empty text, with the highest location reported as 0 both times.
  if (const TTSResultInputClass* ts = TSResultInputClass(); ts && ts->KnowsField(fieldType)) {
    highestLocation = 0;
    return location == 0 ? ts->FieldCaption(fieldType) : std::u16string();
  }
  return TKyDataObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
}

std::u16string TPSElementClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                               const IKyObjectDataModel* model) const {
  // The location plays no part here, so the heading comes back even where SGGetFieldAvail answers
  // with an empty caption.
  if (const TTSResultInputClass* ts = TSResultInputClass(); ts && ts->KnowsField(fieldType))
    return ts->FieldHeader(fieldType);
  return TKyDataObjectClass::SGGetColHeader(fieldType, location, model);
}

// ---------------------------------------------------------------------------------------
// Element

TPSElement::TPSElement() = default;

// The count is raised before it is returned, so the first element gets 1. The atomic step keeps
// two threads that make elements at once from getting the same number.
std::uint64_t TPSElement::TSerialId::Next() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

TPSElement::~TPSElement() {
  tsResultInput_.reset();
  // The groups that name the element drop (and free) its points. Work on a copy: the
  // group's removal may come back to this list.
  std::vector<TPartPoint*> points;
  // The swap empties the member list, so a RemovePartPointReference call made during the loop
  // finds nothing and returns false, and the loop's iterators stay valid.
  points.swap(partPoints_);
  for (TPartPoint* point : points) {
    TInjectionGroup* group = point ? point->GetGroup() : nullptr;
    // After a true result the point belongs to the past and must not be touched. A point without a
    // group, or one its group does not remove, has no other taker here and is deleted directly.
    if (!group || !group->RemovePoint(point, false, true)) delete point;
  }
}

const TPSElementClass& TPSElement::StaticClass() {
  // Made on the first call and kept until the program ends, so derived descriptors can hold its
  // address as their Parent. The lambda fills the spec in place, which lets the descriptor be
  // const.
  static const TPSElementClass cls([] {
    TKyObjectClassSpec s;
    s.ClassName = "TPSElement";
    s.Parent = &TKyDataObject::StaticClass();
    return s;
  }());
  return cls;
}

const TKyObjectClass& TPSElement::Class() const { return StaticClass(); }

// ---- Case stream ----

bool TPSElement::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  // The two user-data forms exclude each other, while the names depend on their own version test.
  // Version 10 writes nothing here, version 100 the older user data alone, version 150 the older
  // user data and the names, version 233 the newer block and the names.
  if (version >= KyVersionUserDataBlock) {
    if (!TKyDataObject::SaveToStream(stream, version, errorText)) return false;
  } else if (version >= KyVersionElementOldUserData) {
    if (!WriteOldUserData(stream, version, errorText)) return false;
  }
  if (version >= KyVersionElementFormattingNames) {
    // The names of the formatting sets that apply to the element; other sources, such as
    // attached display objects, are not named in the record.
    std::vector<std::string> names;
    if (const std::vector<IKyFormattingSource*>* formats = ApplicableFormats())
      for (const IKyFormattingSource* format : *formats) {
        // A source that is not a TKyObject gives null in this cast and is passed over.
        const auto* set = dynamic_cast<const TKyObject*>(format);
        if (!set || !set->Class().InheritsFromNamed("TConditionalDynamicFormatting")) continue;
        const std::string name = set->SGGetField(KyFieldTypeDFName, 0, 0, 0);
        if (!name.empty()) names.push_back(name);
      }
    // Counted after the filtering, so the number matches the names that follow. Without any
    // formatting a 0 is still written, because the reader expects a count from this version on.
    const auto count = static_cast<std::int32_t>(names.size());
    if (!stream.WriteValue(count)) {
      SetError(errorText, "The stream did not take the element record");
      return false;
    }
    // A failure in this loop comes after the count, and perhaps some names, have gone into the
    // stream.
    for (const std::string& name : names)
      if (!WriteString16(name, stream, errorText)) return false;
  }
  return true;
}

// Follows the same version tests in the same order as SaveToStream. A change to one side needs its
// match on the other, or the derived class starts reading at the wrong byte.
bool TPSElement::ReadBaseRecord(TKyStream& stream, int version, std::string* errorText) {
  if (version >= KyVersionUserDataBlock) {
    if (!TKyDataObject::CreateFromStream(stream, version, errorText)) return false;
  } else if (version >= KyVersionElementOldUserData) {
    if (!ReadOldUserData(stream, version, errorText)) return false;
  }
  if (version >= KyVersionElementFormattingNames) {
    std::int32_t count = 0;
    if (!stream.ReadValue(count)) {
      SetError(errorText, "The element record ends before its formatting count");
      return false;
    }
    // Each name takes at least its two length bytes.
    const std::int64_t remaining = stream.Size() - stream.Position();
    // The negative test stands first, so the unsigned cast sees only counts from 0 up, and the
    // product is formed in 64 bits so that it cannot overflow. With 10 bytes left a count of 5
    // passes, while 6 would need 12 and is refused before the loop starts.
    if (count < 0 || static_cast<std::uint32_t>(count) > KyMaxElementFormattingNames ||
        static_cast<std::int64_t>(count) * 2 > remaining) {
      SetError(errorText, "The element record holds an invalid formatting count (" +
                              std::to_string(count) + ")");
      return false;
    }
    // The names are not kept, but they must be read to bring the stream to the derived class's
    // first field.
    for (std::int32_t i = 0; i < count; ++i) {
      std::string name;
      std::string reason;
      if (!ReadString16(stream, name, &reason)) {
        SetError(errorText, "A formatting name of the element record is damaged: " + reason);
        return false;
      }
    }
  }
  return true;
}

// ---- Participation points ----

void TPSElement::AddPartPointReference(TPartPoint* point) {
  // Null and repeated points are ignored. The destructor relies on this: a point listed twice
  // would be freed twice.
  if (point && std::find(partPoints_.begin(), partPoints_.end(), point) == partPoints_.end())
    partPoints_.push_back(point);
}

bool TPSElement::RemovePartPointReference(TPartPoint* point) {
  // One erase is enough, since AddPartPointReference lets each point in only once.
  auto it = std::find(partPoints_.begin(), partPoints_.end(), point);
  if (it == partPoints_.end()) return false;
  partPoints_.erase(it);
  return true;
}

// ---- Copy links ----

int TPSElement::PutDataLinked(bool which, std::uint16_t fieldType, int location,
                              const std::string& text, const std::string& extraText) {
  // The links are plain pointers that this class does not clear by itself, so whoever sets one
  // must reset it before the linked object is freed.
  TKyObject* link = which ? firstCopyLink_ : secondCopyLink_;
  if (!link) return 0;
  return link->PutData(fieldType, text, extraText, location) ? 1 : 0;
}

// ---- Result saving ----

const TTSResultInputClass* TPSElement::GetTSResultInputClass() const {
  // Class() is virtual, so the descriptor of the actual type answers. A descriptor that is not a
  // TPSElementClass means no result-saving fields.
  if (const auto* cls = dynamic_cast<const TPSElementClass*>(&Class()))
    return cls->TSResultInputClass();
  return nullptr;
}

bool TPSElement::IsResultSavingField(std::uint16_t fieldType) const {
  const TTSResultInputClass* cls = GetTSResultInputClass();
  return cls && cls->KnowsField(fieldType);
}

bool TPSElement::GetResultSavingFlag(std::uint16_t fieldType) const {
  return tsResultInput_ && tsResultInput_->GetFlag(fieldType);
}

// Clearing the last flag leaves the object in place, so its mere presence does not show that
// something is selected.
bool TPSElement::HasTSResultSelection() const {
  return tsResultInput_ && tsResultInput_->HasAnyFlag();
}

void TPSElement::SetResultSavingFlag(std::uint16_t fieldType, bool value) {
  const TTSResultInputClass* cls = GetTSResultInputClass();
  // A field the type does not know is dropped without a sign to the caller; IsResultSavingField
  // tells beforehand.
  if (!cls || !cls->KnowsField(fieldType)) return;
  if (!tsResultInput_) {
    if (!value) return;
    tsResultInput_ = std::make_unique<TTSResultInputObject>(*cls, this);
  }
  tsResultInput_->SetFlag(fieldType, value);
}

// Passing null removes the selection, after which each flag reads false.
void TPSElement::SetTSResultInput(std::unique_ptr<TTSResultInputObject> selection) {
  tsResultInput_ = std::move(selection);
}

// ---- Element questions ----

double TPSElement::GetExtraOMCost() const { return 0.0; }
double TPSElement::GetCostMultiplier() const { return 1.0; }
int TPSElement::GetFieldTypeKind(std::uint16_t) const { return 0; }
bool TPSElement::IsSwitchableDevice() const { return false; }
// Follows the virtual GetStatus, so a derived class that overrides only the status changes this
// answer too.
bool TPSElement::IsInService() const { return GetStatus(); }
bool TPSElement::GetStatus() const { return true; }
void TPSElement::InitExtraData() {}

// ---- Field protocol ----

int TPSElement::CheckValidity(int mode, std::uint16_t fieldType, int location,
                              std::string& reason) const {
  if (IsResultSavingField(fieldType)) {
    reason.clear();
    // While the save-all flag is set, the other result-saving fields answer 255 and name that flag
    // as the reason. The save-all field is exempt, as it would otherwise give itself as the
    // reason.
    if (fieldType != KyFieldTypeTSSaveAll && GetResultSavingFlag(KyFieldTypeTSSaveAll)) {
      // The class needs no null test: IsResultSavingField was true, which requires one.
      reason = WideToUTF8(GetTSResultInputClass()->FieldHeader(KyFieldTypeTSSaveAll)) +
               " = " + "YES";
      return 255;
    }
    return 1;
  }
  return TKyDataObject::CheckValidity(mode, fieldType, location, reason);
}

bool TPSElement::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                        bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                        const std::string& text) {
  // The base class has the first say; only a field it declines is tried as a flag.
  if (TKyDataObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption,
                            text))
    return true;
  if (!IsResultSavingField(fieldType)) return false;
  SetResultSavingFlag(fieldType,
                      KyToggledBoolean(GetResultSavingFlag(fieldType), forceOn, forceOff));
  return true;
}

int TPSElement::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  const int level = TKyDataObject::EnterAuthorityLevel(fieldType, location);
  // The class is asked without a KnowsField test, so it also receives field types that are not its
  // own.
  if (level == KyAuthorityNever) {
    if (const TTSResultInputClass* cls = GetTSResultInputClass())
      return cls->AuthorityLevel(fieldType);
  }
  return level;
}

// An interface counts as naming itself. Otherwise the element may stand in either role of an
// interface element, as its element or as its other group.
bool TPSElement::NamedBy(const TInterface& interface) const {
  if (&interface == this) return true;
  return std::any_of(interface.Elements().begin(), interface.Elements().end(),
                     [this](const auto& e) {
                       return e->GetElement() == this || e->GetOtherGroup() == this;
                     });
}

// Searches the element's own references, not the group's points, so the answer depends on the
// groups keeping that list up to date.
bool TPSElement::InGroup(const TInjectionGroup& group) const {
  return std::any_of(partPoints_.begin(), partPoints_.end(),
                     [&group](const TPartPoint* p) { return p && p->GetGroup() == &group; });
}

// Goes from the specific filter to the general one. A null filter fails both casts.
bool TPSElement::MeetsFilter(const TKyObject* filter, bool flag) const {
  // An interface as the filter: the element is named by one of its elements.
  if (const auto* interface = dynamic_cast<const TInterface*>(filter)) return NamedBy(*interface);
  if (const auto* group = dynamic_cast<const TInjectionGroup*>(filter)) return InGroup(*group);
  // An advanced filter of interfaces (injection groups): one of the case's interfaces
  // (groups) that holds the element meets it.
  if (const TKyObjectClass* related = KyRelatedFilterClass(*this, filter)) {
    // Without a TPowerSystem as the data model there are no lists to search, and the base class
    // decides.
    const auto* ps = dynamic_cast<const TPowerSystem*>(GetDataModel());
    if (ps && related->InheritsFrom(TInterface::StaticClass()))
      return std::any_of(ps->Interfaces().begin(), ps->Interfaces().end(), [&](const auto& i) {
        // Both conditions must hold for the same interface: an element named by one interface
        // while only another meets the filter does not pass on that account.
        return i && NamedBy(*i) && i->MeetsFilter(filter, flag);
      });
    if (ps && related->InheritsFrom(TInjectionGroup::StaticClass()))
      return std::any_of(ps->InjectionGroups().begin(), ps->InjectionGroups().end(),
                         [&](const auto& g) {
                           return g && InGroup(*g) && g->MeetsFilter(filter, flag);
                         });
  }
  return TKyDataObject::MeetsFilter(filter, flag);
}

std::string TPSElement::SGGetFieldText(std::uint16_t fieldType, int location,
                                       std::uint8_t width, std::uint8_t decimals,
                                       int reserved) const {
  if (IsResultSavingField(fieldType)) return KyBooleanToYesNo(GetResultSavingFlag(fieldType));
  return TKyDataObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TPSElement::PutDataText(std::uint16_t fieldType, const std::string& value,
                             const std::string& extraText, int location) {
  if (IsResultSavingField(fieldType)) {
    // The field counts as handled whatever the text says, so the base class does not see it.
    SetResultSavingFlag(fieldType, TextToBoolean(value));
    return true;
  }
  return TKyDataObject::PutDataText(fieldType, value, extraText, location);
}

}  // namespace ky
