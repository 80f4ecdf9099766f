// The transient-stability event dialog on the offscreen platform, over the shared nine-bus
// pair: what its controls store in an event, how the object type keeps the event type, the
// line's near end, insert and delete, and the refusals.
#include "stability/forms/TSEventDialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "case/forms/ChooseKyObject.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "stability/records/TSEvents.h"
#include "stability/run/Case9RunFixture.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ts_event_dialog_test {

namespace fs = std::filesystem;
using T = TTSEventObjectType;
using A = TTSEventAction;

class TSEventDialogTest : public test::Case9RunFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Case9RunFixture::SetUp());
    answers_ = std::make_unique<test::TQueuedAnswerSinkScope>();
  }
  void TearDown() override {
    answers_.reset();
    Case9RunFixture::TearDown();
  }
  TTSEventObjectVector& Events() { return Ps.TSSolution().Events(); }
  // The dialog on a new event of the type, element (a line's near bus too) and controls, saved.
  void SaveNew(TTSEventDialog& dialog, T type, TKyObject* nearBus, TKyObject* element, const char* eventType,
               int subAction, double seconds, std::initializer_list<double> values, int field = -1) {
    dialog.StartNewEvent();
    dialog.SetObjectType(type);
    if (type == T::Line)
      dialog.Chooser().SelectObjectPair(nearBus, element);
    else
      dialog.Chooser().SelectObject(element);
    ASSERT_TRUE(dialog.SetEventType(eventType)) << eventType;
    dialog.SetSubAction(subAction);
    if (field >= 0) dialog.SetActionFieldIndex(field);
    dialog.SetSeconds(seconds);
    int k = 1;
    for (double v : values) dialog.SetValue(k++, v);
    ASSERT_TRUE(dialog.SaveEvent());
  }
  // Made after the fixture installs its own sink.
  std::unique_ptr<test::TQueuedAnswerSinkScope> answers_;
};

TEST_F(TSEventDialogTest, TheControlsStoreTheKindFieldAndValuesOfEachEvent) {
  TTRLine* line = Branch(8, 9);
  if (line == nullptr) line = Branch(9, 8);
  ASSERT_NE(line, nullptr);
  TGen* gen = Ps.Gens().front();
  TTSEventDialog dialog(nullptr, nullptr, Events(), Ps);
  EXPECT_FALSE(dialog.SaveButton()->isEnabled());

  // A line fault across an admittance: kind 3, value 1 the location from the near end.
  SaveNew(dialog, T::Line, line->GetFromBus(), line, "Apply Fault", 2, 0.5, {30, 0.1, 2.5});
  TTSEventObject* fault = dialog.CurrentEvent();
  EXPECT_EQ(fault->Action, A::AdmittanceFault);
  EXPECT_EQ(fault->SubCode, KyTSFault3Phase);
  EXPECT_EQ(fault->GetValue(1), 30);
  EXPECT_EQ(fault->GetValue(2), 0.1);
  EXPECT_EQ(fault->GetValue(3), 2.5);
  EXPECT_EQ(dialog.ActionLabel(2)->text(), QStringLiteral("PU Conductance"));
  EXPECT_EQ(dialog.ActionLabel(3)->text(), QStringLiteral("PU Susceptance"));
  EXPECT_FALSE(fault->NamedFromToBus);

  // One phase of a line opened from its to end: kind 5, field 2843 at 0; the near end is kept.
  SaveNew(dialog, T::Line, line->GetToBus(), line, "Open", 0, 0.6, {}, 3);
  TTSEventObject* open = dialog.CurrentEvent();
  EXPECT_EQ(open->Action, A::Open);
  EXPECT_EQ(open->SubCode, KyTSFault1PhaseOpen);
  EXPECT_EQ(open->SubOption, 0);
  EXPECT_TRUE(open->NamedFromToBus);
  EXPECT_EQ(dialog.ActionFieldCombo()->count(), 4);
  EXPECT_TRUE(dialog.ActionFieldCombo()->isEnabled());
  ASSERT_TRUE(dialog.SetEventType("Close"));
  EXPECT_EQ(dialog.ActionFieldCombo()->count(), 3);
  // Reopened, the event shows the same pair.
  TTSEventDialog again(nullptr, open, Events(), Ps);
  TKyObject* nearObject = nullptr;
  EXPECT_EQ(again.Chooser().GetSelectedPair(nearObject), line);
  EXPECT_EQ(nearObject, line->GetToBus());
  EXPECT_EQ(again.EventType(), "Open");

  // A generator ramp by percentage: kind 8, the percentage and the end time; set values
  // store 9 or 10 and disable the end time.
  SaveNew(dialog, T::Generator, nullptr, gen, "Ramp Values", 1, 0.7, {5, 1.5});
  EXPECT_EQ(dialog.CurrentEvent()->Action, A::RampPercent);
  EXPECT_EQ(dialog.CurrentEvent()->SubCode, KyTSGenSBus);
  EXPECT_EQ(dialog.CurrentEvent()->SubOption, 1);
  EXPECT_EQ(dialog.CurrentEvent()->GetValue(1), 5);
  EXPECT_EQ(dialog.CurrentEvent()->GetValue(2), 1.5);
  EXPECT_EQ(dialog.ActionLabel(1)->text(), QStringLiteral("Percentage"));
  for (auto [sub, kind] : {std::pair{0, A::SetpointValue}, std::pair{1, A::SetpointPercent}}) {
    SaveNew(dialog, T::Generator, nullptr, gen, "Set Values", sub, 0.8 + sub, {3});
    EXPECT_EQ(dialog.CurrentEvent()->Action, kind);
    EXPECT_FALSE(dialog.ActionValue(2)->isEnabled());
  }
  EXPECT_EQ(Events().Count(), 5);
  EXPECT_TRUE(Events().IsSorted());
}

