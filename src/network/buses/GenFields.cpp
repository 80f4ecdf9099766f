// The field protocol of a generator: offered fields and captions, values and texts,
// entry, toggles and applicability.
#include <cmath>
#include <cstdint>
#include <string>

#include "network/ge/GEDeviceRecords.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/ElementFieldRow.h"
#include "network/FaultFieldValues.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/LinearModelLists.h"
#include "network/buses/GenTSModels.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/groups/OwnerObject.h"
#include "objects/PutDataRefusals.h"
#include "objects/BasicObj.h"
#include "network/ElementFieldText.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"
#include "objects/StatusText.h"

namespace ky {

namespace {

// Answers the fields of a generator by number: which are offered and under what caption, their
// values and texts, and whether they apply, may be entered or toggle. A request is routed by its
// number: GE record fields go to the GE records, bus fields to the terminal bus, numbers in the
// table of own rows are handled here, and the rest falls to the base class. SGGetFieldText words
// the non-numeric fields itself and formats SGGetValue for the others. Powers are held per unit,
// multiplied by the display base on the way out and divided by it in PutDataText. Entries and
// toggles that are carried out end by marking the case as modified.
constexpr std::string_view kGenType = "Gen";

namespace gen_field {
constexpr std::uint16_t BusNum = 1, BusName = 2, BusPUVolt = 3, BusKVVolt = 4, BusNomVolt = 5,
                        BusMCMW = 29, SAName = 68, IslandNumber = 435, SubNum = 453,
                        SubName = 454, SubID = 455, BusNameNomVolt = 980;
// Some of these numbers are used in arithmetic, so they must stay consecutive: GenZR to GenStepTap
// (473 to 477) become indices 0 to 4 of impedance_ by subtracting GenZR. The cubic cost
// coefficients have no name here and appear as the plain numbers 103 to 106, which become
// coefficients 0 to 3.
constexpr std::uint16_t GenID = 91, GenStatus = 92, GenMW = 93, GenMWMin = 94, GenMWMax = 95,
                        GenMVR = 96, GenMVRMin = 97, GenMVRMax = 98, GenParFac = 99,
                        GenVoltSet = 100, GenAGCAble = 101, GenAVRAble = 102,
                        GenFuelCost = 107, GenEnforceMWLimits = 113,
                        GenCostModel = 114, GenFixedCost = 115, GenBidMW = 116,
                        GenBidMWHR = 117, GenCostCurvePoints = 251, GenLPMW = 254,
                        GenRegNum = 298, GenRegName = 299, GenRegPUVolt = 300,
                        GenRegKVVolt = 301, GenRegError = 302, GenRMPCT = 303,
                        GenAVRRange = 360, BusPout = 361, BusObjectOnline = 362, GenZR = 473,
                        GenZX = 474, GenStepR = 475, GenStepX = 476, GenStepTap = 477,
                        GenMVABase = 478, GenMVA = 561, CTGMakeUpGen = 809,
                        GenUseCapCurve = 810, GenXLDCRCC = 946, GenUseLDCRCC = 947,
                        GenVariableOM = 1116, GenExtraOMCost = 1249, GenExtraFuelCost = 1250,
                        GenCostMultiplier = 1251, DevOwnerDefault = 1260,
                        GenPostCTGPreventAGC = 1368, GenQPRatio = 2538,
                        GenMWRampLimit = 2576, GenWindControlMode = 2984,
                        GenWindPowerFactor = 2985;
// Bus fields answered but not offered.
constexpr std::uint16_t BusAngle = 6, BusRad = 7, BusE = 8, BusF = 9, BusLODFAngle = 471,
                        BusRegHeadNum = 985, BusRegSlave = 986, Latitude = 1526,
                        Longitude = 1527;
constexpr std::uint16_t GenProdCost = 108, GenICost = 109, GenMCost = 111, GenPTDF = 112,
                        GenLPOrgMW = 255, GenLPDeltaMW = 256, OwnerNum = 304,
                        OwnerName = 305, OwnPercent = 311, PVMonGenMW = 336,
                        PVMonGenMVR = 337, PVMonGenMVRReserve = 338, GenMaxVarInc = 347,
                        GenMaxVarDec = 348, ABCPhaseI = 438, ABCPhaseAngle = 439,
                        FltSeqI = 457, FltSeqAngle = 458, GenLODFMW = 472,
                        GenLMPProfitUnscaled = 649, Convex = 653, pvMonVQSense = 782,
                        GenFuelType = 866, GenInternalVolt = 885, GenLPOrgCost = 936,
                        GenLPDeltaCost = 937, GenOPFFastStart = 1012,
                        TimeDomainSelected = 1036, GenUnitType = 1117, GenMWOrgMin = 1234,
                        GenMWOrgMax = 1235, GenMWIsUsingTempLimit = 1236,
                        GenProdCostUnscaled = 1253, GenLPOrgUnscaledCost = 1254,
                        GenLPDeltaUnscaledCost = 1255, GenUCColdStartTime = 1386,
                        GenUCMinDownTime = 1387, GenUCMinUpTime = 1388,
                        GenUCStartUpCostCold = 1389, GenUCStartUpCostWarm = 1390,
                        GenUCMustRun = 1391, GenUCNeverRun = 1392, GenUCInclude = 1394,
                        GenUCShutDownCost = 1395, GenLMPProfitScaled = 1397,
                        OPFGenFastStartStatus = 1417, IsOPFControl = 1420,
                        GenTotalFixedCosts = 1531, PVTrackLimits = 1617,
                        QVTrackLimits = 1618, TSGenDelta = 2184, TSGenW = 2185,
                        TSGenMachineName = 2659, TSGenExciterName = 2660,
                        TSGenGovernorName = 2661, TSGenStabilizerName = 2662,
                        GenNeutralGrounded = 2672, GenSeqR = 2673, GenSeqX = 2674,
                        GenNeutralToGroundR = 2675, GenNeutralToGroundX = 2676,
                        TSGenEField = 2707, TSGenOtherName = 2725,
                        MarketPowerAnaValue = 2906;
}  // namespace gen_field

// SGGetFieldAvail asks this before IsBusField, so these fields get an empty caption there while
// their values, texts and headers still come from the bus. A field added here must also be listed
// in IsBusField, otherwise its value would be sought among the own rows and then in the base
// class.
bool IsHiddenBusField(std::uint16_t t) {
  switch (t) {
    case gen_field::BusAngle: case gen_field::BusRad: case gen_field::BusE: case gen_field::BusF: case gen_field::BusLODFAngle:
    case gen_field::BusRegHeadNum: case gen_field::BusRegSlave: case gen_field::Latitude: case gen_field::Longitude:
      return true;
    default:
      return false;
  }
}

// Fields answered at any location (lists whose length the generator or a tool decides).
bool AnyLocation(std::uint16_t t) {
  // Their rows give 0 as highest location, so the usual bounds check would turn away the later
  // entries of the list. SGGetValue, SGGetFieldText and EnterAuthorityLevel lift the upper bound
  // for them; SGGetFieldAvail and PutDataText keep to the row.
  return t == gen_field::TSGenOtherName || t == gen_field::PVTrackLimits || t == gen_field::QVTrackLimits ||
         t == gen_field::MarketPowerAnaValue;
}

// The unit-commitment value of a field (see TGen::GetUCValue), or -1.
int UCValueIndex(std::uint16_t t) {
  // The result is passed straight to GetUCValue and SetUCValue, so reading and entry depend on
  // this one numbering. As 0 is a real index, callers must compare with 0 or more and not test the
  // result as a truth value.
  switch (t) {
    case gen_field::GenUCColdStartTime: return 0;
    case gen_field::GenUCMinDownTime: return 1;
    case gen_field::GenUCMinUpTime: return 2;
    case gen_field::GenUCStartUpCostCold: return 3;
    case gen_field::GenUCStartUpCostWarm: return 4;
    case gen_field::GenUCShutDownCost: return 5;
    default: return -1;
  }
}

// The unit-commitment flag bit of a field, or 0.
int UCFlagBit(std::uint16_t t) {
  // Bits count from 1, which leaves 0 free to mean no flag and lets callers test the result
  // directly in an if.
  return t == gen_field::GenUCMustRun ? 1 : t == gen_field::GenUCNeverRun ? 2 : t == gen_field::GenUCInclude ? 3 : 0;
}

// A range test, not a list: 2672 to 2676 are the grounding flag, the sequence resistance and
// reactance, and the two neutral-to-ground values. PutDataText sends the whole range through one
// branch whose inner switch treats the last number as its default, so a field put inside this
// range would be stored as the neutral reactance unless it gets its own case.
bool IsFaultDataField(std::uint16_t t) {
  return t >= gen_field::GenNeutralGrounded && t <= gen_field::GenNeutralToGroundX;
}

// The model family of a model-name field.
bool ModelFamilyOfField(std::uint16_t t, TTSGenModelFamily& family) {
  // The family argument is written only when the answer is true. Callers start it at its zero
  // value and should read it after a true answer, or for field numbers known to be listed here.
  switch (t) {
    case gen_field::TSGenMachineName: family = TTSGenModelFamily::Machine; return true;
    case gen_field::TSGenExciterName: family = TTSGenModelFamily::Exciter; return true;
    case gen_field::TSGenGovernorName: family = TTSGenModelFamily::Governor; return true;
    case gen_field::TSGenStabilizerName: family = TTSGenModelFamily::Stabilizer; return true;
    case gen_field::TSGenOtherName: family = TTSGenModelFamily::Other; return true;
    default: return false;
  }
}

// The OPF's initial values exist once its controls were built (else the present values
// stand in). Results of analyses the case does not hold yet answer "no result", and the
// fields then give their answer without results: fault results (empty), the case's LODF
// factor (the flow multiplier of the last single outage) and the market power analysis
// (empty).
bool OPFInitialValuesHeld(const TPowerSystem* ps) {
  return ps && ps->GetOPFState() && ps->GetOPFState()->HoldsInitialValues();
}
// Without a case the factor is 0, which makes the whole LODF product in SGGetValue 0 instead of
// failing on a null case.
double CaseLODFFactor(const TPowerSystem* ps) { return ps ? ps->GetLODFFlowMultiplier() : 0.0; }

// Asked before the own rows are searched, so a number listed here is handed to the bus even if a
// row had the same number. The first group holds the bus fields that GenFieldRows offers, the
// second repeats the ones of IsHiddenBusField, and both pairs of lists have to be kept in step.
bool IsBusField(std::uint16_t t) {
  switch (t) {
    case gen_field::BusNum: case gen_field::BusName: case gen_field::BusPUVolt: case gen_field::BusKVVolt: case gen_field::BusNomVolt:
    case gen_field::BusMCMW: case gen_field::SAName: case gen_field::IslandNumber: case gen_field::SubNum: case gen_field::SubName:
    case gen_field::SubID: case gen_field::BusNameNomVolt:
      return true;
    case gen_field::BusAngle: case gen_field::BusRad: case gen_field::BusE: case gen_field::BusF: case gen_field::BusLODFAngle:
    case gen_field::BusRegHeadNum: case gen_field::BusRegSlave: case gen_field::Latitude: case gen_field::Longitude:
      return true;
    default:
      return false;
  }
}

// The number a value held as a single was given (its shortest text), for a difference of two
// such values that has no binary digits of theirs.
double GivenNumber(double single) { return DoubleOfShortestSingle(static_cast<float>(single)); }

bool IsBid(std::uint16_t t) { return t == gen_field::GenBidMW || t == gen_field::GenBidMWHR; }

// One own field. Highest is the largest location, counted from 0, so 0 means a single value and 3
// means four places. Level is the entry authority unless EnterAuthorityLevel decides by the state
// of the unit. A row with Offered false is still answered for value, text and header, but
// GenFieldRows leaves it out and its caption request goes to the base class.
struct TGenRow {
  std::uint16_t Type;
  TKyFieldValueType Value;
  int Highest;
  int Level;
  bool Offered;
};

constexpr int GenFieldsE = KyAuthorityEditable;
// PutDataText hands a row with this level to the base class instead of storing the entry;
// OwnerName is the one exception it makes.
constexpr int GenFieldsN = KyAuthorityNever;
using GenFieldsV = TKyFieldValueType;

// The generator's own fields (those this file answers).
const std::vector<TGenRow>& OwnRows() {
  // Built once at the first call and kept for the life of the program, so the row pointers that
  // FindOwn gives out stay valid. The order of the rows is the order in which GenFieldRows lists
  // the own fields.
  static const std::vector<TGenRow> rows = {
      {gen_field::GenID, GenFieldsV::Text, 0, GenFieldsN, true},           {gen_field::GenStatus, GenFieldsV::Text, 0, GenFieldsE, true},
      {gen_field::GenMW, GenFieldsV::Real, 0, GenFieldsE, true},           {gen_field::GenMWMin, GenFieldsV::Real, 0, GenFieldsE, true},
      {gen_field::GenMWMax, GenFieldsV::Real, 0, GenFieldsE, true},        {gen_field::GenMVR, GenFieldsV::Real, 0, GenFieldsE, true},
      {gen_field::GenMVRMin, GenFieldsV::Real, 0, GenFieldsE, true},       {gen_field::GenMVRMax, GenFieldsV::Real, 0, GenFieldsE, true},
      {gen_field::GenParFac, GenFieldsV::Real, 1, GenFieldsE, true},       {gen_field::GenVoltSet, GenFieldsV::Real, 0, GenFieldsE, true},
      {gen_field::GenAGCAble, GenFieldsV::Text, 1, GenFieldsE, true},      {gen_field::GenAVRAble, GenFieldsV::Text, 1, GenFieldsE, true},
      {103, GenFieldsV::Real, 0, GenFieldsE, true},                {104, GenFieldsV::Real, 0, GenFieldsE, true},
      {105, GenFieldsV::Real, 0, GenFieldsE, true},                {106, GenFieldsV::Real, 0, GenFieldsE, true},
      {gen_field::GenFuelCost, GenFieldsV::Real, 0, GenFieldsE, true},     {gen_field::GenEnforceMWLimits, GenFieldsV::Text, 0, GenFieldsE, true},
      {gen_field::GenCostModel, GenFieldsV::Text, 0, GenFieldsE, true},    {gen_field::GenFixedCost, GenFieldsV::Real, 0, GenFieldsE, true},
      {gen_field::GenBidMW, GenFieldsV::Real, 50, GenFieldsE, true},       {gen_field::GenBidMWHR, GenFieldsV::Real, 50, GenFieldsE, true},
      {gen_field::GenCostCurvePoints, GenFieldsV::Integer, 0, GenFieldsE, true},
      {gen_field::GenLPMW, GenFieldsV::Text, 0, GenFieldsE, true},         {gen_field::GenRegNum, GenFieldsV::Integer, 1, GenFieldsE, true},
      {gen_field::GenRegName, GenFieldsV::Text, 0, GenFieldsN, true},      {gen_field::GenRegPUVolt, GenFieldsV::Real, 0, GenFieldsN, true},
      {gen_field::GenRegKVVolt, GenFieldsV::Real, 0, GenFieldsN, true},    {gen_field::GenRegError, GenFieldsV::Real, 0, GenFieldsN, true},
      {gen_field::GenRMPCT, GenFieldsV::Real, 0, GenFieldsE, true},        {gen_field::GenAVRRange, GenFieldsV::Real, 0, GenFieldsN, true},
      {gen_field::BusPout, GenFieldsV::Text, 0, GenFieldsN, false},        {gen_field::BusObjectOnline, GenFieldsV::Text, 0, GenFieldsN, true},
      {gen_field::GenZR, GenFieldsV::Real, 0, GenFieldsE, true},           {gen_field::GenZX, GenFieldsV::Real, 0, GenFieldsE, true},
      {gen_field::GenStepR, GenFieldsV::Real, 0, GenFieldsE, true},        {gen_field::GenStepX, GenFieldsV::Real, 0, GenFieldsE, true},
      {gen_field::GenStepTap, GenFieldsV::Real, 0, GenFieldsE, true},      {gen_field::GenMVABase, GenFieldsV::Real, 0, GenFieldsE, true},
      {gen_field::GenMVA, GenFieldsV::Real, 0, GenFieldsN, true},          {gen_field::CTGMakeUpGen, GenFieldsV::Real, 1, GenFieldsE, true},
      {gen_field::GenUseCapCurve, GenFieldsV::Text, 0, GenFieldsE, true},  {gen_field::GenXLDCRCC, GenFieldsV::Real, 0, GenFieldsE, true},
      {gen_field::GenUseLDCRCC, GenFieldsV::Text, 0, GenFieldsE, true},    {gen_field::GenVariableOM, GenFieldsV::Real, 0, GenFieldsE, true},
      {gen_field::GenExtraOMCost, GenFieldsV::Real, 0, GenFieldsE, true},  {gen_field::GenExtraFuelCost, GenFieldsV::Real, 0, GenFieldsE, true},
      {gen_field::GenCostMultiplier, GenFieldsV::Real, 0, GenFieldsE, true}, {gen_field::DevOwnerDefault, GenFieldsV::Text, 0, GenFieldsN, true},
      {gen_field::GenPostCTGPreventAGC, GenFieldsV::Text, 0, GenFieldsE, true}, {gen_field::GenQPRatio, GenFieldsV::Real, 0, GenFieldsN, true},
      {gen_field::GenMWRampLimit, GenFieldsV::Real, 1, GenFieldsE, false}, {gen_field::GenWindControlMode, GenFieldsV::Text, 0, GenFieldsE, true},
      {gen_field::GenWindPowerFactor, GenFieldsV::Real, 0, GenFieldsE, true},
      {gen_field::GenProdCost, GenFieldsV::Real, 0, GenFieldsN, true},     {gen_field::GenICost, GenFieldsV::Real, 1, GenFieldsN, true},
      {gen_field::GenMCost, GenFieldsV::Real, 0, GenFieldsN, true},        {gen_field::GenPTDF, GenFieldsV::Real, 0, GenFieldsN, true},
      {gen_field::GenLPOrgMW, GenFieldsV::Real, 0, GenFieldsN, true},      {gen_field::GenLPDeltaMW, GenFieldsV::Real, 0, GenFieldsN, true},
      {gen_field::OwnerNum, GenFieldsV::Integer, 3, GenFieldsE, true},     {gen_field::OwnerName, GenFieldsV::Text, 3, GenFieldsN, true},
      {gen_field::OwnPercent, GenFieldsV::Real, 3, GenFieldsE, true},      {gen_field::PVMonGenMW, GenFieldsV::Text, 0, GenFieldsE, true},
      {gen_field::PVMonGenMVR, GenFieldsV::Text, 0, GenFieldsE, true},     {gen_field::PVMonGenMVRReserve, GenFieldsV::Text, 0, GenFieldsE, true},
      {gen_field::GenMaxVarInc, GenFieldsV::Real, 0, GenFieldsN, true},    {gen_field::GenMaxVarDec, GenFieldsV::Real, 0, GenFieldsN, true},
      {gen_field::ABCPhaseI, GenFieldsV::Real, 2, GenFieldsN, true},       {gen_field::ABCPhaseAngle, GenFieldsV::Real, 2, GenFieldsN, true},
      {gen_field::FltSeqI, GenFieldsV::Real, 2, GenFieldsN, true},         {gen_field::FltSeqAngle, GenFieldsV::Real, 2, GenFieldsN, true},
      {gen_field::GenLODFMW, GenFieldsV::Real, 0, GenFieldsN, false},      {gen_field::GenLMPProfitUnscaled, GenFieldsV::Real, 0, GenFieldsN, true},
      {gen_field::Convex, GenFieldsV::Text, 0, GenFieldsN, true},          {gen_field::pvMonVQSense, GenFieldsV::Text, 0, GenFieldsN, true},
      {gen_field::GenFuelType, GenFieldsV::Text, 0, GenFieldsE, true},     {gen_field::GenInternalVolt, GenFieldsV::Real, 1, GenFieldsN, true},
      {gen_field::GenLPOrgCost, GenFieldsV::Real, 0, GenFieldsN, true},    {gen_field::GenLPDeltaCost, GenFieldsV::Real, 0, GenFieldsN, true},
      {gen_field::GenOPFFastStart, GenFieldsV::Text, 0, GenFieldsE, true}, {gen_field::TimeDomainSelected, GenFieldsV::Text, 0, GenFieldsE, true},
      {gen_field::GenUnitType, GenFieldsV::Text, 0, GenFieldsE, true},     {gen_field::GenMWOrgMin, GenFieldsV::Real, 0, GenFieldsE, true},
      {gen_field::GenMWOrgMax, GenFieldsV::Real, 0, GenFieldsE, true},     {gen_field::GenMWIsUsingTempLimit, GenFieldsV::Text, 0, GenFieldsN, true},
      {gen_field::GenProdCostUnscaled, GenFieldsV::Real, 0, GenFieldsN, true},
      {gen_field::GenLPOrgUnscaledCost, GenFieldsV::Real, 0, GenFieldsN, true},
      {gen_field::GenLPDeltaUnscaledCost, GenFieldsV::Real, 0, GenFieldsN, true},
      {gen_field::GenUCColdStartTime, GenFieldsV::Real, 0, GenFieldsE, false}, {gen_field::GenUCMinDownTime, GenFieldsV::Real, 0, GenFieldsE, false},
      {gen_field::GenUCMinUpTime, GenFieldsV::Real, 0, GenFieldsE, false}, {gen_field::GenUCStartUpCostCold, GenFieldsV::Real, 0, GenFieldsE, false},
      {gen_field::GenUCStartUpCostWarm, GenFieldsV::Real, 0, GenFieldsE, false}, {gen_field::GenUCMustRun, GenFieldsV::Text, 0, GenFieldsE, false},
      {gen_field::GenUCNeverRun, GenFieldsV::Text, 0, GenFieldsE, false},  {gen_field::GenUCInclude, GenFieldsV::Text, 0, GenFieldsE, false},
      {gen_field::GenUCShutDownCost, GenFieldsV::Real, 0, GenFieldsE, false},
      {gen_field::GenLMPProfitScaled, GenFieldsV::Real, 0, GenFieldsN, true},
      {gen_field::OPFGenFastStartStatus, GenFieldsV::Text, 0, GenFieldsN, true}, {gen_field::IsOPFControl, GenFieldsV::Text, 0, GenFieldsN, true},
      {gen_field::GenTotalFixedCosts, GenFieldsV::Real, 0, GenFieldsN, true},
      {gen_field::PVTrackLimits, GenFieldsV::Text, 0, GenFieldsN, true},   {gen_field::QVTrackLimits, GenFieldsV::Text, 0, GenFieldsN, true},
      {gen_field::TSGenDelta, GenFieldsV::Real, 1, GenFieldsN, true},      {gen_field::TSGenW, GenFieldsV::Real, 0, GenFieldsN, true},
      {gen_field::TSGenMachineName, GenFieldsV::Text, 0, GenFieldsN, true}, {gen_field::TSGenExciterName, GenFieldsV::Text, 0, GenFieldsN, true},
      {gen_field::TSGenGovernorName, GenFieldsV::Text, 0, GenFieldsN, true},
      {gen_field::TSGenStabilizerName, GenFieldsV::Text, 0, GenFieldsN, true},
      {gen_field::GenNeutralGrounded, GenFieldsV::Text, 0, GenFieldsE, true}, {gen_field::GenSeqR, GenFieldsV::Real, 2, GenFieldsE, true},
      {gen_field::GenSeqX, GenFieldsV::Real, 2, GenFieldsE, true},         {gen_field::GenNeutralToGroundR, GenFieldsV::Real, 0, GenFieldsE, true},
      {gen_field::GenNeutralToGroundX, GenFieldsV::Real, 0, GenFieldsE, true}, {gen_field::TSGenEField, GenFieldsV::Real, 0, GenFieldsN, true},
      {gen_field::TSGenOtherName, GenFieldsV::Text, 0, GenFieldsN, true},  {gen_field::MarketPowerAnaValue, GenFieldsV::Real, 0, GenFieldsN, false},
  };
  return rows;
}

// A plain scan that returns the first match, so a second row with the same number would never be
// found. A null answer means the field is not the generator's own, and callers then turn to the
// base class.
const TGenRow* FindOwn(std::uint16_t t) {
  for (const TGenRow& r : OwnRows())
    if (r.Type == t) return &r;
  return nullptr;
}

std::string Var(std::uint16_t t) { return std::string(KyFieldCapRec(t).VariableName); }

// Locations count from 0 but points are shown from 1, padded to two characters so that captions
// line up: location 0 gives " 1" and location 9 gives "10".
std::u16string PointNumber(int location) {
  std::string n = std::to_string(location + 1);
  if (n.size() < 2) n.insert(0, 1, ' ');
  return UTF8ToWide(n);
}

// The look-up also reports a highest location, which is dropped here because the bound for the
// owner fields comes from their rows.
std::u16string OwnerNumber(int location) {
  int highest = 0;
  return UTF8ToWide(TDeviceOwnerList::GetOwnerFieldLocationText(location, highest));
}

// These tables are indexed directly by the stored state, so their order is tied to the stored
// numbers; SGGetFieldText checks the range first and answers an empty text beyond it. Within a
// table the first letters must differ, because PutDataText recognizes an entry by its first letter
// alone: "P", "pw" and "Piecewise Linear" all select the same cost model.
const char* const kCostModelText[] = {"Cubic", "Piecewise Linear", "None"};
const char* const kLPMWText[] = {"No", "If Agcable", "Yes"};
const char* const kLDCText[] = {"NO", "YES", "PostCTG"};
const char* const kPreventAGCText[] = {"NO", "YES", "RESPOND"};
const char* const kWindText[] = {"None", "Boundary Power Factor", "Constant Power Factor",
                                 "Follow Min Mvar Capability"};

// Upper-cases and trims first, so " yes" gives Y. A blank text gives the null character, which
// lets each caller decide what blank means: GenLPMW keeps its state, while CTGMakeUpGen is
// cleared.
char FirstLetter(const std::string& text) {
  const std::string t = UpperTrim(text);
  return t.empty() ? '\0' : t[0];
}

// PutDataText and Toggle reach this at their end. A branch that changes data and returns earlier
// has to call it itself, as the unit-commitment and fault data branches do, or the change would go
// unrecorded. A unit that belongs to no case has nothing to mark.
void MarkModified(const TGen& gen) {
  if (TPowerSystem* ps = gen.GetCase()) {
    ps->SetModified(true);
    ps->MarkCaseModified();
  }
}

// The field-type table's caption stands in for a text the caption store lacks, with ":" and
// the location for a location above 0; the secondary text of the bid and ownership fields
// (their variable with ":1" after the point or owner number) then stays empty.
std::u16string OwnStandIn(std::uint16_t fieldType, const std::string& variable) {
  const std::size_t colon = variable.find(':');
  if (colon == std::string::npos) return FieldTypeCaption(fieldType);
  if (fieldType == gen_field::GenBidMW || fieldType == gen_field::GenBidMWHR || fieldType == gen_field::OwnPercent) return {};
  return FieldTypeCaption(fieldType) + UTF8ToWide(variable.substr(colon));
}

// The caption, header or description text of an own field at a location through the
// look-up (object type "Gen", variable name).
template <class Lookup>
std::u16string OwnFieldText(std::uint16_t t, int location, Lookup lookup) {
  static const char16_t* const kPhase[] = {u" A", u" B", u" C"};
  static const char16_t* const kSequence[] = {u" +", u" -", u" 0"};
  // Keeps the index of the suffix tables between 0 and 2: -1 becomes 0 and 7 becomes 2. The clamp
  // is needed because SGGetColHeader and sgGetFieldDescription pass the location on without
  // comparing it with the row.
  const auto k = static_cast<std::size_t>(location < 0 ? 0 : location > 2 ? 2 : location);
  switch (t) {
    case gen_field::GenBidMW:
    case gen_field::GenBidMWHR:
      // The caption is put together from the main text, the point number and the secondary text,
      // so location 2 reads as the main text, " 3", a space and the text stored under the ":1"
      // variable.
      return lookup(Var(t)) + PointNumber(location) + u" " + lookup(Var(t) + ":1");
    case gen_field::OwnerNum:
    case gen_field::OwnerName:
      return lookup(Var(t)) + OwnerNumber(location);
    case gen_field::OwnPercent:
      return lookup(Var(t)) + OwnerNumber(location) + lookup(Var(t) + ":1");
    case gen_field::ABCPhaseI:
    case gen_field::ABCPhaseAngle:
      return lookup(Var(t)) + kPhase[k];
    case gen_field::FltSeqI:
    case gen_field::FltSeqAngle:
      return lookup(Var(t)) + kSequence[k];
    case gen_field::PVTrackLimits:
    case gen_field::QVTrackLimits:
      // Locations from 1 name the steps of the PV or QV step list, which the PV and QV
      // tools fill; without a list there is no step to name.
      if (location >= 1) return {};
      break;
    default:
      break;
  }
  return lookup(KyObjectFieldVariableName(t, location));
}

// A unit that is not online at the slack bus changes the structure the solution uses.
void MarkStructureIfOffAtSlack(const TGen& gen) {
  // Looks at the unit's status as it is now, so it has to run after ChangeStatus; called before,
  // it would judge the old status. Units without a case or a bus are passed over.
  TPowerSystem* ps = gen.GetCase();
  const TBus* bus = gen.GetBus();
  if (ps && bus && !gen.IsOnline(false) && bus->GetBusType() == KyBusTypeSlack)
    ps->SetTopologyChanged(true);
}

// Whether the bid curves follow a new fuel cost. Batch entries (no messages) rescale; with
// messages the case's remembered answer decides, and while it still says ask the user is
// asked when the unit has a curve to rescale. Without a user the curves are rescaled and
// nothing is remembered.
bool RescaleBidsForNewFuelCost(const TGen& gen, TPowerSystem* ps) {
  if (!ShowPutDataMessages()) return true;
  const TKyFuelCostRescaleAnswer memory =
      ps ? ps->GetFuelCostRescaleAnswer() : TKyFuelCostRescaleAnswer::Ask;
  if (memory == TKyFuelCostRescaleAnswer::YesToAll) return true;
  if (memory == TKyFuelCostRescaleAnswer::NoToAll) return false;
  // Asked after the remembered answers but before the dialog, so a unit without bid curves does
  // not interrupt the user and leaves the case's memory at ask.
  if (!gen.HasBidCurves()) return true;  // nothing to rescale, nothing to ask
  constexpr std::string_view key = "KYS_Msg_YouhavechangedtheunitfuelcostvalueWouldyouliketoup";
  WideString text = GetMsgText("Globals", std::string(key) + ":1");
  text += u"\n\n";
  text += GetMsgText("Globals", std::string(key) + ":2");
  const int answer =
      KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnYesToAll | KyBtnNoToAll,
                   0, KyResultYes, false);
  // Just the two answers meant for all units are remembered in the case. A plain yes or no holds
  // for this entry, and the next unit asks again.
  if (ps && answer == KyResultYesToAll)
    ps->SetFuelCostRescaleAnswer(TKyFuelCostRescaleAnswer::YesToAll);
  if (ps && answer == KyResultNoToAll)
    ps->SetFuelCostRescaleAnswer(TKyFuelCostRescaleAnswer::NoToAll);
  // Whatever is not one of the two yes answers, such as a dialog that was dismissed, leaves the
  // bid curves as they are; the new fuel cost itself is still stored by the caller.
  return answer == KyResultYes || answer == KyResultYesToAll;
}

}  // namespace

