// Study MW transactions. See StudyTrans.h.
//
// The record of the native case file (after the element base record), file version V:
//   int32 exporting area number, int32 importing area number;
//   one flag byte, bits from 1: 1 enabled, 2 OPF dispatchable, 3 and 4 always set,
//   5 OPF determines the price, 6 under OPF control, 7 (V > 121) the mirror's curve
//   follows, 8 (V > 122) a GE record follows;
//   the ID (16-bit length and the bytes, Windows-1252);
//   four singles: amount, export charge, minimum and maximum MW (per unit);
//   the bid curve: before 133 the export chain and the import chain, from 133 the combined
//   chain and then the import charge (single);
//   with bit 7 the mirror's curve in the same form (without the charge);
//   with bit 8 the GE record;
//   from 232 one byte, 1 when the mirror's element part (its custom fields and memo)
//   follows, then that part.

#include "network/groups/StudyTrans.h"

#include <cmath>

#include "case/PowerSystem.h"
#include "network/BCKeptValues.h"
#include "network/ElementFieldText.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "foundation/TextToNumber.h"
#include "foundation/Windows1252Text.h"
#include "network/groups/Area.h"
#include "network/ElementFieldRow.h"
#include "network/ElementRecordReader.h"
#include "network/buses/GenBid.h"
#include "network/groups/SuperArea.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// Both area fields hold the two sides of the transaction: location 0 is the exporting area and
// location 1 the importing one. All code here that handles these fields follows that numbering.
constexpr std::uint16_t kStudyTransAreaNum = 33;
constexpr std::uint16_t kStudyTransAreaName = 34;
constexpr std::uint16_t kMWTRID = 1158;
constexpr std::uint16_t kMWTRSched = 194;
constexpr std::uint16_t kMWTRMaxMW = 1155;
constexpr std::uint16_t kMWTRMinMW = 1156;
constexpr std::uint16_t kMWTRExportCharge = 1159;
constexpr std::uint16_t kMWTRImportCharge = 1569;
constexpr std::uint16_t kMWTREnabled = 202;
constexpr std::uint16_t kMWTROPFDispatchable = 1157;
constexpr std::uint16_t kMWTROPFAutoPrice = 1165;
constexpr std::uint16_t kIsOPFControl = 1420;
constexpr std::uint16_t kGenBidMW = 116;
constexpr std::uint16_t kGenBidMWHR = 117;
// Locations run from 0 to 50 inclusive, so a curve shows up to 51 points. Location n stands for
// point n + 1, which is why calls into TGenBid pass location + 1.
constexpr int kBidHighestLocation = 50;

constexpr std::string_view kStudyTransTypeName = "StudyMWTransactions";

// Versions at which the record changed.
constexpr int kVersionMirrorCurve = 122;  // bit 7 from 122 on
constexpr int kVersionGERecord = 123;     // bit 8 from 123 on
constexpr int kVersionCombinedCurve = 133;
constexpr int kVersionMirrorElement = 232;

std::string StudyTransVariableName(std::uint16_t fieldType) {
  return std::string(KyFieldCapRec(fieldType).VariableName);
}

// N + 1 right-aligned in two characters.
std::u16string StudyTransPointNumber(int location) {
  // Location 0 gives " 1" and location 9 gives "10", so captions of the first 99 points have equal
  // length.
  return UTF8ToWide(IntToStrWidth(location + 1, 2));
}

// The third argument is the highest location of the field, 1 for the two area fields and 50 for
// the curve fields. The OPF control flag is entered as KyAuthorityNever because it is a state to
// be shown; PutDataText accepts a text for it and changes nothing.
std::vector<TKyFieldDef> StudyTransRows() {
  using K = TKyFieldValueType;
  constexpr int E = KyAuthorityEditable;
  constexpr int S = KyAuthorityKeyField;
  return {
      ElementFieldRow(kStudyTransAreaNum, K::Integer, 1, S),
      ElementFieldRow(kStudyTransAreaName, K::Text, 1, S),
      ElementFieldRow(kMWTRID, K::Text, 0, S),
      ElementFieldRow(kMWTRSched, K::Real, 0, E),
      ElementFieldRow(kMWTRMaxMW, K::Real, 0, E),
      ElementFieldRow(kMWTRMinMW, K::Real, 0, E),
      ElementFieldRow(kMWTRExportCharge, K::Real, 0, E),
      ElementFieldRow(kMWTRImportCharge, K::Real, 0, E),
      ElementFieldRow(kMWTREnabled, K::Text, 0, E),
      ElementFieldRow(kMWTROPFDispatchable, K::Text, 0, E),
      ElementFieldRow(kMWTROPFAutoPrice, K::Text, 0, E),
      ElementFieldRow(kIsOPFControl, K::Text, 0, KyAuthorityNever),
      ElementFieldRow(kGenBidMW, K::Real, kBidHighestLocation, E),
      ElementFieldRow(kGenBidMWHR, K::Real, kBidHighestLocation, E),
  };
}

// The islands that decide whether an area's transactions are in force: its super area's
// when that has an AGC status, else its own.
const std::vector<TIsland*>& IslandsOf(TArea* area) {
  if (TSuperArea* super = area->GetSuperArea(); super && super->GetAGCStatus() != KyAGCOff)
    return super->GetIslands();
  return area->GetIslands();
}

bool ParseBoolean(const std::string& value) { return TextToBoolean(value); }

}  // namespace

