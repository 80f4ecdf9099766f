// The LODF window on the offscreen platform over the 118-bus case: a branch chosen at either
// end, a radial branch, an action that does not fit the branch, an aborted matrix run and
// the advanced calculation dialog's checks.
#include "analysis/sensitivity/forms/LODFForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analysis/sensitivity/PTDF.h"
#include "analysis/sensitivity/SingleLODF.h"
#include "case/PowerSystem.h"
#include "foundation/KyEvent.h"
#include "grids/forms/ObjectSelectGridForm.h"
#include "analysis/sensitivity/SensitivityTestCase.h"
#include "analysis/sensitivity/forms/SensitivityFormTest.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"
#include "ui/forms/ChooseBaseObject.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace lodf_form_test {

// Counts the case-data notices the dispatcher hands out.
class TNoticeCounter : public IKyEventResponder {
 public:
  void HandleEvent(const std::shared_ptr<IKyEvent>&) override { ++count; }
  std::atomic<int> count{0};
};

class LODFFormTest : public sensitivity_form_test::SensitivityFormTest {
 protected:
  // Returns once the changes made so far have been told (the dispatch thread hands a change's
  // notice out a moment after it): no notice has come for a while.
  static void WaitForTheChangesToBeTold() {
    using namespace std::chrono_literals;
    auto counter = std::make_shared<TNoticeCounter>();
    ASSERT_TRUE(GetEventDispatcher()->AddResponder(counter, {TKyPSChangeEvent::kCaseDataChanged}));
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    int seen = counter->count;
    auto since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(5ms);
      if (counter->count != seen) {
        seen = counter->count;
        since = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - since >= 300ms) {
        break;
      }
    }
    GetEventDispatcher()->RemoveResponder(counter);
  }

  int Degree(const TBus* bus) const {
    int degree = 0;
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch())
      if (b->IsClosed() && (b->GetFromBus() == bus || b->GetToBus() == bus)) ++degree;
    return degree;
  }
  TTRLine* Branch(bool radial, int skip = 0) const {
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) {
      if (!b->IsClosed()) continue;
      const bool isRadial = Degree(b->GetFromBus()) == 1 || Degree(b->GetToBus()) == 1;
      const bool isMesh = Degree(b->GetFromBus()) > 2 && Degree(b->GetToBus()) > 2;
      if ((radial ? isRadial : isMesh) && skip-- == 0) return b;
    }
    return nullptr;
  }
  int BranchCount() const {
    int count = 0;
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) ++count;
    return count;
  }
};

// The same branch chosen at its to end turns every factor's sign; the grid lists every branch.
TEST_F(LODFFormTest, TheToEndGivesTheOppositeSign) {
  TTRLine* k = Branch(false, 4);
  ASSERT_NE(k, nullptr);
  TLODFForm form(nullptr, *ps_);
  EXPECT_EQ(form.windowTitle(), QString("Line Outage Distribution Factors (LODFs)"));
  EXPECT_FALSE(form.Pages()->isTabVisible(TLODFForm::BusResults));
  EXPECT_FALSE(form.MatrixOptionsPanel()->isVisibleTo(&form));
  form.MethodGroup()->button(KyLinearMethodDC)->click();
  form.ChooseBranch(k, false);
  form.CalculateLODFs();
  std::vector<float> atFrom;
  for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) atFrom.push_back(b->GetLODF());
  EXPECT_FALSE(form.NecessaryInjectionEdit()->text().isEmpty());
  EXPECT_NE(form.NecessaryInjectionEdit()->text(), QString("Line Islands System"));
  EXPECT_FALSE(form.NewAngleEdit()->text().isEmpty());
  EXPECT_EQ(form.LineGrid().RecordCount(), BranchCount());
  Render(form, "LODFForm.png");

  form.ChooseBranch(k, true);
  ASSERT_TRUE(form.ChosenAtToEnd());
  form.CalculateLODFs();
  std::size_t i = 0, nonZero = 0;
  for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch(), ++i) {
    EXPECT_EQ(b->GetLODF(), -atFrom[i]);
    nonZero += atFrom[i] != 0 ? 1 : 0;
  }
  EXPECT_GT(nonZero, 10U);
  EXPECT_TRUE(sink_.boxes.empty());

  // A new window opens on the case's last LODF branch at the end it was chosen at.
  TLODFForm again(nullptr, *ps_);
  EXPECT_EQ(again.ChosenBranch(), k);
  EXPECT_TRUE(again.ChosenAtToEnd());
}

