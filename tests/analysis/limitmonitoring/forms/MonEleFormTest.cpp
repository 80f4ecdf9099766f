// The limit monitoring window on the offscreen platform: the settings panel writes the
// current limit group, "Elements to Show" and the group settings decide the grids' rows,
// the window opens again as it was left, and the settings file reads back.
#include "analysis/limitmonitoring/forms/MonEleForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "objects/FieldTypeTable.h"
#include "network/interfaces/InterfaceCase.h"
#include "options/ApplicationOptions.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky::test {
namespace mon_ele_form_test {

class MonEleFormTest : public InterfaceCaseTest {
 protected:
  // The settings file needs the option types and the element types' SUBDATA.
  static void SetUpTestSuite() {
    RegisterAllOptionClasses();
    RegisterNetworkAuxSubDataHandlers();
  }
  TLimitSet* Summer() {
    TLimitSet* summer = ps_.FindLimitSetByName("Summer");
    if (summer) return summer;
    summer = ps_.AddDefaultLimitSet("Summer");
    summer->SetPULimits(0.97F, 1.05F);
    const auto group = static_cast<std::int16_t>(summer->GetNumber());
    EXPECT_TRUE(B(3)->SetLimitGroup(group));
    EXPECT_TRUE(B(4)->SetLimitGroup(group));  // 0.96 pu: low
    return summer;
  }
  TProgramCaptions captions_;
  TQueuedAnswerSinkScope user_;
};

TEST_F(MonEleFormTest, ThePanelWritesTheCurrentGroupAndTheCountsFollow) {
  TLimitSet* summer = Summer();
  LimitMonitoringViewOf(ps_).GroupIndex = 1;
  TMonEleForm form(nullptr, ps_);
  ASSERT_EQ(form.CurrentGroup(), summer);
  EXPECT_EQ(form.LimitGroupName()->currentText(), QStringLiteral("Summer"));
  EXPECT_DOUBLE_EQ(form.BusLowPU()->value(), 0.97);
  EXPECT_EQ(form.CountLabel(0)->text(), QStringLiteral("    1")) << "one low bus, five characters wide";

  // Zero typed as the line percentage is stored as 0.00001 percent.
  form.LinePercent()->setValue(0);
  Q_EMIT form.LinePercent()->editingFinished();
  EXPECT_FLOAT_EQ(summer->GetLinePercent(), 0.0000001F);
  form.InterfacePercent()->setValue(85);
  Q_EMIT form.InterfacePercent()->editingFinished();
  EXPECT_FLOAT_EQ(summer->GetInterfacePercent(0), 0.85F);
  form.BusLowPU()->setValue(0.95);
  Q_EMIT form.BusLowPU()->editingFinished();
  EXPECT_FLOAT_EQ(summer->GetPULow(), 0.95F);
  EXPECT_EQ(form.Counts().LowVoltage, 0) << "0.96 pu is within the new limit";

  // The monitored buses: a disabled group's buses leave the list.
  form.ElementsShownButton(TLimitElementsShown::Monitored)->click();
  EXPECT_EQ(LimitMonitoringViewOf(ps_).ElementsShown, TLimitElementsShown::Monitored);
  EXPECT_EQ(form.Grid(TMonEleForm::Buses).RecordCount(), 5);
  form.Disabled()->click();
  EXPECT_TRUE(summer->GetDisabled());
  EXPECT_EQ(form.Grid(TMonEleForm::Buses).RecordCount(), 3);

  // A bus moved into another group in the bus grid changes the counts at once.
  summer->SetDisabled(false);
  summer->SetPULimits(0.99F, 1.05F);
  form.ShowLimitGroup();
  form.UpdateViolationCounts();
  EXPECT_EQ(form.Counts().LowVoltage, 1);
  TKyStringGrid& buses = form.Grid(TMonEleForm::Buses);
  const int col = buses.FindColumn(*FindFieldTypeByVariableName("LSName"), 0);
  ASSERT_GE(col, 1);
  const int row = buses.FindRecordRow(B(2));
  ASSERT_GE(row, 1);
  buses.SetCurrentCell(col, row);
  buses.GridSetEditText(col, row, "Summer");
  int enter = 13;
  buses.GridKeyDown(enter, 0);
  EXPECT_EQ(B(2)->GetLimitGroup(), summer->GetNumber());
  EXPECT_EQ(form.Counts().LowVoltage, 2) << "bus 2 at 0.98 pu is low in its new group";
  EXPECT_EQ(form.CountLabel(0)->text(), QStringLiteral("    2"));

  // A group inserted in the limit group grid joins the panel's list.
  form.ShowPage(TMonEleForm::LimitGroups);
  const int groups = form.LimitGroupName()->count();
  form.Grid(TMonEleForm::LimitGroups).DoInsert();
  EXPECT_EQ(form.LimitGroupName()->count(), groups + 1);
  EXPECT_EQ(form.LimitGroupName()->itemText(groups), QStringLiteral("New0"));
  // Refreshed, the grid shows its current row's group in the panel.
  form.SelectLimitGroup(1);
  form.Grid(TMonEleForm::LimitGroups).SetCurrentCell(1, 2);
  form.Grid(TMonEleForm::LimitGroups).RefreshData();
  EXPECT_EQ(form.CurrentGroup(), summer);
  EXPECT_EQ(form.LimitGroupName()->currentText(), QStringLiteral("Summer"));

  // A click on a row shows its element's group.
  form.SelectLimitGroup(B(1)->GetLimitGroup());
  EXPECT_EQ(form.LimitGroupName()->currentIndex(), 0);
  EXPECT_FALSE(form.Disabled()->isChecked());
}

TEST_F(MonEleFormTest, TheWindowOpensAgainAsItWasLeft) {
  Summer();
  QPointer<TMonEleForm> form = ShowLimitMonitoringForm(nullptr, ps_);
  ASSERT_TRUE(form);
  EXPECT_EQ(ShowLimitMonitoringForm(nullptr, ps_), form.data()) << "a second open brings the window forward";
  form->ShowPage(TMonEleForm::ZoneReporting);
  EXPECT_EQ(form->Grid(TMonEleForm::ZoneReporting).RecordCount(), 3);
  form->ElementsShownButton(TLimitElementsShown::Violating)->click();
  form->resize(1100, 700);
  const QPixmap shot = form->grab();
  EXPECT_TRUE(shot.save(QString::fromStdString(UniqueTempPath("limit_monitoring.png").string())));
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(form);

  TMonEleForm again(nullptr, ps_);
  EXPECT_EQ(again.CurrentPage(), TMonEleForm::ZoneReporting);
  EXPECT_TRUE(again.ElementsShownButton(TLimitElementsShown::Violating)->isChecked());
  again.ShowPage(TMonEleForm::Buses);
  EXPECT_EQ(again.Grid(TMonEleForm::Buses).RecordCount(), 1) << "only the low bus";
}

// The branch grid's name columns show bus and limit group names of twelve characters whole.
TEST_F(MonEleFormTest, TheBusAndBranchGridsShowWholeNames) {
  for (int n = 1; n <= ps_.BusCount(); ++n) B(n)->SetName("Northwest " + std::to_string(10 + n));
  for (TArea* area : ps_.Areas()) area->SetName("Southeast " + std::to_string(10 + area->GetNumber()));
  ps_.GetLimitSetByIndex(0)->SetName("Summer Peaks");
  const struct {
    TMonEleForm::TPage page;
    int names;  // the bus, area and limit group name columns the page shows
    const char* picture;
  } pages[] = {{TMonEleForm::Buses, 3, "limit_monitoring_buses.png"},
               {TMonEleForm::Lines, 3, "limit_monitoring_lines.png"}};
  for (const auto& row : pages) {
    SCOPED_TRACE(row.picture);
    TMonEleForm form(nullptr, ps_);
    form.ShowPage(row.page);
    form.resize(1100, 500);
    form.show();
    QApplication::processEvents();
    TKyStringGrid& grid = form.Grid(row.page);
    ASSERT_GE(grid.RecordCount(), 1);
    int names = 0;
    for (int col = 1; col < grid.ColCount(); ++col) {
      const std::string var = KyObjectFieldVariableName(grid.FieldTypeOfColumn(col), 0);
      if (var != "BusName" && var != "AreaName" && var != "LSName") continue;
      ++names;
      EXPECT_GE(grid.ColWidth(col), grid.MeasureColumnWidth(col)) << var << " at column " << col;
    }
    EXPECT_EQ(names, row.names);
    EXPECT_TRUE(form.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/" + row.picture)));
  }
}

TEST_F(MonEleFormTest, TheSettingsFileReadsBackIntoTheSameMonitoring) {
  TLimitSet* summer = Summer();
  summer->SetLinePercent(0.8F);
  B(2)->SetLimitGroup(-1);
  Area(2)->SetReportLimits(false);
  TMonEleForm form(nullptr, ps_);
  const std::filesystem::path file = UniqueTempPath("monitoring.aux");
  ASSERT_TRUE(form.SaveSettings(file.string(), 0));

  summer->SetLinePercent(1.0F);
  summer->SetPULimits(0.9F, 1.1F);
  B(2)->SetLimitGroup(1);
  B(4)->SetLimitGroup(1);
  Area(2)->SetReportLimits(true);
  ASSERT_TRUE(form.LoadSettings(file.string()));
  EXPECT_FLOAT_EQ(summer->GetLinePercent(), 0.8F);
  EXPECT_FLOAT_EQ(summer->GetPULow(), 0.97F);
  EXPECT_EQ(B(2)->GetLimitGroup(), -1);
  EXPECT_EQ(B(4)->GetLimitGroup(), summer->GetNumber());
  EXPECT_FALSE(Area(2)->GetReportLimits());
  std::filesystem::remove(file);

  // A file that cannot be written is reported, not passed over.
  EXPECT_FALSE(form.SaveSettings((file.parent_path() / "no_such_folder" / "x.aux").string(), 0));
  EXPECT_FALSE(user_.sink.boxes.empty());
}

TEST_F(MonEleFormTest, TheGridsImportAMonitoredElementsFileOnceTheOverwriteIsConfirmed) {
  Summer();
  TMonEleForm form(nullptr, ps_);
  for (TMonEleForm::TPage page : {TMonEleForm::Buses, TMonEleForm::Lines, TMonEleForm::LimitGroups}) {
    const TKyMenuItem* load = form.Grid(page).LocalMenu().Find("KYS_PMI_Load");
    ASSERT_TRUE(load) << page;
    EXPECT_TRUE(load->Find("KYS_PMI_Monitoringmonfile")) << page;
  }
  form.SetElementsShown(TLimitElementsShown::Monitored);
  ASSERT_EQ(form.Grid(TMonEleForm::Buses).RecordCount(), 5);
  const std::filesystem::path file = UniqueTempPath("import.mon");
  std::ofstream(file) << "Bus 4\nBranch 3 4 '1'\n";

  // No: nothing is read.
  user_.sink.answers = {KyResultNo};
  EXPECT_FALSE(form.ImportMonitoredElementsFile(file.string()));
  EXPECT_EQ(form.Grid(TMonEleForm::Buses).RecordCount(), 5);
  // Yes: only the named elements stay monitored and the counts follow.
  user_.sink.answers = {KyResultYes};
  EXPECT_TRUE(form.ImportMonitoredElementsFile(file.string()));
  EXPECT_EQ(user_.sink.boxes.back().Buttons, KyBtnYes | KyBtnNo);
  EXPECT_EQ(form.Grid(TMonEleForm::Buses).RecordCount(), 1);
  EXPECT_EQ(form.Grid(TMonEleForm::Buses).GetRecord(1), B(4));
  EXPECT_EQ(B(4)->GetLimitGroup(), Summer()->GetNumber());
  EXPECT_LT(B(3)->GetLimitGroup(), 0);
  EXPECT_GT(l34_->GetLimitGroup(), 0);
  EXPECT_LT(l12_->GetLimitGroup(), 0);
  EXPECT_EQ(form.Counts().LowVoltage, 1) << "bus 4 at 0.96 pu";
  std::filesystem::remove(file);
}

// The window's second file type: the monitored elements saved as a .mon file come back
// through the import over a scrambled monitoring; a file that cannot be written is shown.
TEST_F(MonEleFormTest, MonitoredElementsSavedByTheWindowComeBackThroughTheImport) {
  TLimitSet* summer = Summer();
  B(2)->SetLimitGroup(-1);
  l12_->SetLimitGroup(static_cast<std::int16_t>(-l12_->GetLimitGroup()));
  std::vector<int> state;
  for (TBus* bus : ps_.Buses()) state.push_back(bus->GetLimitGroup());
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) state.push_back(b->GetLimitGroup());
  TMonEleForm form(nullptr, ps_);
  const std::filesystem::path file = UniqueTempPath("window.mon");
  ASSERT_TRUE(form.SaveMonitoredElements(file.string()));

  B(2)->SetLimitGroup(1);
  B(3)->SetLimitGroup(static_cast<std::int16_t>(-summer->GetNumber()));
  l12_->SetLimitGroup(static_cast<std::int16_t>(std::abs(l12_->GetLimitGroup())));
  user_.sink.answers = {KyResultYes};
  ASSERT_TRUE(form.ImportMonitoredElementsFile(file.string()));
  std::vector<int> back;
  for (TBus* bus : ps_.Buses()) back.push_back(bus->GetLimitGroup());
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) back.push_back(b->GetLimitGroup());
  EXPECT_EQ(back, state);
  EXPECT_EQ(form.Counts().LowVoltage, 1) << "bus 4 at 0.96 pu, monitored in Summer";

