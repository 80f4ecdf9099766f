// What a contingency violation record keeps besides its contingency and violation: the LP
// and control values of the optimal power flow for the elements it enforces, the transfer
// sensitivities of the violation, and one field row merged from the contingency, the
// violation and the record itself.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "analysis/contingency/CTGActionCase.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/CTGViolationServices.h"
#include "case/contingency/LimitViol.h"
#include "foundation/KyStream.h"
#include "network/ContingencyObjectViolList.h"
#include "network/NamedElementClass.h"
#include "network/groups/Area.h"
#include "network/interfaces/InterfaceElement.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "support/TestCaptions.h"

namespace ky {
namespace ctg_violation_values_test {

// An OPF model with three LP variables whose coefficients are the element's number of
// calls; controls 2 and 3 are variables 2 and 3.
class TFakeOPF : public IKyCaseOPFState, public IKyCTGOPFModel {
 public:
  bool HasLPVariables() const override { return Variables; }
  bool PrepareSensitivities(TPowerSystem&) override {
    ++Prepared;
    return true;
  }
  bool ComputeFlowCoefficients(TPowerSystem&, TKyObject& element, const TBus* reference, bool megawatts) override {
    Asked.push_back(&element);
    References.push_back(reference);
    InMW = megawatts;
    if (!dynamic_cast<TTRLine*>(&element)) return false;
    const double k = static_cast<double>(Asked.size());
    coefficients_ = {k, 2 * k, 3 * k};
    return true;
  }
  std::vector<double> LPCoefficients() const override { return coefficients_; }
  std::vector<int> ControlIndices() const override { return {2, 3}; }
  std::vector<std::array<double, 2>> ControlValueTable() const override { return Table; }
  bool BranchFlowsInMW() const override { return true; }
  std::vector<TCTGMustInclude> MustIncludeEntries(TPowerSystem&) const override { return MustInclude; }

  bool Variables = true;
  int Prepared = 0;
  bool InMW = false;
  std::vector<const TKyObject*> Asked;
  std::vector<const TBus*> References;
  std::vector<std::array<double, 2>> Table{{0, 0}, {0, 0}, {0, 0}, {21, 22}};
  std::vector<TCTGMustInclude> MustInclude;

 private:
  std::vector<double> coefficients_;
};

// Keeps the Run mode and the DC approximation as they were.
class TModes {
 public:
  TModes(bool run, bool dc) : run_(IsRunMode()), dc_(TPowerSystem::UseDCApprox()) {
    SetRunMode(run);
    TTesSolutionOptions::setDCPFMode(dc);
  }
  ~TModes() {
    SetRunMode(run_);
    TTesSolutionOptions::setDCPFMode(dc_);
  }

 private:
  bool run_, dc_;
};

// A violation whose type offers a value field and area names at three locations (the
// violation record fields are the case library's own; this stands for them).
class TFieldedViol : public TLimitViol {
 public:
  using TLimitViol::TLimitViol;
  static const TKyObjectClass& Fielded() {
    static const TNamedObjectClass cls([] {
      TKyObjectClassSpec spec;
      spec.ClassName = "TFieldedViol";
      spec.Parent = &TLimitViol::StaticClass();
      TKyFieldDef value;
      value.FieldType = 250;  // LimViolValue
      value.ValueType = TKyFieldValueType::Real;
      value.GetReal = [](const TKyObject& o, int) { return static_cast<const TFieldedViol&>(o).GetValue(); };
      value.SetReal = [](TKyObject& o, int, double v) { static_cast<TFieldedViol&>(o).SetValue(static_cast<float>(v)); };
      TKyFieldDef area;
      area.FieldType = 34;  // AreaName
      area.HighestLocation = 2;
      area.GetText = [](const TKyObject&, int location) { return "ViolArea" + std::to_string(location); };
      spec.Fields = {value, area};
      return spec;
    }(), "FieldedViol", u"Fielded", u"Contingency");
    return cls;
  }
  const TKyObjectClass& Class() const override { return Fielded(); }
};

void FakeFactors(TPowerSystem&, TCtgRec*, const TKyObject*, double& ptdf, double& otdf) {
  ptdf = 0.25;
  otdf = 0.5;
}

class CTGViolationValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opf = std::make_unique<TFakeOPF>();
    opf_ = opf.get();
    c_.ps.OPFState() = std::move(opf);
    // The OPF enforces the branch limits of bus 5's area.
    c_.Bus(5)->GetArea()->SetAGCStatus(KyAGCOPF);
  }
  TCtgRec& Record(const std::string& name) { return *c_.ps.CTGSet().Add(std::make_unique<TCtgRec>(name, &c_.ps)); }

