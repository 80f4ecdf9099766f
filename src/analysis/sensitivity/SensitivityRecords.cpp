// The flow tools' result rows as records (see SensitivityRecords.h).
#include "analysis/sensitivity/SensitivityRecords.h"

#include <utility>

#include "analysis/sensitivity/LineOverloadCorrection.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "network/ElementFieldRow.h"
#include "network/ElementFieldText.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/PSShuntObject.h"
#include "network/groups/Substation.h"
#include "objects/FieldTypeTable.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// These field numbers key both the row tables below and the FieldTarget overrides, so a row and
// its redirection must use the same constant.
constexpr std::uint16_t kBusNum = 1;
constexpr std::uint16_t kBusName = 2;
constexpr std::uint16_t kBGGenMW = 42;
constexpr std::uint16_t kGenMW = 93;
constexpr std::uint16_t kGenMWMin = 94;
constexpr std::uint16_t kGenMWMax = 95;
constexpr std::uint16_t kGenAGCAble = 101;
constexpr std::uint16_t kLinePTDF = 149;
constexpr std::uint16_t kBusGenericSensP = 270;
constexpr std::uint16_t kPPntType = 292;
constexpr std::uint16_t kGenericMW = 1170;
constexpr std::uint16_t kBGMinGenericSensP = 1289;
constexpr std::uint16_t kBGMaxGenericSensP = 1290;
constexpr std::uint16_t kElementID = 1712;
constexpr std::uint16_t kGenLineCorrectRange = 2484;
constexpr std::uint16_t kGenLineCorrectAmount = 2485;

// N marks a row that stays read-only whatever the element allows, because OwnReadOnlyRow compares
// with it. E leaves the decision to the element that answers the row.
constexpr int N = KyAuthorityNever;
constexpr int E = KyAuthorityEditable;

// The second test leaves out rows the class merely inherits. Classes are compared by address,
// which works because each StaticClass() hands out one single object.
bool IsOwnRow(const TKyObjectClass& cls, std::uint16_t fieldType) {
  return cls.FindFieldDef(fieldType) && cls.FieldDeclaringClass(fieldType) == &cls;
}

// The highest location is inclusive: 2 offers locations 0, 1 and 2, and the getter receives the
// one that was asked for.
TKyFieldDef RealRow(std::uint16_t fieldType, int highest, std::function<double(const TKyObject&, int)> get,
                    int level = N) {
  TKyFieldDef d = ElementFieldRow(fieldType, TKyFieldValueType::Real, highest, level);
  d.GetReal = std::move(get);
  return d;
}

TKyFieldDef TextRow(std::uint16_t fieldType, std::function<std::string(const TKyObject&, int)> get) {
  TKyFieldDef d = ElementFieldRow(fieldType, TKyFieldValueType::Text, 0, N);
  d.GetText = std::move(get);
  return d;
}

