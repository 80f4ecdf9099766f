// The schedule and subscription dialogs on the offscreen platform: a new schedule's points
// and suffix, a refused period, a shift over a taken time, several generators picked at once
// and a duplicate refused. KY_FORM_IMAGES names a folder for pictures of the dialogs.
#include "analysis/timestep/forms/ScheduleDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "analysis/timestep/TimeStepResultGrids.h"
#include "analysis/timestep/TimeStepTestCase.h"
#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "foundation/StringClass.h"
#include "foundation/DateTime.h"
#include "objects/FieldTypeTable.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "TimeStepDialogsTest.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace schedule_dialogs_test {

using ScheduleDialogsTest = test::TimeStepDialogsTest;

TEST_F(ScheduleDialogsTest, ANewScheduleShowsTodaysFourPointsAndRefusesAShortPeriod) {
  TfrmSchedule dialog(nullptr, c_.ps, true, 0);
  ASSERT_EQ(dialog.PointGrid()->rowCount(), 4);
  // Dropping the fraction leaves midnight, so the four points are expected at 00:00, 06:00, 12:00
  // and 18:00.
  const double today = std::floor(NowAsDateTime());
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(dialog.Editor().Points().Item(i)->Time(), today + i * 0.25, 1e-9);
  // The suffix is made of the value type, the period (NPER while nothing repeats) and the number
  // of points.
  EXPECT_EQ(dialog.SuffixEdit()->text(), "Num.NPER.N4");
  EXPECT_TRUE(dialog.NameEdit()->text().startsWith("Sched"));
  EXPECT_FALSE(dialog.PeriodEdit(1)->isEnabled());
  dialog.RepeatEvery()->setChecked(true);
  EXPECT_TRUE(dialog.PeriodEdit(1)->isEnabled());
  // The points span 18 hours, from 00:00 to 18:00, so a period of 12 hours is too short. The
  // suffix follows the edit at once, before anything is saved.
  dialog.PeriodEdit(1)->setValue(12);
  EXPECT_EQ(dialog.SuffixEdit()->text(), "Num.PER0d12h0m0s.N4");
  Picture(dialog, "ScheduleDialog");
  EXPECT_FALSE(dialog.SaveClick());
  EXPECT_NE(LastBox().find("cannot be smaller than the span"), std::string::npos) << LastBox();
  EXPECT_EQ(c_.ps.TimeSchedules().Count(), 0);
  // A period equal to the span is accepted: the limit itself is allowed.
  dialog.PeriodEdit(1)->setValue(18);
  EXPECT_TRUE(dialog.SaveClick());
  ASSERT_EQ(c_.ps.TimeSchedules().Count(), 1);
  EXPECT_EQ(c_.ps.TimeSchedules().Item(0)->Suffix, "Num.PER0d18h0m0s.N4");
  // Text unchecks and disables interpolation.
  dialog.Interpolate()->setChecked(true);
  // The box was checked just before, so finding it unchecked shows that the change of type did it.
  dialog.ValueTypeClick(KySchedText);
  EXPECT_FALSE(dialog.Interpolate()->isChecked());
  EXPECT_FALSE(dialog.Interpolate()->isEnabled());
}

