// The colours the generated views take from the default drawing values, and the byte-wise
// colour blends their boxes are drawn with. Colours are 0x00BBGGRR.
#pragma once

#include <cstdint>
#include <string_view>

namespace ky {

class TBus;
class TSubstation;

// The default drawing value of the field for the class at the kV level; Fallback when the
// class or field has none.
std::int32_t DDColour(std::string_view objectClass, double kV, std::int32_t fallback, std::uint16_t field = 485);
// The colour of a bus in the views: when every level gives bus symbols one colour, the AC
// line colour of the bus's level, else the bus symbol colour there; 0 when none.
std::int32_t BusColourRule(const TBus& bus);
// Substation symbol colours at the substation's highest nominal kV.
std::int32_t SubstationFillColour(const TSubstation& substation, std::int32_t fallback);
std::int32_t SubstationLineColour(const TSubstation& substation, std::int32_t fallback);
// Each of red, green and blue: base + (target - base) x k div 256, truncating toward zero.
std::int32_t BlendColour(std::int32_t base, std::int32_t target, int k);
// Each byte 255 minus the byte.
std::int32_t InverseColour(std::int32_t colour);

}  // namespace ky
