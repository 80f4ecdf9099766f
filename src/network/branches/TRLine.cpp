/*
 * Keeps one AC branch, a line or transformer between two buses, consistent while its terminals,
 * circuit, impedance, ratings, status and owners change. Setters announce their writes to shared
 * watchers: the case's list of written branches, the limit-data and transformer stamps, and the
 * key order of bus connection lists. Circuit texts are shared, immutable strings, and rarer data
 * such as the transformer record, owner list or saved terminals exists only once needed. Look-ups
 * go through the buses' connection lists, so a branch must leave those lists before its terminals
 * or circuit change and rejoin them afterwards. Consolidation follows that path, saving the
 * original buses and circuit so that a later restore can put them back.
 */
#include "network/TSResultInput.h"
#include "network/branches/TRLine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <utility>

#include "case/PowerSystem.h"
#include "case/TopologyGroups.h"
#include "network/records/MutualImpedance.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/branches/BranchLineShunts.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/ContingencyObjectViolList.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/branches/LODFData.h"
#include "network/branches/LineShunts.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/buses/SwitchedShunt.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"

namespace ky {

TBranchRareMembers::TBranchRareMembers() = default;
TBranchRareMembers::~TBranchRareMembers() = default;

namespace {

// TTRLine::TransformerDataStamp; every writer of a branch's transformer data moves it on.
std::atomic<std::uint64_t> trLineTransformerDataStamp{0};
void TRLineTransformerDataChanged() { trLineTransformerDataStamp.fetch_add(1, std::memory_order_relaxed); }

void SetBit(std::uint8_t& flags, std::uint8_t mask, bool on) {
  flags = static_cast<std::uint8_t>(on ? (flags | mask) : (flags & ~mask));
}

// Field types named by the branch's extra field list.
constexpr std::uint16_t kFieldLineXfmr = 123;
constexpr std::uint16_t kFieldLineXFType = 147;
constexpr std::uint16_t kFieldOwnerNum = 304;
constexpr std::uint16_t kFieldXFFixedTap = 1225;
constexpr std::uint16_t kFieldXFNominalKV = 1226;
constexpr std::uint16_t kFieldXFMVABase = 1227;

// True when the object's class or one of its ancestors has the class name.
bool TRLineIsOfClassNamed(const TKyObjectClass& cls, std::string_view name) {
  return cls.InheritsFromNamed(name);
}

// A null object fails, while a null filter lets any object through.
bool MeetsGivenFilter(const TKyObject* object, const TKyObject* filter) {
  return object && (!filter || object->MeetsFilter(filter, true));
}

// The bus passes its area and zone display filter.
bool BusMeetsAreaZone(const TBus* bus) {
  // A missing bus fails the test, but a bus without an area or zone is not held back by the one it
  // lacks.
  if (!bus) return false;
  if (const TArea* area = bus->GetArea(); area && !area->GetFilterIncluded()) return false;
  if (const TZone* zone = bus->GetZone(); zone && !zone->GetFilterIncluded()) return false;
  return true;
}

// The bus a terminal is consolidated into; null when it stands for itself.
TBus* ConsolidatedInto(const TBus* bus) {
  if (!bus) return nullptr;
  TBus* primary = bus->GetRepresentativeBus();
  return primary != bus ? primary : nullptr;
}

}  // namespace

// The two bus numbers are accepted but not read; the terminals come from the pointers. The control
// type is set in the initializer list because SetElectricalData can create a transformer record
// through SetTap, and CreateDefaultXFData preserves whatever type the branch has at that moment.
// On return, cursor points to this branch.
TTRLine::TTRLine(TBus* fromBus, TBus* toBus, std::string_view circuit, std::int16_t xfType,
                 std::int32_t /*fromBusNum*/, std::int32_t /*toBusNum*/, double r, double x,
                 double b, double tap, double phase, const TBranchRatings& ratings,
                 std::uint8_t status, TTRLine*& cursor, bool atFront)
    : fromBus_(fromBus), toBus_(toBus), xfType_(xfType) {
  NoteLimitDataWrite();
  SetFlowsCurrent(false);
  storedFlows_.fill(0);
  SetCircuit(circuit);
  sectionNumber_ = -1;
  SetElectricalData(ratings, status, r, x, b, tap, phase);
  LinkIntoChain(cursor, atFront);
  InitExtraData();
}

// Makes a branch that stands in no chain. Its R and X are given as 0, so r_ and x_ end at their
// minimum magnitudes while enteredX_ stays 0.
TTRLine::TTRLine(TBus* fromBus, TBus* toBus, std::string_view circuit, std::uint8_t status,
                 std::uint8_t deviceType)
    : fromBus_(fromBus), toBus_(toBus), deviceType_(deviceType) {
  NoteLimitDataWrite();
  SetCircuit(circuit);
  SetR(0);
  SetX(0);
  SetStatus(status);
  InitExtraData();
}

// The list is made at the first request, so a branch that is never asked for its violations
// carries only a null pointer.
TContingencyObjectViolList& TTRLine::GetViolationList() {
  if (!violationList_) violationList_ = std::make_unique<TContingencyObjectViolList>(this);
  return *violationList_;
}

TTRLine::~TTRLine() {
  BeforeDestruction();
  // The fault solver forgets the branch, and the mutual couplings that name it go with it.
  if (TPowerSystem* ownerCase = GetCase()) {
    // The case's list of written branches may name this one: the next restore walks every
    // branch.
    if (restoreMark_) ownerCase->NoteEveryObjectWritten();
    if (IKyFaultSolver* solver = ownerCase->GetFaultSolver()) solver->BranchDeleted(*this);
    if (TSCMutualImpList* couplings = ownerCase->MutualImpedanceList()) couplings->RemoveAllOfBranch(*this);
  }
  // The stamp moves on after the record is gone, so that a reader holding the earlier stamp can
  // tell its transformer data is out of date.
  xfData_.reset();
  TRLineTransformerDataChanged();
  SetThreeWindingXF(nullptr);
  {
    // Taken out of the member first, so that a line shunt going away sees an empty list.
    std::vector<std::unique_ptr<TLineShunts>> shunts = std::move(lineShunts_);
    lineShunts_.clear();
  }
  violationList_.reset();
  // Ownership counts as changed only if the branch held a share, whether as the bare number in
  // soleOwner_ or as a list.
  if (ownerList_ || soleOwner_) TDeviceOwnerList::NoteOwnershipChanged();
  ownerList_.reset();
  soleOwner_ = 0;
}

bool TTRLineClass::SupportsLabels(const TKyStream* /*stream*/, int /*version*/) const {
  return true;
}

bool TTRLineClass::IsNetworkElement() const { return true; }

const TTSResultInputClass* TTRLineClass::TSResultInputClass() const { return &TTSACLineResultInputClass(); }

std::string TTRLineClass::objectName() const { return "Branch"; }

// The class name serves as the fallback when the caption table gives an empty text.
std::u16string TTRLineClass::objectNamePretty() const {
  std::u16string caption = GetObjectNameCaption(objectName());
  return caption.empty() ? std::u16string(u"Branch") : caption;
}

// Extends the inherited list. The second argument is the field's location: fixed tap and nominal
// kV are listed at 0 and 1, the owner number at 0 to 3.
TSGFieldList TTRLineClass::NewExtraFieldList() const {
  TSGFieldList list = TPSElementClass::NewExtraFieldList();
  list.AddField(kFieldLineXfmr, 0);
  list.AddField(kFieldLineXFType, 0);
  list.AddField(kFieldXFFixedTap, 0);
  list.AddField(kFieldXFFixedTap, 1);
  list.AddField(kFieldXFNominalKV, 0);
  list.AddField(kFieldXFNominalKV, 1);
  list.AddField(kFieldXFMVABase, 0);
  for (int location = 0; location <= 3; ++location) list.AddField(kFieldOwnerNum, location);
  return list;
}

void TTRLineClass::AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const {
  TPSElementClass::AddRelatedObjects(classes);
  // MeetsFilter and GetLinkedObjectsOfClass pick their cases by class name. A class added here
  // therefore needs a case there too if it is to be answered through the branch's terminals,
  // owners or records.
  const TKyObjectClass* const related[] = {
      &TBus::StaticClass(),          &TSubstation::StaticClass(),     &TGen::StaticClass(),
      &TBusLoad::StaticClass(),      &TSwitchedSHunt::StaticClass(),  &TSuperbus::StaticClass(),
      &TArea::StaticClass(),         &TZone::StaticClass(),           &TOwnerObject::StaticClass(),
      &TInterface::StaticClass(),    &TInjectionGroup::StaticClass(), &TMSLine::StaticClass(),
      &TDCLine::StaticClass(),       &TMultiTerminalDC::StaticClass(),
      &T3WXFormer::StaticClass()};
  classes.insert(classes.end(), std::begin(related), std::end(related));
}

bool TTRLineClass::HasRelatedClasses() const { return true; }

// The descriptor with the branch's field rows is in TRLineFields.cpp.

void TTRLine::LinkIntoChain(TTRLine*& cursor, bool atFront) {
  // With atFront, cursor must be the head of the chain, since its former predecessor is not
  // relinked. Otherwise the branch goes in directly behind cursor. A null cursor starts a new
  // chain in either mode.
  if (atFront || !cursor) {
    next_ = cursor;
    prev_ = nullptr;
    if (cursor) cursor->prev_ = this;
  } else {
    next_ = cursor->next_;
    if (next_) next_->prev_ = this;
    prev_ = cursor;
    cursor->next_ = this;
  }
  // Moving cursor to the new branch lets repeated calls build the chain. Adding A, B, C behind the
  // cursor gives A, B, C; adding them at the front gives C, B, A.
  cursor = this;
}

// The record is made on first use and owned by the branch's rare members. AssignData replaces it,
// so a reference returned here must not be kept across that call.
TGEBranch& TTRLine::EnsureGEBranch() {
  std::unique_ptr<TGEBranch>& record = EditRareMembers().GEBranch;
  if (!record) record = std::make_unique<TGEBranch>();
  return *record;
}

// Copies the data but leaves both terminals and the place in the chain alone. A source that is not
// a branch, or is this branch itself, changes nothing. Several steps overwrite what an earlier
// setter derived, so their order matters.
void TTRLine::AssignData(const TKyObject& source) {
  const auto* src = dynamic_cast<const TTRLine*>(&source);
  if (!src || src == this) return;
  NoteRestorableWrite();
  SetStatus(src->GetStatusByte());
  SetStateFlag(KyBranchStateStatusSwitched, src->GetStateFlag(KyBranchStateStatusSwitched));
  SetStateFlag(KyBranchStateBypassSwitched, src->GetStateFlag(KyBranchStateBypassSwitched));
  SetCircuit(src->GetCircuit());
  meteredAtFrom_ = src->meteredAtFrom_;
  SetR(src->r_);
  SetX(src->x_);
  // SetX has just set enteredX_ to the effective reactance. Copying the entered value afterwards
  // keeps a source whose entry was below the minimum, for example 0, from losing it.
  enteredX_ = src->enteredX_;
  b_ = src->b_;
  g_ = src->g_;
  SetConductorType(src->GetConductorType());
  SetTowerConfiguration(src->GetTowerConfiguration());
  CopyLineShunts(*this, src, true, true);
  phase_ = src->phase_;
  xfType_ = src->xfType_;
  // The ratings are assigned as a whole array, bypassing SetRatingMVA, so the limit-data write is
  // noted here.
  NoteLimitDataWrite();
  ratings_ = src->ratings_;
  SetOverloadAccumulator(src->GetOverloadAccumulator());
  SetStateFlag(KyBranchStateCopiedMark, src->GetStateFlag(KyBranchStateCopiedMark));
  notBypassed_ = src->notBypassed_;
  SetGEBranch(src->GetGEBranch() ? std::make_unique<TGEBranch>(*src->GetGEBranch()) : nullptr);
  epcBranchArea_ = src->epcBranchArea_;
  if (src->xfData_) {
    // A deep copy linked to this branch; the caller sets the regulated bus again.
    const std::int16_t type = xfType_;
    xfData_ = std::make_unique<TXFormer>(type, this, nullptr, KyXFDefaultTapMin,
                                         KyXFDefaultTapMax, KyXFDefaultRegMin,
                                         KyXFDefaultRegMax, KyXFDefaultTapStep, 0.0F, 0.0F);
    xfData_->AssignData(*src->xfData_);
    xfData_->SetRegBus(nullptr);
    // Building the record can change the branch's control type, so the type copied from the source
    // is put back.
    xfType_ = type;
  } else {
    xfData_.reset();
  }
  TRLineTransformerDataChanged();
  // The tap follows the transformer record because SetTap creates a default record when the tap is
  // not 1 and none exists. In the opposite order, the record just made would be replaced or
  // discarded at once.
  SetTap(src->tap_);
  SetYBusEntries(0, nullptr, nullptr);
  mvaMarginalCost_ = src->mvaMarginalCost_;
  opfConstraintState_ = src->opfConstraintState_;
  length_ = src->length_;
  SetStateFlag(KyBranchStateDialogChanged, src->GetStateFlag(KyBranchStateDialogChanged));
  SetIsTransformer(src->IsTransformer());
  constexpr std::uint8_t opfBits = 0x1F;
  // Only the low five bits come from the source; the upper three stay as they are here. With 0xA1
  // here and 0x03 in the source, the result is 0xA0 | 0x03 = 0xA3.
  opfFlags_ = static_cast<std::uint8_t>((opfFlags_ & ~opfBits) | (src->opfFlags_ & opfBits));
  limitGroup_ = src->limitGroup_;
  SetReturnTime(src->GetReturnTime());
  consolidate_ = src->consolidate_;
  insideSuperbus_ = src->insideSuperbus_;
  // Copied after SetIsTransformer, which sets the device type to transformer when it is passed
  // true and would otherwise overwrite the source's value.
  deviceType_ = src->deviceType_;
  // A sole owner is copied as its number, without expanding it into a list on either branch.
  // Dropping the old list keeps the rule that a branch holds its shares in one form at a time.
  if (src->soleOwner_) {
    TDeviceOwnerList::NoteOwnershipChanged();
    ownerList_.reset();
    soleOwner_ = src->soleOwner_;
  } else if (src->ownerList_ && !src->ownerList_->Empty()) {
    CopyOwnerList(*src->ownerList_, EnsureOwnerList());
  }
  TKyBranchDataObject::AssignData(source);
}

// ---- Terminals ----

void TTRLine::MarkGroupLinksStale(const TBus* before, const TBus* after) {
  if (before) before->MarkGroupLinksStale();
  if (after) after->MarkGroupLinksStale();
}

// Call this before the circuit or section number changes. It looks for the branch in the
// connection lists of both terminals and reports a key change once, at the first hit, because one
// report covers both lists.
void TTRLine::NoteConnectionKeyChanging() const {
  // A branch no list holds yet (one being made) changes no list.
  for (const TBus* bus : {fromBus_, toBus_}) {
    if (!bus) continue;
    for (const TConnection& c : bus->Connections())
      if (c.Element == this) {
        TBus::NoteConnectionKeysChanged();
        return;
      }
  }
}

void TTRLine::SetSectionNumber(std::int16_t number) {
  if (number == sectionNumber_) return;
  // Parallel branches of one circuit stand in the connection lists by their sections.
  NoteConnectionKeyChanging();
  sectionNumber_ = number;
}

// Null means that the given bus is not a terminal of this branch. When both terminals are the same
// bus, that bus is returned.
TBus* TTRLine::GetOtherBus(const TBus* bus) const {
  if (bus == fromBus_) return toBus_;
  if (bus == toBus_) return fromBus_;
  return nullptr;
}

namespace {

// The circuit strings branches share: a slot for the empty text, one for each single byte and
// one for each pair, made when first asked for.
constexpr std::size_t kSharedCircuitSlots = 1 + 256 + 256 * 256;
// Static storage starts the 65793 slots (1 + 256 + 65536) as null, which means "not made yet".
std::atomic<const std::string*> tSharedCircuits[kSharedCircuitSlots];

// Takes at most two bytes and gives different texts different slots. The empty text gets 0, "1"
// (byte 49) gets 1 + 49 = 50, and "12" gets 257 + 49 * 256 + 50 = 12851. The cast to unsigned char
// keeps bytes above 127 from becoming negative indexes.
std::size_t SharedCircuitSlot(std::string_view circuit) {
  const auto byte = [circuit](std::size_t k) { return static_cast<std::size_t>(static_cast<unsigned char>(circuit[k])); };
  if (circuit.empty()) return 0;
  if (circuit.size() == 1) return 1 + byte(0);
  return 257 + byte(0) * 256 + byte(1);
}

}  // namespace

// Returns a string that stays valid for the rest of the process, so branches can hold a plain
// pointer to it and copy that pointer freely. Text beyond two characters is cut off.
const std::string& TTRLine::SharedCircuit(std::string_view circuit) {
  std::atomic<const std::string*>& slot = tSharedCircuits[SharedCircuitSlot(circuit.substr(0, 2))];
  // The acquire load pairs with the releasing exchange below, so a thread that sees the pointer
  // also sees the finished string.
  if (const std::string* text = slot.load(std::memory_order_acquire)) return *text;
  auto made = std::make_unique<const std::string>(circuit.substr(0, 2));
  const std::string* found = nullptr;
  // Threads may build the same text at once, but one exchange succeeds. The winner gives up
  // ownership for good; a loser's exchange fills found with the winning pointer, and its own copy
  // is freed on return.
  if (slot.compare_exchange_strong(found, made.get(), std::memory_order_acq_rel)) return *made.release();
  return *found;
}

void TTRLine::SetCircuit(std::string_view circuit) {
  const std::string_view cut = circuit.substr(0, 2);
  // Compared after the cut, so setting "123" on a branch with circuit "12" is no change and
  // disturbs no list.
  if (cut == *circuit_) return;
  NoteConnectionKeyChanging();
  circuit_ = &SharedCircuit(cut);
  // The ties of the areas and zones stand in the order of their elements' keys.
  MarkGroupLinksStale(fromBus_, toBus_);
}

// Exchanges the two pointers alone. Tap, phase and metered end are not adjusted, so they then
// apply to the opposite buses. A branch with equal terminals returns without reporting a change.
void TTRLine::SwapEnds() {
  if (fromBus_ == toBus_) return;
  std::swap(fromBus_, toBus_);
  NoteEndsChanged();
}

// Direction is ignored: a branch from 1 to 2 and another from 2 to 1 join the same buses.
bool TTRLine::JoinSameBuses(const TTRLine& a, const TTRLine& b) {
  return (a.fromBus_ == b.fromBus_ && a.toBus_ == b.toBus_) ||
         (a.fromBus_ == b.toBus_ && a.toBus_ == b.fromBus_);
}

// Gives 0 unless both terminals are present, and GetMinNominalKV does the same. A caller must not
// take that 0 for a real voltage level.
double TTRLine::GetMaxNominalKV() const {
  if (!fromBus_ || !toBus_) return 0;
  return std::max(fromBus_->GetNomVolt(), toBus_->GetNomVolt());
}

double TTRLine::GetMinNominalKV() const {
  if (!fromBus_ || !toBus_) return 0;
  return std::min(fromBus_->GetNomVolt(), toBus_->GetNomVolt());
}

namespace {

// A bus without a ZBR head stands for itself.
TBus* ZBRRepresentative(TBus* bus) {
  if (!bus) return nullptr;
  TBus* head = bus->GetZBRHead();
  return head ? head : bus;
}

}  // namespace

// Compares the representatives, not the terminals themselves. If one terminal is missing the
// other's representative is returned, and null if both are. With equal numbers this method and
// GetHigherRepresentativeBus both return the to side.
TBus* TTRLine::GetLowerRepresentativeBus() const {
  TBus* f = ZBRRepresentative(fromBus_);
  TBus* t = ZBRRepresentative(toBus_);
  if (!f || !t) return t ? t : f;
  return f->GetBusNum() < t->GetBusNum() ? f : t;
}

TBus* TTRLine::GetHigherRepresentativeBus() const {
  TBus* f = ZBRRepresentative(fromBus_);
  TBus* t = ZBRRepresentative(toBus_);
  if (!f || !t) return t ? t : f;
  return f->GetBusNum() > t->GetBusNum() ? f : t;
}

// ---- Identification and look-up ----

namespace {

bool CaseIsConsolidated(const TBus* bus) {
  const TPowerSystem* c = bus ? bus->GetCase() : nullptr;
  return c && c->GetConsolidationState() != 0;
}

// The sign of width is dropped here because the callers use it to choose the order of the two
// ends; the bus text needs only the magnitude.
std::string TRLineBusText(const TBus* bus, int style, int width) {
  return bus ? bus->whoAmI(style, width < 0 ? -width : width) : std::string();
}

}  // namespace

std::pair<const TBus*, const TBus*> TTRLine::DisplayTerminals() const {
  // In the consolidated case the texts name the original terminals; an end that did not
  // move keeps its present one.
  if (!CaseIsConsolidated(fromBus_)) return {fromBus_, toBus_};
  const TBranchRareValues& kept = Rare();
  return {kept.SavedFromBus ? kept.SavedFromBus : fromBus_, kept.SavedToBus ? kept.SavedToBus : toBus_};
}

// A width of zero or more gives the form "A  TO  B CKT 1", a negative one "B FROM A CKT 1".
// FindByDescription reads both forms, so the separators and the single spaces around CKT must stay
// in step with it.
std::string TTRLine::whoAmI(int style, int width) const {
  const auto [from, to] = DisplayTerminals();
  const std::string ckt = " CKT " + TrimCopy(GetCircuit());
  if (width >= 0) return TRLineBusText(from, style, width) + "  TO  " + TRLineBusText(to, style, width) + ckt;
  return TRLineBusText(to, style, width) + " FROM " + TRLineBusText(from, style, width) + ckt;
}

// When fromEnd is false the width is dropped and the plain "A  TO  B" form results. Otherwise a
// negative width gives "B TO A", and zero or more gives "A  FROM  B".
std::string TTRLine::whoAmIDirected(bool fromEnd, int style, int width) const {
  if (!fromEnd) return whoAmI(style, 0);
  const auto [from, to] = DisplayTerminals();
  const std::string ckt = " CKT " + TrimCopy(GetCircuit());
  if (width < 0) return TRLineBusText(to, style, width) + " TO " + TRLineBusText(from, style, width) + ckt;
  return TRLineBusText(from, style, width) + "  FROM  " + TRLineBusText(to, style, width) + ckt;
}

namespace {

// A bus of the case named by a description text: "name (number)" and "number (name)" by
// their shape, else the style given (with the bus look-up's own fall-backs).
TBus* FindBusByText(std::string text, int style, TPowerSystem* inCase) {
  const std::string trimmed = TrimCopy(text);
  // A parenthesis overrides the caller's style. "12 (North)" starts with a digit and is read with
  // style 3, "North (12)" with style 2.
  if (const std::size_t open = trimmed.find('('); open != std::string::npos)
    style = (open > 0 && trimmed[0] >= '0' && trimmed[0] <= '9') ? 3 : 2;
  return TBus::FindByDescription(text, style, inCase);
}

}  // namespace

// The inherited look-up goes first, and the text is parsed as two buses and a circuit only if it
// finds nothing. The circuit may be left out, in which case any branch between the buses fits. The
// model must be a TPowerSystem for the parsing to take place.
TKyObject* TTRLine::FindByDescription(std::string& text, TKyObject*& found,
                                      IKyObjectDataModel* model) const {
  TKyObject* inherited = TKyBranchDataObject::FindByDescription(text, found, model);
  if (inherited) return inherited;
  auto* inCase = dynamic_cast<TPowerSystem*>(model);
  const std::string upper = UpperTrim(text);
  // FROM is tried before TO, and the start of the second bus follows from the separator's length.
  // In "NORTH TO SOUTH CKT 1" the separator is at 5, the second bus starts at 9, CKT is at 14 and
  // the circuit at 19.
  std::size_t sep = upper.find(" FROM ");
  std::size_t secondStart = sep + 6;
  if (sep == std::string::npos) {
    sep = upper.find(" TO ");
    secondStart = sep + 4;
  }
  if (sep == std::string::npos || !inCase) return inherited;
  const std::size_t ckt = upper.find(" CKT ", secondStart);
  const std::string first = upper.substr(0, sep);
  const std::string second = ckt == std::string::npos
                                 ? upper.substr(secondStart)
                                 : upper.substr(secondStart, ckt - secondStart);
  const std::string circuit = ckt == std::string::npos ? std::string() : upper.substr(ckt + 5);
  TBus* bus1 = FindBusByText(first, 1, inCase);
  TBus* bus2 = FindBusByText(second, 1, inCase);
  // The first bus is handed back even when the second is not found, so a caller can receive a bus
  // in found together with a null result.
  found = bus1;
  if (!bus1 || !bus2) return inherited;
  return FindConnectedBranch(bus1, bus2, circuit);
}

// Reads the form GetDescription writes, such as "Line from A to B ckt. 1". Upper-casing makes the
// match independent of case, and the leading words are optional. The separator here is CKT with a
// period, unlike in FindByDescription.
TTRLine* TTRLine::FindByDescriptionText(std::string_view text, TPowerSystem* inCase) {
  if (!inCase) return nullptr;
  std::string upper = UpperTrim(text);
  for (std::string_view lead : {std::string_view("LINE FROM "), std::string_view("TRANSFORMER FROM ")}) {
    if (upper.rfind(lead, 0) == 0) {
      upper.erase(0, lead.size());
      break;
    }
  }
  const std::size_t to = upper.find(" TO ");
  if (to == std::string::npos) return nullptr;
  const std::size_t ckt = upper.find(" CKT. ", to + 4);
  const std::string first = upper.substr(0, to);
  const std::string second =
      ckt == std::string::npos ? upper.substr(to + 4) : upper.substr(to + 4, ckt - to - 4);
  const std::string circuit = ckt == std::string::npos ? std::string() : upper.substr(ckt + 6);
  // The first attempt reads the bus texts as names, the second as numbers (each look-up
  // falls back to the other reading).
  for (int style : {0, 1}) {
    TBus* bus1 = FindBusByText(first, style, inCase);
    TBus* bus2 = FindBusByText(second, style, inCase);
    // Missing buses, or buses with no matching branch between them, send the search on to the next
    // style instead of ending it.
    if (!bus1 || !bus2) continue;
    if (TTRLine* branch = FindConnectedBranch(bus1, bus2, circuit)) return branch;
  }
  return nullptr;
}

std::string TTRLine::GetDescription(bool byName) const {
  std::string text = xfData_ ? "Transformer" : "Line";
  if (byName) {
    text += " from " + (fromBus_ ? fromBus_->GetName() : std::string()) + " to " +
            (toBus_ ? toBus_->GetName() : std::string());
  } else {
    text += " from " + IntToStrWidth(fromBus_ ? fromBus_->GetBusNum() : 0, 5) + " to " +
            IntToStrWidth(toBus_ ? toBus_->GetBusNum() : 0, 5);
  }
  return text + " ckt. " + GetCircuit();
}

// Names are cut to eight characters and quoted; numbers are padded to a width of five. The circuit
// is appended untrimmed.
std::string TTRLine::GetShortKeyText(bool byName) const {
  if (byName) {
    const std::string from = fromBus_ ? fromBus_->GetName().substr(0, 8) : std::string();
    const std::string to = toBus_ ? toBus_->GetName().substr(0, 8) : std::string();
    return "'" + from + "' '" + to + "' " + GetCircuit();
  }
  return IntToStrWidth(fromBus_ ? fromBus_->GetBusNum() : 0, 5) + "  " +
         IntToStrWidth(toBus_ ? toBus_->GetBusNum() : 0, 5) + " " + GetCircuit();
}

// Packs from bus, to bus and circuit into one number. The factors are 250000 and 250000 squared,
// so the parts do not overlap while bus numbers stay below 250000. From 1 to 2 with circuit "1"
// gives the root of 1 + 500000 + 62500000000 * 49. The second circuit character weighs 256 times
// the first.
double TTRLine::GetNumericKey() const {
  const double from = fromBus_ ? fromBus_->GetBusNum() : 0;
  const double to = toBus_ ? toBus_->GetBusNum() : 0;
  const double c1 = GetCircuit().size() > 0 ? static_cast<unsigned char>(GetCircuit()[0]) : 0;
  const double c2 = GetCircuit().size() > 1 ? static_cast<unsigned char>(GetCircuit()[1]) : 0;
  return std::sqrt(from + 250000.0 * to + 62500000000.0 * (c1 + 256.0 * c2));
}

// Matches by bus number and circuit, since bus pointers belong to their own case. Null results
// when a terminal is missing here or its number is unknown in the other case. A branch running the
// opposite way does not count.
TTRLine* TTRLine::FindInCase(TPowerSystem* otherCase) const {
  if (!otherCase || !fromBus_ || !toBus_) return nullptr;
  TBus* from = otherCase->GetBusByNumber(fromBus_->GetBusNum());
  TBus* to = otherCase->GetBusByNumber(toBus_->GetBusNum());
  if (!from || !to) return nullptr;
  // The branch in the same direction with the same circuit.
  const std::string key = UpperTrim(GetCircuit());
  for (const TConnection& c : from->Connections()) {
    auto* branch = dynamic_cast<TTRLine*>(c.Element);
    if (branch && branch->fromBus_ == from && branch->toBus_ == to &&
        UpperTrim(branch->GetCircuit()) == key)
      return branch;
  }
  return nullptr;
}

// The from bus's label decides whether there is a key at all. If only the to bus lacks a label,
// the from label alone is returned, without the circuit.
std::string TwoBusLabelKeyText(const TBus* fromBus, const TBus* toBus, std::string_view circuit) {
  if (!fromBus) return {};
  TKyLabelObjectManager* labels = fromBus->GetLabelManager();
  if (!labels) return {};
  const std::string fromLabel = labels->GetLabelText(fromBus, '\'', false);
  if (fromLabel.empty()) return {};
  const std::string toLabel = toBus ? labels->GetLabelText(toBus, '\'', false) : std::string();
  if (toLabel.empty()) return fromLabel;
  return fromLabel + " " + toLabel + " " + TrimCopy(circuit);
}

std::string TTRLine::GetLabelKeyText() const {
  return TwoBusLabelKeyText(fromBus_, toBus_, GetCircuit());
}

// Sorts by class name, then lower bus number, higher bus number and circuit. Direction does not
// count: a branch from 7 to 3 is compared as 3, 7. Two branches of the same circuit in opposite
// directions therefore compare as equal.
int TTRLine::CompareTo(const TKyObject& other) const {
  const std::string mine = objectName();
  const std::string theirs = other.objectName();
  if (mine != theirs) return mine < theirs ? -1 : 1;
  const auto* o = dynamic_cast<const TTRLine*>(&other);
  if (!o) return 0;
  // Taking the smaller number first is what makes the comparison independent of direction. A
  // missing terminal counts as 0.
  auto numbers = [](const TTRLine& b) {
    const int f = b.fromBus_ ? b.fromBus_->GetBusNum() : 0;
    const int t = b.toBus_ ? b.toBus_->GetBusNum() : 0;
    return std::pair<int, int>(std::min(f, t), std::max(f, t));
  };
  const auto a = numbers(*this);
  const auto b = numbers(*o);
  if (a.first != b.first) return a.first < b.first ? -1 : 1;
  if (a.second != b.second) return a.second < b.second ? -1 : 1;
  const int c = GetCircuit().compare(o->GetCircuit());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---- Filters and related objects ----

bool TTRLine::MeetsFilter(const TKyObject* filter, bool flag) const {
  if (!fromBus_ || !toBus_) return false;
  // An object of a related kind, or an advanced filter of a related kind, is met through
  // either terminal, the line's sections, its transformer or its owners.
  if (const TKyObjectClass* related = KyRelatedFilterClass(*this, filter)) {
    static constexpr std::string_view kByTerminal[] = {
        "TBus", "TSubstation", "TSuperbus", "TArea", "TZone", "TGen", "TBusLoad",
        "TSwitchedSHunt", "TInjectionGroup", "TDCLine", "TMultiTerminalDC"};
    for (std::string_view name : kByTerminal) {
      // The first class name that fits settles the answer through the terminals; later names and
      // the inherited filter are not consulted.
      if (!TRLineIsOfClassNamed(*related, name)) continue;
      auto meets = [&](const TBus* bus) {
        return filter == bus || bus->IsRelatedGroup(filter) || filter == bus->GetSuperBus() ||
               bus->MeetsFilter(filter, flag);
      };
      return meets(fromBus_) || meets(toBus_);
    }
    if (TRLineIsOfClassNamed(*related, "TMSLine"))
      return GetMSLine() && (GetMSLine() == filter || GetMSLine()->MeetsFilter(filter, flag));
    if (TRLineIsOfClassNamed(*related, "T3WXFormer"))
      return GetThreeWindingXF() &&
             (GetThreeWindingXF() == filter || GetThreeWindingXF()->MeetsFilter(filter, flag));
    if (TRLineIsOfClassNamed(*related, "TOwnerObject")) {
      // No list is built for a sole owner held as a number. TakeOwnerList uses that form only for
      // a share without an owner object, so there is nothing for the filter to match.
      if (!ownerList_) return false;
      for (const TDeviceOwner& share : ownerList_->Entries())
        if (share.Owner && (share.Owner == filter || share.Owner->MeetsFilter(filter, flag)))
          return true;
      return false;
    }
  }
  return TKyBranchDataObject::MeetsFilter(filter, flag);
}

// The owner filter comes first and can reject the branch alone. BranchAreaZoneEitherEnd then
// decides whether one passing terminal is enough or both must pass.
bool TTRLine::MeetsAreaZoneFilter() const {
  if (!OwnerFilterAllows()) return false;
  if (BranchAreaZoneEitherEnd) return BusMeetsAreaZone(fromBus_) || BusMeetsAreaZone(toBus_);
  return BusMeetsAreaZone(fromBus_) && BusMeetsAreaZone(toBus_);
}

// One shown owner is enough. Shares without an owner object pass, as does a branch without a list,
// so unowned branches are not hidden by the owner filter.
bool TTRLine::OwnerFilterAllows() const {
  if (!ownerList_ || ownerList_->Empty()) return true;
  for (const TDeviceOwner& share : ownerList_->Entries())
    if (!share.Owner || share.Owner->GetShown()) return true;
  return false;
}

bool TTRLine::TouchesGroup(const TKyObject* group) const {
  if (!group) return false;
  return (fromBus_ && fromBus_->IsRelatedGroup(group)) || (toBus_ && toBus_->IsRelatedGroup(group));
}

// Appends to objects without clearing it and returns how many were added. Null objects and those
// failing the filter are skipped, and a class with no case here adds nothing.
int TTRLine::GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                                     std::vector<TKyObject*>& objects) const {
  int count = 0;
  auto add = [&](TKyObject* object) {
    if (!MeetsGivenFilter(object, filter)) return;
    objects.push_back(object);
    ++count;
  };
  // An object common to both ends is added once, for example the area of a branch that lies inside
  // one area.
  auto addPair = [&](TKyObject* a, TKyObject* b) {
    add(a);
    if (b != a) add(b);
  };
  if (TRLineIsOfClassNamed(cls, "TBus")) {
    add(toBus_);
    add(fromBus_);
  } else if (TRLineIsOfClassNamed(cls, "TSubstation")) {
    addPair(fromBus_ ? fromBus_->GetSubstation() : nullptr, toBus_ ? toBus_->GetSubstation() : nullptr);
  } else if (TRLineIsOfClassNamed(cls, "TArea")) {
    addPair(fromBus_ ? fromBus_->GetArea() : nullptr, toBus_ ? toBus_->GetArea() : nullptr);
  } else if (TRLineIsOfClassNamed(cls, "TZone")) {
    addPair(fromBus_ ? fromBus_->GetZone() : nullptr, toBus_ ? toBus_->GetZone() : nullptr);
  } else if (TRLineIsOfClassNamed(cls, "TSuperbus")) {
    addPair(fromBus_ ? fromBus_->GetSuperBus() : nullptr, toBus_ ? toBus_->GetSuperBus() : nullptr);
  } else if (TRLineIsOfClassNamed(cls, "TOwnerObject")) {
    if (ownerList_)
      for (const TDeviceOwner& share : ownerList_->Entries()) add(share.Owner);
  } else if (TRLineIsOfClassNamed(cls, "TGen")) {
    for (TBus* bus : {fromBus_, toBus_})
      if (bus)
        for (TGen* gen : bus->Generators()) add(gen);
  } else if (TRLineIsOfClassNamed(cls, "TBusLoad")) {
    for (TBus* bus : {fromBus_, toBus_})
      if (bus)
        for (TBusLoad* load : bus->Loads()) add(load);
  } else if (TRLineIsOfClassNamed(cls, "TDCLine") || TRLineIsOfClassNamed(cls, "TMultiTerminalDC")) {
    // The DC elements at either terminal, each once.
    std::vector<TKyObject*> seen;
    for (TBus* bus : {fromBus_, toBus_}) {
      if (!bus) continue;
      for (const TConnection& c : bus->Connections()) {
        if (!c.Element || !TRLineIsOfClassNamed(c.Element->Class(), cls.ClassName())) continue;
        if (std::find(seen.begin(), seen.end(), c.Element) != seen.end()) continue;
        seen.push_back(c.Element);
        add(c.Element);
      }
    }
  } else if (TRLineIsOfClassNamed(cls, "TMSLine")) {
    add(GetMSLine());
  } else if (TRLineIsOfClassNamed(cls, "T3WXFormer")) {
    add(GetThreeWindingXF());
  } else if (TRLineIsOfClassNamed(cls, "TSwitchedSHunt") || TRLineIsOfClassNamed(cls, "TInjectionGroup")) {
    int n = 0;
    // The buses collect into a vector of their own, sharing the counter n. Trimming it to n keeps
    // just the counted objects and leaves entries the caller already had in objects untouched.
    std::vector<TKyObject*> found;
    if (fromBus_) fromBus_->AddLinkedObjectsOfClass(cls, filter, n, found);
    if (toBus_) toBus_->AddLinkedObjectsOfClass(cls, filter, n, found);
    found.resize(static_cast<std::size_t>(n));
    objects.insert(objects.end(), found.begin(), found.end());
    count += n;
  }
  return count;
}

// ---- Status ----

bool TTRLine::IsEnergized() const {
  // A closed branch is still not energized unless both terminals exist and are connected.
  return !IsOpen() && fromBus_ && toBus_ && fromBus_->IsConnected() && toBus_->IsConnected();
}

bool TTRLine::IsEnergizedGuarded() const {
  try {
    return IsEnergized();
  } catch (...) {
    return false;
  }
}

// ---- Electrical data ----

void TTRLine::SetElectricalData(const TBranchRatings& ratings, std::uint8_t status, double r,
                                double x, double b, double tap, double phase) {
  SetR(r);
  SetX(x);
  SetB(b);
  SetG(0);
  // A tap of 0 is read as the nominal ratio 1, which also keeps SetTap from creating a transformer
  // record for it.
  SetTap(tap == 0 ? 1.0 : tap);
  SetPhase(phase);
  // Assigned directly as a whole; SetX above has already noted the limit-data write.
  ratings_ = ratings;
  SetStatus(status);
  SetNotBypassed(true);
}

void TTRLine::SetR(double value) {
  r_ = static_cast<float>(value);
  // A magnitude below the minimum is replaced by the positive minimum, even if the value was
  // negative. Larger negative values keep their sign.
  if (std::fabs(value) < KyBranchMinR) r_ = static_cast<float>(KyBranchMinR);
  if (GetThreeWindingXF()) GetThreeWindingXF()->WindingImpedanceChanged();
}

void TTRLine::SetX(double value) {
  NoteLimitDataWrite();
  NoteRestorableWrite();
  // Two values are kept: enteredX_ as given, and x_ raised to the minimum for use. After SetX(0)
  // the first is 0 and the second KyBranchMinX.
  enteredX_ = static_cast<float>(value);
  x_ = static_cast<float>(value);
  if (std::fabs(value) < KyBranchMinX) x_ = static_cast<float>(KyBranchMinX);
  if (GetThreeWindingXF()) GetThreeWindingXF()->WindingImpedanceChanged();
}

void TTRLine::SetTap(double value) {
  // The value is narrowed before the comparison because tap_ is a float. A double 1.1 differs from
  // its float form, so comparing without the cast would report a write on each repeated call.
  if (static_cast<float>(value) != tap_) NoteRestorableWrite();
  tap_ = static_cast<float>(value);
  // A ratio other than exactly 1 needs a transformer record. Setting the tap back to 1 does not
  // remove an existing record; SetIsTransformer(false) does that.
  if (value != 1.0 && !xfData_) CreateDefaultXFData();
  if (GetThreeWindingXF()) GetThreeWindingXF()->WindingTapChanged(this);
}

void TTRLine::CreateDefaultXFData() {
  // The record's constructor sets the branch's control type from its own; the branch keeps
  // the type it already has.
  const std::int16_t type = xfType_;
  NoteRestorableWrite();
  xfData_ = std::make_unique<TXFormer>(KyXFTypeFixed, this, nullptr, KyXFDefaultTapMin,
                                       KyXFDefaultTapMax, KyXFDefaultRegMin,
                                       KyXFDefaultRegMax, KyXFDefaultTapStep, 0.0F, 0.0F);
  xfType_ = type;
  TRLineTransformerDataChanged();
}

// Restates the per-unit data on a new base. From 100 to 200 the factor c is 2: r 0.01 becomes
// 0.02, b 0.04 becomes 0.02, and a rating of 1.5 becomes 0.75, which is 150 MVA on either base. A
// base of zero or less leaves everything unchanged.
void TTRLine::ChangeMVABase(double newBase, double oldBase) {
  if (newBase <= 0 || oldBase <= 0) return;
  NoteLimitDataWrite();
  NoteRestorableWrite();
  const double c = newBase / oldBase;
  r_ = static_cast<float>(r_ * c);
  x_ = static_cast<float>(x_ * c);
  enteredX_ = static_cast<float>(enteredX_ * c);
  g_ = static_cast<float>(g_ / c);
  b_ = static_cast<float>(b_ / c);
  for (double& f : storedFlows_) f /= c;
  for (float& rating : ratings_) rating = static_cast<float>(rating / c);
  // Here and in the transformer's call the old base comes first, the reverse of this method's own
  // parameter order.
  ChangeLineShuntsMVABase(*this, oldBase, newBase);
  if (xfData_) xfData_->ChangeMVABase(oldBase, newBase);
}

// ---- Transformer ----

void TTRLine::SetIsTransformer(bool value) {
  NoteRestorableWrite();
  if (value) {
    if (!xfData_) CreateDefaultXFData();
    deviceType_ = KyBranchDeviceTransformer;
    seriesCap_ = false;
  } else {
    xfData_.reset();
    TRLineTransformerDataChanged();
    // The record is already gone, and a tap of exactly 1 does not make SetTap create another. The
    // stored device type may still say transformer at this point; GetBranchDeviceType corrects it
    // when asked.
    SetTap(1);
  }
}

// Takes ownership of the record and points it back at this branch. A null argument removes the
// current record. The control type and the tap are not touched here.
void TTRLine::SetXFData(std::unique_ptr<TXFormer> data) {
  NoteRestorableWrite();
  xfData_ = std::move(data);
  TRLineTransformerDataChanged();
  if (xfData_) xfData_->SetBranch(this);
}

// Meant for comparison with a value read earlier. The relaxed order keeps the counter itself exact
// but does not order other memory, so it cannot by itself publish transformer data between
// threads.
std::uint64_t TTRLine::TransformerDataStamp() { return trLineTransformerDataStamp.load(std::memory_order_relaxed); }

// Does nothing on a branch without a transformer record, because the values are stored there.
void TTRLine::SetMagnetizingAdmittance(double g, double b) {
  if (xfData_) xfData_->SetMagnetizing(static_cast<float>(g), static_cast<float>(b));
}

// The record is tested as well as the type, because SetIsTransformer(false) drops the record but
// leaves xfType_ as it was. The same holds for IsPhaseShifter.
bool TTRLine::IsLTC() const { return xfData_ && xfType_ == KyXFTypeLTC; }

bool TTRLine::IsPhaseShifter() const { return xfData_ && xfType_ == KyXFTypePhase; }

bool TTRLine::IsOPFPhaseShifter() const {
  // Areas carry no OPF phase-shifter control setting yet, so no area has it on.
  return false;
}

bool TTRLine::IsPhaseShifterControlled(bool flag) const { return flag || IsOPFPhaseShifter(); }

// Returns 0 unless the branch has a transformer record, is energized and has automatic control set
// to something other than no.
std::int32_t TTRLine::GetAutoControlIndex() const {
  if (!xfData_ || !IsEnergized()) return 0;
  if (xfData_->GetXFAuto() == KyXFAutoNo) return 0;
  return xfData_->GetControlIndex();
}

// ---- Device type ----

std::uint8_t TTRLine::GetBranchDeviceType() {
  // The series capacitor flag outranks the transformer record, and both outrank the stored type.
  // If neither holds, a stored transformer or series capacitor type is stale and is reset to line.
  // That is why this getter can change the branch.
  if (seriesCap_) return KyBranchDeviceSeriesCap;
  if (xfData_) return KyBranchDeviceTransformer;
  if (deviceType_ == KyBranchDeviceTransformer || deviceType_ == KyBranchDeviceSeriesCap)
    deviceType_ = KyBranchDeviceLine;
  return deviceType_;
}

// The consolidate flag alone is not enough: the branch must also be a breaker, disconnector or
// ZBR, and neither a series capacitor nor a transformer.
bool TTRLine::GetConsolidateBranch() const {
  if (!consolidate_ || seriesCap_ || xfData_) return false;
  return deviceType_ == KyBranchDeviceBreaker || deviceType_ == KyBranchDeviceDisconnector ||
         deviceType_ == KyBranchDeviceZBR;
}

void TTRLine::SetDeviceTypeFromClassifications(const std::array<std::string, 3>& texts) {
  std::array<std::string, 3> lower;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    lower[i] = TrimCopy(texts[i]);
    for (char& c : lower[i]) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  auto any = [&lower](std::string_view word) {
    return std::any_of(lower.begin(), lower.end(), [word](const std::string& t) { return t == word; });
  };
  // The order of these tests sets the priority, not the order of the texts: "Line", "Breaker"
  // gives a breaker. Whole texts must match after trimming and lower-casing. If none does, the
  // present type stays.
  if (any("breaker"))
    deviceType_ = KyBranchDeviceBreaker;
  else if (any("zbr"))
    deviceType_ = KyBranchDeviceZBR;
  else if (any("line"))
    deviceType_ = KyBranchDeviceLine;
  else if (any("transformer"))
    deviceType_ = KyBranchDeviceTransformer;
  // What the branch actually carries overrides the texts, in the same order of precedence as in
  // GetBranchDeviceType.
  if (seriesCap_)
    deviceType_ = KyBranchDeviceSeriesCap;
  else if (xfData_)
    deviceType_ = KyBranchDeviceTransformer;
}

// ---- Ratings ----

double TTRLine::GetRatingMVA(int index) const {
  if (index >= 1 && index <= 8) return ratings_[static_cast<std::size_t>(index - 1)];
  if (index == 0) return GetMinPositiveRating();
  return 0;
}

void TTRLine::SetRatingMVA(int index, double value) {
  NoteLimitDataWrite();
  if (index >= 1 && index <= 8) ratings_[static_cast<std::size_t>(index - 1)] = static_cast<float>(value);
}

// Zero and negative ratings are skipped. Ratings of 0, 150 and 120 with the rest 0 give 120; with
// no positive rating the result is 0.
double TTRLine::GetMinPositiveRating() const {
  double best = 0;
  for (float rating : ratings_)
    if (rating > 0 && (best == 0 || rating < best)) best = rating;
  return best;
}

// ---- Related objects ----

bool TTRLine::IsMSLineSection(bool* touchesEnd) const {
  if (touchesEnd) {
    const TBus* ends[] = {GetMSLine() ? GetMSLine()->GetFromBus() : nullptr,
                          GetMSLine() ? GetMSLine()->GetToBus() : nullptr};
    *touchesEnd = false;
    for (const TBus* end : ends)
      if (end && (end == fromBus_ || end == toBus_)) *touchesEnd = true;
  }
  return GetMSLine() != nullptr;
}

// Expands a sole owner number into a one-entry list of 100 percent, even though the method is
// const. Clearing soleOwner_ in the same step keeps the two forms exclusive. Null means the branch
// has no shares.
TDeviceOwnerList* TTRLine::OwnerList() const {
  // The list of the sole share is what the branch held: asking for it changes no ownership.
  if (soleOwner_) {
    ownerList_ = std::make_unique<TDeviceOwnerList>(TDeviceOwner{100.0F, soleOwner_, nullptr});
    soleOwner_ = 0;
  }
  return ownerList_.get();
}

TDeviceOwnerList& TTRLine::EnsureOwnerList() {
  // Calling OwnerList first carries a sole owner over into the list. A change of ownership is
  // noted only when an empty list has to be made.
  if (!OwnerList()) {
    TDeviceOwnerList::NoteOwnershipChanged();
    ownerList_ = std::make_unique<TDeviceOwnerList>();
  }
  return *ownerList_;
}

// Replaces the shares by a copy, in the compact form where possible. The argument must not be this
// branch's own list, because that list is freed before shares is read.
void TTRLine::TakeOwnerList(const TDeviceOwnerList& shares) {
  TDeviceOwnerList::NoteOwnershipChanged();
  soleOwner_ = 0;
  ownerList_.reset();
  if (shares.Count() == 1) {
    const TDeviceOwner& share = shares.Entries().front();
    // The compact form can hold a number and nothing else, so it needs exactly 100 percent, no
    // owner object and a number from 1 to 32767. Owner 12 at 100 percent becomes soleOwner_ = 12,
    // while owner 40000 gets a list.
    if (share.Percent == 100.0F && !share.Owner && share.Number > 0 &&
        share.Number <= std::numeric_limits<std::int16_t>::max()) {
      soleOwner_ = static_cast<std::int16_t>(share.Number);
      return;
    }
  }
  if (!shares.Empty()) ownerList_ = std::make_unique<TDeviceOwnerList>(shares);
}

// Empties an existing list but keeps the list object, whereas FreeOwnerList releases it.
void TTRLine::ClearOwnerList() {
  if (soleOwner_) {
    TDeviceOwnerList::NoteOwnershipChanged();
    soleOwner_ = 0;
  }
  if (ownerList_ && !ownerList_->Empty()) ownerList_->Clear();
}

void TTRLine::FreeOwnerList() {
  if (ownerList_ || soleOwner_) TDeviceOwnerList::NoteOwnershipChanged();
  ownerList_.reset();
  soleOwner_ = 0;
}

// ---- Flags ----

void TTRLine::SetOPFFlag(std::uint8_t mask, bool on) { SetBit(opfFlags_, mask, on); }
void TTRLine::SetStateFlag(std::uint8_t mask, bool on) {
  // The mark's state is read before the write, since afterwards it could not be told whether this
  // call was the one that set it.
  const bool had = HasClearedMark();
  const std::uint8_t before = stateFlags_;
  SetBit(stateFlags_, mask, on);
  if (stateFlags_ != before) NoteRestorableWrite();
  if (on && (mask & KyBranchStateStatusSwitched) != 0) NoteMarkSet(had);
}

void TTRLine::SetStateFlags(std::uint8_t flags) {
  const bool had = HasClearedMark();
  if (flags != stateFlags_) NoteRestorableWrite();
  stateFlags_ = flags;
  if ((flags & KyBranchStateStatusSwitched) != 0) NoteMarkSet(had);
}

// restoreMark_ is set only when the case accepts the branch. The destructor relies on it to know
// that the case's list may still name this branch.
void TTRLine::NoteFirstRestorableWrite() {
  TPowerSystem* ownerCase = GetCase();
  if (ownerCase && ownerCase->NoteRestorableBranch(this)) restoreMark_ = true;
}

void TTRLine::StatusWritten() { NoteRestorableWrite(); }

void TTRLine::NoteMarkSet(bool hadMark) {
  // The case hears of the branch only on the change from no mark to a mark, so setting a second
  // mark does not report it again.
  if (hadMark) return;
  if (TPowerSystem* ownerCase = GetCase()) ownerCase->NoteBranchChangeMark(this);
}
void TTRLine::SetTopologyFlag(std::uint8_t mask, bool on) { SetBit(topologyFlags_, mask, on); }

// The first flag set in this order gives the text, so "Unenforceable" hides a binding flag set at
// the same time. No flag gives an empty text.
std::string TTRLine::GetOPFStatusText() const {
  if (GetOPFFlag(KyBranchOPFUnenforceable)) return "Unenforceable";
  if (GetOPFFlag(KyBranchOPFUnenforceableCtg)) return "Unenforceable for contingency";
  if (GetOPFFlag(KyBranchOPFBinding)) return "Binding";
  if (GetOPFFlag(KyBranchOPFBindingCtg)) return "Binding for contingency";
  return {};
}

// Clearing the mark tells the case nothing; only setting it can report the branch.
// SetBypassChangedMark works the same way with its own bit.
void TTRLine::SetStatusChangedMark(bool on) {
  const bool had = HasClearedMark();
  SetBit(markFlags_, 0x08U, on);
  if (on) NoteMarkSet(had);
}

void TTRLine::SetBypassChangedMark(bool on) {
  const bool had = HasClearedMark();
  SetBit(markFlags_, 0x20U, on);
  if (on) NoteMarkSet(had);
}

void TTRLine::SetOpenedMark(bool on) { SetBit(markFlags_, 0x10U, on); }

// ends selects the terminals: 0 the from end, 1 the to end, 2 both. Returns false, with nothing
// touched, when no selected terminal has been merged into another bus. With keep set, the original
// buses and circuit are saved for RestoreSavedBuses.
bool TTRLine::MoveToConsolidatedBuses(bool keep, int ends) {
  TBus* newFrom = (ends == 0 || ends == 2) ? ConsolidatedInto(fromBus_) : nullptr;
  TBus* newTo = (ends == 1 || ends == 2) ? ConsolidatedInto(toBus_) : nullptr;
  if (!newFrom && !newTo) return false;
  // The branch leaves the lists while its terminals and circuit are still those it was filed
  // under. A branch with both ends on one bus is removed once, and is added once below.
  if (fromBus_) fromBus_->RemoveConnection(this);
  if (toBus_ && toBus_ != fromBus_) toBus_->RemoveConnection(this);
  if (newFrom) {
    // A bus saved by an earlier move is not overwritten, so after several moves the restore still
    // leads to the first original terminal.
    if (keep && !Rare().SavedFromBus && fromBus_) EditRare().SavedFromBus = fromBus_;
    SetFromBus(newFrom);
  }
  if (newTo) {
    if (keep && !Rare().SavedToBus && toBus_) EditRare().SavedToBus = toBus_;
    SetToBus(newTo);
  }
  // The circuit is saved before the clash test below can rename it, and only once, like the buses.
  if (keep && !Rare().CircuitSaved) {
    TBranchRareValues& kept = EditRare();
    kept.SavedCircuit = GetCircuit();
    kept.CircuitSaved = true;
  }
  // The branch is in neither list at this point, so a hit is a different branch with the same
  // circuit between the merged buses. The new circuit is set before the branch is added, because
  // the lists are ordered by it.
  if (FindConnectedBranch(fromBus_, toBus_, GetCircuit()))
    SetCircuit(UniqueCircuitID(fromBus_, toBus_));
  if (fromBus_) fromBus_->AddConnection(0, toBus_, this);
  if (toBus_ && toBus_ != fromBus_) toBus_->AddConnection(0, fromBus_, this);
  return true;
}

// Undoes MoveToConsolidatedBuses for the selected ends and returns whether the terminals or
// circuit changed. The target buses are read before the saved ones are cleared, and the rare
// record may be gone after this, so it is not used again later on.
bool TTRLine::RestoreSavedBuses(int ends) {
  const bool fromEnd = ends == 0 || ends == 2;
  const bool toEnd = ends == 1 || ends == 2;
  const TBranchRareValues& kept = Rare();
  TBus* newFrom = (fromEnd && kept.SavedFromBus) ? kept.SavedFromBus : fromBus_;
  TBus* newTo = (toEnd && kept.SavedToBus) ? kept.SavedToBus : toBus_;
  const bool moved = newFrom != fromBus_ || newTo != toBus_;
  if (rare_ && fromEnd) rare_->SavedFromBus = nullptr;
  if (rare_ && toEnd) rare_->SavedToBus = nullptr;
  bool renamed = false;
  // The circuit comes back only when neither end has a saved bus left. If "1" became "2" with both
  // ends moved, restoring end 0 keeps "2", and restoring end 1 then brings back "1".
  if (rare_ && rare_->CircuitSaved && !rare_->SavedFromBus && !rare_->SavedToBus) {
    // The kept circuit is taken before the record may go.
    const std::string savedCircuit = rare_->SavedCircuit;
    renamed = savedCircuit != GetCircuit();
    if (moved || renamed) {
      // Leave the lists before the circuit changes: they are ordered by circuit.
      if (fromBus_) fromBus_->RemoveConnection(this);
      if (toBus_ && toBus_ != fromBus_) toBus_->RemoveConnection(this);
    }
    SetCircuit(savedCircuit);
    rare_->CircuitSaved = false;
    rare_->SavedCircuit.clear();
    DropRareValuesWhenDefault();
  } else if (moved) {
    if (fromBus_) fromBus_->RemoveConnection(this);
    if (toBus_ && toBus_ != fromBus_) toBus_->RemoveConnection(this);
  }
  // Covers the paths that did not restore a circuit: clearing a saved bus may have left the rare
  // record with nothing but defaults.
  DropRareValuesWhenDefault();
  if (!moved && !renamed) return false;
  SetFromBus(newFrom);
  SetToBus(newTo);
  if (fromBus_) fromBus_->AddConnection(0, toBus_, this);
  if (toBus_ && toBus_ != fromBus_) toBus_->AddConnection(0, fromBus_, this);
  return true;
}

// An unknown type gives an empty text rather than a default name.
std::string BranchDeviceTypeName(int type) {
  switch (type) {
    case KyBranchDeviceLine: return "Line";
    case KyBranchDeviceTransformer: return "Transformer";
    case KyBranchDeviceSeriesCap: return "Series Cap";
    case KyBranchDeviceBreaker: return "Breaker";
    case KyBranchDeviceDisconnector: return "Disconnector";
    case KyBranchDeviceZBR: return "ZBR";
    default: return {};
  }
}

// Only the first letter counts after trimming and upper-casing, so "b" and "Breaker" read alike. X
// stands for transformer. On failure type holds line, not the value the caller passed in.
bool ParseBranchDeviceType(std::string_view text, int& type) {
  type = KyBranchDeviceLine;
  const std::string key = UpperTrim(text);
  if (key.empty()) return false;
  switch (key[0]) {
    case 'B': type = KyBranchDeviceBreaker; return true;
    case 'D': type = KyBranchDeviceDisconnector; return true;
    case 'L': type = KyBranchDeviceLine; return true;
    case 'S': type = KyBranchDeviceSeriesCap; return true;
    case 'X': type = KyBranchDeviceTransformer; return true;
    case 'Z': type = KyBranchDeviceZBR; return true;
    default: return false;
  }
}

// Returns the first fitting branch in the order of bus's connection list. An empty circuit accepts
// any branch between the two buses. Circuits are compared trimmed and upper-cased, so "a " matches
// "A". Direction does not matter as long as the branch is listed at bus.
TTRLine* FindConnectedBranch(const TBus* bus, const TBus* farBus, std::string_view circuit) {
  if (!bus || !farBus) return nullptr;
  const std::string key = UpperTrim(circuit);
  for (const TConnection& c : bus->Connections()) {
    if (c.Kind != 0 || c.FarBus != farBus) continue;
    auto* branch = c.GetBranch();
    if (!branch) continue;
    if (key.empty() || UpperTrim(branch->GetCircuit()) == key) return branch;
  }
  return nullptr;
}

std::string UniqueCircuitID(const TBus* bus, const TBus* farBus) {
  TTRLine* first = FindConnectedBranch(bus, farBus, "");
  // With no branch between the buses, "1" is free. Otherwise the search starts from the first
  // branch's circuit and steps upward until an identifier finds no branch.
  if (!first) return "1";
  std::string id = first->GetCircuit();
  // At most 36 * 37 two-character identifiers exist; the bound ends the walk even when
  // every one is taken.
  for (int step = 0; step < 36 * 37 + 1; ++step) {
    id = StringClass::IncrementID(id, 2);
    if (!FindConnectedBranch(bus, farBus, id)) break;
  }
  return TrimCopy(id);
}

}  // namespace ky