TEST_F(ScheduleDialogsTest, InsertNewPointsAndChangeTimeGoThroughTheTimePointDialog) {
  TfrmSchedule dialog(nullptr, c_.ps, true, 0);
  // Removing the four default points gives the empty list that the first insert needs.
  dialog.PointGrid()->selectAll();
  dialog.DeletePointClick();
  ASSERT_EQ(dialog.Editor().Points().Count(), 0);
  const double today = std::floor(NowAsDateTime());
  double offered = 0;
  QString title;
  bool answer = true;
  double answerTime = 0;
  // Takes the place of the time point dialog. The captures are references, so setting answer or
  // answerTime later steers the next call, and offered and title show what the dialog was given.
  dialog.SetTimeAsker([&](const TKyTimePointDialogTexts& texts, double& first, int& count, int& hours, int&, int&) {
    offered = first;
    title = texts.Title;
    // One asker serves both commands. A change of time writes a new time; an insert leaves the
    // offered time and sets only the count and the spacing.
    if (texts.ChangeTime) {
      first = answerTime;
    } else {
      count = 4;
      hours = 6;
    }
    return answer;
  });
  // An empty list is offered today 01:00; four points every six hours.
  dialog.InsertNewPointsClick();
  EXPECT_NEAR(offered, today + 1.0 / 24, 1e-9);
  EXPECT_EQ(title.toStdString(), "New Schedule Point Dialog");
  ASSERT_EQ(dialog.Editor().Points().Count(), 4);
  // The points fall at 01:00, 07:00, 13:00 and 19:00.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(dialog.Editor().Points().Item(i)->Time(), today + (1 + 6 * i) / 24.0, 1e-9);
  EXPECT_EQ(dialog.SuffixEdit()->text(), "Num.NPER.N4");
  // Then an hour after the last one; Cancel adds nothing.
  answer = false;
  dialog.InsertNewPointsClick();
  // The last point is at 19:00, so 20:00 is offered.
  EXPECT_NEAR(offered, today + 20.0 / 24, 1e-9);
  EXPECT_EQ(dialog.Editor().Points().Count(), 4);

  // Change Time: onto a taken time it is reported and nothing moves; else the point moves.
  answer = true;
  // The command works on the current row, here the 01:00 point.
  dialog.PointGrid()->setCurrentCell(0, 0);
  // The pointer is kept to check that the same point object moves and is not replaced by a new
  // one.
  const TSchedPoint* first = dialog.Editor().Points().Item(0);
  // 07:00 belongs to the second point.
  answerTime = today + 7.0 / 24;
  // Earlier boxes are dropped so that the count below covers this command alone.
  sink_.boxes.clear();
  dialog.ChangeTimeClick();
  EXPECT_EQ(title.toStdString(), "Change Time Dialog");
  EXPECT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(dialog.Editor().Points().Item(0), first);
  // 09:00 is free and lies between 07:00 and 13:00. The points stay in time order, so the moved
  // one goes from index 0 to index 1.
  answerTime = today + 9.0 / 24;
  dialog.ChangeTimeClick();
  EXPECT_EQ(dialog.Editor().Points().Item(1), first);
  EXPECT_NEAR(first->Time(), today + 9.0 / 24, 1e-9);
}

TEST_F(ScheduleDialogsTest, AShiftOntoATakenTimeGoesOneMoreStep) {
  TfrmSchedule dialog(nullptr, c_.ps, true, 0);
  const double today = std::floor(NowAsDateTime());
  dialog.PointGrid()->selectRow(0);  // 00:00
  dialog.ShiftClick(0.25);           // 06:00 is taken: 12:00 too, so 18:00 ... 24:00
  std::vector<long> hours;
  // The times are rounded to whole hours, because fractions of a day need not come out exactly.
  for (int i = 0; i < dialog.Editor().Points().Count(); ++i)
    hours.push_back(std::lround((dialog.Editor().Points().Item(i)->Time() - today) * 24));
  // 6, 12 and 18 are the untouched points; 24 is the moved one, at the next midnight.
  EXPECT_EQ(hours, (std::vector<long>{6, 12, 18, 24}));
  // The selection goes along with the moved point to the last row.
  EXPECT_TRUE(dialog.PointGrid()->selectionModel()->isRowSelected(3));
  EXPECT_TRUE(sink_.boxes.empty());
}