  test::TProgramCaptions captions_;
  test::TCTGActionCase c_;
  TFakeOPF* opf_ = nullptr;
};

TEST_F(CTGViolationValuesTest, EnforcedElementsBecomeOPFCandidatesWithTheirLPAndControlValues) {
  TCtgRec& a = Record("A");
  a.MonitoringExceptions().SetException(&a, c_.l45, "", ctg_monitor::Exclude);
  auto take = [&] {
    TLimitViolChain chain;
    new TLimitViol(&c_.ps, c_.l56, c_.Bus(6), -1, lv_kind::BranchMVA, 120, 100, chain.Tail());
    new TLimitViol(&c_.ps, c_.l45, c_.Bus(4), 1, lv_kind::BranchMVA, 130, 100, chain.Tail());
    new TLimitViol(&c_.ps, c_.Bus(4), c_.Bus(4), 0, lv_kind::VoltLow, 0.9F, 0.95F, chain.Tail());
    new TLimitViol(&c_.ps, c_.tie, nullptr, 0, lv_kind::Interface, 120, 100, chain.Tail());
    a.TakeViolations(c_.ps, chain);
  };
  // The interface lies in the area through its branch.
  ASSERT_NE(c_.tie->AddElement(KyIntElemBranch, c_.l56, nullptr, false, true, 1.0F), nullptr);
  {
    TModes modes(true, false);
    take();
  }
  EXPECT_EQ(opf_->Prepared, 1);
  const TViolationCTG* branch = c_.l56->ViolationList()->Items(0);
  EXPECT_TRUE(branch->OPFCandidate);
  EXPECT_TRUE(branch->HasSensitivities);
  ASSERT_TRUE(branch->LPValues && branch->ControlValues1 && branch->ControlValues2);
  EXPECT_EQ(branch->LPValues->Count(), 3);
  EXPECT_DOUBLE_EQ(branch->LPValues->Get(3), 3.0);
  // Controls 2 and 3: the table's row 2 is zeros, row 3 holds 21 and 22.
  EXPECT_EQ(branch->ControlValues1->Count(), 2);
  EXPECT_DOUBLE_EQ(branch->ControlValues1->Get(2), 21.0);
  EXPECT_DOUBLE_EQ(branch->ControlValues2->Get(2), 22.0);
  // Measured at the violating end, in the unit of the model's rows; only the candidate asked.
  EXPECT_EQ(opf_->Asked, (std::vector<const TKyObject*>{c_.l56, c_.tie}));
  EXPECT_EQ(opf_->References, (std::vector<const TBus*>{c_.Bus(6), nullptr}));
  // An interface in an area the OPF enforces is a candidate; the model gave no coefficients.
  const TViolationCTG* face = c_.tie->GetViolationList().Items(0);
  EXPECT_TRUE(face->OPFCandidate);
  EXPECT_FALSE(face->LPValues);
  EXPECT_TRUE(opf_->InMW);
  // Excluded by an exception, or a bus: registered, no candidate.
  const TViolationCTG* excluded = c_.l45->ViolationList()->Items(0);
  EXPECT_FALSE(excluded->OPFCandidate);
  EXPECT_FALSE(excluded->LPValues);
  ASSERT_EQ(c_.Bus(4)->GetViolationList().Count(), 1);
  EXPECT_FALSE(c_.Bus(4)->GetViolationList().Items(0)->OPFCandidate);

  // Edit mode, or a model without LP variables: entries only.
  for (const bool run : {false, true}) {
    opf_->Variables = !run;
    TModes modes(run, false);
    take();
    EXPECT_FALSE(c_.l56->ViolationList()->Items(0)->OPFCandidate) << run;
    EXPECT_FALSE(c_.l56->ViolationList()->Items(0)->LPValues) << run;
  }
  // A branch outside the areas the OPF enforces is no candidate.
  opf_->Variables = true;
  c_.Bus(5)->GetArea()->SetAGCStatus(0);
  if (c_.Bus(6)->GetArea() != c_.Bus(5)->GetArea()) c_.Bus(6)->GetArea()->SetAGCStatus(0);
  {
    TModes modes(true, false);
    take();
  }
  EXPECT_FALSE(c_.l56->ViolationList()->Items(0)->OPFCandidate);
}

