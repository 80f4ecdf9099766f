// Field type ids of interfaces, interface elements, nomograms and transfer directions.
#pragma once

#include <cstdint>

namespace ky::interfacefield {

// Interface elements.
inline constexpr std::uint16_t fFGName = 183;
// Location 0 is the readable description, location 1 the identifier text that serves as a key.
inline constexpr std::uint16_t fIntElementDesc = 481;
// Location 0 is the flow as computed, location 1 the flow divided by the element's weight.
inline constexpr std::uint16_t fIntElementFlow = 482;
inline constexpr std::uint16_t fLPConWeight = 880;
inline constexpr std::uint16_t fLineMeter = 1237;
inline constexpr std::uint16_t fGEEPCModificationStatus = 3230;

// Interfaces.
inline constexpr std::uint16_t fFGMW = 184;
inline constexpr std::uint16_t fFGPercent = 185;
// Locations 0 to 7 are the limits A to H, held as rating sets 1 to 8.
inline constexpr std::uint16_t fFGLimA = 186;
// This id and the next are other names for fFGLimA at locations 1 and 2. NormalizeFieldType
// translates them, and the field list does not offer them.
inline constexpr std::uint16_t fFGLimB = 187;
inline constexpr std::uint16_t fFGLimC = 188;
// The limit of the rating set that the interface's limit group uses, so it shows the same number
// as one of the fFGLimA locations.
inline constexpr std::uint16_t fFGLim = 189;
inline constexpr std::uint16_t fFGCount = 190;
inline constexpr std::uint16_t fFGPTDF = 191;
// The size of fFGPTDF without its sign, derived when asked for and not stored.
inline constexpr std::uint16_t fAbsValPTDF = 442;
inline constexpr std::uint16_t fFGMVR = 274;
inline constexpr std::uint16_t fFGMVA = 275;
inline constexpr std::uint16_t fFGMWBase = 1094;
inline constexpr std::uint16_t fFGMWCTG = 1095;
inline constexpr std::uint16_t fFGFlowOffset = 1427;
inline constexpr std::uint16_t fIntNum = 352;
inline constexpr std::uint16_t fIntMonDir = 387;
inline constexpr std::uint16_t fIntMonEle = 451;
inline constexpr std::uint16_t fIntLPEnforceMW = 286;
inline constexpr std::uint16_t fLSName = 460;
inline constexpr std::uint16_t fIntLPEnforceMWEquality = 497;
inline constexpr std::uint16_t fIntLPUnenforceableMW = 287;
inline constexpr std::uint16_t fLPOPFConstraint = 388;
inline constexpr std::uint16_t fLPOPFDeviceConstraintStatus = 1435;
inline constexpr std::uint16_t fIntMWMC = 386;
inline constexpr std::uint16_t fIntHasCTG = 393;
inline constexpr std::uint16_t fIntCountMon = 662;
// This id and the next three select entries 0 to 3 of one array, in the order of kATCFields.
inline constexpr std::uint16_t fIntFirmATC = 318;
inline constexpr std::uint16_t fIntNonfirmATC = 319;
inline constexpr std::uint16_t fIntRevFirmATC = 320;
inline constexpr std::uint16_t fIntRevNonFirmATC = 321;
inline constexpr std::uint16_t fBGSchedMWFlowToOtherBG = 414;
inline constexpr std::uint16_t fInterfaceMWLoss = 1025;
inline constexpr std::uint16_t fInterfaceMVRLoss = 1026;
inline constexpr std::uint16_t fCTGViol = 208;
inline constexpr std::uint16_t fCTGViolDiff = 424;
inline constexpr std::uint16_t fLineMaxPercentContingency = 402;
inline constexpr std::uint16_t fLineMaxPercentContingencyName = 407;
inline constexpr std::uint16_t fLineMaxPercentCTGCompare = 642;
inline constexpr std::uint16_t fLineMaxPercentCTGDiff = 643;
inline constexpr std::uint16_t fAggrPercentOverload = 1015;
inline constexpr std::uint16_t fAggrMWOverload = 1272;
// The first of six yes/no flags kept in one array. kMonitorFlagFields, and not the numbers here,
// sets which entry belongs to which id.
inline constexpr std::uint16_t fPVFGMonMWFlow = 343;
inline constexpr std::uint16_t fPVFGMonMVRFlow = 344;
inline constexpr std::uint16_t fPVFGMonMVAFlow = 345;
inline constexpr std::uint16_t fMonInterfacePLoss = 1023;
inline constexpr std::uint16_t fMonInterfaceQLoss = 1024;
inline constexpr std::uint16_t fInterfaceMonPTDF = 1052;
inline constexpr std::uint16_t fTimeDomainSelected = 1036;
// For this id and the next the location is the index of a curve parameter value of the last run,
// so it has no fixed upper end.
inline constexpr std::uint16_t fPVTrackLimits2 = 1625;
inline constexpr std::uint16_t fQVTrackLimits2 = 1626;
// The location is the index of a transfer direction in the case, so the valid range changes with
// the case.
inline constexpr std::uint16_t fFGPTDFMult = 2944;

// Transfer directions.
inline constexpr std::uint16_t fDirName = 363;
inline constexpr std::uint16_t fDirSourceNum = 364;
inline constexpr std::uint16_t fDirSourceName = 365;
inline constexpr std::uint16_t fDirSinkNum = 366;
inline constexpr std::uint16_t fDirSinkName = 367;
inline constexpr std::uint16_t fDirSource = 368;
inline constexpr std::uint16_t fDirSink = 369;
inline constexpr std::uint16_t fDirInclude = 370;
inline constexpr std::uint16_t fDirProcessed = 440;
inline constexpr std::uint16_t fDirNum = 441;

}  // namespace ky::interfacefield
