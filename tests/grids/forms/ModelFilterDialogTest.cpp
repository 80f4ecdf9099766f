// The model filter dialog on the offscreen platform over the expression test case: unlinked
// entries, circular filters, removing rows and the names of model filters. With
// KY_RENDER_DIR set, the dialog is also drawn into a PNG file there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cstdlib>
#include <deque>
#include <filesystem>

#include "grids/ExpressionTestCase.h"
#include "grids/filters/ModelCriteria.h"
#include "grids/forms/ModelFilterDialog.h"

namespace ky {
namespace model_filter_dialog_test {

using expression_test_case::ExpressionCaseTest;

// Gives each test three model conditions and the OR filter Either, read from auxiliary text, then
// edits filters through the dialog and checks its rows against the stored lists. The dialog works
// on the very lists that Conditions() and Filters() return, so what it saves or deletes can be
// looked up there at once. Messages collect in messages_, which also supplies the queued answers
// to questions.
constexpr const char* kCriteria =
    "DATA (ModelCondition, [FilterName WhoAmI ObjectType FilterLogic FilterPre])\n{\n"
    "\"High\" \"Bus 2\" \"Bus\" \"AND\" \"NO\"\n   <SUBDATA Condition>\n   BusPUVolt > 1.01\n   </SUBDATA>\n"
    "\"Low\" \"Bus 2\" \"Bus\" \"AND\" \"NO\"\n   <SUBDATA Condition>\n   BusPUVolt < 0.99\n   </SUBDATA>\n"
    "\"Mid\" \"Bus 1\" \"Bus\" \"AND\" \"NO\"\n   <SUBDATA Condition>\n   BusPUVolt > 0.99\n   </SUBDATA>\n}\n"
    "DATA (ModelFilter, [FilterName FilterLogic])\n{\n\"Either\" \"OR\"\n   <SUBDATA ModelCondition>\n"
    "   \"High\"\n   \"Low\"\n   </SUBDATA>\n}\n";

// An unset or empty variable returns before show(), so an ordinary run leaves the window's
// visibility as the test set it. Events are processed before the grab so that the layout is in
// place.
void Render(QWidget& window, const char* name) {
  const char* folder = std::getenv("KY_RENDER_DIR");
  if (!folder || !*folder) return;
  window.show();
  QApplication::processEvents();
  window.grab().save(QString::fromStdString((std::filesystem::path(folder) / (std::string(name) + ".png")).string()));
}

class ModelFilterDialogTest : public ExpressionCaseTest {
 protected:
  void SetUp() override {
    ExpressionCaseTest::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on missing
    // conditions.
    ASSERT_TRUE(Load(kCriteria));
  }
  void TearDown() override {
    QApplication::processEvents();
    ExpressionCaseTest::TearDown();
  }
  TModelConditionList& Conditions() { return *ModelConditionsOf(ps_.get()); }
  TModelFilterList& Filters() { return *ModelFiltersOf(ps_.get()); }
  std::unique_ptr<TfrmModelFilter> Dialog() {
    return std::make_unique<TfrmModelFilter>(nullptr, ps_.get(), &Conditions(), &Filters());
  }
  // Without a box this gives an empty string, so a search for a message fails as an expectation
  // instead of reading the back of an empty vector.
  std::string LastBox() const {
    return messages_.boxes.empty() ? std::string() : WideToUTF8(messages_.boxes.back().Text);
  }
};

TEST_F(ModelFilterDialogTest, ADeletedModelConditionShowsAsUnlinked) {
  TModelCondition* low = Conditions().FindByName("Low");
  // The filter lets go of the condition before the list gives it up; its entry stays, keeping the
  // name Low for the row text.
  Filters().DetachCondition(low);
  Conditions().Take(low);
  auto dialog = Dialog();
  dialog->LoadFilter(Filters().FindByName("Either"));
  Render(*dialog, "ModelFilterDialog");
  ASSERT_EQ(dialog->RowCount(), 2);
  EXPECT_EQ(dialog->Row(0)->Text(), QStringLiteral("High"));
  EXPECT_EQ(dialog->Row(1)->Text(), QStringLiteral("UNLINKED: Low"));
  // Titles count from 1 and Row() from 0, so Row(1) is Model Condition 2, the name the refusal
  // uses.
  EXPECT_EQ(dialog->Row(1)->gbCondition->title(), QStringLiteral("Model Condition 2"));
  // The unlinked row must be chosen again before the filter can be saved.
  dialog->btnSaveClick();
  EXPECT_NE(LastBox().find("Model Condition 2"), std::string::npos);
  EXPECT_EQ(Filters().FindByName("Either")->EntryCount(), 2);
}

TEST_F(ModelFilterDialogTest, ACircularModelFilterShowsTheErrorAndAYellowRowAndRefusesOk) {
  // Ping names Pong before Pong has been read, so the circle closes once both are loaded; the
  // recheck then sets the flags.
  Load("DATA (ModelFilter, [FilterName FilterLogic])\n{\n"
       "\"Ping\" \"OR\"\n   <SUBDATA ModelCondition>\n   \"Pong\"\n   </SUBDATA>\n"
       "\"Pong\" \"OR\"\n   <SUBDATA ModelCondition>\n   \"Ping\"\n   </SUBDATA>\n}\n");
  Filters().RecheckAllFilters();
  TModelFilter* ping = Filters().FindByName("Ping");
  ASSERT_TRUE(ping->Circular());
  auto dialog = Dialog();
  dialog->LoadFilter(ping);
  dialog->show();
  // isVisible() is true just for a child of a shown window, hence the show() before it.
  EXPECT_TRUE(dialog->panCircularError->isVisible());
  EXPECT_FALSE(dialog->labCR2->text().isEmpty());
  ASSERT_EQ(dialog->RowCount(), 1);
  EXPECT_TRUE(dialog->Row(0)->FilterMode());
  EXPECT_TRUE(dialog->Row(0)->Highlighted());
  dialog->btnModelFilter->click();
  EXPECT_TRUE(dialog->isVisible());
  // Pointing Ping at a model condition ends the circle and OK closes.
  dialog->Row(0)->SetFilterMode(false);
  // The row is switched to conditions first, so that High is picked from the condition box and not
  // as a filter name.
  dialog->Row(0)->cbModelCondition->setCurrentText(QStringLiteral("High"));
  dialog->btnModelFilter->click();
  EXPECT_FALSE(dialog->isVisible());
  // The test calls no recheck here: accepting the dialog has to clear the flag.
  EXPECT_FALSE(ping->Circular());
  EXPECT_EQ(ping->Entry(0), Conditions().FindByName("High"));
}

TEST_F(ModelFilterDialogTest, RowsAreRemovedDownToOneAndRenumbered) {
  auto dialog = Dialog();
  // This dialog is not shown, so the panel's own hidden flag is tested; isVisible() would be false
  // either way.
  EXPECT_TRUE(dialog->panNoModelFilters->isHidden());
  ASSERT_EQ(dialog->RowCount(), 1);
  dialog->DeleteRow(dialog->Row(0));
  EXPECT_EQ(dialog->RowCount(), 1);
  EXPECT_NE(LastBox().find("at least one row"), std::string::npos);
  for (int i = 0; i < 4; ++i) dialog->btnAddClick();
  ASSERT_EQ(dialog->RowCount(), 5);
  dialog->Row(2)->cbModelCondition->setCurrentText(QStringLiteral("Mid"));
  // The numbers are row titles, counted from 1. Of five rows, 2 and 4 go and 1, 3 and 5 stay, so
  // Mid moves from Row(2) to Row(1).
  std::deque<std::string> ticks{"2,4"};
  dialog->AskConditionsToDelete = [&](int) -> std::optional<std::string> {
    std::string t = ticks.front();
    ticks.pop_front();
    return t;
  };
  dialog->btnDeleteClick();
  ASSERT_EQ(dialog->RowCount(), 3);
  EXPECT_EQ(dialog->Row(1)->Text(), QStringLiteral("Mid"));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(dialog->Row(i)->gbCondition->title(), QStringLiteral("Model Condition %1").arg(i + 1));
  // Loading a filter replaces the rows without the message.
  const std::size_t boxes = messages_.boxes.size();
  dialog->LoadFilter(Filters().FindByName("Either"));
  EXPECT_EQ(dialog->RowCount(), 2);
  EXPECT_EQ(messages_.boxes.size(), boxes);
}

TEST_F(ModelFilterDialogTest, DeletingAModelFilterLeavesUnlinkedEntriesInOthers) {
  Load("DATA (ModelFilter, [FilterName FilterLogic])\n{\n"
       "\"Outer\" \"AND\"\n   <SUBDATA ModelCondition>\n   \"Either\"\n   \"Mid\"\n   </SUBDATA>\n}\n");
  auto dialog = Dialog();
  dialog->cbModelFilterName->setCurrentText(QStringLiteral("Either"));
  ASSERT_EQ(dialog->ChosenFilter(), Filters().FindByName("Either"));
  // The confirmation takes its answer from this queue, so it is filled before the click.
  messages_.answers = {KyResultYes};
  dialog->btnDeleteFilterClick();
  EXPECT_EQ(Filters().FindByName("Either"), nullptr);
  TModelFilter* outer = Filters().FindByName("Outer");
  // The count stays at two: the entry for Either is kept in its place as unlinked, and Mid remains
  // after it.
  ASSERT_EQ(outer->EntryCount(), 2);
  EXPECT_TRUE(outer->Entry(0)->IsUnlinked());
  EXPECT_EQ(dialog->cbModelFilterName->count(), 1);
}

}  // namespace model_filter_dialog_test
}  // namespace ky