namespace {

// A field of the GE transaction record (the transaction has none of its own there).
bool IsGETransactionField(std::uint16_t fieldType) {
  // The prototype is asked for a caption at location 0, and a nonempty one means the field belongs
  // to the GE record. The highest location is a required output that this question does not use.
  int highest = 0;
  return !TGETransaction::Prototype().FieldAvail(fieldType, 0, highest).empty();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor

std::u16string TStudyTransClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                 int& highestLocation,
                                                 const IKyObjectDataModel* model) const {
  // The highest location is set before the range check, so a caller learns the limit even when its
  // own location is out of range and the caption comes back empty.
  if (fieldType == kGenBidMW || fieldType == kGenBidMWHR) {
    highestLocation = kBidHighestLocation;
    if (location < 0 || location > kBidHighestLocation) return {};
    const std::string variable = StudyTransVariableName(fieldType);
    // The stored wording has two halves, one under the variable name and one under the name with
    // ":1", and the point number goes between them.
    return StoredFieldTextOr(0, kStudyTransTypeName, variable, FieldTypeCaption(fieldType)) + StudyTransPointNumber(location) +
           u" " + StoredFieldTextOr(0, kStudyTransTypeName, variable + ":1", u"");
  }
  std::u16string caption = TNamedElementClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
  // GE captions are tried last here, so a field that the transaction or its base class already
  // names keeps that caption.
  if (caption.empty()) caption = GEFieldAvail(TGETransaction::Prototype(), fieldType, location, highestLocation);
  return caption;
}

std::u16string TStudyTransClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                const IKyObjectDataModel* model) const {
  // Curve headers use the wording stored for "Load", not the one stored for this type.
  if (fieldType == kGenBidMW || fieldType == kGenBidMWHR)
    return StoredFieldTextOr(1, "Load", StudyTransVariableName(fieldType), FieldTypeCaption(fieldType)) + StudyTransPointNumber(location);
  // Unlike the captions in SGGetFieldAvail, the GE prototype is asked before the base class here,
  // so its header wins when both have one.
  std::u16string header = TGETransaction::Prototype().ColHeader(fieldType, location);
  if (!header.empty()) return header;
  return TNamedElementClass::SGGetColHeader(fieldType, location, model);
}

std::u16string TStudyTransClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                       int location) const {
  if (fieldType == kGenBidMW || fieldType == kGenBidMWHR) {
    const std::string variable = StudyTransVariableName(fieldType);
    return StoredFieldTextOr(2, kStudyTransTypeName, variable, FieldTypeCaption(fieldType)) + StudyTransPointNumber(location) +
           u" " + StoredFieldTextOr(2, kStudyTransTypeName, variable + ":1", u"");
  }
  return TNamedElementClass::sgGetFieldDescription(fieldType, location);
}

// A new transaction needs its amount besides whatever the base class asks for.
TSGFieldList TStudyTransClass::NewRequiredFieldList() const {
  TSGFieldList list = TNamedElementClass::NewRequiredFieldList();
  list.AddField(kMWTRSched, 0);
  return list;
}

// Two areas may have several transactions between them, told apart only by ID, so the area keys
// alone do not identify a record. SetExportingArea and SetImportingArea check the same three
// parts: both areas and the ID.
std::optional<TSGFieldList> TStudyTransClass::GetExtraKeyFieldList() const {
  TSGFieldList list;
  list.AddField(kMWTRID, 0);
  return list;
}

// Whatever the list held is dropped, and the fields are then added in a fixed order: both sides of
// the key, the ID, and then the values.
void TStudyTransClass::addFileFormatFields(TSGFieldList& list) const {
  list.Clear();
  list.AddField(kStudyTransAreaNum, 0);
  list.AddField(kStudyTransAreaName, 0);
  list.AddField(kStudyTransAreaNum, 1);
  list.AddField(kStudyTransAreaName, 1);
  list.AddField(kMWTRID, 0);
  for (std::uint16_t t : {kMWTRSched, kMWTRMaxMW, kMWTRMinMW}) list.AddFieldWithFormat(t, 0, 10, 4);
  list.AddField(kMWTREnabled, 0);
  list.AddFieldWithFormat(kMWTRExportCharge, 0, 10, 4);
  list.AddField(kMWTROPFDispatchable, 0);
  list.AddField(kMWTROPFAutoPrice, 0);
}

std::vector<const TKyObjectClass*> TStudyTransClass::GetSubDataClasses() const {
  return {&TOldImportBid::StaticClass(), &TOldExportBid::StaticClass(), &TAllBid::StaticClass()};
}

// The descriptor is built on the first call and lives until the program ends, so references and
// addresses taken from it stay valid. Code such as ReadSubData compares descriptor addresses to
// tell classes apart, which depends on there being one object for each class.
const TStudyTransClass& TStudyTrans::StaticClass() {
  static const TStudyTransClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TStudyTrans";
    spec.Parent = &TPSElement::StaticClass();
    spec.Fields = StudyTransRows();
    spec.PrimaryKeyFields = {{kStudyTransAreaNum, 0}, {kStudyTransAreaNum, 1}};
    spec.SecondaryKeyFields = {{kStudyTransAreaName, 0}, {kStudyTransAreaName, 1}};
    return spec;
  }(), std::string(kStudyTransTypeName), u"Study MW Transactions", u"Aggregations");
  return cls;
}

const TKyObjectClass& TStudyTrans::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// Construction

TStudyTrans::TStudyTrans(TArea* exporting, std::string_view id, double scheduledMW,
                         TArea* importing)
    : exporting_(exporting), importing_(importing), id_(TrimCopy(id)), scheduledMW_(scheduledMW) {}

// The mirror is unlinked, not deleted. Its back pointer is cleared only when it still points here,
// so a mirror already paired with another record keeps that link. The bid chain belongs to this
// record and is freed with it.
TStudyTrans::~TStudyTrans() {
  BeforeDestruction();
  if (mirror_ && mirror_->mirror_ == this) mirror_->mirror_ = nullptr;
  TGenBid::FreeGenBidList(bid_);
}

// The exporting area decides the case, and the importing one is used only when there is no
// exporting area. A scratch record without areas, as CreateFromStream makes, has no data model.
IKyObjectDataModel* TStudyTrans::GetDataModel() const {
  if (exporting_) return exporting_->GetCase();
  return importing_ ? importing_->GetCase() : nullptr;
}

