// The display options' condition dialogs: custom detail ("only show these") and emphasis are
// chosen in the select-by-criteria dialog of the oneline's display objects.
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include <optional>
#include <string>

#include "foundation/CaptionLookup.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/OnelineDisplayOptions.h"
#include "oneline/geography/forms/SelectByCriteriaDialog.h"
#include "oneline/options/CriteriaSets.h"

namespace ky {

namespace {

QString OnelineConditionText(const char* key) { return QString::fromStdU16String(GetMsgText("OneLiOpt", key)); }

std::optional<std::string> AskOnelineCondition(TKyForm& window, TOnelineConditionKind kind) {
  const bool emphasis = kind == TOnelineConditionKind::Emphasis;
  TDisplayObjectConditionDialog dialog(QApplication::activeWindow(), false, window, true, &KyDisplayObjectConditions());
  dialog.setWindowTitle(OnelineConditionText(emphasis ? "KYS_Msg_SelectByCriteriaEmphasize" : "KYS_Msg_SelectByCriteriaDisplay"));
  dialog.setProperty("helpContext", emphasis ? 703 : 2305);
  dialog.AllowNoObjectTypes = !emphasis;
  dialog.SetButtonCaptions(OnelineConditionText(emphasis ? "KYS_Msg_Emphasize" : "KYS_Msg_OKOnlyShowThese"),
                           emphasis ? dialog.tr("Cancel") : OnelineConditionText("KYS_Msg_Remove"));
  // The condition is of the whole oneline, never of the present selection.
  dialog.PresentSelection()->setChecked(false);
  dialog.PresentSelection()->setEnabled(false);
  const auto* present =
      dynamic_cast<const TDisplayObjectConditionPS*>(emphasis ? window.EmphasisFilter() : window.DisplayDetailFilter());
  if (present) dialog.ShowCondition(present);
  if (!emphasis) dialog.SetGroupByType(present ? present->GroupByType : true);
  if (dialog.exec() != QDialog::Accepted || !dialog.WorkingSet()) return std::nullopt;
  return dialog.WorkingSet()->Name;
}

}  // namespace

void InstallOnelineConditionDialog() { SetKyOnelineConditionDialog(&AskOnelineCondition); }

}  // namespace ky
