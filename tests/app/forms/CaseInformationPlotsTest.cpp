// The case information menu's plots command over a case made after the program's start-up.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>

#include <cstdlib>
#include <vector>

#include "app/forms/CaseGridWindows.h"
#include "app/shell/AppStartup.h"
#include "case/OPFSystem.h"
#include "files/NativeCaseFixture.h"
#include "plots/forms/PlotForm.h"
#include "plots/grids/PlotGrids.h"

namespace ky {
namespace case_information_plots_test {

// The whole text is compared, including the & that marks the mnemonic, so callers must pass it
// too. Only the menu's own actions are searched, not those inside submenus.
QAction* Entry(const QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions())
    if (action->text() == text) return action;
  return nullptr;
}

TEST(CaseInformationPlotsCommand, OpensOneDesignerFormPerCaseOnItsPlotList) {
  RunProgramStartup();
  QWidget owner;
  InstallCaseGridWindows(&owner);
  // The plot grids open the designer dialog the windowed program registered.
  const TKyPlotDesignerOpener opener = SetKyPlotDesignerOpener({});
  // Setting an empty opener hands back the registered one, which is how the test can look at it;
  // the next line must put it back.
  EXPECT_TRUE(static_cast<bool>(opener));
  SetKyPlotDesignerOpener(opener);

  TOPFSystem ps("Plots");
  test::LoadIntoCase(ps, test::kEveryKindCase);
  // Captured by reference and read through the callback, so the later assignment reaches the menu
  // without filling it again.
  TPowerSystem* current = nullptr;
  std::vector<QPointer<QWidget>> shown;
  QMenu menu;
  FillCaseInformationMenu(menu, &owner, [&] { return current; }, [&](QWidget* form) {
    // Counts showings, not forms: two triggers on one form give two entries with the same pointer.
    shown.emplace_back(form);
    form->show();
  });
  QAction* plots = Entry(menu, QStringLiteral("Case Information &Plots..."));
  ASSERT_NE(plots, nullptr);
  plots->trigger();  // no case: nothing
  EXPECT_TRUE(shown.empty());

  current = &ps;
  plots->trigger();
  ASSERT_EQ(shown.size(), 1u);
  auto* form = dynamic_cast<TKyCasePlotsForm*>(shown[0].data());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(&form->PlotList(), ps.Plots());
  EXPECT_TRUE(form->isWindow());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Case Information Plots"));
  plots->trigger();  // the open form again
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].data(), form);

  // Pictures are written only when the variable is set, and a failed save does not fail the test.
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) {
    menu.grab().save(QString::fromUtf8(folder) + "/CaseInformationMenu.png");
    form->grab().save(QString::fromUtf8(folder) + "/CaseInformationPlotsFromMenu.png");
  }
  // Deleted while ps is alive, so the lookup by its plot list can show the form is no longer
  // found.
  delete form;
  EXPECT_EQ(KyFindCasePlotsForm(*dynamic_cast<TKyPlotList*>(ps.Plots())), nullptr);
}

}  // namespace case_information_plots_test
}  // namespace ky
