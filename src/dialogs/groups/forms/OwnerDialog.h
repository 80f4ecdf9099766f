// "Owner Dialog": one owner of the case over TOwnerEditor (dialogs/groups/OwnerEditor.h),
// with its totals and OPF results, its custom fields, and the grids of its buses, loads,
// generators, lines and three-winding transformers. The open dialogs show the ownership
// links anew whenever the case rebuilds them.
#pragma once

#include <array>
#include <memory>

#include "ui/forms/RootDialogNonKyForm.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace ky {

class IObjectDialogPort;
class TfrmKyDataObject;
class TKyOwnerObjectGrid;
class TKyStringGridView;
class TOwnerEditor;
class TPowerSystem;

class TOwnerDialog : public TRootDialogNonKyForm {
 public:
  // Shows the owner at the 0-based index of the case's owner list.
  TOwnerDialog(QWidget* owner, int index, TPowerSystem& ps, IObjectDialogPort& port);
  ~TOwnerDialog() override;

  TOwnerEditor& Editor() const { return *editor_; }
  TPowerSystem& Case() const { return ps_; }
  // Shows the editor's owner: the boxes, the counts and the grids.
  void ShowOwner();
  bool Save();
  TKyOwnerObjectGrid& Grid(int page) const { return *grids_[static_cast<std::size_t>(page)]; }

  QComboBox *OwnerNum = nullptr, *OwnerName = nullptr;
  QPushButton *FindByNumber = nullptr, *FindByName = nullptr, *btnOK = nullptr, *btnSave = nullptr,
              *btnCancel = nullptr;
  QToolButton *SpinUp = nullptr, *SpinDown = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QLabel *NumDevices = nullptr, *fnBuses = nullptr, *fnLoads = nullptr, *fnGens = nullptr, *fnLines = nullptr,
         *fGenUnscaledProdCost = nullptr, *fGenScaledProdCost = nullptr, *fGenLMPProfit = nullptr;
  // Load, generation, bus, switched and line shunts (MW, Mvar); the LMP figures.
  std::array<std::array<QLabel*, 2>, 5> totals{};
  std::array<QLabel*, 4> lmp{};
  // The owner's custom fields and memo, checked first and written on Save when edited.
  TfrmKyDataObject* custom = nullptr;

 private:
  TPowerSystem& ps_;
  IObjectDialogPort& port_;
  std::unique_ptr<TOwnerEditor> editor_;
  std::vector<std::unique_ptr<TKyOwnerObjectGrid>> grids_;
  std::vector<TKyStringGridView*> views_;
};

}  // namespace ky
