// Field types of the element fields, pie charts and gauges (numbers of the field-type table).
#pragma once

#include <cstdint>

namespace ky {

// A number must stay below 32768 to serve as the shown field of a pie chart or gauge: it is stored
// there cast to a signed 16-bit ANATYPE, and a negative ANATYPE is reported back as 0.
inline constexpr std::uint16_t KyFieldTypeBusNum = 1;
// The device IDs of the generator, load and switched shunt fields.
inline constexpr std::uint16_t KyFieldTypeLoadID = 70;
inline constexpr std::uint16_t KyFieldTypeGenID = 91;
inline constexpr std::uint16_t KyFieldTypeShuntID = 957;
inline constexpr std::uint16_t KyFieldTypeLineCircuit = 118;
inline constexpr std::uint16_t KyFieldTypeLineMaxPercent = 139;
inline constexpr std::uint16_t KyFieldTypeLineLimitPercent = 145;
inline constexpr std::uint16_t KyFieldTypeFGPercent = 185;
inline constexpr std::uint16_t KyFieldTypeFGLim = 189;
inline constexpr std::uint16_t KyFieldTypeFGPTDF = 191;
inline constexpr std::uint16_t KyFieldTypeLineMaxPercentContingency = 402;
inline constexpr std::uint16_t KyFieldTypeAbsValPTDF = 442;
inline constexpr std::uint16_t KyFieldTypeFieldWhoAmI = 499;
// The "Type" field (SOType) that stands for a window-wide pie style.
inline constexpr std::uint16_t KyFieldTypeSOTypeStyle = 490;
inline constexpr std::uint16_t KyFieldTypeOnelineFramePerSecond = 1269;
inline constexpr std::uint16_t KyFieldTypeNumericFieldIgnoreDynamicSizing = 1482;
inline constexpr std::uint16_t KyFieldTypeNumericFieldAlwaysShowValue = 1483;
inline constexpr std::uint16_t KyFieldTypeNumericFieldIgnoreDynamicOpenSizing = 1484;
inline constexpr std::uint16_t KyFieldTypeSOPercent = 1485;
inline constexpr std::uint16_t KyFieldTypeSOScalar = 1486;
inline constexpr std::uint16_t KyFieldTypeSOSName = 1613;
inline constexpr std::uint16_t KyFieldTypeSOSHighLimit = 1657;
inline constexpr std::uint16_t KyFieldTypeSOSLowLimit = 1658;
inline constexpr std::uint16_t KyFieldTypeSOSZeroDeadbandHigh = 1659;
inline constexpr std::uint16_t KyFieldTypeSOSZeroDeadbandLow = 1660;
// Pie charts and gauges take this field out of the file format list they get from their parent
// class.
inline constexpr std::uint16_t KyFieldTypeIncrementValue = 1711;
// Has a getter but no setter on a pie chart or gauge, where the switch comes from the style.
inline constexpr std::uint16_t KyFieldTypeSOSGaugeUseFixedWidthSizeRatio = 1732;
// Has two locations on a pie chart or gauge: 0 is the high limit and 1 the low limit.
inline constexpr std::uint16_t KyFieldTypeSOUseDeviceLimits = 1755;
inline constexpr std::uint16_t KyFieldTypeSOUseStyleLimits = 1757;
inline constexpr std::uint16_t KyFieldTypeSOUseStyleDeadband = 1758;
// Computed on request for a pie chart or gauge, so it has no setter there.
inline constexpr std::uint16_t KyFieldTypeSOSLimitRange = 1784;

}  // namespace ky
