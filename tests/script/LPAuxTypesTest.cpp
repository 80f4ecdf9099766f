// The LP of a solved OPF in auxiliary files: its variables ("LPVariable", with their cost
// segments) and rows ("LPTabRow", "KyLPTabRow") are listed and found again by their keys, a
// record naming none is reported and makes none; the limit-cost curves of the limit sets
// travel with their sets; the trace value columns are headed by the steps of the trace.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/opf/OPFConstraint.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFTableau.h"
#include "analysis/opf/OPFTestSupport.h"
#include "analysis/opf/lp/LPFieldTypes.h"
#include "analysis/opf/lp/LPSolutionTrace.h"
#include "analysis/opf/lp/LPTabRow.h"
#include "analysis/opf/lp/LPVariable.h"
#include "analysis/opf/lp/LPVariables.h"
#include "analysis/scopf/SCOPFObjectTypes.h"
#include "case/LimitCost.h"
#include "case/LimitSet.h"
#include "case/OPFSolutionSummary.h"
#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "options/ApplicationOptions.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "script/OPFNineBusCase.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace lp_aux_types_test {

class LPAuxTypesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterAllOptionClasses();
    RegisterAuxFileServices();
    RegisterSCOPFObjectTypes();
    RegisterOPFFileServices();
  }
  void SetUp() override {
    ASSERT_TRUE(test::SharedDataFile(test::kNineBusCase));
    std::string m;
    TOPFOptions::setOPF_GenCostModel(2, m);
    TOPFOptions::setOPF_MWPerSegment(10, m);
    scope_.Values().DCPFMode = true;
    ASSERT_TRUE(test::ReadNineBusOPFCase(ps_, false));
    ASSERT_TRUE(SolveLPOPF(ps_, KyOPFMethodPrimal, false, false)) << ps_.OPFSummary().Status;
  }
  TKyLPOPFTableau& Tableau() { return *KyOPFCaseState(ps_).Tableau; }
  std::string Write(const TKyObjectClass& cls) {
    std::ostringstream out;
    std::string error;
    const auto objects = ps_.GetObjectList(cls);
    EXPECT_TRUE(objects.has_value());
    if (!objects) return {};
    EXPECT_TRUE(TCustomAuxFileData::WriteDataSection(out, ps_, error, TAuxWriteOptions{}, *objects, nullptr, cls))
        << error;
    return out.str();
  }
  bool Load(const std::string& text, std::string& error) {
    TKyGenericDataModel* model = &ps_;
    return LoadAuxDataText(text, model, error, &log_);
  }

  test::TProgramCaptions captions_;
  test::TRecordingLog log_;
  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"Nine"};
};

// Each type is known by its name, lists the LP's own objects, and a section written of them
// reads back onto the same objects (none made) and writes again as it was.
TEST_F(LPAuxTypesTest, TheLPsVariablesAndRowsTravelThroughAnAuxiliaryFile) {
  const int variables = Tableau().Variables()->Count();
  const int rows = Tableau().RowCount();
  ASSERT_GT(rows, 0);
  const struct {
    const char* Name;
    const TKyObjectClass* Class;
    int Count;
  } types[] = {{"LPVariable", &TLPVariable::StaticClass(), variables},
               {"LPTabRow", &TLPTabRow::StaticClass(), rows},
               {"KyLPTabRow", &TKyLPTabRow::StaticClass(), rows}};
  for (const auto& type : types) {
    SCOPED_TRACE(type.Name);
    ASSERT_EQ(ps_.FindObjectClass(type.Name, false), type.Class);
    ASSERT_EQ(ps_.GetObjectList(*type.Class)->size(), static_cast<std::size_t>(type.Count));
    const std::string text = Write(*type.Class);
    std::string error;
    ASSERT_TRUE(Load(text, error)) << error;
    for (const std::string& line : log_.lines) ADD_FAILURE() << line;
    EXPECT_EQ(Tableau().Variables()->Count(), variables);
    EXPECT_EQ(Tableau().RowCount(), rows);
    EXPECT_EQ(Write(*type.Class), text);
  }
}

