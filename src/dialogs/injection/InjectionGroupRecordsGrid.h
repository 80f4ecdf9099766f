// The case information display of the injection groups: one row per group, the injection
// group tools in its local menu (automatic insertion, maintenance, relinking), and the save
// of an auxiliary file that asks whether unlinked participation points go with it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dialogs/ObjectDialogKit.h"
#include "grids/CaseElementGrids.h"

namespace ky {

class TInjectionGroup;

// Whether a group of the case holds a point of an unlinked type (its own points only).
bool HasUnlinkedPartPoints(const TPowerSystem& ps);
// Before an auxiliary save: with unlinked points, asks whether they are written (as their
// stored key text) and sets the answer for the save; without, the save writes none.
void AskSaveUnlinkedPartPoints(const TPowerSystem& ps, IObjectDialogPort& port);
// Before groups are imported: when the case has groups, asks whether they are deleted first.
// A case without groups asks nothing. Answers Yes; the import deletes them.
bool AskDeleteGroupsBeforeImport(const TPowerSystem& ps, IObjectDialogPort& port);

// The older-format save of every group of the case: a file named .igr (in any letter case)
// is written without the header block, after an overwrite question; any other file with it,
// an existing one offering Overwrite, Append or Cancel. BusesByName names the buses of
// points by name_kV (else by number). The count is logged under the grid's texts. Answers the
// groups written, 0 when cancelled or none, -1 when the file cannot be written (reported).
int SaveInjectionGroupsOldFormat(const TPowerSystem& ps, const std::string& fileName, bool busesByName);
// The import of groups from an auxiliary file or an older-format file: asks about the
// groups the case has (AskDeleteGroupsBeforeImport), then reads the file whichever the answer.
// False when the file could not be read (the reason is logged and shown through the port);
// an older-format file that the case as it is refuses is refused before the question, and
// one that the case without its groups refuses is refused after a Yes before any is deleted.
bool ImportInjectionGroupsFromFile(TPowerSystem& ps, const std::string& fileName, IObjectDialogPort& port);

// The dialogs the grid's commands open, installed by the front end (none: the command does
// nothing). Each answers whether the case changed.
struct TKyInjectionGroupGridHooks {
  std::function<bool(TPowerSystem&)> AutoInsert;
  std::function<bool(TPowerSystem&, TInjectionGroup*)> Maintenance;
};
TKyInjectionGroupGridHooks& KyInjectionGroupGridHooks();

class TKyParticipationGroupGrid : public TKyElementStringGrid {
 public:
  explicit TKyParticipationGroupGrid(TPowerSystem* ps, int columnWidth = 85, TKyStringGridCust* layout = nullptr,
                                     void* onelineForm = nullptr);
  std::string PasteID() const override { return "Participation Groups"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void AddLocalMenuItems() override;
  // Relink Unlinked Elements is offered only while a group holds an unlinked point.
  bool PrepareLocalMenu() override;
  // A new group (the "Injection Groups" dialog without elements).
  void DoInsert() override;
  // The "Injection Groups" dialog on the current row's group.
  void DoShowDialog() override;
  // Asks about unlinked points, saves, and the answer holds for this save only.
  void SaveAsAuxFile() override;
  // The port of the grid's questions (the message sink by default).
  IObjectDialogPort* Port = nullptr;
  // Descendants narrow the groups listed.
  virtual bool IsListedGroup(const TKyObject& object) const;

  void AutoInsertGroupsCommand();
  void MaintenanceCommand();
  void RelinkUnlinkedCommand();
  // The file dialogs of the older-format save and of the import, then the work above.
  void SaveOldFormatCommand();
  void ImportGroupsFromFile();
  // Before an auxiliary save: how the buses of points are identified, for this file only.
  void BeforeAuxSave() override;

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  IObjectDialogPort& ThePort();
  TMessageSinkDialogPort sinkPort_;
};

}  // namespace ky