// This is const because it changes the case that owns the areas and not the transaction. Without
// an area there is no case to mark, and the call does nothing.
void TStudyTrans::MarkModified() const {
  TPowerSystem* owner = exporting_ ? exporting_->GetCase() : (importing_ ? importing_->GetCase() : nullptr);
  if (owner) owner->SetModified(true);
}

// ---------------------------------------------------------------------------------------
// Values of the pair

void TStudyTrans::SetID(std::string_view id) {
  id_ = TrimCopy(id);
  if (mirror_) mirror_->id_ = id_;
}

// The mirror is the same deal seen from the importing area, so its amount has the opposite sign:
// 0.5 per unit here is -0.5 there. Assigning scheduledMW_ directly would let the two records drift
// apart.
void TStudyTrans::SetScheduledMW(double value) {
  scheduledMW_ = value;
  if (mirror_) mirror_->scheduledMW_ = -value;
}

// Negating a range swaps its ends, so this minimum becomes the mirror's maximum. A range of 0.2 to
// 1.0 here is -1.0 to -0.2 on the mirror.
void TStudyTrans::SetMinMW(double value) {
  minMW_ = value;
  if (mirror_) mirror_->maxMW_ = -value;
}

void TStudyTrans::SetMaxMW(double value) {
  maxMW_ = value;
  if (mirror_) mirror_->minMW_ = -value;
}

void TStudyTrans::SetEnabled(bool value) {
  enabled_ = value;
  if (mirror_) mirror_->enabled_ = value;
}

void TStudyTrans::SetOPFDispatchable(bool value) {
  opfDispatchable_ = value;
  if (mirror_) mirror_->opfDispatchable_ = value;
}

void TStudyTrans::SetOPFAutoPrice(bool value) {
  opfAutoPrice_ = value;
  if (mirror_) mirror_->opfAutoPrice_ = value;
}

// The import charge has no field of its own: it is the export charge of the mirror. Without a
// mirror the export charge of this record is returned instead.
double TStudyTrans::GetImportCharge() const {
  return mirror_ ? mirror_->exportCharge_ : exportCharge_;
}

void TStudyTrans::SetImportCharge(double value) {
  if (mirror_) mirror_->exportCharge_ = value;
}

// Overwrites the mirror's shared values in one step, for callers such as CreateFromStream that
// assign fields directly instead of using the setters. Charges and bid curves are not copied,
// because each side has its own.
void TStudyTrans::CopyToMirror() {
  if (!mirror_) return;
  mirror_->id_ = id_;
  mirror_->scheduledMW_ = -scheduledMW_;
  mirror_->minMW_ = -maxMW_;
  mirror_->maxMW_ = -minMW_;
  mirror_->enabled_ = enabled_;
  mirror_->opfDispatchable_ = opfDispatchable_;
  mirror_->opfAutoPrice_ = opfAutoPrice_;
  if (geRecord_) mirror_->geRecord_ = geRecord_->Mirrored();
}

// Takes over the record and gives the mirror its own mirrored copy, so the two sides do not share
// one object.
void TStudyTrans::SetGERecord(std::unique_ptr<TGETransaction> record) {
  geRecord_ = std::move(record);
  if (mirror_ && geRecord_) mirror_->geRecord_ = geRecord_->Mirrored();
}

// Gives the amount in force, which can differ from the stored scheduledMW_. It is 0 when the
// transaction is disabled, lacks an area, or joins areas that have no island in common. The result
// is per unit.
double TStudyTrans::GetScheduledMW() const {
  if (!enabled_ || !exporting_ || !importing_) return 0;
  const std::vector<TIsland*>& from = IslandsOf(exporting_);
  const std::vector<TIsland*>& to = IslandsOf(importing_);
  if (from.empty() || to.empty()) return 0;
  // This settles the usual case of a shared first island without the nested search. With islands
  // {1, 3} and {2, 3} the first ones differ, but the search finds 3 in both lists and the amount
  // still counts. Null entries never match in the search.
  if (from.front() == to.front()) return scheduledMW_;
  for (const TIsland* a : from)
    for (const TIsland* b : to)
      if (a && a == b) return scheduledMW_;
  return 0;
}

// ---------------------------------------------------------------------------------------
// Areas

bool TStudyTrans::SetExportingArea(TArea* area) {
  if (!area || area == importing_) return false;
  if (area == exporting_) return true;
  if (area->FindStudyTransactionByKey(importing_, id_)) return false;
  TArea* old = exporting_;
  // The hand-over must succeed before any pointer changes, so a refusal leaves both records as
  // they were.
  if (old && !old->HandOverStudyTransaction(this, area)) return false;
  exporting_ = area;
  if (mirror_) mirror_->importing_ = area;
  return true;
}

bool TStudyTrans::SetImportingArea(TArea* area) {
  if (!area || area == exporting_) return false;
  if (area == importing_) return true;
  if (exporting_ && exporting_->FindStudyTransactionByKey(area, id_)) return false;
  // The importing area lists the mirror as its own export, so it is the mirror that is handed over
  // when the importing side changes. Without a mirror only the pointer of this record changes.
  if (mirror_) {
    TArea* old = mirror_->exporting_;
    if (old && !old->HandOverStudyTransaction(mirror_, area)) return false;
    mirror_->exporting_ = area;
  }
  importing_ = area;
  return true;
}

// ---------------------------------------------------------------------------------------
// OPF

bool TStudyTrans::BothAreasOnOPF() const {
  const TPSElement* a = exporting_ ? exporting_->GetOPFControllingGroup() : nullptr;
  const TPSElement* b = importing_ ? importing_->GetOPFControllingGroup() : nullptr;
  // Two areas under the same controlling group, such as one super area, do not count as both on
  // OPF, because the groups must differ.
  return a && b && a != b;
}

