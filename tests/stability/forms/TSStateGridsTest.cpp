// The window's grids of the engine's present states, the run's extremes and the SMIB
// eigenvalues over the shared nine-bus pair, and the SMIB dialog opened from the eigenvalue
// grid: rows from the run's map, the extremes the run handed over, the eigenvalue columns
// an analysis asks for, the two grids of a generator's state matrix, and the dialog moved
// from generator to generator.
#include "stability/forms/TSStateGrids.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "dialogs/forms/ModalRunner.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "network/buses/Gen.h"
#include "options/EnvironmentOptions.h"
#include "stability/engine/Buses.h"
#include "stability/engine/Generators.h"
#include "stability/forms/TSEigenGrids.h"
#include "stability/forms/TSGenInfoDialog.h"
#include "stability/forms/TSGenModelPages.h"
#include "stability/forms/TSGenSMIBDialog.h"
#include "stability/forms/TSMainForm.h"
#include "stability/records/TSEigenMatrix.h"
#include "stability/run/Case9RunFixture.h"
#include "stability/run/TSEngineClassRegistry.h"
#include "stability/run/TSMapPowerSystem.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace ts_state_grids_test {

// Drives the stability main window over a nine-bus case with a fault and checks its grids against
// the records they draw from. The window's setup owns a map that pairs case generators and buses
// with engine objects; a run, or the selection of a page that needs the engine, links that map,
// and the grids then read its records. The expected cell texts are therefore formatted here from
// the same records and engine twins, not typed in, except where a test plants its own values.
// Dialogs are caught by a temporary modal runner, which has to be put back after use. The last
// test needs no map and feeds the eigenvalue grids a small matrix built by hand.
constexpr double kDegrees = 57.29577951308232;

// The column of a header; -1 when none shows it.
int Column(const TKyStringGrid& grid, const std::string& header) {
  // Column 0 is left out of the search. The header must match exactly, and the first match from
  // the left wins.
  for (int col = 1; col < grid.ColCount(); ++col)
    if (WideToUTF8(grid.GetColHeader(col)) == header) return col;
  return -1;
}
std::string Cell(const TKyStringGrid& grid, int row, const std::string& header) {
  // A missing header is recorded as a failure but does not stop the test: the caller gets an empty
  // string. The text is trimmed because the grids pad numbers to a fixed width.
  const int col = Column(grid, header);
  EXPECT_GE(col, 1) << header;
  return col >= 1 ? TrimBlank(grid.GetCellText(row, col)) : std::string();
}
bool Offers(TKyStringGrid& grid, const char* key) {
  // An item's visibility is worked out by this call, so it has to come before the lookup. A key
  // the menu does not hold counts as not offered.
  grid.SetLocalMenuOptions();
  const TKyMenuItem* item = grid.MenuItem(key);
  return item != nullptr && item->Visible;
}

// Each test starts with a fault event and a main window but without a run: the engine is touched
// only when a test calls Run(), selects a page or presses a button.
class TSStateGridsTest : public test::Case9RunFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Case9RunFixture::SetUp());
    RegisterTxEngineModelClasses();
    AddFaultAtBus8();
    Ps.TSSolution().Options().EndTime = SecondsToMinuteMicros(0.5);
    // The former sink is kept so that TearDown can put it back. Both sinks are in place before the
    // window is built, so whatever it logs or asks is caught from the start.
    previousLog_ = SetKyLogSink(&runLog_);
    answers_ = std::make_unique<test::TQueuedAnswerSinkScope>();
    form_ = std::make_unique<TTSMainFrm>(Ps.TSSolution(), nullptr);
  }
  void TearDown() override {
    // The window goes first because it was built over the solution of Ps, which the base fixture
    // tears down last. The log sink must be put back before the fixture dies, or the global
    // pointer would be left on the destroyed runLog_.
    form_.reset();
    answers_.reset();
    SetKyLogSink(previousLog_);
    Case9RunFixture::TearDown();
  }
  void Run() {
    form_->findChild<QPushButton*>(QStringLiteral("btnTSRun"))->click();
    // The button's click returns after the run, so the map can be checked at once. A fatal
    // assertion leaves only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(form_->Setup().Map().Linked());
  }
  test::TRecordingLog runLog_;
  IKyLogSink* previousLog_ = nullptr;
  std::unique_ptr<test::TQueuedAnswerSinkScope> answers_;
  std::unique_ptr<TTSMainFrm> form_;
};