TEST_F(TSEventDialogTest, TheObjectTypeKeepsTheEventTypeItOffersToo) {
  TTSEventDialog dialog(nullptr, nullptr, Events(), Ps);
  struct Row {
    T from;
    const char* eventType;
    T to;
    const char* shown;
  };
  const Row rows[] = {{T::Bus, "Clear Fault", T::Line, "Clear Fault"},
                      {T::Generator, "Ramp Values", T::Bus, "Apply Fault"},
                      {T::Line, "Open", T::Load, "Open"},
                      {T::Load, "Close", T::DCLine, "Open"}};
  for (const Row& r : rows) {
    dialog.SetObjectType(r.from);
    ASSERT_TRUE(dialog.SetEventType(r.eventType));
    dialog.SetObjectType(r.to);
    EXPECT_EQ(dialog.EventType(), r.shown) << r.eventType;
    EXPECT_EQ(dialog.Chooser().ObjectClass(), TSEventObjectTypeClass(r.to));
  }
  // A bus without a fault across an impedance keeps the values disabled.
  dialog.SetObjectType(T::Bus);
  ASSERT_TRUE(dialog.SetEventType("Apply Fault"));
  dialog.SetSubAction(0);
  EXPECT_FALSE(dialog.ActionValue(1)->isEnabled());
  dialog.SetSubAction(1);
  EXPECT_TRUE(dialog.ActionValue(1)->isEnabled());
  EXPECT_EQ(dialog.ActionLabel(1)->text(), QStringLiteral("PU Resistance"));
  EXPECT_TRUE(dialog.ActionValue(3)->isHidden());
}

TEST_F(TSEventDialogTest, InsertRefusesADuplicateAndDeleteMovesToTheNeighbour) {
  TBus* bus = Ps.GetBusByNumber(8);
  TTSEventDialog dialog(nullptr, nullptr, Events(), Ps);
  int changed = 0;
  dialog.Changed = [&changed] { ++changed; };
  // Without an element nothing is written.
  dialog.StartNewEvent();
  dialog.SetObjectType(T::Simulation);
  EXPECT_FALSE(dialog.SaveEvent());
  EXPECT_FALSE(dialog.InsertEvent());
  ASSERT_EQ(answers_->sink.boxes.size(), 2U);
  EXPECT_EQ(WideToUTF8(answers_->sink.boxes[0].Text), "You must first select a valid object for the event");
  EXPECT_EQ(Events().Count(), 0);

  dialog.SetObjectType(T::Bus);
  dialog.Chooser().SelectObject(bus);
  for (double t : {1.0, 2.0, 3.0}) {
    dialog.SetSeconds(t);
    ASSERT_TRUE(dialog.InsertEvent());
  }
  EXPECT_EQ(Events().Count(), 3);
  EXPECT_EQ(changed, 3);
  answers_->sink.boxes.clear();
  EXPECT_FALSE(dialog.InsertEvent());
  ASSERT_EQ(answers_->sink.boxes.size(), 1U);
  EXPECT_EQ(WideToUTF8(answers_->sink.boxes[0].Text),
            "An event with these parameters already exists -- change some fields before selecting Insert");
  EXPECT_EQ(Events().Count(), 3);

  // Deleting the first makes the new first current; No keeps the event.
  TTSEventObject* second = Events().Get(2);
  dialog.ShowEvent(Events().Get(1));
  answers_->sink.answers = {KyResultNo};
  dialog.DeleteEvent();
  EXPECT_EQ(Events().Count(), 3);
  answers_->sink.answers = {KyResultYes};
  dialog.DeleteEvent();
  EXPECT_EQ(Events().Count(), 2);
  EXPECT_EQ(dialog.CurrentEvent(), second);
  EXPECT_EQ(dialog.EventCombo()->currentIndex(), 0);
  // Deleting the last one leaves the one before; the only one leaves nothing to save.
  dialog.ShowEvent(Events().Get(2));
  answers_->sink.answers = {KyResultYes, KyResultYes};
  dialog.DeleteEvent();
  EXPECT_EQ(dialog.CurrentEvent(), second);
  dialog.DeleteEvent();
  EXPECT_EQ(Events().Count(), 0);
  EXPECT_EQ(dialog.CurrentEvent(), nullptr);
  for (QPushButton* b : {dialog.SaveButton(), dialog.DeleteButton(), dialog.OKButton()}) EXPECT_FALSE(b->isEnabled());
}

TEST_F(TSEventDialogTest, ThePicturesOfTheDialog) {
  TTSEventDialog dialog(nullptr, nullptr, Events(), Ps);
  dialog.StartNewEvent();
  dialog.SetObjectType(T::Line);
  ASSERT_TRUE(dialog.SetEventType("Apply Fault"));
  dialog.SetSubAction(1);
  const fs::path folder = ky::test::TestFolder() / "pictures";
  fs::create_directories(folder);
  dialog.show();
  dialog.adjustSize();
  QApplication::processEvents();
  for (qreal ratio : {1.0, 2.0}) {
    QPixmap picture(dialog.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    dialog.render(&picture);
    const fs::path file = folder / ("ts_event_dialog_" + std::to_string(static_cast<int>(ratio)) + "x.png");
    EXPECT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG"));
  }
}

}  // namespace ts_event_dialog_test
}  // namespace ky
