// The grids of a diagram window's display objects: all of them (or only the selected ones)
// with a choice of how grouped objects are listed, or those of one display class. Deleting
// rows deletes the objects from the window after one question naming their count.
#pragma once

#include <cstdint>
#include <vector>

#include "grids/stringgrid/KyDataModelStringGrid.h"

namespace ky {

class TNWin;
class TScreenObject;

// How grouped objects are listed: 0 the objects only, 1 the groups only, 2 both.
inline constexpr std::uint8_t KyGroupListObjects = 0;
inline constexpr std::uint8_t KyGroupListGroups = 1;
inline constexpr std::uint8_t KyGroupListBoth = 2;

// The window's display objects in its order, or only the selected ones in the selection's
// order.
std::vector<TScreenObject*> DiagramObjects(const TNWin& window, bool selectedOnly);

// The display objects of one class (group members included unless groups only are listed).
class TScreenObjectStringGrid : public TKyGenericDataModelStringGrid {
 public:
  TScreenObjectStringGrid(TKyStringGridCust* layout, const TKyObjectClass& cls, TNWin* window,
                          TKyGenericDataModel* model);
  TNWin* Window() const { return window_; }
  bool SelectedOnly = false;
  std::uint8_t GroupMode = KyGroupListObjects;
  // Stores both and refreshes the display.
  void SetListOptions(bool selectedOnly, std::uint8_t groupMode);

  // One question: KYS_Msg_Deleterecords:1, the count, :2.
  bool DeleteConfirmText(int count) override;
  // The rows' objects become the window's selection, which the window deletes.
  bool DeleteRecords(std::vector<TKyObject*>& records) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
  // The display objects in the window's order (the selection's order when SelectedOnly).
  std::vector<TScreenObject*> WindowObjects() const;
  TNWin* window_;
};

// Every display object, under the screen object class: groups listed by GroupMode (both at
// first). A group that lists its members shows them too (unless groups only); one that does
// not is listed alone.
class TAllScreenObjectStringGrid : public TScreenObjectStringGrid {
 public:
  TAllScreenObjectStringGrid(TKyStringGridCust* layout, TNWin* window, TKyGenericDataModel* model);
  // The leading column, then class, position, layer, zoom levels, anchoring and font size.
  void SetDefaultData(TKyStringGridCust& layout) override;
  // Asks for a display auxiliary file and writes the chosen rows into it.
  void SaveAsAuxFile() override;
  // One DATA section per display type of the model (in the model's order) that has objects
  // among the rows (the selected rows when SaveSelectedRecordsOnly), written safely. False
  // with the reason.
  bool SaveRowsToDisplayAux(const std::string& fileName, std::string& errorText);

 protected:
  std::vector<TKyObject*> SourceRecords() override;
};

}  // namespace ky
