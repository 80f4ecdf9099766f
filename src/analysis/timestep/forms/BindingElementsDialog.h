// "Binding Elements Dialog": the binding lines and interfaces of one time point, chosen in a
// time box or stepped through with the arrows.
#pragma once

#include <memory>

#include <QDialog>

class QComboBox;
class QToolButton;

namespace ky {

class TKyStringGridView;
class TPowerSystem;
class TTimeDomainOPFBindGrid;

class TTimeDomainOPFBindDialog : public QDialog {
  Q_OBJECT

 public:
  // Position: the 1-based time point shown first (clamped to the list).
  TTimeDomainOPFBindDialog(QWidget* owner, int position, TPowerSystem& ps);
  ~TTimeDomainOPFBindDialog() override;

  // Shows the 0-based point (clamped to the list).
  void SelectIndex(int index);
  int ShownIndex() const { return shown_; }
  void StepDown() { SelectIndex(shown_ - 1); }
  void StepUp() { SelectIndex(shown_ + 1); }
  TTimeDomainOPFBindGrid& Grid() const { return *grid_; }
  QComboBox* TimeBox() const { return times_; }

 private:
  TPowerSystem& ps_;
  int shown_ = 0;
  QComboBox* times_ = nullptr;
  std::unique_ptr<TTimeDomainOPFBindGrid> grid_;
  TKyStringGridView* view_ = nullptr;
};

}  // namespace ky
