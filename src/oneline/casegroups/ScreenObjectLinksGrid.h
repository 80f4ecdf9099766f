// The grid of the oneline object browser: the display objects of every open case diagram the
// user keeps, by the kind of case element they are linked to. For browsing only (no Delete);
// each kind of element keeps its own layout of columns.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "grids/stringgrid/KyStringGrid.h"

namespace ky {

class TScreenObject;

// The kinds of element the browser lists, one per tab, in tab order.
enum class TKyBrowseKind {
  Buses, Generators, Loads, SwitchedShunts, Branches, DCLines, Substations, InjectionGroups,
  Interfaces, Areas, Zones, SuperAreas, Others, All
};
inline constexpr int KyBrowseKindCount = 14;

class TKyScreenObjectLinksGrid : public TKyStringGrid {
 public:
  TKyScreenObjectLinksGrid();
  ~TKyScreenObjectLinksGrid() override;

  // Shows the objects of a kind through that kind's layout (its default columns when it has none).
  void SetKind(TKyBrowseKind kind);
  TKyBrowseKind Kind() const { return kind_; }
  // The linked class of a kind (null: every object).
  static const TKyObjectClass* LinkClassOf(TKyBrowseKind kind);
  // The display class reported for the rows of a kind (shown in the browser's dialog).
  static const TKyObjectClass* DisplayClassOf(TKyBrowseKind kind);

  // The display object of a row (1..RecordCount), the grid refilled first when that object is
  // gone; null outside. DisplayClass gets the class of the kind's table when the grid sits on
  // the browser's dialog, the base display class otherwise.
  TScreenObject* GetRowObject(int row, const TKyObjectClass** displayClass = nullptr);

  // Set by the browser's dialog: after a pan the dialog comes to the front again.
  bool OnBrowseDialog = false;
  std::function<void()> AfterPan;

  const TKyObjectClass* GetRecordClass() const override;
  std::string PasteID() const override { return "Display Objects"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  bool DoPanToObject() override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TKyBrowseKind kind_ = TKyBrowseKind::Buses;
  std::array<std::unique_ptr<TKyStringGridCust>, KyBrowseKindCount> layouts_;
};

}  // namespace ky
