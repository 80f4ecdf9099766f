// The grid of one injection group's participation points: type, bus, ID, whether the factor
// is recalculated, its initial value kind and the factor. Without a group it is empty and
// Insert does nothing; Insert runs the owner's hook (the Add Participation Points dialog),
// Delete removes the selected points from the group, Show Dialog opens the generator or
// load dialog of the row's element.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "grids/CaseElementGrids.h"

namespace ky {

class TInjectionGroup;

// "Show points that are contained by other injection group points": the point grids of one
// kind then list the points reached through nested groups too.
bool& KyShowNestedPoints();

class TKyPPointGrid : public TKyElementStringGrid {
 public:
  TKyPPointGrid(TPowerSystem* ps, TInjectionGroup* group, int columnWidth = 75, TKyStringGridCust* layout = nullptr);

  TInjectionGroup* Group() const { return group_; }
  // Shows another group (or none) and refreshes.
  void SetGroup(TInjectionGroup* group);
  // The same with the quiet refresh (no grid-changed notice).
  void SetGroupQuiet(TInjectionGroup* group);

  std::string PasteID() const override { return "Participation Points"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void DoInsert() override;
  void DoShowDialog() override;
  TKyObject* GetSpecialKyObjectForPan(int row) const override;

  // Paste: rows address points by type, bus (number, or name_kV) and ID; a point the group
  // lacks is made for the device the row names, asked per row (Yes, No, No to All, Yes to
  // All) unless a no-create message forbids it (shown once per paste).
  void BeforePaste() override;
  TKyObject* PasteGetObject(const std::vector<std::string>* values, int& keyKind, std::string& reason,
                            bool& created, bool& found) override;
  // The message of a grid whose paste makes no points (empty: it may make them).
  std::u16string NoCreateMessage;

  // Insert with a group: the owner adds points (true when it may have changed the group).
  std::function<bool(TInjectionGroup&)> OnInsert;
  // After the points changed through the grid (Insert or Delete).
  std::function<void()> OnPointsChanged;

 protected:
  TKyPPointGrid(TPowerSystem* ps, TInjectionGroup* group, int columnWidth, TKyStringGridCust* layout,
                const TKyObjectClass& recordClass);
  std::vector<TKyObject*> Candidates() const override;
  bool DeleteRecord(TKyObject* record) override;
  void AfterDelete() override;

 private:
  TInjectionGroup* group_;
  enum class TCreateMode { Ask, Never, Always };
  TCreateMode createMode_ = TCreateMode::Ask;
};

// The points of one kind (generator, load, switched shunt or injection group) of the group:
// its own points only, or also those reached through its nested groups while
// KyShowNestedPoints is on (Delete is then disabled: such a point is not the group's own).
// Paste makes no points; the message tells where they are made.
class TKySpecificClassPointGrid : public TKyPPointGrid {
 public:
  TKySpecificClassPointGrid(TPowerSystem* ps, std::uint8_t kind, std::u16string noCreateMessage,
                            TInjectionGroup* group, int columnWidth = 75, TKyStringGridCust* layout = nullptr);
  std::uint8_t Kind() const { return kind_; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  bool PrepareLocalMenu() override;

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  std::uint8_t kind_;
};

}  // namespace ky
