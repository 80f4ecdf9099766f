// The branch pie's options dialog (filled from the pie, refusing blank keys, applying the
// style and flags), its overload correction window, and a small case diagram of pies, a flow
// arrow and gauges drawn offscreen (saved as pictures when KY_FORM_IMAGES names a folder).
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <memory>

#include "analysis/sensitivity/forms/LineCorrectionForm.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/casepies/CaseElementPies.h"
#include "oneline/casepies/CaseGauges.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CasePieMenus.h"
#include "oneline/casepies/CasePiesTestSupport.h"
#include "oneline/casepies/forms/LinePieDisplayOptions.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/forms/QtCanvas.h"
#include "support/TestCaptions.h"
#include "ui/MessageSink.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// Does nothing unless KY_FORM_IMAGES is set; the result of save is dropped, so an unwritable
// folder fails no test.
void SaveImage(const QImage& image, const char* name) {
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) image.save(QString::fromUtf8(folder) + "/" + name);
}

// buses_ and line_ are plain pointers taken from AddTwoBusLine, and the fixture deletes none of
// them. window_ is built from the address of ps_, so it is declared after it and destroyed first.
class LinePieDisplayOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterCasePieClasses();
    const casepies_test::TTwoBusLine c = casepies_test::AddTwoBusLine(ps_, {"North", "South"}, 1, 1.5);
    buses_[0] = c.Buses[0];
    buses_[1] = c.Buses[1];
    line_ = c.Line;
    ASSERT_NE(line_, nullptr);
    window_ = std::make_unique<TCaseWindow>(&ps_);
  }

  test::TProgramCaptions captions_;
  TPowerSystem ps_{"Dialog"};
  TBus* buses_[2] = {};
  TTRLine* line_ = nullptr;
  std::unique_ptr<TCaseWindow> window_;
};

TEST_F(LinePieDisplayOptions, FillsFromThePieRefusesBlankKeysAndAppliesTheStyle) {
  // Keyed from bus 2 to bus 1, so the near name is South and the far name North.
  TLinePieChartObject pie(window_.get(), 10, 10, 2, 1, "1", 10);
  ASSERT_TRUE(pie.LinkObject());
  TLinePieDisplayOptions dialog(nullptr);
  dialog.Fill(LinePieDialogValues(pie));
  EXPECT_EQ(dialog.NearName->text(), "South");
  EXPECT_EQ(dialog.FarName->text(), "North");
  // isHidden rather than isVisible: the dialog has not been shown, and a child of an unshown
  // window is never visible.
  EXPECT_FALSE(dialog.RatingPanel->isHidden());
  EXPECT_EQ(dialog.Rating->text(), "150.00");
  EXPECT_TRUE(dialog.Style->button(0)->isChecked());  // 255 follows the window
  EXPECT_FALSE(dialog.NearBus->isReadOnly());

  dialog.resize(dialog.sizeHint());
  SaveImage(dialog.grab().toImage(), "LinePieDisplayOptions.png");

  dialog.Style->button(2)->setChecked(true);
  dialog.AlwaysShowValue->setChecked(true);
  // A circuit of blanks counts as no key. The refusal adds one message and PieStyle stays at the
  // default although button 2 is checked.
  dialog.Circuit->setText("  ");
  GeneralMessageList().Clear();
  EXPECT_FALSE(ApplyLinePieDialogValues(pie, dialog.Values()));
  EXPECT_EQ(GeneralMessageList().Count(), 1);
  EXPECT_EQ(pie.PieStyle, KyPieStyleDefault);
  dialog.Circuit->setText("1");
  dialog.Rating->setText("200");
  ASSERT_TRUE(ApplyLinePieDialogValues(pie, dialog.Values()));
  EXPECT_EQ(pie.PieStyle, KyPieStyleMW);
  EXPECT_TRUE(pie.NumericFieldAlwaysShowValue);
  // The rating goes through to the branch itself, in units of 100: 200 typed is stored as 2.0.
  EXPECT_DOUBLE_EQ(line_->GetRatingMVA(1), 2.0);

  // Run mode keeps the keys; an unlinked pie shows no rating.
  window_->Mode = KyOnelineRunMode;
  // The case has no buses 7 and 8, and LinkObject is not called, so there is no branch to take a
  // rating from.
  TLinePieChartObject unlinked(window_.get(), 10, 10, 7, 8, "1", 10);
  dialog.Fill(LinePieDialogValues(unlinked));
  EXPECT_TRUE(dialog.NearBus->isReadOnly());
  EXPECT_TRUE(dialog.RatingPanel->isHidden());
}

