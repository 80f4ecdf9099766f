// A small case that holds every element kind the program has so far, and the comparison of
// two cases through the field protocol, for the native case file tests.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case/LimitSet.h"
#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFCorrection.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/BusHub.h"
#include "network/groups/MWTransaction.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "foundation/TextToNumber.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "objects/Schedule.h"
#include "objects/SupplementalData.h"
#include "options/ApplicationOptions.h"
#include "support/TestLogSinks.h"

namespace ky::test {

inline std::uint16_t Field(const char* variableName) {
  const std::optional<std::uint16_t> type = FindFieldTypeByVariableName(variableName);
  EXPECT_TRUE(type) << variableName;
  return type.value_or(0);
}

inline const char* const kEveryKindCase = R"(
DATA (Area, [AreaNum AreaName SAName BGAutoSS], CREATE)
{
1 "North" "Pool" "NO"
2 "South" "Pool" "YES"
3 "East"  ""     "NO"
}
DATA (SuperArea, [SAName BGAGC], CREATE)
{
"Pool" "Part. AGC"
}
DATA (Zone [ZoneNum ZoneName], CREATE)
{
1 "Z1"
5 "Z5"
}
DATA (Bus, [BusNum BusName BusNomVolt AreaNum ZoneNum BusPUVolt BusAngle BusSlack], CREATE)
{
1 "North 1" 138 1 1 1.02 0 "YES"
2 "North 2" 138 1 1 1.01 -2.5 "NO"
3 "South 3" 69 2 5 0.99 -4.25 "NO"
4 "South 4" 69 2 5 0.98 -5 "NO"
5 "East 5" 345 3 1 1.03 1.5 "NO"
6 "East 6" 345 3 5 1.0 -1 "NO"
}
DATA (Gen [BusNum GenID GenStatus GenMW GenMVR GenAGCAble GenMWMin GenMWMax GenAVRAble
            GenVoltSet GenMVRMin GenMVRMax], CREATE)
{
1 "1" "Closed" 175 20 "NO" 10 250 "YES" 1.02 -100 150
   <SUBDATA ReactiveCapability>
     0 -30 50
     100.00123 -12.3456 65.4321
   </SUBDATA>
   <SUBDATA BidCurve>
     50 10.25
     120 14.5
   </SUBDATA>
5 "A" "Closed" 60 5 "YES" 0 100 "YES" 1.03 -40 40
6 "1" "Open" 25 0 "YES" 0 100 "YES" 1 -10 10
}
DATA (Load [BusNum LoadID LoadStatus LoadSMW LoadSMVR LoadIMW LoadZMVR], CREATE)
{
3 "1" "Closed" 50 10 5 -2
3 "2" "Open" 25 0 0 0
4 "1" "Closed" 80 30 0 0
6 "1" "Closed" 20 5 0 0
}
DATA (Shunt [BusNum ShuntID SSStatus SSNMVR SSRegNum SSCMode SSVHigh SSVLow], CREATE)
{
4 "1" "Closed" 12.5 3 "Fixed" 1.05 0.95
6 "2" "Open" -8 6 "Fixed" 1.04 0.96
}
DATA (Branch [BusNum BusNum:1 LineCircuit LineR LineX LineC LineAMVA LineAMVA:1 LineAMVA:2 LineStatus], CREATE)
{
1 2 "1" 0.01 0.1 0.02 100 120 150 "Closed"
2 3 "1" 0.02 0.2 0.01 80 90 100 "Closed"
3 4 "A" 0.03 0.25 0 60 70 80 "Open"
1 5 "T" 0.002 0.08 0 200 220 250 "Closed"
5 6 "1" 0.001 0.02 0.3 500 550 600 "Closed"
2 4 "P" 0.001 0.05 0 150 160 170 "Closed"
}
DATA (Transformer [BusNum BusNum:1 LineCircuit LineXFType XFRegMin XFRegMax XFTapMin XFTapMax
                    XFStep XFFixedTap XFFixedTap:1], CREATE)
{
1 5 "T" "LTC" 0.98 1.04 0.9 1.1 0.00625 1.025 0.985
2 4 "P" "Phase" -10 10 -30 30 0.5 1 1
}
DATA (Interface, [FGName IntNum FGLimA FGLimA:1 FGLimA:2 IntMonDir IntMonDir:1 FGFlowOffset LSName IntMonEle], CREATE)
{
"Zeta" 2 90 0 0 "TO -> FROM" "YES" 0 "Default" "NO"
   <SUBDATA InterfaceElement>
     "BRANCH 5 6 1" NO
   </SUBDATA>
"West" 1 120 130.5 0 "FROM -> TO" "NO" 5 "Default" "YES"
   <SUBDATA InterfaceElement>
     "BRANCH 1 2 1" NO
     "BRANCHOPEN 2 3 1"
     "AREA 1 2" 2
     "INTERFACE 'Zeta'"
   </SUBDATA>
}
DATA (Nomogram, [FGName LSName IntMonEle], CREATE)
{
"Pair" "Default" "YES"
   <SUBDATA InterfaceAElement>
     "BRANCH 2 3 1" NO
   </SUBDATA>
   <SUBDATA InterfaceBElement>
     "AREA 1 3"
   </SUBDATA>
   <SUBDATA NomogramBreakPoint>
     0 80
     80 0
   </SUBDATA>
}
DATA (Direction, [DirName DirNum DirSource DirSink DirInclude], CREATE)
{
"North to East" 1 "Area <KEY1>1</KEY1>" "Area <KEY1>3</KEY1>" "YES"
}
)";