// Lists the fields to offer: first the bus fields, which can never be entered through the
// generator, then the own rows marked as offered, with the value kind, highest location and level
// of their row. Hidden bus fields and rows with Offered false do not appear, although requests for
// their values are answered.
std::vector<TKyFieldDef> GenFieldRows() {
  std::vector<TKyFieldDef> rows;
  for (std::uint16_t t : {gen_field::BusNum, gen_field::BusPUVolt, gen_field::BusKVVolt, gen_field::BusNomVolt, gen_field::BusMCMW,
                          gen_field::IslandNumber, gen_field::SubNum, gen_field::BusName, gen_field::SAName, gen_field::SubName,
                          gen_field::SubID, gen_field::BusNameNomVolt}) {
    const bool text = t == gen_field::BusName || t == gen_field::SAName || t == gen_field::SubName || t == gen_field::SubID ||
                      t == gen_field::BusNameNomVolt;
    rows.push_back(ElementFieldRow(t, text ? GenFieldsV::Text : GenFieldsV::Real, 0, GenFieldsN));
  }
  for (const TGenRow& r : OwnRows()) {
    if (!r.Offered) continue;
    TKyFieldDef d = ElementFieldRow(r.Type, r.Value, r.Highest, r.Level);
    // Goes together with SGGetFieldAvail, which gives the bid fields no caption unless restricted
    // fields are being offered or a linear model list is open.
    d.Restricted = IsBid(r.Type);
    rows.push_back(d);
  }
  return rows;
}

