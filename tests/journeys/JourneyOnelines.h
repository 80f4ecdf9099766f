// Onelines the journeys draw as a user would: in Edit mode (the script word EnterMode) a new
// oneline of the open case, a bus symbol per bus in rows, then lines, generators, loads and
// shunts with their default fields by automatic insertion (its dialog accepted as shown).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <string>

#include "app/forms/MainWindow.h"
#include "app/shell/CaseOnelines.h"
#include "app/shell/RibbonModel.h"
#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"
#include "script/ScriptCommands.h"

namespace ky::test {

// The new oneline, with Columns bus symbols to a row and Rows rows in its view.
inline TKyForm* DrawOnelineByAutomaticInsertion(TKyMainWindow& window, int columns, double rows) {
  TPowerSystem* ps = GetPowerSystem();
  std::string error;
  EXPECT_TRUE(RunTypedScriptCommands("EnterMode(EDIT);", nullptr, error)) << error;
  QApplication::processEvents();
  window.Command("NewOneline1")->trigger();
  QApplication::processEvents();
  TKyForm* form = KyOnelineHost()->Forms().back();
  const double left = form->XMin(), upper = form->YMax();
  const double dx = (form->XMax() - left) / (columns + 0.5), dy = (upper - form->GetViewYMin()) / rows;
  int i = 0;
  for (TBus* bus : ps->Buses()) {
    auto* symbol = new TBusObject(form, KyObjectModeIdle, bus->GetBusNum(), left + dx * (i % columns + 0.5),
                                  upper - dy * (i / columns + 0.5), 0.6, 4, 1, 1, 0);
    form->Objects().Add(symbol, false);
    EXPECT_TRUE(symbol->LinkObject());
    ++i;
  }
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
  });
  const TKyRibbonModel::TItemState* all = window.RibbonModel().Item("dxBarBtnAutoInsertLinesGensLoadsShunts");
  EXPECT_TRUE(all && all->Enabled);
  window.Command("dxBarBtnAutoInsertLinesGensLoadsShunts")->trigger();
  QApplication::processEvents();
  return form;
}

}  // namespace ky::test
