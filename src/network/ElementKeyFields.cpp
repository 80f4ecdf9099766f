// Key, required and file-format fields of the network element types, and the overrides of
// the element class descriptors that answer from them.
#include "network/ElementKeyFields.h"

#include <atomic>
#include <charconv>
#include <cstdint>
#include <initializer_list>

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "objects/BasicObj.h"
#include "objects/KyLabels.h"

namespace ky {

// ---------------------------------------------------------------------------------------
// Writer settings

namespace {

std::atomic<bool> gAuxFileWriteActive{false};

}  // namespace

bool AuxFileWriteActive() { return gAuxFileWriteActive.load(std::memory_order_relaxed); }
void SetAuxFileWriteActive(bool value) {
  gAuxFileWriteActive.store(value, std::memory_order_relaxed);
}
int AuxKeyIdentifierStyle() { return KeyIdentifierChoice.load(); }
bool AuxKeyNameStyle() {
  return AuxFileWriteActive() && AuxKeyIdentifierStyle() == KyKeyIdentifierSecondary;
}

TAuxFileWriteScope::TAuxFileWriteScope() : savedActive_(AuxFileWriteActive()) {
  SetAuxFileWriteActive(true);
}

TAuxFileWriteScope::~TAuxFileWriteScope() { SetAuxFileWriteActive(savedActive_); }

// ---------------------------------------------------------------------------------------
// Tables

namespace {

// Field type ids of the key and bus reference fields.
constexpr std::uint16_t kBusNum = 1;
constexpr std::uint16_t kBusNameNomVolt = 980;
constexpr std::uint16_t kLoadID = 70;
constexpr std::uint16_t kGenID = 91;
constexpr std::uint16_t kLineCircuit = 118;
constexpr std::uint16_t kShuntID = 957;
constexpr std::uint16_t kXFCorTableNum = 180;
constexpr std::uint16_t kXFCorTableName = 1714;
constexpr std::uint16_t kAreaNum = 33;
constexpr std::uint16_t kAreaName = 34;
constexpr std::uint16_t kZoneNum = 36;
constexpr std::uint16_t kZoneName = 37;
constexpr std::uint16_t kSAName = 68;

constexpr int kNone = KyFieldFormatNotGiven;

// One entry of a list: field type, location and format (width.decimals, or not given).
struct TEntry {
  std::uint16_t FieldType;
  int Location = 0;
  int Width = kNone;
  int Decimals = kNone;
};

// Entries without a format at location 0.
struct TPlain {
  std::uint16_t FieldType;
};

void Add(TSGFieldList& list, std::uint16_t fieldType, int location, int width, int decimals) {
  if (list.IndexOfField(fieldType, location) >= 0) return;
  list.AddFieldWithFormat(fieldType, location, width, decimals);
}

void Add(TSGFieldList& list, std::initializer_list<TEntry> entries) {
  for (const TEntry& e : entries) Add(list, e.FieldType, e.Location, e.Width, e.Decimals);
}

// The leading bus reference of a one-terminal device: the name in name style, else the
// number.
void AddDeviceBus(TSGFieldList& list) {
  if (AuxKeyNameStyle())
    Add(list, kBusNameNomVolt, 0, kNone, kNone);
  else
    Add(list, kBusNum, 0, kNone, kNone);
}

// The same for both terminals of a branch.
void AddBranchBuses(TSGFieldList& list) {
  const std::uint16_t field = AuxKeyNameStyle() ? kBusNameNomVolt : kBusNum;
  Add(list, field, 0, kNone, kNone);
  Add(list, field, 1, kNone, kNone);
}

void AddBusFormat(TSGFieldList& list) {
  if (AuxKeyNameStyle()) Add(list, kBusNameNomVolt, 0, kNone, kNone);
  Add(list, {
      {kBusNum},                 // BusNum
      {2},                       // BusName
      {5, 0, 6, 2},              // BusNomVolt
      {3, 0, 8, 6},              // BusPUVolt
      {6, 0, 10, 6},             // BusAngle
      {16, 1, 8, 4},             // BusG:1 (nominal shunt G)
      {17, 1, 8, 4},             // BusB:1 (nominal shunt B)
      {33},                      // AreaNum
      {36},                      // ZoneNum
      {453},                     // SubNum
      {651},                     // BusSlack
      {1118},                    // BusStatus
      {kBusNum, 1},              // BusNum:1 (load throw-over bus)
      {kBusNameNomVolt, 1},      // BusName_NomVolt:1
      {452},                     // BusLongName
      {4, 0, 8, 4},              // BusKVVolt
      {7, 0, 10, 6},             // BusRad
      {8, 0, 8, 4},              // BusE
      {9, 0, 8, 4},              // BusF
      {29, 0, 8, 4},             // BusMCMW
      {1151, 0, 8, 4},           // BusMWMCEnergy
      {1152, 0, 8, 4},           // BusMWMCCongestion
      {1153, 0, 8, 4},           // BusMWMCLosses
      {30, 0, 8, 4},             // BusMCMVAR
      {1211, 0, 8, 4},           // BusMvarMCCongestion
      {1212, 0, 8, 4},           // BusMvarMCLosses
      {31, 0, 8, 4},             // BusMCVolt
      {19, 0, 8, 4},             // BusRGVoltSet
      {304},                     // OwnerNum
      {399},                     // BusEquiv
      {405},                     // BusScale
      {1036},                    // TimeDomainSelected
      {460},                     // LSName
      {449},                     // BusMonEle
      {389},                     // BusVoltLim
      {390, 0, 8, 4},            // BusVoltLimLow
      {391, 0, 8, 4},            // BusVoltLimHigh
      {392},                     // BusVoltLPUnenforce
      {388},                     // LPOPFConstraint
      {10, 0, 8, 4},             // BusLossSensMW
      {11, 0, 8, 4},             // BusLossSensMVR
      {1128, 0, 8, 4},           // DCLossMultiplier
      {1526, 0, 8, 4},           // Latitude
      {1527, 0, 8, 4},           // Longitude
      {1528},                    // LatitudeString
      {1529},                    // LongitudeString
      {1532},                    // Datum
      {331},                     // PVmonBusVoltage
      {1295},                    // PVMonBusVoltageKV
      {332},                     // PVmonBusAngle
      {782},                     // pvMonVQSense
      {334},                     // PVmonBusPLoad
      {335},                     // PVmonBusQLoad
      {1162},                    // PVMonBusShunt
      {532},                     // qvBusMinVolt
      {533},                     // qvBusMaxVolt
      {534},                     // qvBusStepSize
  });
}

void AddGenFormat(TSGFieldList& list) {
  AddDeviceBus(list);
  Add(list, {
      {kGenID},                  // GenID
      {92},                      // GenStatus
      {93, 0, 9, 4},             // GenMW
      {96, 0, 9, 4},             // GenMVR
      {101},                     // GenAGCAble
      {113},                     // GenEnforceMWLimits
      {94, 0, 9, 4},             // GenMWMin
      {95, 0, 9, 4},             // GenMWMax
      {99, 0, 9, 4},             // GenParFac
      {102},                     // GenAVRAble
      {100, 0, 8, 6},            // GenVoltSet
      {298},                     // GenRegNum
      {97, 0, 9, 4},             // GenMVRMin
      {98, 0, 9, 4},             // GenMVRMax
      {303, 0, 9, 4},            // GenRMPCT
      {810},                     // GenUseCapCurve
      {947},                     // GenUseLDCRCC
      {946},                     // GenXLDCRCC
      {478, 0, 9, 4},            // GenMVABase
      {473, 0, 9, 5},            // GenZR
      {474, 0, 9, 5},            // GenZX
      {475, 0, 9, 5},            // GenStepR
      {476, 0, 9, 5},            // GenStepX
      {477, 0, 9, 5},            // GenStepTap
      {33},                      // AreaNum
      {36},                      // ZoneNum
      {809, 0, 8, 4},            // CTGMakeUpGen
      {809, 1, 8, 4},            // CTGMakeUpGen:1
      {1368},                    // GenPostCTGPreventAGC
      {1234, 0, 8, 4},           // GenMWOrgMin
      {1235, 0, 8, 4},           // GenMWOrgMax
      {866},                     // GenFuelType
      {1117},                    // GenUnitType
      {103, 0, 8, 4},            // GenIOA
      {104, 0, 8, 4},            // GenIOB
      {105, 0, 8, 4},            // GenIOC
      {106, 0, 8, 4},            // GenIOD
      {1116, 0, 8, 4},           // GenVariableOM
      {1249, 0, 8, 4},           // GenExtraOMCost
      {1250, 0, 8, 4},           // GenExtraFuelCost
      {1251, 0, 8, 4},           // GenCostMultiplier
      {107, 0, 8, 4},            // GenFuelCost
      {254},                     // GenLPMW
      {1012},                    // GenOPFFastStart
      {1036},                    // TimeDomainSelected
      {336},                     // PVMonGenMW
      {337},                     // PVMonGenMVR
      {338},                     // PVMonGenMVRReserve
      {304},                     // OwnerNum (the first owner only)
      {311, 0, 8, 4},            // OwnPercent
  });
}

void AddLoadFormat(TSGFieldList& list) {
  AddDeviceBus(list);
  Add(list, {
      {kLoadID},                 // LoadID
      {74},                      // LoadStatus
      {75, 0, 9, 3},             // LoadSMW
      {76, 0, 9, 3},             // LoadSMVR
      {77, 0, 9, 3},             // LoadIMW
      {78, 0, 9, 3},             // LoadIMVR
      {79, 0, 9, 3},             // LoadZMW
      {80, 0, 9, 3},             // LoadZMVR
      {33},                      // AreaNum
      {36},                      // ZoneNum
      {101},                     // GenAGCAble (the load's own AGC flag)
      {304},                     // OwnerNum
  });
}

void AddShuntFormat(TSGFieldList& list) {
  AddDeviceBus(list);
  Add(list, {
      {kShuntID},                // ShuntID
      {33},                      // AreaNum
      {36},                      // ZoneNum
      {88},                      // SSRegNum
      {81},                      // SSStatus
      {82},                      // SSCMode
      {85, 0, 6, 4},             // SSVHigh
      {86, 0, 6, 4},             // SSVLow
      {84, 0, 9, 3},             // SSNMVR
  });
  for (int block = 0; block < 10; ++block) {
    Add(list, 443, block, kNone, kNone);  // SSBlockNumSteps:k
    Add(list, 444, block, 9, 3);          // SSBlockMVarPerStep:k
  }
  Add(list, {
      {959, 0, 8, 4},            // SSNMW
      {974},                     // SSRegulates
      {1053},                    // UseContinuousElement
      {1054},                    // FullCapacitySwitch
      {1139},                    // UseVdesiredHigh
      {1055, 0, 8, 4},           // DesiredVoltage
      {1055, 1, 8, 4},           // DesiredVoltage:1
      {1056, 0, 8, 4},           // ContinuousElementSusceptance
      {1056, 1, 8, 4},           // ContinuousElementSusceptance:1
      {1341},                    // PVMonShuntActQ
      {1342},                    // PVMonShuntActP
      {1345},                    // PVMonShuntNomQ
      {1346},                    // PVMonShuntNomP
      {1343},                    // PVMonShuntRegErr
      {1344},                    // PVMonShuntRegVal
  });
}

void AddBranchFormat(TSGFieldList& list) {
  AddBranchBuses(list);
  Add(list, {
      {kLineCircuit},            // LineCircuit
      {119},                     // LineStatus
      {120, 0, 9, 6},            // LineR
      {121, 0, 9, 6},            // LineX
      {122, 0, 9, 6},            // LineC
      {903, 0, 9, 6},            // LineG
  });
  for (int rating = 0; rating < 8; ++rating) Add(list, 126, rating, 9, 3);  // LineAMVA:k
  Add(list, {
      {479, 0, 9, 4},            // LineShuntMW
      {479, 1, 9, 4},            // LineShuntMW:1
      {480, 0, 9, 4},            // LineShuntMVR
      {480, 1, 9, 4},            // LineShuntMVR:1
      {124, 0, 8, 6},            // LineTap
      {125, 0, 10, 6},           // LinePhase
      {503},                     // SeriesCapStatus
      {1350},                    // NormLineStatus
      {973},                     // LineIsSeriesCap
      {1237},                    // LineMeter
      {140, 0, 8, 4},            // LineMCMVA
      {460},                     // LSName
      {450},                     // LineMonEle
      {388},                     // LPOPFConstraint
      {1036},                    // TimeDomainSelected
      {496},                     // LineLPEnforceMVAEquality
      {297, 0, 8, 4},            // LineLength
      {304},                     // OwnerNum
      {311, 0, 8, 4},            // OwnPercent
      {1676, 0, 8, 4},           // XfrmerMagnetizingG
      {1677, 0, 8, 4},           // XfrmerMagnetizingB
      {2607},                    // BranchDeviceType
      {2608},                    // ConsolidateBranch
      {340},                     // PVMonBranchMW
      {341},                     // PVMonBranchMVR
      {342},                     // PVMonBranchMVA
      {1051},                    // BranchMonPTDF
      {1021},                    // MonBranchPLoss
      {1022},                    // MonBranchQLoss
      {1160},                    // PVMonXfmrTap
      {1347},                    // PVMonXFRegVal
      {1348},                    // PVMonXFTapPos
      {1349},                    // PVMonXFRegErr
  });
}

void AddTransformerFormat(TSGFieldList& list) {
  AddBranchBuses(list);
  Add(list, {
      {kLineCircuit},            // LineCircuit
      {147},                     // LineXFType
      {154},                     // XFAuto
      {158, 0, 9, 5},            // XFRegMin
      {159, 0, 9, 5},            // XFRegMax
      {1790, 0, 9, 5},           // XFRegTargetType
      {160, 0, 9, 5},            // XFTapMin
      {161, 0, 9, 5},            // XFTapMax
      {162, 0, 9, 5},            // XFStep
      {163},                     // XFTableNum
      {155},                     // XFRegBus
      {257},                     // OPFAreaXFPS
      {123},                     // LineXfmr
      {1061},                    // TimeDomainSelectedXF
      {1378},                    // XFOPFRegEnforceLimits
      {1124},                    // XFConfiguration
      {1225, 0, 9, 5},           // XFFixedTap
      {1225, 1, 9, 5},           // XFFixedTap:1
      {1226, 0, 9, 5},           // XFNominalKV
      {1226, 1, 9, 5},           // XFNominalKV:1
      {1227, 0, 9, 5},           // XFMVABase
  });
}

void AddXFCorrectionFormat(TSGFieldList& list) {
  Add(list, {{kXFCorTableNum}, {kXFCorTableName}});
  for (int point = 0; point < 50; ++point) {
    Add(list, 181, point, 10, 4);  // XFCorTap:k
    Add(list, 182, point, 10, 4);  // XFCorFactor:k
  }
}

void AddAreaFormat(TSGFieldList& list) {
  Add(list, {
      {kAreaNum},
      {kAreaName},
      {53},           // BGAGC
      {58},           // BGAutoSS
      {59},           // BGAutoXF
      {596},          // EnforceGenMWLimits
      {kSAName},
      {600, 0, 4, 8}, // ConvergenceTol
      {35},           // AreaEDIncludeLossPF
      {651},          // BusSlack
      {410, 0, 3, 12},  // AreaUnSpecifiedStudyMW
      {218},          // OPFAreaLoadMW
      {809, 0, 4, 8}, // CTGMakeUpGen
      {219},          // OPFAreaXFTaps
      {257},          // OPFAreaXFPS
      {1358},         // OPFAreaDCLineMW
      {220},          // OPFAreaLineLim
      {288},          // OPFAreaInterfaceLim
      {221},          // OPFAreaVoltLim
      {500},          // AreaLPOPFUseMargLoss
      {831},          // AreaLPUnenforceable
      {374, 0, 4, 8}, // OPFAreaMWMC
      {1128, 0, 4, 8},  // DCLossMultiplier
      {1258, 0},      // MargCostReference
      {1258, 1},      // MargCostReference:1
  });
}

void AddZoneFormat(TSGFieldList& list) {
  Add(list, {{kZoneNum}, {kZoneName}, {1128, 0, 4, 8}});  // DCLossMultiplier
}

void AddSuperAreaFormat(TSGFieldList& list) {
  Add(list, {
      {kSAName},
      {53, 0},        // BGAGC
      {53, 1},        // BGAGC:1 (use area participation factors)
      {600, 0, 4, 8}, // ConvergenceTol
      {35},           // AreaEDIncludeLossPF
      {411},          // SAScale
      {1036},         // TimeDomainSelected
      {501},          // SALPOPFUseMargLoss
      {831},          // AreaLPUnenforceable
      {67, 0, 4, 8},  // BGLambda
      {1258, 0},      // MargCostReference
      {1258, 1},      // MargCostReference:1
  });
}

void AddSubstationFormat(TSGFieldList& list) {
  Add(list, {
      {453},           // SubNum
      {454},           // SubName
      {455},           // SubID
      {1526, 0, 6, 9}, // Latitude
      {1527, 0, 6, 9}, // Longitude
      {1528},          // LatitudeString
      {1529},          // LongitudeString
      {1532},          // Datum
  });
}

void AddOwnerFormat(TSGFieldList& list) { Add(list, {{304}, {305}}); }  // OwnerNum, OwnerName

// HubNum, HubName, HubPTDFType
void AddBusHubFormat(TSGFieldList& list) { Add(list, {{1872}, {1873}, {2098}}); }

// BusNum:0, BusNum:1, MSLineName, LineCircuit, MSLineStatus, MSLineAllowMixedStatuses
void AddMSLineFormat(TSGFieldList& list) {
  Add(list, {{kBusNum, 0}, {kBusNum, 1}, {315}, {kLineCircuit}, {175}, {1747}});
}

// Field types of three-winding transformers.
constexpr std::uint16_t kElementKeyFieldsBusNum3W = 545;
constexpr std::uint16_t kBusName3W = 546;
constexpr std::uint16_t kNomVolt3W = 547;
constexpr std::uint16_t kR3W = 550;
constexpr std::uint16_t kX3W = 551;
constexpr std::uint16_t kTap3W = 552;

// The keys of the writer's key choice (the terminal texts and the star bus's name in name
// style, else the terminal numbers and the star bus number), the bus names, circuit, nominal
// kV, taps, pair impedances and the magnetizing admittance.
void Add3WFormat(TSGFieldList& list) {
  if (AuxKeyNameStyle())
    Add(list, {{kBusNameNomVolt, 5}, {kBusNameNomVolt, 3}});
  else
    Add(list, {{kBusNameNomVolt, 4}, {kElementKeyFieldsBusNum3W, 3}});
  Add(list, {{kBusName3W, 0}, {kBusName3W, 1}, {kBusName3W, 2}, {kBusName3W, 3}, {kLineCircuit},
             {kNomVolt3W, 0}, {kNomVolt3W, 1}, {kNomVolt3W, 2}, {kTap3W, 0}, {kTap3W, 1},
             {kTap3W, 2}, {kTap3W, 3}, {kR3W, 0}, {kR3W, 1}, {kR3W, 2}, {kX3W, 0}, {kX3W, 1},
             {kX3W, 2}, {1679}, {1680}});  // 3WXFMagetizingG, 3WXFMagetizingB
}

TSGFieldList PlainList(std::initializer_list<TEntry> entries) {
  TSGFieldList list;
  Add(list, entries);
  return list;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The lists by type

std::vector<TKyFieldAddress> ElementPrimaryKeyFields(TKyElementKeyKind kind) {
  switch (kind) {
    case TKyElementKeyKind::Bus: return {{kBusNum, 0}};
    case TKyElementKeyKind::Gen: return {{kBusNum, 0}, {kGenID, 0}};
    case TKyElementKeyKind::Load: return {{kBusNum, 0}, {kLoadID, 0}};
    case TKyElementKeyKind::Shunt: return {{kBusNum, 0}, {kShuntID, 0}};
    case TKyElementKeyKind::Branch:
    case TKyElementKeyKind::Transformer: return {{kBusNum, 0}, {kBusNum, 1}, {kLineCircuit, 0}};
    case TKyElementKeyKind::XFCorrection: return {{kXFCorTableNum, 0}};
    case TKyElementKeyKind::Area: return {{kAreaNum, 0}};
    case TKyElementKeyKind::Zone: return {{kZoneNum, 0}};
    case TKyElementKeyKind::SuperArea: return {{kSAName, 0}};
    case TKyElementKeyKind::Substation: return {{453, 0}};  // SubNum
    case TKyElementKeyKind::Owner: return {{304, 0}};       // OwnerNum
    case TKyElementKeyKind::BusHub: return {{1872, 0}};     // HubNum
    case TKyElementKeyKind::MultiSectionLine:
      return {{kBusNum, 0}, {kBusNum, 1}, {kLineCircuit, 0}};
    case TKyElementKeyKind::ThreeWindingXFormer:
      // The three terminal numbers, the star bus number, the circuit.
      return {{kBusNameNomVolt, 4}, {kElementKeyFieldsBusNum3W, 3}, {kLineCircuit, 0}};
  }
  return {};
}

std::vector<TKyFieldAddress> ElementSecondaryKeyFields(TKyElementKeyKind kind) {
  switch (kind) {
    case TKyElementKeyKind::Bus: return {{kBusNameNomVolt, 0}};
    case TKyElementKeyKind::Gen: return {{kBusNameNomVolt, 0}, {kGenID, 0}};
    case TKyElementKeyKind::Load: return {{kBusNameNomVolt, 0}, {kLoadID, 0}};
    case TKyElementKeyKind::Shunt: return {{kBusNameNomVolt, 0}, {kShuntID, 0}};
    case TKyElementKeyKind::Branch:
    case TKyElementKeyKind::Transformer:
      return {{kBusNameNomVolt, 0}, {kBusNameNomVolt, 1}, {kLineCircuit, 0}};
    case TKyElementKeyKind::XFCorrection: return {{kXFCorTableName, 0}};
    case TKyElementKeyKind::Area: return {{kAreaName, 0}};
    case TKyElementKeyKind::Zone: return {{kZoneName, 0}};
    case TKyElementKeyKind::SuperArea: return {};
    case TKyElementKeyKind::Substation: return {{454, 0}};  // SubName
    case TKyElementKeyKind::Owner:
    case TKyElementKeyKind::BusHub: return {};
    case TKyElementKeyKind::MultiSectionLine:
      return {{kBusNameNomVolt, 0}, {kBusNameNomVolt, 1}, {kLineCircuit, 0}};
    case TKyElementKeyKind::ThreeWindingXFormer:
      // The three terminal texts, the star bus's name_kV, the circuit.
      return {{kBusNameNomVolt, 5}, {kBusNameNomVolt, 3}, {kLineCircuit, 0}};
  }
  return {};
}

TSGFieldList ElementRequiredFieldList(TKyElementKeyKind kind) {
  switch (kind) {
    case TKyElementKeyKind::Bus:
      // BusNum, BusName, BusNomVolt, AreaNum, ZoneNum
      return PlainList({{kBusNum}, {2}, {5}, {33}, {36}});
    case TKyElementKeyKind::Gen:
      // GenStatus, GenMW, GenMVR, GenAGCAble, GenMWMin, GenMWMax, GenAVRAble, GenVoltSet,
      // GenMVRMin, GenMVRMax
      return PlainList({{92}, {93}, {96}, {101}, {94}, {95}, {102}, {100}, {97}, {98}});
    case TKyElementKeyKind::Load:
      // LoadStatus, LoadSMW, LoadSMVR
      return PlainList({{74}, {75}, {76}});
    case TKyElementKeyKind::Shunt:
      // SSRegNum, SSStatus, SSCMode, SSVHigh, SSVLow, SSNMVR
      return PlainList({{88}, {81}, {82}, {85}, {86}, {84}});
    case TKyElementKeyKind::Branch:
      // LineR, LineX, LineC, ratings A, B and C (LineAMVA:0..2)
      return PlainList({{120}, {121}, {122}, {126, 0}, {126, 1}, {126, 2}});
    case TKyElementKeyKind::Transformer:
      // LineXFType, XFAuto, XFRegMin, XFRegMax, XFTapMin, XFTapMax, XFStep, XFRegBus
      return PlainList({{147}, {154}, {158}, {159}, {160}, {161}, {162}, {155}});
    case TKyElementKeyKind::XFCorrection:
    case TKyElementKeyKind::Area:
    case TKyElementKeyKind::Zone:
    case TKyElementKeyKind::SuperArea:
    case TKyElementKeyKind::Substation:
      return {};
    case TKyElementKeyKind::Owner:
      return PlainList({{305}});  // OwnerName
    case TKyElementKeyKind::BusHub:
      return PlainList({{1872}});  // HubNum
    case TKyElementKeyKind::MultiSectionLine:
      return {};
    case TKyElementKeyKind::ThreeWindingXFormer:
      // BusName3W:3, NomVolt3W:0-2, Tap3W:0-3, R3W:0-2, X3W:0-2
      return PlainList({{kBusName3W, 3}, {kNomVolt3W, 0}, {kNomVolt3W, 1}, {kNomVolt3W, 2},
                        {kTap3W, 0}, {kTap3W, 1}, {kTap3W, 2}, {kTap3W, 3}, {kR3W, 0},
                        {kR3W, 1}, {kR3W, 2}, {kX3W, 0}, {kX3W, 1}, {kX3W, 2}});
  }
  return {};
}

void AddElementFileFormatFields(TKyElementKeyKind kind, TSGFieldList& list) {
  switch (kind) {
    case TKyElementKeyKind::Bus: AddBusFormat(list); return;
    case TKyElementKeyKind::Gen: AddGenFormat(list); return;
    case TKyElementKeyKind::Load: AddLoadFormat(list); return;
    case TKyElementKeyKind::Shunt: AddShuntFormat(list); return;
    case TKyElementKeyKind::Branch: AddBranchFormat(list); return;
    case TKyElementKeyKind::Transformer: AddTransformerFormat(list); return;
    case TKyElementKeyKind::XFCorrection: AddXFCorrectionFormat(list); return;
    case TKyElementKeyKind::Area: AddAreaFormat(list); return;
    case TKyElementKeyKind::Zone: AddZoneFormat(list); return;
    case TKyElementKeyKind::SuperArea: AddSuperAreaFormat(list); return;
    case TKyElementKeyKind::Substation: AddSubstationFormat(list); return;
    case TKyElementKeyKind::Owner: AddOwnerFormat(list); return;
    case TKyElementKeyKind::BusHub: AddBusHubFormat(list); return;
    case TKyElementKeyKind::MultiSectionLine: AddMSLineFormat(list); return;
    case TKyElementKeyKind::ThreeWindingXFormer: Add3WFormat(list); return;
  }
}

TSGFieldList GenExtraFieldList() {
  // GenMW, OwnerNum:0..3, GenZR, GenZX, GenWindControlMode, GenWindPowerFactor
  return PlainList({{93}, {304, 0}, {304, 1}, {304, 2}, {304, 3}, {473}, {474}, {2984}, {2985}});
}

// ---------------------------------------------------------------------------------------
// The element class descriptors

TSGFieldList TBusClass::NewRequiredFieldList() const {
  return ElementRequiredFieldList(TKyElementKeyKind::Bus);
}
void TBusClass::addFileFormatFields(TSGFieldList& list) const {
  AddElementFileFormatFields(TKyElementKeyKind::Bus, list);
}

std::vector<TKyFieldAddress> TGenClass::GetPrimaryKeyFields() const {
  return ElementPrimaryKeyFields(TKyElementKeyKind::Gen);
}
std::vector<TKyFieldAddress> TGenClass::GetSecondaryKeyFields() const {
  return ElementSecondaryKeyFields(TKyElementKeyKind::Gen);
}
TSGFieldList TGenClass::NewRequiredFieldList() const {
  return ElementRequiredFieldList(TKyElementKeyKind::Gen);
}
TSGFieldList TGenClass::NewExtraFieldList() const { return GenExtraFieldList(); }
void TGenClass::addFileFormatFields(TSGFieldList& list) const {
  AddElementFileFormatFields(TKyElementKeyKind::Gen, list);
}

std::vector<TKyFieldAddress> TBusLoadClass::GetPrimaryKeyFields() const {
  return ElementPrimaryKeyFields(TKyElementKeyKind::Load);
}
std::vector<TKyFieldAddress> TBusLoadClass::GetSecondaryKeyFields() const {
  return ElementSecondaryKeyFields(TKyElementKeyKind::Load);
}
TSGFieldList TBusLoadClass::NewRequiredFieldList() const {
  return ElementRequiredFieldList(TKyElementKeyKind::Load);
}
void TBusLoadClass::addFileFormatFields(TSGFieldList& list) const {
  AddElementFileFormatFields(TKyElementKeyKind::Load, list);
}

std::vector<TKyFieldAddress> TSwitchedSHuntClass::GetPrimaryKeyFields() const {
  return ElementPrimaryKeyFields(TKyElementKeyKind::Shunt);
}
std::vector<TKyFieldAddress> TSwitchedSHuntClass::GetSecondaryKeyFields() const {
  return ElementSecondaryKeyFields(TKyElementKeyKind::Shunt);
}
TSGFieldList TSwitchedSHuntClass::NewRequiredFieldList() const {
  return ElementRequiredFieldList(TKyElementKeyKind::Shunt);
}
void TSwitchedSHuntClass::addFileFormatFields(TSGFieldList& list) const {
  AddElementFileFormatFields(TKyElementKeyKind::Shunt, list);
}

std::vector<TKyFieldAddress> TTRLineClass::GetPrimaryKeyFields() const {
  return ElementPrimaryKeyFields(TKyElementKeyKind::Branch);
}
std::vector<TKyFieldAddress> TTRLineClass::GetSecondaryKeyFields() const {
  return ElementSecondaryKeyFields(TKyElementKeyKind::Branch);
}
TSGFieldList TTRLineClass::NewRequiredFieldList() const {
  return ElementRequiredFieldList(TKyElementKeyKind::Branch);
}
void TTRLineClass::addFileFormatFields(TSGFieldList& list) const {
  AddElementFileFormatFields(TKyElementKeyKind::Branch, list);
}

// ---------------------------------------------------------------------------------------
// The bus items of SUBDATA bus lists
namespace {

std::string SubDataBusItemQuoted(std::string_view text) {
  std::string result = "\"";
  for (const char c : text) {
    if (c == '"') result += '"';
    result += c;
  }
  result += '"';
  return result;
}

}  // namespace

std::string SubDataBusItemText(const TBus* bus) {
  if (!bus) return "0";
  const int style = AuxKeyIdentifierStyle();
  if (style == KyKeyIdentifierSecondary) return SubDataBusItemQuoted(bus->GetNameNomVoltText());
  if (style == KyKeyIdentifierLabel) {
    TKyLabelObjectManager* labels = bus->GetLabelManager();
    const std::string label = labels ? labels->GetLabelText(bus, std::nullopt, false) : "";
    if (!label.empty()) return SubDataBusItemQuoted(label);
  }
  return std::to_string(bus->GetBusNum());
}

TBus* FindSubDataBusItem(TPowerSystem* ownerCase, const std::string& item) {
  if (!ownerCase) return nullptr;
  std::int32_t number = 0;
  const char* end = item.data() + item.size();
  const auto [ptr, ec] = std::from_chars(item.data(), end, number);
  if (ec == std::errc() && ptr == end) return ownerCase->GetBusByNumber(number);
  std::string text = item;
  for (std::size_t k = text.find("''"); k != std::string::npos; k = text.find("''", k + 1)) text.erase(k, 1);
  if (TBus* bus = ownerCase->GetBusByNameKV(text)) return bus;
  TKyLabelObjectManager* labels = ownerCase->LabelManager();
  return labels ? dynamic_cast<TBus*>(labels->FindObjectByLabel(text, "Bus")) : nullptr;
}

}  // namespace ky
