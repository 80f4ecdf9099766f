// The QV curves as an object type of the case (see QVObjectTypes.h).
#include "analysis/qv/QVObjectTypes.h"

#include <algorithm>

#include "analysis/qv/QVEngine.h"
#include "analysis/qv/QVResultFiles.h"
#include "analysis/qv/QVResults.h"
#include "case/CaseObjectTypes.h"
#include "case/PowerSystem.h"
#include "files/AuxNumberWords.h"
#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"

namespace ky {

namespace {

// Field numbers 535 to 542 and 1146 to 1149, both ends included, are the summary values a curve
// holds itself. IsVital in QVResults.cpp tests the same two ranges, so a change here has to be
// made there too, or the record and the curve would disagree on which fields are the curve's own.
bool IsVitalField(std::uint16_t field) { return (field >= 535 && field <= 542) || (field >= 1146 && field <= 1149); }
bool IsOwnValueField(std::uint16_t field) { return IsVitalField(field) || field == qvfield::QRes; }

class TQVCurveClass : public TNamedObjectClass {
 public:
  TQVCurveClass()
      : TNamedObjectClass(
            [] {
              TKyObjectClassSpec spec;
              spec.ClassName = "TQVResultListContainer";
              spec.Fields = {ElementFieldRow(qvfield::BusNum, TKyFieldValueType::Integer, 0, KyAuthorityKeyField),
                             ElementFieldRow(qvfield::BusName, TKyFieldValueType::Text, 0, KyAuthorityKeyField),
                             ElementFieldRow(qvfield::CaseName, TKyFieldValueType::Text, 0, KyAuthorityKeyField)};
              // The summary fields come from the file format's list, so the class and the files
              // name the same ones. The filter drops the bus number and case name, which are
              // already in the spec as keys.
              for (const auto& [field, location] : TQVResultListContainer::FileFormatFields())
                if (IsVitalField(field))
                  spec.Fields.push_back(ElementFieldRow(field, TKyFieldValueType::Real, location, KyAuthorityKeyField));
              // Reserve and SetReserve hold locations 0 to 3, and 3 is the last of them. The
              // reserves are not among the file-format fields, so the loop above cannot supply
              // them.
              spec.Fields.push_back(ElementFieldRow(qvfield::QRes, TKyFieldValueType::Real, 3, KyAuthorityKeyField));
              // FindOrCreate depends on this order: it takes keyValues[0] as the bus number and
              // keyValues[1] as the case name.
              spec.PrimaryKeyFields = {{qvfield::BusNum, 0}, {qvfield::CaseName, 0}};
              return spec;
            }(),
            KyQVCurveObjectName, u"QV Curve", u"PVQV") {}
  // The fields a file holds, in the order of the tool's own writer.
  void addFileFormatFields(TSGFieldList& list) const override {
    for (const auto& [field, location] : TQVResultListContainer::FileFormatFields()) list.AddField(field, location);
  }
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override { return {&TQVCurveRecord::PointsClass()}; }
};

class TQVObjectTypeProvider : public ICaseObjectTypeProvider {
 public:
  void ListClasses(std::vector<const TKyObjectClass*>& list) const override {
    list.push_back(&TQVCurveRecord::StaticClass());
  }
  // Comparing addresses is enough because StaticClass hands out one object for the whole run.
  bool OwnsClass(const TKyObjectClass& cls) const override { return &cls == &TQVCurveRecord::StaticClass(); }
  int ClassAuthorityLevel(const TKyObjectClass&) const override { return KyAuthorityEditable; }
  std::vector<TKyObject*> ListObjects(TPowerSystem& ps, const TKyObjectClass&) const override {
    std::vector<TKyObject*> out;
    // A curve makes its record on the first AsObject call and owns it, so the pointers listed here
    // end with the curves.
    for (TQVResultListContainer* curve : CaseQVCurves(ps)) out.push_back(curve->AsObject());
    return out;
  }
  // The key values are checked here and the look-up is left to FindQVCurveOfRecord, which asks
  // mayCreate only when the bus and the case exist but the curve does not. The created flag is
  // cleared first, so a failing return leaves it false.
  TKyObject* FindOrCreate(TPowerSystem& ps, const TKyObjectClass& cls, const std::vector<std::string>& keyValues,
                          const std::function<bool()>& mayCreate, bool& created, std::string& errorText) const override {
    created = false;
    const std::optional<double> number =
        keyValues.empty() ? std::nullopt : WholeTextToReal(TrimCopy(keyValues[0]));
    const std::string caseName = keyValues.size() > 1 ? TrimCopy(keyValues[1]) : std::string();
    if (!number || caseName.empty()) {
      errorText = cls.objectName() + " records need a bus number and a case name.";
      return nullptr;
    }
    bool made = false;
    TQVResultListContainer* curve = FindQVCurveOfRecord(ps, static_cast<int>(*number), caseName, mayCreate, &made);
    if (!curve) {
      if (errorText.empty()) errorText = "No bus " + TrimCopy(keyValues[0]) + " or no case \"" + caseName + "\" for the QV curve.";
      return nullptr;
    }
    created = made;
    return curve->AsObject();
  }
};

TQVResultListContainer* CurveOf(const TKyObject& owner) {
  // The pointer form of dynamic_cast gives null for a record of another type instead of throwing,
  // and the handlers below turn that null into an empty block or a refusal.
  const auto* record = dynamic_cast<const TQVCurveRecord*>(&owner);
  return record ? &record->Curve() : nullptr;
}

}  // namespace

const TKyObjectClass& TQVCurveRecord::StaticClass() {
  static const TQVCurveClass cls;
  return cls;
}

const TKyObjectClass& TQVCurveRecord::PointsClass() {
  static const TNamedObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TQVResultObject";
        return spec;
      }(),
      KyQVPointsSubData, u"QV Curve Points", u"PVQV");
  return cls;
}