// A radial branch: the islanding box, "Line Islands System" and the angle figures emptied; an
// action that does not fit the branch is told and changed; no branch chosen computes nothing.
TEST_F(LODFFormTest, RadialBranchAndActionThatDoesNotFit) {
  TTRLine* radial = Branch(true);
  ASSERT_NE(radial, nullptr);
  TLODFForm form(nullptr, *ps_);
  form.MethodGroup()->button(KyLinearMethodDC)->click();
  form.ChooseBranch(radial, false);
  form.ActionBox()->setCurrentIndex(KyLODFActionClosure);
  form.CalculateLODFs();
  ASSERT_EQ(sink_.boxes.size(), 2U);
  EXPECT_EQ(WideToUTF8(sink_.boxes[0].Text),
            "This line is presently closed. Outage sensitivities will be calculated instead.");
  EXPECT_EQ(form.ActionBox()->currentIndex(), KyLODFActionOutage);
  EXPECT_EQ(WideToUTF8(sink_.boxes[1].Text).rfind("It appears that outaging this line will island part of the system.\r\n", 0), 0U);
  EXPECT_EQ(form.NecessaryInjectionEdit()->text(), QString("Line Islands System"));
  EXPECT_TRUE(form.AngleFactorEdit()->text().isEmpty());
  EXPECT_TRUE(form.NewAngleEdit()->text().isEmpty());
  EXPECT_EQ(ps_->GetLODFFlowMultiplier(), 0.0);

  sink_.boxes.clear();
  form.ChooseBranch(nullptr, false);
  form.NecessaryInjectionEdit()->clear();
  form.CalculateLODFs();
  EXPECT_TRUE(form.NecessaryInjectionEdit()->text().isEmpty());
  EXPECT_TRUE(sink_.boxes.empty());
}

// Abort after two of four selected branches: the grid still shows all four rows, those not
// reached without factors; the controls come back; refreshing the grids drops the results.
TEST_F(LODFFormTest, AbortKeepsTheRowsOfEveryBranchToProcess) {
  std::vector<TTRLine*> chosen;
  for (int skip : {0, 3, 6, 9}) {
    TTRLine* b = Branch(false, skip);
    ASSERT_NE(b, nullptr);
    b->SetSelected(true);
    chosen.push_back(b);
  }
  // The selection's notice reaches no window opened after it: told while the run below
  // goes, it would stop the run as a change of the case does.
  WaitForTheChangesToBeTold();
  TLODFForm form(nullptr, *ps_);
  form.MethodGroup()->button(KyLinearMethodDC)->click();
  form.SetOutputOption(TLODFForm::LODFMatrix);
  EXPECT_TRUE(form.MatrixOptionsPanel()->isVisibleTo(&form));
  EXPECT_FALSE(form.ChooserPanel()->isVisibleTo(&form));
  EXPECT_EQ(form.LODFPage()->currentIndex(), 1);
  form.SetProcessSet(TLODFForm::SetSelected);
  form.SetMonitorSet(TLODFForm::SetAll);
  bool runningSeen = false;
  form.BeforeMatrixBranch = [&](int done, int) {
    runningSeen = runningSeen || (form.AbortButton()->isEnabled() && !form.CalculateButton()->isEnabled());
    if (done == 2) form.AbortButton()->click();
    return true;
  };
  form.CalculateLODFs();
  EXPECT_TRUE(runningSeen);
  EXPECT_TRUE(form.CalculateButton()->isEnabled());
  EXPECT_FALSE(form.AbortButton()->isEnabled());
  ASSERT_EQ(ps_->LODFMatrixProcessedLines(), chosen);
  TKyLODFMatrixStringGrid& grid = form.MatrixGrid();
  EXPECT_EQ(grid.RecordCount(), 4);
  const int monitored = static_cast<int>(ps_->LODFMatrixMonitoredLines().size());
  EXPECT_GT(monitored, 100);
  EXPECT_GE(grid.ColCount(), monitored + 7);
  const TTRLine* firstMonitored = ps_->LODFMatrixMonitoredLines()[0];
  EXPECT_EQ(grid.GetColHeader(7), UTF8ToWide(firstMonitored->GetDescription(2, true)));
  for (std::size_t r = 0; r < chosen.size(); ++r)
    EXPECT_EQ(chosen[r]->MatrixLODFData() != nullptr, r < 2) << "row " << r;
  Render(form, "LODFFormMatrix.png");

  form.RefreshGrids();
  EXPECT_EQ(grid.RecordCount(), 0);
  EXPECT_TRUE(ps_->LODFMatrixProcessedLines().empty());
  EXPECT_EQ(chosen[0]->MatrixLODFData(), nullptr);
}

