// The security-constrained OPF's candidates as an object type of the case: listed, found and
// made by their key from an auxiliary file, their stored sensitivities carried as SUBDATA
// blocks, and the element's monitor flag answered through the element.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFStateRecord.h"
#include "analysis/opf/OPFTestSupport.h"
#include "analysis/scopf/SCOPFAux.h"
#include "analysis/scopf/SCOPFObjectTypes.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "case/OPFSolutionSummary.h"
#include "network/buses/Gen.h"
#include "options/SolutionOptions.h"
#include "network/buses/Bus.h"
#include "options/OPFOptions.h"
#include "network/CaseBuilder.h"
#include "options/ApplicationOptions.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"
#include "objects/KyObjectText.h"
#include "script/ScriptCommands.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace scopf_object_types_test {

// Buses 1-3, lines 1-2 and 2-3, the interface "North", the contingency "Loss A".
class SCOPFObjectTypesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterAllOptionClasses();
    RegisterScriptCommands();
    RegisterAuxFileServices();
    RegisterSCOPFObjectTypes();
    RegisterOPFFileServices();
  }
  void SetUp() override {
    for (int n = 1; n <= 3; ++n) test::AddTestBus(ps_, n);
    first_ = test::AddTestLine(ps_, ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), 0.01, 0.1, 0);
    test::AddTestLine(ps_, ps_.GetBusByNumber(2), ps_.GetBusByNumber(3), 0.01, 0.1, 0);
    north_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "North"));
    lossA_ = ps_.CTGSet().Add(std::make_unique<TCtgRec>("Loss A", &ps_));
  }
  std::vector<std::unique_ptr<TKyOPFCTGViolation>>& Candidates() { return KyOPFCaseState(ps_).SCOPF.Candidates; }
  TKyOPFCTGViolation& Add(const std::string& name, TKyObject* element, int category) {
    auto v = std::make_unique<TKyOPFCTGViolation>();
    v->ContingencyName = name;
    v->Contingency = ps_.CTGSet().FindByName(name);
    v->Element = element;
    v->Category = category;
    v->Limit = 1;
    v->Scale = 100;
    Candidates().push_back(std::move(v));
    return *Candidates().back();
  }
  std::string WriteCandidates() {
    std::ostringstream out;
    std::string error;
    const TKyObjectClass& cls = TKyOPFCTGViolation::StaticClass();
    const std::vector<TKyObject*> objects = *ps_.GetObjectList(cls);
    EXPECT_TRUE(TCustomAuxFileData::WriteDataSection(out, ps_, error, TAuxWriteOptions{}, objects, nullptr, cls))
        << error;
    return out.str();
  }
  bool Load(const std::string& text) {
    TKyGenericDataModel* model = &ps_;
    std::string error;
    const bool ok = LoadAuxDataText(text, model, error, &log_);
    EXPECT_TRUE(ok) << error;
    return ok;
  }

  test::TProgramCaptions captions_;
  test::TRecordingLog log_;
  TOPFSystem ps_{"Candidates"};
  TTRLine* first_ = nullptr;
  TInterface* north_ = nullptr;
  TCtgRec* lossA_ = nullptr;
};

