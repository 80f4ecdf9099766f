/*
 * Checks the field lists that seven element types report (primary and secondary key, required,
 * file format, extra) against lists written out as text, then checks that a transformer record
 * answers field requests just as its branch does. Expected texts go through Parse and actual lists
 * through FromKeys or FromList, so both sides become vectors of TExpected, which ExpectSame
 * compares in order. Cases ties each type to its texts. The chosen identifier style and the
 * file-writing flag are state outside the fixture that decides the file-format lists, so the
 * fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "case/OPFSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/ElementKeyFields.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"

namespace ky {
namespace element_key_fields_test {

// ---- Expected lists, written the way the field lists are documented ----
//
// A list text is a comma-separated sequence of "Name[:loc](id[;width.decimals])". The
// parser checks that the variable name is the field-type table's name of the id, so a
// wrong id in a list shows up as well as a wrong name.

struct TExpected {
  std::uint16_t FieldType;
  int Location;
  // Width and Decimals hold KyFieldFormatNotGiven when the text has no ";width.decimals" part, so
  // such an entry matches only an actual field that carries no format either.
  int Width;
  int Decimals;
};

// Strips spaces only, not tabs or line ends. A text made of spaces alone comes back empty, which
// Parse uses to skip a piece.
std::string Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// Cuts the text at each comma and turns every piece into one entry, keeping the order.
// "BusPUVolt(3;8.6)" gives field 3, location 0, width 8, decimals 6; "BusG:1(16;8.4)" gives field
// 16 at location 1. An empty text gives an empty vector.
std::vector<TExpected> Parse(std::string_view text) {
  std::vector<TExpected> out;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string item = Trim(text.substr(0, comma));
    // The npos case needs its own branch: npos + 1 wraps to 0, so substr would hand back the whole
    // text and the loop would never end.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    // Text from Repeat ends with ", ", so a list that finishes with it leaves one blank piece,
    // which is not an entry.
    if (item.empty()) continue;
    const size_t open = item.find('(');
    const size_t close = item.find(')');
    EXPECT_NE(open, std::string::npos) << item;
    EXPECT_NE(close, std::string::npos) << item;
    // The EXPECT lines above report a missing parenthesis but do not stop, so this skips the piece
    // before npos is used as a position.
    if (open == std::string::npos || close == std::string::npos) continue;
    std::string name = item.substr(0, open);
    int location = 0;
    if (const size_t colon = name.find(':'); colon != std::string::npos) {
      // The location has to be read before resize cuts it off the name.
      location = std::stoi(name.substr(colon + 1));
      name.resize(colon);
    }
    const std::string inner = item.substr(open + 1, close - open - 1);
    const size_t semi = inner.find(';');
    // Without a semicolon semi is npos, and substr then takes the whole inner text as the id.
    TExpected e{static_cast<std::uint16_t>(std::stoi(inner.substr(0, semi))), location,
                KyFieldFormatNotGiven, KyFieldFormatNotGiven};
    if (semi != std::string::npos) {
      const std::string format = inner.substr(semi + 1);
      // A format has to give both numbers around a dot, as in "10.6", because the decimals are
      // read from the place after it.
      const size_t dot = format.find('.');
      e.Width = std::stoi(format.substr(0, dot));
      e.Decimals = std::stoi(format.substr(dot + 1));
    }
    // The location is already cut off here, so "LineAMVA:2" is looked up as "LineAMVA": one table
    // name serves all locations of an id.
    EXPECT_EQ(KyFieldCapRec(e.FieldType).VariableName, name) << "field id " << e.FieldType;
    out.push_back(e);
  }
  return out;
}

// "Name:k(id;f)" for k = first..last, joined (pairs of fields per k when Second is given).
std::string Repeat(int first, int last, std::string_view name, std::string_view idFormat,
                   std::string_view second = {}, std::string_view secondIdFormat = {}) {
  std::string text;
  // Both bounds are included, so 0 to 9 with two names gives 20 entries, the first and second
  // field taking turns for each k.
  for (int k = first; k <= last; ++k) {
    // The id text goes between the parentheses unchanged, so "444;9.3" brings its format along: k
    // = 3 gives "SSBlockMVarPerStep:3(444;9.3), ". The closing comma lets more list text follow
    // directly.
    text += std::string(name) + ":" + std::to_string(k) + "(" + std::string(idFormat) + "), ";
    if (!second.empty())
      text += std::string(second) + ":" + std::to_string(k) + "(" + std::string(secondIdFormat) +
              "), ";
  }
  return text;
}

// Only field and location are taken from a key address, so both format members get the same
// not-given value that Parse uses for a text without a format.
std::vector<TExpected> FromKeys(const std::vector<TKyFieldAddress>& keys) {
  std::vector<TExpected> out;
  for (const auto& k : keys)
    out.push_back({k.FieldType, k.Location, KyFieldFormatNotGiven, KyFieldFormatNotGiven});
  return out;
}

// Keeps the formats found in the list, so a field that arrives with a width fails against a text
// that gives none, as in the required lists.
std::vector<TExpected> FromList(const TSGFieldList& list) {
  std::vector<TExpected> out;
  for (const auto& f : list) out.push_back({f.FieldType, f.Location, f.Width, f.Decimals});
  return out;
}

// Compares position by position, because the order of the fields is part of what is tested. The
// size check is an ASSERT since the loop indexes actual with the size of expected; it leaves only
// this function, and the calling test goes on with its next list.
void ExpectSame(const std::vector<TExpected>& actual, const std::vector<TExpected>& expected,
                const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(what + " entry " + std::to_string(i));
    EXPECT_EQ(actual[i].FieldType, expected[i].FieldType);
    EXPECT_EQ(actual[i].Location, expected[i].Location);
    EXPECT_EQ(actual[i].Width, expected[i].Width);
    EXPECT_EQ(actual[i].Decimals, expected[i].Decimals);
  }
}

// This text holds the bus number itself, while the other element tails leave their bus entries to
// Cases. In name style the bus therefore gains an entry in front and still lists BusNum(1) after
// it.
const std::string kBusFormatTail =
    "BusNum(1), BusName(2), BusNomVolt(5;6.2), BusPUVolt(3;8.6), BusAngle(6;10.6), "
    "BusG:1(16;8.4), BusB:1(17;8.4), AreaNum(33), ZoneNum(36), SubNum(453), BusSlack(651), "
    "BusStatus(1118), BusNum:1(1), BusName_NomVolt:1(980), BusLongName(452), "
    "BusKVVolt(4;8.4), BusRad(7;10.6), BusE(8;8.4), BusF(9;8.4), BusMCMW(29;8.4), "
    "BusMWMCEnergy(1151;8.4), BusMWMCCongestion(1152;8.4), BusMWMCLosses(1153;8.4), "
    "BusMCMVAR(30;8.4), BusMvarMCCongestion(1211;8.4), BusMvarMCLosses(1212;8.4), "
    "BusMCVolt(31;8.4), BusRGVoltSet(19;8.4), OwnerNum(304), BusEquiv(399), BusScale(405), "
    "TimeDomainSelected(1036), LSName(460), BusMonEle(449), BusVoltLim(389), "
    "BusVoltLimLow(390;8.4), BusVoltLimHigh(391;8.4), BusVoltLPUnenforce(392), "
    "LPOPFConstraint(388), BusLossSensMW(10;8.4), BusLossSensMVR(11;8.4), "
    "DCLossMultiplier(1128;8.4), Latitude(1526;8.4), Longitude(1527;8.4), "
    "LatitudeString(1528), LongitudeString(1529), Datum(1532), PVmonBusVoltage(331), "
    "PVMonBusVoltageKV(1295), PVmonBusAngle(332), pvMonVQSense(782), PVmonBusPLoad(334), "
    "PVmonBusQLoad(335), PVMonBusShunt(1162), qvBusMinVolt(532), qvBusMaxVolt(533), "
    "qvBusStepSize(534)";

// CTGMakeUpGen stands here at locations 0 and 1 with the same id. An entry is identified by field
// and location together, so these are two entries and not a duplicate.
const std::string kGenFormatTail =
    "GenID(91), GenStatus(92), GenMW(93;9.4), GenMVR(96;9.4), GenAGCAble(101), "
    "GenEnforceMWLimits(113), GenMWMin(94;9.4), GenMWMax(95;9.4), GenParFac(99;9.4), "
    "GenAVRAble(102), GenVoltSet(100;8.6), GenRegNum(298), GenMVRMin(97;9.4), "
    "GenMVRMax(98;9.4), GenRMPCT(303;9.4), GenUseCapCurve(810), GenUseLDCRCC(947), "
    "GenXLDCRCC(946), GenMVABase(478;9.4), GenZR(473;9.5), GenZX(474;9.5), "
    "GenStepR(475;9.5), GenStepX(476;9.5), GenStepTap(477;9.5), AreaNum(33), ZoneNum(36), "
    "CTGMakeUpGen(809;8.4), CTGMakeUpGen:1(809;8.4), GenPostCTGPreventAGC(1368), "
    "GenMWOrgMin(1234;8.4), GenMWOrgMax(1235;8.4), GenFuelType(866), GenUnitType(1117), "
    "GenIOA(103;8.4), GenIOB(104;8.4), GenIOC(105;8.4), GenIOD(106;8.4), "
    "GenVariableOM(1116;8.4), GenExtraOMCost(1249;8.4), GenExtraFuelCost(1250;8.4), "
    "GenCostMultiplier(1251;8.4), GenFuelCost(107;8.4), GenLPMW(254), GenOPFFastStart(1012), "
    "TimeDomainSelected(1036), PVMonGenMW(336), PVMonGenMVR(337), PVMonGenMVRReserve(338), "
    "OwnerNum(304), OwnPercent(311;8.4)";

const std::string kLoadFormatTail =
    "LoadID(70), LoadStatus(74), LoadSMW(75;9.3), LoadSMVR(76;9.3), LoadIMW(77;9.3), "
    "LoadIMVR(78;9.3), LoadZMW(79;9.3), LoadZMVR(80;9.3), AreaNum(33), ZoneNum(36), "
    "GenAGCAble(101), OwnerNum(304)";

// Repeat puts twenty entries in the middle, steps and MVar taking turns for blocks 0 to 9. Its
// text already ends with a comma, so the next literal has to begin with a name.
const std::string kShuntFormatTail =
    "ShuntID(957), AreaNum(33), ZoneNum(36), SSRegNum(88), SSStatus(81), SSCMode(82), "
    "SSVHigh(85;6.4), SSVLow(86;6.4), SSNMVR(84;9.3), " +
    Repeat(0, 9, "SSBlockNumSteps", "443", "SSBlockMVarPerStep", "444;9.3") +
    "SSNMW(959;8.4), SSRegulates(974), UseContinuousElement(1053), FullCapacitySwitch(1054), "
    "UseVdesiredHigh(1139), DesiredVoltage(1055;8.4), DesiredVoltage:1(1055;8.4), "
    "ContinuousElementSusceptance(1056;8.4), ContinuousElementSusceptance:1(1056;8.4), "
    "PVMonShuntActQ(1341), PVMonShuntActP(1342), PVMonShuntNomQ(1345), "
    "PVMonShuntNomP(1346), PVMonShuntRegErr(1343), PVMonShuntRegVal(1344)";

// Repeat is called with one name here, giving LineAMVA at locations 0 to 7 and nothing in between.
// The two bus entries that belong before LineCircuit are added by Cases, as numbers or as names.
const std::string kBranchFormatTail =
    "LineCircuit(118), LineStatus(119), LineR(120;9.6), LineX(121;9.6), LineC(122;9.6), "
    "LineG(903;9.6), " + Repeat(0, 7, "LineAMVA", "126;9.3") +
    "LineShuntMW(479;9.4), LineShuntMW:1(479;9.4), LineShuntMVR(480;9.4), "
    "LineShuntMVR:1(480;9.4), LineTap(124;8.6), LinePhase(125;10.6), SeriesCapStatus(503), "
    "NormLineStatus(1350), LineIsSeriesCap(973), LineMeter(1237), LineMCMVA(140;8.4), "
    "LSName(460), LineMonEle(450), LPOPFConstraint(388), TimeDomainSelected(1036), "
    "LineLPEnforceMVAEquality(496), LineLength(297;8.4), OwnerNum(304), "
    "OwnPercent(311;8.4), XfrmerMagnetizingG(1676;8.4), XfrmerMagnetizingB(1677;8.4), "
    "BranchDeviceType(2607), ConsolidateBranch(2608), PVMonBranchMW(340), "
    "PVMonBranchMVR(341), PVMonBranchMVA(342), BranchMonPTDF(1051), MonBranchPLoss(1021), "
    "MonBranchQLoss(1022), PVMonXfmrTap(1160), PVMonXFRegVal(1347), PVMonXFTapPos(1348), "
    "PVMonXFRegErr(1349)";

// LineCircuit leads because it is the third part of the key, right after the two bus entries that
// Cases puts in front; the transformer's own fields follow.
const std::string kTransformerFormatTail =
    "LineCircuit(118), LineXFType(147), XFAuto(154), XFRegMin(158;9.5), XFRegMax(159;9.5), "
    "XFRegTargetType(1790;9.5), XFTapMin(160;9.5), XFTapMax(161;9.5), XFStep(162;9.5), "
    "XFTableNum(163), XFRegBus(155), OPFAreaXFPS(257), LineXfmr(123), "
    "TimeDomainSelectedXF(1061), XFOPFRegEnforceLimits(1378), XFConfiguration(1124), "
    "XFFixedTap(1225;9.5), XFFixedTap:1(1225;9.5), XFNominalKV(1226;9.5), "
    "XFNominalKV:1(1226;9.5), XFMVABase(1227;9.5)";

// Branch and transformer share these keys: location 0 is the from bus, location 1 the to bus, and
// the circuit tells parallel branches apart.
const std::string kBranchKeys = "BusNum(1), BusNum:1(1), LineCircuit(118)";
const std::string kBranchNameKeys =
    "BusName_NomVolt(980), BusName_NomVolt:1(980), LineCircuit(118)";

// One element type with the texts expected from it. Class is a reference to the type's static
// class object, so a row can be copied into the vector but not assigned.
struct TTypeCase {
  const char* Type;
  const TKyObjectClass& Class;
  std::string Primary;
  std::string Secondary;
  std::string Required;
  // The file-format list in number style and in name style.
  std::string FileFormat;
  // An empty text here means that the type has no separate name style and its number-style list
  // applies in both.
  std::string FileFormatNames;
};

// Builds the table anew on each call. For elements connected to buses the two file formats differ
// only in the leading bus entries: BusNum is replaced by BusName_NomVolt at the same location. The
// correction table belongs to no bus, so it has one format only.
std::vector<TTypeCase> Cases() {
  return {
      {"Bus", TBus::StaticClass(), "BusNum(1)", "BusName_NomVolt(980)",
       "BusNum(1), BusName(2), BusNomVolt(5), AreaNum(33), ZoneNum(36)", kBusFormatTail,
       "BusName_NomVolt(980), " + kBusFormatTail},
      {"Gen", TGen::StaticClass(), "BusNum(1), GenID(91)", "BusName_NomVolt(980), GenID(91)",
       "GenStatus(92), GenMW(93), GenMVR(96), GenAGCAble(101), GenMWMin(94), GenMWMax(95), "
       "GenAVRAble(102), GenVoltSet(100), GenMVRMin(97), GenMVRMax(98)",
       "BusNum(1), " + kGenFormatTail, "BusName_NomVolt(980), " + kGenFormatTail},
      {"Load", TBusLoad::StaticClass(), "BusNum(1), LoadID(70)",
       "BusName_NomVolt(980), LoadID(70)", "LoadStatus(74), LoadSMW(75), LoadSMVR(76)",
       "BusNum(1), " + kLoadFormatTail, "BusName_NomVolt(980), " + kLoadFormatTail},
      {"Shunt", TSwitchedSHunt::StaticClass(), "BusNum(1), ShuntID(957)",
       "BusName_NomVolt(980), ShuntID(957)",
       "SSRegNum(88), SSStatus(81), SSCMode(82), SSVHigh(85), SSVLow(86), SSNMVR(84)",
       "BusNum(1), " + kShuntFormatTail, "BusName_NomVolt(980), " + kShuntFormatTail},
      {"Branch", TTRLine::StaticClass(), kBranchKeys, kBranchNameKeys,
       "LineR(120), LineX(121), LineC(122), LineAMVA(126), LineAMVA:1(126), LineAMVA:2(126)",
       "BusNum(1), BusNum:1(1), " + kBranchFormatTail,
       "BusName_NomVolt(980), BusName_NomVolt:1(980), " + kBranchFormatTail},
      {"Transformer", TXFormer::StaticClass(), kBranchKeys, kBranchNameKeys,
       "LineXFType(147), XFAuto(154), XFRegMin(158), XFRegMax(159), XFTapMin(160), "
       "XFTapMax(161), XFStep(162), XFRegBus(155)",
       "BusNum(1), BusNum:1(1), " + kTransformerFormatTail,
       "BusName_NomVolt(980), BusName_NomVolt:1(980), " + kTransformerFormatTail},
      {"XFCorrection", TXFCorrection::StaticClass(), "XFCorTableNum(180)",
       "XFCorTableName(1714)", "",
       "XFCorTableNum(180), XFCorTableName(1714), " +
           Repeat(0, 49, "XFCorTap", "181;10.4", "XFCorFactor", "182;10.4"),
       ""},
  };
}

// Restores the writer settings the tests change.
class ElementKeyFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override { savedChoice_ = KeyIdentifierChoice.load(); }
  // Runs even when an ASSERT ended the test early, so neither a changed identifier choice nor an
  // active write flag reaches the next test. The choice goes back to its saved value, while the
  // flag is simply switched off.
  void TearDown() override {
    KeyIdentifierChoice.store(savedChoice_);
    SetAuxFileWriteActive(false);
  }
  // addFileFormatFields adds to a list the caller supplies and respects what is already in it, so
  // a fresh list is needed to see the type's own order and formats.
  static std::vector<TExpected> FileFormat(const TKyObjectClass& cls) {
    TSGFieldList list;
    cls.addFileFormatFields(list);
    return FromList(list);
  }

 private:
  int savedChoice_ = 0;
};

TEST_F(ElementKeyFieldsTest, EveryTypeAnswersItsKeyRequiredAndFileFormatFields) {
  // The loop keeps the vector returned by Cases alive until it ends, so c and the strings in it
  // stay valid throughout.
  for (const TTypeCase& c : Cases()) {
    SCOPED_TRACE(c.Type);
    EXPECT_EQ(c.Class.objectName(), c.Type);
    ExpectSame(FromKeys(c.Class.GetPrimaryKeyFields()), Parse(c.Primary), "primary key");
    ExpectSame(FromKeys(c.Class.GetSecondaryKeyFields()), Parse(c.Secondary), "secondary key");
    // For XFCorrection the text is empty, so the class has to report no required fields at all.
    ExpectSame(FromList(c.Class.NewRequiredFieldList()), Parse(c.Required), "required");
    // No write scope is open here, so the number-style text is the right one whatever identifier
    // is chosen.
    ExpectSame(FileFormat(c.Class), Parse(c.FileFormat), "file format");
  }
}

// Name style takes two conditions at once: the secondary identifier is chosen and a file is being
// written. The first loop meets only the choice, the second meets both, and the third only the
// writing, so bus names may lead in the second alone.
TEST_F(ElementKeyFieldsTest, NameStyleLeadsWithBusNamesOnlyWhileAFileIsWritten) {
  // Names chosen but no file being written: numbers.
  KeyIdentifierChoice.store(KyKeyIdentifierSecondary);
  for (const TTypeCase& c : Cases()) {
    SCOPED_TRACE(c.Type);
    ExpectSame(FileFormat(c.Class), Parse(c.FileFormat), "not writing");
  }
  // Opened after the first loop because the scope keeps the flag on until the test ends.
  TAuxFileWriteScope writing;
  ASSERT_TRUE(AuxFileWriteActive());
  for (const TTypeCase& c : Cases()) {
    SCOPED_TRACE(c.Type);
    const std::string& expected = c.FileFormatNames.empty() ? c.FileFormat : c.FileFormatNames;
    ExpectSame(FileFormat(c.Class), Parse(expected), "name style");
  }
  // Numbers and labels chosen while writing: numbers.
  for (int choice : {KyKeyIdentifierPrimary, KyKeyIdentifierLabel}) {
    // The choice changes while the same scope stays open, so each call has to read the current
    // value and not one taken when writing began.
    KeyIdentifierChoice.store(choice);
    for (const TTypeCase& c : Cases()) {
      SCOPED_TRACE(std::string(c.Type) + " choice " + std::to_string(choice));
      ExpectSame(FileFormat(c.Class), Parse(c.FileFormat), "number style");
    }
  }
}

// The inner scope has to put back the value it found, which is true, instead of clearing the flag;
// otherwise the rest of the outer write would fall back to numbers. The last check needs the flag
// to be off at the start, as TearDown leaves it.
TEST_F(ElementKeyFieldsTest, WriteScopeRestoresTheFlag) {
  {
    TAuxFileWriteScope outer;
    {
      TAuxFileWriteScope inner;
      EXPECT_TRUE(AuxFileWriteActive());
    }
    EXPECT_TRUE(AuxFileWriteActive());
  }
  EXPECT_FALSE(AuxFileWriteActive());
}

TEST_F(ElementKeyFieldsTest, FixedSizeBlocksAndFirstPlaceCounts) {
  TSGFieldList table;
  TXFCorrection::StaticClass().addFileFormatFields(table);
  // Number and name of the table, then a tap and a factor for each of 50 points: 2 + 50 * 2 = 102.
  EXPECT_EQ(table.Count(), 102);

  TSGFieldList shunt;
  TSwitchedSHunt::StaticClass().addFileFormatFields(shunt);
  // Counts by id alone, at any location: ten blocks with one 443 and one 444 each make 20.
  int blocks = 0;
  for (const auto& f : shunt) blocks += (f.FieldType == 443 || f.FieldType == 444) ? 1 : 0;
  EXPECT_EQ(blocks, 20);

  // A field the caller's list already holds keeps its place and format.
  TSGFieldList list;
  // Width 12 and decimals 1 differ from the 9.4 that the generator list gives this field, so an
  // overwritten format would show.
  list.AddFieldWithFormat(93, 0, 12, 1);  // GenMW
  TGen::StaticClass().addFileFormatFields(list);
  EXPECT_EQ(list.GetField(0)->FieldType, 93);
  EXPECT_EQ(list.GetField(0)->Width, 12);
  EXPECT_EQ(list.GetField(0)->Decimals, 1);
  // A second GenMW at its usual place further down would raise this to 2.
  int genMW = 0;
  for (const auto& f : list) genMW += f.Matches(93, 0) ? 1 : 0;
  EXPECT_EQ(genMW, 1);
  // GenMW is in the caller's list and also in the text, so it counts once on both sides and the
  // total equals that of a list started empty.
  EXPECT_EQ(list.Count(), static_cast<int>(Parse("BusNum(1), " + kGenFormatTail).size()));
}

TEST_F(ElementKeyFieldsTest, GeneratorFieldsAppliedFirst) {
  ExpectSame(FromList(TGen::StaticClass().NewExtraFieldList()),
             Parse("GenMW(93), OwnerNum(304), OwnerNum:1(304), OwnerNum:2(304), "
                   "OwnerNum:3(304), GenZR(473), GenZX(474), GenWindControlMode(2984), "
                   "GenWindPowerFactor(2985)"),
             "extra");
  // The casts give the braced list one element type, which a range-based for needs. TBus and
  // TTRLine are not in it, so nothing is said here about their extra lists.
  for (const TKyObjectClass* cls :
       {static_cast<const TKyObjectClass*>(&TBusLoad::StaticClass()),
        static_cast<const TKyObjectClass*>(&TSwitchedSHunt::StaticClass()),
        static_cast<const TKyObjectClass*>(&TXFormer::StaticClass()),
        static_cast<const TKyObjectClass*>(&TXFCorrection::StaticClass())})
    EXPECT_TRUE(cls->NewExtraFieldList().Empty()) << cls->objectName();
}

// Checks only that the texts exist; ElementNamesTest compares their wording.
TEST_F(ElementKeyFieldsTest, CorrectionTableNames) {
  EXPECT_FALSE(TXFCorrection::StaticClass().objectNamePretty().empty());
  EXPECT_FALSE(TXFCorrection::StaticClass().objectPathPretty().empty());
}

// ---- The transformer record answers through its branch ----

class TransformerRecordFieldsTest : public ::testing::Test {
 protected:
  // Builds a two-bus case with one KyXFTypeLTC branch, circuit "7". The buses go in first because
  // the branch gets them by number lookup. An ASSERT that fails here keeps the test body from
  // running.
  void SetUp() override {
    ps_.InsertBus(new TBus(&ps_, "HV", 1, 1, 1, KyBusTypeLoad, 1.02, 0.0, 138.0F, 0, 0), true);
    ps_.InsertBus(new TBus(&ps_, "LV", 2, 1, 1, KyBusTypeLoad, 1.00, -2.0, 69.0F, 0, 0), true);
    TTRLine* cursor = nullptr;
    TBranchRatings ratings{};
    ratings[0] = 1.0F;
    branch_ = new TTRLine(ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), "7", KyXFTypeLTC, 1, 2,
                          0.01, 0.1, 0.02, 1.025, 0, ratings, 1, cursor, false);
    ASSERT_TRUE(ps_.InsertBranch(branch_));
    // Record() dereferences this pointer without a check of its own.
    ASSERT_NE(branch_->XFData(), nullptr);
    branch_->XFData()->SetRegBus(ps_.GetBusByNumber(2));
  }
  TXFormer& Record() { return *branch_->XFData(); }

  TOPFSystem ps_{"XFRecord"};
  TTRLine* branch_ = nullptr;
};

// These ids also stand in the list texts above, where Parse compares them with the table's names.
constexpr std::uint16_t kLineCircuit = 118, kLineR = 120, kLineX = 121, kLineTap = 124,
                        kLineAMVA = 126, kXFAuto = 154, kXFTapMin = 160, kXFTapMax = 161,
                        kXFStep = 162;

TEST_F(TransformerRecordFieldsTest, ValuesAndWritesGoThroughTheBranch) {
  TXFormer& xf = Record();
  struct TRow {
    std::uint16_t Field;
    int Location;
    const char* Value;
  };
  // Branch fields and transformer fields, each written through the record and read back
  // through both objects.
  const TRow rows[] = {{kLineR, 0, "0.0200"},   {kLineX, 0, "0.1500"},
                       {kLineAMVA, 0, "250.0"}, {kXFTapMin, 0, "0.90000"},
                       {kXFTapMax, 0, "1.10000"}, {kXFStep, 0, "0.01250"}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(KyFieldCapRec(r.Field).VariableName);
    // The value goes in through the record alone; the branch then has to show the same text, value
    // and authority level.
    EXPECT_TRUE(xf.PutData(r.Field, r.Value, r.Location));
    EXPECT_EQ(xf.SGGetField(r.Field, r.Location, 0, 5),
              branch_->SGGetField(r.Field, r.Location, 0, 5));
    bool validRecord = false;
    bool validBranch = false;
    EXPECT_EQ(xf.SGGetValue(r.Field, r.Location, 0, validRecord),
              branch_->SGGetValue(r.Field, r.Location, 0, validBranch));
    // The flags are compared with each other and not with true, so a field may count as invalid as
    // long as both objects agree.
    EXPECT_EQ(validRecord, validBranch);
    EXPECT_EQ(xf.EnterAuthorityLevel(r.Field, r.Location),
              branch_->EnterAuthorityLevel(r.Field, r.Location));
  }
  // Two objects that both ignored a write would also agree with each other, so these getters
  // confirm that 0.02, 0.9 and 0.0125 really arrived.
  EXPECT_NEAR(branch_->GetR(), 0.02, 1e-9);
  EXPECT_NEAR(xf.GetTapMin(), 0.9, 1e-6);
  EXPECT_NEAR(xf.GetTapStep(), 0.0125, 1e-6);
  // A value written to the branch is what the record shows.
  ASSERT_TRUE(branch_->PutData(kLineTap, "1.05000", 0));
  EXPECT_EQ(xf.SGGetField(kLineTap, 0, 0, 5), branch_->SGGetField(kLineTap, 0, 0, 5));
  EXPECT_EQ(Trim(xf.SGGetField(kLineCircuit, 0, 0, 0)), "7");
  EXPECT_EQ(xf.whoAmI(0, 0), branch_->whoAmI(0, 0));
  EXPECT_EQ(xf.whoAmIDirected(false, 1, 0), branch_->whoAmIDirected(false, 1, 0));
  // The record's identifier is the branch's key: from bus, to bus, circuit.
  EXPECT_EQ(xf.GetIdentifierText(), "Transformer '1' '2' '7'");
  EXPECT_EQ(branch_->GetIdentifierText(), "Branch '1' '2' '7'");
  for (std::uint16_t f : {kLineR, kXFAuto, kXFTapMin}) {
    // Two separate strings, so a reason left by the first call cannot pass for the answer of the
    // second.
    std::string r1;
    std::string r2;
    EXPECT_EQ(xf.CheckValidity(0, f, 0, r1), branch_->CheckValidity(0, f, 0, r2));
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(xf.GetFieldFlag(f, 0), branch_->GetFieldFlag(f, 0));
  }
}

TEST_F(TransformerRecordFieldsTest, DescriptionsAreTheBranchTypes) {
  const TKyObjectClass& rec = TXFormer::StaticClass();
  const TKyObjectClass& br = TTRLine::StaticClass();
  int offered = 0;
  // Counts in int and casts inside the loop, because a 16-bit counter would wrap to 0 and never
  // end if the highest id were 65535.
  for (int ft = 0; ft <= KyMaxFieldType(); ++ft) {
    const auto f = static_cast<std::uint16_t>(ft);
    int h1 = 0;
    int h2 = 0;
    const std::u16string caption = rec.SGGetFieldAvail(f, 0, h1, nullptr);
    ASSERT_EQ(caption, br.SGGetFieldAvail(f, 0, h2, nullptr)) << ft;
    EXPECT_EQ(h1, h2) << ft;
    // The GE transformer record's header replaces the branch's where it has one.
    const std::u16string geHeader = TGEXF::Prototype().ColHeader(f, 0);
    EXPECT_EQ(rec.SGGetColHeader(f, 0, nullptr), geHeader.empty() ? br.SGGetColHeader(f, 0, nullptr) : geHeader)
        << ft;
    EXPECT_EQ(rec.sgGetFieldDescription(f, 0), br.sgGetFieldDescription(f, 0)) << ft;
    if (!caption.empty()) ++offered;
  }
  // Without a minimum the loop would also pass if both types offered nothing.
  EXPECT_GT(offered, 100);
  // A field the branch type does not know (a correction-table field) is not offered and
  // has no description.
  int highest = 0;
  EXPECT_TRUE(rec.SGGetFieldAvail(180, 0, highest, nullptr).empty());
  EXPECT_TRUE(rec.sgGetFieldDescription(180, 0).empty());
}

// With no branch to ask, the field calls have to give the neutral answer of their kind: empty
// text, 0 or false. The direct getter still works, which shows that the record holds the tap limit
// itself and that the refused PutData left it at 0.9.
TEST(TransformerRecordWithoutBranch, AnswersNothing) {
  TXFormer xf(KyXFTypeLTC, nullptr, nullptr, 0.9, 1.1, 0.95, 1.05, 0.00625, 0, 0);
  EXPECT_EQ(xf.SGGetField(kXFTapMin, 0, 0, 5), "");
  EXPECT_FALSE(xf.PutData(kXFTapMin, "0.8", 0));
  EXPECT_FLOAT_EQ(xf.GetTapMin(), 0.9F);
  EXPECT_EQ(xf.EnterAuthorityLevel(kLineR, 0), 0);
  EXPECT_FALSE(xf.GetFieldFlag(kXFTapMin, 0));
  std::string reason = "x";
  EXPECT_EQ(xf.CheckValidity(0, kLineR, 0, reason), 0);
  // Starts as true so that the call has to clear it; a call that left it alone would fail.
  bool valid = true;
  xf.SGGetValue(kLineR, 0, 0, valid);
  EXPECT_FALSE(valid);
}

}  // namespace element_key_fields_test
}  // namespace ky
