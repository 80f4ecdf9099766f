// "Multi-Section Line Information": one multi-section line, its from and to buses, circuit,
// name and metering end, and the bus paths through dummy buses it may run along. A new line
// is built by choosing a from bus and a path; OK and Save write through ApplyMSLineEntries,
// Delete through DeleteMSLineByChoice. The dialog keeps the line's key (buses and circuit)
// and finds it again when a button is pressed. Opened for the line's diagram symbol (or
// finding one on the window), the "Display Options" page shows and writes the symbol's look.
#pragma once

#include <QDialog>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/mslines/MSLineEditor.h"
#include "dialogs/mslines/MSLineSymbolEntries.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace ky {

class TBus;
class TMSLine;
class TNWin;
class TPowerSystem;

class TMSLineOptions : public QDialog {
 public:
  TMSLineOptions(TPowerSystem& ps, QWidget* owner = nullptr);
  ~TMSLineOptions() override;

  // Shows the line of the case (null: a new line the dialog holds until it is saved).
  // Editable is false in Run mode: nothing is written then. Symbol: the symbol the dialog
  // was opened for (Delete is hidden then), or a window to find the line's first visible
  // symbol on; the symbol stays the dialog's while it walks through lines.
  void LoadFromMSLine(TMSLine* line, bool editable, const TMSLineSymbolLink& symbol = {});
  const TMSLineSymbolLink& Symbol() const { return symbol_; }
  TMSLine* Shown() const;
  bool IsNewLine() const { return newLine_ != nullptr; }

  // The commands.
  bool ApplyChanges();
  void OKClick();
  void SaveClick();
  void DeleteClick();
  void ChooseFromBus(int number);
  void ChooseToBus(int number);  // 0: none
  void SelectRow(int row);
  void SetIdentifierStyle(int style);  // 0 name, 1 number, 2 name (number), 3 number (name)
  // The spin buttons: the next (Up) or previous line that passes the display filter, from a
  // new line the first; a beep when there is none.
  void Spin(bool up);

  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }

  QComboBox* FromBus() const { return fromBus_; }
  QComboBox* ToBus() const { return toBus_; }
  QTableWidget* Paths() const { return table_; }
  QLineEdit* Circuit() const { return circuit_; }
  QLineEdit* LineName() const { return name_; }
  QCheckBox* FromEndMetered() const { return metered_; }
  QRadioButton* StyleButton(int style) const { return styles_[static_cast<std::size_t>(style)]; }
  QPushButton* SaveButton() const { return save_; }
  QTabWidget* Pages() const { return pages_; }
  QWidget* DisplayPage() const { return displayPage_; }

 private:
  TBus* ChosenFromBus() const;
  TBus* ChosenToBus() const;
  void ListPaths();
  void ShowPaths();
  void FillToBuses(const std::vector<TBus*>& buses);
  void ShowSymbol();
  TMSLineSymbolEdits SymbolEdits() const;
  // "Show Buses": the other drawing boxes and the start segment follow it.
  void DrawBusesClick();

  TPowerSystem& ps_;
  bool editable_ = true;
  int keyFrom_ = 0, keyTo_ = 0;
  std::string keyCircuit_;
  std::unique_ptr<TMSLine> newLine_;
  std::vector<TMSLinePath> paths_;
  std::optional<std::size_t> chosen_;
  bool notValid_ = false;
  int style_ = 3;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;

  QComboBox* fromBus_ = nullptr;
  QComboBox* toBus_ = nullptr;
  QTableWidget* table_ = nullptr;
  QLineEdit* circuit_ = nullptr;
  QLineEdit* name_ = nullptr;
  QCheckBox* metered_ = nullptr;
  std::array<QRadioButton*, 4> styles_{};
  QPushButton* save_ = nullptr;
  QPushButton* delete_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QWidget* sectionsPage_ = nullptr;
  // The "Display Options" page and the symbol's values it showed.
  TMSLineSymbolLink symbol_;  // the symbol shown
  TMSLineSymbolLink given_;   // the symbol the dialog was opened for
  TNWin* window_ = nullptr;   // the window to find a line's symbol on
  TMSLineSymbolEntries shownLook_;
  QWidget* displayPage_ = nullptr;
  QSpinBox *pixelWidth_ = nullptr, *percentLength_ = nullptr, *startSegment_ = nullptr;
  QLineEdit* symbolSize_ = nullptr;
  QCheckBox *anchored_ = nullptr, *drawBuses_ = nullptr, *drawSymbols_ = nullptr, *oneBusPerVertex_ = nullptr;
};

}  // namespace ky
