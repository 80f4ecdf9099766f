// The filter dialog and its condition rows on the offscreen platform, answered by a scripted
// user: named filters (save, save as, refusals), circular filters, deleting rows, sort mode,
// Remove on a private filter, and how a row loads and writes its condition. With
// KY_RENDER_DIR set, the dialog is also drawn into PNG files there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "grids/CaseGridTestSupport.h"
#include "grids/filters/Condition.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/forms/FilterDialog.h"
#include "grids/CaseElementGrids.h"
#include "grids/MatrixGrids.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "ui/forms/ReturnKyObject.h"
#include "support/TestTempPath.h"

namespace ky {
namespace filter_dialog_test {

using namespace case_grid_test;

// Field numbers of a bus record. Paired with a second number, 0 throughout these tests, they form
// the TKyFieldAddress a condition row takes; CaptionOfField({5, 0}) names the field that a written
// condition line calls BusNomVolt.
constexpr std::uint16_t kBusNum = 1;
constexpr std::uint16_t kBusName = 2;
constexpr std::uint16_t kBusPUVolt = 3;
constexpr std::uint16_t kBusNomVolt = 5;

// Returns before showing the window when the variable is unset or empty, so calling it can change
// whether a dialog is visible. Tests that call it without their own show() therefore ask
// isVisibleTo(&dialog), which gives the same answer either way. Events are processed before the
// grab so that layout and pending updates are in the picture.
void Render(QWidget& window, const char* name) {
  const char* folder = std::getenv("KY_RENDER_DIR");
  if (!folder || !*folder) return;
  window.show();
  QApplication::processEvents();
  window.grab().save(QString::fromStdString((std::filesystem::path(folder) / (std::string(name) + ".png")).string()));
}

// The length is passed on because a string_view need not end in a zero byte.
QString Shown(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

class FilterDialogTest : public CaseGridTest {
 protected:
  void SetUp() override {
    CaseGridTest::SetUp();
    // The list of named filters is shared by the whole process. A filter left from another test
    // would make a name count as taken or hide the panel shown when there are no filters, so the
    // list is emptied on both sides of each test.
    KyFilterList().Clear();
    // The switch is process-wide: every test starts with it off.
    TfrmFilter reset(nullptr, nullptr, &Bus(), KyFilterDialogModeFilter, 0, ps_.get());
    // LoadingAFieldValueTurnsFieldComparisonsOn leaves the switch on when it ends and itself
    // asserts that it starts off. The setting outlasts this temporary dialog.
    reset.SetFieldComparisons(false);
  }
  void TearDown() override {
    // Posted events run while the named filters and the case still exist; the list is emptied next
    // and the base class is torn down last, the reverse of SetUp.
    QApplication::processEvents();
    KyFilterList().Clear();
    CaseGridTest::TearDown();
  }

  static const TKyObjectClass& Bus() { return TBus::StaticClass(); }

  // A named filter of buses with the condition lines given.
  TFilter* AddFilter(const std::string& name, const std::vector<std::string>& lines) {
    // The filter is filled while this function still owns it and then moves into the list. The
    // pointer returned only borrows it and is dead once the list is cleared. Conditions are
    // numbered from 1, so lines[0] becomes condition 1.
    auto filter = std::make_unique<TFilter>(&Bus(), name);
    for (std::size_t i = 0; i < lines.size(); ++i)
      EXPECT_NE(TCondition::CreateFromSubDataLine(*filter, static_cast<int>(i) + 1, name, &log_, ' ', lines[i]), nullptr)
          << lines[i];
    TFilter* added = KyFilterList().Add(std::move(filter));
    // Filters can refer to one another by name, so the whole list is checked again after each
    // addition. With A meets B added first and B meets A second, the check after B is the one that
    // can see the circle through both.
    KyFilterList().CheckAll();
    return added;
  }

  // Chooses the field in the row and types value 1.
  static void Fill(TConditionForm& row, std::uint16_t fieldType, const QString& op, const QString& value) {
    // The order matters: choosing a field refills the operator list and preselects an operator, so
    // an operator set earlier would be lost. An empty op keeps the preselected one, which is "in
    // range" for a bus number and "greater than" for a nominal voltage.
    row.cbFieldType->setCurrentText(row.CaptionOfField({fieldType, 0}));
    if (!op.isEmpty()) row.cbConditionType->setCurrentText(op);
    row.cbEditValue->setEditText(value);
  }
};

TEST_F(FilterDialogTest, AClassWithoutNamedFiltersShowsThePanelAndFilterAsksForANameFirst) {
  TfrmFilter dialog(nullptr, &KyFilterList(), &Bus(), KyFilterDialogModeFilter, 2007, ps_.get());
  dialog.show();
  Render(dialog, "FilterDialog");
  // isVisible is true only for a widget whose window is on screen, hence the show() above.
  EXPECT_TRUE(dialog.panNoFilters->isVisible());
  EXPECT_FALSE(dialog.cbFilterName->isVisible());
  ASSERT_EQ(dialog.RowCount(), 1);
  EXPECT_EQ(dialog.Row(0)->RowCaption(), QStringLiteral("Condition 1"));
  Fill(*dialog.Row(0), kBusNomVolt, Shown(KyConditionOperatorDisplayText(KyOpGreaterThan)), QStringLiteral("100"));
  // The blanks around the name are dropped: the filter is found as "High" and GetName returns
  // exactly that.
  answers_.inputs = {"  High  "};
  dialog.btnFilter->click();
  ASSERT_EQ(answers_.prompts.size(), 1U);
  EXPECT_NE(answers_.prompts[0].find("Save Filter As"), std::string::npos);
  TFilter* high = KyFilterList().FindByName(&Bus(), "High");
  ASSERT_NE(high, nullptr);
  EXPECT_EQ(high->GetName(), "High");
  ASSERT_EQ(high->ConditionCount(), 1);
  EXPECT_EQ(high->Condition(0)->SubDataLine(' '), "BusNomVolt > 100.00000");
  EXPECT_EQ(dialog.result(), KyResultOK);
  EXPECT_EQ(dialog.GetResult(), high);
}

TEST_F(FilterDialogTest, SaveAsRefusesANameTakenInOtherLetterCaseAndAsksAgain) {
  AddFilter("High", {"BusNomVolt > 100"});
  TfrmFilter dialog(nullptr, &KyFilterList(), &Bus(), KyFilterDialogModeFilter, 2007, ps_.get());
  EXPECT_FALSE(dialog.panNoFilters->isVisibleTo(&dialog));
  Fill(*dialog.Row(0), kBusName, Shown(KyConditionOperatorDisplayText(KyOpStartsWith)), QStringLiteral("T"));
  // The first answer differs from "High" only in letter case and is refused, the second is
  // accepted. That gives two prompts, one message box and a list that grows from one filter to
  // two.
  answers_.inputs = {"hIGH", "Letters"};
  dialog.btnSaveAsFilter->click();
  EXPECT_EQ(answers_.prompts.size(), 2U);
  ASSERT_EQ(answers_.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(answers_.boxes[0].Text).find("already exists"), std::string::npos);
  EXPECT_EQ(KyFilterList().Count(), 2);
  ASSERT_NE(KyFilterList().FindByName(&Bus(), "Letters"), nullptr);
  EXPECT_EQ(dialog.ChosenFilter(), KyFilterList().FindByName(&Bus(), "Letters"));
  // The edited row went into the new filter only; the filter that already held the name keeps its
  // condition.
  EXPECT_EQ(KyFilterList().FindByName(&Bus(), "High")->Condition(0)->SubDataLine(' '), "BusNomVolt > 100.00000");
}

// The title names the record kind as a user reads it, not by its name in files ("Gen").
TEST_F(FilterDialogTest, TheTitleNamesTheRecordKindAsShown) {
  TfrmFilter filter(nullptr, nullptr, &TGen::StaticClass(), KyFilterDialogModeFilter, 0, ps_.get());
  EXPECT_EQ(filter.windowTitle(), QStringLiteral("Advanced Filters for Generator"));
  TfrmFilter sort(nullptr, nullptr, &TGen::StaticClass(), KyFilterDialogModeSort, 0, ps_.get());
  EXPECT_TRUE(sort.windowTitle().endsWith(QStringLiteral(" Generator"))) << sort.windowTitle().toStdString();
}

TEST_F(FilterDialogTest, RenameRefusesATakenNameAndCarriesTheReferencesAlong) {
  TFilter* high = AddFilter("High", {"BusNomVolt > 100"});
  TFilter* user = AddFilter("User", {"_UseAnotherFilter meets High"});
  AddFilter("Other", {"BusNum > 1"});
  TfrmFilter dialog(nullptr, &KyFilterList(), &Bus(), KyFilterDialogModeFilter, 2007, ps_.get());
  dialog.LoadFilter(high);
  // "OTHER" collides with the filter Other whatever its letter case, so a second prompt follows
  // and "Tall" is taken. The condition in User stores the name as text, so it has to be rewritten
  // from High to Tall or it would point at a filter that is no longer there.
  answers_.inputs = {"OTHER", "Tall"};
  dialog.btnRenameFilter->click();
  EXPECT_EQ(answers_.prompts.size(), 2U);
  EXPECT_EQ(high->GetName(), "Tall");
  EXPECT_EQ(user->Condition(0)->GetText(0), "Tall");
  EXPECT_FALSE(user->InError());
  EXPECT_EQ(dialog.cbFilterName->currentText(), QStringLiteral("Tall"));
  // The condition on the other filter reads as its box names it and is written with the
  // file's keyword.
  dialog.LoadFilter(user);
  EXPECT_EQ(dialog.Row(0)->cbFieldType->currentText(), QStringLiteral("Use Another Filter"));
  // A nameless filter outside the list serves as a scratch target: WriteFilter turns the rows into
  // conditions there and the named filter stays out of it.
  TFilter written(&Bus(), "");
  ASSERT_TRUE(dialog.WriteFilter(written));
  ASSERT_EQ(written.ConditionCount(), 1);
  // rfind with start position 0 can match only at the beginning, so this tests the prefix and
  // leaves open how the filter's name is written after it.
  EXPECT_EQ(written.Condition(0)->SubDataLine(' ').rfind("_UseAnotherFilter meets", 0), 0U)
      << written.Condition(0)->SubDataLine(' ');
}

TEST_F(FilterDialogTest, ACircularFilterShowsItsErrorAndFilterCannotCloseTheDialog) {
  TFilter* a = AddFilter("A", {"_UseAnotherFilter meets B"});
  AddFilter("B", {"_UseAnotherFilter meets A"});
  // The pointer from the first AddFilter is still good after the second, because the list took
  // over the filter object itself. Its error state reflects the check made once B existed.
  ASSERT_TRUE(a->InError());
  TfrmFilter dialog(nullptr, &KyFilterList(), &Bus(), KyFilterDialogModeFilter, 2007, ps_.get());
  dialog.LoadFilter(a);
  dialog.show();
  Render(dialog, "FilterDialogCircular");
  EXPECT_TRUE(dialog.panCircularError->isVisible());
  EXPECT_FALSE(dialog.labCR2->text().isEmpty());
  EXPECT_EQ(dialog.Row(0)->cbEditValue->currentText(), QStringLiteral("B"));
  dialog.btnFilter->click();
  // The refusal must leave both the window open and the result unset, since a caller reads
  // result() to decide whether to use the filter.
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(dialog.result(), KyResultOK);
  // Another filter of the class that is sound closes it.
  AddFilter("C", {"BusNum > 2"});
  dialog.LoadFilter(KyFilterList().FindByName(&Bus(), "C"));
  dialog.btnFilter->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), KyResultOK);
}

TEST_F(FilterDialogTest, DeleteConditionsRemovesTheTickedRowsAndRenumbersTheRest) {
  TfrmFilter dialog(nullptr, nullptr, &Bus(), KyFilterDialogModeFilter, 0, ps_.get());
  dialog.btnAddClick();
  dialog.btnAddClick();
  ASSERT_EQ(dialog.RowCount(), 3);
  EXPECT_TRUE(dialog.btnDelete->isEnabled());
  // The value marks the third row. After rows 1 and 2 are deleted it is the only way to tell that
  // the survivor, now captioned "Condition 1", is the former "Condition 3".
  Fill(*dialog.Row(2), kBusNum, QString(), QStringLiteral("1-3"));
  std::vector<int> asked;
  // Scripted answers in place of the question to the user. "1,x" cannot be read as row numbers, so
  // no row goes and the question comes again with the count still at 3; "1,2" then removes two
  // rows. A third question would find the queue empty.
  std::deque<std::string> ticks{"1,x", "1,2"};
  dialog.AskConditionsToDelete = [&](int count) -> std::optional<std::string> {
    asked.push_back(count);
    std::string answer = ticks.front();
    ticks.pop_front();
    return answer;
  };
  dialog.btnDeleteClick();
  EXPECT_EQ(asked, (std::vector<int>{3, 3})) << "an unreadable answer asks again";
  ASSERT_EQ(dialog.RowCount(), 1);
  EXPECT_EQ(dialog.Row(0)->RowCaption(), QStringLiteral("Condition 1"));
  EXPECT_EQ(dialog.Row(0)->cbEditValue->currentText(), QStringLiteral("1-3"));
  // With one row left the button is disabled, and DeleteRow called directly refuses as well, with
  // a message, so a dialog keeps at least one row.
  EXPECT_FALSE(dialog.btnDelete->isEnabled());
  // The last row stays.
  dialog.DeleteRow(dialog.Row(0));
  EXPECT_EQ(dialog.RowCount(), 1);
  ASSERT_EQ(answers_.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(answers_.boxes[0].Text).find("at least one"), std::string::npos);
}

TEST_F(FilterDialogTest, SortModeOpensWithThreeRowsAndSkipsRowsWithoutAField) {
  TfrmFilter dialog(nullptr, nullptr, &Bus(), KyFilterDialogModeSort, 0, ps_.get());
  Render(dialog, "SortDialog");
  ASSERT_EQ(dialog.RowCount(), 3);
  EXPECT_EQ(dialog.Row(0)->RowCaption(), QStringLiteral("Sort By (Condition 1)"));
  EXPECT_EQ(dialog.Row(1)->RowCaption(), QStringLiteral("Then By (Condition 2)"));
  EXPECT_FALSE(dialog.panFilterTypeAndPreFilter->isVisibleTo(&dialog));
  EXPECT_FALSE(dialog.btnRemove->isVisibleTo(&dialog));
  // Only the middle of the three rows gets a field. The written condition still has number 1:
  // numbers count the conditions written, not the rows, and the rows without a field are passed
  // over without a message.
  dialog.Row(1)->cbFieldType->setCurrentText(dialog.Row(1)->CaptionOfField({kBusNomVolt, 0}));
  dialog.Row(1)->rbDescending->setChecked(true);
  TFilter sort(&Bus(), "");
  ASSERT_TRUE(dialog.WriteFilter(sort));
  ASSERT_EQ(sort.ConditionCount(), 1);
  EXPECT_EQ(sort.Condition(0)->GetOperator(), KyOpDescending);
  EXPECT_EQ(sort.Condition(0)->GetNumber(), 1);
  EXPECT_TRUE(answers_.boxes.empty());
}

TEST_F(FilterDialogTest, RemoveOnAPrivateFilterFreesItAndOkWritesIt) {
  // Reports its own destruction through a flag that outlives it, so the test can see the moment
  // the dialog frees the filter.
  struct TTracked : TFilter {
    explicit TTracked(bool* freed) : TFilter(&TBus::StaticClass(), ""), freed_(freed) {}
    ~TTracked() override { *freed_ = true; }
    bool* freed_;
  };
  bool freed = false;
  // A plain new without a matching delete here: Remove on a filter that belongs to no list deletes
  // it, and an owner in the test would free it a second time.
  auto* own = new TTracked(&freed);
  {
    TfrmFilter dialog(nullptr, nullptr, &Bus(), KyFilterDialogModeFilter, 0, ps_.get());
    EXPECT_FALSE(dialog.panFilterNames->isVisibleTo(&dialog));
    dialog.LoadFilter(own);
    dialog.btnRemove->click();
    EXPECT_EQ(dialog.result(), KyResultNo);
    EXPECT_EQ(dialog.GetResult(), nullptr);
    // Checked inside the block, while the dialog is still alive, so the click on Remove freed the
    // filter and not the dialog's destructor.
    EXPECT_TRUE(freed);
  }
  // OK without a list writes the rows into a new filter the caller owns.
  TfrmFilter dialog(nullptr, nullptr, &Bus(), KyFilterDialogModeFilter, 0, ps_.get());
  Fill(*dialog.Row(0), kBusNum, Shown(KyConditionOperatorDisplayText(KyOpInRange)), QStringLiteral("2-4"));
  dialog.btnFilter->click();
  ASSERT_EQ(dialog.result(), KyResultOK);
  // Without a list the dialog hands over a newly made filter, so the test takes ownership at once.
  // The result has to be cast because it can also be a device, as in the Filter By Device test.
  std::unique_ptr<TFilter> written(dynamic_cast<TFilter*>(dialog.GetResult()));
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->Condition(0)->SubDataLine(' '), "BusNum inrange \"2-4\"");
}

