// The tools' option records in auxiliary files: read into a fresh case with their SUBDATA
// blocks (the private solution options of the contingency and QV tools, the ATC scenario
// names and memo), written back and read again, in both forms; and hostile texts in the
// blocks.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "options/ATCOptions.h"
#include "options/ApplicationClass.h"
#include "options/BasicObjOptions.h"
#include "options/CTGOptions.h"
#include "options/CaseInfoOptions.h"
#include "options/CtgAutoInsertOptions.h"
#include "options/FaultOptions.h"
#include "options/PVOptions.h"
#include "options/QVOptions.h"
#include "options/SensitivityOptions.h"
#include "options/SolutionOptions.h"
#include "support/TestLogSinks.h"
#include "ui/CircularListBoxGeneric.h"
#include "ui/LogSink.h"

namespace ky {
namespace aux_tool_options_test {

using T = TATCScenarioTable;

// The tools' record types, in the order they are written.
const TKyClassList& ToolTypes() {
  static const TKyClassList types{
      &TContingencyApplication::ClassInfo(), &TQVCurveApplication::ClassInfo(),
      &TPVCurveApplication::ClassInfo(),     &TATCApplication::ClassInfo(),
      &TFaultApplication::ClassInfo(),       &TPTDFApplication::ClassInfo(),
      &TLODFApplication::ClassInfo(),        &TTLRApplication::ClassInfo(),
      &TCTGAutoInsertApplication::ClassInfo(), &TMessageLogApplication::ClassInfo(),
      &TKyCaseInfoApplication::ClassInfo()};
  return types;
}

void RestoreAllFactoryValues() {
  for (int subMode : {4, 5, 6, 7, 9, 13, 16, 17, 18, 22, 27})
    OptionClassRegistry(subMode)->initFieldsFromFactory();
  TPVOptions::setPVCSource("");
  TPVOptions::setPVCSink("");
  TCtgAutoInsertOptions::setCtgAutoInsOpenBreakers(false);
  SetSubDataKeyIdentifier(0);
}

// Every value the records carry: each type's file fields as text, the scenario names, the
// memo and the private solution options.
std::vector<std::string> CarriedValues(TOPFSystem& ps) {
  std::vector<std::string> texts;
  for (const TKyObjectClass* cls : ToolTypes()) {
    TSGFieldList fields;
    cls->addFileFormatFields(fields);
    const auto objects = ps.GetObjectList(*cls);
    EXPECT_TRUE(objects && objects->size() == 1) << cls->objectName();
    if (!objects || objects->empty()) continue;
    for (const TSGFieldTypeBusLoc& f : fields)
      texts.push_back(cls->objectName() + "." + KyObjectFieldVariableName(f.FieldType, f.Location) +
                      "=" + objects->front()->SGGetField(f.FieldType, f.Location, 20, 9));
  }
  for (T table : {T::RL, T::G, T::I})
    for (int i = 0; i < KyATCScenarioCount; ++i)
      if (!TATCOptions::StoredScenarioName(table, i).empty())
        texts.push_back(std::to_string(static_cast<int>(table)) + ":" + std::to_string(i) + "=" +
                        TATCOptions::StoredScenarioName(table, i));
  texts.push_back("memo=" + TATCOptions::getATCMemo());
  texts.push_back("ctg=" + TCTGOptions::getSolutionOptionNames() + "|" +
                  TCTGOptions::getSolutionOptionValues());
  texts.push_back("qv=" + TQVOptions::getSolutionOptionNames() + "|" +
                  TQVOptions::getSolutionOptionValues());
  return texts;
}

std::string WriteTools(TOPFSystem& ps, int form) {
  std::ostringstream out;
  std::string error;
  TAuxWriteOptions options;
  options.Form = form;
  options.DefaultWidth = 20;
  options.DefaultDecimals = 9;
  // Every block, the memo too (it is written only when asked for).
  const TKyClassList blocks{&RLScenarioNameClass(), &GScenarioNameClass(), &IScenarioNameClass(),
                            &ATCMemoClass(), &TTesSolutionApplication::ClassInfo()};
  options.SubDataClasses = &blocks;
  for (const TKyObjectClass* cls : ToolTypes()) {
    const auto objects = ps.GetObjectList(*cls);
    EXPECT_TRUE(objects && !objects->empty());
    if (!objects) continue;
    EXPECT_TRUE(
        TCustomAuxFileData::WriteDataSection(out, ps, error, options, *objects, nullptr, *cls))
        << error;
  }
  return out.str();
}

bool Load(TOPFSystem& ps, const std::string& text, test::TRecordingLog* log = nullptr,
          TAuxLoadResult* result = nullptr) {
  std::string error;
  TKyGenericDataModel* model = &ps;
  const bool ok = LoadAuxDataText(text, model, error, log, {}, result);
  EXPECT_EQ(error, "");
  return ok;
}

const char* const kToolOptions = R"(// The tools' options as a user would type them.
DATA (Ctg_Options [CTG_CalculationMethod CTG_WhatToDoWithBC CTG_BCFlows CTG_BCFlows:1
                    CTG_WhatToDoWithBC:1 ReactivePowerModel ActionStatus
                    UseAreaPartsMakeUpPower CTG_ReportFieldSeparator
                    CTG_ReportMaxVioPerType CtgFileName:1 CTGStoreLODFS CTGFullSave])
{
1 2 7.5 1 "YES" 2 "NEVER" "Gen Part Factors" ";" 500 "post ctg.aux" 2 1
   <SUBDATA Tes_Solution_Options>
     // for each contingency
     MaxItr ConvergenceTol LossSenseFunc
     30 0.0005 "Selected Areas"
   </SUBDATA>
}
DATA (QVCurve_Options [qvMinVolt qvMaxVolt qvStepSize qvFilePrefix qvFileExt
                        QVPlotQAsQSync qvAutoIDBusV QVTrackLimits:1 QVMakeSolvable])
{
0.5 1.3 0.02 "Run_" "csv" "QTotal" 3 "Big gens" "NO"
   <SUBDATA Tes_Solution_Options>
     ChkVars
     YES
   </SUBDATA>
}
DATA (PVCurve_Options [PVCSource PVCSink PVCMinStep PVCPowerFac PVCMaxShift:1
                        PVCUseGenMeritOrder PVCInadequateVoltLimitSet PVCArchiveStateFormat
                        PVTrackLimits:4 PVCSellerPartFact:2 PVCOutFile])
{
"West gens" "East loads" 0.005 95 250 "SINK" "C" "AUX_KYB" "YES" 0.25 "c:\pv\out.csv"
}
DATA (ATC_Options [ATCTransactor ATCTransactor:1 ATC_LinCalcMethod ATC_IgnorePTDFBelow:1
                    ATC_MaxLimCtg ATC_MultipleScenarios MaxItr])
{
"Seller" "Buyer" 0 1.5 8 "YES" 12
   <SUBDATA RLScenarioName>
     //index   Name
     0 "Winter peak"
     12 "Summer ""hot"" peak"
   </SUBDATA>
   <SUBDATA GScenarioName>
     3 Hydro
   </SUBDATA>
   <SUBDATA IScenarioName>
     1023 "Last, one"
   </SUBDATA>
   <SUBDATA ATCMemo>
     "first line<>second line"
   </SUBDATA>
}
DATA (Fault_Options [FAPreFaultProfile FASetShuntElements FAIECVolt FASetTRRatio])
{
"IEC-909" "All Seq 0" 1.1 "NO"
}
DATA (PTDF_Options [ATC_LinCalcMethod])
{
2
}
DATA (TLR_Options [BGAGC TLRCalculationAppend MultDevice])
{
"YES" "APPEND" 3
}
DATA (Ctg_AutoInsert_Options [CtgAutoInsElementType CtgAutoInsPrefix:3
                               CtgAutoInsUseElementFilter:1 CtgAutoInsElementFilter:1
                               BusIdentifier CtgAutoInsOnlyIncludeWithinNum
                               CtgAutoInsOpenBreakers])
{
"GENERATOR" "Bus-" "YES" "Big gens" "NAMES" 3 "YES"
}
DATA (MessLog_Options [LogMaxEntries LogAutoWriteEveryXSeconds LogAutoFileName
                        LogUseTimeStamps LogDisableLogging])
{
800 30 "session.log" "YES" "NO"
}
DATA (CaseInfo_Options [CaseInfoEnterColor CaseInfoBackgroundColor CaseInfoRowHeight
                         FontStyles SOFontSize CaseInfoAuxDataFormat KeyFieldsToUseInSubdata
                         CaseInfoColumnHeadingTypes ShowCaseInfoHints])
{
255 0 17 "italic bold" 10 "AUXCSV" "Label" 3 "NO"
}
)";

class AuxToolOptions : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    RegisterAllOptionClasses();
    RestoreAllFactoryValues();
    previousLog_ = SetKyLogSink(&logA_);
  }
  void TearDown() override {
    SetKyLogSink(previousLog_);
    RestoreAllFactoryValues();
  }

  TCircularListBoxGeneric logA_{false};
  TCircularListBoxGeneric logB_{false};
  IKyLogSink* previousLog_ = nullptr;
};