// Also true when both areas are under the same controlling group, since BothAreasOnOPF is false
// for them.
bool TStudyTrans::OneAreaOnOPF() const {
  const bool any = (exporting_ && exporting_->HasOPFControllingGroup()) ||
                   (importing_ && importing_->HasOPFControllingGroup());
  return any && !BothAreasOnOPF();
}

bool TStudyTrans::IsImportIntoOPF() const {
  return !(exporting_ && exporting_->HasOPFControllingGroup()) && importing_ &&
         importing_->HasOPFControllingGroup();
}

bool TStudyTrans::IsOPFDispatched() const {
  if (!enabled_ || !opfDispatchable_) return false;
  // Both records of a pair share the flags, so one of them has to be picked or the deal would be
  // dispatched twice. With automatic pricing it is the record whose exporting area has the lower
  // number: of areas 3 and 7, the record exporting from 3. Otherwise it is the record whose
  // exporting area is not on OPF.
  if (opfAutoPrice_)
    return exporting_ && importing_ && exporting_->GetNumber() < importing_->GetNumber() &&
           BothAreasOnOPF();
  return OneAreaOnOPF() && !(exporting_ && exporting_->HasOPFControllingGroup());
}

// The control flag may be set on either record of the pair, so both are looked at.
bool TStudyTrans::GetOPFControlFlag() const {
  if (isOPFControl_) return true;
  return mirror_ && mirror_->isOPFControl_;
}

// Three sources are tried in order: the marginal costs of the two areas when the OPF sets the
// price, then the bid curve of this record, then that of the mirror. With none of them both ends
// are 0.
void TStudyTrans::GetPriceRange(double& low, double& high) const {
  low = 0;
  high = 0;
  if (isOPFControl_ && BothAreasOnOPF() && opfAutoPrice_) {
    low = exporting_->GetOPFMWMarginalCost();
    high = importing_->GetOPFMWMarginalCost();
    return;
  }
  if (bid_) {
    const double amount = GetScheduledMW();
    const double displayMW = amount * GetDisplaySBase();
    // The average price is the cost up to the scheduled amount divided by that amount in MW. An
    // amount within 1e-7 per unit of zero gives 0, which avoids dividing by zero.
    const double average =
        std::fabs(amount) <= 1e-7 ? 0.0 : TGenBid::CostIntegral(true, bid_, amount) / displayMW;
    // A negative amount means power flows the other way, so the import charge applies. The charge
    // is spread evenly around the average: an average of 20 with a charge of 2 gives 19 to 21.
    const double charge = amount >= 0 ? exportCharge_ : GetImportCharge();
    low = average - charge / 2;
    high = average + charge / 2;
    return;
  }
  if (mirror_ && mirror_->bid_) mirror_->GetPriceRange(high, low);
}

// ---------------------------------------------------------------------------------------
// Bid curve and small questions

void TStudyTrans::SetBidCurve(TGenBid* head) {
  if (head == bid_) return;
  TGenBid::FreeGenBidList(bid_);
  bid_ = head;
  for (TGenBid* p = bid_; p; p = p->Next()) p->SetOwner(this);
}

bool TStudyTrans::IsEmpty(bool keep) {
  if (keep) return false;
  // Asking the question also tidies the record: an amount within 1e-8 of zero is set to exactly 0
  // so that the comparison below holds.
  if (std::fabs(scheduledMW_) <= 1e-8) scheduledMW_ = 0;
  return scheduledMW_ == 0 && maxMW_ == 0 && minMW_ == 0 && exportCharge_ == 0 && !bid_;
}

// Keeps the MW values the same when the system base changes. Going from 100 to 50 the factor is 2,
// so 0.5 per unit (50 MW) becomes 1.0. Charges are not per unit and stay as they are. Only this
// record is rescaled, so the mirror needs a call of its own.
void TStudyTrans::RescaleToBase(double newBase, double oldBase) {
  if (newBase == 0) return;
  const double factor = oldBase / newBase;
  scheduledMW_ *= factor;
  minMW_ *= factor;
  maxMW_ *= factor;
  TGenBid::RescaleChainToBase(bid_, oldBase, newBase);
}

// For areas East (1) and West (2) with ID A, style 2 gives "East(1) to West(2) ID: A", style 3
// gives "1(East) to 2(West) ID: A" and the default gives "East to West ID: A". Style 1 has only
// the numbers, padded to the width. A missing area shows an empty name and number 0.
std::string TStudyTrans::whoAmI(int style, int width) const {
  const std::string fromName = exporting_ ? exporting_->GetName() : std::string();
  const std::string toName = importing_ ? importing_->GetName() : std::string();
  const std::string from = std::to_string(exporting_ ? exporting_->GetNumber() : 0);
  const std::string to = std::to_string(importing_ ? importing_->GetNumber() : 0);
  switch (style) {
    case 1:
      return RightJustifyText(from, width) + " to " + RightJustifyText(to, width);
    case 2:
      return fromName + "(" + from + ")" + " to " + toName + "(" + to + ") ID: " + id_;
    case 3:
      return from + "(" + fromName + ")" + " to " + to + "(" + toName + ") ID: " + id_;
    default:
      return fromName + " to " + toName + " ID: " + id_;
  }
}

