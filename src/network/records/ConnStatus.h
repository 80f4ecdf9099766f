// Small element records: monitored elements (one field of one object at one location that
// an analysis records at each step), connection status records (a branch named by its
// from bus, to bus and circuit, with a number; the case keeps them sorted by number and in
// its native case file) and the three names of the OPF SUBDATA blocks of bus records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TBus;
class TKyStream;
class TPowerSystem;
class TTRLine;

class TMonitoredElement : public TKyObject {
 public:
  TMonitoredElement(TKyObject* element, std::uint16_t fieldType, std::int32_t location);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  TKyObject* GetElement() const { return element_; }
  std::int32_t GetLocation() const { return location_; }
  std::uint16_t GetFieldType() const { return fieldType_; }
  bool GetPlot() const { return plot_; }
  void SetPlot(bool value) { plot_ = value; }
  // Field type 0: the plot flag; otherwise the flag and the record's own field type.
  bool IsPlotSelected(std::uint16_t fieldType) const;
  // The caption of the field type and, with an element, ": " and its directed identifier.
  std::string Describe() const;
  bool MeetsFilter(const TKyObject* filter, bool flag) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  TKyObject* element_;
  std::int32_t location_;
  std::uint16_t fieldType_;
  bool plot_ = false;
};

class TConnStatus : public TKyObject {
 public:
  // Keeps at most 2 characters of the circuit and looks the buses and the branch up.
  TConnStatus(TPowerSystem* ownerCase, std::int32_t number, std::int32_t fromBus,
              std::int32_t toBus, std::string_view circuit);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;

  // The 15-byte record: number, from-bus number, to-bus number (int32 each), the circuit
  // as a length byte and two characters.
  void WriteToStream(TKyStream& stream) const;
  // Null with the reason for a short record.
  static std::unique_ptr<TConnStatus> CreateFromStream(TKyStream& stream, TPowerSystem* ownerCase,
                                                       std::string* errorText);
  // The branch of the stored numbers and circuit, when both buses exist.
  void LinkBranch(TPowerSystem& ownerCase);
  // A bus or branch of the record is about to be freed: the record keeps its numbers only.
  void ForgetObject(const TKyObject* object);

  std::int32_t GetNumber() const { return number_; }
  std::int32_t GetFromBusNumber() const { return fromNumber_; }
  std::int32_t GetToBusNumber() const { return toNumber_; }
  const std::string& GetCircuit() const { return circuit_; }
  TBus* GetFromBus() const { return fromBus_; }
  TBus* GetToBus() const { return toBus_; }
  TTRLine* GetBranch() const { return branch_; }

  std::string whoAmI(int style, int width) const override;
  int CompareTo(const TKyObject& other) const override;
  // The framework's look-up, else the case's record whose number the text is.
  TKyObject* FindByDescription(std::string& text, TKyObject*& found, IKyObjectDataModel* model) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;

 private:
  TPowerSystem* case_;
  std::int32_t number_;
  std::int32_t fromNumber_;
  std::int32_t toNumber_;
  std::string circuit_;
  TBus* fromBus_ = nullptr;
  TBus* toBus_ = nullptr;
  TTRLine* branch_ = nullptr;
};

// The case's connection status records, ascending by number (equal numbers in the order
// added).
class TConnStatusList {
 public:
  // Takes the record and keeps the list sorted.
  TConnStatus* Add(std::unique_ptr<TConnStatus> record);
  // The first record of the number; null when none.
  TConnStatus* FindByNumber(std::int32_t number) const;
  // Frees the record; false when the list does not hold it.
  bool Remove(const TConnStatus* record);
  int Count() const { return static_cast<int>(records_.size()); }
  TConnStatus* Get(int index) const;
  void Clear() { records_.clear(); }

 private:
  std::vector<std::unique_ptr<TConnStatus>> records_;
};

// The names of the bus records' SUBDATA blocks of OPF marginal values and controls.
const TKyObjectClass& MWMarginalCostValuesClass();
const TKyObjectClass& MvarMarginalCostValuesClass();
const TKyObjectClass& LPOPFMarginalControlsClass();

}  // namespace ky
