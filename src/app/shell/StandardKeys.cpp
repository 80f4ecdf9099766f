#include "app/shell/StandardKeys.h"

#include "app/shell/RibbonModel.h"
#include "app/shell/ShortCuts.h"

namespace ky {

std::vector<TKyStandardKey> StandardKeys(const TKyRibbonModel& model) {
  const auto ctrl = [](char key) { return static_cast<std::uint16_t>(KyShortCutCtrl | key); };
  const TKyRibbonModel::TItemState* save = model.Item("SaveCase1");
  const bool saveShown = save && save->Visible == 2;
  return {
      {ctrl('O'), "OpenSImulationCase1"},
      {ctrl('S'), saveShown ? "SaveCase1" : "SaveAs1"},
      {static_cast<std::uint16_t>(KyShortCutShift | ctrl('S')), "SaveAs1"},
      {ctrl('W'), KyCloseActiveWindowAction},
      {static_cast<std::uint16_t>(KyShortCutCtrl | (KyKeyF1 + 3)), KyCloseActiveWindowAction},
      {ctrl('Q'), "ExitProgram1"},
      {ctrl('F'), KyFindInActiveGridAction},
  };
}

std::string StandardKeyAction(const std::vector<TKyStandardKey>& keys, std::uint16_t key) {
  for (const TKyStandardKey& standard : keys)
    if (standard.Key == key) return standard.Action;
  return {};
}

}  // namespace ky