TEST_F(SCOPFObjectTypesTest, CandidatesTravelThroughAnAuxiliaryFile) {
  const TKyObjectClass* cls = ps_.FindObjectClass("KyLPOPFCTGViol", false);
  ASSERT_EQ(cls, &TKyOPFCTGViolation::StaticClass());
  TKyOPFCTGViolation& branch = Add("Loss A", first_, 0);
  branch.Value = 1.25;
  branch.OriginalValue = 1.5;
  branch.Skip = true;
  branch.MustInclude = true;
  branch.ControlSense = {0.5, -0.25, 1.0 / 3.0};
  branch.BusSenseP = {0.125, 0, -2e-7};
  TKyOPFCTGViolation& face = Add("Loss B", north_, 4);  // a contingency the case does not hold
  face.Value = 0.75;
  face.BusSenseQ = {0.5};
  ASSERT_EQ(ps_.GetObjectList(*cls)->size(), 2U);

  const std::string text = WriteCandidates();
  EXPECT_NE(text.find("<SUBDATA OPFControlSense>"), std::string::npos) << text;
  EXPECT_NE(text.find("<SUBDATA OPFBusSenseP>"), std::string::npos);
  EXPECT_NE(text.find("<SUBDATA OPFBusSenseQ>"), std::string::npos);
  Candidates().clear();
  ASSERT_TRUE(Load(text));
  for (const std::string& line : log_.lines) ADD_FAILURE() << line;
  ASSERT_EQ(Candidates().size(), 2U);
  // Sorted by element: the branch before the interface.
  const TKyOPFCTGViolation& b = *Candidates()[0];
  EXPECT_EQ(b.Element, first_);
  EXPECT_EQ(b.Contingency, lossA_);
  EXPECT_EQ(b.ContingencyNumber, lossA_->GetNumber());
  EXPECT_TRUE(b.Skip);
  EXPECT_TRUE(b.MustInclude);
  EXPECT_NEAR(b.Value, 1.25, 1e-9);
  EXPECT_NEAR(b.OriginalValue, 1.5, 1e-9);
  // The values come back exactly (shortest form).
  EXPECT_EQ(b.ControlSense, (std::vector<double>{0.5, -0.25, 1.0 / 3.0}));
  EXPECT_EQ(b.BusSenseP, (std::vector<double>{0.125, 0, -2e-7}));
  EXPECT_TRUE(b.BusSenseQ.empty());
  const TKyOPFCTGViolation& f = *Candidates()[1];
  EXPECT_EQ(f.Element, north_);
  EXPECT_EQ(f.Category, 4);
  EXPECT_EQ(f.Contingency, nullptr);
  EXPECT_EQ(f.BusSenseQ, (std::vector<double>{0.5}));

  // Read again, every record finds its candidate: none is added, the vectors are replaced.
  Candidates()[0]->ControlSense = {9};
  ASSERT_TRUE(Load(text));
  ASSERT_EQ(Candidates().size(), 2U);
  EXPECT_EQ(Candidates()[0]->ControlSense.size(), 3U);
}

TEST_F(SCOPFObjectTypesTest, BadSubDataLinesAndUnknownElementsAreReportedAndPassedOver) {
  const std::string category = TLimitViol::GetCategoryText(first_, 0);
  const std::string text = "DATA (KyLPOPFCTGViol, [CTGLabel, LimViolCat, LimViolID, LPOPFCTGViolSkip])\n{\n"
                           "\"Loss A\", \"" + category + "\", \"" + first_->GetDescription(1, false) + "\", YES\n"
                           "<SUBDATA OPFControlSense>\n  0.5,\n  abc\n  -1e-3\n</SUBDATA>\n"
                           "\"Loss A\", \"" + category + "\", \"No such branch\", NO\n}\n";
  TKyGenericDataModel* model = &ps_;
  std::string error;
  LoadAuxDataText(text, model, error, &log_);
  ASSERT_EQ(Candidates().size(), 1U) << error << ::testing::PrintToString(log_.lines);
  EXPECT_TRUE(Candidates()[0]->Skip);
  EXPECT_EQ(Candidates()[0]->ControlSense, (std::vector<double>{0.5, -1e-3}));
  EXPECT_EQ(log_.Count("invalid value"), 1) << ::testing::PrintToString(log_.lines);
  EXPECT_TRUE(log_.Has("abc"));
  EXPECT_TRUE(log_.Has("No such branch"));
}