TEST_F(FilterDialogTest, ANamedFilterChangesOnlyWhenEveryRowValidates) {
  TFilter* high = AddFilter("High", {"BusNomVolt > 100"});
  TfrmFilter dialog(nullptr, &KyFilterList(), &Bus(), KyFilterDialogModeFilter, 2007, ps_.get());
  dialog.LoadFilter(high);
  EXPECT_EQ(dialog.ChosenFilter(), high);
  EXPECT_TRUE(dialog.btnRenameFilter->isEnabled());
  dialog.Row(0)->cbEditValue->setEditText(QStringLiteral("50"));
  dialog.btnAddClick();
  // Row 0 now holds a valid 50 and row 1 an unreadable number. Saving must not apply the first and
  // stop at the second: High stays at 100 until row 1 is corrected, and then both rows arrive in
  // one save.
  Fill(*dialog.Row(1), kBusNomVolt, QString(), QStringLiteral("abc"));
  dialog.btnSaveFilterClick();
  ASSERT_EQ(answers_.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(answers_.boxes[0].Text).find("is not a number"), std::string::npos);
  ASSERT_EQ(high->ConditionCount(), 1);
  EXPECT_EQ(high->Condition(0)->SubDataLine(' '), "BusNomVolt > 100.00000");
  dialog.Row(1)->cbEditValue->setEditText(QStringLiteral("300"));
  dialog.Row(1)->cbConditionType->setCurrentText(Shown(KyConditionOperatorDisplayText(KyOpLessThan)));
  dialog.btnSaveFilterClick();
  ASSERT_EQ(high->ConditionCount(), 2);
  EXPECT_EQ(high->Condition(0)->SubDataLine(' '), "BusNomVolt > 50.00000");
  EXPECT_EQ(high->Condition(1)->SubDataLine(' '), "BusNomVolt < 300.00000");
}

