// Field types that the LP engine's objects (variables, cost segments, rows, keys) answer in
// the field protocol.
#pragma once

#include <cstdint>

namespace ky {

// Gives the field protocol one 16-bit number per field, so that the LP objects can tell by number
// which field is asked for. The values are distinct and rise down the list, with gaps between
// them; a repeated number would make two fields indistinguishable. Being inline constexpr, they
// can sit in a header included by many sources and serve as case labels.
inline constexpr std::uint16_t KyFieldOPFCNValue = 258;
inline constexpr std::uint16_t KyFieldOPFCNAcculValue = 259;
inline constexpr std::uint16_t KyFieldOPFCNAin = 260;
inline constexpr std::uint16_t KyFieldOPFCNBasicVar = 261;
inline constexpr std::uint16_t KyFieldOPFCNNonBasicVar = 262;
inline constexpr std::uint16_t KyFieldOPFCNDualS = 263;
inline constexpr std::uint16_t KyFieldOPFCNCUp = 264;
inline constexpr std::uint16_t KyFieldOPFCNEligible = 265;
inline constexpr std::uint16_t KyFieldOPFCNLambda = 266;
inline constexpr std::uint16_t KyFieldOPFCNID = 267;
inline constexpr std::uint16_t KyFieldOPFCNUpRange = 268;
inline constexpr std::uint16_t KyFieldOPFCNDownRange = 269;
// The jump from 269 to 499 shows that the numbers are no dense range: a loop or an array index
// running from the first to the last would meet values not defined here.
inline constexpr std::uint16_t KyFieldLPKeyWhoAmI = 499;
inline constexpr std::uint16_t KyFieldOPFCNMIN = 716;
inline constexpr std::uint16_t KyFieldOPFCNMAX = 717;
inline constexpr std::uint16_t KyFieldOPFCNBreakPoint = 719;
inline constexpr std::uint16_t KyFieldOPFCNMaxBreakPoint = 725;
// Its counterpart KyFieldOPFCNCUp is 264, so neither number can be had from the other by a fixed
// step, unlike the reduced cost pair 758 and 759.
inline constexpr std::uint16_t KyFieldOPFCNCDown = 726;
inline constexpr std::uint16_t KyFieldOPFCNArtificial = 727;
inline constexpr std::uint16_t KyFieldOPFCNAtBreakPoint = 728;
inline constexpr std::uint16_t KyFieldOPFCNReducedCostUp = 758;
inline constexpr std::uint16_t KyFieldOPFCNReducedCostDown = 759;
inline constexpr std::uint16_t KyFieldOPFCNSlackVarPos = 760;
inline constexpr std::uint16_t KyFieldLPOPFCTGID = 766;
inline constexpr std::uint16_t KyFieldOPFCNValueDelta = 791;
inline constexpr std::uint16_t KyFieldLPBasisMatrix = 948;
inline constexpr std::uint16_t KyFieldLPBasisMatrixInverse = 949;
inline constexpr std::uint16_t KyFieldLPLambdaColumn = 991;
inline constexpr std::uint16_t KyFieldLPBasicVarID = 992;
inline constexpr std::uint16_t KyFieldLPBasicVarDelta = 994;
inline constexpr std::uint16_t KyFieldLPBasicVarCDeltaProduct = 995;
inline constexpr std::uint16_t KyFieldLPRowPos = 1001;
inline constexpr std::uint16_t KyFieldLPSlackVarValue = 1002;
inline constexpr std::uint16_t KyFieldLPBasisMatrixInverseCProduct = 1003;
inline constexpr std::uint16_t KyFieldLPTraceValue = 1114;
inline constexpr std::uint16_t KyFieldOPFCNBaseOffsetValue = 1267;
inline constexpr std::uint16_t KyFieldLPNumberOfTimesInBasis = 1452;
inline constexpr std::uint16_t KyFieldLPVarIsSlave = 2165;
// Largest value here, well within 16 bits; even the smallest, 258, would wrap to 2 in eight.
inline constexpr std::uint16_t KyFieldLPVarSlaveCount = 2166;

}  // namespace ky
