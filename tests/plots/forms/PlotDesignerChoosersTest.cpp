/*
 * Clicks the plot designer's chooser and page buttons over a 30-bus case and checks what reaches
 * the sub-plot, the series, the axis and the form. The fixture swaps in a scripted chooser and a
 * queued message sink, so a click takes its answer from what the test stored beforehand and no
 * modal dialog opens. A counter on the plot list shows whether an edit was passed on to the
 * charts. The last test leaves the scripted chooser aside and calls the real dialogs, each
 * answered by a timer that has to be queued before the blocking call.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "case/PowerSystem.h"
#include "grids/filters/Filter.h"
#include "network/buses/Bus.h"
#include "objects/KyObject.h"
#include "plots/PlotChoosers.h"
#include "grids/forms/FilterDialog.h"
#include "plots/forms/PlotChooserDialogs.h"
#include "plots/forms/PlotDesigner.h"
#include "plots/grids/PlotRecordServices.h"
#include "plots/NineBusCase.h"
#include "support/PlotServices.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace {

constexpr std::uint16_t kPerUnitVoltage = 3, kVoltageAngle = 6;

// Hands out what the test put in and counts the dialogs opened.
class TScriptedChoosers : public IKyPlotChoosers {
 public:
  // An empty optional stands for a cancelled dialog, so filter choices are cancelled in every test
  // here.
  std::optional<TKyObject*> ChooseFilter(const TKyObjectClass&, TKyObject*, TKyGenericDataModel*) override {
    ++opened;
    return std::nullopt;
  }
  std::optional<TKyFieldAddress> ChooseField(const TKyObjectClass&, TKyGenericDataModel*) override {
    ++opened;
    // The answer is copied, not used up: every later call gives the same field until the test sets
    // another one.
    return field;
  }
  std::optional<std::unique_ptr<TKyObject>> DefineAdvancedSort(const TKyObjectClass&, const TKyObject*,
                                                               TKyGenericDataModel*) override {
    ++opened;
    if (!sort) return std::nullopt;
    std::optional<std::unique_ptr<TKyObject>> answer = std::move(sort);
    // Moving from an optional leaves it engaged around a null pointer. Without this reset the next
    // call would pass the check above and answer "no sort" where a cancel is expected.
    sort.reset();
    return answer;
  }
  std::optional<std::string> ChooseOpenFile(const std::string&, const std::string&) override { return file; }
  std::optional<std::int32_t> ChooseColor(std::int32_t) override { return colour; }

  std::optional<TKyFieldAddress> field;
  std::optional<std::unique_ptr<TKyObject>> sort;
  std::optional<std::string> file;
  std::optional<std::int32_t> colour;
  int opened = 0;
};

// Closing and rebuilding are ignored; only chart refreshes count, as they show that an edit was
// passed on.
class TRefreshCounter : public IKyPlotDisplays {
 public:
  void ClosePlotDisplays(TKyPlot*) override {}
  void RebuildPlotDisplays(TKyPlot*) override {}
  void RefreshSubPlotCharts(TKySubPlot*) override { ++refreshes; }
  int refreshes = 0;
};

class PlotDesignerChoosers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ReadIeee30Case(ps_));
    // The list belongs to the case; the fixture only borrows it, along with the series and
    // sub-plot taken from it below.
    list_ = dynamic_cast<TKySGPlotList*>(ps_.Plots());
    ASSERT_NE(list_, nullptr);
    list_->SetFilterAccess(&KyPlotFilterAccess());
    list_->SetDisplays(&displays_);
    series_ = list_->GetSeries("Volts", "1", 0, kPerUnitVoltage, nullptr, "1");
    sub_ = series_->GetSubPlot();
    sub_->SetObjectType(&TBus::StaticClass(), nullptr);
    // Each setter returns the handler it replaces, which is kept so that TearDown can put it back.
    previousChoosers_ = SetKyPlotChoosers(&choosers_);
    previousSink_ = SetKyMessageSink(&sink_);
  }
  // The scripted handlers are members of the fixture and die with it, so the earlier ones must be
  // back in place before that.
  void TearDown() override {
    SetKyPlotChoosers(previousChoosers_);
    SetKyMessageSink(previousSink_);
  }
  // Finds a button by its Qt object name. The check is an EXPECT because a fatal ASSERT cannot be
  // used in a function that returns a value.
  QPushButton* Button(TKyPlotDesigner& designer, const char* name) {
    auto* button = designer.findChild<QPushButton*>(name);
    EXPECT_NE(button, nullptr) << name;
    return button;
  }
  // Reads one field from every object in list order, so the result shows how the sub-plot sorted
  // them. The valid flag is not looked at: an object without a value still takes its place, and
  // the size equals the object count.
  std::vector<double> ChartedValues(std::uint16_t field) const {
    std::vector<double> out;
    for (TKyObject* o : sub_->Objects) {
      bool valid = false;
      out.push_back(static_cast<double>(o->SGGetValue(field, 0, 0, valid)));
    }
    return out;
  }

  // Declared ahead of the case, so captions and services exist before it is built and are
  // destroyed after it.
  test::TProgramCaptions captions_;
  test::TPlotServices services_;
  TPowerSystem ps_{"ieee30"};
  TKySGPlotList* list_ = nullptr;
  TKyPlotSeries* series_ = nullptr;
  TKySubPlot* sub_ = nullptr;
  TScriptedChoosers choosers_;
  TRefreshCounter displays_;
  test::TQueuedAnswerSink sink_;
  IKyPlotChoosers* previousChoosers_ = nullptr;
  IKyMessageSink* previousSink_ = nullptr;
};

TEST_F(PlotDesignerChoosers, TheSortChoosersOrderTheChartedObjects) {
  TKyPlotDesigner designer(*list_);
  designer.resize(980, 620);
  designer.SelectObject(sub_, false);
  // Cancelled: nothing changes, nothing is refreshed.
  Button(designer, "chooseSortField")->click();
  EXPECT_EQ(sub_->SortField, 0);
  EXPECT_TRUE(designer.SortNone->isChecked());
  EXPECT_EQ(displays_.refreshes, 0);
  choosers_.field = TKyFieldAddress{kPerUnitVoltage, 0};
  Button(designer, "chooseSortField")->click();
  EXPECT_EQ(sub_->SortField, kPerUnitVoltage);
  EXPECT_TRUE(designer.SortByField->isChecked());
  EXPECT_EQ(designer.SortFieldText->text().toStdString(), list_->Family().SortFieldCaption(*sub_));
  EXPECT_EQ(displays_.refreshes, 1);
  // An advanced sort without conditions keeps the sort field.
  choosers_.sort = std::make_unique<TFilter>(&TBus::StaticClass(), "TempSort");
  Button(designer, "defineAdvancedSort")->click();
  EXPECT_EQ(sub_->SortField, kPerUnitVoltage);
  // With a condition the objects follow it: by angle, high to low.
  std::string error;
  choosers_.sort = TFilter::ParseSortDefinition(&TBus::StaticClass(), KyObjectFieldVariableName(kVoltageAngle, 0) + ":-",
                                                error, ',');
  // The optional is engaged even when parsing failed, so the pointer inside it is what has to be
  // tested.
  ASSERT_NE(*choosers_.sort, nullptr) << error;
  Button(designer, "defineAdvancedSort")->click();
  // The sort field now holds a marker in place of a field number; the conditions themselves are in
  // SortFilter.
  EXPECT_EQ(sub_->SortField, kKyAdvancedSortField);
  EXPECT_TRUE(designer.SortAdvanced->isChecked());
  EXPECT_FALSE(designer.SortConditions->toPlainText().isEmpty());
  // Rebuilt here so that the order read next is made with the new sort.
  sub_->RebuildObjectList();
  const std::vector<double> angles = ChartedValues(kVoltageAngle);
  ASSERT_EQ(angles.size(), 30u);
  // Ascending when read backwards means descending when read forwards: 0, -5, -14 passes.
  EXPECT_TRUE(std::is_sorted(angles.rbegin(), angles.rend()));
  // Equal values would also count as sorted, so the two ends must differ for the order to prove
  // anything.
  EXPECT_LT(angles.back(), angles.front());
  // A cancelled definition keeps the sort.
  Button(designer, "defineAdvancedSort")->click();
  // The previous definition was handed over and cleared, so this click found nothing to answer
  // with and took the cancel path.
  EXPECT_EQ(sub_->SortField, kKyAdvancedSortField);
  ASSERT_NE(sub_->SortFilter, nullptr);
  // The horizontal field comes from the chooser too, and Clear takes it away.
  choosers_.field = TKyFieldAddress{kVoltageAngle, 0};
  Button(designer, "chooseHorizontalField")->click();
  EXPECT_EQ(sub_->HorizontalField, kVoltageAngle);
  EXPECT_EQ(designer.HorizontalFieldText->text().toStdString(), list_->Family().HorizontalFieldCaption(*sub_));
  // Pictures are written only when the variable names a folder. The result of save is ignored, so
  // a failed write does not fail the test.
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) {
    for (int page : {1, 2, 3}) {
      designer.Pages()->setCurrentIndex(page);
      designer.grab().save(QString::fromUtf8(folder) + "/PlotDesignerPage" + QString::number(page) + ".png");
    }
  }
}

TEST_F(PlotDesignerChoosers, ColoursAxisScalesAndThePageButtons) {
  TKyPlotDesigner designer(*list_);
  designer.SelectObject(series_, false);
  // The colour dialog: a new colour is stored and the charts follow; the same one is not stored again.
  choosers_.colour = 0x0000FF;
  // Later counts are compared with this one, so refreshes made before the first click do not
  // matter.
  const int before = displays_.refreshes;
  Button(designer, "changeSeriesColor")->click();
  EXPECT_EQ(series_->Color, 0x0000FF);
  // The box shows the colour as a decimal number: 0x0000FF appears as 255.
  EXPECT_EQ(designer.SeriesColor->text(), QString::number(0x0000FF));
  EXPECT_EQ(displays_.refreshes, before + 1);
  Button(designer, "changeSeriesColor")->click();
  EXPECT_EQ(displays_.refreshes, before + 1);
  // The background colour is stored even when it is the same.
  choosers_.colour = sub_->BackgroundColor;
  Button(designer, "changeBackgroundColor")->click();
  EXPECT_EQ(displays_.refreshes, before + 2);
  // The series' plain values.
  designer.SeriesStairs->setCurrentIndex(2);
  designer.SymbolWidth->setValue(9);
  designer.SeriesThickness->setValue(3);
  EXPECT_EQ(series_->Stairs, 2);
  EXPECT_EQ(series_->SymbolWidth, 9);
  EXPECT_EQ(series_->Thickness, 3);
  // The vertical axis scale writes into the axis group's axis.
  designer.VerticalAxis.MaximumAuto->setChecked(false);
  // 1.25 has an exact binary form, so storing it as a float loses nothing.
  designer.VerticalAxis.Maximum->setValue(1.25);
  designer.VerticalAxis.Title.Visible->setChecked(false);
  const TKyAxis& axis = series_->AxisGroup()->Axis;
  EXPECT_FALSE(axis.AutoMaximum);
  EXPECT_FLOAT_EQ(axis.Maximum, 1.25f);
  EXPECT_FALSE(axis.Caption.Visible);
  EXPECT_FALSE(designer.VerticalAxis.Title.Text->isEnabled());
  // The sub-plot pages add a sub-plot; with two, their Delete buttons delete the current one.
  designer.SelectObject(sub_, false);
  ASSERT_FALSE(designer.DeleteSubPlotButtons.empty());
  // A plot's only sub-plot cannot be deleted, so the button is disabled until a second one exists.
  EXPECT_FALSE(designer.DeleteSubPlotButtons[0]->isEnabled());
  designer.AddSubPlotButtons[1]->click();
  TKyPlot* plot = sub_->Plot();
  ASSERT_EQ(plot->SubPlotCount(), 2);
  // Sub-plots are looked up by number starting at 1, so 2 is the one just added.
  TKySubPlot* second = plot->FindSubPlot(2);
  EXPECT_EQ(designer.CurrentObject(), second);
  EXPECT_TRUE(designer.DeleteSubPlotButtons[2]->isEnabled());
  // The click asks for confirmation before it returns, so the answer must be queued first.
  sink_.answers = {KyResultYes};
  designer.DeleteSubPlotButtons[2]->click();
  EXPECT_EQ(plot->SubPlotCount(), 1);
  // The count alone would not tell which sub-plot went; this shows that it was the added one.
  EXPECT_EQ(plot->FindSubPlot(2), nullptr);
  // Locked, no page offers Add or Delete.
  designer.LockStructure();
  // The designer was never shown, so isVisible would be false whatever the lock did. isVisibleTo
  // tells whether a button would appear if the designer were shown.
  for (const auto* buttons : {&designer.AddSubPlotButtons, &designer.DeleteSubPlotButtons,
                              &designer.AddAxisGroupButtons, &designer.DeleteAxisGroupButtons})
    for (QPushButton* b : *buttons) EXPECT_FALSE(b->isVisibleTo(&designer)) << b->text().toStdString();
  EXPECT_FALSE(designer.DeleteSeriesButton->isVisibleTo(&designer));
}


// Answers the sort dialog that the call opens: Cancel, OK or Remove.
void AnswerSortDialog(int answer) {
  QTimer::singleShot(0, [answer] {
    auto* dialog = qobject_cast<TfrmFilter*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Mode(), KyFilterDialogModeSort);
    if (answer == KyResultOK) dialog->btnFilterClick();
    else if (answer == KyResultNo) dialog->btnRemoveClick();
    else dialog->reject();
  });
}

TEST_F(PlotDesignerChoosers, TheProgramsSortDialogEditsACopyOfTheSort) {
  TKyQtPlotChoosers dialogs;
  std::string error;
  std::unique_ptr<TFilter> present =
      TFilter::ParseSortDefinition(&TBus::StaticClass(), KyObjectFieldVariableName(kVoltageAngle, 0) + ":-", error, ',');
  ASSERT_NE(present, nullptr) << error;
  // Cancel: nothing comes back and the present sort is untouched.
  AnswerSortDialog(0);
  EXPECT_FALSE(dialogs.DefineAdvancedSort(TBus::StaticClass(), present.get(), &ps_).has_value());
  EXPECT_EQ(present->ConditionCount(), 1);
  // OK: a sort of its own, with the present one's condition.
  AnswerSortDialog(KyResultOK);
  // The result has three forms: an empty optional for Cancel, a filter for OK, and an engaged
  // optional around null for Remove.
  std::optional<std::unique_ptr<TKyObject>> defined = dialogs.DefineAdvancedSort(TBus::StaticClass(), present.get(), &ps_);
  ASSERT_TRUE(defined.has_value());
  auto* copy = dynamic_cast<TFilter*>(defined->get());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, present.get());
  EXPECT_EQ(copy->ConditionCount(), 1);
  EXPECT_EQ(copy->GetName(), KyTempSortFilterName);
  // Remove: answered, but with no sort (the sub-plot then keeps its own).
  AnswerSortDialog(KyResultNo);
  // The assignment destroys the filter of the OK case, so copy must not be used from here on.
  defined = dialogs.DefineAdvancedSort(TBus::StaticClass(), present.get(), &ps_);
  ASSERT_TRUE(defined.has_value());
  EXPECT_EQ(defined->get(), nullptr);
  EXPECT_EQ(present->ConditionCount(), 1);
  // Asked for by a button, it opens centred along the button's width.
  QWidget window;
  window.setGeometry(100, 100, 700, 200);
  auto* button = new QPushButton(QStringLiteral("Define..."), &window);
  button->setGeometry(500, 50, 120, 30);
  window.show();
  // Stays at -1 if no sort dialog comes up, which then fails the comparison at the end.
  int centre = -1;
  QTimer::singleShot(0, [&centre] {
    // The inner timer is queued from inside the dialog's loop and so runs in a later pass than the
    // outer one.
    QTimer::singleShot(0, [&centre] {  // after the dialog placed itself
      auto* dialog = qobject_cast<TfrmFilter*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      centre = dialog->x() + dialog->width() / 2;
      dialog->reject();
    });
  });
  {
    // The braces limit the owner to this one call.
    const TKyPlotChooserOwner owner(button);
    EXPECT_FALSE(dialogs.DefineAdvancedSort(TBus::StaticClass(), present.get(), &ps_).has_value());
  }
  // With the window where it was asked to be, the centre is 100 + 500 + 60 = 660. The button's
  // real screen position is used in case the window was placed elsewhere, and one pixel is allowed
  // for halving whole widths.
  EXPECT_NEAR(centre, button->mapToGlobal(QPoint(0, 0)).x() + button->width() / 2, 1);
}

}  // namespace
}  // namespace ky