// A changed eligibility and a lost cost segment come back from the file; the segments are the
// variable's SUBDATA block.
TEST_F(LPAuxTypesTest, AVariableGetsItsFieldsAndSegmentsBackFromTheFile) {
  const std::string text = Write(TLPVariable::StaticClass());
  ASSERT_NE(text.find("<SUBDATA LPVariableCostSegment>"), std::string::npos) << text;
  TLPVariable& control = *Tableau().Variables()->Get(1);
  const int segments = control.SegmentCount();
  ASSERT_GT(segments, 1);
  const std::string eligible = TrimCopy(control.SGGetField(KyFieldOPFCNEligible, 0, 0, 0));
  ASSERT_TRUE(control.PutData(KyFieldOPFCNEligible, eligible == "YES" ? "NO" : "YES"));
  std::vector<std::string> lines = control.WriteSubData(TLPVariableCostSegment::StaticClass(), ',', 0);
  std::string oneSegment = "DATA (LPVariable, [OPFCNID, OPFCNBasicVar, OPFCNNonBasicVar])\n{\n\"" +
                           TrimCopy(control.SGGetField(KyFieldOPFCNID, 0, 0, 0)) + "\", " +
                           TrimCopy(control.SGGetField(KyFieldOPFCNBasicVar, 0, 0, 0)) + ", " +
                           TrimCopy(control.SGGetField(KyFieldOPFCNNonBasicVar, 0, 0, 0)) + "\n" + lines[0] + "\n" +
                           lines[1] + "\n" + lines.back() + "\n}\n";
  std::string error;
  ASSERT_TRUE(Load(oneSegment, error)) << error;
  ASSERT_EQ(control.SegmentCount(), 1);
  ASSERT_TRUE(Load(text, error)) << error;
  EXPECT_EQ(TrimCopy(control.SGGetField(KyFieldOPFCNEligible, 0, 0, 0)), eligible);
  EXPECT_EQ(control.SegmentCount(), segments);
  EXPECT_EQ(Write(TLPVariable::StaticClass()), text);
}

// A record that names no object of the LP is reported with its key; the LP keeps its columns
// and rows.
TEST_F(LPAuxTypesTest, ARecordNamingNoObjectOfTheLPIsReported) {
  const int variables = Tableau().Variables()->Count();
  const int rows = Tableau().RowCount();
  const struct {
    std::string Text, Named;
  } records[] = {{"DATA (LPVariable, [OPFCNID, OPFCNBasicVar, OPFCNNonBasicVar, OPFCNEligible])\n{\n"
                  "\"No such control\", 0, 0, NO\n}\n",
                  "No such control"},
                 {"DATA (LPTabRow, [LPRowPos])\n{\n" + std::to_string(rows + 7) + "\n}\n", std::to_string(rows + 7)}};
  for (const auto& record : records) {
    SCOPED_TRACE(record.Named);
    log_.lines.clear();
    std::string error;
    Load(record.Text, error);
    const std::string said = error + ::testing::PrintToString(log_.lines);
    EXPECT_NE(said.find(record.Named), std::string::npos) << said;
  }
  EXPECT_EQ(Tableau().Variables()->Count(), variables);
  EXPECT_EQ(Tableau().RowCount(), rows);
}

// The limit-cost curve of the case's limit set leaves and comes back with the set.
TEST_F(LPAuxTypesTest, TheLimitCostCurveTravelsWithItsLimitSet) {
  TLimitSet* set = ps_.GetLimitSetByIndex(0);
  ASSERT_NE(set, nullptr);
  set->LimitCosts().push_back(std::make_unique<TLimitCost>(100.0F, 50.0F));
  set->LimitCosts().push_back(std::make_unique<TLimitCost>(120.25F, 500.125F));
  const std::string text = Write(TLimitSet::StaticClass());
  ASSERT_NE(text.find("<SUBDATA LimitCost>"), std::string::npos) << text;
  set->LimitCosts().clear();
  std::string error;
  ASSERT_TRUE(Load(text, error)) << error;
  ASSERT_EQ(set->GetLimitCosts().size(), 2U);
  EXPECT_EQ(set->GetLimitCosts()[1]->GetPercent(), 120.25F);
  EXPECT_EQ(set->GetLimitCosts()[1]->GetCost(), 500.125F);
}

// The header of the trace value column at location k: the number, then the recorded step's
// name with its leaving (when above 0) and entering indices (when entering is above 0).
TEST_F(LPAuxTypesTest, TraceValueColumnsAreHeadedByTheirSteps) {
  TLPSolutionTraceList& trace = Tableau().Variables()->Trace();
  trace.Clear();
  trace.Add(std::make_unique<TLPSolutionTraceObject>("PrimalStart", 0, 0, 0, nullptr));
  trace.Add(std::make_unique<TLPSolutionTraceObject>("Pivot", 0, 5, 2, nullptr));
  trace.Add(std::make_unique<TLPSolutionTraceObject>("Move", 0, 4, 0, nullptr));
  const std::u16string base =
      TLPVariable::StaticClass().SGGetColHeader(KyFieldLPTraceValue, 0, nullptr);
  ASSERT_FALSE(base.empty());
  const struct {
    int Location;
    const char* Tail;
  } rows[] = {{1, "1 PrimalStart"}, {2, "2 Pivot 2 5"}, {3, "3 Move 4"}, {4, "4"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Location);
    EXPECT_EQ(WideToUTF8(TLPVariable::StaticClass().SGGetColHeader(KyFieldLPTraceValue, row.Location, &ps_)),
              WideToUTF8(base.substr(0, base.size() - 1)) + row.Tail);
  }
  // Without a case to ask, the number alone.
  EXPECT_EQ(WideToUTF8(TLPVariable::StaticClass().SGGetColHeader(KyFieldLPTraceValue, 2, nullptr)),
            WideToUTF8(base.substr(0, base.size() - 1)) + "2");
}

}  // namespace lp_aux_types_test
}  // namespace ky
