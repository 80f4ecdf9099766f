// The voltage profile window offscreen: one solid series a line, dashed series for breaker
// sections of a multi-section line; rendered to a PNG.
#include "dialogs/branches/forms/LineVoltageProfileForm.h"

#include <QChart>
#include <QLineSeries>
#include <QPen>

#include <gtest/gtest.h>

#include <memory>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace line_voltage_profile_form_test {

// The fixture holds an empty case that the test fills with its own buses and lines. captions_ is
// declared before the case, so it is constructed first and destroyed last.
class LineVoltageProfileFormTest : public ky::testing::FormsTest {
 protected:
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"Profile"};
};

TEST_F(LineVoltageProfileFormTest, SolidLinesAndDashedBreakerSections) {
  const double v[] = {1.04, 1.03, 1.025, 1.02, 1.0};
  // Bus i + 1 takes v[i], so the voltage falls from 1.04 at bus 1 to 1.0 at bus 5.
  for (int i = 0; i < 5; ++i) test::AddTestBus(ps_, i + 1, test::TTestBus().AtVoltage(v[i]));
  TTRLine* plain = nullptr;
  for (int i = 1; i <= 4; ++i) {
    TTRLine* l = test::AddTestLine(ps_, ps_.GetBusByNumber(i), ps_.GetBusByNumber(i + 1), 0.01, 0.1, 0.02);
    // Sections 2 - 3 and 3 - 4 become breakers; these are the two dashed series expected below.
    if (i == 2 || i == 3) l->SetDeviceType(KyBranchDeviceBreaker);
    if (i == 1) plain = l;
  }
  auto line = std::make_unique<TMSLine>(&ps_, nullptr, "1", "Long");
  line->SetFromBus(ps_.GetBusByNumber(1));
  line->SetToBus(ps_.GetBusByNumber(5));
  // The ends are buses 1 and 5; inner positions 1 to 3 take buses 2 to 4.
  for (int i = 1; i <= 3; ++i) line->SetBus(i, ps_.GetBusByNumber(i + 1));
  for (int i = 1; i <= 4; ++i) line->SetSectionCircuit(i, "1");
  ASSERT_TRUE(line->LinkSections());
  TfrmLineVoltageProfile window({plain, line.get()});
  const QList<QAbstractSeries*> series = window.Chart()->series();
  ASSERT_EQ(series.size(), 5);
  int dashed = 0;
  for (QAbstractSeries* s : series)
    if (static_cast<QLineSeries*>(s)->pen().style() == Qt::DashLine) ++dashed;
  // Two of the five series are dashed, which leaves three for the plain line and the two sections
  // that are not breakers.
  EXPECT_EQ(dashed, 2);
  window.show();
  window.adjustSize();
  QApplication::processEvents();
  EXPECT_TRUE(window.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/LineVoltageProfile.png")));
  line->UnlinkSections();
}

}  // namespace line_voltage_profile_form_test
}  // namespace ky