// A result record's type: its object type name (the element's, for rows that stand for
// one), its own rows' captions stored under Section, and, with an element class, every
// field of that class offered after its own.
class TKyResultRecordClass final : public TKyObjectClass {
 public:
  // The element class is kept as a plain pointer and not owned, so it must outlive this object.
  // Null means that the record offers only its own rows.
  TKyResultRecordClass(TKyObjectClassSpec spec, std::string typeName, std::string section,
                       const TKyObjectClass* element)
      : TKyObjectClass(std::move(spec)), typeName_(std::move(typeName)), section_(std::move(section)),
        element_(element) {}
  std::string objectName() const override { return typeName_; }
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override {
    if (!IsOwnRow(*this, fieldType)) {
      // Reset first, so the caller gets a defined highest location even when there is no element
      // class to set it.
      highestLocation = 0;
      return element_ ? element_->SGGetFieldAvail(fieldType, location, highestLocation, model) : std::u16string();
    }
    const std::u16string fallback = TKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
    // An empty name is handed back before the stored captions are consulted, so a stored caption
    // cannot bring up a row that the base class does not offer at this location.
    if (fallback.empty()) return fallback;
    return StoredFieldTextOr(0, section_, KyObjectFieldVariableName(fieldType, location), fallback);
  }
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location, const IKyObjectDataModel* model) const override {
    if (!IsOwnRow(*this, fieldType))
      return element_ ? element_->SGGetColHeader(fieldType, location, model) : FieldTypeCaption(fieldType);
    // A row that the element's class also knows, such as the MW limits of a generator row, falls
    // back to the element's header; a purely computed row falls back to the base class. The stored
    // header, if there is one, goes before either.
    const std::u16string fallback = element_ && element_->FindFieldDef(fieldType)
                                        ? element_->SGGetColHeader(fieldType, location, model)
                                        : TKyObjectClass::SGGetColHeader(fieldType, location, model);
    return StoredFieldTextOr(1, section_, KyObjectFieldVariableName(fieldType, location), fallback);
  }
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override {
    if (!IsOwnRow(*this, fieldType))
      return element_ ? element_->sgGetFieldDescription(fieldType, location) : std::u16string();
    // The first argument picks the kind of stored text: 0 for the name in the field list, 1 for
    // the column header and 2 for the description.
    return StoredFieldTextOr(2, section_, KyObjectFieldVariableName(fieldType, location),
                             TKyObjectClass::sgGetFieldDescription(fieldType, location));
  }
  void AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const override {
    TKyObjectClass::AddRelatedObjects(classes);
    // The element's related classes follow the record's own, so the base call has to stay first to
    // keep that order.
    if (element_) element_->AddRelatedObjects(classes);
  }
  bool UsesAreaZoneFilter() const override { return element_ ? element_->UsesAreaZoneFilter() : true; }

 private:
  std::string typeName_;
  std::string section_;
  const TKyObjectClass* element_;
};

// The rows are declared on the record class itself, with TKyObject as direct parent; this is what
// lets IsOwnRow tell them from inherited ones.
TKyObjectClassSpec RecordSpec(const char* className, std::vector<TKyFieldDef> rows) {
  TKyObjectClassSpec spec;
  spec.ClassName = className;
  spec.Parent = &TKyObject::StaticClass();
  spec.Fields = std::move(rows);
  return spec;
}

// Factor from per unit to MW: with a base of 100, a value of 0.25 shows as 25.
double DisplayBase() { return GetDisplaySBase(); }

// ---- Injection changes ----

const TInjectionChangeRecord& AsChange(const TKyObject& o) { return static_cast<const TInjectionChangeRecord&>(o); }

// Gives null both for a missing device and for one that is not a shunt object, so callers need
// only one test.
const TPSShuntObject* DeviceOf(const TLineLoadingChange& c) { return dynamic_cast<const TPSShuntObject*>(c.Device); }

// Rows built with plain ElementFieldRow have no getter here and rely on FieldTarget to name who
// answers them. A new row needs either a getter or a case in FieldTarget.
std::vector<TKyFieldDef> InjectionChangeRows() {
  // The bus and the device's limits are answered by the bus and the device (FieldTarget).
  return {
      ElementFieldRow(kBusNum, TKyFieldValueType::Integer, 0, N),
      ElementFieldRow(kBusName, TKyFieldValueType::Text, 0, N),
      ElementFieldRow(kGenMWMin, TKyFieldValueType::Real, 0, E),
      ElementFieldRow(kGenMWMax, TKyFieldValueType::Real, 0, E),
      ElementFieldRow(kGenAGCAble, TKyFieldValueType::Boolean, 0, E),
      RealRow(kLinePTDF, 0, [](const TKyObject& o, int) { return AsChange(o).Change().DistributionFactor; }),
      TextRow(kPPntType,
              [](const TKyObject& o, int) {
                const TPSElement* d = AsChange(o).Change().Device;
                return d ? d->objectName() : std::string();
              }),
      TextRow(kElementID,
              [](const TKyObject& o, int) {
                // The identifier is shown without its padding blanks; a device that is not a shunt
                // object gives an empty text.
                const TPSShuntObject* d = DeviceOf(AsChange(o).Change());
                return d ? std::string(TrimBlankView(d->GetID())) : std::string();
              }),
      RealRow(kGenericMW, 2,
              [](const TKyObject& o, int location) {
                const TLineLoadingChange& c = AsChange(o).Change();
                // Location 0 is the present injection, 1 the change and 2 the new injection. All
                // three are held per unit and scaled on return.
                const double value = location == 1   ? c.InjectionChange()
                                     : location == 2 ? c.NewInjection()
                                                     : c.PresentInjection();
                return value * DisplayBase();
              }),
  };
}

