// The renumbering windows and the topology comparison window on the offscreen platform:
// controls without a oneline, refusals that only inform, the list emptied after renumbering,
// the counts on the tabs and the grids a send takes.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "case/basecase/BaseCase.h"
#include "case/tools/BusGroupSwap.h"
#include "case/OPFSystem.h"
#include "files/AuxFileLoader.h"
#include "grids/GridTestSupport.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/forms/RenumberForms.h"
#include "grids/forms/TopologyCompareForm.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace renumber_forms_test {

class RenumberFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSink_ = SetKyMessageSink(&sink_);
    TKyGenericDataModel* model = &ps_;
    std::string error;
    test::TRecordingLog log;
    ASSERT_TRUE(LoadAuxFile(std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux", model,
                            KyAuxFileKindAux, &log, error))
        << error;
  }
  void TearDown() override {
    ClearBaseCase(nullptr, false);
    SetKyMessageSink(previousSink_);
  }

  grid_test_support::TGridEnvironment environment_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  TOPFSystem ps_{"IEEE 14"};
};

TEST_F(RenumberFormsTest, BusWindowWithoutOnelineChangesOnlyTheCaseAndInformsWithoutSwaps) {
  ps_.BusSwapListSource = KyBusSwapSourceOneline;
  auto* form = new TBusNumberSwapListForm(nullptr, ps_);
  EXPECT_EQ(form->windowTitle(), QString("Renumber Buses"));
  EXPECT_FALSE(form->Sources()->button(KyBusSwapSourceOneline)->isEnabled());
  EXPECT_FALSE(form->Sources()->button(KyBusSwapSourceFreshen)->isEnabled());
  EXPECT_TRUE(form->Sources()->button(KyBusSwapSourceAll)->isChecked());
  EXPECT_FALSE(form->ChangeOptionsBox()->isEnabled());
  EXPECT_TRUE(form->ChangeOptions()->button(KyBusSwapChangeCase)->isChecked());
  EXPECT_FALSE(form->FileEdit()->isEnabled());
  // Narrowed as far as it goes, every control keeps the room it needs.
  form->show();
  form->resize(300, form->height());
  for (const QWidget* control : {static_cast<QWidget*>(form->ChangeOptionsBox()), static_cast<QWidget*>(form->BrowseButton()),
                                 static_cast<QWidget*>(form->Sources()->button(KyBusSwapSourceFiltered)->parentWidget())})
    EXPECT_GE(control->width(), control->minimumSizeHint().width()) << control->metaObject()->className();
  EXPECT_GE(form->ChangeOptionsBox()->height(), form->ChangeOptionsBox()->minimumSizeHint().height());
  if (const char* folder = std::getenv("KY_WINDOW_PICTURES"))
    form->grab().save(QString::fromLatin1(folder) + "/renumber-buses.png");

  form->SetupButton()->click();
  EXPECT_EQ(form->Tool().Grid().RecordCount(), 14);
  // An ambiguous record is drawn in the highlight colour, the others are not.
  ps_.BusSwapList().FindByPresentNumber(2)->Ambiguous = 1;
  const QAbstractItemModel* model = form->GridView().model();
  EXPECT_TRUE(model->index(1, 1).data(Qt::BackgroundRole).isValid());
  EXPECT_FALSE(model->index(0, 1).data(Qt::BackgroundRole).isValid());
  form->ChangeButton()->click();
  EXPECT_EQ(sink_.boxes.size(), 1U);  // nothing to swap: told, nothing asked
  EXPECT_NE(ps_.GetBusByNumber(14), nullptr);
  form->close();  // stores the choices and frees the window
  EXPECT_EQ(ps_.BusSwapChangeOption, KyBusSwapChangeCase);
}