TEST_F(CTGViolationValuesTest, TheOPFsMustIncludeListAddsItsBranchesOnlyInRunModeInAC) {
  TCtgRec& a = Record("A");
  opf_->MustInclude = {{"a", c_.l45, lv_kind::BranchMVA, 1}, {"Other", c_.l12, lv_kind::BranchMVA, 1}};
  struct TCase {
    bool run, dc, variables;
    int count;
  };
  for (const TCase& k : {TCase{true, false, true, 2}, TCase{false, false, true, 1}, TCase{true, true, true, 1},
                         TCase{true, false, false, 1}}) {
    opf_->Variables = k.variables;
    TModes modes(k.run, k.dc);
    TLimitViolChain chain;
    new TLimitViol(&c_.ps, c_.l56, c_.Bus(5), 1, lv_kind::BranchMVA, 120, 100, chain.Tail());
    a.TakeViolations(c_.ps, chain);
    EXPECT_EQ(a.ViolationChain.Count(), k.count) << k.run << k.dc << k.variables;
    EXPECT_EQ(a.NBranchViol, k.count);
    EXPECT_EQ(c_.l45->ViolationList()->Count(), k.count - 1);
    if (k.count == 2) {
      EXPECT_TRUE(a.ViolationChain.Items()[1]->IncludeAlways());
    }
  }
}

TEST_F(CTGViolationValuesTest, InDCTheScreeningsSensitivitiesAreHandedOver) {
  TCtgRec& a = Record("A");
  TLimitViolChain chain;
  auto* screened = new TDCCALimitViol(&c_.ps, c_.l56, c_.Bus(5), 1, lv_kind::BranchMVA, 120, 100, chain.Tail());
  screened->Sensitivities = std::make_unique<TKyDVector>(2);
  screened->Sensitivities->Add(0.5);
  screened->Sensitivities->Add(-0.5);
  {
    TModes modes(true, true);
    a.TakeViolations(c_.ps, chain);
  }
  const TViolationCTG* entry = c_.l56->ViolationList()->Items(0);
  EXPECT_TRUE(entry->OPFCandidate);
  ASSERT_TRUE(entry->LinearSensitivities);
  EXPECT_DOUBLE_EQ(entry->LinearSensitivities->Get(2), -0.5);
  EXPECT_FALSE(screened->Sensitivities);
  // No AC coefficients and no preparation in DC.
  EXPECT_FALSE(entry->LPValues);
  EXPECT_EQ(opf_->Prepared, 0);
  EXPECT_TRUE(opf_->Asked.empty());
}

TEST_F(CTGViolationValuesTest, StoredVectorsFollowTheModelAndSurviveTheStream) {
  TCtgRec& a = Record("A");
  TLimitViolChain chain;
  TLimitViol* v = new TLimitViol(&c_.ps, c_.l56, c_.Bus(5), 1, lv_kind::BranchMVA, 120, 100, chain.Tail());
  a.TakeViolations(c_.ps, chain);
  TViolationCTG& entry = *c_.l56->ViolationList()->Items(0);
  ASSERT_EQ(entry.Violation, v);
  opf_->ComputeFlowCoefficients(c_.ps, *c_.l56, nullptr, false);
  entry.StoreLPValues(c_.ps, false);
  EXPECT_FALSE(entry.HasSensitivities);
  EXPECT_EQ(entry.LPValues->Count(), 3);
  // A table shorter than the controls' indices gives 0 beyond it.
  entry.StoreControlValues(c_.ps, {{1, 2}});
  EXPECT_EQ(entry.ControlValues1->Count(), 2);
  EXPECT_DOUBLE_EQ(entry.ControlValues1->Get(1), 0.0);
  EXPECT_DOUBLE_EQ(entry.ControlValues2->Get(2), 0.0);
  entry.StoreControlValues(c_.ps, {{1, 2}, {3, 4}, {5, 6}});
  TKyMemoryStream stream;
  entry.SaveToStream(stream);
  stream.SetPosition(0);
  std::string error;
  std::unique_ptr<TViolationCTG> back = TViolationCTG::CreateFromStream(stream, &error);
  ASSERT_TRUE(back) << error;
  ASSERT_TRUE(back->LPValues && back->ControlValues1 && back->ControlValues2);
  EXPECT_DOUBLE_EQ(back->LPValues->Get(2), entry.LPValues->Get(2));
  EXPECT_DOUBLE_EQ(back->ControlValues1->Get(1), 5.0);  // control index 2
  EXPECT_DOUBLE_EQ(back->ControlValues2->Get(1), 6.0);
  EXPECT_DOUBLE_EQ(back->ControlValues2->Get(2), 0.0);  // index 3 lies beyond the table
  EXPECT_EQ(stream.Remaining(), 0);
  // Without an OPF model the vectors are empty.
  c_.ps.OPFState().reset();
  entry.StoreLPValues(c_.ps, true);
  EXPECT_EQ(entry.LPValues->Count(), 0);
  EXPECT_TRUE(entry.HasSensitivities);
}