TEST_F(FilterDialogTest, TheOperatorListFollowsTheFieldsValueKind) {
  TfrmFilter dialog(nullptr, nullptr, &Bus(), KyFilterDialogModeFilter, 0, ps_.get());
  TConditionForm& row = *dialog.Row(0);
  const auto operators = [&](std::uint16_t fieldType) {
    // Selects the field, then maps each entry of the operator list back to its code by comparing
    // display texts. The codes come out in list order, together with the operator preselected for
    // that field.
    row.cbFieldType->setCurrentText(row.CaptionOfField({fieldType, 0}));
    std::vector<int> codes;
    for (int i = 0; i < row.cbConditionType->count(); ++i)
      for (std::uint8_t op = 0; op < KyConditionOperatorCount; ++op)
        if (row.cbConditionType->itemText(i) == Shown(KyConditionOperatorDisplayText(op))) codes.push_back(op);
    return std::make_pair(codes, row.cbConditionType->currentText());
  };
  const auto real = operators(kBusNomVolt);
  EXPECT_EQ(real.first, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 18, 19}));
  EXPECT_EQ(real.second, Shown(KyConditionOperatorDisplayText(KyOpGreaterThan)));
  const auto integer = operators(kBusNum);
  // An integer field offers the ten operators of a real field plus codes 10 and 15; a text field
  // offers the ten plus 8, 9, 13 and 14. A change to the order of the operator codes or to the
  // list per value kind shows up here.
  EXPECT_EQ(integer.first, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 10, 15, 18, 19}));
  EXPECT_EQ(integer.second, Shown(KyConditionOperatorDisplayText(KyOpInRange)));
  const auto text = operators(kBusName);
  EXPECT_EQ(text.first, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 18, 19}));
  EXPECT_EQ(text.second, Shown(KyConditionOperatorDisplayText(KyOpStartsWith)));
  EXPECT_FALSE(row.labSense->isHidden()) << "text fields show the case-sensitive flag";
  // The list names the condition on another filter as its box does; files keep the keyword.
  row.cbUseAnotherFilter->click();
  EXPECT_EQ(row.cbFieldType->currentText(), QStringLiteral("Use Another Filter"));
  EXPECT_EQ(row.cbFieldType->findText(Shown(KyUseAnotherFilterText)), -1);
  EXPECT_EQ(row.cbConditionType->count(), 2);
}

