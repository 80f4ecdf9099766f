// The grids of what one owner owns: its loads, generators, branches, and the three-winding
// transformers whose first winding it owns a share of (each listed once). Show Dialog opens
// the element's dialog.
#pragma once

#include <string>
#include <vector>

#include "dialogs/groups/GroupMemberGrid.h"

namespace ky {

// Declares the grids for the things one owner holds, built on a common base that keeps the owner.
// A concrete grid supplies its record class, its paste identifier, its default columns and the
// list of its elements, and the base decides whose elements those are. The owner can be null or be
// replaced through SetOwner, after which the rows are built for the new one.
class TOwnerObject;

// Leaves the choice of elements to the derived grids, which read owner_ in their Candidates.
class TKyOwnerObjectGrid : public TKyGroupMemberGrid {
 public:
  TKyOwnerObjectGrid(TPowerSystem* ps, TOwnerObject* owner, const TKyObjectClass* recordClass, int helpContext,
                     int columnWidth = 75, TKyStringGridCust* layout = nullptr);
  TOwnerObject* TheOwner() const { return owner_; }
  // Shows another owner (or none) and refreshes.
  void SetOwner(TOwnerObject* owner);

 protected:
  // Not owned and may be null. It is a plain pointer, so call SetOwner before the owner it points
  // to is destroyed.
  TOwnerObject* owner_;
};

class TKyOwnerLoadGrid : public TKyOwnerObjectGrid {
 public:
  TKyOwnerLoadGrid(TPowerSystem* ps, TOwnerObject* owner, int columnWidth = 75, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Owner Load Data"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void DoShowDialog() override;

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

class TKyOwnerGenGrid : public TKyOwnerObjectGrid {
 public:
  TKyOwnerGenGrid(TPowerSystem* ps, TOwnerObject* owner, int columnWidth = 75, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Owner Generator Data"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void DoShowDialog() override;

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

class TKyOwnerLineGrid : public TKyOwnerObjectGrid {
 public:
  TKyOwnerLineGrid(TPowerSystem* ps, TOwnerObject* owner, int columnWidth = 75, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Owner Line Data"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void DoShowDialog() override;

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

// Its rows are derived from the owner's branches, and it adds no DoShowDialog of its own.
class TKyOwner3WXFormerGrid : public TKyOwnerObjectGrid {
 public:
  TKyOwner3WXFormerGrid(TPowerSystem* ps, TOwnerObject* owner, int columnWidth = 75,
                        TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Owner Three-Winding Transformer Data"; }
  void SetDefaultData(TKyStringGridCust& layout) override;

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

}  // namespace ky
