// The case's elements and the option objects written as auxiliary data and read back into a
// fresh case, in both forms: every field of the file format, and the SUBDATA blocks. The
// case lists, finds and creates its records itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/LimitSet.h"
#include "files/AuxFullPrecisionWriter.h"
#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/groups/MWTransaction.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/GenVarLim.h"
#include "network/groups/SuperArea.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/groups/Zone.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"
#include "options/ApplicationClass.h"
#include "options/ApplicationOptions.h"
#include "options/SolutionOptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace aux_case_round_trip_test {

// The case under test: the program's own, with the tools' options registered first so that
// the case offers their application objects as object types.
class TRecordCase : public TOPFSystem {
 public:
  TRecordCase() : TOPFSystem("AuxRoundTrip") { RegisterAllOptionClasses(); }

  // The solution options: the case's application object of the solution tool.
  TKyObject& Options() { return *GetToolApplication(TTesSolutionOptions::SubMode); }
};

// The types written, groups before the buses that name them.
const TKyClassList& WrittenClasses() {
  static const TKyClassList classes{
      &TTesSolutionApplication::ClassInfo(), &TSuperArea::StaticClass(), &TArea::StaticClass(),
      &TZone::StaticClass(),                 &TLimitSet::StaticClass(),
      &TMWTransaction::StaticClass(),        &TBus::StaticClass(),       &TGen::StaticClass(),
      &TBusLoad::StaticClass(),              &TSwitchedSHunt::StaticClass(),
      &TTRLine::StaticClass(),               &TXFormer::StaticClass()};
  return classes;
}

std::string WriteCase(TRecordCase& ps, int form) {
  return test::WriteFullPrecisionSections(ps, form, WrittenClasses());
}

// Every field of the type's file format, as text, for each object in list order (reversed
// on request).
std::vector<std::string> FieldTexts(TRecordCase& ps, const TKyObjectClass& cls,
                                    bool reversed = false) {
  std::vector<std::string> texts;
  TSGFieldList fields;
  cls.addFileFormatFields(fields);
  auto objects = ps.GetObjectList(cls);
  if (!objects) return texts;
  if (reversed) std::reverse(objects->begin(), objects->end());
  for (const TKyObject* o : *objects)
    for (const TSGFieldTypeBusLoc& f : fields)
      texts.push_back(KyObjectFieldVariableName(f.FieldType, f.Location) + "=" +
                      o->SGGetField(f.FieldType, f.Location, 20, 9));
  return texts;
}

const char* const kGroups = R"(DATA (Area, [AreaNum, AreaName, SAName, BGAutoSS, ConvergenceTol], CREATE)
{
1, "North, ""one""", "Pool ""A""", "NO", 2.5
2, "South // two", "", "YES", 1
}
DATA (SuperArea, [SAName, BGAGC, SAScale, MargCostReference:1], CREATE)
{
"Pool ""A""", "Part. AGC", "YES", "Ref 7"
}
DATA (Zone, [ZoneNum ZoneName], CREATE)
{
1 "Z } 1"
5 "Z5"
}
DATA (LimitSet, [LSName, LSDisabled, LSLinePercent, LSLineRateSet, LSLineRateSet:1, LSAmpMVA,
                 LSInterfacePercent, LSInterfacePercent:1, LSInterfaceRateSet,
                 LSInterfaceRateSet:1, LSPULow, LSPUHigh, LSCtgPULow, LSCtgPUHigh,
                 LSEndMonitor, LSLowVSuspectCutoff, LSUseLimitCost, LSBusLowRateSet,
                 LSCtgBusHighRateSet], CREATE)
{
"Default", "NO", 100, "A", "A", "MVA", 100, 100, "A", "A", 0.9, 1.1, 0.9, 1.1, "Higher", 0.3, "NO", "A", "A"
"Summer, ""hot""", "YES", 95.5, "C", "E", "Amp/MVA", 90, 85, "B", "H", 0.93, 1.07, 0.88, 1.12, "Lower", 0.45, "YES", "D", "C"
   <SUBDATA LimitCost>
   100, 50
   120.25, 500.125
   </SUBDATA>
}
DATA (MWTransaction, [AreaNum, AreaNum:1, MWTRSched, MWTRStart, MWTREnd, MWTRStartDay,
                      MWTREndDay, MWTRDayType, MWTRTransType, MWTREnabled, MWTRRampTime,
                      MWTRBuy], CREATE)
{
1, 2, 120.5, "22:00", "06:15", "Friday", "Monday", "Specified Days", "Non-firm", "YES", 30, 42.5
2, 1, 10, "08:00", "20:00", "Monday", "Monday", "Weekends", "Firm", "NO", 0, 0
}
)";

