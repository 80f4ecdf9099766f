// The case's object chooser over the bundled IEEE 14-bus example, on the offscreen platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

#include "case/OPFSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "files/AuxFileLoader.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Area.h"
#include "objects/KyLabels.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace choose_ky_object_test {

// Reads the rows from the list's model in their current order, so the result follows the sort
// choice and any filtering in force.
std::vector<std::string> Texts(const TfrmBaseReturnString& chooser) {
  std::vector<std::string> texts;
  for (const TKyChooserItem& item : chooser.GetFirstListStrings().Items()) texts.push_back(WideToUTF8(item.Text));
  return texts;
}

class ChooseKyObjectTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    SetKyMessageSink(&sink);
    // These settings live outside the dialog and survive it, as the sort choice checked in the
    // first test shows. Without the reset, one test's choice would decide the row texts of the
    // next.
    ChooserDisplaySettings() = TKyChooserDisplaySettings();
    CaseChooserDefaults() = TKyCaseChooserDefaults();
    TKyGenericDataModel* model = &ps;
    std::string error;
    test::TRecordingLog log;
    ASSERT_TRUE(LoadAuxFile(std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux", model,
                            KyAuxFileKindAux, &log, error))
        << error;
  }
  // Looks through the near bus's connections, so the order of the two numbers does not matter. It
  // answers the first match, or null if the buses are not joined; the near bus itself must exist.
  TTRLine* Branch(int from, int to) {
    for (const TConnection& c : ps.GetBusByNumber(from)->Connections())
      if (c.FarBus == ps.GetBusByNumber(to)) return c.GetBranch();
    return nullptr;
  }

  test::TProgramCaptions captions;
  test::TQueuedAnswerSink sink;
  TOPFSystem ps{"IEEE 14"};
};

// Buses padded to the number width; found by number, by name and by label; the chosen bus
// is the answer.
TEST_F(ChooseKyObjectTest, BusesByNumberNameAndLabel) {
  ps.CreateLabelManager();
  // Bus 5 is the only bus given a label, which leaves a single row in label mode.
  ps.LabelManager()->AddLabel("North", ps.GetBusByNumber(5), true);
  ky::testing::WhenModal([this](QWidget* modal) {
    auto* chooser = dynamic_cast<TfrmReturnObject*>(modal);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->windowTitle(), QString("Choose a ") +
                                          QString::fromStdU16String(TBus::StaticClass().objectNamePretty()));
    const std::vector<std::string> texts = Texts(*chooser);
    ASSERT_EQ(texts.size(), 14U);
    // Numbers are padded to two characters because the largest is 14: bus 1 gets a leading blank
    // and bus 10 does not.
    EXPECT_EQ(texts[0], " 1 (Bus 1     HV) [138 kV]");
    EXPECT_EQ(texts[9].substr(0, 3), "10 ");
    // Typing alone moves the selection; no row is clicked.
    chooser->memoNear->setText("13");
    EXPECT_EQ(chooser->GetSelectedObject(), ps.GetBusByNumber(13));
    chooser->rbNameNum->click();
    EXPECT_EQ(Texts(*chooser)[0], "Bus 1     HV ( 1) [138 kV]");
    // The search ignores case: "bus 7" finds "Bus 7".
    chooser->memoNear->setText("bus 7");
    EXPECT_EQ(chooser->GetSelectedObject(), ps.GetBusByNumber(7));
    ASSERT_FALSE(chooser->rbLabel->isHidden());
    chooser->rbLabel->click();
    // Sorting by label drops the buses without one, so 14 rows become 1. The quotes belong to the
    // row text, and the search below therefore starts with one.
    EXPECT_EQ(Texts(*chooser), (std::vector<std::string>{"'North' [138 kV]"}));
    chooser->memoNear->setText("'no");
    chooser->btnOK->click();
  });
  EXPECT_EQ(ChooseObjectOfClass(&ps, &TBus::StaticClass(), nullptr), ps.GetBusByNumber(5));
  // The choice made in the closed dialog is kept for the next one.
  EXPECT_EQ(ChooserDisplaySettings().SortChoice, KySortByLabel);

  ky::testing::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(ChooseObjectOfClass(&ps, &TBus::StaticClass(), nullptr), nullptr);
}