// Reads the bytes into a fresh case (its settings not applied), with the log counting its
// lines; the number of buses read when asked.
inline TNativeCaseReadResult ReadIntoFreshCase(const std::vector<std::uint8_t>& bytes, int* buses = nullptr) {
  TOPFSystem ps("Read");
  TKyMemoryStream stream(bytes);
  TNativeCaseReadOptions options;
  options.ApplySettings = false;
  TCountingLog log;
  options.Log = &log;
  TNativeCaseReadResult result;
  ReadBinaryCase(stream, ps, options, result);
  if (buses) *buses = ps.BusCount();
  return result;
}

// Loads the text into the case; every record is taken.
inline void LoadIntoCase(TPowerSystem& ps, const std::string& text) {
  RegisterAllOptionClasses();
  RegisterAuxFileServices();
  std::string error;
  TKyGenericDataModel* model = &ps;
  TAuxLoadResult result;
  TRecordingLog log;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, &log, {}, &result)) << error;
  for (const std::string& line : log.lines) ADD_FAILURE() << line;
  ASSERT_EQ(result.Refused, 0);
}

// The case of kEveryKindCase with what the auxiliary text does not carry: correction tables
// (one numbered above 127), a transformer using it, study transaction pairs, a limit set,
// MW transactions, a substation, a bus hub, owners, labels, load schedules, supplemental
// records of the program's classification "Plant", the case description and the frequency
// model setting.
inline void BuildEveryKindCase(TPowerSystem& ps) {
  LoadIntoCase(ps, kEveryKindCase);
  TXFCorrectionList& tables = ps.XFCorrections();
  const std::vector<float> positions{0.9F, 1.0F, 1.1F};
  for (const auto& [number, name, low] :
       {std::tuple{1, "Low", 1.2F}, std::tuple{2, "Mid", 0.8F}, std::tuple{300, "Top", 1.5F}}) {
    auto table = std::make_unique<TXFCorrection>(&ps, name, number);
    const std::vector<float> factors{low, 1.0F, 1.1F};
    table->SetPoints(&positions, &factors);
    ASSERT_NE(tables.Add(std::move(table)), nullptr);
  }
  TTRLine* xf = FindConnectedBranch(ps.GetBusByNumber(1), ps.GetBusByNumber(5), "T");
  ASSERT_NE(xf, nullptr);
  ASSERT_TRUE(xf->PutData(Field("XFTableNum"), "300"));
  ASSERT_TRUE(xf->PutData(Field("XFRegBus"), "2"));
  TArea* north = ps.GetAreaByNumber(1);
  ASSERT_NE(north->AddStudyTransaction(ps.GetAreaByNumber(3), "T1", 0.25, false), nullptr);
  ASSERT_NE(ps.GetAreaByNumber(2)->AddStudyTransaction(north, "T2", -0.1, false), nullptr);
  // A second limit set, used by a bus; an MW transaction wheeled through the third area.
  TLimitSetValues summer;
  summer.LinePercent = 1.1F;
  summer.PUHigh = 1.05F;
  summer.LineRateSet = 2;
  ASSERT_NE(ps.AddOrUpdateLimitSet("Summer", summer), nullptr);
  ASSERT_TRUE(ps.GetBusByNumber(3)->SetLimitGroup(2));
  TMWTransaction* sale = ps.NewMWTransaction(north, ps.GetAreaByNumber(2), 0.4F);
  sale->SetDays(4, 0);
  sale->SetTimes(79200, 21600);
  sale->SetPrices(2500, 3100);
  sale->SetRamp(900);
  sale->SetFirm(false);
  sale->AddWheel(ps.GetAreaByNumber(3), 1.5F);
  ps.NewMWTransaction(ps.GetAreaByNumber(3), north, 0.1F)->SetScheduleKind(KyMWTRAlwaysOn);
  // A substation of buses 1 and 2; a bus hub of buses 3 and 4.
  TSubstation* plant = ps.AddSubstation(nullptr, 10, "S10", "Plant");
  ASSERT_NE(plant, nullptr);
  ps.SetBusSubstation(ps.GetBusByNumber(1), plant, 0);
  ps.SetBusSubstation(ps.GetBusByNumber(2), plant, 0);
  TBusHub* hub = ps.BusHubs().FindOrAdd(3, "South Hub", true);
  ASSERT_NE(hub, nullptr);
  hub->AddMember(ps.GetBusByNumber(3));
  hub->AddMember(ps.GetBusByNumber(4));
  // Owners: bus 5 owned by owner 7; every other element by owner 1, which linking makes.
  ps.GetBusByNumber(5)->SetOwnerNumber(7);
  ASSERT_NE(ps.Owners().FindOrAddOwner(7, "Northern Power", true), nullptr);
  ps.Owners().LinkOwnedElements(false);
  if (!ps.LabelManager()) ps.CreateLabelManager();
  ps.LabelManager()->AddLabel("NORTH_ONE", ps.GetBusByNumber(1), true);
  ps.LabelManager()->AddLabel("TIE_T", xf, true);
  // Shunts made by the text keep a desired voltage of 0, outside their band, which a record
  // reads back as the band's middle; give them one inside.
  for (const TBus* bus : ps.Buses())
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts())
      ASSERT_TRUE(shunt->PutData(Field("DesiredVoltage"), "1.0"));
  auto peak = std::make_unique<TSchedule>("Peak");
  peak->SetScheduleType(KyScheduleWeekdayWeekend);
  peak->SetValue(1.25);
  peak->AddPoint(0.8F, 0);
  peak->AddPoint(1.3F, 43200.5L);
  peak->AddPoint(0.9F, 86400);
  ps.Schedules().Add(std::move(peak));
  auto night = std::make_unique<TSchedule>("Night");
  night->SetDisabled(true);
  night->AddPoint(0.5F, 3600);
  ps.Schedules().Add(std::move(night));
  ASSERT_NE(KySupplementalClassifications().FindOrAdd("Plant"), nullptr);
  TKySupplementalData* unitA = ps.SupplementalData().FindOrAdd("Plant", "Unit A");
  ASSERT_NE(unitA, nullptr);
  unitA->SetLatitude(35.5);
  unitA->SetLongitude(-97.25);
  unitA->SetDatum("WGS84");
  unitA->SetMemo("first unit");
  ASSERT_NE(ps.SupplementalData().FindOrAdd("Plant", "Unit B"), nullptr);
  ps.Description() = {"Every element kind", "second line"};
  ps.SetSysFreqModel(1);
}

