/*
 * Implements a generator's reactive capability curve: points that give a reactive range at one MW
 * output, kept sorted in a list that owns them. Points hold figures divided by a base power; the
 * display base turns them into MW and Mvar when fields are shown, entered or exchanged as text,
 * while the binary stream carries the stored floats. A point answers for its own three fields and
 * passes most others to its generator. Both readers clear the list first and add through AddPoint,
 * which orders the two limits and sorts the curve again.
 */
#include "network/buses/GenVarLim.h"
#include "network/SubDataNumberText.h"

#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/SubDataLineSource.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "options/EnvironmentOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::uint16_t kGenVarLimFieldBusNum = 1;
constexpr std::uint16_t kFieldBusName = 2;
constexpr std::uint16_t kFieldGenID = 91;
constexpr std::uint16_t kFieldGenMW = 93;
constexpr std::uint16_t kFieldGenMVRMin = 97;
constexpr std::uint16_t kFieldGenMVRMax = 98;
constexpr std::uint16_t kFieldGenUseCapCurve = 810;
constexpr std::uint16_t kGenVarLimFieldBusNameNomVolt = 980;

// Serves both as the key for caption lookups and as the tag in the SUBDATA text, so a change here
// alters the written format too.
constexpr const char* kObjectTypeName = "ReactiveCapability";
// Bytes of one point in the generator record: MW, Mvar maximum, Mvar minimum.
constexpr std::int64_t kGenVarLimPointBytes = 12;

// These three values are stored in the point itself. The field methods test this first, and what
// fails the test goes to the base class, the generator or the bus.
bool IsOwnField(std::uint16_t fieldType) {
  return fieldType == kFieldGenMW || fieldType == kFieldGenMVRMin ||
         fieldType == kFieldGenMVRMax;
}

bool GenVarLimIsBusField(std::uint16_t fieldType) {
  return fieldType == kGenVarLimFieldBusNum || fieldType == kFieldBusName ||
         fieldType == kGenVarLimFieldBusNameNomVolt;
}

bool IsGenCaptionField(std::uint16_t fieldType) {
  return IsOwnField(fieldType) || fieldType == kFieldGenID || fieldType == kFieldGenUseCapCurve;
}

// The read-only fields that only name the generator.
bool IsShownKeyField(std::uint16_t fieldType) {
  return GenVarLimIsBusField(fieldType) || fieldType == kFieldGenID ||
         fieldType == kFieldGenUseCapCurve;
}

// Stored value times this base is the shown value, and entered value divided by it is the stored
// one. With a base of 100, a stored 0.5 shows as 50 MW.
double DisplayBase() { return GetDisplaySBase(); }

// A number of an entered text: '.' as separator first (file and script texts), then the
// locale's form (typed entries). False for a text that is no number.
bool GenVarLimReadEnteredReal(const std::string& text, double& value) {
  if (StringClass::TryValToDouble(TrimCopy(text), value)) return true;
  bool ok = false;
  // The first attempt settles texts such as 12.5 the same way under every locale; the locale's
  // form is tried just when that attempt fails.
  value = ShortStrToRealCheck(text, ok, 0);
  return ok;
}

// The row supplies a getter but no setter; entered values arrive through TGenVarLim::PutDataText.
// The static_cast requires that the row is used with TGenVarLim objects, which holds because it is
// registered in that class alone.
TKyFieldDef PointRow(std::uint16_t fieldType, float TGenVarLim::*member) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Real;
  d.AuthorityLevel = KyAuthorityEditable;
  d.GetReal = [member](const TKyObject& o, int) {
    return static_cast<double>(static_cast<const TGenVarLim&>(o).*member) * DisplayBase();
  };
  return d;
}

void GenVarLimSetError(std::string* errorText, std::string text) {
  if (errorText) *errorText = std::move(text);
}