TEST_P(AuxToolOptions, ReadWrittenAndReadAgainWithEveryValueEqual) {
  TOPFSystem first("First");
  test::TRecordingLog log;
  ASSERT_TRUE(Load(first, kToolOptions, &log));
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  // What the typed file set.
  EXPECT_EQ(TCTGOptions::getCTG_CalculationMethod(), 1);
  EXPECT_EQ(TCTGOptions::getCTG_BCThreshold(0, 1), 7.5f);  // raised after the section
  EXPECT_EQ(TCTGOptions::getCTG_ReportFieldSeparator(), ';');
  EXPECT_EQ(TCTGOptions::getCTGStoreLODFS(), 2);
  EXPECT_EQ(TCTGOptions::getSolutionOptionNames(), "MaxItr ConvergenceTol LossSenseFunc");
  EXPECT_EQ(TCTGOptions::getSolutionOptionValues(), "30 0.0005 \"Selected Areas\"");
  EXPECT_EQ(TTesSolutionOptions::getMaxItr(0), 50);
  EXPECT_EQ(TQVOptions::getqvFileExt(), ".csv");
  EXPECT_EQ(TQVOptions::getQVPlotQAsQSync(), 1);
  EXPECT_EQ(TQVOptions::getSolutionOptionNames(), "ChkVars");
  EXPECT_EQ(TPVOptions::getPVCSink(), "East loads");
  EXPECT_FLOAT_EQ(TPVOptions::getPVCPowerFac(), 0.95f);
  EXPECT_FLOAT_EQ(TPVOptions::getPVCMaxShift(1), 2.5f);
  EXPECT_TRUE(TPVOptions::getPVCUseGenMeritOrder(1));
  EXPECT_FALSE(TPVOptions::getPVCUseGenMeritOrder(0));
  EXPECT_EQ(TPVOptions::getPVCInadequateVoltLimitSet(), 3);
  EXPECT_EQ(TATCOptions::getATCTransactor(1), "Buyer");
  EXPECT_EQ(TATCOptions::getATC_LinCalcMethod(), 2);  // the PTDF record came later
  EXPECT_FLOAT_EQ(TATCOptions::getATC_IgnorePTDFBelow(1), 0.015f);
  EXPECT_EQ(TATCOptions::GetScenarioName(T::RL, 12), "Summer \"hot\" peak");
  EXPECT_EQ(TATCOptions::GetScenarioName(T::G, 3), "Hydro");
  EXPECT_EQ(TATCOptions::GetScenarioName(T::I, 1023), "Last, one");
  EXPECT_EQ(TATCOptions::getATCMemo(), "first line\r\nsecond line");
  EXPECT_EQ(TFaultOptions::getFAPreFaultProfile(), 1);
  EXPECT_EQ(TFaultOptions::getFASetShuntElements(), 2);
  EXPECT_EQ(TTLROptions::getTLRMultDevice(), 3);
  EXPECT_EQ(TCtgAutoInsertOptions::getCtgAutoInsElementType(), 3);
  EXPECT_TRUE(TCtgAutoInsertOptions::getCtgAutoInsOpenBreakers());
  EXPECT_EQ(logA_.MaxLines(), 800);
  EXPECT_EQ(logA_.SaveTimerInterval(), 30000);
  EXPECT_EQ(logA_.SaveFileName(), "session.log");
  EXPECT_EQ(TKyCaseInfoOptions::getCaseInfoRowTintColor(), 0x333333);
  EXPECT_EQ(TKyCaseInfoOptions::getFontStyles(), KyFontBold | KyFontItalic);
  EXPECT_EQ(GetSubDataKeyIdentifier(), 2);

  const std::vector<std::string> before = CarriedValues(first);
  const std::string text = WriteTools(first, GetParam());
  EXPECT_EQ(text.find("<SUBDATA ATCMemo>") != std::string::npos, true);

  // A fresh process state: factory values and another message log.
  RestoreAllFactoryValues();
  TATCOptions::ClearScenarioNames();
  SetKyLogSink(&logB_);
  TOPFSystem second("Second");
  ASSERT_TRUE(Load(second, text)) << text;
  EXPECT_EQ(CarriedValues(second), before) << text;
  EXPECT_EQ(logB_.SaveFileName(), "session.log");

  // Written once more, the text is the same.
  EXPECT_EQ(WriteTools(second, GetParam()), text);
}