// ---- Generator rows ----

const TGen& GenOf(const TKyObject& o) { return static_cast<const TKyGenLineSense&>(o).Gen(); }

// The getters cast without a check, so this table may serve TKyGenLineSense records only.
std::vector<TKyFieldDef> GenLineSenseRows() {
  return {
      RealRow(kGenMW, 0, [](const TKyObject& o, int) { return GenActualPlusProposedMW(GenOf(o)); }),
      // The generator's own limits under the rows' headers.
      ElementFieldRow(kGenMWMin, TKyFieldValueType::Real, 0, E),
      ElementFieldRow(kGenMWMax, TKyFieldValueType::Real, 0, E),
      RealRow(kBusGenericSensP, 1,
              [](const TKyObject& o, int location) {
                // The two locations show the same sensitivity with opposite signs: 0.04 at the bus
                // reads -0.04 at location 0 and 0.04 at location 1.
                const double s = GenBusSensitivity(GenOf(o));
                return location == 1 ? s : -s;
              }),
      RealRow(kGenLineCorrectRange, 1,
              [](const TKyObject& o, int location) { return GenCorrectionRange(GenOf(o), location == 1 ? 1 : 0); }),
      RealRow(kGenLineCorrectAmount, 1,
              [](const TKyObject& o, int location) { return GenCorrectionAmount(GenOf(o), location == 1 ? 1 : 0); }),
  };
}

// ---- Substation rows ----

const TKySubstationLineSense& AsSubRow(const TKyObject& o) { return static_cast<const TKySubstationLineSense&>(o); }

// Unlike the generator rows, the limits here have getters, since they are totals over the
// substation's units and no single field of the element answers them.
std::vector<TKyFieldDef> SubstationLineSenseRows() {
  return {
      RealRow(kBGGenMW, 0, [](const TKyObject& o, int) { return AsSubRow(o).Substation().GetGenMWWithCorrection(); }),
      // The limits of the substation's units: location 0 every unit, 1 the online ones, 2 the
      // online ones and the offline fast-start ones.
      RealRow(kGenMWMin, 2,
              [](const TKyObject& o, int location) {
                TSubstation& sub = AsSubRow(o).Substation();
                return sub.GetGenMinTotal(KyValuePresent, 1, location == 2, location != 0) * DisplayBase();
              }),
      RealRow(kGenMWMax, 2,
              [](const TKyObject& o, int location) {
                TSubstation& sub = AsSubRow(o).Substation();
                return sub.GetGenMaxTotal(KyValuePresent, 1, location != 0, location != 1) * DisplayBase();
              }),
      RealRow(kBGMinGenericSensP, 0,
              [](const TKyObject& o, int) {
                // The fast-start choice is read from the owning vector at every call, so changing
                // it there alters the shown value without rebuilding the rows.
                const TKySubstationLineSense& r = AsSubRow(o);
                return SubstationIncreaseSensitivity(r.Substation(), r.IncludeFastStart());
              }),
      RealRow(kBGMaxGenericSensP, 0,
              [](const TKyObject& o, int) {
                const TKySubstationLineSense& r = AsSubRow(o);
                return SubstationDecreaseSensitivity(r.Substation(), r.IncludeFastStart());
              }),
      RealRow(kGenLineCorrectRange, 1,
              [](const TKyObject& o, int location) {
                TSubstation& sub = AsSubRow(o).Substation();
                // Location 0 is the range for an increase and 1 that for a decrease, the same
                // order as in the correction amount below.
                return location == 1 ? sub.GetGenDecreaseRange() : sub.GetGenIncreaseRange();
              }),
      RealRow(kGenLineCorrectAmount, 1,
              [](const TKyObject& o, int location) { return AsSubRow(o).CorrectionAmount(location == 1 ? 1 : 0); }),
  };
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The forwarding part

bool TKyElementResultRecord::OwnReadOnlyRow(std::uint16_t fieldType, int location) const {
  // The base version is called by its qualified name on purpose: the virtual EnterAuthorityLevel
  // calls this method, so an unqualified call would recurse without end.
  return IsOwnRow(Class(), fieldType) && TKyObject::EnterAuthorityLevel(fieldType, location) == N;
}

IKyObjectDataModel* TKyElementResultRecord::GetDataModel() const {
  const TKyObject* element = Element();
  // An injection change without a device has no element and therefore no model.
  return element ? element->GetDataModel() : nullptr;
}

bool TKyElementResultRecord::MeetsAreaZoneFilter() const {
  const TKyObject* element = Element();
  // A row that stands for no element is never filtered out.
  return !element || element->MeetsAreaZoneFilter();
}

long double TKyElementResultRecord::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  // The target is asked with the same field type and location, so it must understand both as this
  // record does. Without a target, the getter of the record's own row supplies the value.
  if (const TKyObject* target = FieldTarget(fieldType)) return target->SGGetValue(fieldType, location, mode, valid);
  return TKyObject::SGGetValue(fieldType, location, mode, valid);
}