TEST_F(ScheduleDialogsTest, ThreeGeneratorsPickedAtOnceMakeThreeSubscriptionsAndADuplicateIsRefused) {
  // Saves a default schedule through the editor, without a dialog. It has to exist before the
  // subscription dialog is made, which lists it further down.
  TKyScheduleEditor schedule(c_.ps, true, 0, NowAsDateTime());
  TKyScheduleEditor::TFocus focus{};
  ASSERT_TRUE(schedule.Save(focus));
  // With the case's own generator at bus 2 there is now one at each bus, which gives the three
  // entries of the object list.
  TGen* more[2] = {test::AddTestGen(c_.ps, c_.buses[0], "2", 0.1F), test::AddTestGen(c_.ps, c_.buses[2], "3", 0.1F)};
  TfrmSchedSubscription dialog(nullptr, c_.ps, true, 0);
  EXPECT_EQ(dialog.ObjectType()->count(), 10);
  EXPECT_EQ(dialog.ObjectType()->itemText(9), "Injection Group");
  EXPECT_EQ(dialog.ObjectList()->count(), 3);
  // A numeric field brings up the numeric schedule and allows a relative subscription.
  ASSERT_TRUE(dialog.ChooseField(*FindFieldTypeByVariableName("GenMW"), 0));
  EXPECT_EQ(dialog.FieldKind()->text(), "Numeric");
  EXPECT_TRUE(dialog.Relative()->isEnabled());
  EXPECT_EQ(dialog.ScheduleList()->count(), 1);
  dialog.TakePickedObjects({c_.gen, more[0], more[1]});
  EXPECT_EQ(dialog.ObjectList()->currentText(), "Multiple Objects (3)");
  Picture(dialog, "ScheduleSubscriptionDialog");
  // The result is the number of subscriptions made: one for each picked generator here, and 0 for
  // the refused duplicate below.
  EXPECT_EQ(dialog.SaveClick(), 3);
  std::vector<std::string> names;
  for (const auto& s : c_.ps.SchedSubscriptions().Items()) names.push_back(s->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"ss1", "ss2", "ss3"}));
  // Clearing the sink makes sure that LastBox() can only find the message of the coming save.
  sink_.boxes.clear();
  dialog.TakePickedObjects({more[0]});  // one object is chosen in the list, its fields anew
  EXPECT_EQ(dialog.ObjectList()->currentText(), "1, 2");  // bus number, generator ID
  ASSERT_TRUE(dialog.ChooseField(*FindFieldTypeByVariableName("GenMW"), 0));
  // This generator already got its GenMW subscription from the group above, so nothing is added
  // and the total stays at 3.
  EXPECT_EQ(dialog.SaveClick(), 0);
  EXPECT_NE(LastBox().find("already subscribes"), std::string::npos) << LastBox();
  EXPECT_EQ(c_.ps.SchedSubscriptions().Count(), 3);
  // A status field lists Yes/No schedules only and has no relative subscription.
  ASSERT_TRUE(dialog.ChooseField(*FindFieldTypeByVariableName("GenStatus"), 0));
  EXPECT_EQ(dialog.FieldKind()->text(), "Yes/No");
  EXPECT_FALSE(dialog.Relative()->isEnabled());
  EXPECT_EQ(dialog.ScheduleList()->count(), 0);
  // The picker starts with one generator already picked and writes its additions to this vector.
  // Selecting all three then gives 3 entries and not 4.
  std::vector<TKyObject*> picked{c_.gen};
  TfrmAddSubscribers picker(&dialog, c_.ps, "Generator", picked);
  picker.Chooser()->btnSelectAll->click();
  picker.AddClick();
  EXPECT_EQ(picked.size(), 3U);
  ASSERT_EQ(picker.Picked()->count(), 3);
  Picture(picker, "AddScheduleSubscribers");
}

// Each type gets the case's chooser of its records on the one page shown: several at once, or
// a branch or transaction one at a time (its Add always enabled); an object is added once.
TEST_F(ScheduleDialogsTest, TheSubscribersPickerShowsTheTypesOwnChooserAndAddsAnObjectOnce) {
  // A row gives the type, the caption of the page expected, the object to pick and whether the
  // chooser takes several at once.
  const struct {
    const char* type;
    const char* page;
    TKyObject* object;
    bool several;
  } cases[] = {{"Generator", "Gens", c_.gen, true},          {"Load", "Loads", c_.load, true},
               {"Shunt", "Shunts", c_.shunt, true},         {"Line/Transformer", "Lines", c_.line23, false},
               {"Area", "Areas", c_.area, true},            {"Interface", "Interfaces", c_.iface, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.type);
    std::vector<TKyObject*> picked;
    TfrmAddSubscribers picker(nullptr, c_.ps, k.type, picked);
    std::vector<QString> shown;
    // Hidden pages still count as tabs, so the visible captions are gathered and must be exactly
    // the one expected.
    for (int t = 0; t < picker.Pages()->count(); ++t)
      if (picker.Pages()->isTabVisible(t)) shown.push_back(picker.Pages()->tabText(t));
    EXPECT_EQ(shown, (std::vector<QString>{k.page}));
    ASSERT_NE(picker.Chooser(), nullptr);
    EXPECT_EQ(picker.Chooser()->ObjectClass(), SubscriptionObjectClass(k.type));
    // The picker is never shown here, so plain isVisible() would be false in any case;
    // isVisibleTo() asks whether the panel would appear along with the picker.
    EXPECT_FALSE(picker.Chooser()->panSearch->isVisibleTo(&picker));
    // With nothing selected, a chooser for several objects must turn Add off.
    if (k.several) {
      picker.Chooser()->btnClearAll->click();
      EXPECT_FALSE(picker.AddButton()->isEnabled());
    }
    // The cast gives null for objects that are not branches. For a branch with a second list
    // shown, the bus and the branch have to be selected as a pair: for line23, bus 2 and then the
    // line.
    auto* line = dynamic_cast<TTRLine*>(k.object);
    if (k.several)
      picker.Chooser()->btnSelectAll->click();  // the case's one object of the type
    else if (line && picker.Chooser()->SecondListShown())
      picker.Chooser()->SelectObjectPair(line->GetFromBus(), line);
    else
      picker.Chooser()->SelectObject(k.object);
    EXPECT_TRUE(picker.AddButton()->isEnabled());
    picker.AddClick();
    // The second click offers the same object again, and both the vector and the list must still
    // hold it once.
    picker.AddClick();
    ASSERT_EQ(picked, (std::vector<TKyObject*>{k.object}));
    ASSERT_EQ(picker.Picked()->count(), 1);
    EXPECT_EQ(picker.Picked()->item(0)->text().toStdString(), TrimBlank(k.object->whoAmI(3, 40)));
  }
}

