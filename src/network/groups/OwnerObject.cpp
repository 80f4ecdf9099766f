// Owners: creation, shares, the bus taken over, element lists, filters; the descriptor;
// and the case's owner list with the linking of owned elements.
#include "network/groups/OwnerObject.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "case/MainWindowRequests.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/ElementKeyFields.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/DeviceOwnerList.h"
#include "objects/KyObjectText.h"
#include "stability/records/TSModelLists.h"

namespace ky {

namespace {

// FindOrAddOwner refuses numbers above this, so the constructor's narrowing to 16 bits changes no
// number that comes through there.
constexpr std::int32_t kMaxOwnerNumber = std::numeric_limits<std::uint16_t>::max();

// A bus's owner number as the owners count it (the bus keeps it in 16 bits).
std::int32_t OwnerObjectBusOwnerNumber(const TBus* bus) {
  // The cast through unsigned undoes the sign of the stored value: owner 40000 is held by the bus
  // as -25536 and reads back as 40000. A missing bus counts as owner 0, which no owner lookup
  // finds.
  return bus ? static_cast<std::uint16_t>(bus->GetOwnerNum()) : 0;
}

template <class T>
bool Listed(const TPSSubsystem& s, int count, T* (TPSSubsystem::*item)(int) const,
            const TPSElement* element) {
  // The lists count from 1, and elements are matched by identity, not by number. The member
  // pointer lets HasDevice use one loop for all four lists.
  for (int i = 1; i <= count; ++i)
    if ((s.*item)(i) == element) return true;
  return false;
}

// The name of the element base when it has none: the number in decimal.
std::string OwnerName(std::string_view name, std::int32_t number) {
  const std::string trimmed = TrimCopy(name);
  return trimmed.empty() ? std::to_string(number) : trimmed;
}

// The name compared by name searches: leading blanks removed, padded to 8, upper-cased.
std::string NameKey(std::string_view name) {
  // Names longer than 8 characters are kept whole, not cut. For example " East" and "east" both
  // become "EAST    ", and a name of blanks alone becomes eight blanks.
  const std::size_t first = name.find_first_not_of(' ');
  std::string key(first == std::string_view::npos ? std::string_view() : name.substr(first));
  if (key.size() < 8) key.resize(8, ' ');
  return AsciiUpperText(key);
}

TKyOwnerLinksHook& LinksHook() {
  // Being local to the function, the hook is constructed on first use, so it can be installed even
  // while other statics are still being initialised.
  static TKyOwnerLinksHook hook;
  return hook;
}

}  // namespace

TKyOwnerLinksHook SetOwnerLinksChangedHook(TKyOwnerLinksHook hook) {
  // The former hook is moved out before the new one is stored, so a caller can put it back later
  // by passing the result in again.
  TKyOwnerLinksHook previous = std::move(LinksHook());
  LinksHook() = std::move(hook);
  return previous;
}

// ---------------------------------------------------------------------------------------
// Descriptor

std::vector<TKyFieldAddress> TOwnerObjectClass::GetPrimaryKeyFields() const {
  return ElementPrimaryKeyFields(TKyElementKeyKind::Owner);
}

std::vector<TKyFieldAddress> TOwnerObjectClass::GetSecondaryKeyFields() const {
  return ElementSecondaryKeyFields(TKyElementKeyKind::Owner);
}

TSGFieldList TOwnerObjectClass::NewRequiredFieldList() const {
  return ElementRequiredFieldList(TKyElementKeyKind::Owner);
}

void TOwnerObjectClass::addFileFormatFields(TSGFieldList& list) const {
  AddElementFileFormatFields(TKyElementKeyKind::Owner, list);
}

std::vector<const TKyObjectClass*> TOwnerObjectClass::GetSubDataClasses() const {
  return {&TBus::StaticClass(), &TBusLoad::StaticClass(), &TGen::StaticClass(),
          &TTRLine::StaticClass()};
}

void TOwnerObjectClass::AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const {
  TPSSubsystemClass::AddRelatedObjects(classes);
  // Classes the base has already added are passed over, so none of the four is entered twice.
  for (const TKyObjectClass* cls : GetSubDataClasses())
    if (std::find(classes.begin(), classes.end(), cls) == classes.end()) classes.push_back(cls);
}

bool TOwnerObjectClass::HasRelatedClasses() const { return true; }

const TOwnerObjectClass& TOwnerObject::StaticClass() {
  // The descriptor is built once, on the first call. Asking for the parent's descriptor inside the
  // lambda makes sure that one exists first.
  static const TOwnerObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TOwnerObject";
        spec.Parent = &TPSSubsystem::StaticClass();
        return spec;
      }(),
      "Owner", u"Owner", u"Aggregations");
  return cls;
}