// ---------------------------------------------------------------------------------------
// Captions

std::u16string TGenClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                          int& highestLocation,
                                          const IKyObjectDataModel* model) const {
  // GE EPC fields: from the device's GE records.
  if (IsGERecordField(TGEGen::Prototype(), fieldType))
    return GEFieldAvail(TGEGen::Prototype(), fieldType, location, highestLocation);
  // Set before the tests that can leave early, so a refused field or location reports 0. The row's
  // highest location is written only once the caption is certain to be given.
  highestLocation = 0;
  // Must stay ahead of the next test, because IsBusField accepts the hidden fields too and would
  // give them a caption.
  if (IsHiddenBusField(fieldType)) return {};
  if (IsBusField(fieldType)) return BusFieldCaption(fieldType, location, model);
  // A row that exists but is not offered is treated as if it were missing here, which leaves the
  // caption to the base class.
  if (const TGenRow* r = FindOwn(fieldType); r && r->Offered) {
    if (location < 0 || location > r->Highest) return {};
    if (IsBid(fieldType) && !KyOfferRestrictedFields() && KyOpenLinearModelLists() == 0) return {};
    highestLocation = r->Highest;
    return OwnFieldText(fieldType, location,
                        [fieldType](const std::string& v) { return StoredFieldTextOr(0, kGenType, v, OwnStandIn(fieldType, v)); });
  }
  return TPSShuntObjectWithOPFReserveClass::SGGetFieldAvail(fieldType, location,
                                                            highestLocation, model);
}

std::u16string TGenClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                         const IKyObjectDataModel* model) const {
  if (IsGERecordField(TGEGen::Prototype(), fieldType)) return TGEGen::Prototype().ColHeader(fieldType, location);
  if (IsBusField(fieldType)) return BusFieldColHeader(fieldType, model);
  // Less strict than the caption: the row need not be offered and the location is not checked, so
  // a column for a field that is answered but not offered still gets its header.
  if (FindOwn(fieldType))
    return OwnFieldText(fieldType, location,
                        [fieldType](const std::string& v) { return StoredFieldTextOr(1, kGenType, v, OwnStandIn(fieldType, v)); });
  return TPSShuntObjectWithOPFReserveClass::SGGetColHeader(fieldType, location, model);
}

std::u16string TGenClass::sgGetFieldDescription(std::uint16_t fieldType, int location) const {
  if (IsGERecordField(TGEGen::Prototype(), fieldType)) return TGEGen::Prototype().Description(fieldType, location);
  if (IsBusField(fieldType)) return BusFieldDescription(fieldType);
  if (FindOwn(fieldType))
    return OwnFieldText(fieldType, location,
                        [fieldType](const std::string& v) { return StoredFieldTextOr(2, kGenType, v, OwnStandIn(fieldType, v)); });
  return TPSShuntObjectWithOPFReserveClass::sgGetFieldDescription(fieldType, location);
}

// The base class fills the list first, so its fields come ahead of these five, which are added at
// location 0.
void TGenClass::GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const {
  TPSShuntObjectWithOPFReserveClass::GetListOfCommonlyUsedFieldTypes(list);
  for (std::uint16_t t : {gen_field::GenMW, gen_field::GenMVR, gen_field::GenAGCAble, gen_field::GenAVRAble, gen_field::GenVoltSet})
    list.AddField(t, 0);
}

// ---------------------------------------------------------------------------------------
// Fault data

TGenSC TGenSC::DefaultsOf(const TGen& gen) {
  TGenSC d;
  // The three sequences all start from the generator's own internal impedance, resistance from
  // index 0 and reactance from index 1. The defaults therefore move with that impedance; the
  // neutral values keep what a new TGenSC holds.
  for (std::size_t k = 0; k < 3; ++k) {
    d.SeqR[k] = gen.GetImpedanceValue(0);
    d.SeqX[k] = gen.GetImpedanceValue(1);
  }
  return d;
}

// Compares exactly, without a tolerance. That works because the default values and the stored
// positive sequence are both read through GetImpedanceValue, so equal impedances have identical
// digits.
bool TGenSC::IsDefault(const TGen& gen) const {
  const TGenSC d = DefaultsOf(gen);
  return NeutralGrounded == d.NeutralGrounded && NeutralR == d.NeutralR &&
         NeutralX == d.NeutralX && SeqR == d.SeqR && SeqX == d.SeqX;
}