// A branch is listed from both ends, and either row answers the same branch; in pair mode
// it is a near bus and a far bus with circuit.
TEST_F(ChooseKyObjectTest, BranchFromEitherEndAndAsAPair) {
  // Built and read directly, without being run as a modal dialog, so no handler is needed.
  TfrmReturnObject chooser(nullptr, &ps, &TTRLine::StaticClass());
  chooser.SetSingleListOnly(true);
  chooser.Initialize();
  EXPECT_FALSE(chooser.SecondListShown());
  TTRLine* branch = Branch(1, 2);
  std::vector<int> rows;
  // Rows are matched by object and not by text, since the two rows of a branch read differently:
  // one starts with bus 1, the other with bus 2.
  for (int row = 0; row < chooser.GetFirstListStrings().Count(); ++row)
    if (chooser.GetFirstListStrings().Object(row) == branch) rows.push_back(row);
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(chooser.GetItemText(rows[0]).substr(0, 2), " 1");
  EXPECT_EQ(chooser.GetItemText(rows[1]).substr(0, 2), " 2");
  for (int row : rows) {
    chooser.Model().SetCurrentRow(row);
    EXPECT_EQ(chooser.GetSelectedObject(), branch);
  }

  ky::testing::WhenModal([](QWidget* modal) {
    auto* pair = dynamic_cast<TfrmReturnObject*>(modal);
    ASSERT_NE(pair, nullptr);
    EXPECT_TRUE(pair->SecondListShown());
    EXPECT_EQ(pair->GetFirstListStrings().Count(), 14);  // the buses
    // Bus 2 is found although its row starts with a padding blank that is not typed.
    pair->memoNear->setText("2 (");
    EXPECT_EQ(pair->panToText->text(), QString("Select Far Bus, CKT"));
    // The far rows of bus 2: buses 1, 3, 4 and 5, one circuit each.
    EXPECT_EQ(pair->Model().SecondList().Count(), 4);
    // The first far row of bus 2 is bus 1, hence the expected branch 2-1.
    pair->Model().SetSecondCurrentRow(0);
    pair->btnOK->click();
  });
  // Filled by the call: the near bus comes back here, while the branch is the return value.
  TKyObject* nearBus = nullptr;
  TKyObject* chosen = TfrmReturnKyObject::ChooseObjectPair(TfrmReturnObject::Factory(), &ps,
                                                           &TTRLine::StaticClass(), {}, nullptr, nearBus);
  EXPECT_EQ(nearBus, ps.GetBusByNumber(2));
  EXPECT_EQ(chosen, Branch(2, 1));
}

// Device kinds, nominal voltages off, excluded objects (also after a refill), no model and
// no type.
TEST_F(ChooseKyObjectTest, DeviceKindsExclusionsAndMissingInput) {
  TfrmReturnObject loads(nullptr, &ps, &TBus::StaticClass(), 2);
  // Bus 9 has a load, so excluding it really shortens the list, from 11 to 10.
  loads.SetExcludedObjects({ps.GetBusByNumber(9)});
  loads.Initialize();
  const std::vector<std::string> texts = Texts(loads);
  EXPECT_EQ(texts.size(), 10U);  // 11 buses with loads, one excluded
  for (const TKyChooserItem& item : loads.GetFirstListStrings().Items())
    EXPECT_TRUE(static_cast<TBus*>(item.Object)->HasLoad());
  EXPECT_TRUE(loads.windowTitle().endsWith(
      " : " + QString::fromStdU16String(TBusLoad::StaticClass().objectNamePretty())));
  loads.SetShowNominalVoltage(false);
  // The first row is bus 2, since bus 1 has no load. The rows already listed lose their voltage at
  // once.
  EXPECT_EQ(Texts(loads)[0], " 2 (Bus 2     HV)");
  // This kind lifts the restriction to buses with loads and refills the list: 14 buses less the
  // excluded one give 13.
  loads.SetDeviceKind(&ps, &TBus::StaticClass(), 255);
  EXPECT_EQ(loads.GetFirstListStrings().Count(), 13);
  EXPECT_EQ(loads.GetFirstListStrings().IndexOfObject(ps.GetBusByNumber(9)), -1);

  // Without a model the list stays empty and the selection answers null or empty text.
  TfrmReturnObject none(nullptr, nullptr, &TBus::StaticClass());
  none.Initialize();
  EXPECT_EQ(none.GetFirstListStrings().Count(), 0);
  EXPECT_EQ(none.GetSelectedObject(), nullptr);
  EXPECT_EQ(none.GetSelectedText(), "");
  TfrmReturnObject noClass(nullptr, &ps, nullptr);
  noClass.Initialize();
  EXPECT_EQ(noClass.GetFirstListStrings().Count(), 0);
  TKyObject* first = nullptr;
  EXPECT_EQ(noClass.GetSelectedPair(first), nullptr);
}

// Numbers in a range text start selected; OK answers the chosen numbers, Cancel the start
// text.
TEST_F(ChooseKyObjectTest, ObjectNumbers) {
  int preselected = 0;
  ky::testing::WhenModal([&](QWidget* modal) {
    auto* chooser = dynamic_cast<TfrmReturnObject*>(modal);
    ASSERT_NE(chooser, nullptr);
    // Copied out while the dialog is open and checked after the call has returned.
    preselected = chooser->GetSelectionCount();
    static_cast<QDialog*>(modal)->reject();
  });
  // Starts empty, so the "1-3" found after Cancel can only have come from the start text passed
  // in.
  std::string numbers;
  ChooseObjectNumbers(&ps, &TBus::StaticClass(), nullptr, "1-3", numbers);
  EXPECT_EQ(preselected, 3);
  EXPECT_EQ(numbers, "1-3");

  ky::testing::WhenModal([](QWidget* modal) {
    auto* chooser = dynamic_cast<TfrmReturnObject*>(modal);
    ASSERT_NE(chooser, nullptr);
    chooser->memoNear->setText("14");  // the search makes row 14 the only selected one
    // Adds the first row to the selection without clearing the row of bus 14. Buses 1 to 3,
    // selected at the start, are down to bus 1 by this step.
    chooser->Model().ApplyRowSelection(0, false, true);
    chooser->btnOK->click();
  });
  ChooseObjectNumbers(&ps, &TBus::StaticClass(), nullptr, "1-3", numbers);
  // The numbers come in list order, not in the order chosen, and replace the "1-3" left from the
  // first call.
  EXPECT_EQ(numbers, "1,14");
}

}  // namespace choose_ky_object_test
}  // namespace ky