// The caption text of the borrowed field (bus or generator) followed by the suffix; the
// field-type table's caption stands in when the borrowing class has none.
template <class Lookup, class Suffix>
std::u16string BorrowedText(std::uint16_t fieldType, Lookup lookup, Suffix suffix) {
  std::u16string text = lookup(fieldType);
  if (text.empty()) text = FieldTypeCaption(fieldType);
  // The suffix is looked up under this class's own name, so a borrowed caption can say whether it
  // belongs to the bus or the generator.
  return text + suffix(GenVarLimIsBusField(fieldType) ? "OfBus" : "OfGen");
}

// A field that is not a bus field falls to the generator class, so callers filter with
// IsGenCaptionField beforehand.
const TKyObjectClass& LenderClass(std::uint16_t fieldType) {
  if (GenVarLimIsBusField(fieldType)) return TBus::StaticClass();
  return TGen::StaticClass();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor

std::string TGenVarLimClass::objectName() const { return kObjectTypeName; }

std::u16string TGenVarLimClass::objectNamePretty() const {
  std::u16string name = GetObjectNameCaption(kObjectTypeName);
  // The fixed text stands in when the caption table has no entry, so the name is never empty.
  return name.empty() ? std::u16string(u"Reactive Capability") : name;
}

std::u16string TGenVarLimClass::objectPathPretty() const {
  std::u16string path = GetObjectPathCaption(kObjectTypeName);
  return path.empty() ? std::u16string(u"Network") : path;
}

std::u16string TGenVarLimClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                int& highestLocation,
                                                const IKyObjectDataModel* model) const {
  // The point's own three fields count as generator caption fields here, so their captions are
  // borrowed as well. Other fields keep the base class's answer.
  if (!GenVarLimIsBusField(fieldType) && !IsGenCaptionField(fieldType))
    return TKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
  // Set ahead of the location test, so the caller learns the highest location even when it asked
  // for one that does not exist.
  highestLocation = 0;
  if (location != 0) return {};
  const TKyObjectClass& lender = LenderClass(fieldType);
  return BorrowedText(
      fieldType,
      [&](std::uint16_t ft) {
        int ignored = 0;
        return lender.SGGetFieldAvail(ft, 0, ignored, model);
      },
      [](const char* key) { return GetFieldCaption(kObjectTypeName, key); });
}

std::u16string TGenVarLimClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                               const IKyObjectDataModel* model) const {
  if (!GenVarLimIsBusField(fieldType) && !IsGenCaptionField(fieldType))
    return TKyObjectClass::SGGetColHeader(fieldType, location, model);
  const TKyObjectClass& lender = LenderClass(fieldType);
  return BorrowedText(
      fieldType, [&](std::uint16_t ft) { return lender.SGGetColHeader(ft, location, model); },
      [](const char* key) { return GetFieldHeader(kObjectTypeName, key); });
}

std::u16string TGenVarLimClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                      int location) const {
  if (!GenVarLimIsBusField(fieldType) && !IsGenCaptionField(fieldType))
    return TKyObjectClass::sgGetFieldDescription(fieldType, location);
  const TKyObjectClass& lender = LenderClass(fieldType);
  return BorrowedText(
      fieldType, [&](std::uint16_t ft) { return lender.sgGetFieldDescription(ft, location); },
      [](const char* key) { return GetFieldDescription(kObjectTypeName, key); });
}

TSGFieldList TGenVarLimClass::NewRequiredFieldList() const {
  TSGFieldList list = TKyObjectClass::NewRequiredFieldList();
  list.AddField(kFieldGenMW, 0);
  list.AddField(kFieldGenMVRMin, 0);
  list.AddField(kFieldGenMVRMax, 0);
  return list;
}

void TGenVarLimClass::AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const {
  TKyObjectClass::AddRelatedObjects(classes);
  // Adds the generator class and then whatever that class relates to. MeetsFilter uses the same
  // list to decide which filters go to the generator.
  classes.push_back(&TGen::StaticClass());
  TGen::StaticClass().AddRelatedObjects(classes);
}

