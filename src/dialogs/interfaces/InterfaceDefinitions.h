// The interface definitions browser without Qt: which interfaces contain an element, which
// elements some interface uses, the grids that list them (the case's branches, DC lines,
// generators, loads, injection groups, multi-section lines and interfaces, optionally only
// those used; the interfaces of one
// element; every interface/element pair) and the settings the next browser opens with.
#pragma once

#include <unordered_set>
#include <vector>

#include "dialogs/injection/InjectionGroupRecordsGrid.h"
#include "dialogs/interfaces/InterfaceRecordGrids.h"
#include "dialogs/mslines/MSLineRecordsGrid.h"
#include "grids/BranchGrids.h"
#include "grids/CaseElementGrids.h"

namespace ky {

class TElementStringGrid;
class TInterface;
class TKyObject;
class TKyObjectClass;

// Kept for the program's run (not stored): the two lower panes shown, and whether the
// element lists show only elements some interface uses.
struct TInterfaceDefinitionsSettings {
  bool InterfacesPaneShown = true;
  bool ElementsPaneShown = true;
  bool OnlyUsedElements = true;
};
TInterfaceDefinitionsSettings& InterfaceDefinitionsSettings();

// The interfaces of the case, in list order, that contain the element: a branch directly,
// as a tie line of an area or zone pair, as a section of a multi-section line or inside a
// nested interface; any other object as the element of its kind.
std::vector<TInterface*> InterfacesContaining(const TPowerSystem& ps, const TKyObject* element);
// The objects of the class that some interface of the case uses.
std::unordered_set<const TKyObject*> ObjectsUsedByInterfaces(const TPowerSystem& ps, const TKyObjectClass& cls);

// The interfaces of the browser's upper grid: the selected one goes to the element grids.
class TKyFGDefStringGrid : public TKyFGStringGrid {
 public:
  using TKyFGStringGrid::TKyFGStringGrid;
  void SetElementGrids(std::vector<TElementStringGrid*> grids) { elementGrids_ = std::move(grids); }
  void RefreshData() override;
  // The selected row's interface (none without rows; unchanged without a selection) to the
  // element grids.
  void ShowElementsOfSelected();

 private:
  std::vector<TElementStringGrid*> elementGrids_;
};

// The interfaces that contain one element.
class TKyFGEleDefStringGrid : public TKyFGStringGrid {
 public:
  using TKyFGStringGrid::TKyFGStringGrid;
  void SetElement(const TKyObject* element);
  bool IncludeRecord(const TInterface& interface) const override;

 private:
  std::unordered_set<const TInterface*> candidates_;
};

// What the element-type grids share: the "only used" test and the grid of the interfaces of
// the selected element.
// Shows in Target the interfaces of the element on the grid's current row (none on an empty
// grid); nothing without a target.
void ShowInterfacesOfCurrentRow(TKyStringGrid& grid, TKyFGEleDefStringGrid* target);

class TUsedElementTest {
 public:
  explicit TUsedElementTest(const TKyObjectClass& cls) : cls_(cls) {}
  void Prepare(const TPowerSystem* ps);
  bool Accepts(const TKyObject& object) const;
  TKyFGEleDefStringGrid* InterfacesOfElement = nullptr;

 private:
  const TKyObjectClass& cls_;
  std::unordered_set<const TKyObject*> used_;
  bool only_ = false;
};

class TKyLineFGDefStringGrid : public TKyLineStringGrid, public TUsedElementTest {
 public:
  explicit TKyLineFGDefStringGrid(TPowerSystem* ps);
  bool IncludeRecord(TTRLine& branch) const override;
  void RefreshData() override;
};

template <class Base>
class TKyUsedElementGrid : public Base, public TUsedElementTest {
 public:
  TKyUsedElementGrid(TPowerSystem* ps, const TKyObjectClass& cls) : Base(ps), TUsedElementTest(cls) {}
  bool AcceptsRecord(const TKyObject& record) const override { return Accepts(record); }
  void RefreshData() override {
    Prepare(this->GetPowerSystem());
    this->MarkRecordsChanged();
    Base::RefreshData();
  }
  void ShowInterfacesOfSelected() { ShowInterfacesOfCurrentRow(*this, InterfacesOfElement); }
};

using TKyGenFGDefStringGrid = TKyUsedElementGrid<TKyGenStringGrid>;
using TKyLoadFGDefStringGrid = TKyUsedElementGrid<TKyLoadStringGrid>;
using TKyDCLFGDefStringGrid = TKyUsedElementGrid<TKyDCLStringGrid>;
using TKyIGFGDefStringGrid = TKyUsedElementGrid<TKyParticipationGroupGrid>;
using TKyMSLineFGDefStringGrid = TKyUsedElementGrid<TKyMSLineStringGrid>;

// Every interface/element pair of the case; Insert and Show Dialog open the interface
// dialog of the selected pair's interface.
class TKyAllInterfaceElementGrid : public TKyStringGridPS {
 public:
  explicit TKyAllInterfaceElementGrid(TPowerSystem* ps);
  std::string PasteID() const override { return "Interface Element Data"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void DoShowDialog() override;
  void DoInsert() override { DoShowDialog(); }

 protected:
  std::vector<TKyObject*> SourceRecords() override;
  bool DeleteRecord(TKyObject* record) override;
};

}  // namespace ky
