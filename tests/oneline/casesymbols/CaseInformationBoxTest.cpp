// The case information text box: the session text it shows, editing it back into the
// session, its record and the old plain text box records read as case description boxes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "oneline/Canvas.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseInformationBox.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// Runs the case information box against a window whose case has a two-line description. Drawing
// pulls the session text into the box's lines, and finishing an edit pushes lines back, but only
// the case description takes them. While a box is being edited the window holds it as its in-place
// editor and has undo recording switched off, so the tests follow both through each way an edit
// can end. The last tests cover setting the box by text fields and reading it from records.
class CaseInformationBox : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    ps_.Description() = {"Summer peak", "2026"};
    window_ = std::make_unique<TCaseWindow>(&ps_);
  }
  TPowerSystem ps_{"Described"};
  std::unique_ptr<TCaseWindow> window_;
};

// A box built without a session field shows the case description with its header. Its lines are
// filled by the draw, so the draw has to come before they are compared with the text from SetUp.
TEST_F(CaseInformationBox, EditOfTheDescriptionGoesIntoTheCaseAndClosesTheEditor) {
  TKyCaseInformationTextBoxObject box(window_.get(), KyObjectModeIdle, 10, 90);
  TKyRecordingCanvas canvas;
  box.Draw(canvas, false);
  EXPECT_EQ(box.Lines, (std::vector<std::string>{"Summer peak", "2026"}));
  EXPECT_EQ(box.GetHeaderText(), "Case Description");
  box.StartTextEdit();
  EXPECT_TRUE(box.Editing);
  EXPECT_FALSE(window_->UndoRecording);
  box.FinishTextEdit({"Winter", "valley"});
  EXPECT_FALSE(box.Editing);
  EXPECT_TRUE(window_->UndoRecording);
  EXPECT_EQ(ps_.Description(), (std::vector<std::string>{"Winter", "valley"}));
}

// The window has one in-place editor at a time. Starting the second box commits the first box's
// current lines, here "First", to the case without any explicit finish call. Recording must stay
// off across that handover, because the second edit is already open; it comes back only when that
// one finishes.
TEST_F(CaseInformationBox, EditOfASecondBoxEndsTheFirstAndKeepsUndoRecordingOffUntilItEnds) {
  TKyCaseInformationTextBoxObject first(window_.get(), KyObjectModeIdle, 10, 90);
  TKyCaseInformationTextBoxObject second(window_.get(), KyObjectModeIdle, 50, 50);
  first.Lines = {"First"};
  first.StartTextEdit();
  second.StartTextEdit();
  EXPECT_FALSE(first.Editing);
  EXPECT_EQ(ps_.Description(), std::vector<std::string>{"First"});
  EXPECT_EQ(window_->InPlaceEditor(), &second);
  EXPECT_FALSE(window_->UndoRecording);
  second.FinishTextEdit({"Second"});
  EXPECT_TRUE(window_->UndoRecording);
  // A box that may not be edited leaves undo recording as it was.
  second.Editable = false;
  // Recording is on and no editor is open at this point, so a refused start must leave both
  // unchanged. Switching recording off here would leave it off, as no finish would follow.
  second.StartTextEdit();
  EXPECT_TRUE(window_->UndoRecording);
  EXPECT_EQ(window_->InPlaceEditor(), nullptr);
  // A box freed while edited leaves undo recording on.
  auto freed = std::make_unique<TKyCaseInformationTextBoxObject>(window_.get(), KyObjectModeIdle, 10, 10);
  freed->StartTextEdit();
  ASSERT_FALSE(window_->UndoRecording);
  // Destroying the box has to end its edit as well: the window must drop its editor pointer, which
  // would otherwise refer to a freed object.
  freed.reset();
  EXPECT_TRUE(window_->UndoRecording);
  EXPECT_EQ(window_->InPlaceEditor(), nullptr);
}

