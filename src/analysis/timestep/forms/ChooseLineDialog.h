// "Choose a Line ": the branch of a new column of the line status grid, chosen as a bus and
// one of its branches.
#pragma once

#include <QDialog>

namespace ky {

class TBus;
class TPowerSystem;
class TTRLine;
class TfrmReturnObject;

class TTimeDomainOPFChooseLineDlg : public QDialog {
  Q_OBJECT

 public:
  // The chooser starts on the branch seen from the bus (either may be null).
  TTimeDomainOPFChooseLineDlg(QWidget* owner, TBus* bus, TTRLine* branch, TPowerSystem& ps);
  // The chosen branch (null: none) and its near bus.
  TTRLine* ChosenBranch(TBus** bus = nullptr) const;
  TfrmReturnObject& Chooser() const { return *chooser_; }

 private:
  TfrmReturnObject* chooser_ = nullptr;
};

}  // namespace ky