const char* const kSourceCase = R"(// A small case typed by hand.
DATA (Bus, [BusNum, BusName, BusNomVolt, AreaNum, ZoneNum, BusPUVolt, BusAngle], CREATE)
{
1, "North ""1"", // }", 138, 1, 1, 1.02, -3.5
20, "South with <SUBDATA Gen>", \
   69, 2, 5, 0.98, 1.25
}
DATA (Gen, [BusNum GenID GenStatus GenMW GenMVR GenAGCAble GenMWMin GenMWMax GenAVRAble
            GenVoltSet GenMVRMin GenMVRMax], CREATE)
{
1 "1" "Closed" 175 20 "NO" 10 250 "YES" 1.03 -100 150
   <SUBDATA ReactiveCapability>
     // MW MinMvar MaxMvar
     0 -30 50
     100.00123 -12.3456 65.4321
   </SUBDATA>
   <SUBDATA BidCurve>
     50 10.25
   </SUBDATA>
20 "A" "Open" 25 0 "YES" 0 100 "YES" 1 0 0
}
DATA (Load, [BusNum LoadID LoadStatus LoadSMW LoadSMVR], CREATE)
{
20 "1" "Closed" 50 10
20 "2" "Open" 25 0
}
DATA (Shunt, [BusNum ShuntID SSStatus SSNMVR SSRegNum SSCMode SSVHigh SSVLow], CREATE)
{
20 "1" "Closed" 12.5 20 "Fixed" 1.05 0.95
}
DATA (Branch, [BusNum BusNum:1 LineCircuit LineR LineX LineC LineAMVA LineAMVA:1 LineAMVA:2], CREATE)
{
1 20 "1" 0.01 0.1 0.02 100 120 150
1 20 "T" 0.002 0.08 0 200 220 250
}
DATA (Transformer, [BusNum BusNum:1 LineCircuit LineXFType XFRegMin XFRegMax XFTapMin XFTapMax
                    XFStep XFFixedTap XFFixedTap:1], CREATE)
{
1 20 "T" "LTC" 0.98 1.04 0.9 1.1 0.00625 1.025 0.985
}
)";

class AuxCaseRoundTrip : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // The source case itself is read from a file typed by hand.
    std::string error;
    TKyGenericDataModel* model = &source_;
    test::TRecordingLog log;
    const std::string text = std::string(kGroups) + kSourceCase;
    ASSERT_TRUE(LoadAuxDataText(text, model, error, &log)) << error;
    for (const std::string& line : log.lines) ADD_FAILURE() << line;
  }

  TRecordCase source_;
  TRecordCase target_;
};

TEST_P(AuxCaseRoundTrip, EveryWrittenFieldComesBackEqual) {
  const std::string text = WriteCase(source_, GetParam());
  test::TRecordingLog log;
  std::string error;
  TKyGenericDataModel* model = &target_;
  TAuxLoadResult result;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, &log, {}, &result)) << error << "\n" << text;
  EXPECT_EQ(model, &target_);
  EXPECT_EQ(result.Refused, 0) << text;
  for (const std::string& line : log.lines) ADD_FAILURE() << line;

  ASSERT_EQ(target_.BusCount(), 2);
  ASSERT_EQ(target_.GenCount(), 2);
  EXPECT_EQ(target_.AreaCount(), source_.AreaCount());
  EXPECT_EQ(target_.ZoneCount(), source_.ZoneCount());
  ASSERT_EQ(target_.SuperAreaCount(), 1);
  EXPECT_EQ(target_.GetSuperArea(0)->GetName(), "Pool \"A\"");
  EXPECT_EQ(target_.GetSuperArea(0)->GetAreaCount(), 1);
  EXPECT_EQ(target_.BranchCount(), 2);
  EXPECT_EQ(target_.GetBusByNumber(1)->GetName(), "North \"1\", // }");
  EXPECT_EQ(target_.GetBusByNumber(20)->GetName(), "South with <SUBDATA Gen>");
  EXPECT_EQ(target_.GetBusByNumber(20)->Loads().size(), 2u);
  EXPECT_EQ(target_.GetBusByNumber(20)->SwitchedShunts().size(), 1u);
  for (const TKyObjectClass* cls : WrittenClasses()) {
    // Each transaction read goes to the head of the case's list: the list comes back in
    // reverse order.
    const bool reversed = cls == &TMWTransaction::StaticClass();
    const std::vector<std::string> back = FieldTexts(target_, *cls, reversed);
    const std::vector<std::string> written = FieldTexts(source_, *cls);
    ASSERT_EQ(back.size(), written.size()) << cls->objectName();
    for (std::size_t i = 0; i < back.size(); ++i)
      EXPECT_EQ(back[i], written[i]) << cls->objectName() << " value " << i;
  }

  // The SUBDATA blocks: the curves come back point for point.
  const TGen* a = source_.GetGenByBusAndID(1, "1");
  const TGen* b = target_.GetGenByBusAndID(1, "1");
  ASSERT_EQ(b->CapabilityPointCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(a->GetCapabilityCurve()->GetItem(i)->GetMW(), b->GetCapabilityCurve()->GetItem(i)->GetMW());
    EXPECT_EQ(a->GetCapabilityCurve()->GetItem(i)->GetMvarMax(),
              b->GetCapabilityCurve()->GetItem(i)->GetMvarMax());
  }
  EXPECT_EQ(TGen::StaticClass().GetSubDataClasses().size(), 2u);
  // Limit sets and their cost curves, MW transactions (newest first in both cases).
  ASSERT_EQ(target_.LimitSetCount(), 2);
  const TLimitSet* summer = target_.FindLimitSetByName("Summer, \"hot\"");
  ASSERT_NE(summer, nullptr);
  ASSERT_EQ(summer->GetLimitCosts().size(), 2u);
  EXPECT_EQ(summer->GetLimitCosts()[1]->GetPercent(), 120.25F);
  EXPECT_EQ(summer->GetLimitCosts()[1]->GetCost(), 500.125F);
  EXPECT_NE(text.find("<SUBDATA LimitCost>"), std::string::npos);
  ASSERT_EQ(target_.MWTransactions().size(), 2u);
  EXPECT_EQ(target_.MWTransactions()[1]->GetFirstArea()->GetNumber(),
            source_.MWTransactions()[0]->GetFirstArea()->GetNumber());
  EXPECT_NE(text.find("<SUBDATA " + TGenBid::StaticClass().objectName() + ">"), std::string::npos);
}