TEST_F(FilterDialogTest, AQuotedTextKeepsItsInnerBlanksAndShowsItsQuotesAgain) {
  TfrmFilter dialog(nullptr, nullptr, &Bus(), KyFilterDialogModeFilter, 0, ps_.get());
  // Blanks outside the quotes are dropped, and the quotes themselves are not stored, while the
  // blanks inside are part of the value. Loading puts the quotes back, since without them the next
  // write would trim the text to "a  b".
  Fill(*dialog.Row(0), kBusName, Shown(KyConditionOperatorDisplayText(KyOpEqual)), QStringLiteral("  \" a  b \"  "));
  TFilter filter(&Bus(), "");
  ASSERT_TRUE(dialog.WriteFilter(filter));
  EXPECT_EQ(filter.Condition(0)->GetText(0), " a  b ");
  dialog.LoadFilter(&filter);
  EXPECT_EQ(dialog.Row(0)->cbEditValue->currentText(), QStringLiteral("\" a  b \""));
  // A blank text is refused with the row's caption.
  dialog.Row(0)->cbEditValue->setEditText(QStringLiteral("   "));
  EXPECT_FALSE(dialog.Validate());
  ASSERT_EQ(answers_.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(answers_.boxes[0].Text).find("Condition 1"), std::string::npos);
}

