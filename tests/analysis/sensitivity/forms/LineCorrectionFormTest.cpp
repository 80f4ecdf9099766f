// The overload correction window on the offscreen platform over the 118-bus case under the
// DC approximation: the limit and the required change, the refusals of Select MW Amount, the
// pairs kept as proposed changes (twice moves twice, deleting both returns to 0), applying
// them, and the substations picked on the geographic page's oneline.
#include "analysis/sensitivity/forms/LineCorrectionForm.h"

#include <QApplication>
#include <QHideEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/sensitivity/SensitivityTestCase.h"
#include "analysis/sensitivity/forms/LineCorrectionDialog.h"
#include "analysis/sensitivity/forms/SensitivityRecordGrids.h"
#include "analysis/sensitivity/forms/SensitivityFormTest.h"
#include "case/PowerSystem.h"
#include "case/ProposedGenChange.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Substation.h"
#include "oneline/SelectionGroup.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "options/EnvironmentOptions.h"
#include "powerflow/SolutionLoop.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"
#include "ui/forms/FormsTestSupport.h"
#include "ui/forms/UpDownEdit.h"
#include "support/TestTempPath.h"

namespace ky {
namespace line_correction_form_test {

class LineCorrectionFormTest : public sensitivity_form_test::SensitivityFormTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SensitivityFormTest::SetUp());
    UseDCApproximation();
  }
  // Two units away from the slack, on buses of their own, with room to move 10 MW each way
  // (the sensitivities of the form's branch are on the buses).
  void TwoUnits(TGen*& increase, TGen*& decrease) const {
    for (TGen* g : ps_->Gens()) {
      if (!g->IsOnline(false) || g->GetBus()->GetBusTypeCode() == KyBusTypeSlack || std::abs(GenBusSensitivity(*g)) < 1e-3 ||
          g->GetBus()->Generators().size() != 1)
        continue;
      if (!increase && GenCorrectionRange(*g, 0) > 10) increase = g;
      else if (increase && !decrease && GenCorrectionRange(*g, 1) > 10) decrease = g;
    }
  }
  // The overloaded branch with its sensitivities on the buses, and the two units in
  // substations of their own, "Up" and "Down" (Ordered: the unit of the smaller sensitivity
  // in "Up"); null substations when the case has no such units.
  struct TStations {
    TTRLine* Branch = nullptr;
    TGen* Increase = nullptr;
    TGen* Decrease = nullptr;
    TSubstation* Up = nullptr;
    TSubstation* Down = nullptr;
  };
  TStations TwoStations(bool ordered) const {
    TStations st;
    st.Branch = OverloadedBranch();
    if (!st.Branch || !ComputeLineCorrectionSensitivities(*ps_, *st.Branch, GetLineCorrectionFlow(*st.Branch).MeasuringBus))
      return st;
    TwoUnits(st.Increase, st.Decrease);
    if (!st.Increase || !st.Decrease) return st;
    if (ordered && st.Increase->GetBus()->GetGenericSensP() > st.Decrease->GetBus()->GetGenericSensP())
      std::swap(st.Increase, st.Decrease);
    st.Up = ps_->SetBusSubstationByNumber(st.Increase->GetBus(), 1, false, 0, "", "Up");
    st.Down = ps_->SetBusSubstationByNumber(st.Decrease->GetBus(), 2, false, 0, "", "Down");
    return st;
  }
  TTRLine* OverloadedBranch() const {
    TTRLine* branch = sensitivity_test_case::MeshBranch(*ps_, 2);
    if (branch) {
      const double mva = branch->GetMVAFlowAtBus(branch->GetFromBus(), true);
      branch->SetRatingMVA(branch->GetLimitRatingIndex(), static_cast<float>(mva * 0.8));
    }
    return branch;
  }
};

