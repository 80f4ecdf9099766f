// The field types of the bus's fields, and the answer the bus's field readers share
// (BusFields.cpp and BusResultFields.cpp).
#pragma once

#include <cstdint>
#include <string>

namespace ky {

namespace busfield {

// Identity, grouping and place.
inline constexpr std::uint16_t BusNum = 1;
inline constexpr std::uint16_t BusName = 2;
// Location 0 is the bus's own name and voltage and cannot be entered. Location 1 names the second
// bus: an entry there is looked up by name and kV, then by name, then by label, and the number of
// the bus found is what is stored.
inline constexpr std::uint16_t BusNameNomVolt = 980;
inline constexpr std::uint16_t BusLongName = 452;
inline constexpr std::uint16_t BusNomVolt = 5;
inline constexpr std::uint16_t AreaNum = 33;
inline constexpr std::uint16_t AreaName = 34;
inline constexpr std::uint16_t ZoneNum = 36;
inline constexpr std::uint16_t ZoneName = 37;
inline constexpr std::uint16_t SAName = 68;
inline constexpr std::uint16_t OwnerNum = 304;
inline constexpr std::uint16_t OwnerName = 305;
inline constexpr std::uint16_t SubNum = 453;
inline constexpr std::uint16_t SubName = 454;
inline constexpr std::uint16_t SubID = 455;
// Location 0 is the bus's own latitude and can be entered. Location 1 is taken from the centroid
// of the bus's substation, so it is read-only and has no value without a substation. Longitude
// follows the same rule.
inline constexpr std::uint16_t Latitude = 1526;
inline constexpr std::uint16_t Longitude = 1527;
inline constexpr std::uint16_t LatitudeString = 1528;
inline constexpr std::uint16_t LongitudeString = 1529;
inline constexpr std::uint16_t UTMMGRS = 1546;
inline constexpr std::uint16_t Datum = 1532;
inline constexpr std::uint16_t Priority = 2578;
inline constexpr std::uint16_t TopologyBusType = 3037;
inline constexpr std::uint16_t BusEquiv = 399;
inline constexpr std::uint16_t BusScale = 405;
inline constexpr std::uint16_t TimeDomainSelected = 1036;
inline constexpr std::uint16_t DCLossMultiplier = 1128;
inline constexpr std::uint16_t BusStatus = 1118;
inline constexpr std::uint16_t BusSlack = 651;
inline constexpr std::uint16_t BusCat = 272;
inline constexpr std::uint16_t IslandNumber = 435;
// Location 0 counts the neighbours reached over a closed connection, location 1 counts them
// whatever the switch state. A neighbour behind two parallel lines counts once at either location.
inline constexpr std::uint16_t BusNeighbors = 761;
inline constexpr std::uint16_t BusNeighborList = 1980;
inline constexpr std::uint16_t NumberOfConections = 1447;
inline constexpr std::uint16_t DummyMasterLine = 1430;
inline constexpr std::uint16_t BusZBRBusNum = 983;
inline constexpr std::uint16_t BusZBRNeighbors = 984;
inline constexpr std::uint16_t BusRegHeadNum = 985;
inline constexpr std::uint16_t BusRegSlave = 986;
inline constexpr std::uint16_t BusNumRegControls = 372;
// The location picks the kind of regulating device listed: 0 gives the three groups together, 1
// the LTCs, 2 the switched shunts and 3 the generators.
inline constexpr std::uint16_t BusPVRegString = 1666;
inline constexpr std::uint16_t TPBuses = 2219;
inline constexpr std::uint16_t TPPrimaryNode = 2220;
inline constexpr std::uint16_t BusIsAngleReference = 1449;
inline constexpr std::uint16_t HubNum = 1872;
inline constexpr std::uint16_t HubWeight = 2094;
inline constexpr std::uint16_t BGNominalkvRange = 1288;

// Voltage and power-flow solution.
inline constexpr std::uint16_t BusPUVolt = 3;
inline constexpr std::uint16_t BusKVVolt = 4;
inline constexpr std::uint16_t BusAngle = 6;
inline constexpr std::uint16_t BusRad = 7;
inline constexpr std::uint16_t BusE = 8;
inline constexpr std::uint16_t BusF = 9;
inline constexpr std::uint16_t BusMismatchP = 26;
inline constexpr std::uint16_t BusMismatchQ = 27;
inline constexpr std::uint16_t BusMismatchS = 28;
inline constexpr std::uint16_t BusLossSensMW = 10;
inline constexpr std::uint16_t BusLossSensMVR = 11;
inline constexpr std::uint16_t BusPenaltyFactor = 246;
inline constexpr std::uint16_t Frequency = 1178;
inline constexpr std::uint16_t BusPout = 361;

// Devices at the bus.
inline constexpr std::uint16_t BusLoadMW = 12;
inline constexpr std::uint16_t BusLoadMVR = 13;
inline constexpr std::uint16_t BusLoadMVA = 415;
inline constexpr std::uint16_t BusGenMW = 14;
inline constexpr std::uint16_t BusGenMVR = 15;
// Location 0 is the actual shunt power and is read-only; location 1 is the nominal value and is
// the one an entry changes. BusB works the same way.
inline constexpr std::uint16_t BusG = 16;
inline constexpr std::uint16_t BusB = 17;
inline constexpr std::uint16_t BusSS = 18;
inline constexpr std::uint16_t BusSSMW = 1265;
inline constexpr std::uint16_t SSMaxMVR = 283;
inline constexpr std::uint16_t SSMinMVR = 284;
// For the four generator limit fields location 0 adds up the bus's generators whether on line or
// not, while location 1 leaves out those off line. With 100 MW on line and 50 MW off line,
// GenMWMax reads 150 at location 0 and 100 at location 1.
inline constexpr std::uint16_t GenMWMin = 94;
inline constexpr std::uint16_t GenMWMax = 95;
inline constexpr std::uint16_t GenMVRMin = 97;
inline constexpr std::uint16_t GenMVRMax = 98;
inline constexpr std::uint16_t LineMW = 132;
inline constexpr std::uint16_t LineMVR = 133;
inline constexpr std::uint16_t BusNetMW = 1769;
inline constexpr std::uint16_t BusNetMVR = 1770;
inline constexpr std::uint16_t BusNetMVA = 1771;
// Location 0 is the power factor of the loads alone; location 1 also takes in the fixed and
// switched shunts. Other locations have no value.
inline constexpr std::uint16_t PowerFactor = 1177;
inline constexpr std::uint16_t MWDistance = 316;

// Voltage regulation.
inline constexpr std::uint16_t BusRGVoltSet = 19;
inline constexpr std::uint16_t BusRGVoltDiff = 20;
inline constexpr std::uint16_t BusRGAVRable = 21;
inline constexpr std::uint16_t BusRGVars = 22;
inline constexpr std::uint16_t BusRGMinVar = 23;
inline constexpr std::uint16_t BusRGMaxVar = 24;
inline constexpr std::uint16_t BusRGGenNum = 25;

// OPF marginal costs.
inline constexpr std::uint16_t BusMCMW = 29;
inline constexpr std::uint16_t BusMCMVAR = 30;
inline constexpr std::uint16_t BusMCVolt = 31;
inline constexpr std::uint16_t BusLambda = 32;
inline constexpr std::uint16_t BusMWMCEnergy = 1151;
inline constexpr std::uint16_t BusMWMCCongestion = 1152;
inline constexpr std::uint16_t BusMWMCLosses = 1153;
inline constexpr std::uint16_t BusMvarMCCongestion = 1211;
inline constexpr std::uint16_t BusMvarMCLosses = 1212;
// The location counts from 1 along a list of values kept with the bus. BusMCMVARValue and
// BusMarginalControl are read the same way from lists of their own.
inline constexpr std::uint16_t BusMCMWValue = 428;
inline constexpr std::uint16_t BusMCMVARValue = 1181;
inline constexpr std::uint16_t BusMarginalControl = 988;
inline constexpr std::uint16_t LPOPFConstraint = 388;
inline constexpr std::uint16_t BusVoltLPUnenforce = 392;

// Limit monitoring.
inline constexpr std::uint16_t BusMonEle = 449;
// Read from the same signed group number as BusMonEle: its size picks the limit set, and a
// negative sign means the bus keeps its set but is not monitored.
inline constexpr std::uint16_t LSName = 460;
inline constexpr std::uint16_t BusVoltLim = 389;
// Location 0 is the limit in force. Locations 1 to 4 are the bus's own limits, marked A to D in
// captions and headers, and have no value until the bus has own limits.
inline constexpr std::uint16_t BusVoltLimLow = 390;
inline constexpr std::uint16_t BusVoltLimHigh = 391;
inline constexpr std::uint16_t BusVoltCtgLimLow = 1672;
inline constexpr std::uint16_t BusVoltCtgLimHigh = 1673;

// Analysis results.
inline constexpr std::uint16_t CTGViol = 208;
inline constexpr std::uint16_t CTGViolDiff = 424;
inline constexpr std::uint16_t BusMaxVoltageContingency = 403;
inline constexpr std::uint16_t BusMinVoltageContingency = 404;
inline constexpr std::uint16_t BusMaxVoltageContingencyName = 408;
inline constexpr std::uint16_t BusMinVoltageContingencyName = 409;
inline constexpr std::uint16_t BusMaxVoltageCTGCompare = 644;
inline constexpr std::uint16_t BusMinVoltageCTGCompare = 646;
inline constexpr std::uint16_t BusMaxVoltageCTGDiff = 645;
inline constexpr std::uint16_t BusMinVoltageCTGDiff = 647;
inline constexpr std::uint16_t BusMaxdVdQContingency = 1623;
inline constexpr std::uint16_t BusMaxdVdQContingencyName = 1624;
inline constexpr std::uint16_t BusgenericSensP = 270;
inline constexpr std::uint16_t BusgenericSensQ = 271;
inline constexpr std::uint16_t BusGenericSensV = 282;
inline constexpr std::uint16_t MultBusTLRSens = 1229;
inline constexpr std::uint16_t ETLR = 1231;
inline constexpr std::uint16_t WTLR = 1232;
inline constexpr std::uint16_t BusLODFAngle = 471;
inline constexpr std::uint16_t GenLODFMW = 472;
inline constexpr std::uint16_t BusSensVP = 1575;
inline constexpr std::uint16_t BusSensVQ = 1576;
inline constexpr std::uint16_t BusdVdP = 1574;
inline constexpr std::uint16_t pvBusdVdQ = 783;
inline constexpr std::uint16_t BusSensdAngledP = 1627;
inline constexpr std::uint16_t BusSensdAngledQ = 1628;
inline constexpr std::uint16_t BusTCFlowThruForward = 2087;
inline constexpr std::uint16_t BusTCFlowThruBackward = 2088;
inline constexpr std::uint16_t BusTCLevelForward = 2119;
inline constexpr std::uint16_t BusTCLevelBackward = 2120;
inline constexpr std::uint16_t PVmonBusVoltage = 331;
inline constexpr std::uint16_t PVmonBusAngle = 332;
inline constexpr std::uint16_t PVmonBusPLoad = 334;
inline constexpr std::uint16_t PVmonBusQLoad = 335;
inline constexpr std::uint16_t pvMonVQSense = 782;
inline constexpr std::uint16_t PVMonBusShunt = 1162;
inline constexpr std::uint16_t PVMonBusVoltageKV = 1295;
inline constexpr std::uint16_t PVMonBusSensVP = 1616;
inline constexpr std::uint16_t qvBusMinVolt = 532;
inline constexpr std::uint16_t qvBusMaxVolt = 533;
inline constexpr std::uint16_t qvBusStepSize = 534;
inline constexpr std::uint16_t ABCPhaseV = 437;
inline constexpr std::uint16_t ABCPhaseAngle = 439;
inline constexpr std::uint16_t FltSeqV = 456;
inline constexpr std::uint16_t FltSeqAngle = 458;
inline constexpr std::uint16_t ABCLoadI = 553;
inline constexpr std::uint16_t ABCLoadAngle = 554;
inline constexpr std::uint16_t FaultBusThevImp = 648;
inline constexpr std::uint16_t FaultCurMag = 1794;
inline constexpr std::uint16_t FaultCurAng = 1795;
inline constexpr std::uint16_t BusSeqG = 2669;
inline constexpr std::uint16_t BusSeqB = 2670;
inline constexpr std::uint16_t YBus = 563;
inline constexpr std::uint16_t PosSeqMatrix = 1057;
inline constexpr std::uint16_t NegSeqMatrix = 1058;
inline constexpr std::uint16_t ZeroSeqMatrix = 1059;
inline constexpr std::uint16_t JacID = 568;
// The column header takes the remainder of the location after division by 1000000 as the table
// position of the column's bus, unlike the other matrix fields, which use the location as it is.
inline constexpr std::uint16_t JacElement = 569;
inline constexpr std::uint16_t BPMatEle = 2835;
inline constexpr std::uint16_t BPPMatEle = 2836;
inline constexpr std::uint16_t BusInternalOrder = 1366;
inline constexpr std::uint16_t BusFillsAdded = 1367;

// The 0-based index of a PV monitoring flag among the bus's flag bits, -1 for other fields.
constexpr int BusPVFlagIndex(std::uint16_t t) {
  // The index is handed to GetPVMonitorFlag and SetPVMonitorFlag, so the numbers must stay
  // distinct and a new flag needs a new one. PVMonBusSensVP is absent because it is held in a
  // member of its own, so an answer of -1 does not prove that a field is no monitoring flag.
  switch (t) {
    case pvMonVQSense: return 0;
    case PVmonBusVoltage: return 1;
    case PVMonBusVoltageKV: return 2;
    case PVmonBusAngle: return 3;
    case PVmonBusPLoad: return 4;
    case PVmonBusQLoad: return 5;
    case PVMonBusShunt: return 6;
    default: return -1;
  }
}

}  // namespace busfield

// What a bus field reader answers: a number (valid or not), a text, or both (a number shown
// by a text of its own). A number without a text is shown with the caller's width and
// decimals, and as an empty text when not valid.
struct TBusFieldAnswer {
  // HasNumber and HasText are independent. When both are set, the text reader shows Text and the
  // value reader takes Value, so the two must describe the same state.
  bool HasNumber = false;
  // Speaks of Value, not of Text: a text answer leaves it false and is still shown.
  bool Valid = false;
  double Value = 0;
  bool HasText = false;
  std::string Text;
  // The number is shown even when it is not valid as a value.
  bool ShowWhenInvalid = false;