// Composite branches added to the case of BuildEveryKindCase: a three-winding transformer of
// buses 1, 3 and 5 through the star bus 7 (circuit "1"), a multi-section line "Ridge" from bus 5
// to bus 6 through the dummy buses 8 and 9 (circuit "M", mixed statuses allowed), and the
// contingencies "Lose 3W" and "Lose MSL" that open each.
inline void AddCompositeBranches(TPowerSystem& ps) {
  LoadIntoCase(ps, R"(
DATA (Bus, [BusNum BusName BusNomVolt AreaNum ZoneNum BusPUVolt BusAngle], CREATE)
{
7 "Star 7" 138 1 1 1.0 -1 
8 "Dummy 8" 345 3 1 1.0 -1.2
9 "Dummy 9" 345 3 1 1.0 -1.4
}
DATA (Branch [BusNum BusNum:1 LineCircuit LineR LineX LineC LineAMVA LineAMVA:1 LineAMVA:2 LineStatus], CREATE)
{
1 7 "1" 0 0.05 0 300 310 320 "Closed"
3 7 "1" 0 0.05 0 300 310 320 "Closed"
5 7 "1" 0 0.05 0 300 310 320 "Closed"
5 8 "M" 0.001 0.01 0.1 400 410 420 "Closed"
8 9 "M" 0.001 0.01 0.1 400 410 420 "Closed"
9 6 "M" 0.001 0.01 0.1 400 410 420 "Closed"
}
)");
  TTRLine* windings[3];
  for (int k = 0; k < 3; ++k) {
    windings[k] = ps.FindBranch(std::array{1, 3, 5}[static_cast<std::size_t>(k)], 7, "1");
    ASSERT_NE(windings[k], nullptr);
  }
  T3WXFormerData d;
  d.R12 = 0.002F;
  d.R23 = 0.003F;
  d.R31 = 0.004F;
  d.X12 = 0.1F;
  d.X23 = 0.12F;
  d.X31 = 0.14F;
  d.VariableTap = 1.0125F;
  d.SecondaryTap = 0.975F;
  d.NominalKV1 = 138;
  d.NominalKV2 = 69;
  d.NominalKV3 = 345;
  d.MagnetizingB = 0.03F;
  T3WXFormer* xf = ps.AddThreeWindingXF(
      std::make_unique<T3WXFormer>(windings[0], windings[1], windings[2], "1", d));
  xf->ApplyToWindings();
  ps.GetBusByNumber(7)->SetStarBus(true);
  auto line = std::make_unique<TMSLine>(&ps, nullptr, "M", "Ridge");
  line->SetFromBus(ps.GetBusByNumber(5));
  line->SetToBus(ps.GetBusByNumber(6));
  line->SetBus(1, ps.GetBusByNumber(8));
  line->SetBus(2, ps.GetBusByNumber(9));
  line->SetForbidMixedStatuses(false);
  ASSERT_TRUE(ps.AddMSLine(std::move(line))->LinkSections());
  LoadIntoCase(ps, R"(
DATA (Contingency, [CTGLabel])
{
"Lose 3W"
   <SUBDATA CTGElement>
     "3WXFORMER 1 3 5 1 OPEN"
   </SUBDATA>
"Lose MSL"
   <SUBDATA CTGElement>
     "BRANCH 5 6 M OPEN"
   </SUBDATA>
}
)");
}

