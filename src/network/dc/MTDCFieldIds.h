// Field type ids of multi-terminal DC records and their parts.
#pragma once

#include <cstdint>

namespace ky::mtdcfield {

// Names the numeric ids by which the fields of multi-terminal DC records and their parts are
// listed, read and entered. Descriptor rows and the switches over fields use the same constants,
// so ids handled in one switch must differ. An id is completed by a location that picks one part
// of the quantity: MTDCConvTapVals is the tap at 0, its maximum at 1, its minimum at 2 and its
// step at 3.
inline constexpr std::uint16_t BusNum = 1;
inline constexpr std::uint16_t BusName = 2;
inline constexpr std::uint16_t AreaNum = 33;
inline constexpr std::uint16_t AreaName = 34;
inline constexpr std::uint16_t ZoneNum = 36;
inline constexpr std::uint16_t ZoneName = 37;
inline constexpr std::uint16_t DCLMeter = 173;
inline constexpr std::uint16_t OwnerNum = 304;
inline constexpr std::uint16_t OwnerName = 305;
inline constexpr std::uint16_t BusPout = 361;
inline constexpr std::uint16_t MTDCNum = 564;
inline constexpr std::uint16_t MTDCCount = 565;
inline constexpr std::uint16_t MTDCMode = 566;
inline constexpr std::uint16_t MTDCControlBus = 567;
inline constexpr std::uint16_t MTDCBusRgrnd = 570;
inline constexpr std::uint16_t MTDCBusVolt = 571;
inline constexpr std::uint16_t MTDCConvNbridges = 572;
inline constexpr std::uint16_t MTDCConvAngMxMn = 573;
inline constexpr std::uint16_t MTDCConvComm = 574;
inline constexpr std::uint16_t MTDCConvEBas = 575;
inline constexpr std::uint16_t MTDCConvXFRat = 576;
inline constexpr std::uint16_t MTDCConvTapVals = 577;
inline constexpr std::uint16_t MTDCConvSetVL = 578;
inline constexpr std::uint16_t MTDCConvDCPF = 579;
inline constexpr std::uint16_t MTDCConvMargin = 580;
inline constexpr std::uint16_t MTDCSchedVolt = 581;
inline constexpr std::uint16_t MTDCConvIDC = 582;
// The meaning of a location depends on the object asked: the record has P and Q of its rectifiers
// at 0 and 1 and of its inverters at 2 and 3, a converter its own P and Q at 0 and 1.
inline constexpr std::uint16_t MTDCConvPQ = 583;
inline constexpr std::uint16_t MTDCConvType = 584;
inline constexpr std::uint16_t MTDCLineCkt = 587;
inline constexpr std::uint16_t MTDCLineRL = 588;
inline constexpr std::uint16_t MTDCLineStatus = 589;
inline constexpr std::uint16_t MTDCLineP = 590;
inline constexpr std::uint16_t MTDCStatus = 776;
inline constexpr std::uint16_t DCModeSwitchVolt = 812;
inline constexpr std::uint16_t BusNameNomVolt = 980;
inline constexpr std::uint16_t MTDCMaxConvCurrent = 1027;
inline constexpr std::uint16_t MTDCFixedACTap = 1028;
inline constexpr std::uint16_t MTDCConvDCBase = 1033;
inline constexpr std::uint16_t MTDCConvStatus = 1035;
inline constexpr std::uint16_t DCName = 2767;

}  // namespace ky::mtdcfield