bool TGenVarLimClass::HasRelatedClasses() const { return true; }

const TGenVarLimClass& TGenVarLim::StaticClass() {
  // The lambda fills the spec once, on the first call, and later calls return the same object.
  // That lets code compare classes by address.
  static const TGenVarLimClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TGenVarLim";
    spec.Parent = &TKyObject::StaticClass();
    spec.Fields.push_back(PointRow(kFieldGenMW, &TGenVarLim::mw_));
    spec.Fields.push_back(PointRow(kFieldGenMVRMin, &TGenVarLim::mvarMin_));
    spec.Fields.push_back(PointRow(kFieldGenMVRMax, &TGenVarLim::mvarMax_));
    // A point has no key of its own: both key sets name the generator, by bus number or by bus
    // name and voltage, plus the generator id. Points of one curve therefore share their key.
    spec.PrimaryKeyFields = {{kGenVarLimFieldBusNum, 0}, {kFieldGenID, 0}};
    spec.SecondaryKeyFields = {{kGenVarLimFieldBusNameNomVolt, 0}, {kFieldGenID, 0}};
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TGenVarLim::Class() const { return StaticClass(); }

// A filter that concerns the generator, an owner or a class related to the generator is answered
// by the generator. A point without a generator, or a filter of another kind, falls back to the
// base class test.
bool TGenVarLim::MeetsFilter(const TKyObject* filter, bool flag) const {
  const TKyObjectClass* related = KyRelatedFilterClass(*this, filter);
  if (related && generator_) {
    std::vector<const TKyObjectClass*> classes;
    StaticClass().AddRelatedObjects(classes);
    const bool throughGenerator =
        related->InheritsFromNamed("TOwnerObject") ||
        std::any_of(classes.begin(), classes.end(),
                    [&](const TKyObjectClass* c) { return c && related->InheritsFrom(*c); });
    // The generator itself can be the filter, so identity is tested before the question is passed
    // on.
    if (throughGenerator) return generator_ == filter || generator_->MeetsFilter(filter, flag);
  }
  return TKyObject::MeetsFilter(filter, flag);
}

// ---------------------------------------------------------------------------------------
// The point

TGenVarLim::TGenVarLim(TGen* generator, float mw, float mvarMin, float mvarMax)
    : mw_(mw), mvarMax_(mvarMax), mvarMin_(mvarMin), generator_(generator) {}

TGenVarLim::~TGenVarLim() = default;

void TGenVarLim::RescaleToBase(double oldBase, double newBase) {
  // A zero base would make the factor infinite, so the point is left unchanged.
  if (newBase == 0) return;
  // The physical value stays the same: 0.5 on a base of 100 becomes 0.25 on a base of 200, and
  // both mean 50 MW.
  const double f = oldBase / newBase;
  mw_ = static_cast<float>(mw_ * f);
  mvarMax_ = static_cast<float>(mvarMax_ * f);
  mvarMin_ = static_cast<float>(mvarMin_ * f);
}

std::string TGenVarLim::SGGetFieldText(std::uint16_t fieldType, int location,
                                       std::uint8_t width, std::uint8_t decimals,
                                       int reserved) const {
  // The selected flag and custom expressions belong to the point, so they must not be forwarded to
  // the generator.
  if (IsOwnField(fieldType) || fieldType == KyFieldTypeCustomExpression ||
      fieldType == KyFieldTypeSelected)
    return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  if (!generator_) return {};
  // The combined name and voltage text is asked of the bus directly; a generator without a bus
  // gives an empty text.
  if (fieldType == kGenVarLimFieldBusNameNomVolt) {
    const TBus* bus = generator_->GetBus();
    return bus ? bus->SGGetField(fieldType, location, width, decimals, reserved) : std::string();
  }
  return generator_->SGGetField(fieldType, location, width, decimals, reserved);
}

long double TGenVarLim::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                   bool& valid) const {
  if (IsOwnField(fieldType) || fieldType == KyFieldTypeCustomExpression)
    return TKyObject::SGGetValue(fieldType, location, mode, valid);
  if (generator_) return generator_->SGGetValue(fieldType, location, mode, valid);
  // Without a generator there is nothing to forward to, so the zero returned is marked as not
  // valid.
  valid = false;
  return 0;
}

