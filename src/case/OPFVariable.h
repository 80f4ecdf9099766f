// The OPF's variable records: one variable of the LP OPF (its kind, the record it belongs
// to, its value and its position), kept by the case in three lists that the OPF variable
// grid shows list after list.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TPowerSystem;

// The kinds of variables, by index; each name fits 10 characters.
inline constexpr std::array<std::string_view, 24> KyOPFVariableKindNames = {
    "BusP",      "BusQ",     "BusV",      "LinMVAH",   "LinMVAS",    "AreaMW",
    "OPFCaseMW", "GenMWMax", "GenMWMin",  "XFTapMax",  "XFTapMin",   "XFPhaseMax",
    "XFPhaseMin", "BusVh",   "BusVl",     "BusVSh",    "BusVSl",     "OPFGenMW",
    "OPFLoadMW", "OPFXFTap", "OPFXFPhase", "BusVolt",  "BusAngle",   "Interface"};

class TOPFVariable : public TKyObject {
 public:
  TOPFVariable(TPowerSystem* ownerCase, std::uint8_t kind, std::int32_t record, float value,
               std::int32_t position)
      : Kind(kind), Record(record), Value(value), Position(position), case_(ownerCase) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;
  // The kind's name; empty for a kind outside the table.
  std::string_view KindName() const;

  std::uint8_t Kind = 0;
  std::int32_t Record = 0;
  float Value = 0;
  std::int32_t Position = 0;
  // The next variable of its list; null at the end.
  TOPFVariable* Next = nullptr;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;

 private:
  TPowerSystem* case_;
};

// One of the case's lists: the variables in their order, each linked to the next.
class TOPFVariableList {
 public:
  TOPFVariable* First() const { return items_.empty() ? nullptr : items_.front().get(); }
  int Count() const { return static_cast<int>(items_.size()); }
  // Appends the variable at the list's next position (1, 2, ...).
  TOPFVariable* Add(TPowerSystem* ownerCase, std::uint8_t kind, std::int32_t record, float value);
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TOPFVariable>> items_;
};

}  // namespace ky