  // Leaves HasText false, so the text reader formats the value with the width and decimals its
  // caller asks for.
  static TBusFieldAnswer Number(double value, bool valid = true) {
    TBusFieldAnswer a;
    a.HasNumber = true;
    a.Value = value;
    a.Valid = valid;
    return a;
  }
  // The 0 is a filler. It is shown as an empty text and reported as not valid, which keeps "no
  // value" apart from a true zero.
  static TBusFieldAnswer Invalid() { return Number(0, false); }
  // A numeric read of such a field gets 0 marked as not valid, because HasNumber stays false.
  static TBusFieldAnswer OfText(std::string text) {
    TBusFieldAnswer a;
    a.HasText = true;
    a.Text = std::move(text);
    return a;
  }
  // Fits numbers whose look must not depend on the caller's decimals, such as a bus number padded
  // to five places, and numbers that are not valid but have a word to show, such as "Infinite".
  static TBusFieldAnswer NumberWithText(double value, bool valid, std::string text) {
    TBusFieldAnswer a = Number(value, valid);
    a.HasText = true;
    a.Text = std::move(text);
    return a;
  }
};

// A forward declaration is enough for the reference below and keeps this header free of the bus's
// own header.
class TBus;
// The text of the Y-bus element between the bus and the bus at table position Location,
// from the Y-bus of the present solution; empty without one or outside 1 to the bus count.
// Sequence -1: the case's Y-bus; 0-2: the fault solver's positive, negative or zero
// sequence matrix.
std::string BusYBusCellText(const TBus& bus, int location, int width, int decimals, int sequence = -1);

}  // namespace ky
