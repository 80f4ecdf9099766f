// The grid of the case's three-winding transformers. Deleting one asks whether its
// two-winding equivalents go too and, when they do, whether the star bus and a tertiary bus
// left with nothing attached go as well; answered No, the windings stay as ordinary branches.
#pragma once

#include <string_view>

#include "grids/CaseElementGrids.h"

namespace ky {

class T3WXFormer;

// The request of the grid's Renumber Star Buses (TKyCaseDialogRequest::Dialog): the file
// renumbering dialog over the grid's case.
namespace case_dialog {
inline constexpr std::string_view RenumberStarBuses = "Renumber Three-Winding Transformer Star Buses";
}  // namespace case_dialog

// Removes the transformer from the case. DeleteWindings: its winding branches are deleted
// (else they stay, released, as ordinary branches); RemoveBuses (with DeleteWindings): the
// star bus too, and the tertiary bus when nothing is attached to it any more. The case's
// stored last solution state goes, as it no longer fits. False when the case does not hold
// the transformer.
bool Remove3WXFormer(TPowerSystem& ps, T3WXFormer* transformer, bool deleteWindings, bool removeBuses);

class TKy3WXFGrid : public TKyElementStringGrid {
 public:
  explicit TKy3WXFGrid(TPowerSystem* ps, int columnWidth = 75, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override {
    return "Three Winding Transformer Data (per-unit values displayed using system base)";
  }
  void SetDefaultData(TKyStringGridCust& layout) override;
  // Renumber Star Buses: the renumbering dialog over the grid's case, then the grid shown
  // again.
  void AddLocalMenuItems() override;
  void SetLocalMenuOptions() override;
  bool PrepareLocalMenu() override;
  void DoShowDialog() override;
  void DoInsert() override;
  // The two questions; the deletion goes on whatever the answers.
  bool ConfirmDelete() override;
  bool DeleteRecord(TKyObject* record) override;
  bool DeleteWindings() const { return deleteWindings_; }
  bool RemoveBuses() const { return removeBuses_; }

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  bool deleteWindings_ = false;
  bool removeBuses_ = false;
};

}  // namespace ky
