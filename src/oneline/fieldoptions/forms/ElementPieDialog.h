// The options of a case element's pie chart or gauge, one layout for the ten kinds: the
// element's key, the field shown, the current value and percent, the drawing type, size,
// width and style, the limits and the zero-percent deadband. The dialog previews on the live
// pie (element, field and limits tried); closing without OK puts the pie back as it was.
#pragma once

#include <QDialog>

#include "oneline/fieldoptions/ElementPieOptions.h"
#include "oneline/forms/PieChartDialogSupport.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ky {

class TElementPieGaugeDialog : public QDialog {
 public:
  TElementPieGaugeDialog(QWidget* owner, TCaseElementPie& pie, bool editMode);

  // The field of the chosen item (-999 and -999 for an unknown caption in the list).
  int GetFieldType(int& location) const;
  // The limits, deadband, value and percent for the check boxes and the field chosen.
  void Refresh();
  // The key texts as the pie takes them after OK.
  TPieKeyTexts KeyTexts() const;
  // The key controls' choice, previewed on the pie.
  void KeyChosen();
  // OK: the correction message keeps the dialog open; else the pie is put back as it was
  // shown and the dialog closes (the caller stores the controls).
  void OKClicked();
  // Puts the pie back as it was shown (Cancel, Escape and the close box run it).
  void RestoreShown();
  void reject() override;
  // Stores the controls into the pie after OK, in one undo group.
  void ApplyToPie();

  TPieDialogControls Controls;
  QButtonGroup* radioField = nullptr;
  QComboBox* BusNumber = nullptr;  // or the number list of the kind
  QComboBox* BusName = nullptr;    // or the name list
  QLineEdit* ID = nullptr;
  QLineEdit* FromBus = nullptr;
  QLineEdit* ToBus = nullptr;
  QLineEdit* CircuitEdit = nullptr;
  QPushButton* btnShowStyleDialog = nullptr;
  QPushButton* btnOK = nullptr;
  QString LastMessage;

 private:
  void FillKeyLists();
  void SelectStyleAgain(const QString& name);
  TCaseElementPie& pie_;
  TPieDialogSnapshot shown_;
  bool ready_ = false;
};

// Opens the dialog of a case element pie; true after OK.
bool ShowElementPieDialog(TCaseElementPie& pie);
// Registers the dialog as the Edit-mode dialog of the ten kinds' pies.
void InstallElementPieDialogs();

}  // namespace ky
