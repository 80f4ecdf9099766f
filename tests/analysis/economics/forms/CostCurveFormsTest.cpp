// The cost curve windows and dialogs on the offscreen platform: the lines each window draws,
// the print question's default without a user, the clipboard text of a composite curve and
// the dialogs' controls.
#include "analysis/economics/forms/CostCurveForms.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QValueAxis>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "analysis/economics/EconomicsTestCase.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace cost_curve_forms_test {

TGen* CubicUnit(TOPFSystem& ps, int busNumber, float pmin, float pmax, float b, float c) {
  return test::AddCubicUnit(ps, busNumber, pmin, pmax, b, c);
}

// The file is read in binary, so its line ends reach the comparison with the clipboard text
// unchanged. A file that cannot be opened gives an empty string, and the mismatch then shows up in
// that comparison.
std::string Golden() {
  std::ifstream in(std::string(KY_TEST_DATA_DIR) + "/economics/composite_curve.txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CostCurveFormsTest : public ky::testing::FormsTest {};

TEST_F(CostCurveFormsTest, GeneratorWindowDrawsEachKind) {
  TOPFSystem ps{"Gen"};
  TGen* gen = CubicUnit(ps, 1, 0.0F, 1.0F, 20, 0.05F);
  struct TRow {
    int Kind;
    int First;
    int Second;
  };
  // The number of points depends on the kind of curve: 101 for fuel cost, 95 for heat rate and 4
  // for the reactive curve. The second line stays empty for these three.
  for (const TRow& r : {TRow{KyCurveFuelCost, 101, 0}, TRow{KyCurveHeatRate, 95, 0}, TRow{KyCurveReactive, 4, 0}}) {
    SCOPED_TRACE(r.Kind);
    TGenCurveForm form(nullptr, *gen, r.Kind, false, QStringLiteral("Fuel Cost"));
    EXPECT_EQ(form.FirstLine()->count(), r.First);
    EXPECT_EQ(form.SecondLine()->count(), r.Second);
    EXPECT_EQ(form.Marker()->count(), 1);
    // The same caption is passed for each kind, so the title must come from the bus and the
    // constructor's argument, not from the kind.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Bus 1 Fuel Cost"));
  }
  // Without a user the print question answers No here and nothing is printed.
  TGenCurveForm form(nullptr, *gen, KyCurveIncrementalCost, false, {});
  EXPECT_EQ(form.Print(), KyResultNo);
}

// The window's mark: the red dot where the unit operates, its guide lines from the axes.
TEST_F(CostCurveFormsTest, TheGraphIsSavedWholeOrTheOldFileStaysAndTheUserIsTold) {
  TOPFSystem ps{"Gen"};
  TGen* gen = CubicUnit(ps, 1, 0.0F, 1.0F, 20, 0.05F);
  TGenCurveForm form(nullptr, *gen, KyCurveFuelCost, false, {});
  form.resize(400, 300);
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  // The process id keeps test runs side by side out of each other's folder. Clearing it first
  // matters because the entries are counted at the end.
  const std::filesystem::path dir = ky::test::TestFolder() / ("ky_cost_graph_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  struct TRow {
    const char* Name;
    const char* Start;
  };
  // The calls differ in the file name alone, so the opening bytes show that the picture format
  // follows the extension.
  for (const TRow& row : {TRow{"graph.png", "\x89PNG"}, TRow{"graph.jpg", "\xFF\xD8"}, TRow{"graph.bmp", "BM"}}) {
    SCOPED_TRACE(row.Name);
    const std::filesystem::path file = dir / row.Name;
    ASSERT_TRUE(form.SaveToFile(QString::fromStdString(file.string())));
    std::ifstream in(file, std::ios::binary);
    // The buffer is as long as the expected start, 4 bytes for the PNG and 2 for the others. A
    // file that is too short leaves zero bytes in it, which fail the comparison.
    std::string head(std::string(row.Start).size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, row.Start);
  }
  // Good saves raise no message, so the two boxes counted below belong to the two failures.
  EXPECT_TRUE(sink.boxes.empty());
  // A folder in the target's place cannot be replaced: it stays with what it holds, and the
  // user reads why; a missing folder gives no file.
  const std::filesystem::path taken = dir / "taken.png";
  std::filesystem::create_directories(taken / "inside");
  EXPECT_FALSE(form.SaveToFile(QString::fromStdString(taken.string())));
  EXPECT_TRUE(std::filesystem::is_directory(taken / "inside"));
  const std::filesystem::path missing = dir / "missing" / "graph.png";
  EXPECT_FALSE(form.SaveToFile(QString::fromStdString(missing.string())));
  EXPECT_FALSE(std::filesystem::exists(missing));
  ASSERT_EQ(sink.boxes.size(), 2U);
  // Finding the text at position 0 is a prefix test: the reason that follows the path is left
  // unchecked.
  EXPECT_EQ(sink.boxes[0].Text.rfind(u"The picture could not be written to " + taken.u16string(), 0), 0U);
  // Four entries are the three pictures and the folder "taken". A temporary file left by a failed
  // save, or a created "missing" folder, would make it five.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 4);
  // The sink is a local of this test, so the former one goes back before it is destroyed.
  SetKyMessageSink(previous);
  std::filesystem::remove_all(dir);
}

TEST_F(CostCurveFormsTest, GeneratorWindowMarksTheOperatingPoint) {
  TOPFSystem ps{"Mark"};
  TGen* idle = CubicUnit(ps, 1, 0.0F, 1.0F, 20, 0.05F);
  idle->SetMW(0.005F);
  TGen* off = CubicUnit(ps, 2, 0.2F, 1.0F, 20, 0.05F);
  off->SetMW(1.0F);  // at its maximum
  // The output was set to the maximum before the unit goes offline, yet its mark is expected at x
  // = 0 below.
  off->SetStatus(0);
  {
    // Near zero output the heat rate is the unit's fixed 200, drawn at 100.
    TGenCurveForm form(nullptr, *idle, KyCurveHeatRate, false, {});
    ASSERT_EQ(form.Marker()->count(), 1);
    EXPECT_EQ(form.Marker()->at(0).y(), 100);
    ASSERT_EQ(form.VerticalGuide()->count(), 2);
    // The vertical guide starts at the bottom of the y axis under the mark, and the horizontal one
    // at the left end of the x axis at the mark's height. Both starts are read from the axes, so
    // they hold for whatever range the window picks.
    EXPECT_EQ(form.VerticalGuide()->at(0), QPointF(form.Marker()->at(0).x(), form.YAxis()->min()));
    ASSERT_EQ(form.HorizontalGuide()->count(), 2);
    EXPECT_EQ(form.HorizontalGuide()->at(0), QPointF(form.XAxis()->min(), 100));
  }
  // An offline unit sits at x = 0; without guide lines and at its maximum only the dot.
  TGenCurveForm form(nullptr, *off, KyCurveFuelCost, false, {}, false);
  ASSERT_EQ(form.Marker()->count(), 1);
  EXPECT_EQ(form.Marker()->at(0).x(), 0);
  EXPECT_EQ(form.VerticalGuide()->count(), 0);
  EXPECT_EQ(form.HorizontalGuide()->count(), 0);
}

TEST_F(CostCurveFormsTest, CompositeWindowCopiesItsCurve) {
  TOPFSystem ps{"Composite"};
  CubicUnit(ps, 1, 0.1F, 1.0F, 20, 0.05F);
  CubicUnit(ps, 2, 0.2F, 2.0F, 25, 0.02F);
  TAreaICCostForm form(nullptr, ps.GetAreaByNumber(1), nullptr);
  // The curve spans the units' summed minimums to their summed maximums, here 0.1 + 0.2 = 0.3 to
  // 1.0 + 2.0 = 3.0 as entered above. Its 201 points are the two ends and 199 between them.
  EXPECT_EQ(form.CurveLine()->count(), 201);
  EXPECT_EQ(form.MarkerLine()->count(), 2);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Area 1 Composite Incremental Cost"));
  form.Copy();
  // The comparison is of the whole text, so a change in number format, separators or line ends
  // fails here as well as a change in the values.
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), Golden());
  EXPECT_EQ(form.Print(), KyResultCancel);

  // Equal minimum and maximum totals: 201 samples at one MW value.
  TOPFSystem flat{"Flat"};
  CubicUnit(flat, 1, 0.0F, 0.0F, 20, 0.05F);
  TAreaICCostForm one(nullptr, flat.GetAreaByNumber(1), nullptr);
  ASSERT_EQ(one.CurveLine()->count(), 201);
  // A range of zero width must neither drop samples nor spread them: the first and the last share
  // one x.
  EXPECT_EQ(one.CurveLine()->at(0).x(), one.CurveLine()->at(200).x());
}

