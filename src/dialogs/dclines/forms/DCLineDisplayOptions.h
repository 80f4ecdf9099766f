// The dialog "DC Transmission Line Options" of one two-terminal DC line, or of a new one:
// its terminals and circuit, line and converter parameters, flows and OPF data. The same
// dialog serves both program modes; what it writes depends on the case view. It keeps the
// key of the line it shows and finds the line again; its save is SaveDCLineEntries.
#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/dclines/DCLineEditor.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ky {

class TDCLine;
class TDCLineObject;
class IDCLineStabilityPage;
class TfrmKyDataObject;
class TKyObject;
class TPowerSystem;

class TDCLineDisplayOptions : public QDialog {
  Q_OBJECT

 public:
  explicit TDCLineDisplayOptions(QWidget* owner = nullptr);
  ~TDCLineDisplayOptions() override;

  // Shows the line (null: a new line, from the symbol's ends when given).
  void LoadFromDCLine(TDCLine* line, TPowerSystem& ps, const TDCLineSymbolEnds* symbol = nullptr);
  bool Applied = false;

  // The commands.
  bool ApplyChanges();  // Save: applies and shows the line again
  void OKClick();       // applies and closes; a refused apply keeps the dialog and the input
  void SpinUp();
  void SpinDown();
  void FindByNumberClick();
  void MoveToObject(TKyObject* object);
  void DeleteClick();
  void LabelsClick();  // the label manager of the shown line
  // The diagram symbol the dialog was opened from (null: none). With a symbol, an apply
  // points it at the line written, Delete removes it with its line, and "Link to New DC
  // Line" offers the case's DC lines for it.
  void SetLinkedSymbol(TDCLineObject* symbol);
  TDCLineObject* LinkedSymbol() const { return symbol_; }
  void LinkToNewDCLineClick();
  // Points the symbol at the line (null: nothing) after the user agrees; the line is shown.
  void LinkToDCLine(TDCLine* line);
  // The object chooser of the link button (the case's chooser by default).
  void SetDCLineChooser(std::function<TDCLine*()> chooser) { chooser_ = std::move(chooser); }

  // The port the saves ask through (the message sink's by default).
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }
  QLineEdit* Edit(const char* name) const;
  QTabWidget* Pages() const { return pages_; }
  TfrmKyDataObject* CustomFrame() const { return custom_; }
  // The line's converter model page ("Stability"); null until an existing line is shown, or
  // when the stability forms are not installed.
  IDCLineStabilityPage* StabilityPage() const { return stability_.get(); }
  // Makes the "Stability" tab the active page (the model grids open the dialog on it).
  void ShowStabilityPage();
  bool HasShownLine() const { return hasShown_; }
  TDCLineKey ShownKey() const { return shown_; }
  QLabel* SetpointWarning() const { return warning_; }

 private:
  void Show(const TDCLineEntries& e);
  TDCLineEntries Read() const;
  void CheckSetpointLimits();
  TDCLine* ShownLine() const;
  void LoadIndex(int index);
  void SymbolFollowsLine(TDCLine& line);

  TPowerSystem* ps_ = nullptr;
  TDCLineKey shown_;
  bool hasShown_ = false;
  TDCLineEntries entries_;
  TLoadedTexts loaded_;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;
  bool mirroring_ = false;

  QTabWidget* pages_ = nullptr;
  TfrmKyDataObject* custom_ = nullptr;
  QLabel* primaryLabel_ = nullptr;
  std::map<std::string, QLineEdit*> edits_;
  QButtonGroup *status_ = nullptr, *mode_ = nullptr, *setpointAt_ = nullptr, *meter_ = nullptr;
  QCheckBox *lpControl_ = nullptr, *losses_ = nullptr, *areaControl_ = nullptr, *caseControl_ = nullptr;
  QLabel *warning_ = nullptr, *rLmpLabel_ = nullptr, *iLmpLabel_ = nullptr;
  QGroupBox* lmpGroup_ = nullptr;
  QPushButton *ok_ = nullptr, *save_ = nullptr, *delete_ = nullptr, *link_ = nullptr;
  TDCLineObject* symbol_ = nullptr;
  std::unique_ptr<IDCLineStabilityPage> stability_;
  TDCLine* stabilityLine_ = nullptr;
  std::function<TDCLine*()> chooser_;
};

}  // namespace ky