  const std::size_t boxes = user_.sink.boxes.size();
  EXPECT_FALSE(form.SaveMonitoredElements((file.parent_path() / "no_such_folder" / "x.mon").string()));
  EXPECT_EQ(user_.sink.boxes.size(), boxes + 1);
  std::filesystem::remove(file);
}

// A case read anew under the same name takes the old one's place: the window shows the new
// case's first group and its records, keeps its mode in it and edits the new case; another
// case's name changes nothing. Refreshing takes the stored group again.
TEST_F(MonEleFormTest, ACaseReadAnewUnderItsNameTakesTheOldOnesPlace) {
  Summer();
  LimitMonitoringViewOf(ps_).GroupIndex = 1;
  LimitMonitoringViewOf(ps_).ElementsShown = TLimitElementsShown::Violating;
  TOPFSystem other("Other");
  BuildInterfaceNetwork(other, &island_);
  TOPFSystem fresh(ps_.GetModelName());
  BuildInterfaceNetwork(fresh, &island_);
  TLimitSet* winter = fresh.AddDefaultLimitSet("Winter");
  fresh.GetLimitSetByIndex(0)->SetPULimits(0.99F, 1.05F);  // buses 2 and 4 low
  TMonEleForm form(nullptr, ps_);
  ASSERT_EQ(form.Counts().LowVoltage, 1);

  form.DataModelReplaced(&other, true);
  EXPECT_EQ(&form.Case(), &ps_);
  form.DataModelReplaced(&fresh, true);
  EXPECT_EQ(&form.Case(), &fresh);
  EXPECT_EQ(form.CurrentGroup(), fresh.GetLimitSetByIndex(0));
  EXPECT_EQ(form.LimitGroupName()->count(), 2);
  EXPECT_DOUBLE_EQ(form.BusLowPU()->value(), 0.99) << "shown at four decimals";
  EXPECT_EQ(LimitMonitoringViewOf(fresh).ElementsShown, TLimitElementsShown::Violating);
  EXPECT_EQ(form.Counts().LowVoltage, 2);
  TKyStringGrid& buses = form.Grid(TMonEleForm::Buses);
  ASSERT_EQ(buses.RecordCount(), 2);
  for (int row = 1; row <= 2; ++row)
    EXPECT_TRUE(buses.GetRecord(row) == fresh.GetBusByNumber(2) || buses.GetRecord(row) == fresh.GetBusByNumber(4));

  // The panel writes the new case's group.
  const float oldLow = ps_.GetLimitSetByIndex(0)->GetPULow();
  form.BusLowPU()->setValue(0.9);
  Q_EMIT form.BusLowPU()->editingFinished();
  EXPECT_FLOAT_EQ(fresh.GetLimitSetByIndex(0)->GetPULow(), 0.9F);
  EXPECT_FLOAT_EQ(ps_.GetLimitSetByIndex(0)->GetPULow(), oldLow);
  EXPECT_EQ(form.Counts().LowVoltage, 0);

  for (const auto& [stored, shown] : {std::pair{1, winter}, std::pair{7, fresh.GetLimitSetByIndex(0)}}) {
    LimitMonitoringViewOf(fresh).GroupIndex = stored;
    form.RefreshGrids();
    EXPECT_EQ(form.CurrentGroup(), shown) << stored;
    EXPECT_EQ(form.LimitGroupName()->currentText().toStdString(), shown->GetName());
  }
}

}  // namespace mon_ele_form_test
}  // namespace ky::test
