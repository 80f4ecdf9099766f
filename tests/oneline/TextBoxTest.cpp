// Text boxes: only the lines that end inside the box are drawn, the edit-mode frame of a
// frameless box, the full-text field's line marks, the record, and editing in place (who
// opens the window's editor, where it lies, and how an edit ends).
#include <gtest/gtest.h>

#include "OnelineTestSupport.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/TextBox.h"

namespace ky::text_box_test {

using namespace ky::oneline_test;

TEST(TextBoxTest, OnlyTheLinesThatFitAreDrawn) {
  auto window = NewWindow();  // one unit a pixel
  TTextBoxObject box(window.get(), KyObjectModeIdle, 10, 90);
  box.FontSize = 100;  // 9 px lines
  box.Height = 25;     // room for two lines (3 + 2 x 9 = 21; a third would end at 27)
  box.Width = 60;
  box.Lines = {"one", "two", "three"};
  TKyRecordingCanvas canvas;
  box.Draw(canvas, false);
  std::vector<std::string> drawn;
  for (const TKyCanvasCall& call : canvas.Calls)
    if (call.What == TKyCanvasCall::TextRun) drawn.push_back(call.Text);
  EXPECT_EQ(drawn, (std::vector<std::string>{"one", "two"}));
  // Thickness 0 in Edit mode: a dotted silver frame marks the box; none in Run mode.
  ASSERT_EQ(canvas.Calls[0].What, TKyCanvasCall::Rectangle);
  EXPECT_EQ(canvas.Calls[0].Pen.Color, 0xC0C0C0);
  box.Mode = KyOnelineRunMode;
  canvas.Calls.clear();
  box.Draw(canvas, false);
  EXPECT_EQ(canvas.Calls[0].What, TKyCanvasCall::TextRun);
}

TEST(TextBoxTest, FullTextMarksLineBreaksAndTheRecordKeepsTheLines) {
  auto window = NewWindow();
  TTextBoxObject box(window.get(), KyObjectModeIdle, 10, 90);
  box.SetFullTextField("first<>second");
  EXPECT_EQ(box.Lines, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(box.GetFullTextField(), "first<>second");
  box.FontStyle = KyFontBold;
  bool failed = true;
  auto read = ReadObject(*window, KyOnelineCodeTextBox, RecordBytes(box, KyOnelineCurrentFormatIndex), &failed);
  ASSERT_FALSE(failed);
  auto* back = dynamic_cast<TTextBoxObject*>(read.get());
  EXPECT_EQ(back->Lines, box.Lines);
  EXPECT_EQ(back->FontStyle, KyFontBold);
}

// What the window tells its front end of in-place edits; a finish hands back Typed.
struct TEditorLog : IKyOnelineWindowObserver {
  void StartInPlaceEdit(TNWin& /*window*/, TTextBoxObject& box) override { Started.push_back(&box); }
  void FinishInPlaceEdit(TNWin& /*window*/, TTextBoxObject& box) override {
    if (!Typed.empty()) box.FinishTextEdit(Typed);
  }
  void EndInPlaceEdit(TNWin& /*window*/, TTextBoxObject& box) override { Ended.push_back(&box); }
  void MoveCursor(TNWin& /*window*/, int px, int py) override { Cursor = {px, py}; }
  std::vector<TTextBoxObject*> Started, Ended;
  std::vector<std::string> Typed;
  TIntPoint Cursor{-1, -1};
};

class THeaderBox : public TTextBoxObject {
 public:
  using TTextBoxObject::TTextBoxObject;
  std::string GetHeaderText() const override { return "Header"; }
};

// A window whose in-place edits the log sees.
class TextBoxEditing : public ::testing::Test {
 protected:
  void SetUp() override { window_->AddObserver(&log_); }
  void TearDown() override { window_->RemoveObserver(&log_); }
  std::unique_ptr<TNWin> window_ = NewWindow();
  TEditorLog log_;
};

TEST_F(TextBoxEditing, ARightClickInEditModeOpensTheEditorAndOnlyThere) {
  TTextBoxObject box(window_.get(), KyObjectModeIdle, 10, 90);
  box.Mode = KyOnelineRunMode;
  box.RightButtonDown(TKyMouseButton::Right, 0, 15, 15);
  EXPECT_TRUE(log_.Started.empty());
  box.Mode = KyObjectModeIdle;
  box.Editable = false;
  box.RightButtonDown(TKyMouseButton::Right, 0, 15, 15);
  EXPECT_TRUE(log_.Started.empty());
  EXPECT_EQ(window_->InPlaceEditor(), nullptr);
  box.Editable = true;
  box.RightButtonDown(TKyMouseButton::Right, 0, 15, 15);
  EXPECT_EQ(log_.Started, std::vector<TTextBoxObject*>{&box});
  EXPECT_EQ(window_->InPlaceEditor(), &box);
  EXPECT_TRUE(box.Editing);
  box.FinishTextEdit({"typed"});
  EXPECT_EQ(log_.Ended, std::vector<TTextBoxObject*>{&box});
  EXPECT_EQ(window_->InPlaceEditor(), nullptr);
  EXPECT_EQ(box.Lines, std::vector<std::string>{"typed"});
}

TEST(TextBoxTest, TheEditorLiesInsideTheFrameAndBelowTheHeader) {
  auto window = NewWindow();  // one unit a pixel, world y 90 at pixel 10
  struct TCase {
    std::int32_t Thickness;
    bool Header;
    TIntRect Expected;
  };
  const TCase cases[] = {
      {0, false, {10, 10, 70, 40}},
      {3, false, {11, 11, 69, 36}},  // half of 3 is 1; 1.5 x 3 rounds to 4
      {2, true, {11, 11 + 5 + 9, 69, 37}},  // 2.5 x 2 = 5, a 9 px line
  };
  for (const TCase& c : cases) {
    std::unique_ptr<TTextBoxObject> box = c.Header ? std::make_unique<THeaderBox>(window.get(), KyObjectModeIdle, 10, 90)
                                                   : std::make_unique<TTextBoxObject>(window.get(), KyObjectModeIdle, 10, 90);
    box->FontSize = 100;  // 9 px lines
    box->Width = 60;
    box->Height = 30;
    box->Thickness = c.Thickness;
    const TIntRect r = box->EditorRect();
    SCOPED_TRACE(c.Thickness);
    EXPECT_EQ(r.Left, c.Expected.Left);
    EXPECT_EQ(r.Top, c.Expected.Top);
    EXPECT_EQ(r.Right, c.Expected.Right);
    EXPECT_EQ(r.Bottom, c.Expected.Bottom);
  }
}

TEST_F(TextBoxEditing, AnotherBoxsEditEndsTheFirstWithWhatWasTypedAndAFreedBoxClosesTheEditor) {
  TTextBoxObject first(window_.get(), KyObjectModeIdle, 10, 90);
  first.Lines = {"old"};
  auto second = std::make_unique<TTextBoxObject>(window_.get(), KyObjectModeIdle, 50, 50);
  first.StartTextEdit();
  log_.Typed = {"new", "lines"};
  second->StartTextEdit();
  EXPECT_EQ(first.Lines, log_.Typed);
  EXPECT_FALSE(first.Editing);
  EXPECT_EQ(window_->InPlaceEditor(), second.get());
  // Without a front end taking them, the box keeps its own lines.
  log_.Typed.clear();
  second->Lines = {"kept"};
  first.StartTextEdit();
  EXPECT_EQ(second->Lines, std::vector<std::string>{"kept"});
  second->StartTextEdit();
  log_.Ended.clear();
  TTextBoxObject* freed = second.get();
  second.reset();
  EXPECT_EQ(log_.Ended, std::vector<TTextBoxObject*>{freed});
  EXPECT_EQ(window_->InPlaceEditor(), nullptr);
}

TEST_F(TextBoxEditing, ANewBoxStartsItsEditOnTheNextReleaseAtItsCorner) {
  TTextBoxObject box(window_.get(), KyObjectModeIdle, 10, 90);
  box.EditOnRelease = true;
  box.MouseUp(TKyMouseButton::Left, 0, 12, 12);
  EXPECT_EQ(window_->InPlaceEditor(), &box);
  EXPECT_EQ(log_.Cursor.X, 10);
  EXPECT_EQ(log_.Cursor.Y, 10);
  EXPECT_FALSE(box.EditOnRelease);
  box.FinishTextEdit(box.Lines);
  box.MouseUp(TKyMouseButton::Left, 0, 12, 12);
  EXPECT_EQ(window_->InPlaceEditor(), nullptr);
}

}  // namespace ky::text_box_test
