// The path-distance windows on the offscreen platform: a group start place, the path from
// the end bus back, invalid input refused with a message, and a deleted path bus.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>

#include <optional>
#include <memory>
#include <string>

#include "analysis/networktools/NetworkToolGrids.h"
#include "analysis/networktools/forms/NodeDistanceForms.h"
#include "case/forms/ChooseKyObject.h"
#include "case/OPFSystem.h"
#include "foundation/CaptionList.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "support/TestMessageSinks.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace node_distance_forms_test {

// Buses 1 and 2 form substation 9; the chain 1-2-3-4-5.
class NodeDistanceFormsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    // The captions sit in an optional so that they are created after the base SetUp and dropped
    // before the base TearDown; a plain member would be there before the first and outlast the
    // second.
    captions_.emplace();
    SetKyMessageSink(&sink_);
    for (int n = 1; n <= 5; ++n) test::AddTestBus(ps_, n);
    // Both calls name number 9, so buses 1 and 2 share one substation. The pointer from the first
    // call is what the tests later choose as a group start place.
    substation_ = ps_.SetBusSubstationByNumber(Bus(1), 9, false, 0, "", "");
    ps_.SetBusSubstationByNumber(Bus(2), 9, false, 0, "", "");
    for (int n = 1; n < 5; ++n) {
      auto* line = new TTRLine(Bus(n), Bus(n + 1), "1", 1, KyBranchDeviceLine);
      line->SetX(0.1);
      ASSERT_TRUE(ps_.InsertBranch(line));
    }
  }
  void TearDown() override {
    captions_.reset();
    FormsTest::TearDown();
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  // Gives an empty string when no box was shown, so it can be streamed into a failed expectation
  // without calling back() on an empty list.
  std::string LastMessage() const { return sink_.boxes.empty() ? std::string() : WideToUTF8(sink_.boxes.back().Text); }
  // Chooses the start place: the class at the index and the object.
  static void Choose(TfrmNodeDistance& form, QButtonGroup* type, TfrmReturnObject* chooser, int classIndex,
                     TKyObject* object) {
    // The index picks the class: 0 is a bus, 1 a substation, 4 a super area. The class comes
    // first, then the list for it, then the object; a null object stands for a place with nothing
    // chosen.
    type->button(classIndex)->click();
    form.FillChooser(chooser, classIndex);
    chooser->SelectObject(object);
  }

  TOPFSystem ps_{"Paths"};
  TSubstation* substation_ = nullptr;
  test::TQueuedAnswerSink sink_;
  std::optional<test::TProgramCaptions> captions_;
};

TEST_F(NodeDistanceFormsTest, AGroupStartPlaceStartsAllItsBusesAtZero) {
  TfrmNodeDistanceFromBusToOthers form(nullptr, ps_);
  Choose(form, form.StartType(), form.StartChooser(), 1, substation_);
  ASSERT_EQ(form.ChosenObject(form.StartChooser()), substation_);
  form.CalculateButton()->click();
  EXPECT_TRUE(sink_.boxes.empty()) << LastMessage();
  bool valid = false;
  EXPECT_EQ(Bus(1)->SGGetValue(KyFieldTypeCustomSingle, 0, 0, valid), 0.0L);
  EXPECT_EQ(Bus(2)->SGGetValue(KyFieldTypeCustomSingle, 0, 0, valid), 0.0L);
  // Bus 5 is three branches from bus 2 and four from bus 1, and the nearer bus of the group
  // counts. With X = 0.1 on each branch a reactance measure would give 0.3, so 3.0 shows that the
  // default measure counts branches.
  EXPECT_EQ(Bus(5)->SGGetValue(KyFieldTypeCustomSingle, 0, 0, valid), 3.0L);
  // The grid shows every bus and gained the populated field's column.
  EXPECT_EQ(form.Grid().RecordCount(), 5);
  EXPECT_GE(form.Grid().FindColumn(KyFieldTypeCustomSingle, 0), 1);
}

TEST_F(NodeDistanceFormsTest, ThePathRunsFromTheEndBusBackAndGoesWithADeletedBus) {
  TfrmNodeDistanceAlongPath form(nullptr, ps_);
  Choose(form, form.StartType(), form.StartChooser(), 1, substation_);
  Choose(form, form.EndType(), form.EndChooser(), 0, Bus(5));
  form.CalculateButton()->click();
  EXPECT_TRUE(sink_.boxes.empty()) << LastMessage();
  ASSERT_NE(form.Path(), nullptr);
  std::vector<int> rows;
  for (int row = 1; row <= form.Grid().RecordCount(); ++row)
    rows.push_back(static_cast<const TBus*>(form.Grid().GetRecord(row))->GetBusNum());
  // The walk back from bus 5 stops at bus 2, the first bus of the start substation it meets. Bus 1
  // also belongs to the start place, but the path has no need to reach it.
  EXPECT_EQ(rows, (std::vector<int>{5, 4, 3, 2}));
  // Deleting a bus of the path empties the grid.
  ps_.DeleteBus(Bus(3));
  // The window stays open while the bus is deleted, so it has to drop the path by itself; a path
  // kept here would still refer to bus 3.
  EXPECT_EQ(form.Path(), nullptr);
  EXPECT_EQ(form.Grid().RecordCount(), 0);
}