TEST_F(LineCorrectionFormTest, PairsAreProposedUntilAppliedAndTheirRefusals) {
  TTRLine* branch = OverloadedBranch();  // its rating below its flow
  ASSERT_NE(branch, nullptr);
  int solved = 0;
  TLineCorrectionForm form(nullptr, *branch, *ps_, [&] {
    ++solved;
    SolveDCPowerFlow(*ps_, false);
  });
  EXPECT_TRUE(form.RequiredEdit()->isEnabled());
  EXPECT_GT(form.RequiredEdit()->text().toDouble(), 0);
  EXPECT_FALSE(form.SolveButton()->isEnabled());

  // Nothing selected, then the same generator on both sides: refused with a message each.
  sink_.boxes.clear();
  form.SelectGenerators(nullptr, nullptr);
  EXPECT_FALSE(form.SelectGeneratorAmount());
  TGen* increase = nullptr;
  TGen* decrease = nullptr;
  TwoUnits(increase, decrease);
  ASSERT_NE(increase, nullptr);
  ASSERT_NE(decrease, nullptr);
  form.SelectGenerators(increase, increase);
  EXPECT_FALSE(form.SelectGeneratorAmount());
  ASSERT_EQ(sink_.boxes.size(), 2u);
  EXPECT_NE(sink_.boxes[1].Text.find(u"cannot be the same"), std::u16string::npos);

  // The same pair twice moves the proposed MW twice.
  const double amount = 5.0;
  form.SetDialogRunner([&](TLineCorrectionDialog& dialog) {
    dialog.ChangeEdit()->SetValue(amount);
    return true;
  });
  form.SelectGenerators(increase, decrease);
  ASSERT_TRUE(form.SelectGeneratorAmount());
  form.SelectGenerators(increase, decrease);
  ASSERT_TRUE(form.SelectGeneratorAmount());
  const double base = GetDisplaySBase();
  EXPECT_NEAR(ProposedGenChangeOf(*increase) * base, 2 * amount, 1e-4);
  EXPECT_NEAR(ProposedGenChangeOf(*decrease) * base, -2 * amount, 1e-4);
  EXPECT_EQ(form.ChangeList()->count(), 2);
  EXPECT_TRUE(form.SolveButton()->isEnabled());
  const double decreasePerMW = -GenBusSensitivity(*increase) + GenBusSensitivity(*decrease);
  EXPECT_NEAR(form.EstimatedFlowEdit()->text().toDouble(), form.MaxFlowEdit()->text().toDouble() - 2 * amount * decreasePerMW, 0.11);
  Render(form, "LineCorrectionForm.png");

  // Deleting both returns the proposed changes to 0.
  form.SetDialogRunner([&](TLineCorrectionDialog& dialog) {
    sink_.answers.push_back(KyResultYes);
    dialog.DeletePair();
    return dialog.Deleted();
  });
  ASSERT_TRUE(form.EditPair(1));
  ASSERT_TRUE(form.EditPair(1));
  EXPECT_EQ(form.ChangeList()->count(), 0);
  EXPECT_EQ(ProposedGenChangeOf(*increase), 0.0);
  EXPECT_EQ(ProposedGenChangeOf(*decrease), 0.0);
  EXPECT_FALSE(form.SolveButton()->isEnabled());

  // Applying moves the generation and solves once.
  form.SetDialogRunner([&](TLineCorrectionDialog& dialog) {
    dialog.ChangeEdit()->SetValue(amount);
    return true;
  });
  const double before = increase->GetMW(false) * base;
  form.SelectGenerators(increase, decrease);
  ASSERT_TRUE(form.SelectGeneratorAmount());
  form.ApplyAndSolve();
  EXPECT_EQ(solved, 1);
  EXPECT_NEAR(increase->GetMW(false) * base, before + amount, 1e-3);
  EXPECT_EQ(form.ChangeList()->count(), 0);
  EXPECT_EQ(ProposedGenChangeOf(*increase), 0.0);
}