TEST_F(LinePieDisplayOptions, CorrectLineOverloadsOpensTheBranchsCorrectionWindowModally) {
  InstallCasePieFrontEnd();
  window_->Mode = KyOnelineRunMode;
  TLinePieChartObject pie(window_.get(), 60, 120, 1, 2, "1", 60);
  pie.LinkObject();
  ASSERT_EQ(pie.GetLinkedObject(), line_);
  QPointer<QWidget> seen;
  QString title;
  bool modal = false;
  // Queued before the command because the command does not return while its modal window is open.
  // The timer fires in that window's event loop, notes what it finds and closes the form, which
  // lets RunCasePieCommand come back.
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* form = qobject_cast<TLineCorrectionForm*>(top); form && form->isVisible()) {
        // A QPointer turns null when its widget is destroyed, so title and modality are copied out
        // before close.
        seen = form;
        title = form->windowTitle();
        modal = form->windowModality() == Qt::ApplicationModal;
        form->close();
      }
  });
  EXPECT_TRUE(RunCasePieCommand(pie, TCasePieCommand::CorrectOverloads));
  EXPECT_EQ(title, QString("Transmission Line/Transformer Overload Correction Form"));
  EXPECT_TRUE(modal);
  EXPECT_TRUE(seen.isNull());  // the window went when it was closed
  // The front end is global and would otherwise stay installed for later tests.
  SetCasePieFrontEnd(nullptr);
}

TEST_F(LinePieDisplayOptions, ASmallDiagramDrawsItsPiesArrowAndGauges) {
  // Extents equal to the canvas size make one diagram unit one pixel, and the offset of 200 turns
  // y over: pixel y is 200 minus diagram y, so the pie at (60, 120) is centred on pixel (60, 80).
  window_->SetDrawWidth(480);
  window_->SetDrawHeight(200);
  window_->SetYPixelOffset(200);
  window_->SetXMax(480);
  window_->SetYMax(200);
  window_->Mode = KyOnelineRunMode;
  TKyOffscreenCanvas surface(480, 200);
  TKyCanvas& canvas = surface.Canvas();

  TLinePieChartObject pie(window_.get(), 60, 120, 1, 2, "1", 60);
  pie.PieStyle = KyPieStyleMVA;
  pie.LinkObject();
  pie.Draw(canvas, false);
  TLineFlowObject arrow(window_.get(), 120, 120, 1, 2, "1", 30);
  arrow.Color = 0x000080;
  arrow.FillColor = 0x00C000;
  arrow.LinkObject();
  arrow.Draw(canvas, false);
  TBusGauge gauge(window_.get(), 1, 260, 170, 120, 30);
  gauge.FillColor = 0x00A0FF;
  gauge.LinkObject();
  gauge.Draw(canvas, false);
  TLineGaugeObject lineGauge(window_.get(), 370, 170, 120, 30, 1, 2, "1");
  lineGauge.FillColor = 0xFF8000;
  lineGauge.LinkObject();
  lineGauge.Draw(canvas, false);

  const QImage& image = surface.Finish();
  SaveImage(image, "CasePies.png");
  // The pie's ring, the arrow's fill and both gauges' bodies are drawn.
  const auto inked = [&](int x0, int y0, int x1, int y1) {
    // Upper bounds are exclusive, and one pixel that is not pure white is enough.
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
    return false;
  };
  // The box reaches 40 pixels to each side of the pie's centre at pixel (60, 80).
  EXPECT_TRUE(inked(20, 40, 100, 120));
  EXPECT_TRUE(inked(120, 70, 165, 90));
  EXPECT_TRUE(inked(255, 30, 295, 160));
  // This box lies 110 pixels right of the first gauge's, as x 370 is 110 right of 260.
  EXPECT_TRUE(inked(365, 30, 405, 160));
}

}  // namespace
}  // namespace ky