const TKyObjectClass& TOwnerObject::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// The owner

TOwnerObject::TOwnerObject(TPowerSystem* ownerCase, std::string_view name, std::int32_t number)
    : TPSSubsystem(ownerCase, static_cast<std::uint16_t>(number),
                   OwnerName(name, static_cast<std::uint16_t>(number))) {}

// Called here, while this class's members and virtual overrides are still in place; once a base
// destructor runs they are gone.
TOwnerObject::~TOwnerObject() { BeforeDestruction(); }

std::vector<TKyObject*>& TOwnerObject::NewWorkList() {
  // A second call frees the former list, so references and pointers to it must not be kept across
  // calls.
  workList_ = std::make_unique<std::vector<TKyObject*>>();
  return *workList_;
}

double TOwnerObject::GetGenOwnedFraction(int i) const {
  const TGen* gen = GetGen(i);
  if (!gen) return 0;
  // A default-owned generator has no share to look up, so the bus decides all or nothing: with its
  // bus at owner 3, owner 3 gets 1.0 and any other owner 0.0.
  if (gen->HasDefaultOwner()) return OwnerObjectBusOwnerNumber(gen->GetBus()) == GetNumber() ? 1.0 : 0.0;
  const TDeviceOwnerList* list = gen->GetOwnerList();
  for (const TDeviceOwner& share : list->Entries())
    if (share.Number == GetNumber()) return share.GetShare();
  return 0;
}

double TOwnerObject::GetBranchOwnedFraction(int i) const {
  const TTRLine* branch = GetBranch(i);
  if (!branch) return 0;
  // As for generators, but the from bus alone decides; the owner of the other end plays no part.
  if (HasDefaultOwner(*branch))
    return OwnerObjectBusOwnerNumber(branch->GetFromBus()) == GetNumber() ? 1.0 : 0.0;
  for (const TDeviceOwner& share : branch->OwnerList()->Entries())
    if (share.Number == GetNumber()) return share.GetShare();
  return 0;
}

// Generators and branches at the bus are not moved here. The lists follow for those with default
// ownership at the next LinkOwnedElements, which reads the bus's new number.
void TOwnerObject::TakeBus(TBus* bus) {
  if (!bus) return;
  TOwnersList* owners = GetCase() ? &GetCase()->Owners() : nullptr;
  // Read before anything moves, since it both finds the old owner and picks the loads that go
  // along. When owner 5 takes a bus of owner 3 with loads of owners 3 and 7, the first load moves
  // and the second stays.
  const std::int32_t present = OwnerObjectBusOwnerNumber(bus);
  TOwnerObject* old = owners && present != 0 ? owners->FindOwner(present) : nullptr;
  if (old) old->RemoveBus(bus);
  for (TBusLoad* load : bus->Loads()) {
    if (load->GetOwnerNumber() != present) continue;
    // There is no old owner when the bus had number 0 or a number the list lacks; the matching
    // loads are still taken over.
    if (old) old->RemoveLoad(load);
    AddDevice(load);
    load->SetOwner(this);
  }
  AddDevice(bus);
  // The number passes through unsigned 16 bits into the signed field, so 40000 is stored as -25536
  // and OwnerObjectBusOwnerNumber restores it. This must follow the load loop, because loads that
  // follow the bus are recognised by its former number.
  bus->SetOwnerNumber(static_cast<std::int16_t>(static_cast<std::uint16_t>(GetNumber())));
  bus->SetOwner(this);
}