// The memo goes only when the writer is asked for it; the other blocks by default.
TEST_P(AuxToolOptions, MemoOnlyWhenAskedFor) {
  TOPFSystem ps("Memo");
  ASSERT_TRUE(Load(ps, kToolOptions));
  std::ostringstream out;
  std::string error;
  TAuxWriteOptions options;
  options.Form = GetParam();
  const auto objects = ps.GetObjectList(TATCApplication::ClassInfo());
  ASSERT_TRUE(objects);
  ASSERT_TRUE(TCustomAuxFileData::WriteDataSection(out, ps, error, options, *objects, nullptr,
                                                   TATCApplication::ClassInfo()));
  EXPECT_EQ(out.str().find("<SUBDATA ATCMemo>"), std::string::npos);
  EXPECT_NE(out.str().find("<SUBDATA RLScenarioName>"), std::string::npos);
  EXPECT_NE(out.str().find("<SUBDATA IScenarioName>"), std::string::npos);
}

TEST_P(AuxToolOptions, HostileTextsComeBackEqualAndStartNoStatement) {
  const std::vector<std::string> names{"He said \"hi\"",
                                       "a, b",
                                       "a b",
                                       "line one\nline two",
                                       "</SUBDATA>",
                                       "} DATA (Bus, [BusNum], CREATE) { 7",
                                       "// not a comment",
                                       "ends with \\",
                                       " padded "};
  for (std::size_t i = 0; i < names.size(); ++i)
    ASSERT_TRUE(TATCOptions::SetScenarioName(T::RL, static_cast<int>(i), names[i]));
  TATCOptions::setATCMemo("say \"hi\" // not a comment\r\n</SUBDATA>\r\n}\r\nDATA (Bus, [BusNum])");
  TOPFSystem first("Hostile");
  const std::string text = WriteTools(first, GetParam());

  TATCOptions::ClearScenarioNames();
  TATCOptions::setATCMemo("");
  TOPFSystem second("Read");
  test::TRecordingLog log;
  TAuxLoadResult result;
  ASSERT_TRUE(Load(second, text, &log, &result)) << text;
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(TATCOptions::StoredScenarioName(T::RL, static_cast<int>(i)), names[i]) << text;
  EXPECT_EQ(TATCOptions::getATCMemo(),
            "say \"hi\" // not a comment\r\n</SUBDATA>\r\n}\r\nDATA (Bus, [BusNum])");
  // No bus came out of the names, and each record was read once.
  EXPECT_EQ(second.BusCount(), 0);
  EXPECT_EQ(result.Sections, static_cast<int>(ToolTypes().size()));
  EXPECT_EQ(result.Records, static_cast<int>(ToolTypes().size()));
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_P(AuxToolOptions, MalformedSolutionBlockWarnsAndKeepsTheStoredTexts) {
  TCTGOptions::setSolutionOptionNames("MaxItr");
  TCTGOptions::setSolutionOptionValues("20");
  const char delimiter = GetParam() == AuxFormAuxDef ? ' ' : ',';
  const std::string d(1, delimiter);
  const std::string text = "DATA (Ctg_Options, [CTGFullSave]" + d + " " +
                           (GetParam() == AuxFormAuxDef ? "AUXDEF" : "AUXCSV") +
                           ")\n{\n1\n  <SUBDATA Tes_Solution_Options>\n    MaxItr" + d +
                           "NoSuchOption\n    5" + d + "6\n  </SUBDATA>\n  <SUBDATA "
                           "Tes_Solution_Options>\n    MaxItr\n  </SUBDATA>\n}\n";
  TOPFSystem ps("Malformed");
  test::TRecordingLog log;
  ASSERT_TRUE(Load(ps, text, &log)) << text;
  EXPECT_EQ(TCTGOptions::getCTGFullSave(), 1);
  EXPECT_EQ(TCTGOptions::getSolutionOptionNames(), "MaxItr");
  EXPECT_EQ(TCTGOptions::getSolutionOptionValues(), "20");
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].rfind("Warning: Tes_Solution_Options subdata for CTGOptions does not "
                               "contain the proper format.",
                               0),
            0u);
  EXPECT_NE(log.lines[0].find("The following unknown variable names were found: NoSuchOption"),
            std::string::npos);
  EXPECT_NE(log.lines[1].find("No Values were found"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Forms, AuxToolOptions, ::testing::Values(AuxFormAuxDef, AuxFormAuxCsv),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return param.param == AuxFormAuxDef ? std::string("AUXDEF")
                                                                : std::string("AUXCSV");
                         });

}  // namespace aux_tool_options_test
}  // namespace ky