// Keeps the rule that a null fault_ means the fault data are all at their defaults. Readers count
// on it: without a record SGGetValue reports no value for the sequence and neutral fields and
// SGGetFieldText gives an empty grounding text. Entering the defaults again thus removes the
// record.
void TGen::SetFaultRecord(const TGenSC& record) {
  if (record.IsDefault(*this))
    fault_.reset();
  else
    fault_ = std::make_unique<TGenSC>(record);
}

// Three-phase current from apparent power, in kA when the arguments are kV and MVA: 100 MVA at 138
// kV is 100 / (138 * 1.732), about 0.418 kA. A voltage of 0 gives 0 instead of a division by zero.
double TGen::CurrentFromMVA(double kv, double mva) {
  return kv != 0 ? mva / (kv * std::sqrt(3.0)) : 0.0;
}

// ---------------------------------------------------------------------------------------
// Values. Quantities the base-case record keeps answer by value kind (0 present, 1 base
// case, 2 present minus base case); without a record every kind is the present value.

long double TGen::SGGetValue(std::uint16_t fieldType, int location, int mode,
                             bool& valid) const {
  // Cleared first so that each early return for a missing bus or a wrong location reports no value
  // without further care.
  valid = false;
  TBus* bus = GetBus();
  if (IsBusField(fieldType)) {
    if (location != 0) return 0;
    return bus ? bus->SGGetValue(fieldType, 0, mode, valid) : 0.0L;
  }
  const TGenRow* r = FindOwn(fieldType);
  if (!r) return TPSShuntObjectWithOPFReserve::SGGetValue(fieldType, location, mode, valid);
  if (location < 0 || (location > r->Highest && !AnyLocation(fieldType))) return 0;
  const double base = GetDisplaySBase();
  const TPowerSystem* ps = GetCase();
  const int display = GetModelMode();
  // From here on a value counts as held unless a case says otherwise. A case with nothing to
  // answer leaves the switch with break and reaches the end, where the flag is cleared again; a
  // case that returns must set the flag itself if its value may be missing.
  valid = true;
  // These values follow the view the case is showing, not the value kind the caller asked for.
  if (const int uc = UCValueIndex(fieldType); uc >= 0) return GetUCValueOf(uc, display);
  switch (fieldType) {
    case gen_field::ABCPhaseI:
    case gen_field::ABCPhaseAngle:
    case gen_field::FltSeqI:
    case gen_field::FltSeqAngle: {
      // Four fields share one request to the fault solver: phase or sequence current, and its
      // magnitude or angle. Locations 0 to 2 become 1 to 3, and FaultFieldValue decides through
      // its answer whether there is a result at all.
      const bool phase = fieldType == gen_field::ABCPhaseI || fieldType == gen_field::ABCPhaseAngle;
      const bool angle = fieldType == gen_field::ABCPhaseAngle || fieldType == gen_field::FltSeqAngle;
      double v = 0;
      valid = FaultFieldValue(ps, angle, true, bus ? bus->GetKnownNomVolt() : 0,
                              [&](const IKyFaultSolver& s, std::complex<double>& z) {
                                return s.GenFaultCurrent(*this, phase, location + 1, z);
                              },
                              v);
      return v;
    }
    case gen_field::GenInternalVolt:
      valid = false;
      return 0;
    case gen_field::GenStatus:
      // The record answers for the base case alone. In the difference kind the present status is
      // returned, not a subtraction of the two.
      if (mode == 1 && baseCase_) return baseCase_->Online ? 1 : 0;
      return status_;
    // Each power leaves as per unit times the display base: 0.5 per unit on a base of 100 gives 50
    // MW. PutDataText divides by the same base, so the two have to change together.
    case gen_field::GenMW: return GetMWOf(mode) * base;
    case gen_field::GenMWMin: return GetMWMinOf(mode) * base;
    case gen_field::GenMWMax: return GetMWMaxOf(mode) * base;
    case gen_field::GenMVR: return GetMvarOf(mode) * base;
    case gen_field::GenMVRMin: return GetMvarMinOf(mode) * base;
    case gen_field::GenMVRMax: return GetMvarMaxOf(mode) * base;
    case gen_field::GenMVA: return GetMVAOf(mode) * base;
    case gen_field::GenMWOrgMin: return GetMWOrgMinOf(mode) * base;
    case gen_field::GenMWOrgMax: return GetMWOrgMaxOf(mode) * base;
    case gen_field::GenParFac: return GetParFac(location);
    case gen_field::GenVoltSet: return GetVoltSetpointOf(mode);
    case gen_field::GenFuelCost: return fuelCost_;
    case gen_field::GenFixedCost: return fixedCost_;
    case gen_field::GenVariableOM: return variableOM_;
    case gen_field::GenExtraOMCost: return extraOMCost_;
    case gen_field::GenExtraFuelCost: return extraFuelCost_;
    case gen_field::GenCostMultiplier: return costMultiplier_;
    case gen_field::GenZR: case gen_field::GenZX: case gen_field::GenStepR: case gen_field::GenStepX: case gen_field::GenStepTap:
      // The field number gives the index: GenStepX is 476, less 473 is index 3.
      return impedance_[static_cast<std::size_t>(fieldType - gen_field::GenZR)];
    case gen_field::GenMVABase: return mvaBase_;
    case gen_field::GenProdCost: return GetCostOf(mode, true);
    case gen_field::GenProdCostUnscaled: return GetCostOf(mode, false);
    case gen_field::GenICost: {
      const double present = GetIncrementalCost(true, false, true, location == 1, false,
                                                GetMW(false));
      return OfKind(mode, present, baseCase_ ? baseCase_->IncrementalCost : 0.0);
    }
    case gen_field::GenMCost: return GetMarginalCostOf(mode);
    case gen_field::GenPTDF: return static_cast<double>(ptdf_) * 100.0;
    case gen_field::GenTotalFixedCosts: return GetTotalFixedCosts();
    case gen_field::GenLPOrgMW:
    case gen_field::GenLPDeltaMW: {
      // Without held initial values the start is the output in the present view, so a change asked
      // for in that same view comes out as 0 and not as the full output.
      const double org = OPFInitialValuesHeld(ps) ? lpOrgMW_ : GetMWOf(display);
      return (fieldType == gen_field::GenLPOrgMW ? org : GetMWOf(mode) - org) * base;
    }
    case gen_field::GenLPOrgCost:
    case gen_field::GenLPDeltaCost:
    case gen_field::GenLPOrgUnscaledCost:
    case gen_field::GenLPDeltaUnscaledCost: {
      const bool extras = fieldType == gen_field::GenLPOrgCost || fieldType == gen_field::GenLPDeltaCost;
      // Works like the MW fields above: the cost of the present view stands in for the initial
      // cost. The flag selects the cost with or without the extras, and both sides of the
      // difference use the same choice.
      const double org =
          OPFInitialValuesHeld(ps) ? GetLPOrgCost(extras) : GetCostOf(display, extras);
      const bool isOrg = fieldType == gen_field::GenLPOrgCost || fieldType == gen_field::GenLPOrgUnscaledCost;
      return isOrg ? org : GetCostOf(mode, extras) - org;
    }
    case gen_field::GenLMPProfitUnscaled:
    case gen_field::GenLMPProfitScaled: {
      const bool extras = fieldType == gen_field::GenLMPProfitScaled;
      const double price = bus ? bus->GetMCMW() : 0.0;
      const double present = GetProfit(extras, false, price, GetMW(false));
      // Without a base-case record the base-case and difference kinds also answer the present
      // profit, in keeping with the other recorded quantities.
      if (!baseCase_ || (mode != 1 && mode != 2)) return present;
      bool ok = false;
      const double basePrice =
          bus ? static_cast<double>(bus->SGGetValue(gen_field::BusMCMW, 0, 1, ok)) : 0.0;
      // The record keeps output and cost but no profit, so it is worked out again with the
      // base-case price of the bus: 1.0 per unit on a system base of 100 at a price of 20 with a
      // cost of 1500 gives 500. Cost index 1 includes the extras, index 0 does not, and a unit
      // that was off earned 0.
      const double baseProfit =
          baseCase_->Online
              ? GetSBase() * baseCase_->MW * basePrice - baseCase_->Cost[extras ? 1 : 0]
              : 0.0;
      return mode == 1 ? baseProfit : present - baseProfit;
    }
    case gen_field::OwnerNum:
    case gen_field::OwnPercent:
      // Locations count from 0 and owners from 1. A place beyond the last owner has no value,
      // which is not the same as a share of 0.
      if (location + 1 > OwnerCount()) break;
      return fieldType == gen_field::OwnerNum ? GetOwnerNumber(location + 1)
                                      : GetOwnerPercent(location + 1);
    // The room between two singles is the difference of the numbers they were given: a unit
    // at 0 Mvar with a maximum of 15 has 15 Mvar to raise, not the 15.0000006 of the singles
    // widened.
    case gen_field::GenMaxVarInc:
      return MaxVarChange(1) > 0 ? std::max(0.0, GivenNumber(mvarMax_) - GivenNumber(GetMvar(false))) * base : 0.0;
    case gen_field::GenMaxVarDec:
      // The mirror of the case above: at 5 Mvar with a minimum of -10 there are 15 Mvar to lower.
      // A unit already below its minimum gives 0 and not a negative room.
      return MaxVarChange(-1) > 0 ? std::max(0.0, GivenNumber(GetMvar(false)) - GivenNumber(mvarMin_)) * base : 0.0;
    case gen_field::GenBidMW:
    case gen_field::GenBidMWHR: {
      // The bid chain counts points from 1. Whether the point exists comes back with the value and
      // becomes the validity; MW are scaled by the base, prices are returned as stored.
      const TGenBidViewValue v = fieldType == gen_field::GenBidMW
                                     ? TGenBid::GetNthMWByView(0, location + 1, bid_, nullptr)
                                     : TGenBid::GetNthPriceByView(0, location + 1, bid_, nullptr);
      valid = v.Available;
      return fieldType == gen_field::GenBidMW ? v.Value * base : v.Value;
    }
    case gen_field::GenCostCurvePoints: return TGenBid::ChainCount(bid_);
    case gen_field::GenRegNum: {
      // A null regBus_ means that the unit regulates its own terminal bus. The same fallback is
      // used by the other regulation fields and by their texts, so the number, name, voltage and
      // error describe the same bus.
      const TBus* reg = regBus_ ? regBus_ : bus;
      valid = reg != nullptr;
      return reg ? reg->GetBusNum() : 0;
    }
    case gen_field::GenRegPUVolt: {
      const TBus* reg = regBus_ ? regBus_ : bus;
      valid = reg != nullptr;
      return reg ? reg->GetVoltPUOf(mode) : 0.0;
    }
    case gen_field::GenRegKVVolt: {
      const TBus* reg = regBus_ ? regBus_ : bus;
      valid = reg != nullptr;
      return reg ? reg->GetVoltPUOf(mode) * reg->GetNomVolt() : 0.0;
    }
    case gen_field::GenRegError: {
      const TBus* reg = regBus_ ? regBus_ : bus;
      valid = reg != nullptr;
      // Positive when the regulated voltage is above the set point: 0.98 against a set point of
      // 1.00 gives -0.02.
      return reg ? reg->GetVoltPUOf(mode) - GetVoltSetpointOf(mode) : 0.0;
    }
    case gen_field::GenRMPCT: return std::max(rmpct_, 0.00001F);
    case gen_field::GenAVRRange: return (GivenNumber(GetMvarMaxOf(mode)) - GivenNumber(GetMvarMinOf(mode))) * base;
    case gen_field::CTGMakeUpGen:
      // A negative stored value means that nothing was specified and is reported as no value,
      // while 0 is a real entry. Location 0 is in MW and location 1 in percent of the maximum
      // output: 0.2 per unit with a maximum of 0.8 gives 25. A maximum of 0 gives 0 percent and
      // avoids the division.
      if (ctgMakeUpGen_ < 0) break;
      if (location == 0) return ctgMakeUpGen_ * base;
      return ctgMakeUpGen_ > 0 && mwMax_ > 0 ? ctgMakeUpGen_ / mwMax_ * 100.0 : 0.0;
    case gen_field::GenXLDCRCC: return xLDCRCC_;
    case gen_field::GenQPRatio: {
      const double mw = GetMWOf(mode);
      // The ratio has no meaning at 0 MW, so the field is reported as having no value there.
      if (mw == 0) break;
      return GetMvarOf(mode) / mw;
    }
    case gen_field::GenMWRampLimit: return GetMWRampLimit(location);
    case gen_field::GenWindPowerFactor: return windPF_;
    case gen_field::GenLODFMW: {
      // The internal reactance and the step-up reactance in series, both on the unit's own MVA
      // base. Dividing mvaBase_ by the system base times x moves the susceptance to the system
      // base: x of 0.25, a unit base of 200 and a system base of 100 give 8. With a factor of 1
      // and an angle of 0.01 rad the answer is -0.08 per unit, or -8 MW on a display base of 100.
      // The test after this keeps all divisors away from 0.
      const double x = static_cast<double>(impedance_[1]) + impedance_[3];
      if (!IsOnline(false) || x == 0 || mvaBase_ == 0 || !bus || GetSBase() == 0) return 0.0;
      // The bus's own LODF angle (radians), scaled by the outage's flow multiplier here.
      return -CaseLODFFactor(ps) * bus->GetLODFAngle() * mvaBase_ / (GetSBase() * x) * base;
    }
    case gen_field::TSGenDelta:
    case gen_field::TSGenW:
    case gen_field::TSGenEField: {
      TTSGenResult result;
      // A stability result has precedence. Without one the power flow stands in: speed 0, the bus
      // voltage for the field voltage and the bus angle for the rotor angle. The angle is in
      // degrees at location 0 and in radians at location 1 in both situations.
      if (GetTSGenResult(*this, result)) {
        if (fieldType == gen_field::TSGenW) return result.Speed;
        if (fieldType == gen_field::TSGenEField) return result.FieldVoltage;
        return location == 0 ? result.RotorAngle * 57.29577951308232 : result.RotorAngle;
      }
      if (fieldType == gen_field::TSGenW) return 0.0;
      if (!bus) break;
      if (fieldType == gen_field::TSGenEField) return bus->GetVoltPU();
      return location == 0 ? bus->GetAngleRad() * 57.29577951308232 : bus->GetAngleRad();
    }
    case gen_field::GenSeqR:
    case gen_field::GenSeqX:
    case gen_field::GenNeutralToGroundR:
    case gen_field::GenNeutralToGroundX: {
      if (!fault_) break;
      const auto k = static_cast<std::size_t>(location);
      // Location 0 is the positive sequence: the generator's own internal impedance.
      if (k == 0 && (fieldType == gen_field::GenSeqR || fieldType == gen_field::GenSeqX))
        return GetImpedanceValue(fieldType == gen_field::GenSeqR ? 0 : 1);
      if (fieldType == gen_field::GenSeqR) return fault_->SeqR[k];
      if (fieldType == gen_field::GenSeqX) return fault_->SeqX[k];
      return fieldType == gen_field::GenNeutralToGroundR ? fault_->NeutralR : fault_->NeutralX;
    }
    case gen_field::MarketPowerAnaValue: {
      const IKyCaseMarketPower* analysis = ps ? ps->GetMarketPower() : nullptr;
      return analysis ? analysis->GeneratorValue(this, location) : 0.0;
    }
    default:
      // Fault results and the internal voltage: none held.
      break;
  }
  // The common end for cases that left the switch with break; it takes back the validity set
  // before the switch.
  valid = false;
  return 0;
}

