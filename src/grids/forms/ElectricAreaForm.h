// "Subnets and Superbuses": the case's subnets or superbuses in the upper part and, for the
// group chosen there, its buses, generators, loads, switched shunts and internal branches in
// the lower part. The upper part takes 40 % of the height until the splitter is moved; then
// resizing keeps the share the splitter set.
#pragma once

#include <array>
#include <memory>

#include "ui/forms/RootDialogNonKyForm.h"

class QSplitter;
class QTabWidget;

namespace ky {

class TKyStringGrid;
class TKyStringGridView;
class TKyTopologyGroupStringGrid;
class TPowerSystem;
class TTopologyGroup;

class TfrmElectricAreaForm : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // Superbuses: the superbus page is shown first (else the subnet page).
  TfrmElectricAreaForm(QWidget* owner, TPowerSystem& ps, bool superbuses);
  ~TfrmElectricAreaForm() override;

  QTabWidget* UpperPages() const { return upper_; }
  QTabWidget* LowerPages() const { return lower_; }
  QSplitter* Splitter() const { return splitter_; }
  // 0 subnets, 1 superbuses.
  TKyTopologyGroupStringGrid& GroupGrid(int page) const;
  // 0 buses, 1 generators, 2 loads, 3 switched shunts, 4 branches.
  TKyStringGrid& ContentGrid(int page) const;
  TTopologyGroup* ContentGroup(int page) const;
  void SetContainedGroup(TTopologyGroup* group);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpperChanged();
  void LowerChanged(bool quiet);
  void RememberHeights();

  std::array<std::unique_ptr<TKyTopologyGroupStringGrid>, 2> groups_;
  std::array<std::unique_ptr<TKyStringGrid>, 5> contents_;
  std::array<TKyStringGridView*, 7> views_{};
  QTabWidget* upper_ = nullptr;
  QTabWidget* lower_ = nullptr;
  QSplitter* splitter_ = nullptr;
  int upperHeight_ = 0;
  int lowerHeight_ = 0;
};

// Registers the superbus (58, 135) and subnet (59, 136) displays.
void RegisterTopologyGroupForms();

}  // namespace ky