TEST_F(TSStateGridsTest, TheRunsExtremesReachTheMinMaxGrids) {
  ASSERT_NO_FATAL_FAILURE(Run());
  form_->SelectStep(form_->Page("tabSheetMinMax"));
  TTSMapPowerSystem& map = form_->Setup().Map();
  TKyTSGenMinMaxGrid& gens = form_->GenMinMaxGrid();
  TKyTSBusMinMaxGrid& buses = form_->BusMinMaxGrid();
  // RowCount() includes the header row, hence the one taken off here and in the other row checks.
  ASSERT_EQ(gens.RowCount() - 1, 3);
  ASSERT_EQ(buses.RowCount() - 1, 9);
  for (int row = 1; row <= 3; ++row) {
    const auto* record = dynamic_cast<const TKyTXGen*>(gens.GetRecord(row));
    ASSERT_NE(record, nullptr);
    const auto* twin = dynamic_cast<const TTxGenObject*>(record->EngineObject);
    ASSERT_NE(twin, nullptr);
    // The run went through a fault: the angle moved both ways from where it started.
    EXPECT_TRUE(record->Summary.Recorded);
    // The engine keeps the angle in radians and the grid shows degrees with three decimals. The
    // engine's twin supplies the expected value, so this also proves that the record was paired
    // with the right generator.
    EXPECT_EQ(Cell(gens, row, "Original Angle"), TrimBlank(FormatRealWithDecimals(8, 3, twin->StartAngle * kDegrees)));
    EXPECT_NE(twin->StartAngle, 0.0F);
    EXPECT_LT(record->Summary.MinimumAngle, record->Summary.MaximumAngle);
  }
  const auto* bus = dynamic_cast<const TKyTxBus*>(buses.GetRecord(1));
  ASSERT_NE(bus, nullptr);
  EXPECT_TRUE(bus->Summary.Recorded);
  EXPECT_LT(bus->Summary.MinimumValue, bus->Summary.MaximumValue);

  // Kept values shown as the grids show them.
  TKyTXGen& g = *map.GenRecords.front();
  // The angles are planted in radians. The expected change of 40.000 is the larger distance from
  // the start: 70 - 30 = 40 against 30 - 25 = 5, not the whole span of 45. Likewise the largest
  // absolute frequency deviation comes from the minimum, |-0.2| against 0.1, and the voltage span
  // is 1.02 - 0.95 = 0.07.
  g.Summary.InitialAngle = static_cast<float>(30 / kDegrees);
  g.Summary.MinimumAngle = static_cast<float>(25 / kDegrees);
  g.Summary.MaximumAngle = static_cast<float>(70 / kDegrees);
  g.Summary.MinimumFrequency = -0.2F;
  g.Summary.MaximumFrequency = 0.1F;
  TKyTxBus& b = *map.BusRecords.front();
  b.Summary.InitialValue = 1.0F;
  b.Summary.MinimumValue = 0.95F;
  b.Summary.MaximumValue = 1.02F;
  gens.RefreshDisplay();
  buses.RefreshDisplay();
  // Rows are looked up by record after the refresh, so the checks do not depend on the order in
  // which the grids list the map's records.
  const int genRow = gens.FindRecordRow(&g), busRow = buses.FindRecordRow(&b);
  const struct {
    const TKyStringGrid* Grid;
    int Row;
    const char* Header;
    const char* Shown;
  } cases[] = {
      {&gens, genRow, "Original Angle", "30.000"},
      {&gens, genRow, "Maximum Angle Change", "40.000"},
      {&gens, genRow, "Maximum Abs Hz", "0.200"},
      {&gens, genRow, "Minimum Freq, Hz", "-0.200"},
      {&buses, busRow, "Max-Min Volt", "0.0700"},
      {&buses, busRow, "Minimum Volt", "0.9500"},
  };
  for (const auto& c : cases) EXPECT_EQ(Cell(*c.Grid, c.Row, c.Header), c.Shown) << c.Header;
}

