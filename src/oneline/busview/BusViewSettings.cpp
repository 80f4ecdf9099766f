/*
 * Holds one settings record and two duplicate-free histories as function-local statics, built on
 * first use; a reset refills them in place, so references handed out earlier stay valid.
 */
#include "oneline/busview/BusViewSettings.h"

#include "oneline/busview/ObjectHistory.h"

namespace ky {

TBusViewGlobals& BusViewGlobals() {
  static TBusViewGlobals globals;
  return globals;
}

TObjectHistoryList& GlobalBusHistory() {
  static TObjectHistoryList history(false);
  return history;
}

TObjectHistoryList& GlobalSubstationHistory() {
  static TObjectHistoryList history(false);
  return history;
}

void ResetBusViewGlobals() {
  BusViewGlobals() = TBusViewGlobals{};
  GlobalBusHistory().Clear();
  GlobalSubstationHistory().Clear();
}

}  // namespace ky