// Composes the generator's line for a bus report from fixed-width columns, so a change of one
// width shifts whatever follows it. With the DC approximation the Mvar, the state letter and the
// MVA are left out, since it has no reactive power to report.
std::string TGen::ReportLine(int kind, bool dc) const {
  (void)kind;
  const double base = GetDisplaySBase();
  std::string line = " GENERATOR " + LeftJustifyText(GetID(), 2) + std::string(13, ' ');
  line += FormatRealWithDecimalsDot(8, 2, GetMW(false) * base);
  if (!dc) {
    line += FormatRealWithDecimalsDot(8, 2, GetMvar(false) * base);
    const double tol = static_cast<double>(TTesSolutionOptions::getConvergenceTol());
    char state = ' ';
    // The first matching test wins. R marks a unit regulating voltage, N one with AVR off, and H
    // and L one within the tolerance of its upper or lower var limit; offline units and those
    // within their range get a blank. H is tested before L, so a unit whose limits coincide reads
    // H. The tolerance and the vars are both per unit and need no scaling.
    if (RegulatesVoltage()) state = 'R';
    else if (!IsOnline(false)) state = ' ';
    else if (!GetAVR()) state = 'N';
    else if (mvar_ >= mvarMax_ - tol) state = 'H';
    else if (mvar_ <= mvarMin_ + tol) state = 'L';
    line += state;
    line += FormatRealWithDecimalsDot(7, 1, std::hypot(GetMW(false), GetMvar(false)) * base);
  }
  std::string reason;
  // Goes through CheckValidity in the shown view, so a base-case report marks a unit that was off
  // in the base case even if it is on now.
  if (CheckValidity(GetModelMode(), gen_field::GenStatus, 0, reason) <= 0) line += " (OPEN)";
  return line;
}

// Fields with words, flags or names are answered in the switch, and those that break out of it or
// have no case are formatted from SGGetValue in the view being shown. An empty text means there is
// nothing to show, which covers unknown locations, missing buses and values reported as not valid.
std::string TGen::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                 std::uint8_t decimals, int reserved) const {
  if (IsGERecordField(TGEGen::Prototype(), fieldType))
    return geGen_ ? geGen_->FieldText(fieldType, location, width, decimals) : std::string();
  TBus* bus = GetBus();
  if (IsBusField(fieldType)) {
    if (location != 0) return {};
    return bus ? bus->SGGetField(fieldType, 0, width, decimals, reserved) : std::string();
  }
  const TGenRow* r = FindOwn(fieldType);
  if (!r)
    return TPSShuntObjectWithOPFReserve::SGGetFieldText(fieldType, location, width, decimals,
                                                        reserved);
  if (location < 0 || (location > r->Highest && !AnyLocation(fieldType))) return {};
  std::string reason;
  const int display = GetModelMode();
  // In the difference view both states are shown, the present one and the one of the base case, as
  // a difference of two flags has no number.
  if (const int bit = UCFlagBit(fieldType)) {
    if (display == 2 && baseCase_)
      return KyBooleansToYesNo(GetUCFlagOf(bit, 0), GetUCFlagOf(bit, 1));
    return KyBooleanToYesNo(GetUCFlagOf(bit, display));
  }
  TTSGenModelFamily family{};
  if (ModelFamilyOfField(fieldType, family)) return ModelNameOf(family, location);
  switch (fieldType) {
    case gen_field::GenID: return GetID();
    case gen_field::GenStatus: {
      // The difference view is checked as the present case first. The base-case state is then
      // added after a bar only if it differs: a unit closed now and open in the base case reads
      // "Closed|Open". ShowsBaseCaseText compares against this text, so entry understands such a
      // text when it is written back.
      const std::string present =
          CheckValidity(display == 2 ? 0 : display, gen_field::GenStatus, 0, reason) > 0 ? "Closed"
                                                                                : "Open";
      if (display != 2 || !baseCase_) return present;
      const std::string baseText = baseCase_->Online ? "Closed" : "Open";
      return baseText == present ? present : present + "|" + baseText;
    }
    case gen_field::OwnerNum:
      if (location + 1 > OwnerCount()) return {};
      return std::to_string(GetOwnerNumber(location + 1));
    case gen_field::OwnerName: {
      if (location + 1 > OwnerCount()) return {};
      // The name comes from the linked owner object if there is one, otherwise the owner is sought
      // in the case by number. An owner found in neither way gives an empty name, although its
      // number is still shown.
      if (const TOwnerObject* owner = GetOwner(location + 1)) return owner->GetName();
      const TPowerSystem* ps = GetCase();
      const TOwnerObject* owner =
          ps ? ps->GetOwnerByNumber(GetOwnerNumber(location + 1)) : nullptr;
      return owner ? owner->GetName() : std::string();
    }
    case gen_field::PVMonGenMW: return KyBooleanToYesNo(GetPVMonMW());
    case gen_field::PVMonGenMVR: return KyBooleanToYesNo(GetPVMonMvar());
    case gen_field::PVMonGenMVRReserve: return KyBooleanToYesNo(GetPVMonMvarReserve());
    case gen_field::Convex: return KyBooleanToYesNo(IsCostCurveConvex());
    case gen_field::GenFuelType: return FuelTypeText(fuelType_);
    case gen_field::GenUnitType: return UnitTypeText(unitType_);
    case gen_field::GenOPFFastStart: return KyBooleanToYesNo(GetOPFFastStart());
    case gen_field::TimeDomainSelected: return KyBooleanToYesNo(GetTimeDomainSelected());
    case gen_field::GenMWIsUsingTempLimit: return KyBooleanToYesNo(IsUsingTempLimit());
    case gen_field::IsOPFControl: return KyBooleanToYesNo(GetOPFStateBit(KyGenOPFBitOPFControl));
    case gen_field::OPFGenFastStartStatus: {
      const bool before = GetOPFStateBit(KyGenOPFBitStatusBefore);
      const bool after = GetOPFStateBit(KyGenOPFBitStatusAfter);
      // Rounding is judged before the plain status change: a unit rounded and now off was rounded
      // off, and a unit rounded and still on was raised to its minimum, with the earlier status
      // deciding whether it was also switched on. Without rounding a text appears just when the
      // status before and after differs.
      if (GetOPFStateBit(KyGenOPFBitRounded)) {
        if (!after) return "Rounded off by OPF";
        return before ? "Rounded up to min MW by OPF" : "Set on and rounded up to min MW by OPF";
      }
      if (before == after) return {};
      return after ? "Set on by OPF" : "Set off by OPF";
    }
    case gen_field::PVTrackLimits:
    case gen_field::QVTrackLimits: {
      // The var-limit state at the n-th point of the last PV or QV run.
      const bool pv = fieldType == gen_field::PVTrackLimits;
      float step = 0;
      // Reports whether the run has a point at this location. These fields have no fixed number of
      // places, so the empty text is what tells a reader that the list has ended.
      if (!RunParameterAt(pv, location, step)) return {};
      return TrackStateText(pv ? KyTrackKindPV : KyTrackKindQV, step);
    }
    case gen_field::GenNeutralGrounded:
      return fault_ ? KyBooleanToYesNo(fault_->NeutralGrounded) : std::string();
    case gen_field::pvMonVQSense:
      return {};
    case gen_field::ABCPhaseI:
    case gen_field::ABCPhaseAngle:
    case gen_field::FltSeqI:
    case gen_field::FltSeqAngle:
    case gen_field::GenInternalVolt: {
      // Fault results of the generator (none without a fault analysis run).
      bool valid = false;
      const long double v = SGGetValue(fieldType, location, 0, valid);
      return valid ? FormatRealWithDecimals(width, decimals, static_cast<double>(v)) : std::string();
    }
    case gen_field::GenAGCAble:
      return location == 1 ? (GetAGC() ? "AGC ON" : "AGC OFF") : KyBooleanToYesNo(GetAGC());
    case gen_field::GenAVRAble:
      // Location 1 shows the control state instead of yes or no, with "AVR LIM" for a unit on AVR
      // that stands at a var limit. PutDataText refuses entries at this location, as the state is
      // a result.
      if (location == 1) return GetAVR() ? (GetAtVarLimit() ? "AVR LIM" : "AVR ON") : "AVR OFF";
      return KyBooleanToYesNo(GetAVR());
    case gen_field::GenEnforceMWLimits: return KyBooleanToYesNo(GetEnforceMWLimits());
    case gen_field::GenCostModel: return costModel_ <= 2 ? kCostModelText[costModel_] : "";
    case gen_field::GenLPMW: return lpMW_ <= 2 ? kLPMWText[lpMW_] : "";
    case gen_field::GenRegName: {
      const TBus* reg = regBus_ ? regBus_ : bus;
      return reg ? reg->GetName() : std::string();
    }
    case gen_field::GenRegNum: {
      const TBus* reg = regBus_ ? regBus_ : bus;
      // Location 1: the head of the regulated bus's regulation group, when it has one.
      if (reg && location == 1 && reg->GetRegHeadBus()) reg = reg->GetRegHeadBus();
      return reg ? std::to_string(reg->GetBusNum()) : std::string();
    }
    case gen_field::BusPout: return ReportLine(GetModelMode(), TPowerSystem::UseDCApprox());
    case gen_field::BusObjectOnline: return KyBooleanToYesNo(IsOnline(false));
    case gen_field::GenUseCapCurve: return KyBooleanToYesNo(GetUseCapCurve());
    case gen_field::GenUseLDCRCC: return useLDCRCC_ <= 2 ? kLDCText[useLDCRCC_] : "";
    case gen_field::DevOwnerDefault: return KyBooleanToYesNo(HasDefaultOwner());
    case gen_field::GenPostCTGPreventAGC:
      return postCTGPreventAGC_ <= 2 ? kPreventAGCText[postCTGPreventAGC_] : "";
    case gen_field::GenWindControlMode: return windMode_ <= 3 ? kWindText[windMode_] : "";
    case gen_field::GenParFac:
      // A negative second factor means that it follows the first one. The text "same" can be
      // written back, since entry takes a first letter S as this state.
      if (location == 1 && parFac2_ < 0) return "same";
      break;
    case gen_field::GenCostCurvePoints: return std::to_string(TGenBid::ChainCount(bid_));
    default: break;
  }
  bool valid = false;
  const long double value = SGGetValue(fieldType, location, GetModelMode(), valid);
  if (!valid) return {};
  return FormatRealWithDecimalsDot(width, decimals, static_cast<double>(value));
}