TEST_F(TSStateGridsTest, TheStatesPageInitialisesTheEngineAndListsItsStates) {
  // No run comes before this: selecting the page is enough to link the map.
  form_->SelectStep(form_->Page("tabSheetPresentStates"));
  TTSMapPowerSystem& map = form_->Setup().Map();
  ASSERT_TRUE(map.Linked());
  EXPECT_GT(map.StateCount(), 0);
  EXPECT_EQ(form_->AllStateGrid().RowCount() - 1, map.StateCount());
  EXPECT_EQ(form_->GenStateGrid().RowCount() - 1, 3);
  EXPECT_EQ(form_->BusStateGrid().RowCount() - 1, 9);
  EXPECT_EQ(WideToUTF8(form_->AllStateGrid().GetColHeader(1)), "Model Class");
  EXPECT_EQ(Cell(form_->AllStateGrid(), 1, "State Name").empty(), false);

  // Bus grids open no dialog; generator grids act on the generator's terminal bus.
  const struct {
    TKyTSMapRecordGrid* Grid;
    bool ShowDialog;
  } grids[] = {{&form_->GenStateGrid(), true},
               {&form_->BusStateGrid(), false},
               {&form_->GenMinMaxGrid(), true},
               {&form_->BusMinMaxGrid(), false},
               {&form_->EigenGrid(), true}};
  for (const auto& c : grids) {
    EXPECT_EQ(Offers(*c.Grid, "KYS_PMI_ShowDialog"), c.ShowDialog) << c.Grid->PasteID();
    EXPECT_TRUE(Offers(*c.Grid, "KYS_PMI_QuickPowerFlowList")) << c.Grid->PasteID();
    EXPECT_FALSE(Offers(*c.Grid, "KYS_PMI_ContourColumn")) << c.Grid->PasteID();
  }
  TKyTSGenStateGrid& gens = form_->GenStateGrid();
  const TGen* gen = gens.GenOfRow(2);
  ASSERT_NE(gen, nullptr);
  // This call takes the column first and the row second, the reverse of GetCellText: the cell (1,
  // 2) lies in the row of the generator fetched above.
  EXPECT_EQ(gens.BusIndexOfCell(1, 2), TKyStringGridPS::IndexOfBus(gen->GetBus()));

  // The generator grid's row opens the generator's dialog.
  int opened = 0;
  // The runner stands in for the modal loop, so no dialog waits for a user. It captures a local by
  // reference and must be replaced by the former one before this test ends.
  const TModalRunner former = SetModalRunner([&](QDialog& dialog) {
    ++opened;
    EXPECT_EQ(dialog.objectName().toStdString(), "GenTSOptions");
    return static_cast<int>(QDialog::Rejected);
  });
  gens.SetCurrentCell(1, 2);
  gens.DoShowDialog();
  SetModalRunner(former);
  EXPECT_EQ(opened, 1);

  // The generator's dialog reads the engine through the case: its "Terminal and State " tab
  // shows the machine's states as the engine holds them.
  ASSERT_EQ(Ps.TSSolution().EngineMap(), &map);
  TGenTSOptions dialog(nullptr, std::nullopt, 1, Ps);
  dialog.Pages().SelectKindPage(std::nullopt, true);
  const auto* twin = dynamic_cast<const TTxGenObject*>(map.EngineObjectOf(Ps.GetGen(1)));
  ASSERT_NE(twin, nullptr);
  // A missing edit yields "(none)", so a comparison with an engine value fails with a readable
  // text instead of dereferencing null.
  const auto text = [&dialog](const char* name) {
    const auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
    return edit != nullptr ? TrimBlank(edit->text().toStdString()) : std::string("(none)");
  };
  // The bus and terminal values first: the bus voltage and the terminal power on the display base.
  EXPECT_EQ(text("eVoltMag"), TrimBlank(FormatRealWithDecimals(7, 4, ComplexAbs(twin->Bus->V))));
  EXPECT_EQ(text("eTermPowerP"),
            TrimBlank(FormatRealWithDecimals(8, 3, twin->Pt * twin->GenToSystemBase() * GetDisplaySBase())));
  EXPECT_EQ(text("eDelta"), TrimBlank(FormatRealWithDecimals(8, 4, twin->RotorAngle() * kDegrees)));
  auto* states = dialog.findChild<QTabWidget*>(QStringLiteral("pageStateValues"));
  ASSERT_NE(states, nullptr);
  // The tab index is one more than the engine's kind number: tab 2 shows kind 1, tab 3 kind 2. The
  // same edits serve both tabs, so their texts have to be read again after each switch.
  states->setCurrentIndex(2);  // the machine
  EXPECT_EQ(text("emodelType"), twin->ModelNameOfKind(1));
  EXPECT_EQ(text("editSV1"), TrimBlank(FormatRealWithDecimals(8, 4, twin->StateValueOfKind(1, 1))));
  EXPECT_EQ(text("editSVFx1"), TrimBlank(twin->StateDerivativeTextOfKind(1, 1, 5, 10)));
  EXPECT_EQ(text("editVozTime").empty(), false);
  // The state read below has index 1, so the exciter must have at least one.
  ASSERT_GT(twin->NumberOfStatesOfKind(2), 0);
  states->setCurrentIndex(3);  // the exciter
  EXPECT_EQ(text("emodelType"), twin->ModelNameOfKind(2));
  EXPECT_EQ(text("editSV1"), TrimBlank(FormatRealWithDecimals(8, 4, twin->StateValueOfKind(2, 1))));
}