// A bus candidate (low or high voltage after a contingency) is read from a file by its bus,
// sorted after the branches and interfaces by bus number, never signed, kept in the binary
// form by its bus number, and never chosen for a row (no row kind holds a bus voltage).
TEST_F(SCOPFObjectTypesTest, BusCandidatesAreKeptButMakeNoRow) {
  TBus* three = ps_.GetBusByNumber(3);
  TBus* two = ps_.GetBusByNumber(2);
  const auto row = [&](TKyObject* element, int category) {
    return "\"Loss A\", \"" + TLimitViol::GetCategoryText(element, static_cast<std::uint8_t>(category)) + "\", \"" +
           element->GetDescription(1, false) + "\", 120\n";
  };
  const std::string text = "DATA (KyLPOPFCTGViol, [CTGLabel, LimViolCat, LimViolID, LPOPFCTGViolNewValue])\n{\n" +
                           row(three, 3) + row(north_, 4) + row(two, 2) + row(first_, 0) + "}\n";
  TSolutionOptionsScope scope;
  scope.Values().DCPFMode = true;
  ASSERT_TRUE(Load(text));
  for (const std::string& line : log_.lines) ADD_FAILURE() << line;
  ASSERT_EQ(Candidates().size(), 4U);
  const std::vector<TKyObject*> order = {first_, north_, two, three};
  for (std::size_t k = 0; k < order.size(); ++k) EXPECT_EQ(Candidates()[k]->Element, order[k]) << k;
  EXPECT_EQ(Candidates()[2]->Category, 2);
  EXPECT_EQ(Candidates()[3]->Category, 3);
  EXPECT_TRUE(Candidates()[0]->Signed);
  EXPECT_FALSE(Candidates()[2]->Signed);
  EXPECT_FALSE(Candidates()[3]->Signed);
  // The binary form finds the bus again by its number.
  TKyMemoryStream out;
  ASSERT_TRUE(KyOPFSaveContingencyViolations(Candidates(), out));
  TKyMemoryStream in(out.Bytes());
  std::vector<std::unique_ptr<TKyOPFCTGViolation>> back;
  std::string error;
  ASSERT_TRUE(KyOPFLoadContingencyViolations(ps_, in, back, &error)) << error;
  ASSERT_EQ(back.size(), 4U);
  EXPECT_EQ(back[2]->Element, two);
  EXPECT_EQ(back[3]->Element, three);
  // Beyond their limits, only the branch and the interface are chosen; the buses never.
  for (auto& v : Candidates()) v->Limit = 1;
  std::vector<const TKyObject*> chosen;
  while (TKyOPFCTGViolation* worst = KyOPFPickWorstViolation(Candidates())) {
    chosen.push_back(worst->Element);
    worst->InTableau = true;
  }
  EXPECT_EQ(chosen, (std::vector<const TKyObject*>{first_, north_}));
}

TEST_F(SCOPFObjectTypesTest, TheMonitorFlagIsTheElementsOwn) {
  TKyOPFCTGViolation& branch = Add("Loss A", first_, 0);
  TKyOPFCTGViolation& face = Add("Loss A", north_, 4);
  constexpr std::uint16_t kLineMonEle = 450, kIntMonEle = 451;
  for (TKyOPFCTGViolation* v : {&branch, &face}) {
    const std::uint16_t own = v == &branch ? kLineMonEle : kIntMonEle;
    EXPECT_EQ(v->EnterAuthorityLevel(kLineMonEle, 0), KyAuthorityEditable);
    ASSERT_TRUE(v->PutData(kLineMonEle, "NO"));
    EXPECT_EQ(TrimCopy(v->Element->SGGetField(own, 0, 0, 0)), "NO");
    bool ask = true;
    std::u16string yes, no;
    ASSERT_TRUE(v->Toggle(kLineMonEle, 0, false, false, ask, yes, no, ""));
    EXPECT_EQ(TrimCopy(v->Element->SGGetField(own, 0, 0, 0)), "YES");
    EXPECT_EQ(TrimCopy(v->SGGetField(kLineMonEle, 0, 0, 0)), "YES");
  }
  // The candidate's own skip toggles too; the contingency's through its record.
  bool ask = true;
  std::u16string yes, no;
  ASSERT_TRUE(branch.Toggle(763, 0, false, false, ask, yes, no, ""));
  EXPECT_TRUE(branch.Skip);
  ASSERT_TRUE(branch.Toggle(205, 0, false, false, ask, yes, no, ""));
  EXPECT_TRUE(lossA_->GetSkip());
  // Asked with both forces (as a grid asks each toggle cell it draws), each of the three
  // only answers: no value changes and the case is not marked.
  for (const std::uint16_t field : {kLineMonEle, std::uint16_t{763}, std::uint16_t{205}}) {
    SCOPED_TRACE(field);
    const std::string before = branch.SGGetField(field, 0, 0, 0);
    ps_.SetModified(false);
    EXPECT_TRUE(branch.Toggle(field, 0, true, true, ask, yes, no, ""));
    EXPECT_EQ(branch.SGGetField(field, 0, 0, 0), before);
    EXPECT_FALSE(ps_.GetModified());
  }
}

