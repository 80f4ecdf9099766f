// The contingency forms on the offscreen platform: the record's own post-contingency file
// chosen in the Qt file dialog that the front end installs, the name filters it is given,
// and the progress window of the violation sensitivities.
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "case/forms/CTGProgress.h"
#include "case/forms/FileDialogs.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace contingency_forms_test {

constexpr std::uint16_t kCtgFileName = 625;

class ContingencyFormsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    previous_ = GetKyFileDialogs();
    InstallQtFileDialogs(nullptr);
    record_ = ps_.CTGSet().Add(std::make_unique<TCtgRec>("Out", &ps_));
  }
  void TearDown() override {
    SetKyFileDialogs(previous_);
    FormsTest::TearDown();
  }
  // Clicks the record's file field; the dialog that opens is answered by Answer.
  void Click(std::function<void(QFileDialog&)> answer) {
    QTimer::singleShot(0, [answer] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      answer(*dialog);
    });
    bool ask = false;
    std::u16string yes, no;
    record_->Toggle(kCtgFileName, 0, false, false, ask, yes, no, "");
  }

  IKyFileDialogs* previous_ = nullptr;
  TOPFSystem ps_{"Forms"};
  TCtgRec* record_ = nullptr;
};

TEST(ContingencyFormsFilters, FiltersBecomeQtNameFilters) {
  struct TRow {
    const char* Filter;
    QStringList Expected;
  };
  const TRow rows[] = {
      {"Auxiliary File (*.aux)|*.aux|All Files (*.*)|*.*", {"Auxiliary File (*.aux)", "All Files (*.*)"}},
      {"Text|*.txt;*.csv", {"Text (*.txt *.csv)"}},
      {"|*.aux", {"*.aux"}},
      {"No pattern||Cases|*.kyb", {"Cases (*.kyb)"}},
      {"", {}},
  };
  for (const TRow& row : rows) EXPECT_EQ(QtNameFilters(row.Filter), row.Expected) << row.Filter;
}

// A click chooses the record's own file in the dialog; Cancel keeps the file chosen.
TEST_F(ContingencyFormsTest, AClickChoosesThePostContingencyFileAndCancelKeepsIt) {
  const std::filesystem::path file = dir_ / "post.aux";
  std::ofstream(file) << "DATA (Bus, [BusNum])\n{\n}\n";
  QString title;
  QStringList filters;
  Click([&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    filters = dialog.nameFilters();
    dialog.selectFile(QString::fromStdString(file.string()));
    static_cast<QDialog&>(dialog).accept();
  });
  EXPECT_EQ(title, "Post-Contingency Auxiliary File");
  ASSERT_FALSE(filters.isEmpty());
  EXPECT_EQ(filters.first(), "Auxiliary File (*.aux)");
  EXPECT_EQ(record_->CtgFileName, file.string());

  Click([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(record_->CtgFileName, file.string());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The bar follows the violation sensitivities pass to its end; closing the window by hand
// leaves later reports harmless.
TEST_F(ContingencyFormsTest, TheProgressWindowFollowsTheViolationSensitivities) {
  TBus* one = test::AddTestBus(ps_, 1);
  TBus* two = test::AddTestBus(ps_, 2);
  TTRLine* line = test::AddTestLine(ps_, one, two, 0.1);
  TLimitViolChain chain;
  new TLimitViol(&ps_, line, one, 1, 0, 120, 100, chain.Tail());
  new TLimitViol(&ps_, line, one, -1, 0, 110, 100, chain.Tail());
  record_->TakeViolations(ps_, chain);

  TCTGProgressWindow progress(nullptr, "Violation Sensitivities");
  ASSERT_NE(progress.Form(), nullptr);
  EXPECT_TRUE(progress.Form()->isVisible());
  EXPECT_EQ(progress.Form()->windowTitle(), "Violation Sensitivities");
  DetermineViolationSensitivities(
      ps_,
      [](TPowerSystem&, TCtgRec&, TKyObject*, float& otdf, float& ptdf) {
        otdf = 0.5F;
        ptdf = 0.25F;
        return true;
      },
      progress.Callback());
  EXPECT_EQ(progress.Form()->ProgressBar1()->maximum(), 2);
  EXPECT_EQ(progress.Form()->ProgressBar1()->value(), 2);
  EXPECT_EQ(progress.Form()->panTop()->text(), "2 of 2");
  EXPECT_FLOAT_EQ(record_->ViolationChain.Head()->PTDF, 0.25F);
  EXPECT_FLOAT_EQ(record_->ViolationChain.Head()->Next->PTDF, -0.25F);

  progress.Report(7, 3);  // past the total: the bar stops at its end
  EXPECT_EQ(progress.Form()->ProgressBar1()->value(), 3);
  progress.Form()->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(progress.Form(), nullptr);
  progress.Report(1, 2);

  // A text stands above the count.
  const QString text = "Determining the Sensitivities for all the violations of each contingency";
  TCTGProgressWindow described(nullptr, "Sensitivity Calculation Progress", text);
  described.Report(1, 4);
  EXPECT_EQ(described.Form()->panTop()->text(), text + "\n1 of 4");
  EXPECT_TRUE(described.Form()->grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_progress_text.png"));
}

}  // namespace contingency_forms_test
}  // namespace ky