TEST_F(TSStateGridsTest, TheEigenAnalysisGivesAColumnPerEigenvalue) {
  form_->SelectStep(form_->Page("tabSheetEigenAnalysis"));
  const auto* stamp = form_->findChild<QLineEdit*>(QStringLiteral("eEigenValueAnalysisTimeStamp"));
  EXPECT_EQ(stamp->text().toStdString(), "Not Run");
  TKyTSGenEigenAnalysisGrid& grid = form_->EigenGrid();
  EXPECT_EQ(Cell(grid, 1, "Eigen Value Valid"), "NO");
  form_->findChild<QPushButton*>(QStringLiteral("btnEigenAnalysis"))->click();
  EXPECT_NE(stamp->text().toStdString(), "Not Run");

  // Generators may have different numbers of eigenvalues; the grid has columns for the longest
  // list.
  int largest = 0;
  for (const auto& record : form_->Setup().Map().GenRecords)
    largest = std::max(largest, static_cast<int>(record->Summary.Eigenvalues.size()));
  ASSERT_GT(largest, 0);
  EXPECT_EQ(grid.EigenvalueColumnCount, largest);
  for (int n = 1; n <= largest; ++n) {
    const int col = Column(grid, "Eigenvalue " + std::to_string(n));
    ASSERT_GE(col, 1) << n;
    // 128 is what a default width of 85 gives, as in the width cases further down.
    EXPECT_EQ(grid.ColWidth(col), 128);
    for (int row = 1; row < grid.RowCount(); ++row) {
      const auto& s = dynamic_cast<const TKyTXGen&>(*grid.GetRecord(row)).Summary;
      // A cell is blank exactly where the generator has run out of eigenvalues: with four of them,
      // columns 1 to 4 are filled and any later ones stay empty.
      EXPECT_EQ(TrimBlank(grid.CellText(row, col)).empty(), n > static_cast<int>(s.Eigenvalues.size())) << row;
    }
  }
  EXPECT_EQ(Column(grid, "Eigenvalue " + std::to_string(largest + 1)), -1);
  EXPECT_EQ(Cell(grid, 1, "Eigen Value Valid"), "YES");

  // The width follows the default width: 1.5 times, halves to even.
  for (const auto& [width, expected] : {std::pair{85, 128}, std::pair{80, 120}, std::pair{81, 122}}) {
    TKyTSGenEigenAnalysisGrid other(form_->Setup().Map(), width);
    // Traced: 85 gives 127.5 and so 128, 80 gives 120 exactly, 81 gives 121.5 and so 122.
    EXPECT_EQ(other.EigenvalueColumnWidth(), expected) << width;
  }
}