int TGenVarLim::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (IsOwnField(fieldType)) return KyAuthorityEditable;
  // The key fields are refused before the generator is asked. Otherwise its own, possibly looser,
  // answer would apply and an edit on a curve point could change which generator it names.
  if (IsShownKeyField(fieldType)) return KyAuthorityNever;
  if (fieldType == KyFieldTypeCustomExpression || fieldType == KyFieldTypeSelected)
    return TKyObject::EnterAuthorityLevel(fieldType, location);
  return generator_ ? generator_->EnterAuthorityLevel(fieldType, location) : KyAuthorityNever;
}

bool TGenVarLim::PutDataText(std::uint16_t fieldType, const std::string& value,
                             const std::string& extraText, int location) {
  if (IsOwnField(fieldType)) {
    const double base = DisplayBase();
    // A reference to the chosen member lets one assignment below serve the three fields.
    float& member = fieldType == kFieldGenMW       ? mw_
                    : fieldType == kFieldGenMVRMax ? mvarMax_
                                                   : mvarMin_;
    // A text that is no number keeps the present value.
    double entered = 0;
    // With a base of 100, an entered 50 is stored as 0.5. A zero base also keeps the present
    // value, which avoids a division by zero.
    if (GenVarLimReadEnteredReal(value, entered) && base != 0) member = static_cast<float>(entered / base);
    // MW and the Mvar maximum are the sort keys, so a change to either can move the point; the
    // minimum plays no part in the order. Pointers to points stay valid, but indexes held by the
    // caller may not.
    if (fieldType != kFieldGenMVRMin && list_) list_->Sort();
    return true;
  }
  if (fieldType == KyFieldTypeCustomExpression || fieldType == KyFieldTypeSelected)
    return TKyObject::PutDataText(fieldType, value, extraText, location);
  return generator_ && generator_->PutData(fieldType, value, extraText, location);
}

// ---------------------------------------------------------------------------------------
// The list

TGenVarLimList::TGenVarLimList() = default;
TGenVarLimList::~TGenVarLimList() = default;

TGenVarLim* TGenVarLimList::GetItem(int index) const {
  // An index outside the list gives null, so callers can probe without checking Count() first.
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

int TGenVarLimList::IndexOf(const TGenVarLim* point) const {
  // Compares addresses, not values, so two points with equal figures stay distinct.
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == point) return static_cast<int>(i);
  return -1;
}

int TGenVarLimList::Add(std::unique_ptr<TGenVarLim> point) {
  if (!point) return -1;
  // The back pointer lets PutDataText sort this list again after an edit, so it is set before the
  // point joins the list.
  point->list_ = this;
  items_.push_back(std::move(point));
  const int index = Count() - 1;
  Sort();
  return index;
}

// The two Mvar values may come in either order: 0.3 and -0.2 give a minimum of -0.2 and a maximum
// of 0.3. The returned pointer is not owning and ends with the point's removal.
TGenVarLim* TGenVarLimList::AddPoint(TGen* generator, float mw, float mvarA, float mvarB) {
  auto point = std::make_unique<TGenVarLim>(generator, mw, std::min(mvarA, mvarB),
                                            std::max(mvarA, mvarB));
  // Taken before the move, because the unique_ptr is null afterwards. Sorting moves the owning
  // pointers and not the points, so this address stays good.
  TGenVarLim* raw = point.get();
  Add(std::move(point));
  return raw;
}