// The grids' rows are records of the field protocol: the computed columns under their stored
// headers, each grid by its largest flow decrease first, the rows standing for their
// generator (object type, description, its own fields written through) while a computed
// field stays read-only.
TEST_F(LineCorrectionFormTest, TheGridsRowsAreRecordsOfTheirGenerators) {
  TTRLine* branch = OverloadedBranch();
  ASSERT_NE(branch, nullptr);
  TLineCorrectionForm form(nullptr, *branch, *ps_, [] {});
  struct TRow {
    TKySensitivityRecordGrid* grid;
    int location;
    std::vector<std::string> headers;  // columns 4 to 7
  };
  for (const TRow& row : {TRow{&form.IncreaseGrid(), 0,
                               {"Gen MW, Actual + Proposed", "Max Gen (MW)", "Sensitivity Decrease Flow Increase Gen",
                                "Max Line MVA Flow Decrease"}},
                          TRow{&form.DecreaseGrid(), 1,
                               {"Gen MW, Actual + Proposed", "Min Gen (MW)", "Sensitivity Decrease Flow Decrease Gen",
                                "Max Line MVA Flow Decrease"}}}) {
    SCOPED_TRACE(row.location);
    TKySensitivityRecordGrid& grid = *row.grid;
    ASSERT_EQ(grid.RecordCount(), static_cast<int>(ps_->Gens().size()));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(WideToUTF8(grid.GetColHeader(4 + i)), row.headers[static_cast<std::size_t>(i)]);
    double last = 1e300;
    for (int r = 1; r <= grid.RecordCount(); ++r) {
      // Sorted as shown, at the column's two decimals.
      const double amount =
          std::round(GenCorrectionAmount(static_cast<TKyGenLineSense*>(grid.GetRecord(r))->Gen(), row.location) * 100);
      EXPECT_LE(amount, last);
      last = amount;
    }
  }
  form.Pages()->setCurrentIndex(TLineCorrectionForm::GeneratorPage);
  Render(form, "LineCorrectionGenerators.png");
  auto* record = static_cast<TKyGenLineSense*>(form.IncreaseGrid().GetRecord(1));
  TGen& gen = record->Gen();
  EXPECT_EQ(record->objectName(), gen.objectName());
  EXPECT_EQ(record->whoAmI(0, 0), gen.whoAmI(0, 0));
  EXPECT_EQ(record->SGGetField(*FindFieldTypeByVariableName("GenID"), 0, 0, 0), gen.SGGetField(*FindFieldTypeByVariableName("GenID"), 0, 0, 0));
  const std::uint16_t maxMW = *FindFieldTypeByVariableName("GenMWMax");
  const double base = GetDisplaySBase();
  ASSERT_TRUE(record->PutData(maxMW, "777"));
  EXPECT_NEAR(gen.GetMWMax() * base, 777.0, 1e-3);
  const std::uint16_t amount = *FindFieldTypeByVariableName("GenLineCorrectAmount");
  EXPECT_EQ(record->EnterAuthorityLevel(amount, 0), KyAuthorityNever);
  EXPECT_FALSE(record->PutData(amount, "1"));
}

// Substation pairs: the grids list the substations with generation; one substation on both
// sides is refused; a pair moves the proposed MW of the substations' units.
TEST_F(LineCorrectionFormTest, SubstationPairsMoveTheirUnits) {
  const auto [branch, increase, decrease, up, down] = TwoStations(false);
  ASSERT_TRUE(up && down);
  TLineCorrectionForm form(nullptr, *branch, *ps_, [] {});
  EXPECT_EQ(form.SubstationIncreaseGrid().RecordCount(), 2);
  form.findChild<QTabWidget*>()->setCurrentIndex(1);
  form.SelectSubstations(up, up);
  sink_.boxes.clear();
  EXPECT_FALSE(form.SelectSubstationAmount());
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_NE(sink_.boxes[0].Text.find(u"cannot be the same"), std::u16string::npos);
  form.SetDialogRunner([](TLineCorrectionDialog& dialog) {
    dialog.ChangeEdit()->SetValue(4.0);
    return true;
  });
  form.SelectSubstations(up, down);
  ASSERT_TRUE(form.SelectSubstationAmount());
  const double base = GetDisplaySBase();
  EXPECT_NEAR(ProposedGenChangeOf(*increase) * base, 4.0, 1e-4);
  EXPECT_NEAR(ProposedGenChangeOf(*decrease) * base, -4.0, 1e-4);
  EXPECT_EQ(form.Changes().GetChange(1)->PairKind, KyLineSensePairSubstation);
  Render(form, "LineCorrectionSubstations.png");
}

