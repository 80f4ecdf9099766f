// The edit-mode substation dialog ("Substation Information", opened for the grids' "Substation
// Design" requests): the substation's number, name and ID, its buses, and the move of chosen
// buses into another substation, made when missing. Number 0 shows "Unassigned Buses", the
// buses of no substation. It keeps the substation's number; its data, move and save are the
// substation editor's.
#pragma once

#include <QDialog>

#include <string>

#include "dialogs/ObjectDialogKit.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ky {

class TPowerSystem;

class TSubstationDesignDialog : public QDialog {
  Q_OBJECT

 public:
  TSubstationDesignDialog(TPowerSystem& ps, QWidget* owner = nullptr);

  void LoadFromSubstation(int number);
  // The commands.
  void FindByNumberClick();
  void MoveClick();  // the selected buses into the destination substation
  bool SaveClick();
  void OKClick();

  int ShownNumber() const { return shown_; }
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }
  QLineEdit* Edit(const char* name) const;
  QTableWidget* Buses() const { return buses_; }
  QLabel* BusCount() const { return count_; }

 private:
  TPowerSystem& ps_;
  int shown_ = 0;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;
  QLineEdit *number_ = nullptr, *name_ = nullptr, *id_ = nullptr;
  QLineEdit *newNumber_ = nullptr, *newName_ = nullptr, *newID_ = nullptr;
  QLabel* count_ = nullptr;
  QTableWidget* buses_ = nullptr;
  QPushButton* save_ = nullptr;
};

}  // namespace ky