int TGenVarLimList::Remove(TGenVarLim* point) {
  const int index = point ? IndexOf(point) : -1;
  // Erasing destroys the point, so the caller's pointer dangles afterwards. The returned index is
  // where the point used to be, or -1 when it was not in the list.
  if (index >= 0) items_.erase(items_.begin() + index);
  return index;
}

void TGenVarLimList::Clear() { items_.clear(); }

void TGenVarLimList::Sort() {
  // The order is by rising MW, and at equal MW the larger maximum comes first: (0.5, max 0.3)
  // precedes (0.5, max 0.2). Points equal in both keep their relative order, since the sort is
  // stable.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const std::unique_ptr<TGenVarLim>& a, const std::unique_ptr<TGenVarLim>& b) {
                     if (a->GetMW() != b->GetMW()) return a->GetMW() < b->GetMW();
                     return a->GetMvarMax() > b->GetMvarMax();
                   });
}

void TGenVarLimList::Assign(const TGenVarLimList& other) {
  // Adding to items_ while walking the same vector would invalidate the loop's iterators, so
  // self-assignment stops here.
  if (&other == this) return;
  for (const auto& p : other.items_)
    Add(std::make_unique<TGenVarLim>(p->GetGenerator(), p->GetMW(), p->GetMvarMin(),
                                     p->GetMvarMax()));
}

void TGenVarLimList::RescaleToBase(double oldBase, double newBase) {
  for (auto& p : items_) p->RescaleToBase(oldBase, newBase);
}

bool TGenVarLimList::WriteToStream(TKyStream& stream, bool curveInUse,
                                   std::string* errorText) const {
  const int count = Count();
  // The check comes before the first write, so an oversized curve leaves the stream untouched.
  if (count > KyMaxCapabilityPointsInRecord) {
    GenVarLimSetError(errorText, "A reactive capability curve of " + std::to_string(count) +
                            " points cannot be stored: the case file holds at most " +
                            std::to_string(KyMaxCapabilityPointsInRecord) + " points.");
    return false;
  }
  auto countByte = static_cast<std::uint8_t>(count);
  // The flag shares the byte with the count, and ReadFromStream takes the count from the low seven
  // bits, so the point limit must not exceed 127. An empty curve is written without the flag.
  if (count > 0 && !curveInUse) countByte |= KyCapabilityCurveNotUsedFlag;
  bool ok = stream.WriteValue(countByte);
  // The maximum goes ahead of the minimum, and ReadFromStream depends on that order. The first
  // failed write ends the loop.
  for (std::size_t i = 0; ok && i < items_.size(); ++i)
    ok = stream.WriteValue(items_[i]->GetMW()) && stream.WriteValue(items_[i]->GetMvarMax()) &&
         stream.WriteValue(items_[i]->GetMvarMin());
  if (!ok) GenVarLimSetError(errorText, "The reactive capability curve could not be written.");
  return ok;
}

