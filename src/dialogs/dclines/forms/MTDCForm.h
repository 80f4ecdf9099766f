// The dialog "Multi-Terminal DC Record" of one multi-terminal DC record: its number, part
// counts, control mode, controlling converter and network status. An index past the last
// record inserts a new record, which Cancel takes out again. Its pages list the record's DC
// buses, converters and DC lines; their dialogs write into the record at once. The dialog follows case change
// events while it is open (they arrive on a worker thread and are handed to the dialog's
// thread) and reopens at the size it last had.
#pragma once

#include <QDialog>

#include <array>
#include <memory>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/dclines/MTDCRecordEditor.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace ky {

class TKyCaseChangeResponder;
class TKyMTDCPartGrid;
class TKyStringGridView;
class TfrmKyDataObject;
class TMultiTerminalDC;
class TPowerSystem;

class TMTDCForm : public QDialog {
  Q_OBJECT

 public:
  TMTDCForm(QWidget* owner, int recordIndex, TPowerSystem& ps);
  ~TMTDCForm() override;

  void LoadRecord(int index);
  void ReloadRecord() { LoadRecord(recordIndex_); }
  // The commands.
  // Writes the mode, the status and the custom page; false (nothing written) when the custom
  // page holds an entry its field refuses, which OK then does not close over.
  bool SaveClick();
  void OKClick();
  void CancelClick();
  void SpinUp();
  void SpinDown();
  void RecordNumberEntered();  // Enter in, or a pick from, the record number list
  void ControlConverterEntered();

  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }
  int RecordIndex() const { return recordIndex_; }
  TMultiTerminalDC* Record() const;
  QLineEdit* Edit(const char* name) const;
  QComboBox* RecordNumber() const { return number_; }
  QButtonGroup* Mode() const { return mode_; }
  QButtonGroup* Status() const { return status_; }
  const std::shared_ptr<TKyCaseChangeResponder>& Responder() const { return responder_; }
  // The pages "DC Buses", "DC Converters" and "DC Lines" with their part grids (in that
  // order; only the grid of the page shown is refreshed when a record loads) and "Custom".
  QTabWidget* Pages() const { return pages_; }
  TfrmKyDataObject* CustomPage() const { return custom_; }
  TKyMTDCPartGrid& PartGrid(TMTDCPartKind kind) const { return *grids_[static_cast<std::size_t>(kind)]; }
  // How many times case changes reloaded the dialog.
  int ChangeReloads() const { return changeReloads_; }

 protected:
  void done(int result) override;

 private:
  void FillNumberList();

  TPowerSystem& ps_;
  int recordIndex_ = 0;
  TMultiTerminalDC* inserted_ = nullptr;
  int enteredMode_ = 0, enteredStatus_ = 1;
  bool closed_ = false;
  int changeReloads_ = 0;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;
  std::shared_ptr<TKyCaseChangeResponder> responder_;
  QComboBox* number_ = nullptr;
  QLineEdit *buses_ = nullptr, *converters_ = nullptr, *lines_ = nullptr, *control_ = nullptr;
  QButtonGroup *mode_ = nullptr, *status_ = nullptr;
  QTabWidget* pages_ = nullptr;
  std::array<std::unique_ptr<TKyMTDCPartGrid>, 3> grids_;
  TfrmKyDataObject* custom_ = nullptr;
  const TMultiTerminalDC* customOf_ = nullptr;  // the record the custom page shows
};

}  // namespace ky