// Each set's Select Area/Zone... and Select Lines... follow its choice and open the case's
// area/zone/owner filters and the branches' selection grid.
TEST_F(LODFFormTest, TheSetButtonsFollowTheirChoiceAndOpenTheirWindows) {
  TLODFForm form(nullptr, *ps_);
  form.SetOutputOption(TLODFForm::LODFMatrix);
  std::vector<QString> opened;
  form.RunSetWindow = [&](QDialog& window) { opened.push_back(window.windowTitle()); };
  int branches = 0;
  for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) ++branches;
  for (const bool monitor : {false, true}) {
    SCOPED_TRACE(monitor ? "monitor" : "process");
    const auto choose = [&](int set) { monitor ? form.SetMonitorSet(set) : form.SetProcessSet(set); };
    const struct {
      int Set;
      bool AreaZone;
      bool Lines;
    } rows[] = {{TLODFForm::SetAll, false, false},
                {TLODFForm::SetAreaZone, true, false},
                {TLODFForm::SetSelected, false, true},
                {TLODFForm::SetFilter, false, false}};
    for (const auto& row : rows) {
      choose(row.Set);
      EXPECT_EQ(form.SetButton(monitor, false)->isEnabled(), row.AreaZone) << row.Set;
      EXPECT_EQ(form.SetButton(monitor, true)->isEnabled(), row.Lines) << row.Set;
    }
    opened.clear();
    form.SetButton(monitor, true)->click();  // disabled: nothing opens
    choose(TLODFForm::SetSelected);
    form.SelectSetLines(monitor);
    choose(TLODFForm::SetAreaZone);
    form.SelectSetAreaZone(monitor);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[0].endsWith(" Selection"));
  }
  // The selection grid lists every branch with its Selected field.
  TKyObjectSelectGridForm grid(nullptr, TTRLine::StaticClass(), ps_.get());
  EXPECT_EQ(grid.Grid().RecordCount(), branches);
  EXPECT_EQ(grid.Grid().FieldTypeOfColumn(1), KyFieldTypeSelected);
  Render(grid, "ObjectSelectGrid.png");
}