TEST_F(FilterDialogTest, ABetweenConditionLoadsBothValuesAndApplyingItUnchangedKeepsThem) {
  TFilter filter(&Bus(), "");
  ASSERT_NE(TCondition::CreateFromSubDataLine(filter, 1, "t", &log_, ' ', "BusName between \"A\" \"M\""), nullptr);
  ASSERT_NE(TCondition::CreateFromSubDataLine(filter, 2, "t", &log_, ' ', "BusNomVolt between 69 138.5"), nullptr);
  TfrmFilter dialog(nullptr, nullptr, &Bus(), KyFilterDialogModeFilter, 0, ps_.get());
  // The loaded filter lives on the stack, so Remove must not be clicked in this test: it deletes
  // the loaded filter.
  dialog.LoadFilter(&filter);
  ASSERT_EQ(dialog.RowCount(), 2);
  EXPECT_EQ(dialog.Row(0)->cbEditValue->currentText(), QStringLiteral("A"));
  EXPECT_EQ(dialog.Row(0)->cbOtherValue->currentText(), QStringLiteral("M"));
  EXPECT_FALSE(dialog.Row(0)->cbOtherValue->isHidden());
  EXPECT_EQ(dialog.Row(1)->cbOtherValue->currentText(), QStringLiteral("138.5"));
  TFilter written(&Bus(), "");
  ASSERT_TRUE(dialog.WriteFilter(written));
  ASSERT_EQ(written.ConditionCount(), 2);
  // The conditions are compared as values rather than as text, so both bounds must survive the way
  // through the edit boxes, the quoted texts as well as 69 and 138.5.
  EXPECT_TRUE(written.Condition(0)->IsSameAs(*filter.Condition(0)));
  EXPECT_TRUE(written.Condition(1)->IsSameAs(*filter.Condition(1)));
}