TEST_P(AuxCaseRoundTrip, OptionObjectsComeBack) {
  TKyObject& options = source_.Options();
  TSGFieldList fields;
  options.Class().addFileFormatFields(fields);
  ASSERT_FALSE(fields.Empty());
  const std::string text = WriteCase(source_, GetParam());
  const std::vector<std::string> before = FieldTexts(source_, TTesSolutionApplication::ClassInfo());
  // Spoil every option the text can carry, then read the file.
  {
    const TKyUnknownValueMessagesOff quiet;
    for (const TSGFieldTypeBusLoc& f : fields) options.PutData(f.FieldType, "0", f.Location);
  }
  std::string error;
  TKyGenericDataModel* model = &target_;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, nullptr)) << error;
  EXPECT_EQ(FieldTexts(target_, TTesSolutionApplication::ClassInfo()), before);
}

// The whole-case writer finds the case's objects through the case's own lists: a section
// for every type written above, and reading it back rebuilds the case.
TEST_P(AuxCaseRoundTrip, TheWholeCaseWriterReachesTheCaseLists) {
  std::ostringstream out;
  std::string error;
  TAuxWriteOptions options;
  options.Form = GetParam();
  ASSERT_TRUE(TCustomAuxFileData::WriteAllDataSections(out, source_, error, options,
                                                       &WrittenClasses()))
      << error;
  const std::string text = out.str();
  for (const TKyObjectClass* cls : WrittenClasses())
    EXPECT_NE(text.find("DATA (" + cls->objectName()), std::string::npos) << cls->objectName();

  test::TRecordingLog log;
  TKyGenericDataModel* model = &target_;
  TAuxLoadResult result;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, &log, {}, &result)) << error << "\n" << text;
  EXPECT_EQ(result.Refused, 0) << text;
  for (const std::string& line : log.lines) ADD_FAILURE() << line;
  EXPECT_EQ(target_.BusCount(), source_.BusCount());
  EXPECT_EQ(target_.GenCount(), source_.GenCount());
  EXPECT_EQ(target_.CountLoads(), source_.CountLoads());
  EXPECT_EQ(target_.CountSwitchedShunts(), source_.CountSwitchedShunts());
  EXPECT_EQ(target_.BranchCount(), source_.BranchCount());
  EXPECT_EQ(target_.GetGenByBusAndID(1, "1")->CapabilityPointCount(), 2);
}

// Written with no type list and the types' own widths and decimals: the whole-case types
// only (curve points travel once, in their generators' SUBDATA blocks), and the fields that
// restate a bus's voltage at fewer decimals (kV, rectangular parts) do not round it.
TEST_P(AuxCaseRoundTrip, TheWholeCaseInTheTypesOwnFormats) {
  std::ostringstream out;
  std::string error;
  TAuxWriteOptions options;
  options.Form = GetParam();
  ASSERT_TRUE(TCustomAuxFileData::WriteAllDataSections(out, source_, error, options, nullptr))
      << error;
  const std::string text = out.str();
  TKyGenericDataModel* model = &target_;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, nullptr)) << error << "\n" << text;
  EXPECT_EQ(target_.BusCount(), source_.BusCount());
  EXPECT_EQ(target_.GenCount(), source_.GenCount());
  EXPECT_EQ(target_.BranchCount(), source_.BranchCount());
  EXPECT_EQ(target_.GetGenByBusAndID(1, "1")->CapabilityPointCount(), 2);
  for (const TBus* bus : source_.Buses()) {
    const TBus* back = target_.GetBusByNumber(bus->GetBusNum());
    ASSERT_NE(back, nullptr) << bus->GetBusNum();
    EXPECT_NEAR(back->GetVoltPU(), bus->GetVoltPU(), 5e-7) << bus->GetBusNum();
    EXPECT_NEAR(back->GetAngleRad(), bus->GetAngleRad(), 1e-7) << bus->GetBusNum();
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, AuxCaseRoundTrip, ::testing::Values(AuxFormAuxDef, AuxFormAuxCsv),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return param.param == AuxFormAuxDef ? std::string("AUXDEF") : std::string("AUXCSV");
                         });

}  // namespace aux_case_round_trip_test
}  // namespace ky