// Sorts by object name, then by exporting number, importing number and ID, with a missing area
// counting as 0. An object of another type with the same name compares as equal.
int TStudyTrans::CompareTo(const TKyObject& other) const {
  const std::string mine = objectName();
  const std::string theirs = other.objectName();
  if (mine != theirs) return mine < theirs ? -1 : 1;
  const auto* t = dynamic_cast<const TStudyTrans*>(&other);
  if (!t) return 0;
  auto number = [](const TArea* a) { return a ? a->GetNumber() : 0; };
  if (number(exporting_) != number(t->exporting_))
    return number(exporting_) < number(t->exporting_) ? -1 : 1;
  if (number(importing_) != number(t->importing_))
    return number(importing_) < number(t->importing_) ? -1 : 1;
  const int c = id_.compare(t->id_);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---------------------------------------------------------------------------------------
// Field protocol

const TBCKyDataObject* TStudyTrans::GetBaseCaseRecord() const { return baseCase_; }

// Gives the value to show for a view mode, with the base case record as the source for modes that
// look back. Callers pass the present value already converted to display units. Whether a kept
// value was found is not needed here.
double TStudyTrans::OfMode(std::uint16_t fieldType, int mode, double present) const {
  bool kept = false;
  return TBCKeptValues::ValueOfMode(baseCase_, fieldType, 0, mode, present, GetDisplaySBase(), kept);
}

std::string TStudyTrans::SGGetFieldText(std::uint16_t fieldType, int location,
                                        std::uint8_t width, std::uint8_t decimals,
                                        int reserved) const {
  // GE fields are handled before the switch; without a GE record they read as empty text.
  if (IsGETransactionField(fieldType))
    return geRecord_ ? geRecord_->FieldText(fieldType, location, width, decimals) : std::string();
  auto real = [&](double v) { return FormatRealWithDecimalsDot(width, decimals, v); };
  const double dsb = GetDisplaySBase();
  switch (fieldType) {
    case kStudyTransAreaNum:
    case kStudyTransAreaName: {
      if (location < 0 || location > 1) return {};
      const TArea* area = location == 0 ? exporting_ : importing_;
      if (!area) return {};
      return fieldType == kStudyTransAreaNum ? BlankPadLeft(std::to_string(area->GetNumber()), width)
                                   : area->GetName();
    }
    case kMWTRID:
      return id_;
    case kMWTRSched:
      return real(OfMode(fieldType, GetModelMode(), scheduledMW_ * dsb));
    case kMWTRMaxMW:
      return real(OfMode(fieldType, GetModelMode(), maxMW_ * dsb));
    case kMWTRMinMW:
      return real(OfMode(fieldType, GetModelMode(), minMW_ * dsb));
    case kMWTRExportCharge:
      return real(OfMode(fieldType, GetModelMode(), exportCharge_));
    case kMWTRImportCharge:
      return real(OfMode(fieldType, GetModelMode(), GetImportCharge()));
    case kMWTREnabled:
      return KyBooleanToYesNo(enabled_);
    case kMWTROPFDispatchable:
      return KyBooleanToYesNo(opfDispatchable_);
    case kMWTROPFAutoPrice:
      return KyBooleanToYesNo(opfAutoPrice_);
    case kIsOPFControl:
      return KyBooleanToYesNo(isOPFControl_);
    case kGenBidMW: {
      if (location < 0 || location > kBidHighestLocation) return {};
      const TGenBidViewValue v = TGenBid::GetNthMWByView(GetModelMode(), location + 1, bid_, nullptr);
      // Curve MW is stored per unit and shown in MW, while the prices in the next case are shown
      // as stored.
      return real(v.Value * dsb);
    }
    case kGenBidMWHR: {
      if (location < 0 || location > kBidHighestLocation) return {};
      const TGenBidViewValue v =
          TGenBid::GetNthPriceByView(GetModelMode(), location + 1, bid_, nullptr);
      return real(v.Value);
    }
    default:
      return TPSElement::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

long double TStudyTrans::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                    bool& valid) const {
  valid = true;
  const double dsb = GetDisplaySBase();
  switch (fieldType) {
    case kStudyTransAreaNum: {
      // Any location other than 0 or 1 finds no area and is reported as not valid.
      const TArea* area = location == 0 ? exporting_ : (location == 1 ? importing_ : nullptr);
      valid = area != nullptr;
      return area ? area->GetNumber() : 0;
    }
    case kMWTRSched:
      return OfMode(fieldType, mode, scheduledMW_ * dsb);
    case kMWTRMaxMW:
      return OfMode(fieldType, mode, maxMW_ * dsb);
    case kMWTRMinMW:
      return OfMode(fieldType, mode, minMW_ * dsb);
    case kMWTRExportCharge:
      return OfMode(fieldType, mode, exportCharge_);
    case kMWTRImportCharge:
      return OfMode(fieldType, mode, GetImportCharge());
    case kGenBidMW:
    case kGenBidMWHR: {
      if (location < 0 || location > kBidHighestLocation) {
        valid = false;
        return 0;
      }
      const TGenBidViewValue v =
          fieldType == kGenBidMW ? TGenBid::GetNthMWByView(mode, location + 1, bid_, nullptr)
                                 : TGenBid::GetNthPriceByView(mode, location + 1, bid_, nullptr);
      // A point that the curve does not have in this mode is marked as not valid, so callers can
      // tell it from a real zero.
      valid = v.Available;
      return fieldType == kGenBidMW ? v.Value * dsb : v.Value;
    }
    // These fields are text or Yes/No and have no number. They are answered here so that they do
    // not reach the base class.
    case kStudyTransAreaName:
    case kMWTRID:
    case kMWTREnabled:
    case kMWTROPFDispatchable:
    case kMWTROPFAutoPrice:
    case kIsOPFControl:
      valid = false;
      return 0;
    default:
      return TPSElement::SGGetValue(fieldType, location, mode, valid);
  }
}

// Returns true when the text was dealt with, which includes texts that are ignored, such as an
// unknown area or an unreadable curve value. False means that the location, the GE record or the
// base class refused it.
bool TStudyTrans::PutDataText(std::uint16_t fieldType, const std::string& value,
                              const std::string& extraText, int location) {
  if (IsGETransactionField(fieldType)) {
    if (!GEPutData(geRecord_, fieldType, value, location)) return false;
    // A successful GEPutData must leave a record in geRecord_, because it is used here at once.
    // The mirror gets a fresh copy of the whole record, not just of the changed field.
    if (mirror_) mirror_->geRecord_ = geRecord_->Mirrored();
    MarkModified();
    return true;
  }
  const double dsb = GetDisplaySBase();
  // Text that is not a number gives the fallback, so the calls below that pass the present value
  // keep it.
  auto number = [&](double fallback) {
    bool ok = false;
    const double v = DotOrLocaleStrToRealCheck(TrimCopy(value), ok, fallback);
    return ok ? v : fallback;
  };
  // A value shown from the base case (Base or Difference mode) writes back nothing.
  const int mode = GetModelMode();
  if (baseCase_ && (mode == 1 || mode == 2) && baseCase_->Find(fieldType, 0)) return true;
  switch (fieldType) {
    case kStudyTransAreaNum:
    case kStudyTransAreaName: {
      if (location < 0 || location > 1) return false;
      const TArea* side = location == 0 ? exporting_ : importing_;
      // The new area is looked up in the case of the side being replaced, or in that of the other
      // side when this one is empty. With no area at all there is no case to search.
      TPowerSystem* owner = side ? side->GetCase()
                                 : (exporting_ ? exporting_->GetCase()
                                               : (importing_ ? importing_->GetCase() : nullptr));
      if (!owner) return true;
      TArea* area = nullptr;
      if (fieldType == kStudyTransAreaNum) {
        if (const std::optional<int32_t> n = WholeTextToInt(TrimCopy(value)))
          area = owner->GetAreaByNumber(*n);
      } else {
        area = owner->GetAreaByName(TrimCopy(value));
      }
      if (!area) return true;
      const bool changed = location == 0 ? SetExportingArea(area) : SetImportingArea(area);
      // A refused change, for example one that would duplicate an existing key, leaves the case
      // unmarked but still counts as handled.
      if (changed) MarkModified();
      return true;
    }
    case kMWTRID:
      SetID(value);
      MarkModified();
      return true;
    case kMWTRSched:
      SetScheduledMW(number(GetScheduledMW() * dsb) / dsb);
      MarkModified();
      return true;
    case kMWTRMaxMW:
      // The text is in MW and the field is per unit: on a base of 100, "250" is stored as 2.5. The
      // setter also updates the mirror's minimum.
      SetMaxMW(number(maxMW_ * dsb) / dsb);
      MarkModified();
      return true;
    case kMWTRMinMW:
      SetMinMW(number(minMW_ * dsb) / dsb);
      MarkModified();
      return true;
    case kMWTRExportCharge:
      exportCharge_ = number(exportCharge_);
      MarkModified();
      return true;
    case kMWTRImportCharge:
      SetImportCharge(number(GetImportCharge()));
      MarkModified();
      return true;
    case kMWTREnabled:
      SetEnabled(ParseBoolean(value));
      MarkModified();
      return true;
    case kMWTROPFDispatchable:
      SetOPFDispatchable(ParseBoolean(value));
      MarkModified();
      return true;
    case kMWTROPFAutoPrice:
      SetOPFAutoPrice(ParseBoolean(value));
      MarkModified();
      return true;
    case kIsOPFControl:
      return true;
    case kGenBidMW: {
      if (location < 0 || location > kBidHighestLocation) return true;
      const std::optional<double> v = WholeTextToReal(TrimCopy(value));
      if (!v) return true;
      TGenBid::SetNthMW(this, bid_, *v / dsb, location + 1);
      MarkModified();
      return true;
    }
    case kGenBidMWHR: {
      if (location < 0 || location > kBidHighestLocation) return true;
      const std::optional<double> v = WholeTextToReal(TrimCopy(value));
      if (!v) return true;
      TGenBid::SetNthPrice(bid_, location + 1, *v);
      MarkModified();
      return true;
    }
    default:
      return TPSElement::PutDataText(fieldType, value, extraText, location);
  }
}

int TStudyTrans::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  switch (fieldType) {
    case kStudyTransAreaNum:
    case kStudyTransAreaName:
      return location >= 0 && location <= 1 ? KyAuthorityKeyField : KyAuthorityNever;
    case kMWTRID:
      return KyAuthorityKeyField;
    case kGenBidMW:
    case kGenBidMWHR:
      return location >= 0 && location <= kBidHighestLocation ? KyAuthorityEditable
                                                             : KyAuthorityNever;
    default:
      if (IsGETransactionField(fieldType)) return GEAuthority(fieldType, location);
      return TPSElement::EnterAuthorityLevel(fieldType, location);
  }
}

bool TStudyTrans::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                         bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                         const std::string& text) {
  switch (fieldType) {
    case kMWTREnabled:
    case kMWTROPFDispatchable:
    case kMWTROPFAutoPrice: {
      ask = false;
      yesCaption = u"&Yes";
      noCaption = u"&No";
      if (fieldType == kMWTREnabled)
        SetEnabled(KyToggledBoolean(enabled_, forceOn, forceOff));
      else if (fieldType == kMWTROPFDispatchable)
        SetOPFDispatchable(KyToggledBoolean(opfDispatchable_, forceOn, forceOff));
      else
        SetOPFAutoPrice(KyToggledBoolean(opfAutoPrice_, forceOn, forceOff));
      // A call that only asks for the state must not mark the case as changed.
      if (!KyToggleIsQuery(forceOn, forceOff)) MarkModified();
      return true;
    }
    case kIsOPFControl:
      return false;
    default:
      return TPSElement::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption,
                                noCaption, text);
  }
}