// A change of the case reaches the window on the main thread: the branches are listed again
// and the chosen one is kept by its key; once it is deleted nothing is chosen.
TEST_F(LODFFormTest, ChangeEventsListTheBranchesAgain) {
  TTRLine* k = Branch(false, 2);
  ASSERT_NE(k, nullptr);
  TLODFForm form(nullptr, *ps_);
  form.ChooseBranch(k, true);
  const auto* list = form.ChooserPanel()->findChild<TfrmBaseReturnString*>();
  ASSERT_NE(list, nullptr);
  // Only pointers are compared: the branch may be freed.
  const auto listed = [list](const TTRLine* b) {
    return list->Model().FirstList().IndexOfObject(b) >= 0 || list->Model().SecondList().IndexOfObject(b) >= 0;
  };
  TTRLine* other = nullptr;
  for (TTRLine* b = ps_->FirstBranch(); b && !other; b = b->NextBranch())
    if (b != k && listed(b)) other = b;
  ASSERT_NE(other, nullptr);
  // The change event reaches the window on a later turn of its loop: wait until it listed
  // the branches again.
  const auto fireAndWaitUntilGone = [&listed](const TTRLine* gone) {
    std::thread worker([] { std::make_shared<TKyPSChangeEvent>(1)->Fire(); });
    worker.join();
    return QTest::qWaitFor([&] { return !listed(gone); }, 30000);
  };
  ASSERT_TRUE(ps_->DeleteBranch(other));
  ASSERT_TRUE(fireAndWaitUntilGone(other));
  EXPECT_EQ(form.ChosenBranch(), k);
  EXPECT_TRUE(form.ChosenAtToEnd());
  ASSERT_TRUE(ps_->DeleteBranch(k));
  ASSERT_TRUE(fireAndWaitUntilGone(k));
  EXPECT_EQ(form.ChosenBranch(), nullptr);
  form.CalculateLODFs();
  EXPECT_TRUE(sink_.boxes.empty());
}

// The dialog: the format enables its own options; a folder that does not exist keeps it
// open; more than 256 columns warns once; its values make the request.
TEST_F(LODFFormTest, AdvancedDialogChecksItsValues) {
  TfrmLODFAdvanced dialog(nullptr);
  EXPECT_TRUE(dialog.MinLODFBox()->isEnabled());
  EXPECT_FALSE(dialog.MaxColumnsBox()->isEnabled());
  dialog.FormatGroup()->button(KyLODFTextMatrix)->click();
  EXPECT_FALSE(dialog.MinLODFBox()->isEnabled());
  EXPECT_FALSE(dialog.OnlyIncreasingBox()->isEnabled());
  EXPECT_TRUE(dialog.MaxColumnsBox()->isEnabled());
  dialog.MaxColumnsBox()->setValue(300);
  dialog.MaxColumnsBox()->setValue(400);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(sink_.boxes[0].Text).find("more than 256"), std::string::npos);
  Render(dialog, "LODFAdvanced.png");

  const std::filesystem::path folder = test::UniqueTempPath("lodf_advanced");
  std::filesystem::create_directories(folder);
  dialog.SetFileName(QString::fromStdString((folder / "missing" / "lodf.csv").string()));
  dialog.done(KyResultOK);
  EXPECT_EQ(sink_.boxes.size(), 2U);
  EXPECT_EQ(dialog.result(), 0);
  dialog.SetFileName(QString::fromStdString((folder / "lodf.csv").string()));
  dialog.NumberFormatGroup()->button(KyLODFNumberFixed)->click();
  dialog.DecimalsBox()->setValue(6);
  dialog.done(KyResultOK);
  EXPECT_EQ(dialog.result(), KyResultOK);
  const TLODFTextFilesRequest request = dialog.Request();
  EXPECT_EQ(request.Format, KyLODFTextMatrix);
  EXPECT_EQ(request.MaxColumns, 400);
  EXPECT_EQ(request.Pairs.NumberFormat, KyLODFNumberFixed);
  EXPECT_EQ(request.Pairs.Decimals, 6);
  EXPECT_EQ(request.FileName, (folder / "lodf.csv").string());
  std::filesystem::remove_all(folder);
}

}  // namespace lodf_form_test
}  // namespace ky
