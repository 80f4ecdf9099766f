// The options of a case element's pie chart or gauge, one layout for the ten kinds: the
// element's key, the field shown, the current value and percent, the drawing type, size,
// width and style, the limits and the zero-percent deadband. The dialog previews on the live
// pie (element, field and limits tried); closing without OK puts the pie back as it was.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

#include "oneline/fieldoptions/ElementPieOptions.h"
#include "oneline/forms/PieChartDialogSupport.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ky {

class TBus;
class TKyObject;

class TElementPieGaugeDialog : public QDialog {
 public:
  TElementPieGaugeDialog(QWidget* owner, TCaseElementPie& pie, bool editMode);

  // The field of the chosen item (-999 and -999 for an unknown caption in the list).
  int GetFieldType(int& location) const;
  // The limits, deadband, value and percent for the check boxes and the field chosen.
  void Refresh();
  // The key texts as the pie takes them after OK.
  TPieKeyTexts KeyTexts() const;
  // Driving, for tests and journeys: the bus of the number typed, previewed on the pie as a
  // click on its item.
  void KeyChosen();
  // Bus-keyed kinds: the bus lists are filled at their first drop-down; a click on an item
  // other than the one shown at the drop-down links the pie to that bus's element.
  void BusNumberDropDown();
  void BusNameDropDown();
  void BusNumberClick(int index);
  void BusNameClick(int index);
  // Switched shunts: the IDs of the bus in the number box, the one shown kept selected.
  void ssIDDropDown();
  void ssIDClick();
  // Substations, areas, zones, owners, super areas and injection groups: the record of an
  // item picked in one list (or the element given) selected in every list and previewed;
  // none clears the lists' selection.
  void SelectElement(int numberIndex, int nameIndex, int idIndex, TKyObject* element);
  // The number of the record selected in the number list; -1 for none.
  std::int32_t GetSelectedNumber() const;
  // The branch's ends and circuit in the read-only key edits.
  void ShowBranchKey(const TBus* from, const TBus* to, const std::string& circuit);
  // "Find ...": the chooser of the kind's records; "Find Field ...": the field chooser.
  void btnFindClick();
  void btnFindOtherClick();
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
  QComboBox* ssID = nullptr;
  QComboBox* SubID = nullptr;
  QLineEdit* FromBus = nullptr;
  QLineEdit* FromName = nullptr;
  QLineEdit* ToBus = nullptr;
  QLineEdit* ToName = nullptr;
  QLineEdit* CircuitEdit = nullptr;
  QPushButton* btnFind = nullptr;
  QPushButton* btnFindOther = nullptr;
  QPushButton* btnShowStyleDialog = nullptr;
  QPushButton* btnOK = nullptr;
  QString LastMessage;

 private:
  void FillKeyLists();
  static TKyObject* ItemRecord(const QComboBox* box, int index);
  void SelectItems(const TKyObject* element);
  void FillBusList(QComboBox* box, bool numbers, bool& filled);
  void BusChosen(TBus& bus, bool byNumber);
  void FillShuntIDs(const TBus& bus);
  TBus* NumberedBus() const;
  void SelectStyleAgain(const QString& name);
  TCaseElementPie& pie_;
  TPieDialogSnapshot shown_;
  bool ready_ = false;
  bool numbersFilled_ = false, namesFilled_ = false;
  int numberDropIndex_ = -1, nameDropIndex_ = -1;
};

// Opens the dialog of a case element pie; true after OK.
bool ShowElementPieDialog(TCaseElementPie& pie);
// Registers the dialog as the Edit-mode dialog of the ten kinds' pies.
void InstallElementPieDialogs();

}  // namespace ky
