// A time action: one value that a schedule subscription writes into one field of one case
// object at one time point, through the object's field protocol (with one rule of its own
// for the load of areas and zones). Actions live only within one time step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

inline constexpr std::uint16_t KyFieldOPFBGLoadMW = 900;
inline constexpr std::uint16_t KyFieldOPFBGLoadMWZone = 2496;

class TTimeAction : public TKyObject {
 public:
  TTimeAction(std::uint8_t valueType, int location, double time, std::string audioValue,
              std::string textValue, bool yesNoValue, float numericValue, std::uint16_t field,
              TKyObject* object);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::string whoAmI(int style, int width) const override;

  std::uint8_t ValueType;
  TKyObject* Object;
  std::uint16_t Field;
  float NumericValue;
  bool YesNoValue;
  std::string TextValue;
  std::string AudioValue;
  double Time;
  std::int32_t Location;

  // Writes the value; false when the object refused it.
  bool Apply() const;
  void Assign(const TTimeAction& other);

 protected:
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;
};

using TTimeActionList = std::vector<std::unique_ptr<TTimeAction>>;

// Applies the actions in order and empties the list; the answer of the last one (true for
// none).
bool ApplyTimeActions(TTimeActionList& actions);

}  // namespace ky