int TGen::FieldLocationKind(std::uint16_t fieldType) const {
  if (fieldType == gen_field::GenBidMW || fieldType == gen_field::GenBidMWHR) return 2;
  return TPSShuntObjectWithOPFReserve::FieldLocationKind(fieldType);
}

// For these two a blank is an entry with a meaning of its own: PutDataText stores -1, which stands
// for the same factor or for no make-up amount. If they were not listed here, the decision on a
// blank would be left to the base class.
bool TGen::AcceptsBlankEntry(std::uint16_t fieldType, int location) const {
  if ((fieldType == gen_field::GenParFac && location == 1) || fieldType == gen_field::CTGMakeUpGen) return true;
  return TPSShuntObjectWithOPFReserve::AcceptsBlankEntry(fieldType, location);
}

// Compares in the view being shown, so limits and output come from the same kind of value. Being
// beyond a limit counts as being at it: 52 MW with a maximum of 50 marks the maximum. The
// incremental cost is marked at both ends of the MW range.
bool TGen::IsFieldAtLimit(std::uint16_t fieldType, int location) const {
  const int kind = GetModelMode();
  switch (fieldType) {
    case gen_field::GenMWMin: return GetMWMinOf(kind) >= GetMWOf(kind);
    case gen_field::GenMWMax: return GetMWOf(kind) >= GetMWMaxOf(kind);
    case gen_field::GenMVRMin: return GetMvarMinOf(kind) >= GetMvarOf(kind);
    case gen_field::GenMVRMax: return GetMvarOf(kind) >= GetMvarMaxOf(kind);
    case gen_field::GenICost: {
      const double mw = GetMWOf(kind);
      return mw <= GetMWMinOf(kind) || mw >= GetMWMaxOf(kind);
    }
    default: return TPSShuntObjectWithOPFReserve::IsFieldAtLimit(fieldType, location);
  }
}

// Answers who may enter a field in the present state of the unit; the row's level is the default.
// Its refusals for location 1 of the control and regulation fields match those in PutDataText and
// should be changed together with them.
int TGen::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (IsGERecordField(TGEGen::Prototype(), fieldType)) return GEAuthority(fieldType, location);
  if (IsBusField(fieldType)) return GenFieldsN;
  const TGenRow* r = FindOwn(fieldType);
  if (!r) return TPSShuntObjectWithOPFReserve::EnterAuthorityLevel(fieldType, location);
  if (location < 0 || (location > r->Highest && !AnyLocation(fieldType))) return GenFieldsN;
  switch (fieldType) {
    // With AVR on, the level changes from editable to that of a key field, and turning AVR off
    // makes the Mvar editable again. The var limits below follow the same pattern when a wind
    // control mode or the capability curve determines them.
    case gen_field::GenMVR: return GetAVR() ? KyAuthorityKeyField : GenFieldsE;
    case gen_field::GenMVRMin:
    case gen_field::GenMVRMax:
      return windMode_ != KyGenWindNone || GetUseCapCurve() ? KyAuthorityKeyField : GenFieldsE;
    case gen_field::GenRegNum:
    case gen_field::GenAGCAble:
    case gen_field::GenAVRAble:
      return location == 0 ? GenFieldsE : GenFieldsN;
    default: return r->Level;
  }
}

// Tells whether a field has an effect at present: above 0 it applies, 0 or below it does not and
// the reason says why. The base class decides first, then the service status, and only a unit in
// service gets to the field's own conditions. Leaving the switch with break passes on the answer
// of the base class, while some cases return 1 outright.
int TGen::CheckValidity(int mode, std::uint16_t fieldType, int location,
                        std::string& reason) const {
  int answer = TPSShuntObjectWithOPFReserve::CheckValidity(mode, fieldType, location, reason);
  if (answer <= 0) return answer;
  // For the base case the status in the record counts, so a unit switched off since then is still
  // in service in that view. Without a record the present status is used.
  const bool inService = mode == 1 && baseCase_ ? baseCase_->Online : status_ == 1;
  if (!inService) {
    reason = "Generator is not in-service";
    return 0;
  }
  const bool baseView = mode == 1 && baseCase_;
  auto refuse = [&](const char* text) {
    reason = text;
    return -1;
  };
  const TArea* area = GetArea();
  // A unit without an area counts as enforced, so a missing area never is the reason for a
  // refusal.
  const bool areaEnforces = !area || area->GetEnforceGenMWLimits() != 0;
  const bool caseEnforces = TTesSolutionOptions::getEnforceGenMWLimits();
  switch (fieldType) {
    case gen_field::GenMWMin:
    case gen_field::GenMWMax:
      // The settings tested below are those of the present case and say nothing about how the base
      // case was solved, so the base-case view skips them. The order goes from the unit to its
      // area to the case, and the first obstacle found is the one reported.
      if (baseView) break;
      if (!GetEnforceMWLimits())
        return refuse("Generator Field Enforce MW Limit is set to NO");
      if (!areaEnforces) return refuse("Area Generator Limit Enforcement is set to NO");
      if (!caseEnforces)
        return refuse("Case Power Flow Solution Options are set to not enforce MW limits");
      break;
    case gen_field::GenMVRMin:
    case gen_field::GenMVRMax:
      if (!baseView && TTesSolutionOptions::getDisableGenMVRCheck())
        return refuse("Case Power Flow Solution Options are set to not enforce of generator "
                      "reactive power limits");
      // The wind mode is named before the capability curve, so a unit with both reports the wind
      // mode as the reason.
      if (windMode_ != KyGenWindNone) return refuse("Wind Control Mode determines the limits");
      if (GetUseCapCurve())
        return refuse(
            "Reactive power limits are modeled using a user-defined capability curve");
      break;
    case gen_field::GenParFac:
      if (!GetAGC()) return refuse("Generator is not on AGC");
      return 1;
    case gen_field::GenFixedCost:
      return 1;
    case 103: case 104: case 105: case 106: case gen_field::GenVariableOM: case gen_field::GenExtraOMCost:
    case gen_field::GenExtraFuelCost: case gen_field::GenCostMultiplier:
      if (costModel_ == KyGenCostNone) return refuse("There is no cost defined for the generator");
      if (costModel_ == KyGenCostPiecewiseLinear)
        return refuse("Cost for generator is modeled using a piece-wise linear cost function");
      return 1;
    case gen_field::GenBidMW:
    case gen_field::GenBidMWHR:
      if (costModel_ == KyGenCostNone) return refuse("There is no cost defined for the generator");
      if (costModel_ == KyGenCostCubic)
        return refuse("Cost for generator is modeled using a cubic cost function");
      return 1;
    case gen_field::GenEnforceMWLimits:
      // The three tests cover the case alone, the area alone and both together, so the message
      // names exactly what has to be enabled. The unit's own switch is not a reason here, because
      // it is the field being judged.
      if (areaEnforces && !caseEnforces)
        return refuse("Enforcement of generator MW limits is disabled for the case");
      if (!areaEnforces && caseEnforces)
        return refuse("Enforcement of generator MW limits is disabled for the generator's area");
      if (!areaEnforces && !caseEnforces)
        return refuse("Enforcement of generator MW limits is disabled for the generator's area "
                      "and for the case");
      break;
    case gen_field::GenRMPCT:
      if (TTesSolutionOptions::getSEORemoteRegVarAlloc() == 1) {
        reason = "User-Specified solution option does not use Regulation Percentages to "
                 "allocate Vars.  Vars are being allocated using the [min..max] var range "
                 "instead.";
        return 0;
      }
      break;
    case gen_field::GenXLDCRCC:
      if ((useLDCRCC_ != 0 && GetAVR()) || useLDCRCC_ == 0) return 1;
      return refuse(GetAVR() ? "Generator is not on line drop compensation control"
                             : "Generator is not on AVR control");
    case gen_field::GenUseLDCRCC:
      if (GetAVR()) return 1;
      return refuse("Generator is not on AVR control");
    case gen_field::GenWindPowerFactor:
      if (windMode_ == KyGenWindBoundaryPF || windMode_ == KyGenWindConstantPF) break;
      return refuse("Wind Control Mode does not use the power factor");
    case gen_field::GenUCInclude:
      if (area && area->GetControllingUCInclude()) break;
      reason = "Unit commitment is not enabled for the generator's area";
      return 0;
    case gen_field::TSGenMachineName:
    case gen_field::TSGenExciterName:
    case gen_field::TSGenGovernorName:
    case gen_field::TSGenStabilizerName: {
      TTSGenModelFamily family{};
      ModelFamilyOfField(fieldType, family);
      const TTSGenericObjectList* list = tsModels_ ? &tsModels_->Of(family) : nullptr;
      // Three situations pass: no model records, an empty list, and a list with an active model.
      // The refusal is for units that do have models of which none is active. The messages are
      // indexed by the family, so their order has to follow the numbering of TTSGenModelFamily.
      if (!list || list->GetCount() == 0 || list->GetActiveModel()) break;
      static const char* const kInactive[] = {"Machine model is inactive",
                                              "Exciter model is inactive",
                                              "Governor model is inactive",
                                              "Stabilizer model is inactive"};
      return refuse(kInactive[static_cast<std::size_t>(family)]);
    }
    case gen_field::TSGenOtherName: {
      // The other models are judged one by one at their location, not as a list with one active
      // member. A location without a record is not refused.
      const TTSGenericObject* record =
          tsModels_ ? tsModels_->Others.GetItem(location) : nullptr;
      if (record && !record->IsActive()) return refuse("Other model is inactive");
      break;
    }
    default:
      break;
  }
  return answer;
}

// ---------------------------------------------------------------------------------------
// Entry

namespace {

// In the base-case and difference views a text that a grid shows for a field and writes back
// unchanged (a base-case value, a difference, "present|base") is no new present value.
// Numbers compare at the decimals the text carries.
bool ShowsBaseCaseText(const TGen& gen, std::uint16_t fieldType, int location,
                       const std::string& value) {
  // With the base-case view showing 50.00 while the present output is 80, writing "50.00" back
  // must not set the output to 50. The field is formatted again with as many decimals as the text
  // carries, two here, and compared as text. A text such as "Closed|Open" has no point and
  // compares with 0 decimals. In the present view the answer is false and entry proceeds as usual.
  const int mode = gen.GetModelMode();
  if (!gen.GetBaseCaseRecord() || (mode != 1 && mode != 2)) return false;
  const std::string trimmed = TrimCopy(value);
  if (trimmed.empty()) return false;
  const std::size_t dot = trimmed.find('.');
  const std::size_t decimals = dot == std::string::npos ? 0 : trimmed.size() - dot - 1;
  if (decimals > 15) return false;
  return TrimCopy(gen.SGGetField(fieldType, location, 0, static_cast<std::uint8_t>(decimals))) ==
         trimmed;
}

}  // namespace

