// The custom case information window and the branch record windows on the offscreen
// platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <cstdlib>
#include <filesystem>

#include "grids/BranchGrids.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/CustomCaseInfoGrid.h"
#include "grids/EditTestSupport.h"
#include "foundation/KyEvent.h"
#include "grids/stringgrid/GridDisplayServices.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "grids/forms/BranchGridForms.h"
#include "grids/forms/CustomCaseInfoForm.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/forms/RenderSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace custom_branch_forms_test {

using namespace case_grid_test;

using grid_forms_test::Render;

using CustomAndBranchFormsTest = CaseGridTest;

TEST_F(CustomAndBranchFormsTest, SheetsAreAddedRenamedAndDeletedAndTheDefaultSheetGoesOnClose) {
  // The sheets belong to the case and outlive the window, so they can still be counted after the
  // inner block has closed it.
  TCustomCaseInfo& info = *CustomCaseInfoOf(ps_.get());
  {
    TfrmCaseInfoCustom window(nullptr, *ps_);
    ASSERT_EQ(window.tcMatrixNames->count(), 1);
    EXPECT_EQ(window.CurrentSheetName(), KyDefaultCustomSheetName);
    // The name question takes its answer from this queue, so the text has to be there before the
    // click.
    answers_.inputs = {"Voltages"};
    QTest::mouseClick(window.btnNew, Qt::LeftButton);
    EXPECT_EQ(window.tcMatrixNames->count(), 2);
    EXPECT_EQ(window.CurrentSheetName(), "Voltages");
    EXPECT_EQ(window.Grid().Sheet()->Name(), "Voltages");
    // A name in use: asked whether to move there (Yes), no second sheet.
    answers_.inputs = {std::string(KyDefaultCustomSheetName)};
    answers_.answers = {KyResultYes};
    window.NewSheet();
    EXPECT_EQ(window.tcMatrixNames->count(), 2);
    EXPECT_EQ(window.CurrentSheetName(), KyDefaultCustomSheetName);
    // The tab character separates two cells. This content goes into the first default sheet, which
    // is deleted below; the default sheet that appears at the end is a new, empty one.
    window.Grid().PasteCellsText("1\t2", false);
    // The mode is kept in a global that outlasts the window, so it is set back to 0 after the
    // check.
    window.SetMode(1);
    EXPECT_EQ(CustomCaseInfoMode, 1);
    window.SetMode(0);
    window.resize(700, 300);
    Render(window, "custom_case_info");
    // Deleting the sheet shown moves to the other.
    answers_.answers = {KyResultYes};
    // DeleteSheet asks first, and each call uses up one queued Yes.
    window.DeleteSheet();
    EXPECT_EQ(window.tcMatrixNames->count(), 1);
    EXPECT_EQ(window.CurrentSheetName(), "Voltages");
    answers_.answers = {KyResultYes};
    window.DeleteSheet();
    // The last one gone: the default sheet again.
    EXPECT_EQ(window.CurrentSheetName(), KyDefaultCustomSheetName);
  }
  // Closed untouched: the default sheet is gone.
  EXPECT_EQ(info.Sheets().Count(), 0);
}

// Lists the names in the order the case stores them, which lets the tests compare that order with
// the order of the tabs.
std::vector<std::string> SheetNames(TCustomCaseInfo& info) {
  std::vector<std::string> names;
  for (const TCustomGridObjectMatrix* sheet : info.Sheets().Sheets()) names.push_back(sheet->Name());
  return names;
}