bool TGenVarLimList::ReadFromStream(TKyStream& stream, int version, TGen* generator,
                                    std::optional<bool>& useCapCurve, std::string* errorText) {
  Clear();
  // The answer has three states: true, false, or unset when the stream says nothing about the use
  // of a curve. The caller can then keep its own setting.
  useCapCurve.reset();
  // Streams up to and including this version are treated as having no curve: nothing is consumed
  // and the list stays empty.
  if (version <= KyVersionCapabilityCurve) return true;
  std::uint8_t countByte = 0;
  if (!stream.ReadValue(countByte)) {
    GenVarLimSetError(errorText, "The reactive capability curve ends early.");
    return false;
  }
  const bool notUsed = (countByte & KyCapabilityCurveNotUsedFlag) != 0;
  const int count = countByte & 0x7F;
  // The whole size is checked before a point is read. A count of 10 needs 120 bytes, so with 100
  // left the read fails without adding points.
  if (count * kGenVarLimPointBytes > stream.Remaining()) {
    GenVarLimSetError(errorText, "The reactive capability curve ends early.");
    return false;
  }
  for (int i = 0; i < count; ++i) {
    float mw = 0;
    float mvarMax = 0;
    float mvarMin = 0;
    if (!stream.ReadValue(mw) || !stream.ReadValue(mvarMax) || !stream.ReadValue(mvarMin)) {
      // Points added so far are dropped, so a failed read leaves an empty curve and not a partial
      // one.
      Clear();
      GenVarLimSetError(errorText, "The reactive capability curve ends early.");
      return false;
    }
    // A NaN would break the consistent ordering that Sort's comparison must give, so non-finite
    // values are refused before AddPoint.
    if (!std::isfinite(mw) || !std::isfinite(mvarMax) || !std::isfinite(mvarMin)) {
      Clear();
      GenVarLimSetError(errorText, "A point of the reactive capability curve is not a finite number.");
      return false;
    }
    // Sorting and ordering the limits happen here, so the order of points in the stream does not
    // matter.
    AddPoint(generator, mw, mvarMin, mvarMax);
  }
  // A count of zero without the flag matches neither branch and leaves useCapCurve unset.
  if (notUsed)
    useCapCurve = false;
  else if (count > 0)
    useCapCurve = true;
  return true;
}

std::vector<std::string> TGenVarLimList::WriteSubData(int indent, char delimiter) const {
  std::vector<std::string> lines;
  if (items_.empty()) return lines;
  // A negative indent counts as zero; converted to size_t it would otherwise ask for a huge
  // string.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  const double base = DisplayBase();
  lines.push_back(pad + "<SUBDATA " + kObjectTypeName + ">");
  lines.push_back(pad + "  //MW   MinMVAR   MaxMVAR");
  // The text columns run MW, minimum, maximum, unlike the binary stream, where the maximum comes
  // second. ReadSubData relies on the text order.
  for (const auto& p : items_)
    lines.push_back(pad + "  " + KySubDataNumberText(p->GetMW(), base) + delimiter +
                    KySubDataNumberText(p->GetMvarMin(), base) + delimiter +
                    KySubDataNumberText(p->GetMvarMax(), base));
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

// Returns true when the end line is found and false when the source runs out first; points read
// until then stay in the list. A bad line is logged and skipped, so one error does not cost the
// rest of the curve.
bool TGenVarLimList::ReadSubData(TGen* generator, IKyLogSink* log,
                                 const std::string& description, TSubDataLineSource& source,
                                 char delimiter) {
  Clear();
  const double base = DisplayBase();
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    // The end line is tested before parsing, so it is not reported as a bad point.
    if (IsSubDataEndLine(line)) return true;
    const auto values = KyParseDelimitedValues(TGenVarLim::StaticClass(), line, delimiter);
    if (!values || values->size() < 2) {
      LogSubDataLineWarning(log, "KYS_Log_WarningIngeneratorsubdatathelinedoesnothaveenoughp",
                            description, kObjectTypeName, line);
      continue;
    }
    double v[3] = {0, 0, 0};
    // A zero base fails the line here, ahead of the divisions below. Values after the third are
    // ignored.
    bool ok = values->size() >= 3 && base != 0;
    for (std::size_t i = 0; ok && i < 3; ++i)
      ok = StringClass::TryValToDouble(TrimCopy((*values)[i]), v[i]);
    if (!ok) {
      LogSubDataLineWarning(log, "KYS_Log_WarningIngeneratorsubdatathelinehasaninvalidsyntax",
                            description, kObjectTypeName, line);
      continue;
    }
    // With a base of 100, the values 50, -20 and 30 are stored as 0.5, -0.2 and 0.3. Limits given
    // in reverse order are swapped by AddPoint.
    AddPoint(generator, static_cast<float>(v[0] / base), static_cast<float>(v[1] / base),
             static_cast<float>(v[2] / base));
  }
  return false;
}

}  // namespace ky