bool TGen::PutDataText(std::uint16_t fieldType, const std::string& value,
                       const std::string& extraText, int location) {
  if (IsGERecordField(TGEGen::Prototype(), fieldType)) return GEPutData(geGen_, fieldType, value, location);
  // Has to come before any parsing, otherwise a shown base-case value would be stored as the
  // present one. It answers true because writing back what was shown is not an error, and the case
  // is not marked as modified.
  if (ShowsBaseCaseText(*this, fieldType, location, value)) return true;
  const TGenRow* r = FindOwn(fieldType);
  // OwnerName is not entered in grids (level -1) but files and scripts may rename.
  if (!r || (r->Level == GenFieldsN && fieldType != gen_field::OwnerName) || location < 0 ||
      location > r->Highest)
    return TPSShuntObjectWithOPFReserve::PutDataText(fieldType, value, extraText, location);
  const double base = GetDisplaySBase();
  // A text that is not a number yields the value handed in, so callers pass the present one and an
  // unreadable entry changes nothing. That value must be in the unit of the text, which is why
  // powers are multiplied by the base inside the call and divided afterwards.
  auto number = [&](double present) { return DotOrLocaleStrToRealDef(value, present); };
  auto single = [&](double present) { return static_cast<float>(number(present)); };
  TPowerSystem* ps = GetCase();
  if (const int uc = UCValueIndex(fieldType); uc >= 0) {
    SetUCValue(uc, number(GetUCValue(uc)));
    MarkModified(*this);
    return true;
  }
  if (const int bit = UCFlagBit(fieldType)) {
    // A blank is refused rather than read as no, so clearing a cell does not switch the flag off.
    if (TrimBlankView(value).empty()) return false;
    SetUCFlag(bit, TextToBoolean(value));
    MarkModified(*this);
    return true;
  }
  if (IsFaultDataField(fieldType)) {
    // Works on a copy, starting from the defaults if the unit has no record yet. The record is
    // stored at the end through SetFaultRecord, which can then drop it again if the entry led back
    // to the defaults.
    TGenSC record = fault_ ? *fault_ : TGenSC::DefaultsOf(*this);
    const auto k = static_cast<std::size_t>(location);
    switch (fieldType) {
      case gen_field::GenNeutralGrounded:
        if (TrimBlankView(value).empty()) return false;
        record.NeutralGrounded = TextToBoolean(value);
        break;
      case gen_field::GenSeqR: record.SeqR[k] = number(record.SeqR[k]); break;
      case gen_field::GenSeqX: record.SeqX[k] = number(record.SeqX[k]); break;
      case gen_field::GenNeutralToGroundR: record.NeutralR = number(record.NeutralR); break;
      default: record.NeutralX = number(record.NeutralX); break;
    }
    // The positive sequence is the generator's internal impedance, which the files keep.
    if (k == 0 && fieldType == gen_field::GenSeqR) {
      SetImpedanceValue(0, static_cast<float>(record.SeqR[0]));
      // Read back after storing, because the impedance is entered as a single: 0.1 becomes about
      // 0.1000000015, and keeping 0.1 in the record would make IsDefault see a difference. The
      // other two sequences keep their earlier values, since the copy was taken before the
      // impedance changed.
      record.SeqR[0] = GetImpedanceValue(0);
    }
    if (k == 0 && fieldType == gen_field::GenSeqX) {
      SetImpedanceValue(1, static_cast<float>(record.SeqX[0]));
      record.SeqX[0] = GetImpedanceValue(1);
    }
    SetFaultRecord(record);
    MarkModified(*this);
    return true;
  }
  switch (fieldType) {
    case gen_field::OwnerNum: {
      bool ok = false;
      const double x = DotOrLocaleStrToRealCheck(value, ok, 0);
      // A text that is no number selects no owner: nothing changes.
      if (!ok || x != std::floor(x)) return false;
      // Owners are numbered in order: the next one a unit can take is one past its last.
      if (location + 1 > OwnerCount() + 1) {
        NoteKyValueRefusal("the unit has " + std::to_string(OwnerCount()) +
                           (OwnerCount() == 1 ? " owner" : " owners") + "; the next owner it can take is OwnerNum:" +
                           std::to_string(OwnerCount()));
        return false;
      }
      if (x > std::numeric_limits<std::int16_t>::max()) {
        NoteKyValueRefusal(KyOwnerNumberReason);
        return false;
      }
      // 0 or less takes the owner away: a unit's only owner stays.
      if (x <= 0) NoteKyValueRefusal(std::string(KyOwnerNumberReason) + "; a unit keeps at least one owner");
      // Avoids taking the unit out of its owners' lists and putting it back for an unchanged
      // number. The comparison with the owner count prevents a match at a place that has no owner
      // yet.
      if (x > 0 && GetOwnerNumber(location + 1) == static_cast<std::int32_t>(x) &&
          location + 1 <= OwnerCount())
        break;  // the same owner: nothing to change
      // The unit is taken out of its owners' lists while the old owners are still known, and
      // entered again after the change. The second call stands before the test of the result, so a
      // refused change also restores the registration.
      RegisterWithOwners(false);
      const bool done = SetOwner(location + 1, x > 0 ? static_cast<std::int32_t>(x) : -1);
      RegisterWithOwners(true);
      if (!done) return false;
      break;
    }
    case gen_field::OwnerName:
      if (location + 1 > OwnerCount() || !GetOwner(location + 1) ||
          TrimBlankView(value).empty())
        return false;
      SetOwnerName(location + 1, value);
      break;
    case gen_field::OwnPercent: {
      if (location + 1 > OwnerCount()) {
        NoteKyValueRefusal("the unit has no owner " + std::to_string(location + 1) + ": give its OwnerNum:" +
                           std::to_string(location) + " first");
        return false;
      }
      const float present = GetOwnerPercent(location + 1);
      if (HasDefaultOwner()) {
        // The single default owner holds 100 %: only that value is taken.
        if (single(present) != present) {
          NoteKyValueRefusal("the unit's one owner (its bus's) holds 100 %");
          return false;
        }
        break;
      }
      SetOwnerPercent(location + 1, single(0));
      break;
    }
    case gen_field::PVMonGenMW: SetPVMonMW(TextToBoolean(value)); break;
    case gen_field::PVMonGenMVR: SetPVMonMvar(TextToBoolean(value)); break;
    case gen_field::PVMonGenMVRReserve: SetPVMonMvarReserve(TextToBoolean(value)); break;
    case gen_field::GenFuelType: SetFuelType(FuelTypeFromText(value)); break;
    case gen_field::GenUnitType: SetUnitType(UnitTypeFromText(value)); break;
    case gen_field::GenOPFFastStart: SetOPFFastStart(TextToBoolean(value)); break;
    case gen_field::TimeDomainSelected: SetTimeDomainSelected(TextToBoolean(value)); break;
    // Shows the conversion used by the power entries: with a base of 100 the text "150" becomes
    // 1.5 per unit, and an unreadable text yields the present limit times 100, divided by 100
    // again.
    case gen_field::GenMWOrgMin: SetMWMin(static_cast<float>(number(GetOrgMWMin() * base) / base)); break;
    case gen_field::GenMWOrgMax: SetMWMax(static_cast<float>(number(GetOrgMWMax() * base) / base)); break;
    case gen_field::GenStatus:
      // A text that is no status is refused and not taken as open, so a typing error cannot switch
      // the unit off. The slack check comes last because it reads the new status.
      if (!TakesStatusText(value)) return false;
      ChangeStatus(StatusTextIsClosed(value) ? 1 : 0);
      MarkStructureIfOffAtSlack(*this);
      break;
    case gen_field::GenMW: {
      const double old = GetMW(false);
      const double x = number(old * base) / base;
      SetMW(static_cast<float>(x));
      // With this option on, entering an output by hand takes the unit off AGC, provided the
      // change exceeds the convergence tolerance. With a tolerance of 0.001 per unit and a base of
      // 100 that means more than 0.1 MW, so entering the same number again leaves AGC on. The old
      // output must be read before SetMW for this comparison.
      if (TTesEnvironmentOptions::getGenAGCAble() &&
          std::fabs(x - old) * base >
              static_cast<double>(TTesSolutionOptions::getConvergenceTol()) * base)
        SetAGC(false);
      break;
    }
    case gen_field::GenMWMin: SetMWMin(static_cast<float>(number(mwMin_ * base) / base)); break;
    case gen_field::GenMWMax: SetMWMax(static_cast<float>(number(mwMax_ * base) / base)); break;
    case gen_field::GenMVR: SetMvar(static_cast<float>(number(GetMvar(false) * base) / base)); break;
    case gen_field::GenMVRMin: SetMvarMin(static_cast<float>(number(mvarMin_ * base) / base)); break;
    case gen_field::GenMVRMax: SetMvarMax(static_cast<float>(number(mvarMax_ * base) / base)); break;
    case gen_field::GenParFac:
      if (location == 0) {
        parFac_ = single(parFac_);
      } else {
        const char c = FirstLetter(value);
        // Blank, or a text beginning with N or S, makes the second factor follow the first.
        // Negative numbers end as -1 as well, so there is a single stored form of that state.
        if (c == '\0' || c == 'N' || c == 'S') parFac2_ = -1;
        else parFac2_ = std::max(-1.0F, single(parFac2_) < 0 ? -1.0F : single(parFac2_));
      }
      break;
    case gen_field::GenVoltSet: {
      const double x = number(voltSet_);
      if (x > 0) {
        SetVoltSetpoint(static_cast<float>(x));
        // The generators at one bus share a voltage set point, so the entry is copied to the
        // others as well. Without this, units at the same bus could ask for different voltages.
        if (TBus* bus = GetBus())
          for (TGen* other : bus->Generators())
            if (other && other != this) other->SetVoltSetpoint(static_cast<float>(x));
      } else {
        // Refused: the value stays and the caller is told so.
        NoteKyValueRefusal("a voltage set point is a positive number (per unit)");
        if (ShowPutDataMessages())
          KyShowMessageOK(GetMsgText(
              "Globals", "KYS_Msg_GeneratorVoltagesetpointsmustbeapositivevalueValue"));
        return false;
      }
      break;
    }
    case gen_field::GenAGCAble:
    case gen_field::GenAVRAble:
      // Location 1 shows the control state ("AGC ON", "AVR LIM"...): nothing to enter.
      if (location != 0) return false;
      if (fieldType == gen_field::GenAGCAble) SetAGC(TextToBoolean(value));
      else SetAVR(TextToBoolean(value));
      break;
    case 103: case 104: case 105: case 106: {
      // Field 103 is coefficient 0 and field 106 is coefficient 3, the same order in which
      // GetIOCoefficient reads them.
      const int k = fieldType - 103;
      SetIOCoefficient(k, single(GetIOCoefficient(k)));
      break;
    }
    case gen_field::GenFuelCost: {
      const double x = number(fuelCost_);
      // Changes of 0.001 or less are dropped, so writing back a rounded cost neither rescales the
      // bids nor asks the user. Whether the bids follow is settled before SetFuelCost receives the
      // new cost.
      if (std::fabs(x - fuelCost_) > 0.001)
        SetFuelCost(RescaleBidsForNewFuelCost(*this, ps), static_cast<float>(x));
      break;
    }
    case gen_field::GenEnforceMWLimits: SetEnforceMWLimits(TextToBoolean(value)); break;
    case gen_field::GenCostModel: {
      const char c = FirstLetter(value);
      // A blank or unknown text selects no cost model, unlike the multi-state fields below that
      // keep their state in this situation.
      SetCostModel(c == 'P' ? KyGenCostPiecewiseLinear : c == 'C' ? KyGenCostCubic : KyGenCostNone);
      break;
    }
    case gen_field::GenFixedCost: fixedCost_ = single(fixedCost_); break;
    case gen_field::GenVariableOM: variableOM_ = single(variableOM_); break;
    case gen_field::GenExtraOMCost: extraOMCost_ = single(extraOMCost_); break;
    case gen_field::GenExtraFuelCost: extraFuelCost_ = single(extraFuelCost_); break;
    case gen_field::GenCostMultiplier: costMultiplier_ = single(costMultiplier_); break;
    case gen_field::GenBidMW:
    case gen_field::GenBidMWHR: {
      bool ok = false;
      const double x = DotOrLocaleStrToRealCheck(value, ok, 0);
      if (!ok) return true;
      // Points count from 1 in the chain. MW are brought to per unit, while the price is stored as
      // entered, the reverse of what SGGetValue does on reading.
      if (fieldType == gen_field::GenBidMW) TGenBid::SetNthMW(this, bid_, x / base, location + 1);
      else TGenBid::SetNthPrice(bid_, location + 1, x);
      break;
    }
    case gen_field::GenCostCurvePoints: {
      const int n = ShortStrToIntDef(value, TGenBid::ChainCount(bid_));
      if (n <= 0) {
        const std::u16string text = GetMsgText("Globals", "KYS_Msg_PiecewiseLinearcostcurvemusthaveatleastonepoint");
        NoteKyValueRefusal(WideToUTF8(text));
        if (ShowPutDataMessages()) KyShowMessageOK(text);
        return false;  // refused: the curve stays
      }
      if (costModel_ != KyGenCostPiecewiseLinear) {
        // A unit without a piecewise linear model gets its curve built from the cubic one, and the
        // model is switched once the curve is there. An entry equal to the present number of
        // points changes neither the curve nor the model.
        if (n != TGenBid::ChainCount(bid_)) {
          BuildBidCurveFromCubic(n);
          SetCostModel(KyGenCostPiecewiseLinear);
        }
      } else {
        const int count = TGenBid::ChainCount(bid_);
        // A lower count cuts the curve at the end. A higher one adds points that start at the MW
        // of the last point: going from 3 to 5 points gives points 4 and 5 the MW of point 3, so
        // the MW values do not run backwards. After a cut the last point may not be found, which
        // has no effect because the loop then has no steps.
        if (n < count) TGenBid::Truncate(bid_, n);
        double lastMW = 0;
        if (TGenBid* last = TGenBid::GetNthPoint(bid_, count)) lastMW = last->GetMW();
        for (int k = count + 1; k <= n; ++k) TGenBid::SetNthMW(this, bid_, lastMW, k);
      }
      break;
    }
    case gen_field::GenLPMW: {
      const char c = FirstLetter(value);
      // Blank keeps the state. N and Y select the outer states and any other letter the middle
      // one, "If Agcable".
      if (c != '\0') lpMW_ = c == 'N' ? 0 : c == 'Y' ? 2 : 1;
      break;
    }
    case gen_field::GenRegNum: {
      if (location != 0) return false;  // location 1 shows the regulation group
      const std::int32_t n = ShortStrToIntDef(value, -1);
      // An unreadable text becomes -1 and, like 0, is not looked up. If no bus is found the
      // regulated bus stays as it was and the reason is noted.
      TBus* b = ps && n > 0 ? ps->GetBusByNumber(n) : nullptr;
      if (b) SetRegBus(b);
      else NoteKyValueRefusal(KyNoBusNumberedReason(n));
      break;
    }
    case gen_field::GenRMPCT: {
      const float x = single(rmpct_);
      if (x < 0) {
        NoteKyValueRefusal("a share of the remote bus's vars is a percentage of 0 or more");
        return false;
      }
      if (x < 0.00001F) NoteKyValueRefusal("a share of the remote bus's vars below 0.00001 percent is taken as 0.00001");
      // The percentage belongs to the bus as a whole, so its units all take the same number. The
      // call after the loop covers a unit that has no bus.
      if (TBus* bus = GetBus()) {
        for (TGen* other : bus->Generators())
          if (other) other->SetRMPCT(x);
      }
      SetRMPCT(x);
      break;
    }
    case gen_field::GenZR: case gen_field::GenZX: case gen_field::GenStepR: case gen_field::GenStepX: case gen_field::GenStepTap: {
      const auto k = static_cast<std::size_t>(fieldType - gen_field::GenZR);
      impedance_[k] = single(impedance_[k]);
      break;
    }
    case gen_field::GenMVABase: mvaBase_ = single(mvaBase_); break;
    case gen_field::CTGMakeUpGen: {
      const char c = FirstLetter(value);
      // Blank or a text beginning with N clears the amount to -1, which differs from an entry of
      // 0. Negative numbers are brought to -1 too.
      if (c == '\0' || c == 'N') {
        ctgMakeUpGen_ = -1;
        break;
      }
      if (location == 0) {
        const double x = number(ctgMakeUpGen_ * base) / base;
        ctgMakeUpGen_ = x < 0 ? -1.0F : static_cast<float>(x);
      } else {
        const double pct = number(ctgMakeUpGen_ > 0 && mwMax_ > 0
                                      ? ctgMakeUpGen_ / mwMax_ * 100.0
                                      : 0.0);
        // The percentage is turned into an amount at once: 25 percent of a maximum of 0.8 is
        // stored as 0.2 per unit. A later change of the maximum therefore alters the percentage
        // shown and not the amount.
        ctgMakeUpGen_ = pct < 0 ? -1.0F : static_cast<float>(pct / 100.0 * mwMax_);
      }
      break;
    }
    case gen_field::GenUseCapCurve:
      SetUseCapCurve(TextToBoolean(value));
      // Makes sure that a curve exists as soon as the unit is told to use one. Toggle does the
      // same after switching the flag.
      if (GetUseCapCurve()) EnsureCapabilityCurve();
      break;
    case gen_field::GenXLDCRCC: {
      const float x = single(xLDCRCC_);
      if (std::fabs(x) <= 0.0001F) NoteKyValueRefusal(KyCompensatingReactanceReason);
      SetLDCX(x);
      break;
    }
    case gen_field::GenUseLDCRCC: {
      const char c = FirstLetter(value);
      // These are separate tests without a final else, so blank and unknown letters leave the
      // state alone.
      if (c == 'N') useLDCRCC_ = 0;
      else if (c == 'P') useLDCRCC_ = 2;
      else if (c == 'Y') useLDCRCC_ = 1;
      break;
    }
    case gen_field::GenPostCTGPreventAGC: {
      const char c = FirstLetter(value);
      if (c != '\0') postCTGPreventAGC_ = c == 'R' ? 2 : c == 'Y' ? 1 : 0;
      break;
    }
    case gen_field::GenMWRampLimit: SetMWRampLimit(location, single(GetMWRampLimit(location))); break;
    case gen_field::GenWindControlMode: {
      const char c = FirstLetter(value);
      if (c == 'B') SetWindControlMode(KyGenWindBoundaryPF);
      else if (c == 'C') SetWindControlMode(KyGenWindConstantPF);
      else if (c == 'F') SetWindControlMode(KyGenWindFollowMinMvar);
      else if (c == 'N') SetWindControlMode(KyGenWindNone);
      break;
    }
    case gen_field::GenWindPowerFactor: {
      // The unit's power factor lies between 0.01 and 1 in magnitude (negative: absorbing vars).
      const double pf = number(windPF_);
      // Written as the negation of the accepted range so that a value that is not a number is
      // refused too, since comparisons with it are false. -0.95 is accepted, 0 and 1.2 are
      // refused.
      if (!(std::fabs(pf) >= 0.01 && std::fabs(pf) <= 1)) {
        NoteKyValueRefusal("a power factor is a number from 0.01 to 1 in magnitude (negative: absorbing vars)");
        return false;
      }
      SetWindPowerFactor(pf);
      break;
    }
    default:
      // Own rows without a case in this switch end here. This way out skips the marking below,
      // which leaves it to the base class.
      return TPSShuntObjectWithOPFReserve::PutDataText(fieldType, value, extraText, location);
  }
  MarkModified(*this);
  return true;
}

