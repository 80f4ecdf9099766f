// "Interface Definitions": a browser over the case's interfaces and their elements. Page
// "Interfaces" lists the interfaces and, below, the elements of the selected one, all
// together and by kind; page "Interface Elements" lists the case's branches, DC lines,
// generators, loads, injection groups, multi-section lines and interfaces (optionally only
// those some interface uses) and, below,
// the interfaces that contain the selected one, and every interface/element pair. The lower
// panes collapse and stay as the user left them for the next browser. An open browser is a
// grid window: a change of the case's interface list reloads its grids.
#pragma once

#include <memory>
#include <vector>

#include "grids/stringgrid/GridContainers.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace ky {

class TElementStringGrid;
class TKyAllInterfaceElementGrid;
class TKyFGDefStringGrid;
class TKyFGEleDefStringGrid;
class TKyStringGrid;
class TKyStringGridView;
class TPowerSystem;

class TfrmInterfaceDefinitions : public TRootDialogNonKyForm, public IKyGridContainer {
  Q_OBJECT

 public:
  // PairsPage: open on page "Interface Elements", sub-page "All Interface/Element Pairs".
  TfrmInterfaceDefinitions(QWidget* owner, TPowerSystem& ps, bool pairsPage = false);
  ~TfrmInterfaceDefinitions() override;

  TPowerSystem& Case() const { return ps_; }
  std::vector<TKyStringGrid*> ContainedGrids() const override;

  TKyFGDefStringGrid& InterfaceGrid() const { return *interfaces_; }
  TElementStringGrid& ElementGrid(int index) const { return *elementGrids_[static_cast<std::size_t>(index)]; }
  TKyFGEleDefStringGrid& InterfacesOfElement() const { return *ofElement_; }
  TKyStringGrid& ElementTypeGrid(int index) const { return *typeGrids_[static_cast<std::size_t>(index)]; }
  TKyAllInterfaceElementGrid& Pairs() const { return *pairs_; }
  // The element-type grid's selection to the interfaces-of-element grid.
  void ShowInterfacesOfSelected(int index);
  void HideShowInterfacesPane();
  void HideShowElementsPane();
  void ShowNonEmptyClicked();

  QTabWidget *Pages = nullptr, *pagListElesOfInterf = nullptr, *pagElesByType = nullptr;
  QSplitter *SplitterHorizontal1 = nullptr, *SplitterHorizontal2 = nullptr;
  QWidget *panListElesOfInterf = nullptr, *panListInterfofEles = nullptr;
  QPushButton *btnHideShow = nullptr, *btnHideShowElements = nullptr;
  QCheckBox* cbShowNonEmpty = nullptr;

 private:
  void ShowPane(bool interfacesPage, bool shown);
  TKyStringGridView* View(TKyStringGrid& grid, QWidget* parent);

  TPowerSystem& ps_;
  std::unique_ptr<TKyFGDefStringGrid> interfaces_;
  std::vector<std::unique_ptr<TElementStringGrid>> elementGrids_;
  std::unique_ptr<TKyAllInterfaceElementGrid> pairs_;
  std::vector<std::unique_ptr<TKyStringGrid>> typeGrids_;
  std::unique_ptr<TKyFGEleDefStringGrid> ofElement_;
  std::vector<TKyStringGridView*> views_;
};

// Registers the browser as the case information display of interfaces and of interface
// elements.
void RegisterInterfaceDefinitionsForm();

}  // namespace ky