TEST_F(CostCurveFormsTest, AreaGeneratorWindowSkipsOfflineUnitsButMarksThem) {
  TOPFSystem ps{"Area"};
  CubicUnit(ps, 1, 0.1F, 1.0F, 20, 0.05F);
  TGen* off = CubicUnit(ps, 2, 0.1F, 1.0F, 22, 0.05F);
  off->SetStatus(0);
  TBGCurvesForm form(nullptr, *ps.GetAreaByNumber(1), false);
  ASSERT_EQ(form.Lines().size(), 2U);
  // The sum and the check after it together say that one line holds the online unit's 201 points
  // and the other none, without relying on the order of the lines.
  EXPECT_EQ(form.Lines()[0]->count() + form.Lines()[1]->count(), 201);
  EXPECT_TRUE(form.Lines()[0]->count() == 0 || form.Lines()[1]->count() == 0);
  EXPECT_EQ(form.Markers()->count(), 2);
  // A click on a curve tells whose it is.
  for (QLineSeries* line : form.Lines()) {
    // The offline unit's line is empty but still belongs to its generator, so the lookup must
    // succeed for it too.
    const TGen* gen = form.GeneratorOf(line);
    ASSERT_NE(gen, nullptr);
    // The bus number fills both places marked %1, so bus 2 reads "B2" and then "2".
    EXPECT_EQ(form.ShowLineHint(line), QStringLiteral("Bus Name: B%1\nBus Num: %1\nGen ID: 1").arg(gen->GetBus()->GetBusNum()));
  }
  EXPECT_TRUE(form.ShowLineHint(nullptr).isEmpty());
}

