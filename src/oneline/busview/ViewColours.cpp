/*
 * Looks up default drawing colours by class name, field and nominal kV, and computes blends on the
 * three colour bytes without touching the views. The bus and substation functions differ just in
 * the class, field and fallback they pass to DDColour.
 */
#include "oneline/busview/ViewColours.h"

#include <variant>

#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/defaults/DefaultDrawingValues.h"

namespace ky {

std::int32_t DDColour(std::string_view objectClass, double kV, std::int32_t fallback, std::uint16_t field) {
  const std::optional<TDDValue> value = KyDefaultDrawingValues().GetDefaultValue(objectClass, field, kV);
  if (!value) return fallback;
  // A stored number may be an integer or a real, and a real loses its fraction; a value of another
  // type counts as no colour.
  if (const auto* i = std::get_if<std::int64_t>(&*value)) return static_cast<std::int32_t>(*i);
  if (const auto* d = std::get_if<double>(&*value)) return static_cast<std::int32_t>(*d);
  return fallback;
}

std::int32_t BusColourRule(const TBus& bus) {
  const double kV = bus.GetNomVolt();
  if (KyDefaultDrawingValues().AllValuesAgree("TBusObject", KyDDFieldColor))
    return DDColour("TACTransmissionLineObject", kV, 0);
  return DDColour("TBusObject", kV, 0);
}

std::int32_t SubstationFillColour(const TSubstation& substation, std::int32_t fallback) {
  return DDColour("TSubstationObject", substation.GetMaxNomKV(), fallback, KyDDFieldFillColor);
}

std::int32_t SubstationLineColour(const TSubstation& substation, std::int32_t fallback) {
  return DDColour("TSubstationObject", substation.GetMaxNomKV(), fallback, KyDDFieldColor);
}

std::int32_t BlendColour(std::int32_t base, std::int32_t target, int k) {
  std::int32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int b = (base >> shift) & 0xFF;
    const int t = (target >> shift) & 0xFF;
    // With k 0 the byte is the base, with 256 the target. From 255 to 0 with k 128: -32640 / 256
    // is -127, which gives 128.
    result |= ((b + (t - b) * k / 256) & 0xFF) << shift;
  }
  return result;
}

std::int32_t InverseColour(std::int32_t colour) { return ~colour & 0xFFFFFF; }

}  // namespace ky