TEST_F(FilterDialogTest, LoadingAFieldValueTurnsFieldComparisonsOn) {
  TFilter filter(&Bus(), "");
  TCondition* field = TCondition::CreateFromSubDataLine(filter, 1, "t", &log_, ' ', "BusNomVolt > 1");
  ASSERT_NE(field, nullptr);
  // Replaces the number 1 with a reference to another field of the same bus; the "<Field>" prefix
  // makes the difference. The assertion after it makes sure that a field value is really what gets
  // loaded.
  field->SetValueFromText(0, "<Field>BusPUVolt");
  ASSERT_EQ(field->GetValueKind(0), KyValueKindField);
  TfrmFilter dialog(nullptr, nullptr, &Bus(), KyFilterDialogModeFilter, 0, ps_.get());
  ASSERT_FALSE(dialog.cbAllowFilterConditionVariables->isChecked());
  dialog.LoadFilter(&filter);
  EXPECT_TRUE(dialog.cbAllowFilterConditionVariables->isChecked());
  EXPECT_TRUE(TConditionForm::FieldComparisonsEnabled());
  TConditionForm& row = *dialog.Row(0);
  EXPECT_EQ(row.cbValueType->currentText(), QStringLiteral("Field"));
  EXPECT_EQ(row.cbEditValue->currentText(), row.CaptionOfField({kBusPUVolt, 0}));
  TFilter written(&Bus(), "");
  ASSERT_TRUE(dialog.WriteFilter(written));
  EXPECT_EQ(written.Condition(0)->SubDataLine(' '), filter.Condition(0)->SubDataLine(' '));
}

TEST_F(FilterDialogTest, AFieldFoundOutsideTheColumnFieldsSwitchesToShowAllFields) {
  // The last argument lists the fields of the calling grid's columns. When it is given, the rows
  // start limited to those fields.
  TfrmFilter dialog(nullptr, nullptr, &Bus(), KyFilterDialogModeFilter, 0, ps_.get(),
                    {TKyFieldAddress{kBusNum, 0}, TKyFieldAddress{kBusName, 0}});
  TConditionForm& row = *dialog.Row(0);
  EXPECT_TRUE(dialog.rbLimitToColumns->isChecked());
  EXPECT_EQ(row.cbFieldType->count(), 3) << "two columns and the other-filter entry";
  // Stands in for the field chooser and answers with a field that is not among the two columns.
  // The limited list could not show it, so the dialog has to lift the limit before it can select
  // the field in the row.
  dialog.ChooseFieldHook = [](const TKyObjectClass&) { return std::optional<TKyFieldAddress>(TKyFieldAddress{kBusNomVolt, 0}); };
  row.btnFind->click();
  EXPECT_TRUE(dialog.rbShowAllFields->isChecked());
  EXPECT_EQ(row.cbFieldType->currentText(), row.CaptionOfField({kBusNomVolt, 0}));
  EXPECT_GT(row.cbFieldType->count(), 3);
}