// Advances a field to its next state, sets it when one force flag is given, or with both flags
// merely asks what the toggle would do. The base class has the first chance, and false at the end
// means that the field does not toggle. Captions and the ask flag are filled for the caller's
// dialog.
bool TGen::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                  std::u16string& yesCaption, std::u16string& noCaption,
                  const std::string& text) {
  if (TPSShuntObjectWithOPFReserve::Toggle(fieldType, location, forceOn, forceOff, ask,
                                           yesCaption, noCaption, text))
    return true;
  auto toggled = [&](bool v) { return KyToggledBoolean(v, forceOn, forceOff); };
  // A multi-state field: the next value's text as caption, then advance or apply the text.
  auto cycle = [&](const char* nextText, auto advance) {
    // The question and caption are set before the query test, so a query learns the next state
    // without changing it. With forceOn the text chosen by the caller is applied through
    // PutDataText, which brings its checks along; in the remaining cases the field moves one step
    // on.
    ask = true;
    yesCaption = UTF8ToWide(nextText);
    if (forceOn && forceOff) return;
    if (forceOn) PutDataText(fieldType, text, std::string(), location);
    else advance();
  };
  switch (fieldType) {
    case gen_field::GenAGCAble: SetAGC(toggled(GetAGC())); break;
    case gen_field::GenAVRAble: SetAVR(toggled(GetAVR())); break;
    case gen_field::GenEnforceMWLimits: SetEnforceMWLimits(toggled(GetEnforceMWLimits())); break;
    case gen_field::GenUseCapCurve:
      SetUseCapCurve(toggled(GetUseCapCurve()));
      if (GetUseCapCurve()) EnsureCapabilityCurve();
      break;
    case gen_field::PVMonGenMW: SetPVMonMW(toggled(GetPVMonMW())); break;
    case gen_field::PVMonGenMVR: SetPVMonMvar(toggled(GetPVMonMvar())); break;
    case gen_field::PVMonGenMVRReserve: SetPVMonMvarReserve(toggled(GetPVMonMvarReserve())); break;
    case gen_field::GenOPFFastStart: SetOPFFastStart(toggled(GetOPFFastStart())); break;
    case gen_field::TimeDomainSelected: SetTimeDomainSelected(toggled(GetTimeDomainSelected())); break;
    case gen_field::GenUCMustRun:
    case gen_field::GenUCNeverRun:
    case gen_field::GenUCInclude: {
      const int bit = UCFlagBit(fieldType);
      SetUCFlag(bit, toggled(GetUCFlag(bit)));
      break;
    }
    case gen_field::GenFuelType: {
      const std::uint8_t next = NextFuelType(fuelType_);
      cycle(FuelTypeText(next).c_str(), [&] { SetFuelType(next); });
      break;
    }
    case gen_field::GenUnitType: {
      const std::uint8_t next = NextUnitType(unitType_);
      cycle(UnitTypeText(next).c_str(), [&] { SetUnitType(next); });
      break;
    }
    case gen_field::GenStatus:
      yesCaption = u"&Closed";
      noCaption = u"&Open";
      // The caption pair is given in each case, but with both flags set the status must stay as it
      // is because the caller only asks.
      if (!(forceOn && forceOff)) ChangeStatus(toggled(status_ == 1) ? 1 : 0);
      MarkStructureIfOffAtSlack(*this);
      break;
    case gen_field::GenCostModel: {
      // None -> Cubic -> Piecewise Linear -> None.
      const std::uint8_t next = costModel_ == KyGenCostNone ? KyGenCostCubic
                                : costModel_ == KyGenCostCubic ? KyGenCostPiecewiseLinear
                                                               : KyGenCostNone;
      cycle(kCostModelText[next], [&] { SetCostModel(next); });
      break;
    }
    case gen_field::GenLPMW: {
      // Runs from "No" to "If Agcable" to "Yes" and back, following the stored numbers 0, 1 and 2.
      const std::uint8_t next = static_cast<std::uint8_t>((lpMW_ + 1) % 3);
      cycle(kLPMWText[next], [&] { lpMW_ = next; });
      break;
    }
    case gen_field::GenUseLDCRCC: {
      // NO -> PostCTG -> YES -> NO.
      const std::uint8_t next = useLDCRCC_ == 0 ? 2 : useLDCRCC_ == 2 ? 1 : 0;
      // Both forced only asks whether the field toggles: nothing changes.
      if (useLDCRCC_ == 0 && (forceOn || forceOff) && !(forceOn && forceOff)) {
        ask = true;
        yesCaption = UTF8ToWide(kLDCText[next]);
        PutDataText(fieldType, text, std::string(), location);
        break;
      }
      cycle(kLDCText[next], [&] { useLDCRCC_ = next; });
      break;
    }
    case gen_field::GenPostCTGPreventAGC: {
      const std::uint8_t next = static_cast<std::uint8_t>((postCTGPreventAGC_ + 1) % 3);
      cycle(kPreventAGCText[next], [&] { postCTGPreventAGC_ = next; });
      // Has to follow the cycle, which turned the question on and set the caption to the next
      // state. For a real change both are replaced, so the question stays for queries alone.
      if (!(forceOn && forceOff)) {
        ask = false;
        yesCaption = u"&Yes";
      }
      break;
    }
    case gen_field::GenWindControlMode: {
      const std::uint8_t next = static_cast<std::uint8_t>((windMode_ + 1) % 4);
      // The same special path as for line drop compensation, taken from the boundary power factor
      // mode: one force flag applies the text instead of stepping on.
      if (windMode_ == KyGenWindBoundaryPF && (forceOn || forceOff) && !(forceOn && forceOff)) {
        ask = true;
        yesCaption = UTF8ToWide(kWindText[next]);
        PutDataText(fieldType, text, std::string(), location);
        break;
      }
      cycle(kWindText[next], [&] { SetWindControlMode(next); });
      break;
    }
    default:
      return false;
  }
  // A query has changed nothing and must not mark the case. Where PutDataText did the work it has
  // already marked it, and marking again just sets the same flags.
  if (!KyToggleIsQuery(forceOn, forceOff)) MarkModified(*this);
  return true;
}

}  // namespace ky
