// The edit-mode substation dialog ("Substation Information", opened for the grids' "Substation
// Design" requests): the substation's number, name and ID, its buses and the devices at them,
// its custom fields and position, and the move of chosen buses into another substation, made
// when missing. Number 0 shows "Unassigned Buses", the buses (and devices at buses) of no
// substation; it comes before the case's substations when stepping, and a find that finds
// nothing shows it. It keeps the substation's number; its data, move and save are the
// substation editors'.
#pragma once

#include <QDialog>

#include <string>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/groups/SubstationRunEditor.h"
#include "dialogs/zones/forms/SubstationPages.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace ky {

class TfrmKyDataObject;
class TKyStringGrid;
class TPowerSystem;
class TSubstation;
class TSubstationObject;

class TSubstationDesignDialog : public QDialog, public ISubstationNavigation {
  Q_OBJECT

 public:
  TSubstationDesignDialog(TPowerSystem& ps, QWidget* owner = nullptr);
  ~TSubstationDesignDialog() override;

  void LoadFromSubstation(int number);
  // The substation symbol of a case diagram the dialog was opened from (null: none): a move
  // that empties the shown substation then offers to delete it, and Yes links the symbol to
  // the destination (the substation's other diagram objects lose their link). Page
  // "Display Options" shows the symbol's width, height, layout and shape; a save that is not
  // refused writes them into the symbol in one undo group. A symbol not linked yet (just
  // drawn) links to the substation a save leaves shown; OK on "Unassigned Buses" warns that
  // the buses are not assigned and keeps the dialog open once.
  void SetSymbol(TSubstationObject* symbol);
  // "Link to New Object" with the substation chosen (null: nothing): the message when the
  // symbol shows it already, else the question; Yes links the symbol to it (recorded for
  // undo) and shows it.
  void LinkToNewObjectClick(TSubstation* chosen);
  // "Copy Longitude/Latitude from Oneline location" (shown for a symbol on an open diagram):
  // the symbol's position through its diagram's map projection fills the position entries.
  void CopyLatLongFromOnelineClick();
  QPushButton* CopyLatLongButton() const { return copyLatLong_; }
  // The commands. A step past either end beeps.
  void SpinUp() override;
  void SpinDown() override;
  void FindClick(TSubstationKey key) override;
  void ShowSubstation(int number) override { LoadFromSubstation(number); }
  void FindByNumberClick() { FindClick(TSubstationKey::Number); }
  void MoveClick();  // the selected buses into the destination substation
  bool SaveClick();
  void OKClick();

  int ShownNumber() const { return shown_; }
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }
  QLineEdit* Edit(const char* name) const;
  QTableWidget* Buses() const { return buses_; }
  QLabel* BusCount() const { return count_; }
  QTabWidget* Pages() const { return pages_; }
  QComboBox* Shape() const { return shape_; }
  // The device grids: 0 generators, 1 loads, 2 switched shunts.
  TKyStringGrid& Grid(int page) const { return grids_.Grid(page); }

 private:
  TPowerSystem& ps_;
  TSubstationObject* symbol_ = nullptr;
  int shown_ = 0;
  TLoadedTexts loaded_;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;
  TSubstationFindRow boxes_;  // cbSubNumber, cbSubName, cbSubID
  QLineEdit *newNumber_ = nullptr, *newName_ = nullptr, *newID_ = nullptr;
  QLabel* count_ = nullptr;
  QTableWidget* buses_ = nullptr;
  QTabWidget* pages_ = nullptr;
  TSubstationTailPages tail_;
  TGroupGridPages grids_;
  QPushButton* save_ = nullptr;
  QWidget* displayPage_ = nullptr;
  QLineEdit *width_ = nullptr, *height_ = nullptr, *layout_ = nullptr;
  QComboBox* shape_ = nullptr;
  QPushButton* copyLatLong_ = nullptr;
  bool inserting_ = false;   // the symbol is not linked to a substation yet
  bool refuseClose_ = false; // the warning of an OK on "Unassigned Buses" was shown
  void SaveSymbolLook();
  // A width or height the user changed to a text that is no number: the message, the page
  // turned to and true (the save writes nothing).
  bool SymbolLookRefused();
};

}  // namespace ky