// Filter By Device: a device loaded by its kind opens on Device with the chooser on it; the
// dialog shows only the chooser, OK needs no condition row and answers the chosen object;
// back on Advanced the rows are there again. Sort mode and embedded editors have no Filter By.
TEST_F(FilterDialogTest, FilterByDeviceChoosesAnObjectWithTheEmbeddedChooser) {
  TBus* bus = ps_->GetBus(1);
  ASSERT_NE(bus, nullptr);
  TfrmFilter dialog(nullptr, &KyFilterList(), &Bus(), KyFilterDialogModeFilter, 2007, ps_.get());
  // The second argument decides whether a loaded device may open the Device side: 2 does so here,
  // 0 does not further down, and in sort mode 1 has no effect either.
  dialog.LoadFilter(bus, 2);
  EXPECT_TRUE(dialog.DeviceMode());
  ASSERT_NE(dialog.DeviceChooser(), nullptr);
  EXPECT_EQ(dialog.DeviceChooser()->GetSelectedObject(), bus);
  EXPECT_TRUE(dialog.panChooser->isVisibleTo(&dialog));
  EXPECT_FALSE(dialog.scbMiddleScroll->isVisibleTo(&dialog));
  EXPECT_FALSE(dialog.panFilterNames->isVisibleTo(&dialog));
  EXPECT_EQ(dialog.size(), QSize(600, dialog.height()));
  Render(dialog, "filter-device");
  // The pixmap has ratio times the pixels but the same logical size, so the dialog is drawn with
  // an unchanged layout at normal and double density. These pictures are written on every run,
  // whatever KY_RENDER_DIR says.
  for (const qreal ratio : {1.0, 2.0}) {
    QPixmap picture(dialog.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    dialog.render(&picture);
    EXPECT_TRUE(picture.save(QString::fromStdString(ky::test::TestFolder().string() + "/filter_device_x" +
                                                    std::to_string(int(ratio)) + ".png")));
  }
  dialog.btnFilter->click();
  EXPECT_EQ(dialog.result(), KyResultOK);
  // In Device mode the result is the chosen record itself, not a filter.
  EXPECT_EQ(dialog.GetResult(), bus);

  // Load mode 0 keeps a device out of Device; Advanced shows the rows again.
  TfrmFilter advanced(nullptr, nullptr, &Bus(), KyFilterDialogModeFilter, 0, ps_.get());
  advanced.LoadFilter(bus, 0);
  EXPECT_FALSE(advanced.DeviceMode());
  advanced.SetDeviceMode(true);
  // The condition row is still blank, and it passes only because Device mode does not look at the
  // rows.
  EXPECT_TRUE(advanced.Validate());
  advanced.SetDeviceMode(false);
  EXPECT_TRUE(advanced.scbMiddleScroll->isVisibleTo(&advanced));
  EXPECT_GE(advanced.RowCount(), 1);

  TfrmFilter sort(nullptr, nullptr, &Bus(), KyFilterDialogModeSort, 0, ps_.get());
  sort.LoadFilter(bus, 1);
  EXPECT_FALSE(sort.DeviceMode());
  TfrmFilter embedded(nullptr, nullptr, &Bus(), KyFilterDialogModeFilter, 0, ps_.get());
  // Hiding the dialog's own buttons is what makes it an embedded editor, so it comes before the
  // request for Device mode, which is then ignored.
  embedded.HideOwnButtons();
  embedded.SetDeviceMode(true);
  EXPECT_FALSE(embedded.DeviceMode());
}

// The grid's Advanced Filter and Advanced Sort open the dialog with the grid's column fields:
// the rows are limited to them and the limit can be lifted.
TEST_F(FilterDialogTest, TheGridsAdvancedFilterAndSortOpenWithTheGridsColumns) {
  RegisterFilterDialogs();
  auto grid = Make<TKyBusStringGrid>(ps_.get());
  TKyStringGridCust& layout = *grid->Layout();
  const int columns = layout.ColumnCount();
  ASSERT_GT(columns, 2);
  for (const bool sort : {false, true}) {
    int seen = -1;
    bool limitShown = false, limited = false;
    // The command below blocks in the dialog's modal loop, so the answer must be queued first; the
    // timer fires inside that loop, when the dialog is the active modal widget. It also has to
    // close the dialog, or Command would not return. The findings are stored in outer variables
    // and checked afterwards.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TfrmFilter*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      limitShown = dialog->panLimitFields->isVisibleTo(dialog);
      limited = dialog->rbLimitToColumns->isChecked();
      seen = dialog->Row(0)->cbFieldType->count();
      dialog->reject();
    });
    grid->MenuItem(sort ? "KYS_PMI_AdvancedSort" : "KYS_PMI_AdvancedFilter")->Command();
    EXPECT_TRUE(limitShown) << sort;
    EXPECT_TRUE(limited) << sort;
    // Each column's field once, and the other-filter entry in filter mode.
    EXPECT_GE(seen, 2) << sort;
    // An upper bound and not an equality, because columns that show the same field share one
    // entry. Sort mode has no entry for another filter, hence the extra 1 only in filter mode.
    EXPECT_LE(seen, columns + (sort ? 0 : 1)) << sort;
  }
}

}  // namespace filter_dialog_test
}  // namespace ky