// Only the list changes; the element's own owner number or shares do not. An entry its data does
// not back up is therefore gone after the next LinkOwnedElements.
bool TOwnerObject::AddDevice(TPSElement* element) {
  if (!element || HasDevice(element)) return false;
  if (auto* bus = dynamic_cast<TBus*>(element)) {
    AddBus(bus, true);
  } else if (auto* load = dynamic_cast<TBusLoad*>(element)) {
    AddLoad(load);
  } else if (auto* gen = dynamic_cast<TGen*>(element)) {
    AddGen(gen);
  } else if (auto* branch = dynamic_cast<TTRLine*>(element)) {
    AddBranch(branch);
  } else {
    return false;
  }
  return true;
}

bool TOwnerObject::RemoveDevice(const TPSElement* element) {
  // The list removals answer a count, turned here into found or not found. A null element fails
  // every cast and ends at the false below.
  if (const auto* bus = dynamic_cast<const TBus*>(element)) return RemoveBus(bus) > 0;
  if (const auto* load = dynamic_cast<const TBusLoad*>(element)) return RemoveLoad(load) > 0;
  if (const auto* gen = dynamic_cast<const TGen*>(element)) return RemoveGen(gen) > 0;
  if (const auto* branch = dynamic_cast<const TTRLine*>(element)) return RemoveBranch(branch) > 0;
  return false;
}

bool TOwnerObject::HasDevice(const TPSElement* element) const {
  // Tested first because a null element would otherwise match a null list entry.
  if (!element) return false;
  return Listed<TBus>(*this, BusCount(), &TPSSubsystem::GetBus, element) ||
         Listed<TBusLoad>(*this, LoadCount(), &TPSSubsystem::GetLoad, element) ||
         Listed<TGen>(*this, GenCount(), &TPSSubsystem::GetGen, element) ||
         Listed<TTRLine>(*this, BranchCount(), &TPSSubsystem::GetBranch, element);
}

namespace {

enum class TOwnedKind { Bus, Load, Gen, Branch, Other };

// Classes derived from the four count as their base kind. Other stands for everything an owner
// keeps no list of.
TOwnedKind KindOf(const TKyObjectClass& cls) {
  if (cls.InheritsFrom(TBus::StaticClass())) return TOwnedKind::Bus;
  if (cls.InheritsFrom(TBusLoad::StaticClass())) return TOwnedKind::Load;
  if (cls.InheritsFrom(TGen::StaticClass())) return TOwnedKind::Gen;
  if (cls.InheritsFrom(TTRLine::StaticClass())) return TOwnedKind::Branch;
  return TOwnedKind::Other;
}

// The owner's elements of a kind, in list order.
std::vector<TKyObject*> OwnedOfKind(const TOwnerObject& owner, TOwnedKind kind) {
  // The pointers are borrowed from the owner's lists, and null entries are passed on, so callers
  // test each one.
  std::vector<TKyObject*> list;
  switch (kind) {
    case TOwnedKind::Bus:
      for (int i = 1; i <= owner.BusCount(); ++i) list.push_back(owner.GetBus(i));
      break;
    case TOwnedKind::Load:
      for (int i = 1; i <= owner.LoadCount(); ++i) list.push_back(owner.GetLoad(i));
      break;
    case TOwnedKind::Gen:
      for (int i = 1; i <= owner.GenCount(); ++i) list.push_back(owner.GetGen(i));
      break;
    case TOwnedKind::Branch:
      for (int i = 1; i <= owner.BranchCount(); ++i) list.push_back(owner.GetBranch(i));
      break;
    case TOwnedKind::Other:
      break;
  }
  return list;
}

}  // namespace

