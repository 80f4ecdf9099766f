// The grids of one interface's elements: every element (the interface and nomogram dialogs)
// or the elements of one kind (the tabs of the interface definitions form), each kind with
// its own columns after the common ones. The rows are the interface's element objects
// themselves in list order, then the layout's sort.
//
// Insert and Show Dialog open the element dialog through a hook; Delete removes the
// element from the interface; the local menu switches the direction of the selected
// elements and relinks unlinked ones. A nomogram's segment interface is shown read-only:
// none of these commands changes it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "grids/CaseElementGrids.h"

namespace ky {

class TInterface;
class TInterfaceElement;

// The kinds of element grid: all elements, or one family of element types.
enum class TInterfaceElementGridKind {
  All,
  Branch,        // branches, area-to-area and zone-to-zone ties
  BranchOpen,
  BranchClose,
  DCLine,
  InjGroup,
  Gen,
  Load,
  MSLine,
  Interface,
};

class TElementStringGrid : public TKyElementStringGrid {
 public:
  TElementStringGrid(TPowerSystem* ps, TInterfaceElementGridKind kind = TInterfaceElementGridKind::All,
                     int columnWidth = 75, TKyStringGridCust* layout = nullptr);

  TInterfaceElementGridKind Kind() const { return kind_; }
  // Whether the grid lists elements of the type code.
  bool ListsType(std::uint8_t type) const;

  TInterface* GetInterface() const { return interface_; }
  // Shows another interface (or none); the owner refreshes afterwards.
  void SetInterface(TInterface* interface);
  // A nomogram's segment interface: nothing may be inserted, deleted, edited or switched.
  bool ShowsNomogramInterface() const;

  std::string PasteID() const override { return "Interface Element Data"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void AddLocalMenuItems() override;
  void SetLocalMenuOptions() override;
  bool PrepareLocalMenu() override;
  void RefreshData() override;
  void DoInsert() override;
  void DoShowDialog() override;
  void FieldChanged(int col, int row, TKyObject* record) override;

  // The local-menu commands: the direction of every selected element is reversed; every
  // unlinked element of the case's interfaces is matched against the case again.
  void SwitchElementDirection();
  void RelinkUnlinkedElements();

  // The element dialog: the interface and the element to edit (null: a new one); true when
  // it closed with OK.
  std::function<bool(TInterface&, TInterfaceElement*)> OnElementDialog;
  // After elements changed through the grid (the owner's flow display).
  std::function<void()> OnElementsChanged;

 protected:
  std::vector<TKyObject*> Candidates() const override;
  bool DeleteRecord(TKyObject* record) override;

 private:
  // Adds the weight column after the description column when an element is weighted and
  // the layout has none; true when it was added.
  bool AddWeightColumnWhenNeeded();
  void ElementsChanged();

  TInterfaceElementGridKind kind_;
  TInterface* interface_ = nullptr;
};

}  // namespace ky