// Every field of every object of the case as the field protocol gives it, object type by
// object type in list order: "Type#n Field:location=text".
inline std::vector<std::string> CaseFieldTexts(TPowerSystem& ps) {
  std::vector<std::string> texts;
  TKyClassList classes;
  ps.GetObjectClasses(classes);
  for (const TKyObjectClass* cls : classes) {
    const auto objects = ps.GetObjectList(*cls);
    if (!objects || objects->empty()) continue;
    std::vector<std::pair<std::uint16_t, int>> fields;
    for (int ft = 1; ft < KyFieldTypeCount; ++ft) {
      int highest = 0;
      if (cls->SGGetFieldAvail(static_cast<std::uint16_t>(ft), 0, highest, &ps).empty()) continue;
      for (int loc = 0; loc <= std::min(highest, 20); ++loc) fields.emplace_back(ft, loc);
    }
    int n = 0;
    for (const TKyObject* o : *objects) {
      const std::string prefix = cls->objectName() + "#" + std::to_string(n++) + " ";
      for (const auto& [ft, loc] : fields)
        texts.push_back(prefix + KyObjectFieldVariableName(ft, loc) + "=" +
                        o->SGGetField(ft, loc, 20, 9));
    }
  }
  return texts;
}

// Whether two field texts agree: equal, or both numbers within the precision of the
// 4-byte reals that the native records keep.
inline bool SameFieldText(const std::string& a, const std::string& b) {
  if (a == b) return true;
  const std::size_t ea = a.find('=');
  const std::size_t eb = b.find('=');
  if (ea == std::string::npos || a.substr(0, ea) != b.substr(0, eb)) return false;
  bool okA = false;
  bool okB = false;
  const double x = ShortStrToRealCheck(TrimCopy(a.substr(ea + 1)), okA, 0);
  const double y = ShortStrToRealCheck(TrimCopy(b.substr(eb + 1)), okB, 0);
  return okA && okB && std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(x));
}

// A transformer's control state, which a read does not bring back as it was: the reader
// starts the control sensitivity afresh from the regulated bus, and the record keeps the
// side of the regulated bus in a sign, so an undetermined side comes back determined.
inline const std::vector<std::string> kTransformerControlState = {"XFSense", "XFRegBusOnWhichSide"};

// The texts of B that differ from those of A (and those only one has), at most Most; texts
// of fields named in Skipped are not compared.
inline std::vector<std::string> FieldDifferences(const std::vector<std::string>& a,
                                                 const std::vector<std::string>& b,
                                                 const std::vector<std::string>& skipped = {},
                                                 std::size_t most = 30) {
  std::vector<std::string> differences;
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n && differences.size() < most; ++i) {
    const std::string left = i < a.size() ? a[i] : "(none)";
    const std::string right = i < b.size() ? b[i] : "(none)";
    const bool skip = std::any_of(skipped.begin(), skipped.end(), [&left](const std::string& f) {
      return left.find(" " + f + "=") != std::string::npos;
    });
    if (!skip && !SameFieldText(left, right)) differences.push_back(left + "  <>  " + right);
  }
  return differences;
}

}  // namespace ky::test