// The field chooser answers one variable name.
class TChoosingFrontEnd : public TKyHeadlessGridFrontEnd {
 public:
  // Stands in for the field dialog: both arguments are ignored and the test sets Answer
  // beforehand.
  std::string ChooseFieldVariableName(const TKyObjectClass&, TKyGenericDataModel*) override { return Answer; }
  std::string Answer;
};

TEST_F(NodeDistanceFormsTest, AnOtherFieldThatNoBranchAnswersLeavesOnlyTheStartWithADistance) {
  TChoosingFrontEnd frontEnd;
  frontEnd.Answer = "LineLength";
  // A global pointer now refers to a local object. It is put back right after the calculation,
  // ahead of the ASSERT that could leave the test early with the pointer still set.
  IKyGridFrontEnd* previous = SetKyGridFrontEnd(&frontEnd);
  TfrmNodeDistanceFromBusToOthers form(nullptr, ps_);
  form.FindDistanceField();
  // Finding a field also checks measure 4 and enables the field's control, so the calculation goes
  // by that field without a further click.
  EXPECT_EQ(form.Measure()->checkedId(), 4);
  EXPECT_TRUE(form.OtherField()->isEnabled());
  Choose(form, form.StartType(), form.StartChooser(), 0, Bus(1));
  form.CalculateButton()->click();
  SetKyGridFrontEnd(previous);
  EXPECT_TRUE(sink_.boxes.empty()) << LastMessage();
  ASSERT_NE(form.Request(), nullptr);
  EXPECT_EQ(form.Request()->DistanceMeasure, KyDistanceByField);
  bool valid = false;
  EXPECT_EQ(Bus(1)->SGGetValue(KyFieldTypeCustomSingle, 0, 0, valid), 0.0L);
  // No branch answers the field, so the search cannot leave bus 1. Bus 5 then holds 10000, the
  // value that marks a bus without a distance, while the start keeps 0.
  EXPECT_EQ(Bus(5)->SGGetValue(KyFieldTypeCustomSingle, 0, 0, valid), 10000.0L);
}

// Input the windows refuse: a message, and nothing computed.
struct TInvalidCase {
  const char* Name;
  bool PathWindow;
  bool FilterWithoutName;  // "Filter" chosen, no filter selected
  bool NoEnd;              // no end object: an element type the case has none of
};

class InvalidInputTest : public NodeDistanceFormsTest, public ::testing::WithParamInterface<TInvalidCase> {};

TEST_P(InvalidInputTest, IsRefusedWithAMessage) {
  const TInvalidCase& c = GetParam();
  // Both windows are driven through their common base, which supplies the start, end and branch
  // choices; only the path needs the derived type.
  std::unique_ptr<TfrmNodeDistance> form;
  if (c.PathWindow)
    form = std::make_unique<TfrmNodeDistanceAlongPath>(nullptr, ps_);
  else
    form = std::make_unique<TfrmNodeDistanceFromBusToOthers>(nullptr, ps_);
  Choose(*form, form->StartType(), form->StartChooser(), 0, Bus(1));
  if (c.NoEnd)
    Choose(*form, form->EndType(), form->EndChooser(), 4, nullptr);  // no super areas
  else
    Choose(*form, form->EndType(), form->EndChooser(), 0, Bus(5));
  if (c.FilterWithoutName) form->LinesToProcess()->button(2)->click();
  // The 42 is a marker in the field that a calculation fills. Bus 4 lies on the chain, so a run
  // that got past the input check would overwrite it.
  Bus(4)->PutData(KyFieldTypeCustomSingle, "42");
  form->CalculateButton()->click();
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(LastMessage(), WideToUTF8(GetMsgText("NodeDistanceForm", "KYS_Msg_InvalidInputErrorPleaseCheck")));
  bool valid = false;
  EXPECT_EQ(Bus(4)->SGGetValue(KyFieldTypeCustomSingle, 0, 0, valid), 42.0L);
  // The cast gives null for the distance window, which has no path, and the check is then skipped.
  if (auto* path = dynamic_cast<TfrmNodeDistanceAlongPath*>(form.get())) {
    EXPECT_EQ(path->Path(), nullptr);
  }
}

// Each row has a single thing wrong, so the one expected box can only come from that. A missing
// end is tried on the path window alone, as the other window measures from the start to all buses.
INSTANTIATE_TEST_SUITE_P(Cases, InvalidInputTest,
                         ::testing::Values(TInvalidCase{"PathWithoutEnd", true, false, true},
                                           TInvalidCase{"PathFilterWithoutFilter", true, true, false},
                                           TInvalidCase{"DistanceFilterWithoutFilter", false, true, false}),
                         [](const ::testing::TestParamInfo<TInvalidCase>& p) { return std::string(p.param.Name); });

}  // namespace node_distance_forms_test
}  // namespace ky
