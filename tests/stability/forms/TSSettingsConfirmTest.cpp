// The "Stability Settings" dialog: it opens with every part checked and on the program-wide
// key choice; when shown, its visible boxes stand one under the other in tab order (a hidden
// box leaves no gap) and its panel holds them all; the answers are the boxes and the choice.
#include "stability/forms/TSSettingsConfirm.h"

#include <QCheckBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "objects/BasicObj.h"

namespace ky {
namespace ts_settings_confirm_test {

TEST(TSSettingsConfirmTest, OpensOnTheKeyChoiceAndPlacesTheVisibleBoxesInTabOrder) {
  const int before = KeyIdentifierChoice.exchange(KyKeyIdentifierSecondary);
  TfrmTSSettingsConfirm dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Stability Settings"));
  EXPECT_TRUE(dialog.KeyButton(KyKeyIdentifierSecondary)->isChecked());
  EXPECT_EQ(dialog.KeyChoice(), KyKeyIdentifierSecondary);
  QCheckBox* boxes[] = {dialog.SaveEvents(), dialog.SavePlotDefinitions(), dialog.SaveOptions(), dialog.SaveModels(),
                        dialog.SaveResultsToSave()};
  for (QCheckBox* box : boxes) EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();

  // The plot definitions hidden and the models put first in the tab order.
  dialog.SavePlotDefinitions()->hide();
  QWidget::setTabOrder(dialog.SaveModels(), dialog.SaveEvents());
  QWidget::setTabOrder(dialog.SaveEvents(), dialog.SaveOptions());
  QWidget::setTabOrder(dialog.SaveOptions(), dialog.SaveResultsToSave());
  dialog.show();
  const QCheckBox* order[] = {dialog.SaveModels(), dialog.SaveEvents(), dialog.SaveOptions(), dialog.SaveResultsToSave()};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(order[i]->y(), 5 + 25 * i) << order[i]->objectName().toStdString();
  EXPECT_GE(dialog.CheckBoxPanel()->height(), order[3]->y() + order[3]->height());

  dialog.SaveModels()->setChecked(false);
  dialog.KeyButton(KyKeyIdentifierLabel)->setChecked(true);
  const TTSAuxParts parts = dialog.Parts();
  EXPECT_FALSE(parts.Models);
  EXPECT_TRUE(parts.Events && parts.PlotDefinitions && parts.Options && parts.ResultsToSave);
  EXPECT_EQ(dialog.KeyChoice(), KyKeyIdentifierLabel);
  // The dialog's choice is its own: the program-wide one is left as it was.
  EXPECT_EQ(KeyIdentifierChoice.load(), KyKeyIdentifierSecondary);
  KeyIdentifierChoice.store(before);
}

}  // namespace ts_settings_confirm_test
}  // namespace ky