// The geographic page: without a oneline it asks for one when shown; the substations
// selected on the oneline read from the file make the pair, one substation alone is refused.
TEST_F(LineCorrectionFormTest, TheGeographicPagePairsTheSubstationsSelectedOnItsOneline) {
  const auto [branch, increase, decrease, up, down] = TwoStations(true);
  ASSERT_TRUE(up && down);

  // A diagram of the two substations, written as the page will read it.
  RegisterCaseOnelineRecords();
  RegisterSubstationSymbolClasses();
  const std::filesystem::path dir = ky::test::TestFolder() / "line_correction_gdv";
  std::filesystem::create_directories(dir);
  {
    TKyForm drawn(std::array<float, 4>{0, 100, 0, 100}, ps_.get());
    drawn.Folder = dir.string() + "/";
    drawn.SetOnelineFileName("geo.kyd");
    drawn.AddObject(std::make_unique<TSubstationObject>(&drawn, 1, 20, 20, 5, 5));
    drawn.AddObject(std::make_unique<TSubstationObject>(&drawn, 2, 60, 20, 5, 5));
    ASSERT_EQ(drawn.SaveOneline(92, 230, false), 1);
  }

  TLineCorrectionForm form(nullptr, *branch, *ps_, [] {});
  EXPECT_EQ(form.Pages()->currentIndex(), TLineCorrectionForm::GeographicPage);
  EXPECT_EQ(form.GeographicOneline(), nullptr);
  EXPECT_FALSE(form.SelectGeographicAmount());  // nothing without a oneline
  std::vector<std::string> answers{"", (dir / "missing.kyd").string(), (dir / "geo.kyd").string()};
  int asked = 0;
  form.SetOnelineFileChooser([&](const std::string&) { return answers[static_cast<std::size_t>(asked++)]; });
  sink_.boxes.clear();
  for (std::size_t i = 0; i < answers.size(); ++i) {
    form.Pages()->setCurrentIndex(TLineCorrectionForm::GeneratorPage);
    form.Pages()->setCurrentIndex(TLineCorrectionForm::GeographicPage);
  }
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(sink_.boxes.size(), 1u);  // the file that does not read
  ASSERT_NE(form.GeographicOneline(), nullptr);
  EXPECT_EQ(form.GeographicOnelineFile(), (dir / "geo.kyd").string());
  form.Pages()->setCurrentIndex(TLineCorrectionForm::GeneratorPage);
  form.Pages()->setCurrentIndex(TLineCorrectionForm::GeographicPage);
  EXPECT_EQ(asked, 3);  // an open oneline is only shown

  TKyForm& oneline = *form.GeographicOneline();
  std::vector<TScreenObject*> symbols;
  oneline.Objects().ForEach([&](TScreenObject* o) { symbols.push_back(o); });
  ASSERT_EQ(symbols.size(), 2u);
  for (TScreenObject* symbol : symbols) symbol->LinkObject();
  // One substation alone is refused.
  oneline.Selection().Add(symbols[0], true);
  sink_.boxes.clear();
  EXPECT_FALSE(form.SelectGeographicAmount());
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_NE(sink_.boxes[0].Text.find(u"two substations"), std::u16string::npos);
  // Both: the smaller sensitivity increases.
  oneline.Selection().Add(symbols[1], true);
  form.SetDialogRunner([](TLineCorrectionDialog& dialog) {
    dialog.ChangeEdit()->SetValue(3.0);
    return true;
  });
  ASSERT_TRUE(form.SelectGeographicAmount());
  ASSERT_EQ(form.Changes().Count(), 1);
  EXPECT_EQ(form.Changes().GetChange(1)->IncreaseElement, up);
  EXPECT_EQ(form.Changes().GetChange(1)->DecreaseElement, down);
  const double base = GetDisplaySBase();
  EXPECT_NEAR(ProposedGenChangeOf(*increase) * base, 3.0, 1e-4);
  EXPECT_NEAR(ProposedGenChangeOf(*decrease) * base, -3.0, 1e-4);
  Render(form, "LineCorrectionGeographic.png");
}