TEST_F(CustomAndBranchFormsTest, TheSheetMenuMovesSavesAndColoursSheets) {
  // Answers the colour and file dialogs with preset values and records the colour each colour
  // dialog was opened with.
  grid_edit_support::TRecordingFrontEnd frontEnd;
  IKyGridFrontEnd* previous = SetKyGridFrontEnd(&frontEnd);
  TKyCustomCaseInfoSettings& settings = KyCustomCaseInfoSettings();
  // A copy, not a reference: settings refers to the program-wide object that the menu commands
  // below change, and this copy restores it.
  const TKyCustomCaseInfoSettings saved = settings;
  TCustomCaseInfo& info = *CustomCaseInfoOf(ps_.get());
  const std::filesystem::path file = ky::test::UniqueTempPath("ky_all_sheets.aux");
  // A file left from an earlier run would satisfy the exists check below even if nothing had been
  // saved.
  std::filesystem::remove(file);
  {
    TfrmCaseInfoCustom window(nullptr, *ps_);
    // Lets OpenSheetMenu return while the menu is still open, so the test can look at its items
    // and close it itself.
    window.PopupWithoutWaiting = true;
    window.resize(700, 300);
    window.show();
    // trigger() runs the command before it returns, so each name is queued just ahead of its own
    // trigger. The sheet added last is the one shown, which leaves C current.
    for (const char* name : {"B", "C"}) {
      answers_.inputs = {name};
      window.menuNewSheet->trigger();
    }
    ASSERT_EQ(SheetNames(info), (std::vector<std::string>{std::string(KyDefaultCustomSheetName), "B", "C"}));
    ASSERT_EQ(window.Grid().Sheet()->Name(), "C");
    // These words go into sheet C and are looked for twice: in the grid after the tabs are
    // refilled, and in the case read back from the file.
    window.Grid().PasteCellsText("plain words", false);
    // A tab dragged to the front takes its sheet there.
    window.tcMatrixNames->moveTab(2, 0);
    EXPECT_EQ(SheetNames(info), (std::vector<std::string>{"C", std::string(KyDefaultCustomSheetName), "B"}));
    EXPECT_EQ(window.tcMatrixNames->tabText(0).toStdString(), "C");

    // Over a tab the menu shows that sheet first and offers Rename and Delete; outside, New only.
    window.OpenSheetMenu(QPoint(10, 10), 2);
    EXPECT_EQ(window.CurrentSheetName(), "B");
    EXPECT_EQ(window.Grid().Sheet()->Name(), "B");
    EXPECT_TRUE(window.menuRenameSheet->isVisible());
    EXPECT_TRUE(window.menuDeleteSheet->isVisible());
    // A submenu has no visible flag of its own to ask here, so the flag is read from the action
    // that opens it.
    EXPECT_FALSE(window.menuPasteModeOption->menuAction()->isVisible());
    grid_forms_test::Render(*window.tcPopupMenu, "custom_case_info_sheet_menu");
    window.tcPopupMenu->close();
    // An index of -1 stands for a point outside the tabs; the sheet shown stays as it was.
    window.OpenSheetMenu(QPoint(10, 10), -1);
    EXPECT_FALSE(window.menuRenameSheet->isVisible());
    EXPECT_FALSE(window.menuDeleteSheet->isVisible());
    EXPECT_TRUE(window.menuNewSheet->isVisible());
    window.tcPopupMenu->close();
    // The grid's local menu reaches the sheet menu.
    window.Grid().PrepareLocalMenu();
    ASSERT_NE(window.Grid().MenuItem("KYS_PMI_CustomCaseInfoMenu"), nullptr);
    EXPECT_TRUE(window.Grid().MenuItem("KYS_PMI_CustomCaseInfoMenu")->Visible);

    // The plain-text colour: chosen through the colour dialog, its swatch redrawn; the
    // setting flipped.
    frontEnd.chosenColor = 0x000000FF;
    window.menuChoosePlainTextColor->trigger();
    // One entry means the dialog opened once; the value is the colour it started from, before the
    // new choice was stored.
    EXPECT_EQ(frontEnd.colorAsked, (std::vector<int>{0x808080}));
    EXPECT_EQ(settings.PlainTextColor, 0x000000FFu);
    // The middle pixel of the 16 by 16 icon is compared, so a border around the swatch would not
    // matter.
    const QImage swatch = window.menuPlainTextColor->menuAction()->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(swatch.pixelColor(8, 8), QColor(255, 0, 0));
    // The starting value is read first, so the check holds whichever way the setting stood. It is
    // then forced on, which gives the drawing below a known state.
    const bool use = settings.UsePlainTextColor;
    window.menuUsePlainTextColor->trigger();
    EXPECT_EQ(settings.UsePlainTextColor, !use);
    settings.UsePlainTextColor = true;
    window.SetMode(KyCustomModeChangeData);
    // B is still the current sheet here, so refilling the tabs with the name C also has to switch
    // the grid to that sheet.
    window.FillSheetTabs("C", true);
    EXPECT_EQ(window.CurrentSheetName(), "C");
    EXPECT_EQ(window.Grid().Sheet()->Name(), "C");
    // Row 0 and column 0 of the grid are not data cells, so cell (1, 1) is the first one of the
    // sheet; the row object read back later counts its cells from 0.
    EXPECT_EQ(TrimBlankView(window.Grid().CellText(1, 1)), "plain words");
    Render(window, "custom_case_info_change_data");
    window.SetMode(KyCustomModeDefine);

    // Save All Sheets: every sheet in its order, with its rows.
    frontEnd.saveFile = file.string();
    window.menuSaveSheets->trigger();
  }
  // Done after the window is gone and ahead of the file checks, so a failed ASSERT below, which
  // leaves the test at once, cannot leave the changed colours behind.
  settings = saved;
  SetKyGridFrontEnd(previous);
  ASSERT_TRUE(std::filesystem::exists(file));
  // Reading into a fresh case proves that names, order and cell text come from the file and not
  // from the case that wrote it.
  TOPFSystem back("Back");
  TKyGenericDataModel* model = &back;
  std::string error;
  ASSERT_TRUE(LoadAuxDataFile(file.string(), model, error, nullptr)) << error;
  // Removed as soon as it has been read, so the checks that follow cannot leave it on disk.
  std::filesystem::remove(file);
  TCustomCaseInfo& read = *CustomCaseInfoOf(&back);
  EXPECT_EQ(SheetNames(read), (std::vector<std::string>{"C", std::string(KyDefaultCustomSheetName), "B"}));
  const TCustomGridObjectMatrix* sheet = read.Sheets().FindByName("C");
  ASSERT_NE(sheet, nullptr);
  // The size is asserted first because front() on an empty list is undefined.
  ASSERT_EQ(read.Rows().RowsOfSheet(sheet).size(), 1u);
  EXPECT_EQ(read.Rows().RowsOfSheet(sheet).front()->GetCellText(0), "plain words");
}

