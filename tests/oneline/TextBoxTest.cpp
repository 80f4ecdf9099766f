// Text boxes: only the lines that end inside the box are drawn, the edit-mode frame of a
// frameless box, the full-text field's line marks, and the record.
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

}  // namespace ky::text_box_test