int TStudyTrans::CheckValidity(int mode, std::uint16_t fieldType, int location,
                               std::string& reason) const {
  const int base = TPSElement::CheckValidity(mode, fieldType, location, reason);
  // A disabled transaction overrides the answer of the base class for every field, so this comes
  // before the checks of single fields.
  if (!enabled_) {
    reason = "Transaction is not enabled";
    return 0;
  }
  switch (fieldType) {
    case kMWTRMaxMW:
    case kMWTRMinMW:
    case kMWTRExportCharge:
    case kMWTRImportCharge:
      // The limits and charges matter only to the OPF, so they are reported as not in use unless
      // OPF dispatch is turned on.
      if (!opfDispatchable_) {
        reason = "Transaction is not enabled for OPF dispatch";
        return 0;
      }
      break;
    case kMWTROPFDispatchable:
      if (!OneAreaOnOPF() && !BothAreasOnOPF()) {
        reason = "Neither area is on OPF control";
        return 0;
      }
      break;
    case kMWTROPFAutoPrice:
      if (!BothAreasOnOPF()) {
        reason = "Both areas must be on OPF Control";
        return 0;
      }
      break;
    default:
      break;
  }
  return base;
}

// ---------------------------------------------------------------------------------------
// SUBDATA blocks

bool TStudyTrans::AcceptsSubData(const TKyObjectClass& cls) const {
  return &cls != &TOldImportBid::StaticClass() && &cls != &TOldExportBid::StaticClass() &&
         &cls != &TAllBid::StaticClass();
}

