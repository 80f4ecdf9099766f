// The QV curves as an object type of the case: every curve answers the field protocol as a
// "QVCurve" record (its bus number and case name the keys, its summary values and reserves
// the fields, every other field its bus's), and its points travel in a "QVPoints" SUBDATA
// block. RegisterQVObjectTypes adds the type to the case's registry and the block to the
// auxiliary reader and writer, so that curves written to a file read back through any
// auxiliary file load (the record's bus gets the curve of its case, made when missing).
#pragma once

#include <cstdint>
#include <string>

#include "objects/KyObject.h"

namespace ky {

class TQVResultListContainer;

class TQVCurveRecord : public TKyObject {
 public:
  explicit TQVCurveRecord(TQVResultListContainer& curve) : curve_(curve) {}
  static const TKyObjectClass& StaticClass();
  // The class of the "QVPoints" block.
  static const TKyObjectClass& PointsClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  TQVResultListContainer& Curve() const { return curve_; }
  IKyObjectDataModel* GetDataModel() const override;
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  // The bus number and name, the case name, the summary values and the reserves need the
  // key-field level.
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  // "**BUS** " + the bus + ",**CASE** " + the case name.
  std::string whoAmI(int style, int width) const override;
  // A record whose summary values read "DIVERGED" marks the curve diverged; numbers clear it.
  void AfterValuesApplied() override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  TQVResultListContainer& curve_;
  bool valuesPut_ = false;
  bool divergedPut_ = false;
};

// Adds "QVCurve" to the case's registry and its "QVPoints" block to the auxiliary files;
// once, at start-up (later calls do nothing).
void RegisterQVObjectTypes();

}  // namespace ky
