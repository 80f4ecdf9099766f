// The run-mode dialog "Generator Information" of one existing generator: the pages of
// "Generator Options" with its key fixed, saved by SaveGenRunEntries, whose output, Mvar,
// cost and flag changes go out as case events through the sender the dialog is given. Reset
// All restores the original MW limits of every generator; Shift+click on a flag box gives
// every generator the value the box takes; Ctrl+D saves a picture of the dialog.
#pragma once

#include <functional>
#include <string>

#include "dialogs/generators/forms/GenDisplayOptions.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ky {

class TGenRunOptions : public TGenDisplayOptions {
  Q_OBJECT

 public:
  explicit TGenRunOptions(QWidget* owner = nullptr);
  ~TGenRunOptions() override;

  void SetEventSender(TCaseEventSender sender) { send_ = std::move(sender); }
  // Where Ctrl+D saves the screen bitmap: asked of the user unless a test sets a chooser.
  void SetPictureFileChooser(std::function<std::string()> chooser) { choosePicture_ = std::move(chooser); }

  void ResetAllClick();
  // Reset: the shown generator's temporary MW limits are dropped.
  void ResetClick();
  // Ctrl+D: a 24-bit bitmap of the whole screen; false when nothing was saved.
  bool SavePicture();
  QPushButton* ResetAllButton() const { return resetAll_; }
  QPushButton* ResetButton() const { return reset_; }
  QPushButton* PrintButton() const { return print_; }
  // The shown value of a result by its control name (tLossSen, eOPFInitMW, AMag ...).
  QString ResultText(const char* name) const;
  QGroupBox* FaultCurrents() const { return currents_; }

 protected:
  TGenSaveResult SaveEntries(TGenEntries& entries) override;
  void AfterLoad() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TCaseEventSender send_;
  std::function<std::string()> choosePicture_;
  QPushButton *resetAll_ = nullptr, *reset_ = nullptr, *print_ = nullptr;
  QCheckBox *usingTemp_ = nullptr, *usingTemp2_ = nullptr, *fastStart_ = nullptr;
  QGroupBox* currents_ = nullptr;
  QComboBox* mwControl_ = nullptr;
};

}  // namespace ky