int TStudyTrans::SubDataWriteMode(const TKyObjectClass& cls) const {
  return &cls == &TAllBid::StaticClass() ? 0 : 1;
}

std::vector<std::string> TStudyTrans::WriteSubData(const TKyObjectClass& cls, char delimiter,
                                                   int indent) const {
  if (&cls != &TAllBid::StaticClass() || !bid_) return {};
  return TGenBid::WriteSubData(bid_, indent, delimiter, TAllBid::StaticClass());
}

bool TStudyTrans::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source,
                              char delimiter, IKyLogSink* log) {
  const std::string description = GetDescription(2, true);
  // The combined and the old export block both fill the curve of this record. The descriptor
  // passed along tells the reader which of the two forms the lines have.
  if (&cls == &TAllBid::StaticClass() || &cls == &TOldExportBid::StaticClass()) {
    TGenBid::ReadSubData(this, bid_, log, description, source, delimiter,
                         static_cast<const TGenBidClass&>(cls));
    return true;
  }
  if (&cls == &TOldImportBid::StaticClass()) {
    // The old import block is read into a throwaway chain so that its lines are consumed and
    // reading can go on behind it. Its points do not reach bid_.
    TGenBid* scratch = nullptr;
    TGenBid::ReadSubData(this, scratch, log, description, source, delimiter,
                         TOldImportBid::StaticClass());
    TGenBid::FreeGenBidList(scratch);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Case stream

bool TStudyTrans::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  // The record is built in memory and written in one go, so an error while building it leaves
  // nothing of it in the target stream.
  TKyMemoryStream out;
  if (!TPSElement::SaveToStream(out, version, errorText)) return false;
  const std::int32_t from = exporting_ ? exporting_->GetNumber() : 0;
  const std::int32_t to = importing_ ? importing_->GetNumber() : 0;
  out.WriteValue(from);
  out.WriteValue(to);
  // The bit depends on whether there is a mirror, not on whether the mirror has a curve. A mirror
  // without points therefore still writes a chain, and the reader has to consume it.
  const bool withMirrorCurve = version >= kVersionMirrorCurve && mirror_;
  // The two fixed bits are signals to the reader: 0x04 says that the enabled bit has meaning, and
  // 0x08 that an import chain follows the export chain in versions before 133. An enabled record
  // with a mirror and nothing else set gives 0x0C + 0x01 + 0x40 = 0x4D.
  std::uint8_t flags = 0x0C;
  if (enabled_) flags |= 0x01;
  if (opfDispatchable_) flags |= 0x02;
  if (opfAutoPrice_) flags |= 0x10;
  if (isOPFControl_) flags |= 0x20;
  if (withMirrorCurve) flags |= 0x40;
  if (version >= kVersionGERecord && geRecord_) flags |= 0x80;
  out.WriteValue(flags);
  if (!WriteString16(Utf8ToWindows1252(id_), out, errorText)) return false;
  // The order here is amount, charge, minimum, maximum, and CreateFromStream reads them back in
  // the same order. Values are narrowed to single precision.
  for (double v : {scheduledMW_, exportCharge_, minMW_, maxMW_})
    out.WriteValue(static_cast<float>(v));
  auto writeCurve = [&](const TGenBid* head) {
    if (version >= kVersionCombinedCurve) return TGenBid::WriteChain(head, out, version, errorText);
    TGenBid* importChain = nullptr;
    TGenBid* exportChain = nullptr;
    // The split builds two separate chains and leaves the original alone, so both are freed here,
    // also when writing one of them fails.
    TGenBid::SplitImportExport(nullptr, head, importChain, exportChain);
    const bool ok = TGenBid::WriteChain(exportChain, out, version, errorText) &&
                    TGenBid::WriteChain(importChain, out, version, errorText);
    TGenBid::FreeGenBidList(importChain);
    TGenBid::FreeGenBidList(exportChain);
    return ok;
  };
  if (!writeCurve(bid_)) return false;
  // The import charge goes between the two curves, and only in the combined form. The reader
  // expects it at this place.
  if (version >= kVersionCombinedCurve) out.WriteValue(static_cast<float>(GetImportCharge()));
  if (withMirrorCurve && !writeCurve(mirror_->bid_)) return false;
  if (flags & 0x80) {
    TElementRecordWriter gw(out, nullptr, "");
    geRecord_->Write(gw, version, errorText);
  }
  if (version >= kVersionMirrorElement) {
    out.WriteValue(static_cast<std::uint8_t>(mirror_ ? 1 : 0));
    // The qualified call writes just the element part of the mirror. A plain SaveToStream would
    // write the mirror's whole record, which would in turn save this one, without end.
    if (mirror_ && !mirror_->TPSElement::SaveToStream(out, version, errorText)) return false;
  }
  if (!stream.WriteExact(out.Memory(), static_cast<std::size_t>(out.Size()))) {
    if (errorText) *errorText = "the study transaction record could not be written";
    return false;
  }
  return true;
}

// Reads the whole record into locals and scratch objects before touching the case, so a truncated
// or malformed record leaves the existing transactions alone. Returns null on failure, and
// otherwise a transaction that belongs to its exporting area.
TStudyTrans* TStudyTrans::CreateFromStream(TKyStream& stream, int version,
                                           TPowerSystem& ownerCase, std::string* errorText) {
  // The element part comes first in the stream, before the area numbers are known, so it is read
  // into a scratch record and assigned to the real one later.
  TStudyTrans scratch(nullptr, "", 0, nullptr);
  if (!scratch.ReadBaseRecord(stream, version, errorText)) return nullptr;
  TElementRecordReader r(stream, errorText, "Study MW transaction record");
  std::int32_t from = 0;
  std::int32_t to = 0;
  std::uint8_t flags = 0;
  if (!r.Get(from, "exporting area") || !r.Get(to, "importing area") || !r.Get(flags, "flags"))
    return nullptr;
  std::string id;
  if (!r.GetText16(id, "ID")) return nullptr;
  float amount = 0, charge = 0, minMW = 0, maxMW = 0;
  if (!r.Get(amount, "amount") || !r.Get(charge, "export charge") || !r.Get(minMW, "minimum MW") ||
      !r.Get(maxMW, "maximum MW"))
    return nullptr;
  auto readCurve = [&](double limit, TGenBid*& head) {
    if (version >= kVersionCombinedCurve)
      return TGenBid::ReadChain(stream, nullptr, head, version, errorText);
    TGenBid* exportChain = nullptr;
    TGenBid* importChain = nullptr;
    bool ok = TGenBid::ReadChain(stream, nullptr, exportChain, version, errorText);
    // Without bit 0x08 there is no import chain in the stream, and trying to read one would take
    // the bytes that follow it.
    if (ok && (flags & 0x08)) ok = TGenBid::ReadChain(stream, nullptr, importChain, version, errorText);
    if (ok) head = TGenBid::CombineImportExport(nullptr, exportChain, importChain, limit);
    // The combined curve is a chain of its own, so the two halves are freed here whether or not
    // reading succeeded.
    TGenBid::FreeGenBidList(exportChain);
    TGenBid::FreeGenBidList(importChain);
    return ok;
  };
  TGenBid* curve = nullptr;
  TGenBid* mirrorCurve = nullptr;
  // Until SetBidCurve takes them over, the two chains belong to this function, so each failure
  // after this point has to go through here to free them.
  auto fail = [&]() {
    TGenBid::FreeGenBidList(curve);
    TGenBid::FreeGenBidList(mirrorCurve);
    return static_cast<TStudyTrans*>(nullptr);
  };
  if (!readCurve(minMW, curve)) return fail();
  // Before version 133 the stream has no separate import charge, and the export charge stands for
  // both sides.
  float importCharge = charge;
  if (version >= kVersionCombinedCurve && !r.Get(importCharge, "import charge")) return fail();
  if (version >= kVersionMirrorCurve && (flags & 0x40) && !readCurve(maxMW, mirrorCurve))
    return fail();
  std::unique_ptr<TGETransaction> geRecord;
  if (version >= kVersionGERecord && (flags & 0x80) && !(geRecord = ReadGERecord<TGETransaction>(r, version)))
    return fail();
  TStudyTrans mirrorScratch(nullptr, "", 0, nullptr);
  std::uint8_t withMirrorElement = 0;
  if (version >= kVersionMirrorElement) {
    if (!r.Get(withMirrorElement, "mirror element flag")) return fail();
    // Only 0 and 1 are ever written, so another value means that the reader is out of step with
    // the stream. The record is refused instead of treating the value as true.
    if (withMirrorElement > 1) {
      r.Fail("the mirror element flag is " + std::to_string(withMirrorElement));
      return fail();
    }
    if (withMirrorElement && !mirrorScratch.ReadBaseRecord(stream, version, errorText)) return fail();
  }
  TArea* exporting = ownerCase.GetAreaByNumber(from);
  TArea* importing = ownerCase.GetAreaByNumber(to);
  if (!exporting || !importing || exporting == importing) {
    r.Fail("area " + std::to_string(exporting ? to : from) + " is not in the case");
    return fail();
  }
  // A record with the same key is replaced. It is deleted only now, when everything has been read
  // and both areas are known.
  exporting->DeleteStudyTransaction(id, importing);
  TStudyTrans* t = exporting->AddStudyTransaction(importing, id, amount, false);
  if (!t) {
    r.Fail("the pair could not be made");
    return fail();
  }
  t->AssignData(scratch);
  // Before the flag existed every transaction was enabled.
  t->enabled_ = (flags & 0x04) == 0 || (flags & 0x01) != 0;
  t->opfDispatchable_ = (flags & 0x02) != 0;
  t->opfAutoPrice_ = (flags & 0x10) != 0;
  t->isOPFControl_ = (flags & 0x20) != 0;
  t->exportCharge_ = charge;
  t->minMW_ = minMW;
  t->maxMW_ = maxMW;
  t->scheduledMW_ = amount;
  t->geRecord_ = std::move(geRecord);
  // The fields above were assigned directly, so the mirror knows nothing of them yet. The GE
  // record must already be in place, since its mirrored copy is made here.
  t->CopyToMirror();
  // From here on the curve belongs to the transaction, and calling fail would free it a second
  // time.
  t->SetBidCurve(curve);
  if (t->mirror_) {
    if (withMirrorElement) {
      // The custom values travel with AssignData, the memo on its own.
      t->mirror_->AssignData(mirrorScratch);
      t->mirror_->SetMemo(mirrorScratch.GetMemo());
    }
    if (mirrorCurve) t->mirror_->SetBidCurve(mirrorCurve);
    // CopyToMirror leaves charges alone, so the import charge is stored here as the mirror's
    // export charge.
    t->mirror_->exportCharge_ = importCharge;
  } else {
    // With no mirror to take it over, the curve that was read for it is freed here.
    TGenBid::FreeGenBidList(mirrorCurve);
  }
  return t;
}

}  // namespace ky