TEST_F(RenumberFormsTest, GroupWindowRenumbersAndEmptiesItsList) {
  auto form = std::make_unique<TfrmAreaZoneSubSwap>(nullptr, ps_);
  form->setAttribute(Qt::WA_DeleteOnClose, false);
  EXPECT_EQ(form->width(), 441);
  EXPECT_FALSE(form->Sources()->button(KyGroupSwapSourceFreshen)->isEnabled());
  EXPECT_FALSE(form->RenumberOptionsBox()->isEnabled());
  EXPECT_TRUE(form->RenumberOptions()->button(KyGroupSwapRenumberCase)->isChecked());
  form->Sources()->button(KyGroupSwapSourceFile)->click();
  EXPECT_FALSE(form->TypesBox()->isEnabled());
  EXPECT_TRUE(form->FileEdit()->isEnabled());
  form->Sources()->button(KyGroupSwapSourceAll)->click();
  form->ZonesBox()->setChecked(false);
  form->SetupButton()->click();
  ASSERT_EQ(ps_.BusGroupSwapList().Count(), 1);  // the one area
  ps_.BusGroupSwapList().Get(0)->NewNumber = 3;
  form->RenumberButton()->click();
  EXPECT_TRUE(ps_.BusGroupSwapList().Empty());
  EXPECT_EQ(form->Tool().Grid().RecordCount(), 0);
  ASSERT_NE(ps_.GetAreaByNumber(3), nullptr);
}

TEST_F(RenumberFormsTest, TopologyWindowCountsOnItsTabsAndSendsTheChosenGrids) {
  SetPresentAsBaseCase(ps_, KyBaseCaseKeyPrimary);
  TBus* bus = ps_.GetBusByNumber(14);
  ASSERT_TRUE(ps_.DeleteObject(bus));
  auto form = std::make_unique<TfrmBaseCaseTopologyCompare>(nullptr, GetBaseCase(), ps_);
  form->setAttribute(Qt::WA_DeleteOnClose, false);
  EXPECT_GE(form->minimumWidth(), 730);
  EXPECT_EQ(form->RemovedTabs()->tabText(KyTopoBuses), QString("Buses (1)"));
  EXPECT_EQ(form->RemovedTabs()->tabText(KyTopoBranches), QString("Branches (2)"));
  EXPECT_EQ(form->BothTabs()->tabText(KyTopoBuses), QString("Buses (13)"));
  EXPECT_EQ(form->AddedTabs()->tabText(KyTopoBuses), QString("Buses (0)"));
  EXPECT_EQ(form->SummaryTable()->item(0, 2)->text(), QString("Removed"));
  EXPECT_EQ(form->SummaryTable()->item(1, 0)->text(), QString("Bus"));
  EXPECT_EQ(form->SummaryTable()->item(1, 2)->text(), QString("1"));
  // The same case name: the short memo texts.
  EXPECT_TRUE(form->Memo(1)->toPlainText().startsWith("Elements which exist in the base case, but not"));

  const std::vector<TKyStringGrid*> removed = form->GridsToSend(KyTopologySendRemoved);
  ASSERT_EQ(removed.size(), 15U);
  EXPECT_EQ(removed.back()->RecordCount(), 1);  // the buses come last
  EXPECT_EQ(form->GridsToSend(KyTopologySendAll).size(), 45U);

  // Only the removed elements, keyed by names: the bus, its load and its branches go.
  form->SendOption()->setCurrentIndex(KyTopologySendRemoved);
  const std::string file = test::UniqueTempPath("topology_removed.aux").string();
  ASSERT_TRUE(form->SaveToAuxFile(file, true));
  std::ifstream in(file, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(written.find("Delete(Bus, SELECTED);"), std::string::npos);
  EXPECT_NE(written.find("\"Bus 14    LV_138\" \"YES\""), std::string::npos);
  EXPECT_EQ(written.find(", CREATE)"), std::string::npos) << written;  // nothing added
  std::filesystem::remove(file);

  // The swap list from the base case: each bus still in the case maps to its own number;
  // the deleted one, unmatched, is left out.
  form->SetupSwapButton()->click();
  ASSERT_EQ(form->SwapGrid().RecordCount(), 13);
  EXPECT_EQ(ps_.BusSwapList().FindByPresentNumber(14), nullptr);
  EXPECT_EQ(ps_.BusSwapList().FindByPresentNumber(13)->NewNumber, 13);
}

}  // namespace renumber_forms_test
}  // namespace ky