bool TOwnerObject::MeetsFilter(const TKyObject* filter, bool flag) const {
  const TOwnedKind kind = filter ? KindOf(filter->Class()) : TOwnedKind::Other;
  // A null filter also lands here, so the element base decides about it.
  if (kind == TOwnedKind::Other) return TPSSubsystem::MeetsFilter(filter, flag);
  const std::vector<TKyObject*> owned = OwnedOfKind(*this, kind);
  // An owner without elements of the filter's kind does not meet it, since any_of over an empty
  // list is false.
  return std::any_of(owned.begin(), owned.end(),
                     [&](const TKyObject* o) { return o && o->MeetsFilter(filter, flag); });
}

void TOwnerObject::GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                                           int& count, std::vector<TKyObject*>& objects) const {
  // Earlier contents are dropped, so count and the size of objects agree at the end. A class
  // outside the four kinds leaves both empty.
  count = 0;
  objects.clear();
  for (TKyObject* object : OwnedOfKind(*this, KindOf(cls)))
    if (object && (!filter || object->MeetsFilter(filter, true))) {
      objects.push_back(object);
      ++count;
    }
}

// ---------------------------------------------------------------------------------------
// The owner list

TOwnersList::~TOwnersList() { Clear(); }

void TOwnersList::Clear() {
  // (An empty list cleared changes nobody's owners.)
  if (owners_.empty()) return;
  // Noted while the owners still exist. They are then popped from the back one by one, because
  // vector::clear promises no order of destruction.
  TDeviceOwnerList::NoteOwnershipChanged();
  while (!owners_.empty()) owners_.pop_back();
}

TOwnerObject* TOwnersList::GetOwner(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return owners_[static_cast<std::size_t>(index)].get();
}

void TOwnersList::ClearAllLinks() {
  // This handles the owners' side of the links only; LinkOwnedElements afterwards sets the owner
  // pointers of buses, loads and shares anew.
  for (const auto& owner : owners_) owner->ClearMembers();
}

TOwnerObject* TOwnersList::InsertOwner(std::unique_ptr<TOwnerObject> owner) {
  if (!owner) return nullptr;
  TDeviceOwnerList::NoteOwnershipChanged();
  // Keeps the list in number order: owner 5 put into 1, 3, 7 goes before 7, and a number above all
  // goes to the end. Equal numbers are not refused here, so a caller must first check that the
  // number is free, as FindOrAddOwner does.
  auto it = std::find_if(owners_.begin(), owners_.end(), [&](const auto& o) {
    return o->GetNumber() >= owner->GetNumber();
  });
  // The returned pointer stays valid when the vector grows, since only the unique_ptrs move and
  // not the owners.
  return owners_.insert(it, std::move(owner))->get();
}

TOwnerObject* TOwnersList::FindOrAddOwner(std::int32_t number, std::string_view name,
                                          bool replaceName) {
  // The upper limit matters because the constructor narrows to 16 bits: 65536 would become 0 and
  // make an owner 0.
  if (number <= 0 || number > kMaxOwnerNumber) return nullptr;
  if (TOwnerObject* owner = FindOwner(number)) {
    // A blank name never wipes out a present one, even with replaceName. The linking relies on
    // this when it passes an empty name for owners that already exist.
    if (!TrimCopy(name).empty() && (replaceName || TrimCopy(owner->GetName()).empty()))
      owner->SetName(TrimCopy(name));
    return owner;
  }
  return InsertOwner(std::make_unique<TOwnerObject>(case_, name, number));
}

TOwnerObject* TOwnersList::FindOwner(std::int32_t number) const {
  const int index = IndexOfOwner(number);
  return index >= 0 ? owners_[static_cast<std::size_t>(index)].get() : nullptr;
}