TEST_F(TSStateGridsTest, TheSMIBDialogFollowsTheNavigator) {
  form_->SelectStep(form_->Page("tabSheetEigenAnalysis"));
  TKyTSGenEigenAnalysisGrid& grid = form_->EigenGrid();
  // The dialog opens on the generator of the current row, here slot 1.
  grid.SetCurrentCell(1, 1);
  int shown = 0;
  const TModalRunner former = SetModalRunner([&](QDialog& dialog) {
    auto* smib = qobject_cast<TGenSMIBDialog*>(&dialog);
    if (smib == nullptr) return static_cast<int>(QDialog::Rejected);
    ++shown;
    EXPECT_EQ(smib->windowTitle().toStdString(), "Generator SMIB Eigenvalue Information");
    EXPECT_EQ(smib->Slot(), 1);
    const TTSEigenMatrix* first = smib->MatrixGrid().EigenMatrix();
    // The ASSERT_ macros return without a value and cannot be used in a lambda that returns int,
    // so the checks in here are all EXPECT_.
    EXPECT_NE(first, nullptr);
    const int n = first != nullptr ? first->Size() : 0;
    EXPECT_GT(n, 0);
    EXPECT_EQ(smib->MatrixGrid().RowCount() - 1, n);
    // Matrix column j stands in grid column j + 1, so entry (1, 2) is found in cell (1, 3).
    EXPECT_EQ(TrimBlank(smib->MatrixGrid().CellText(1, 3)), TrimBlank(FormatRealWithDecimals(8, 4, first->Entry(1, 2))));
    EXPECT_EQ(smib->ValuesGrid().RowCount() - 1, n);
    // The matrix's columns and the participation columns are headed by the state names.
    EXPECT_EQ(Column(smib->MatrixGrid(), first->Row(1)->RowName), 2);
    EXPECT_EQ(WideToUTF8(smib->ValuesGrid().GetColHeader(6)), "Damped Period (Sec)");
    EXPECT_EQ(WideToUTF8(smib->ValuesGrid().GetColHeader(7)), "Undamped Freq (Hz)");
    EXPECT_EQ(WideToUTF8(smib->ValuesGrid().GetColHeader(8)), first->Row(1)->RowName);
    // Column 0 and the seven eigenvalue figures come before the n participation columns, which
    // therefore start at column 8.
    EXPECT_EQ(smib->ValuesGrid().ColCount(), 8 + n);
    // A complex pair shares its participation factors.
    for (int k = 1; k < n; ++k) {
      const TTSEigenMatrixRow& a = *first->Row(k);
      const TTSEigenMatrixRow& b = *first->Row(k + 1);
      // Only neighbouring rows with exactly opposite, nonzero imaginary parts count as a pair;
      // real eigenvalues are passed over.
      if (a.EigenImag == 0 || a.EigenImag != -b.EigenImag) continue;
      for (int col = 8; col < smib->ValuesGrid().ColCount(); ++col)
        EXPECT_EQ(smib->ValuesGrid().GetCellText(k, col), smib->ValuesGrid().GetCellText(k + 1, col));
    }
    // The two impedance groups differ by the ratio of the bases.
    const TGen& gen = *Ps.GetGen(1);
    // A per-unit impedance grows with its base: 0.5 on a generator base of 250 would be 0.2 on the
    // system base of 100.
    const double ratio = 100.0 / gen.GetMVABase();
    EXPECT_NEAR(smib->Result().NetworkImpedanceSystemBase.Im, smib->Result().NetworkImpedance.Im * ratio, 1e-9);
    EXPECT_FALSE(smib->ValueText("eInfVoltMag").trimmed().isEmpty());

    // The spin button shows the next generator, whose matrix replaces the first one.
    const std::string before = smib->ValueText("eNetworkXGenBase").toStdString();
    smib->SpinUp();
    EXPECT_EQ(smib->Slot(), 2);
    EXPECT_NE(smib->ValueText("eNetworkXGenBase").toStdString(), before);
    EXPECT_EQ(smib->GenID()->text().toStdString(), Ps.GetGen(2)->GetID());
    smib->OKClick();
    return smib->result();
  });
  grid.ShowSMIBDialog();
  SetModalRunner(former);
  // The checks above run only if the dialog really opened, so this count keeps the test from
  // passing without them.
  EXPECT_EQ(shown, 1);

  // Without a generator: the panel asks for one, the status is disabled, the grids are empty.
  TGenSMIBDialog none(nullptr, form_->Setup().Map(), 0, Ps);
  // The dialog has to be shown first, since Qt reports a child as visible only when its parents
  // are shown too.
  none.show();
  EXPECT_TRUE(none.ChoosePanel()->isVisible());
  EXPECT_FALSE(none.StatusGroup()->isEnabled());
  EXPECT_EQ(none.MatrixGrid().RecordCount(), 0);
  EXPECT_EQ(none.ValuesGrid().RecordCount(), 0);
}