// "Edit Area/Zone Filters" opens the case's filters modally; the chooser then keeps to them.
TEST_F(ScheduleDialogsTest, TheSubscribersPickerListsAnewAfterTheAreaFiltersChange) {
  std::vector<TKyObject*> picked{c_.gen};
  TfrmAddSubscribers picker(nullptr, c_.ps, "Generator", picked);
  EXPECT_EQ(picker.Chooser()->GetFirstListStrings().Count(), 1);
  QString shown;
  // The handler is set up first because EditFiltersClick does not return while the filters window
  // is open. Closing that window at the end lets the click finish.
  ky::testing::WhenModal([&](QWidget* modal) {
    shown = modal->windowTitle();
    // The case's one generator is in this area, so leaving the area out takes the chooser from one
    // entry to none.
    c_.area->SetFilterIncluded(false);
    modal->close();
  });
  picker.EditFiltersClick();
  EXPECT_EQ(shown, "Area/Zone/Owner Filters");
  EXPECT_EQ(picker.Chooser()->GetFirstListStrings().Count(), 0);
  EXPECT_EQ(picker.Picked()->count(), 1);  // the picked objects stay
  c_.area->SetFilterIncluded(true);
}

// Each dialog's Help button asks for the page of the dialog's own help context (the main
// window answers every button box's help request with the context around it).
TEST_F(ScheduleDialogsTest, EachDialogsHelpButtonAsksForItsOwnContext) {
  // Declared before the picker that refers to it, so it also outlives the picker.
  std::vector<TKyObject*> picked;
  TfrmSchedule schedule(nullptr, c_.ps, true, 0);
  TfrmSchedSubscription subscription(nullptr, c_.ps, true, 0);
  TfrmAddSubscribers subscribers(nullptr, c_.ps, "Generator", picked);
  struct TRow {
    QDialog* Dialog;
    int Context;
  };
  for (const TRow row : {TRow{&schedule, 2122}, TRow{&subscription, 2124}, TRow{&subscribers, 1351}}) {
    SCOPED_TRACE(row.Context);
    auto* help = row.Dialog->findChild<QPushButton*>("Help");
    ASSERT_NE(help, nullptr);
    // The button box is the one that sends helpRequested, so the button must be its child. The
    // counter is connected before the click.
    auto* box = qobject_cast<QDialogButtonBox*>(help->parentWidget());
    ASSERT_NE(box, nullptr);
    int asked = 0;
    QObject::connect(box, &QDialogButtonBox::helpRequested, [&asked] { ++asked; });
    help->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(row.Dialog->property("helpContext").toInt(), row.Context);
    EXPECT_EQ(row.Dialog->result(), 0) << "Help leaves the dialog open";
  }
}

TEST_F(ScheduleDialogsTest, TheGridsOpenTheDialogsOnTheirRows) {
  auto schedules = KyMakeTimeStepResultGrid(KyGridTimeStepSchedules, &c_.ps);
  auto subscriptions = KyMakeTimeStepResultGrid(KyGridSchedSubscriptions, &c_.ps);
  // A cast to a reference throws if the grid is of another type, which ends the test at once.
  auto& s = dynamic_cast<TKyScheduleStringGrid&>(*schedules);
  auto& u = dynamic_cast<TKySchedSubscriptionStringGrid&>(*subscriptions);
  // Ties the two grids to the dialogs; it must come before the insert below.
  KyInstallScheduleDialogs(s, u, nullptr);
  // Waits for the schedule dialog that the insert opens and confirms it with its default points.
  ky::testing::WhenModal([](QWidget* modal) {
    auto* dialog = dynamic_cast<TfrmSchedule*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->OKClick();
  });
  s.DoInsert();
  // Confirming the dialog stores the schedule in the case, and the grid shows it without a
  // separate refresh by the test.
  EXPECT_EQ(c_.ps.TimeSchedules().Count(), 1);
  EXPECT_EQ(s.RecordCount(), 1);
}

}  // namespace schedule_dialogs_test
}  // namespace ky