// Simulation time is text the session produces, so an edit has nowhere to be stored. The typed
// line stays in the box only until the next draw fills the lines from the session again.
TEST_F(CaseInformationBox, EditOfAnotherSessionTextIsLostAtTheNextDraw) {
  TKyCaseInformationTextBoxObject box(window_.get(), KyObjectModeIdle, 10, 90, KySessionSimulationTime, false);
  TKyRecordingCanvas canvas;
  box.Draw(canvas, false);
  ASSERT_EQ(box.Lines.size(), 1u);
  const std::string shown = box.Lines[0];
  EXPECT_EQ(shown, "0:00:00");
  box.StartTextEdit();
  box.FinishTextEdit({"typed"});
  EXPECT_EQ(box.Lines, std::vector<std::string>{"typed"});
  EXPECT_FALSE(box.Editing);
  box.Draw(canvas, false);
  EXPECT_EQ(box.Lines, std::vector<std::string>{shown});
  EXPECT_EQ(box.GetHeaderText(), "");
  // Still the two lines from SetUp: the typed text did not end up in the case description either.
  EXPECT_EQ(ps_.Description().size(), 2u);
}

TEST_F(CaseInformationBox, FieldsTakeOnlySessionVariables) {
  TKyCaseInformationTextBoxObject box(window_.get(), KyObjectModeIdle, 10, 90);
  // An unknown variable name is accepted with a true result yet leaves the session field at the
  // case description, so the return value does not tell whether the name was known.
  EXPECT_TRUE(box.PutData(KyFieldTypeVariableName, "NoSuchText", 0));
  EXPECT_EQ(box.SessionField, KySessionCaseDescription);
  EXPECT_TRUE(box.PutData(KyFieldTypeVariableName, "SystemDate", 0));
  EXPECT_EQ(box.SessionField, KySessionSystemDate);
  EXPECT_EQ(box.SGGetField(KyFieldTypeVariableName, 0, 0, 0), "SystemDate");
  EXPECT_TRUE(box.PutData(KyFieldTypeSOSShowHeader, "no", 0));
  // The flag reads back as upper-case text three characters long, so "no" returns as "NO " with a
  // trailing space. A single "y" is enough to turn it on.
  EXPECT_EQ(box.SGGetField(KyFieldTypeSOSShowHeader, 0, 0, 0), "NO ");
  EXPECT_TRUE(box.PutData(KyFieldTypeSOSShowHeader, "y", 0));
  EXPECT_TRUE(box.ShowHeader);
}

TEST_F(CaseInformationBox, RecordRoundTripsAndAnOldTextBoxReopensAsADescriptionBox) {
  TKyCaseInformationTextBoxObject box(window_.get(), KyObjectModeIdle, 10, 90, KySessionSystemTime, false);
  std::int16_t code = 0;
  auto read = casesymbols_test::WriteAndReadBack(*window_, box, code);
  EXPECT_EQ(code, KyCodeCaseInformationBox);
  auto* back = dynamic_cast<TKyCaseInformationTextBoxObject*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->SessionField, KySessionSystemTime);
  EXPECT_FALSE(back->ShowHeader);

  // A plain text box record under the old code.
  TTextBoxObject plain(window_.get(), KyObjectModeIdle, 5, 60);
  plain.Lines = {"old", "text"};
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  // The code is written by hand ahead of the plain box's own data, which puts an ordinary text box
  // body behind the old code. The reader then has to take the code off first, since creating the
  // object expects the stream to stand just after it.
  writer.Int16(KyCodeOldCaseDescriptionBox);
  plain.WriteToStream(writer, KyOnelineCurrentFormatIndex);
  stream.SetPosition(0);
  TOnelineReader reader(stream);
  const std::int16_t oldCode = reader.Int16();
  bool cont = true;
  auto object = window_->CreateObjectFromStream(reader, oldCode, cont);
  // The whole record must be consumed; bytes left over would be taken for the start of the next
  // object in a diagram file.
  EXPECT_EQ(stream.Remaining(), 0);
  auto* described = dynamic_cast<TKyCaseInformationTextBoxObject*>(object.get());
  ASSERT_NE(described, nullptr);
  EXPECT_EQ(described->SessionField, KySessionCaseDescription);
  EXPECT_EQ(described->GetHeaderText(), "Case Description");
  EXPECT_DOUBLE_EQ(described->X, 5);
}

}  // namespace
}  // namespace ky