TEST_F(CTGViolationValuesTest, SensitivityFlowsByElementAndDirection) {
  struct TCase {
    const char* what;
    TKyObject* element;
    std::uint8_t kind;
    std::int8_t direction;
    double ptdf;
    bool flag;
  };
  const TCase cases[] = {
      {"from-to branch", c_.l56, lv_kind::BranchMVA, 1, 0.25, true},
      {"to-from branch", c_.l56, lv_kind::BranchAmp, -1, -0.25, true},
      {"branch without direction", c_.l45, lv_kind::BranchMVA, 0, 0.0, false},
      {"interface", c_.tie, lv_kind::Interface, 0, 0.25, true},
  };
  const TViolationSensitivityFunction before = SetViolationSensitivityFunction(&FakeFactors);
  TCtgRec& a = Record("A");
  for (const TCase& k : cases) {
    TLimitViol v(&c_.ps, k.element, nullptr, k.direction, k.kind, 120, 100, nullptr);
    v.PTDF = v.OTDF = 9;
    TViolationCTG entry(&a, &v);
    entry.UpdateSensitivityFlows(c_.ps);
    EXPECT_FLOAT_EQ(v.PTDF, static_cast<float>(k.ptdf)) << k.what;
    EXPECT_FLOAT_EQ(v.OTDF, static_cast<float>(2 * k.ptdf)) << k.what;
    EXPECT_EQ(v.HasPTDF(), k.flag) << k.what;
    // A record without contingency leaves the violation alone.
    v.PTDF = 9;
    TViolationCTG orphan(nullptr, &v);
    orphan.UpdateSensitivityFlows(c_.ps);
    EXPECT_FLOAT_EQ(v.PTDF, 9.0F) << k.what;
  }
  // Without an installed calculation the values are cleared and not marked.
  SetViolationSensitivityFunction(nullptr);
  TLimitViol v(&c_.ps, c_.l56, nullptr, 1, lv_kind::BranchMVA, 120, 100, nullptr);
  v.PTDF = 9;
  TViolationCTG entry(&a, &v);
  entry.UpdateSensitivityFlows(c_.ps);
  EXPECT_FLOAT_EQ(v.PTDF, 0.0F);
  EXPECT_FALSE(v.HasPTDF());
  // The element's list updates every record.
  SetViolationSensitivityFunction(&FakeFactors);
  TLimitViolChain chain;
  TLimitViol* listed = new TLimitViol(&c_.ps, c_.l56, c_.Bus(6), -1, lv_kind::BranchMVA, 120, 100, chain.Tail());
  a.TakeViolations(c_.ps, chain);
  c_.l56->ViolationList()->UpdateSensitivityFlows(c_.ps);
  EXPECT_FLOAT_EQ(listed->OTDF, -0.5F);
  SetViolationSensitivityFunction(before);
}