int TOwnersList::IndexOfOwner(std::int32_t number) const {
  // Elements use 0 for no owner, so it must not lead to a list entry.
  if (number == 0) return -1;
  for (std::size_t i = 0; i < owners_.size(); ++i)
    if (owners_[i]->GetNumber() == number) return static_cast<int>(i);
  return -1;
}

TOwnerObject* TOwnersList::FindOwnerByName(std::string_view name) const {
  const int index = IndexOfOwnerName(name);
  return index >= 0 ? owners_[static_cast<std::size_t>(index)].get() : nullptr;
}

int TOwnersList::IndexOfOwnerName(std::string_view name) const {
  const std::string key = NameKey(name);
  // The search runs in number order, so among owners with equal names the lowest number wins.
  for (std::size_t i = 0; i < owners_.size(); ++i)
    if (NameKey(owners_[i]->GetName()) == key) return static_cast<int>(i);
  return -1;
}

std::string TOwnersList::GetOwnerName(std::int32_t number) const {
  const TOwnerObject* owner = FindOwner(number);
  return owner ? owner->GetName() : std::string();
}

std::int32_t TOwnersList::NextFreeOwnerNumber() const {
  // Gaps are not reused: owners 1, 2 and 9 give 10. With owner 65535 present the answer is 65536,
  // which FindOrAddOwner answers with null.
  std::int32_t highest = 0;
  for (const auto& owner : owners_) highest = std::max(highest, owner->GetNumber());
  return highest + 1;
}

bool TOwnersList::DeleteEmptyOwners(const TOwnerObject* owner) {
  const auto before = owners_.size();
  // Erasing frees the owner, so after a true answer the pointer passed in must no longer be used.
  // It is compared by address only.
  std::erase_if(owners_, [owner](const auto& o) {
    return (!owner || o.get() == owner) && o->GetMemberCount() == 0;
  });
  if (owners_.size() == before) return false;
  TDeviceOwnerList::NoteOwnershipChanged();
  return true;
}

namespace {

// Lists a generator or branch with an owner during a relink. The owners' lists were
// cleared first and the devices are visited one at a time, so a device already listed with
// the owner in this relink is the owner's last entry of its kind: looking there replaces a
// search of the owner's whole device lists, which made the relink of a large case quadratic.
void OwnerObjectListDevice(TOwnerObject& owner, TGen* gen) {
  // A repeat arises when LinkShares has listed a device whose sole share is the bus owner's and
  // LinkOwnedElements then lists it again as default-owned. The count test keeps index 0 from
  // being asked for in an empty list.
  if (owner.GenCount() == 0 || owner.GetGen(owner.GenCount()) != gen) owner.AddGen(gen);
}
void OwnerObjectListDevice(TOwnerObject& owner, TTRLine* branch) {
  if (owner.BranchCount() == 0 || owner.GetBranch(owner.BranchCount()) != branch)
    owner.AddBranch(branch);
}

// Merges and normalises a share list and lists the device with the owner of every share
// above 0 (made when missing); answers whether the list is left with one share of the
// bus's owner alone (default ownership).
template <class Device>
bool LinkShares(TOwnersList& owners, TDeviceOwnerList& list, Device* device,
                std::int32_t busOwner) {
  // Must come before the loop and the final test: shares of 30 for owner 3, 40 for owner 5 and 30
  // again for owner 3 become 60 and 40. Each owner is then met once, which the last-entry check
  // above depends on.
  list.MergeDuplicates(true);
  for (int k = 0; k < list.Count(); ++k) {
    TDeviceOwner* share = list.GetItem(k);
    // A share of 0 percent stays in the list but makes no owner and points to none. Owner number 0
    // likewise gets null, and the device is not listed for it.
    share->Owner = share->Percent > 0 ? owners.FindOrAddOwner(share->Number, "", false) : nullptr;
    if (share->Owner) OwnerObjectListDevice(*share->Owner, device);
  }
  // A single share held by some other owner is not default ownership and has to be kept, as do two
  // or more shares.
  return list.Count() == 1 && list.GetItem(0)->Number == busOwner;
}

}  // namespace

