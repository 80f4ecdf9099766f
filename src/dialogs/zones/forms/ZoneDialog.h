// The zone dialog ("Zone Information"), in Run mode with the zone's totals and live grids of
// its tie lines, buses, generators, loads and switched shunts, in Edit mode with the list of
// the zone's buses and the move of chosen buses into another zone; both with Find ..., the
// labels and the custom fields and memo. It keeps the
// number of the zone it shows and finds the zone again through it; its data and saves are
// the zone editor's. Both modes edit the zone's OPF reserve requirements and custom fields.
#pragma once

#include <QDialog>

#include <string>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/zones/forms/SubstationPages.h"
#include "grids/forms/GridContainerForms.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace ky {

class TfrmKyDataObject;
class TfrmOPFBGReservesForm;
class TKyStringGrid;
class TPowerSystem;

class TZoneDialog : public TKyMultipleStringGridContainerForm {
  Q_OBJECT

 public:
  TZoneDialog(bool editMode, TPowerSystem& ps, QWidget* owner = nullptr);

  // Shows the zone numbered Number; SetName and SetNumber say whether the name and number
  // fields are rewritten (the one the user types in is left alone).
  void LoadFromZone(int number, bool setName = true, bool setNumber = true);

  // The commands.
  void NumberTyped(const std::string& text);  // run mode: the zone of the typed number
  void NameTyped(const std::string& text);    // run mode: the zone of the typed name
  void FindByNumberClick();                   // edit mode: the zone of the number field
  void SpinUp();                              // the next zone of the case
  void SpinDown();                            // the previous one
  void NewZoneNumberExit();
  void MoveClick();  // the selected buses into the destination zone
  bool SaveClick();
  void OKClick();

  int ShownZone() const { return shown_; }
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }

  QLineEdit* Edit(const char* name) const;
  QComboBox* NumberBox() const { return numberBox_; }
  QComboBox* NameBox() const { return nameBox_; }
  QTableWidget* Buses() const { return buses_; }
  QTabWidget* Pages() const { return pages_; }
  // The OPF page's reserve requirements and the zone's custom fields, both written on Save.
  TfrmOPFBGReservesForm* Reserves() const { return reserves_; }
  TfrmKyDataObject* Custom() const { return custom_; }
  // Run mode: the grid of a page (0 tie lines, 1 buses, 2 generators, 3 loads, 4 switched shunts).
  // The bars dock on the grid page shown (on the Tie Lines page while another is shown, no
  // grid active then); Edit mode shows no bars.
  TKyStringGrid& Grid(int page) const { return grids_.Grid(page); }

 private:
  std::string NameText() const;
  // A custom entry that cannot be written: its message, the Custom page shown.
  bool CustomRefused();

  bool editMode_;
  TPowerSystem& ps_;
  int shown_ = 0;
  bool loading_ = false;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;

  QComboBox *numberBox_ = nullptr, *nameBox_ = nullptr;  // run mode
  QLineEdit *number_ = nullptr, *name_ = nullptr;        // edit mode
  QTableWidget* buses_ = nullptr;
  QLineEdit *newNumber_ = nullptr, *newName_ = nullptr;
  QPushButton* save_ = nullptr;
  QTabWidget* pages_ = nullptr;
  TfrmOPFBGReservesForm* reserves_ = nullptr;
  QLabel* primaryLabel_ = nullptr;
  TfrmKyDataObject* custom_ = nullptr;
  TGroupGridPages grids_;  // run mode
  int boundZone_ = 0;
};

}  // namespace ky