TEST_F(CTGViolationValuesTest, FieldsComeFromTheContingencyTheViolationAndTheRecord) {
  TCtgRec& a = Record("Alpha");
  TFieldedViol v(&c_.ps, c_.l56, c_.Bus(5), 1, lv_kind::BranchMVA, 120, 100, nullptr);
  TViolationCTG row(&a, &v);
  const TKyObjectClass& cls = TViolationCTG::StaticClass();
  int highest = 0;
  // A contingency field: its caption under the contingency's name; its value the contingency's.
  EXPECT_EQ(cls.SGGetFieldAvail(204, 0, highest, nullptr),
            u"Contingency\\" + TCtgRec::StaticClass().SGGetFieldAvail(204, 0, highest, nullptr));
  EXPECT_EQ(TrimCopy(row.SGGetField(204, 0, 0, 0)), "Alpha");
  EXPECT_TRUE(row.PutData(205, "YES"));
  EXPECT_TRUE(a.Skip);
  // A field only the violation's type offers: read from it, written to it.
  bool valid = false;
  EXPECT_DOUBLE_EQ(static_cast<double>(row.SGGetValue(250, 0, 0, valid)), 120.0);
  EXPECT_TRUE(valid);
  EXPECT_EQ(TrimCopy(row.SGGetField(250, 0, 0, 1)), "120.0");
  EXPECT_TRUE(row.PutData(250, "130"));
  EXPECT_FLOAT_EQ(v.Value, 130.0F);

  // Split fields: locations by source.
  // The violation record's own area names answer its part (locations 2-4 are its 0-2).
  EXPECT_EQ(row.SGGetField(34, 2, 0, 0), v.SGGetField(34, 0, 0, 0));
  EXPECT_EQ(row.SGGetField(34, 4, 0, 0), v.SGGetField(34, 2, 0, 0));
  EXPECT_NE(row.SGGetField(34, 2, 0, 0), row.SGGetField(34, 4, 0, 0));
  EXPECT_EQ(row.SGGetField(34, 5, 0, 0), "");
  a.SetSelected(true);
  struct TSelected {
    int location;
    const char* text;
  };
  for (const TSelected& s : {TSelected{0, "YES"}, TSelected{1, "NO"}, TSelected{2, "NO"}})
    EXPECT_EQ(TrimCopy(row.SGGetField(KyFieldTypeSelected, s.location, 0, 0)), s.text) << s.location;
  bool ask = true;
  std::u16string yes, no;
  EXPECT_TRUE(row.Toggle(KyFieldTypeSelected, 2, false, false, ask, yes, no, ""));
  EXPECT_TRUE(row.GetSelected());
  EXPECT_TRUE(a.GetSelected());
  EXPECT_TRUE(row.Toggle(205, 0, false, false, ask, yes, no, ""));
  EXPECT_FALSE(a.Skip);
  EXPECT_EQ(cls.SGGetFieldAvail(KyFieldTypeSelected, 1, highest, nullptr).substr(0, 10), u"LimitViol\\");
  EXPECT_EQ(highest, 2);
  // Headers of split fields carry their part's prefix.
  const std::u16string own = TKyObject::StaticClass().SGGetColHeader(KyFieldTypeSelected, 0, nullptr);
  EXPECT_EQ(cls.SGGetColHeader(KyFieldTypeSelected, 0, nullptr), u"CTG " + own);
  EXPECT_EQ(cls.SGGetColHeader(KyFieldTypeSelected, 2, nullptr), u"CTGViol " + own);

  // Authority levels.
  struct TLevel {
    std::uint16_t field;
    int location;
    int level;
  };
  for (const TLevel& l : {TLevel{205, 0, 1000}, TLevel{KyFieldTypeSelected, 1, 1000}, TLevel{247, 1, 10},
                          TLevel{247, 0, -1}, TLevel{249, 0, 10}, TLevel{149, 0, 10}, TLevel{250, 2, 10},
                          TLevel{250, 1, -1}})
    EXPECT_EQ(row.EnterAuthorityLevel(l.field, l.location), l.level) << l.field << ":" << l.location;

  // Keys, required and file-format fields.
  const std::vector<TKyFieldAddress> keys = cls.GetPrimaryKeyFields();
  ASSERT_EQ(keys.size(), 2U);
  EXPECT_EQ(keys[1].FieldType, 247);
  EXPECT_EQ(keys[1].Location, 1);
  const TSGFieldList required = cls.NewRequiredFieldList();
  EXPECT_EQ(required.IndexOfField(250, 0), required.Count() - 2);
  EXPECT_EQ(required.IndexOfField(249, 0), required.Count() - 1);
  TSGFieldList format;
  cls.addFileFormatFields(format);
  EXPECT_EQ(format.Count(), 6);
  EXPECT_EQ(format.IndexOfField(247, 1), 1);
  EXPECT_EQ(cls.objectPathPretty(), u"Contingency");
}

}  // namespace ctg_violation_values_test
}  // namespace ky
