// A user keeps the interface records open while a script makes the interfaces: wecc240 is
// opened, Case Information > Interfaces (the "Interface Definitions" browser) lists none, the
// script word InterfacesAutoInsert makes one interface per pair of tied areas and the open
// grid lists them without being asked, and again when a second run deletes them first and
// makes them anew.
#include "journeys/JourneyTestCase.h"

#include <QApplication>
#include <QWidget>

#include <string>

#include "app/shell/AutomationServer.h"
#include "app/shell/KyVariant.h"
#include "app/shell/Program.h"
#include "case/PowerSystem.h"
#include "dialogs/interfaces/InterfaceDefinitions.h"
#include "dialogs/interfaces/forms/InterfaceDefinitionsForm.h"
#include "files/CaseFileDispatch.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "network/interfaces/Interface.h"

namespace ky {
namespace interface_list_journey {

class InterfaceListJourney : public test::JourneyTestCase {
 protected:
  // The interface records' grid of the open "Interface Definitions" browser; null when none is
  // open.
  TKyStringGrid* InterfaceGrid() const {
    for (QWidget* candidate : QApplication::allWidgets())
      if (auto* browser = qobject_cast<TfrmInterfaceDefinitions*>(candidate); browser && browser->isVisible())
        return &browser->InterfaceGrid();
    return nullptr;
  }
  void RunScript(const std::string& command) {
    TKyVariant output;
    TKyCallFailure failure;
    std::string error;
    ASSERT_TRUE(program_->Server().Call("RunScriptCommand", {TKyVariant::FromText(command)}, output, failure, error))
        << command << ": " << error;
    QApplication::processEvents();
  }
};

TEST_F(InterfaceListJourney, TheOpenInterfaceGridListsWhatAScriptInserts) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/wecc240_v32.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  ASSERT_EQ(ps->InterfaceCount(), 0);
  ASSERT_TRUE(Press("InterfaceRecords2"));
  TKyStringGrid* grid = InterfaceGrid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->RecordCount(), 0);
  RunScript("EnterMode(EDIT)");
  for (const char* command : {"InterfacesAutoInsert(AREA)", "InterfacesAutoInsert(AREA, YES)"}) {
    SCOPED_TRACE(command);
    RunScript(command);
    ASSERT_GT(ps->InterfaceCount(), 0);
    ASSERT_EQ(grid, InterfaceGrid());
    EXPECT_EQ(grid->RecordCount(), ps->InterfaceCount());
    for (int k = 0; k < ps->InterfaceCount(); ++k) EXPECT_GE(grid->FindRecordRow(ps->GetInterfaceByIndex(k)), 1) << k;
  }
}

}  // namespace interface_list_journey
}  // namespace ky