TEST_F(TSStateGridsTest, AnEigenGridWithoutAMatrixShowsNothingAndTheValuesGridOrdersItsColumns) {
  TKyTSEigenMatrixGrid matrixGrid(&Ps);
  matrixGrid.AfterConstruction();
  matrixGrid.RefreshDisplay();
  EXPECT_EQ(matrixGrid.RecordCount(), 0);
  EXPECT_EQ(matrixGrid.MatrixColCount(), 0);

  // The 1 Hz pair and a zero eigenvalue, each in a row of its own.
  auto a = std::make_unique<TKyFullMatrix>("A");
  // The first state stands alone and gives the zero eigenvalue; the lower block gives -0.5 ± j2π.
  // Its magnitude is sqrt(0.25 + 39.478) = 6.3030, its damping ratio 0.5 / 6.3030 = 0.0793 and its
  // damped frequency 2π / 2π = 1 Hz, the figures expected below.
  a->FromArray(3, {{0, 0, 0}, {0, -0.5, 6.283185307179586}, {0, -6.283185307179586, -0.5}});
  const std::vector<std::string> names{"Machine Angle", "Machine Speed w", "Exciter Efd"};
  // The matrix is handed over here, while the grids below receive plain pointers to the result. It
  // is declared before them and so outlives them.
  auto eigen = TTSEigenMatrix::CreateWithEigenvalues(std::move(a), 60.0, names);
  TKyTSEigenValuesGrid values(&Ps);
  values.AfterConstruction();
  values.SetEigenMatrix(eigen.get());
  // The layout is filled after the matrix is set, since the last three headers are its state
  // names.
  values.SetDefaultData(*values.Layout());
  values.RefreshDisplay();
  ASSERT_EQ(values.RowCount() - 1, 3);
  const char* headers[] = {"Real Part",        "Imag Part",           "Magnitude",          "Damping Ratio",
                           "Damped Freq (Hz)", "Damped Period (Sec)", "Undamped Freq (Hz)", "Machine Angle",
                           "Machine Speed w",  "Exciter Efd"};
  for (int col = 1; col <= 10; ++col)
    EXPECT_EQ(WideToUTF8(values.GetColHeader(col)), headers[col - 1]) << col;
  EXPECT_EQ(Column(values, "Undamped Period (Sec)"), -1);
  for (int row = 1; row <= 3; ++row) {
    const TTSEigenMatrixRow& r = *eigen->Row(row);
    // Rows are told apart by their eigenvalue, so no order is assumed. The tolerance allows for
    // rounding in the computed zero.
    if (std::fabs(r.EigenImag) < 1e-9 && std::fabs(r.EigenReal) < 1e-9) {
      EXPECT_EQ(TrimBlank(values.GetCellText(row, 6)), "") << "no period without frequency";
      EXPECT_EQ(TrimBlank(values.GetCellText(row, 3)), "0.0000");
    } else {
      EXPECT_EQ(TrimBlank(values.GetCellText(row, 3)), "6.3030");
      EXPECT_EQ(TrimBlank(values.GetCellText(row, 4)), "0.0793");
      // Frequency and period carry the sign of the imaginary part, so the two rows of the pair
      // differ in sign only.
      EXPECT_EQ(TrimBlank(values.GetCellText(row, 5)), r.EigenImag > 0 ? "1.0000" : "-1.0000");
      EXPECT_EQ(TrimBlank(values.GetCellText(row, 6)), r.EigenImag > 0 ? "1.0000" : "-1.0000");
    }
  }
  TKyTSEigenMatrixGrid matrix(&Ps);
  matrix.AfterConstruction();
  matrix.SetEigenMatrix(eigen.get());
  matrix.RefreshDisplay();
  // Column 0 and the column before the entries make the 2, the three states the 3.
  EXPECT_EQ(matrix.ColCount(), 2 + 3);
  EXPECT_EQ(WideToUTF8(matrix.GetColHeader(4)), "Exciter Efd");
  EXPECT_EQ(TrimBlank(matrix.CellText(2, 3)), "-0.5000");
}

}  // namespace ts_state_grids_test
}  // namespace ky
