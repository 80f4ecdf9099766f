// "Auto Insertion of Interfaces": the options of inserting one interface per pair of tied
// areas or zones, and the command that asks for them and runs the insertion
// (case/InterfaceAutoInsert.h).
#pragma once

#include <QDialog>

#include "case/InterfaceAutoInsert.h"
#include "dialogs/ObjectDialogKit.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace ky {

class TBranchLimitArrayGrid;
class TPowerSystem;

class TAutoInsertInterfaces : public QDialog {
  Q_OBJECT

 public:
  explicit TAutoInsertInterfaces(QWidget* owner);
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }

  // The limits radio buttons: the grid may be edited only with "Use these:".
  void LimitsChoiceClicked();
  // Closes with OK unless "Use these:" holds a cell that is no number.
  void InsertClick();
  // The choices, the limits per unit of the system base (the grid in display units).
  TAutoInsertInterfacesRequest Request() const;

  QRadioButton* AreaToArea() const { return areas_; }
  QRadioButton* ZoneToZone() const { return zones_; }
  QLineEdit* Prefix() const { return prefix_; }
  QCheckBox* DeleteExisting() const { return deleteExisting_; }
  QCheckBox* OnlyFiltered() const { return onlyFiltered_; }
  QRadioButton* FromRatings() const { return fromRatings_; }
  QRadioButton* UseThese() const { return useThese_; }
  TBranchLimitArrayGrid* Limits() const { return limits_; }

 private:
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;
  QRadioButton *areas_ = nullptr, *zones_ = nullptr, *fromRatings_ = nullptr, *useThese_ = nullptr;
  QLineEdit* prefix_ = nullptr;
  QCheckBox *deleteExisting_ = nullptr, *onlyFiltered_ = nullptr;
  TBranchLimitArrayGrid* limits_ = nullptr;
};

// The grid command: the dialog with the case's prefix; on OK the prefix is kept, the user
// confirms, and the interfaces are inserted. Answers how many were inserted, -1 when the
// dialog was cancelled or the question answered No.
int RunAutoInsertInterfaces(QWidget* owner, TPowerSystem& ps, IObjectDialogPort& port);

}  // namespace ky