namespace ky {
namespace filter_dialog_test {

// A matrix grid's four advanced items: the rows are filtered and sorted as in any grid, the
// matrix columns by the buses they stand for. The columns shown and their order are checked
// against the buses of the case.
TEST_F(FilterDialogTest, AMatrixGridsColumnFilterAndSortActOnTheBusesOfItsColumns) {
  RegisterFilterDialogs();
  auto grid = Make<TKyYBusStringGrid>(ps_.get());
  ASSERT_TRUE(grid->IsMatrixLayout());
  ASSERT_EQ(grid->GetMatrixColumnClass(), &Bus());
  for (const char* key : {"KYS_PMI_AdvancedRowFilter", "KYS_PMI_AdvancedRowSort", "KYS_PMI_AdvancedColumnFilter",
                          "KYS_PMI_AdvancedColumnSort"}) {
    ASSERT_NE(grid->MenuItem(key), nullptr) << key;
    ASSERT_TRUE(grid->MenuItem(key)->Command) << key;
  }
  // The bus numbers of the shown matrix columns, in their order.
  const auto shownBuses = [&] {
    std::vector<int> numbers;
    // Matrix columns count from 1. MatrixColumnIndex turns a shown position into the index of a
    // bus in the case, which is not the same as its bus number.
    for (int i = 1; i <= grid->GetLvMatrixCols(); ++i) numbers.push_back(ps_->GetBus(grid->MatrixColumnIndex(i))->GetBusNum());
    return numbers;
  };
  std::vector<int> above2;
  for (int i = 1; i <= ps_->BusCount(); ++i)
    if (ps_->GetBus(i)->GetBusNum() > 2) above2.push_back(ps_->GetBus(i)->GetBusNum());
  ASSERT_FALSE(above2.empty());
  // The case must have buses on both sides of the limit. If the filter kept all of them or none,
  // the comparisons below would prove nothing.
  ASSERT_LT(above2.size(), static_cast<std::size_t>(ps_->BusCount()));
  const int rows = grid->RecordCount();

  AddFilter("Above2", {"BusNum > 2"});
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TfrmFilter*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->LoadFilter(KyFilterList().FindByName(&Bus(), "Above2"));
    dialog->btnFilter->click();
  });
  grid->MenuItem("KYS_PMI_AdvancedColumnFilter")->Command();
  std::vector<int> shown = shownBuses();
  // No column sort is active yet, so only the set of buses is compared, not their order.
  std::sort(shown.begin(), shown.end());
  std::vector<int> expected = above2;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shown, expected);
  // The rows stay: only the columns are filtered.
  EXPECT_EQ(grid->RecordCount(), rows);

  // Highest bus number first.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TfrmFilter*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->Row(0)->cbFieldType->setCurrentText(dialog->Row(0)->CaptionOfField({kBusNum, 0}));
    dialog->Row(0)->rbDescending->setChecked(true);
    dialog->btnFilter->click();
  });
  grid->MenuItem("KYS_PMI_AdvancedColumnSort")->Command();
  // Sorting through reverse iterators gives descending order, for example 3, 4, 5 becomes 5, 4, 3.
  // From here on the order counts, and shownBuses() is compared unsorted.
  std::sort(expected.rbegin(), expected.rend());
  EXPECT_EQ(shownBuses(), expected);
  EXPECT_TRUE(grid->IsColumnSortActive());

  // Cancel keeps the filter and the columns are filtered again.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TfrmFilter*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->btnCancel->click();
  });
  grid->MenuItem("KYS_PMI_AdvancedColumnFilter")->Command();
  // The expected list is still the one sorted highest first, so the column sort has to survive the
  // cancelled dialog along with the filter.
  EXPECT_EQ(shownBuses(), expected);

  // The row filter of the same grid keeps the buses above 2 as rows.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TfrmFilter*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->LoadFilter(KyFilterList().FindByName(&Bus(), "Above2"));
    dialog->btnFilter->click();
  });
  grid->MenuItem("KYS_PMI_AdvancedRowFilter")->Command();
  // Rows and columns are filtered independently: the same named filter left the record count alone
  // when applied to the columns and reduces it here.
  EXPECT_EQ(grid->RecordCount(), static_cast<int>(above2.size()));
}

}  // namespace filter_dialog_test
}  // namespace ky
