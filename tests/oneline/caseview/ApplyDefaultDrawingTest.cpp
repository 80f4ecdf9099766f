// Default drawing values applied to objects already on a case oneline.
#include "oneline/caseview/ApplyDefaultDrawing.h"

#include <gtest/gtest.h>

#include "network/branches/TRLine.h"
#include "oneline/TextObject.h"
#include "oneline/UndoStack.h"
#include "oneline/caseview/CaseViewTestSupport.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/symbols/LineSymbols.h"

namespace ky {
namespace {

// Applies a set of default drawing values to selected symbols and checks that each line takes the
// values of its own voltage level, that a text takes only what suits it, and that one undo brings
// the old looks back. The fixture gives the 138 and 345 kV levels distinct colours and
// thicknesses, so a wrong level shows at once. Buses 1 to 3 come from the small case at 138 kV,
// and 4 and 5 are added at 345 kV.
class ApplyDefaultDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDefaultDrawingValues();
    system_->InsertBus(new TBus(system_.get(), "Four", 4, 1, 1, KyBusTypeLoad, 1.0, 0.0, 345.0F, 0, 0), false);
    system_->InsertBus(new TBus(system_.get(), "Five", 5, 1, 1, KyBusTypeLoad, 1.0, 0.0, 345.0F, 0, 0), false);
    TDDObjectOptionList& lines = defaults_.GetList(TDDKind::LineXFMR);
    low_ = lines.OptionForLevel(138);
    high_ = lines.OptionForLevel(345);
    // If both levels shared one option, the second pair of values below would overwrite the first
    // and the test could not tell the levels apart.
    ASSERT_NE(low_, high_);
    low_->Color = 0x111111;
    low_->Thickness = 2;
    high_->Color = 0x222222;
    high_->Thickness = 5;
  }
  void TearDown() override { ResetDefaultDrawingValues(); }
  // Makes the branch and its symbol together, links them directly, and adds the symbol to both the
  // window and the selection. The insertion is checked with EXPECT because ASSERT cannot be used
  // in a function that returns a value.
  TACLineGenericObject* Line(int from, int to) {
    auto* branch = new TTRLine(system_->GetBusByNumber(from), system_->GetBusByNumber(to), "1", 1, KyBranchDeviceLine);
    EXPECT_TRUE(system_->InsertBranch(branch));
    auto* symbol = new TACLineGenericObject(form_.get(), 0, 0, from, to, "1");
    symbol->SetLinkedObjectDirect(branch);
    form_->Objects().Add(symbol, false);
    form_->Selection().Add(symbol, false);
    return symbol;
  }
  // Declared before the window, which is built on it, and therefore destroyed after it.
  std::unique_ptr<TOPFSystem> system_ = caseview_test::SmallCase();
  std::unique_ptr<TKyForm> form_ = caseview_test::NewForm(system_.get());
  TDefaultDrawingValues defaults_;
  // Both pointers lead into defaults_, so they are good only as long as it lives.
  TDDBaseOption* low_ = nullptr;
  TDDBaseOption* high_ = nullptr;
};

TEST_F(ApplyDefaultDrawingTest, EachObjectTakesItsOwnLevelAsOneUndoStep) {
  TACLineGenericObject* line138 = Line(1, 2);
  TACLineGenericObject* line345 = Line(4, 5);
  TACLineGenericObject* transformer = Line(1, 4);
  auto* text = new TTextObject(form_.get(), 0, 10, 10, "note");
  // Thickness, fill and font name get values of their own here, so that the checks below can see
  // them left alone.
  text->Thickness = 7;
  text->FillColor = 0x0000AA;
  text->FontName = "Courier";
  form_->Objects().Add(text, false);
  form_->Selection().Add(text, false);
  const int entriesBefore = form_->UndoStack().EntryCount();

  TApplyDefaultDrawChoice choice;
  choice.FontName = false;  // unticking "Font Name" keeps the name
  // Three lines and the text make 4: the text counts although its thickness, fill and font name
  // stay as they were.
  EXPECT_EQ(ApplyDefaultDrawValues(*form_, form_->Selection(), choice, defaults_), 4);
  EXPECT_EQ(line138->Color, 0x111111);
  EXPECT_EQ(line138->Thickness, 2);
  EXPECT_EQ(line345->Color, 0x222222);
  EXPECT_EQ(line345->Thickness, 5);
  // A 138/345 kV transformer: its colour from the first level, its second colour from the other.
  EXPECT_EQ(transformer->Color, 0x111111);
  if (transformer->SupportsFormatKind(KyFormatSecondColor)) {
    EXPECT_EQ(transformer->SecondColor, 0x222222);
  }
  // A text takes neither thickness nor fill, and keeps its font name.
  EXPECT_EQ(text->Thickness, 7);
  EXPECT_EQ(text->FillColor, 0x0000AA);
  EXPECT_EQ(text->FontName, "Courier");

  // The whole application is one undo step.
  EXPECT_GT(form_->UndoStack().EntryCount(), entriesBefore);
  form_->UndoLastGroup();
  EXPECT_EQ(form_->UndoStack().EntryCount(), entriesBefore);
  EXPECT_NE(line138->Color, 0x111111);
  EXPECT_NE(line345->Thickness, 5);

  // Nothing ticked applies nothing.
  TApplyDefaultDrawChoice none;
  // A new choice starts with boxes ticked, so they are switched off one by one.
  none.Thickness = none.Size = none.Color = none.FillColor = false;
  none.FontName = none.FontSize = none.FontStyles = none.FontColor = false;
  EXPECT_EQ(ApplyDefaultDrawValues(*form_, form_->Selection(), none, defaults_), 0);
  // An application that changes nothing must not leave an empty undo step either.
  EXPECT_EQ(form_->UndoStack().EntryCount(), entriesBefore);
}

}  // namespace
}  // namespace ky