// A change of the case's data (a paste, a load) refills the tabs on the sheet shown.
TEST_F(CustomAndBranchFormsTest, ACaseDataChangeRefillsTheSheetTabs) {
  TCustomCaseInfo& info = *CustomCaseInfoOf(ps_.get());
  TfrmCaseInfoCustom window(nullptr, *ps_);
  ASSERT_EQ(window.tcMatrixNames->count(), 1);
  // Adds the sheet to the case directly, without the window's New command, so the tab count stays
  // at 1 until the event below arrives.
  ASSERT_NE(KyNewCustomSheet(info, "Loaded"), nullptr);
  EXPECT_EQ(window.tcMatrixNames->count(), 1);
  auto event = std::make_shared<TKyPSChangeEvent>(TKyPSChangeEvent::kCaseDataChanged);
  ASSERT_TRUE(event->Fire());
  // The window handles the event later, through the event loop. qWaitFor keeps that loop running
  // and returns as soon as the second tab appears, with 30 seconds as the limit.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.tcMatrixNames->count() == 2; }, 30000)) << window.tcMatrixNames->count();
  // The refill keeps the sheet that was shown instead of jumping to the new one.
  EXPECT_EQ(window.CurrentSheetName(), KyDefaultCustomSheetName);
  EXPECT_EQ(window.tcMatrixNames->tabText(1).toStdString(), "Loaded");
}

TEST_F(CustomAndBranchFormsTest, BranchWindowsShowTheirGrids) {
  TBranchRecList state(nullptr, *ps_, TBranchRecList::TKind::State);
  EXPECT_EQ(state.Grid().RecordCount(), 5);
  state.resize(900, 240);
  Render(state, "branch_state");
  // This kind takes a device type as a further argument and lists the branches of that type; the
  // case has no breakers, so none are listed.
  TBranchRecList breakers(nullptr, *ps_, TBranchRecList::TKind::DeviceType, KyBranchDeviceBreaker);
  EXPECT_EQ(breakers.Grid().RecordCount(), 0);
  TBranchRecList input(nullptr, *ps_, TBranchRecList::TKind::Input);
  EXPECT_EQ(input.Grid().RecordCount(), 5);
}

