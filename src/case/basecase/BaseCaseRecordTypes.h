// The base-case records as object types: each kind of record of the stored base case
// (BaseCaseBus, BaseCaseGen ... BaseCaseNomogram) is a read-only object type of the case that
// grids, auxiliary output, scripts and the automation interface list and read like any other.
// A type offers the fields of its table (captions from the element type or the field-caption
// table, with the location texts of the table) besides the link status, label, memo and custom
// values every record has. Values a record does not hold in members of its own are taken from
// its element's field protocol when the base case is captured and kept by field address.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/BCKyObject.h"

namespace ky {

class TPowerSystem;
class TPSBaseCase;

// The kinds of records, one object type each.
enum class TBCRecordKind : std::uint8_t {
  Bus,
  Load,
  Shunt,
  Gen,
  Branch,
  Transformer,
  DCLine,
  MTDC,
  Area,
  Zone,
  Substation,
  SuperArea,
  Owner,
  InjectionGroup,
  Interface,
  InterfaceElement,
  Nomogram,
  AreaTransaction,
};

// How a field's locations are captioned.
enum class TBCFieldCaption : std::uint8_t {
  Element,       // as the element type captions it
  FromToEnd,     // " at From End", " at To End"; headers "From ", "To "
  FromToBus,     // " at From Bus", " at To Bus"; headers "From ", "To "
  RectInv,       // " at Rectifier Bus", " at Inverter Bus"; headers "Rect ", "Inv "
  Rating,        // "Limit A MVA" ... "Limit H MVA" (kVA in kilo units)
  Limit,         // "Limit A MW" ... "Limit H MW" (kW in kilo units)
  BidPoint,      // "Bid Point N " + caption
  ShuntParts,    // caption + " (total)", " (switched)", " (bus)", " (line)"
  OwnerShare,    // caption + share number from 1
  OwnerPercent,  // "Owner N " + caption
  LowHigh,       // caption; caption + " High"
  MinMax,        // "Minimum " + caption; "Maximum " + caption
  MTDCCount,     // caption + " Converters", " DC Buses", " DC Lines"
  LoadMult,      // "Load Mult MW", "Load Mult MVAR"
  Fixed,         // the row's text
  Prefix,        // the row's text + caption
};

// One offered field of a record type.
struct TBCRecordField {
  const char* Variable = "";
  int Highest = 0;
  // A power value: kept per unit of the system MVA base, shown times the display base.
  bool Scaled = false;
  TBCFieldCaption Caption = TBCFieldCaption::Element;
  // Answered by the record from its own members (nothing is kept for it).
  bool Native = false;
  const char16_t* Text = nullptr;
};

class TBaseCaseRecordClass : public TBCKyDataObjectClass {
 public:
  // ObjectName empty: the family's base form ("Removed" and the element type's name).
  TBaseCaseRecordClass(std::string className, std::string objectName,
                       const TKyObjectClass* elementClass, TBCRecordKind kind,
                       std::vector<TBCRecordField> fields, bool usesAreaZoneFilter);

  TBCRecordKind Kind() const { return kind_; }
  const std::vector<TBCRecordField>& Fields() const { return fields_; }

  std::string objectName() const override;
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  // A field the record keeps under the element's caption is described as the element's.
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
  bool UsesAreaZoneFilter() const override { return usesAreaZoneFilter_; }

  // Keeps, by field address, the element's values of every offered field that the record
  // neither answers itself nor keeps already (taken in the present view).
  void CaptureKeptFields(TBCKyDataObject& record, const TKyObject& element) const;

 private:
  struct TRow {
    TBCRecordField Field;
    std::uint16_t Id = 0;
  };
  const TRow* FindRow(std::uint16_t fieldType) const;

  std::string objectName_;
  TBCRecordKind kind_;
  std::vector<TBCRecordField> fields_;
  std::vector<TRow> rows_;
  bool usesAreaZoneFilter_;
};

// The type of a kind of record.
const TBaseCaseRecordClass& BaseCaseRecordClass(TBCRecordKind kind);
// Every record type, in the order of the case's registry.
std::vector<const TKyObjectClass*> BaseCaseRecordClasses();
// The record type the class is; null for other classes.
const TBaseCaseRecordClass* AsBaseCaseRecordClass(const TKyObjectClass& cls);

// The records of the type in the stored base case, in its order, after relinking the base
// case to the case; none without a base case.
std::vector<TKyObject*> ListBaseCaseRecords(TPowerSystem& ps, const TBaseCaseRecordClass& cls);

// Completes a capture: the records' kept fields from their elements (the records parallel to
// the case's elements) and the references between records of the snapshot.
void CompleteBaseCaseCapture(TPSBaseCase& bc, TPowerSystem& ps);

}  // namespace ky