void TOwnersList::LinkOwnedElements(bool deleteEmpty) {
  if (!case_) return;
  case_->SetOwnersChanged(false);
  // Has to precede all listing: OwnerObjectListDevice looks only at the last entry and would let
  // old entries through as duplicates.
  ClearAllLinks();
  // Buses go first because this pass makes the owners they name. The generator and branch passes
  // then merely look up the bus's owner with FindOwner.
  for (TBus* bus : case_->Buses()) {
    const std::int32_t number = OwnerObjectBusOwnerNumber(bus);
    TOwnerObject* owner = FindOrAddOwner(number, "", false);
    bus->SetOwner(owner);
    if (owner) owner->AddBus(bus, false);
    for (TBusLoad* load : bus->Loads()) {
      const std::int32_t loadNumber = load->GetOwnerNumber();
      // On a bus of owner 3, a load of owner 3 follows the bus and enters no load list, while a
      // load of owner 7 is listed with owner 7.
      if (loadNumber == number) {
        load->FollowBusOwner();
        continue;
      }
      TOwnerObject* own = FindOrAddOwner(loadNumber, "", false);
      // Reached for number 0 and numbers out of range, where no owner can be made; the load then
      // falls back to the bus's owner.
      if (!own) {
        load->FollowBusOwner();
        continue;
      }
      load->SetOwner(own);
      own->AddLoad(load);
    }
  }
  for (TGen* gen : case_->Gens()) {
    const std::int32_t busOwner = OwnerObjectBusOwnerNumber(gen->GetBus());
    // The order of the tests matters: a default-owned generator skips LinkShares, so
    // EnsureOwnerList is not called for it. When real shares remain, LinkShares has already listed
    // the generator and the loop moves on.
    if (!gen->HasDefaultOwner() &&
        !LinkShares(*this, gen->EnsureOwnerList(), gen, busOwner))
      continue;
    // Reached with default ownership only, including a share list that merged down to the bus's
    // owner alone; that list is redundant and is dropped.
    gen->ClearOwners();
    if (TOwnerObject* owner = FindOwner(busOwner)) OwnerObjectListDevice(*owner, gen);
  }
  for (TTRLine* branch = case_->FirstBranch(); branch; branch = branch->NextBranch()) {
    const std::int32_t busOwner = OwnerObjectBusOwnerNumber(branch->GetFromBus());
    // A branch without a list is treated as default-owned, so the list is tested before it is
    // dereferenced.
    if (!HasDefaultOwner(*branch) && branch->OwnerList() &&
        !LinkShares(*this, *branch->OwnerList(), branch, busOwner))
      continue;
    // A default share (a reader gives nearly every branch the from bus's owner's, kept as its
    // number) is emptied where it stands: an empty list reads as none, and freeing one list
    // per branch of a large case cost a quarter of the link.
    branch->ClearOwnerList();
    if (TOwnerObject* owner = FindOwner(busOwner)) OwnerObjectListDevice(*owner, branch);
  }
  // Only now is an empty owner really without elements, as any of the three passes may have filled
  // its lists. The hook and the message come later and so find the final set of owners.
  if (deleteEmpty) DeleteEmptyOwners(nullptr);
  case_->NoteOwnerLinksMade();
  if (LinksHook()) LinksHook()(*case_);
  SendMainWindowMessage(KyMsgOwnerListsChanged, 0, 0);
}

// ---------------------------------------------------------------------------------------
// GE owner fields

namespace {

// Held back in SGGetFieldAvail only; the heading and description functions below still answer for
// it.
constexpr std::uint16_t kNotOfferedGEOwnerField = 1436;

bool IsGEOwnerField(std::uint16_t fieldType) {
  // A field counts as a GE owner field when the prototype has a heading for it at location 0.
  return !TGEOwner::Prototype().ColHeader(fieldType, 0).empty();
}

}  // namespace