TEST_F(CostCurveFormsTest, DialogsRunTheApproximationAndEnableTheirControls) {
  TOPFSystem ps{"Dialogs"};
  CubicUnit(ps, 1, 0.1F, 1.0F, 20, 0.05F);
  test::TQueuedAnswerSink sink;
  SetKyMessageSink(&sink);
  TfrmApproxNonConvex approx(nullptr);
  EXPECT_TRUE(approx.AllButton()->isChecked());
  approx.FilterButton()->setChecked(true);
  // The function passed in stands for the filter. It refuses each unit, so with the filter button
  // checked there is nothing to analyze.
  EXPECT_EQ(approx.Apply(ps, [](const TGen&) { return false; }),
            "Approximation of non-convex cost curves:\r\n   No curves were analyzed.\r\n");
  // With the other button checked no filter is needed, so an empty function may be passed, and the
  // case's single unit is counted.
  approx.AllButton()->setChecked(true);
  EXPECT_NE(approx.Apply(ps, {}).find("1 curve was analyzed."), std::string::npos);
  // Apply returns its report and also raises a box, so two calls leave two boxes.
  EXPECT_EQ(sink.boxes.size(), 2U);

  TfrmCostCurveOptions options(nullptr);
  // The button follows the lump box: disabled at the start, enabled once the box is checked.
  EXPECT_FALSE(options.HowToIdentifyButton()->isEnabled());
  options.LumpBox()->setChecked(true);
  EXPECT_TRUE(options.HowToIdentifyButton()->isEnabled());
}

}  // namespace cost_curve_forms_test
}  // namespace ky