// What a native case file of a version keeps of the OPF state: the status text, the stored
// dispatch, the must-include list and the candidates with their vectors (relinked to the
// contingency); files older than the record keep none and still read.
TEST_F(SCOPFObjectTypesTest, TheOPFStateTravelsInTheNativeCaseFile) {
  TGen* gen = test::AddTestGen(ps_, ps_.GetBusByNumber(1), "1", 50);
  gen->SetLPOrgMW(0.5F);
  gen->SetLPOrgCost(true, 900.0F);
  TKyOPFCTGViolation& branch = Add("Loss A", first_, 0);
  branch.Value = -1.25;
  branch.Signed = true;
  branch.InTableau = true;
  branch.MarginalCost = 3;
  branch.ControlSense = {0.5, -0.25};
  branch.OutageFactors = {0.375};
  Add("Loss B", north_, 4).Value = 0.75;
  KyOPFCaseState(ps_).MustInclude.BuildFromViolations(Candidates(), true);
  ps_.OPFSummary().Status = "Solved";

  struct TRow {
    int Version;
    bool SaveOption;
    bool Kept;
  };
  const bool saved = TOPFOptions::getOPFSaveTableauInKYB();
  for (const TRow row : {TRow{KyCaseFileVersion, true, true}, TRow{100, true, true}, TRow{66, true, false},
                         TRow{KyCaseFileVersion, false, false}}) {
    SCOPED_TRACE(row.Version);
    TOPFOptions::setOPFSaveTableauInKYB(row.SaveOption);
    TKyMemoryStream file;
    std::string error;
    ASSERT_TRUE(WriteBinaryCase(file, ps_, row.Version, TNativeCaseForm::Standard, error)) << error;
    TOPFSystem back("Back");
    file.SetPosition(0);
    TNativeCaseReadOptions options;
    options.ApplySettings = false;
    TNativeCaseReadResult result;
    ASSERT_TRUE(ReadBinaryCase(file, back, options, result)) << result.ErrorText;
    auto* state = dynamic_cast<TKyOPFCaseState*>(back.OPFState().get());
    if (!row.Kept) {
      EXPECT_TRUE(!state || state->SCOPF.Candidates.empty());
      continue;
    }
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(back.OPFSummary().Status, "Solved");
    EXPECT_FLOAT_EQ(back.GetBusByNumber(1)->FindGen("1")->GetLPOrgMW(), 0.5F);
    EXPECT_FLOAT_EQ(back.GetBusByNumber(1)->FindGen("1")->GetLPOrgCost(true), 900.0F);
    ASSERT_EQ(state->SCOPF.Candidates.size(), 2U);
    const TKyOPFCTGViolation& b = *state->SCOPF.Candidates[0];
    EXPECT_EQ(b.Element, back.GetBusByNumber(1)->FindBranch(back.GetBusByNumber(2), first_->GetCircuit()));
    ASSERT_NE(b.Contingency, nullptr);
    EXPECT_EQ(b.Contingency->GetName(), "Loss A");
    EXPECT_TRUE(b.Signed);
    EXPECT_FLOAT_EQ(static_cast<float>(b.Value), -1.25F);
    EXPECT_EQ(b.ControlSense, (std::vector<double>{0.5, -0.25}));
    EXPECT_EQ(b.OutageFactors, (std::vector<double>{0.375}));
    // No tableau comes with the case: the candidate waits for its row again.
    EXPECT_FALSE(b.InTableau);
    EXPECT_EQ(state->SCOPF.Candidates[1]->ContingencyName, "Loss B");
    ASSERT_EQ(state->MustInclude.Count(), 1);
    int direction = 0;
    EXPECT_TRUE(state->MustInclude.IsMustInclude("Loss A", b.Element, direction));
    EXPECT_EQ(direction, -1);
  }
  TOPFOptions::setOPFSaveTableauInKYB(saved);
  EXPECT_EQ(KyOPFStateRecordVersion(100), 3);
  EXPECT_EQ(KyOPFStateRecordVersion(KyCaseFileVersion), 6);
}