IKyObjectDataModel* TQVCurveRecord::GetDataModel() const {
  return curve_.Bus() ? curve_.Bus()->GetDataModel() : nullptr;
}

long double TQVCurveRecord::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  // A diverged curve answers its summary values and reserves as 0 with valid false, since
  // FieldValue gives none for them; the fields of the bus can still be read.
  if (IsOwnValueField(fieldType)) {
    const std::optional<double> v = curve_.FieldValue(fieldType, location);
    valid = v.has_value();
    return v.value_or(0.0);
  }
  if (curve_.Bus()) return curve_.Bus()->SGGetValue(fieldType, location, mode, valid);
  valid = false;
  return 0;
}

int TQVCurveRecord::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == qvfield::BusNum || fieldType == qvfield::BusName || fieldType == qvfield::CaseName ||
      IsOwnValueField(fieldType))
    return KyAuthorityKeyField;
  return TKyObject::EnterAuthorityLevel(fieldType, location);
}

std::string TQVCurveRecord::whoAmI(int, int) const { return curve_.whoAmI(); }

void TQVCurveRecord::AfterValuesApplied() {
  // One DIVERGED among the values is enough: a record reading 1.02, DIVERGED marks the curve, and
  // one with numbers only clears the mark. A record that put no summary value or reserve leaves
  // the mark alone. Both flags are then reset so that the next record starts afresh.
  if (valuesPut_) curve_.SetDiverged(divergedPut_);
  valuesPut_ = divergedPut_ = false;
}

std::string TQVCurveRecord::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                           std::uint8_t decimals, int) const {
  return curve_.FieldText(fieldType, location, width, decimals);
}

bool TQVCurveRecord::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                 int location) {
  // The keys name the curve; they are not changed through it.
  if (fieldType == qvfield::BusNum || fieldType == qvfield::BusName || fieldType == qvfield::CaseName) return true;
  if (!IsOwnValueField(fieldType)) return TKyObject::PutDataText(fieldType, value, extraText, location);
  valuesPut_ = true;
  // The word is accepted in upper or lower case and stores no number, so the value the curve held
  // for this field stays.
  if (AsciiUpperText(TrimCopy(value)) == "DIVERGED") {
    divergedPut_ = true;
    return true;
  }
  return curve_.PutField(fieldType, location, value);
}

TKyObject* TQVResultListContainer::AsObject() {
  if (!object_) object_ = std::make_unique<TQVCurveRecord>(*this);
  return object_.get();
}

void RegisterQVObjectTypes() {
  static const TQVObjectTypeProvider provider;
  static bool registered = false;
  // A second pass would add the provider, the block handler and the field words again.
  if (registered) return;
  registered = true;
  AddCaseObjectTypeProvider(provider);
  TAuxSubDataHandler h;
  h.OwnerClass = &TQVCurveRecord::StaticClass();
  h.SubDataClass = &TQVCurveRecord::PointsClass();
  // Points freed after the run was saved are read from the curve's individual file first.
  h.Write = [](const TKyObject& owner, char, int indent) {
    // The owner is const, but Curve() still gives a changeable curve, which the writer needs to
    // load the points and free them again.
    TQVResultListContainer* curve = CurveOf(owner);
    return curve ? WriteQVPointsSubData(*curve, indent, QVIndividualFilesDir()) : std::vector<std::string>{};
  };
  h.Read = [](TKyObject& owner, TSubDataLineSource& source, char, IKyLogSink* log) {
    TQVResultListContainer* curve = CurveOf(owner);
    return curve && ReadQVPointsSubData(*curve, source, log);
  };
  RegisterAuxSubDataHandler(std::move(h));
  // A curve that diverged writes the word in its values (the reserve field is numbered
  // above the vital ones).
  for (std::uint16_t field = 0; field <= qvfield::QRes; ++field)
    if (IsOwnValueField(field)) AddAuxNumberFieldWord(TQVCurveRecord::StaticClass(), field, "DIVERGED");
}

}  // namespace ky
