// The display explorer of a diagram window: the display registry's tree over the window's
// display objects, with the choice of listing only the selected objects and of how grouped
// objects are listed; and the one-grid window that lists a window's display objects.
#pragma once

#include "grids/forms/GridContainerForms.h"
#include "grids/forms/ModelExplorerForm.h"
#include "oneline/OnelineWindow.h"

#include <string>

class QButtonGroup;
class QCheckBox;
class QPushButton;
class QWidget;

namespace ky {

class TKyObjectClass;
class TScreenObjectStringGrid;

// The display objects of a window: all of them (the screen object class, caption "All") or
// those of one class.
class TDisplayObjectSimpleGridForm : public TKySingleStringGridContainerForm {
  Q_OBJECT

 public:
  TDisplayObjectSimpleGridForm(QWidget* owner, const QString& caption, const TKyObjectClass& cls, TNWin* window);
  TScreenObjectStringGrid& ObjectGrid() const;
};

// Closes itself (later, from the event loop) when its diagram window goes.
class TfrmModelExplorerDisplay : public TfrmModelExplorerModel, public IKyOnelineWindowListener {
  Q_OBJECT

 public:
  TfrmModelExplorerDisplay(QWidget* owner, TNWin* window, int nodeID, bool onlySelected);
  ~TfrmModelExplorerDisplay() override;
  TNWin* DiagramWindow() const { return diagram_; }
  QCheckBox* OnlySelected() const { return onlySelected_; }
  QButtonGroup* GroupListing() const { return groups_; }
  // The choices go to the shown grid (and the counts follow the only-selected choice).
  void ApplyListOptions();
  void OnlySelectedClick();
  // "Save Complete Display to AXD": asks for the file and how objects are identified, then
  // writes the whole display (only the selected objects when so chosen).
  void SaveCompleteDisplayClick();
  // Writes the display into the file; false with the reason (a window without objects
  // writes nothing).
  bool SaveCompleteDisplay(const std::string& fileName, std::string& errorText);
  QPushButton* SaveCompleteButton() const { return saveComplete_; }
  void OnelineWindowClosing(TNWin& window) override;

 protected:
  void DisplayShown() override { ApplyListOptions(); }
  TKyGenericDataModel* GetUserDefinedModel() const override;
  void UpdateCounts() override;

 private:
  TNWin* diagram_;
  QCheckBox* onlySelected_ = nullptr;
  QButtonGroup* groups_ = nullptr;
  QWidget* groupPanel_ = nullptr;
  QPushButton* saveComplete_ = nullptr;
};

// The window of a display explorer node over a diagram window: the node's display class
// (all display objects without one); null without a window.
QWidget* NewDisplayObjectGridForm(QWidget* owner, const TGUINodeObject* node, TNWin* window);
// The display node "All Objects" with that window.
void RegisterDisplayExplorerGrids();
// Opens a display explorer over the window at the node ("All Objects" for 149); null in
// automation mode.
TfrmModelExplorerDisplay* OpenDisplayExplorer(int nodeID, QWidget* owner, TNWin* window, bool onlySelected);

}  // namespace ky