// A record cut anywhere is refused with a reason, never read past its end.
TEST_F(SCOPFObjectTypesTest, ACutOPFStateRecordIsRefused) {
  TKyOPFCTGViolation& branch = Add("Loss A", first_, 0);
  branch.BusSenseP = {1, 2, 3};
  branch.InTableau = true;
  KyOPFCaseState(ps_).MustInclude.BuildFromViolations(Candidates(), false);
  TKyMemoryStream full;
  ASSERT_TRUE(KyOPFWriteStateRecord(full, ps_, KyCaseFileVersion));
  TOPFSystem back("Back");
  test::ExpectEveryCutStateRecordRefused(full.Bytes(), back);
  full.SetPosition(0);
  std::string error;
  EXPECT_TRUE(KyOPFReadStateRecord(full, back, KyCaseFileVersion, &error)) << error;
  EXPECT_EQ(full.Remaining(), 0);
}

// "Save As Aux" writes the contingency results' inactive violations as its box says, whatever
// the program's setting (which the box starts from and which the write leaves as it was).
TEST_F(SCOPFObjectTypesTest, SaveAsAuxWritesInactiveViolationsAsChosen) {
  TTRLine* second = ps_.GetBusByNumber(2)->FindBranch(ps_.GetBusByNumber(3), "1");
  ASSERT_NE(second, nullptr);
  lossA_->SetProcessed(true);
  lossA_->SetSolved(true);
  new TLimitViol(&ps_, first_, first_->GetFromBus(), 1, lv_kind::BranchMVA, 120, 100, lossA_->ViolationChain.Tail());
  new TLimitViol(&ps_, second, second->GetFromBus(), 1, lv_kind::BranchMVAInactive, 130, 100,
                 lossA_->ViolationChain.Tail());
  // The lines of the results block of the contingency.
  const auto resultLines = [&](const TSCOPFAuxChoices& choices) {
    std::ostringstream out;
    std::string error;
    EXPECT_TRUE(WriteSCOPFAux(ps_, out, choices, error)) << error;
    const std::string text = out.str();
    const std::size_t open = text.find("<SUBDATA LimitViol>");
    if (open == std::string::npos) return -1;
    const std::size_t close = text.find("</SUBDATA>", open);
    const std::string block = text.substr(open, close - open);
    return static_cast<int>(std::count(block.begin(), block.end(), '\n')) - 1;
  };
  const bool saved = GetSaveInactiveViolations();
  for (const bool setting : {false, true}) {
    SetSaveInactiveViolations(setting);
    TSCOPFAuxChoices choices = SCOPFAuxOffer(ps_).Choices;
    EXPECT_EQ(choices.InactiveViolations, setting);
    for (const bool chosen : {false, true}) {
      SCOPED_TRACE(std::string(setting ? "on" : "off") + (chosen ? ", chosen" : ", not chosen"));
      choices.InactiveViolations = chosen;
      EXPECT_EQ(resultLines(choices), chosen ? 2 : 1);
      EXPECT_EQ(GetSaveInactiveViolations(), setting);
    }
  }
  SetSaveInactiveViolations(saved);
}

}  // namespace scopf_object_types_test
}  // namespace ky