// The page's file dialog offers PTI drawing files too, and a chosen one is read as a drawing
// of the case.
TEST_F(LineCorrectionFormTest, TheGeographicPageReadsAPTIDrawing) {
  EXPECT_NE(std::string(KyGeographicOnelineFilters).find("PTI Draw File (*.drw)"), std::string::npos);
  RegisterCaseOnelineRecords();
  RegisterCaseBoundSymbolClasses();
  const std::filesystem::path file = ky::test::TestFolder() / "line_correction_gdv.drw";
  {
    std::ofstream out(file);
    out << "HD X 100 75 1.2\nBU V 1 10 50 10 20\nBU V 2 30 50 30 20\nLI X 1 2 1 10 40 30 40 R 0 L 0\nEN\n";
  }
  TLineCorrectionForm form(nullptr, *OverloadedBranch(), *ps_, [] {});
  form.SetOnelineFileChooser([&](const std::string&) { return file.string(); });
  form.Pages()->setCurrentIndex(TLineCorrectionForm::GeneratorPage);
  form.Pages()->setCurrentIndex(TLineCorrectionForm::GeographicPage);
  ASSERT_NE(form.GeographicOneline(), nullptr);
  int buses = 0;
  form.GeographicOneline()->Objects().ForEach([&](TScreenObject* o) {
    if (auto* bus = dynamic_cast<TBusObject*>(o)) buses += bus->LinkedBus() != nullptr;
  });
  EXPECT_EQ(buses, 2);
  EXPECT_NEAR(form.GeographicOneline()->Zoom, 0.1, 1e-12);
}

// The window shown modally from a branch pie stays open while the window system hides it (as
// when it is minimized) and returns once it is closed.
TEST_F(LineCorrectionFormTest, TheModalWindowStaysOpenWhenMinimizedUntilClosed) {
  TTRLine* branch = OverloadedBranch();
  ASSERT_NE(branch, nullptr);
  const auto shownForm = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* form = qobject_cast<TLineCorrectionForm*>(w); form && form->isVisible()) return form;
    return static_cast<TLineCorrectionForm*>(nullptr);
  };
  bool openAfterHide = false;
  QTimer::singleShot(0, [&] {
    TLineCorrectionForm* form = shownForm();
    ASSERT_NE(form, nullptr);
    QHideEvent minimized;
    QSpontaneKeyEvent::setSpontaneous(&minimized);
    qApp->notify(form, &minimized);  // as delivered by the window system (sendEvent unmarks it)
    QTimer::singleShot(0, [&] {
      TLineCorrectionForm* still = shownForm();
      openAfterHide = still != nullptr;
      if (still) still->close();
    });
  });
  ShowLineCorrectionFormModal(nullptr, *branch, *ps_);
  QApplication::processEvents();  // a check still pending runs while its flag lives
  EXPECT_TRUE(openAfterHide);
  EXPECT_EQ(shownForm(), nullptr);
}

}  // namespace line_correction_form_test
}  // namespace ky
