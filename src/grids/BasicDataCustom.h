// TBasicDataCustom, the small common base of the engines that move object data by object
// type and field list (the auxiliary file engine and the automation interface's data
// access): the object type and field list of the block being processed, the engine's
// running state and error text, and the resolution of which listed fields identify an
// object (its key fields).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/SGFieldList.h"

namespace ky {

class TKyGenericDataModel;
class TKyObjectClass;

class TBasicDataCustom {
 public:
  // No object type or field list yet, running, counters 0, no error.
  explicit TBasicDataCustom(TKyGenericDataModel* dataModel);
  virtual ~TBasicDataCustom();
  TBasicDataCustom(const TBasicDataCustom&) = delete;
  TBasicDataCustom& operator=(const TBasicDataCustom&) = delete;

  TKyGenericDataModel* DataModel() const { return dataModel_; }
  const TKyObjectClass* ObjectClass() const { return objectClass_; }
  // The object type of that name in the data model (no alternate names); the engine runs
  // again, and stops (running false) when the name is unknown. Null then.
  const TKyObjectClass* SetObjectTypeName(std::string_view text);

  // The block's fields; null until a header was parsed.
  const TSGFieldList* FieldList() const { return fieldList_.get(); }
  void SetFieldList(std::unique_ptr<TSGFieldList> list) { fieldList_ = std::move(list); }
  // The header's field names as written.
  std::vector<std::string>& FieldNames() { return fieldNames_; }

  // Which listed fields identify an object: the Label field (kind 2), else every primary
  // key field (0), else every secondary key field (1); also the positions of the required
  // fields that are listed. False, changing nothing, without an object type or field list;
  // false too when no key set is complete.
  bool ResolveKeyFields();
  std::uint8_t KeyKind() const { return keyKind_; }
  int KeyFieldCount() const { return keyFieldCount_; }
  // Positions in the field list, in key order.
  const std::vector<std::uint16_t>& KeyFieldPositions() const { return keyFieldPositions_; }
  const std::vector<int>& RequiredFieldPositions() const { return requiredPositions_; }
  // A second position list that the resolution empties and engines fill.
  std::vector<int>& OtherFieldPositions() { return otherPositions_; }

  bool Running() const { return running_; }
  void SetRunning(bool running) { running_ = running; }
  const std::u16string& ErrorText() const { return errorText_; }
  void SetErrorText(std::u16string text) { errorText_ = std::move(text); }
  std::int32_t Counter(int index) const { return counters_[index == 1 ? 1 : 0]; }
  void SetCounter(int index, std::int32_t value) { counters_[index == 1 ? 1 : 0] = value; }

 private:
  TKyGenericDataModel* dataModel_;
  const TKyObjectClass* objectClass_ = nullptr;
  std::unique_ptr<TSGFieldList> fieldList_;
  std::uint8_t keyFieldCount_ = 0;
  std::vector<std::uint16_t> keyFieldPositions_;
  std::uint8_t keyKind_ = 0;
  std::vector<int> requiredPositions_;
  std::vector<int> otherPositions_;
  bool running_ = true;
  std::int32_t counters_[2] = {0, 0};
  std::u16string errorText_;
  std::vector<std::string> fieldNames_;
};

}  // namespace ky