int TKyElementResultRecord::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // The bus number of an injection change shows the order of the tests: the bus answers the value,
  // but the row is declared N, so it stays read-only even where the bus itself would allow entry.
  // An E row, such as a MW limit, takes the level the device reports.
  if (const TKyObject* target = FieldTarget(fieldType))
    return OwnReadOnlyRow(fieldType, location) ? N : target->EnterAuthorityLevel(fieldType, location);
  return TKyObject::EnterAuthorityLevel(fieldType, location);
}

bool TKyElementResultRecord::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                                    std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  // A read-only own row skips the element and goes to the base handling, so a toggle cannot reach
  // the element through it.
  if (TKyObject* target = FieldTarget(fieldType); target && !OwnReadOnlyRow(fieldType, location))
    return target->Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  return TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
}

std::string TKyElementResultRecord::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                   std::uint8_t decimals, int reserved) const {
  if (const TKyObject* target = FieldTarget(fieldType))
    return target->SGGetField(fieldType, location, width, decimals, reserved);
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TKyElementResultRecord::PutDataText(std::uint16_t fieldType, const std::string& value,
                                         const std::string& extraText, int location) {
  // With a target, a read-only own row reports failure at once; the short circuit keeps PutData
  // from being called. Otherwise the write changes the element itself, not a copy held by the row.
  if (TKyObject* target = FieldTarget(fieldType))
    return !OwnReadOnlyRow(fieldType, location) && target->PutData(fieldType, value, extraText, location);
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

// ---------------------------------------------------------------------------------------
// Injection changes

TInjectionChangeRecord::~TInjectionChangeRecord() { BeforeDestruction(); }

const TKyObjectClass& TInjectionChangeRecord::StaticClass() {
  // Built on the first call and shared by all records of the type. The null element class means
  // that no device fields are offered beyond the rows of the table.
  static const TKyResultRecordClass cls(RecordSpec("TInjectionChange", InjectionChangeRows()), "InjectionChange",
                                        "InjectionChange", nullptr);
  return cls;
}

// May be null, which the forwarding methods and whoAmI allow for.
TKyObject* TInjectionChangeRecord::Element() const { return change_.Device; }

TKyObject* TInjectionChangeRecord::FieldTarget(std::uint16_t fieldType) const {
  switch (fieldType) {
    case kBusNum:
    case kBusName: {
      // The bus is reached through the shunt object. When the device is of another kind or
      // missing, null sends the field back to the record's own row.
      const TPSShuntObject* device = DeviceOf(change_);
      return device ? device->GetBus() : nullptr;
    }
    case kGenMWMin:
    case kGenMWMax:
    // The limits and the AGC flag belong to the device itself, so edits to them land there.
    case kGenAGCAble: return change_.Device;
    default: return nullptr;
  }
}

std::string TInjectionChangeRecord::whoAmI(int style, int width) const {
  return change_.Device ? change_.Device->whoAmI(style, width) : TKyObject::whoAmI(style, width);
}

std::vector<std::unique_ptr<TInjectionChangeRecord>> MakeInjectionChangeRecords(const TLineLoadingChangeList& list) {
  std::vector<std::unique_ptr<TInjectionChangeRecord>> records;
  // Each record holds its own copy of the change, so later edits to the list do not show in it.
  // The copy still points to the same device, which must outlive the record.
  for (int i = 0; i < list.Count(); ++i) records.push_back(std::make_unique<TInjectionChangeRecord>(*list.GetChange(i)));
  return records;
}

// ---------------------------------------------------------------------------------------
// Generator rows

TKyGenLineSense::~TKyGenLineSense() { BeforeDestruction(); }

const TKyObjectClass& TKyGenLineSense::StaticClass() {
  // The rows carry the generator's object type name, while their captions are stored under a
  // section of their own.
  static const TKyResultRecordClass cls(RecordSpec("TKyGenLineSense", GenLineSenseRows()),
                                        TGen::StaticClass().objectName(), "KyGenLineSense", &TGen::StaticClass());
  return cls;
}

TKyObject* TKyGenLineSense::Element() const { return &gen_; }

TKyObject* TKyGenLineSense::FieldTarget(std::uint16_t fieldType) const {
  // The two limits are own rows only for the sake of their headers; value and entry go to the
  // generator. The actual MW is an own row as well but stays here, because its getter adds the
  // proposed change.
  if (fieldType == kGenMWMin || fieldType == kGenMWMax || !IsOwnRow(Class(), fieldType)) return &gen_;
  return nullptr;
}

std::string TKyGenLineSense::whoAmI(int style, int width) const { return gen_.whoAmI(style, width); }

std::vector<std::unique_ptr<TKyGenLineSense>> MakeGenLineSenseRows(TPowerSystem& ps) {
  std::vector<std::unique_ptr<TKyGenLineSense>> rows;
  // The rows keep references to the generators, so they must be dropped before any of those
  // generators is deleted.
  for (TGen* gen : ps.Gens()) rows.push_back(std::make_unique<TKyGenLineSense>(*gen));
  return rows;
}

// ---------------------------------------------------------------------------------------
// Substation rows

TKySubstationLineSense::~TKySubstationLineSense() { BeforeDestruction(); }

const TKyObjectClass& TKySubstationLineSense::StaticClass() {
  static const TKyResultRecordClass cls(RecordSpec("TKySubstationLineSense", SubstationLineSenseRows()),
                                        TSubstation::StaticClass().objectName(), "KySubstationLineSense",
                                        &TSubstation::StaticClass());
  return cls;
}

TKyObject* TKySubstationLineSense::Element() const { return &sub_; }

TKyObject* TKySubstationLineSense::FieldTarget(std::uint16_t fieldType) const {
  // Every own row is computed here, the MW limits included, so only fields outside the table go to
  // the substation.
  return IsOwnRow(Class(), fieldType) ? nullptr : &sub_;
}

double TKySubstationLineSense::CorrectionAmount(int location) const {
  double increase = 0, decrease = 0;
  // One call delivers both directions under the current fast-start choice; the location then
  // selects which one is returned.
  sub_.GetSensitivityWeightedRanges(increase, decrease, owner_.IncludeFastStart);
  return location == 1 ? decrease : increase;
}

std::string TKySubstationLineSense::whoAmI(int style, int width) const { return sub_.whoAmI(style, width); }

void FillSubstationLineSenseRows(TPowerSystem& ps, TKySubstationLineSenseVector& rows) {
  // Clearing destroys the earlier rows, so a pointer taken from a previous fill is no longer valid
  // after this.
  rows.Rows.clear();
  // Empty slots in the substation list are passed over, so a row's index need not match the
  // substation's. Each row also keeps a reference to the vector structure it is filled into, which
  // must therefore stay at its address for as long as the rows live.
  for (int i = 0; i < ps.SubstationCount(); ++i)
    if (TSubstation* sub = ps.GetSubstation(i)) rows.Rows.push_back(std::make_unique<TKySubstationLineSense>(*sub, rows));
}

}  // namespace ky