std::u16string TOwnerObjectClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                  int& highestLocation,
                                                  const IKyObjectDataModel* model) const {
  // The base answers first and the GE prototype only fills in where it gives nothing, so a field
  // known to both keeps the base's caption. Headings and descriptions below work the same way.
  std::u16string caption = TPSSubsystemClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
  if (caption.empty() && fieldType != kNotOfferedGEOwnerField)
    caption = GEFieldAvail(TGEOwner::Prototype(), fieldType, location, highestLocation);
  return caption;
}

std::u16string TOwnerObjectClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                 const IKyObjectDataModel* model) const {
  std::u16string header = TPSSubsystemClass::SGGetColHeader(fieldType, location, model);
  if (header.empty()) header = TGEOwner::Prototype().ColHeader(fieldType, location);
  return header;
}

std::u16string TOwnerObjectClass::sgGetFieldDescription(std::uint16_t fieldType, int location) const {
  std::u16string text = TPSSubsystemClass::sgGetFieldDescription(fieldType, location);
  if (text.empty()) text = TGEOwner::Prototype().Description(fieldType, location);
  return text;
}

TGEOwner& TOwnerObject::EnsureGERecord() {
  // PutDataText makes no record itself, so a reader that wants GE values kept must call this or
  // SetGERecord first.
  if (!geRecord_) geRecord_ = std::make_unique<TGEOwner>();
  return *geRecord_;
}

std::string TOwnerObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                         std::uint8_t decimals, int reserved) const {
  std::string text = TPSSubsystem::SGGetFieldText(fieldType, location, width, decimals, reserved);
  // Without a record the text simply stays empty; reading never creates one.
  if (text.empty() && geRecord_) text = geRecord_->FieldText(fieldType, location, width, decimals);
  return text;
}

bool TOwnerObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                               int location) {
  // An owner takes GE values only into the record it holds.
  if (IsGEOwnerField(fieldType)) return geRecord_ && geRecord_->Put(fieldType, value, location);
  // Reached by non-GE fields only: a GE field on an owner without a record is refused above and is
  // not offered to the base.
  return TPSSubsystem::PutDataText(fieldType, value, extraText, location);
}

int TOwnerObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // Unlike PutDataText, a GE field without a record goes on to the base here.
  if (IsGEOwnerField(fieldType) && geRecord_) return geRecord_->Authority(fieldType);
  return TPSSubsystem::EnterAuthorityLevel(fieldType, location);
}

void TOwnerObject::CountLoadModelsByType(std::vector<const TTSModelClass*>& classes,
                                         std::vector<int>& active, std::vector<int>& inactive) const {
  const TTSLoadModelLists* lists = GetTSLoadModels();
  if (lists == nullptr) return;
  // One index serves all three vectors, so the shortest sets the limit.
  const std::size_t length = std::min({classes.size(), active.size(), inactive.size()});
  for (const TTSGenericObjectList* list :
       {static_cast<const TTSGenericObjectList*>(&lists->Characteristics),
        static_cast<const TTSGenericObjectList*>(&lists->Relays)})
    for (int i = 0; i < list->GetCount(); ++i) {
      const TTSGenericObject* record = list->GetItem(i);
      const int id = record->KyModelID();
      // Testing for less than 1 first keeps a negative id from turning into a huge unsigned value.
      if (id < 1 || static_cast<std::size_t>(id) > length) continue;
      const auto at = static_cast<std::size_t>(id - 1);
      classes[at] = &record->ModelClass();
      // With vectors of length 3, one active and one inactive record of id 2 add 1 to active[1]
      // and 1 to inactive[1]. Their class goes into classes[1], where a later record of the same
      // id overwrites it.
      ++(record->IsActive() ? active : inactive)[at];
    }
}

}  // namespace ky