// The explorer and the menus open the branch windows and the custom window by display id.
TEST_F(CustomAndBranchFormsTest, TheWindowsOpenByTheirDisplayIds) {
  // Registration comes first, because the lookups below call Create on the displays they find.
  RegisterBranchGridForms();
  RegisterCustomCaseInfoForm();
  struct TCase {
    int id;
    const char* key;
    int records;
  };
  // The case has five branches, all of them lines. The input, state, line and fault windows
  // therefore list 5, and the windows for transformers, breakers and ZBR list 0.
  const TCase cases[] = {{3, "BranchInput", 5}, {4, "BranchState", 5}, {8, "BranchOnlyLine", 5},
                         {9, "BranchOnlyTransformer", 0}, {6, "BranchOnlyBreaker", 0}, {11, "BranchOnlyZBR", 0},
                         {95, "FaultAnalysisInputBranch", 5}, {99, "FaultAnalysisOutputBranch", 5}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.key);
    const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(c.id);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->Key, c.key);
    EXPECT_EQ(display->RecordClass, &TTRLine::StaticClass());
    // The window is created without a parent, so the unique_ptr owns it and destroys it at the end
    // of each pass. The dynamic_cast then proves that the id opened the expected form class.
    std::unique_ptr<QWidget> window(static_cast<QWidget*>(display->Create(nullptr, ps_.get(), nullptr, nullptr)));
    auto* branches = dynamic_cast<TBranchRecList*>(window.get());
    ASSERT_NE(branches, nullptr);
    EXPECT_EQ(branches->Grid().RecordCount(), c.records);
  }
  // Each pair holds a display id and the tie lines expected: two for 43, three for 44. The titles
  // are compared by their ending, since the beginning differs from one window to the other.
  for (const auto& [id, ties] : {std::pair{43, 2}, std::pair{44, 3}}) {
    const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(id);
    ASSERT_NE(display, nullptr);
    std::unique_ptr<QWidget> window(static_cast<QWidget*>(display->Create(nullptr, ps_.get(), nullptr, nullptr)));
    auto* form = dynamic_cast<TKyTieLineStringGridForm*>(window.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Grid().RecordCount(), ties);
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("Tieline Records"))) << form->windowTitle().toStdString();
    if (id == 43) {
      form->resize(900, 160);
      Render(*form, "area_tielines");
    }
  }
  // The line shunts and the transformer controls of the case.
  ps_->FindBranch(1, 2, "1")->LineShunts().push_back(
      std::make_unique<TLineShunts>(ps_->FindBranch(1, 2, "1"), 0.0F, 0.1F, true, 1, "1"));
  // Added after the table above has been checked, because that table expects no transformers in
  // the case.
  ps_->FindBranch(2, 3, "1")->SetXFData(
      std::make_unique<TXFormer>(KyXFTypeLTC, ps_->FindBranch(2, 3, "1"), Bus(3), 0.9, 1.1, 0.95, 1.05, 0.00625, 0.0F, 0.0F));
  for (const auto& [id, key] : {std::pair{18, "LineShunts"}, std::pair{27, "XFormer"}}) {
    SCOPED_TRACE(key);
    const TKyCaseInfoDisplay* display = FindCaseInfoDisplay(id);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->Key, key);
    std::unique_ptr<QWidget> window(static_cast<QWidget*>(display->Create(nullptr, ps_.get(), nullptr, nullptr)));
    auto* form = dynamic_cast<TKyStringGridContainerForm*>(window.get());
    ASSERT_NE(form, nullptr);
    // The case had neither kind of record before, so the one row is the line shunt or the
    // transformer control added just above.
    EXPECT_EQ(form->Grid().RecordCount(), 1);
    form->resize(900, 160);
    Render(*form, id == 18 ? "line_shunts" : "transformer_controls");
  }
  // Declared before the page that works on it, so it is destroyed after the page. Its shunt is
  // separate from the one already stored on the branch.
  TKyLineShuntStringGrid::TWorkingList working;
  working.push_back(std::make_unique<TLineShunts>(ps_->FindBranch(1, 2, "1"), 0.0F, 0.2F, false, 1, "1"));
  TLineShuntRecListForLineDlg page(nullptr, *ps_, ps_->FindBranch(1, 2, "1"), working);
  EXPECT_EQ(page.Grid().RecordCount(), 1);
  EXPECT_EQ(page.windowTitle().toStdString(), "Line Shunts");
  Render(page, "line_shunt_page");
  // This lookup goes by key instead of by number, and the id check ties the two together.
  const TKyCaseInfoDisplay* custom = FindCaseInfoDisplay("CustomCaseInformation");
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(custom->Id, 65);
  std::unique_ptr<QWidget> window(static_cast<QWidget*>(custom->Create(nullptr, ps_.get(), nullptr, nullptr)));
  EXPECT_NE(dynamic_cast<TfrmCaseInfoCustom*>(window.get()), nullptr);
}

}  // namespace custom_branch_forms_test
}  // namespace ky
