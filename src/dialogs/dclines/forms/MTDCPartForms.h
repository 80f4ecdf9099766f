// The dialogs of one part of a multi-terminal DC record, opened from the record dialog's
// part grids: "Multi-Terminal DC Bus Record", "Multi-Terminal DC Converter Record" and
// "Multi-Terminal DC Line Record". Each shows the part at an index of the record's list (or
// a new part for -1), finds another part by its key boxes, and writes on OK through its
// editor; a refused OK keeps the dialog open with what was typed.
#pragma once

#include <QComboBox>
#include <QDialog>

#include <functional>
#include <string>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/dclines/MTDCPartEditors.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace ky {

class TMTDCBus;
class TMTDCConverter;
class TMTDCLine;
class TMultiTerminalDC;
class TPowerSystem;

// An editable combo box that builds its list when it drops down (nothing drops when the list
// stays empty).
class TKyDropDownCombo : public QComboBox {
 public:
  explicit TKyDropDownCombo(QWidget* parent, const char* name);
  std::function<void()> BeforeDropDown;
  void showPopup() override;
};

// The base of the three: the record, the case, the port and the OK / Cancel row.
class TMTDCPartForm : public QDialog {
  Q_OBJECT

 public:
  TMTDCPartForm(QWidget* owner, TMultiTerminalDC& record, TPowerSystem& ps, const char* caption);
  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }
  QLineEdit* Edit(const char* name) const;
  QComboBox* Combo(const char* name) const;
  // Writes through the editor; closes only when the editor took the entries.
  void OKClick();

 protected:
  virtual bool ApplyChanges() = 0;
  // The OK and Cancel row under the body.
  void AddButtons(QBoxLayout& root);
  void Tell(const std::u16string& text) { port_->ShowMessage(text); }
  IObjectDialogPort& Port() const { return *port_; }

  TMultiTerminalDC& record_;
  TPowerSystem& ps_;

 private:
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;
};

class TMTDCBusForm : public TMTDCPartForm {
  Q_OBJECT

 public:
  TMTDCBusForm(QWidget* owner, int index, TMultiTerminalDC& record, TPowerSystem& ps);
  void LoadBus(int index);
  // Enter in, or a pick from, the number and the name boxes.
  void NumberEntered();
  void NameEntered();
  int ShownNumber() const { return shown_; }

 protected:
  bool ApplyChanges() override;

 private:
  void Show(const TMTDCBus* bus);
  int shown_ = 0;
  TKyDropDownCombo *number_ = nullptr, *name_ = nullptr;
  QLabel* voltLabel_ = nullptr;
};

class TMTDCConvForm : public TMTDCPartForm {
  Q_OBJECT

 public:
  TMTDCConvForm(QWidget* owner, int index, TMultiTerminalDC& record, TPowerSystem& ps);
  void LoadConverter(int index);
  // Enter in, or a pick from, the AC bus box.
  void ACBusEntered();
  // Leaving the converter type, and entering and leaving the transformer page's base fields.
  void TypeEntered();
  void BaseFieldEntered();
  void ACBaseEntered();
  void DCBaseEntered();
  void RatioEntered();
  QTabWidget* Pages() const { return pages_; }
  int ShownACBus() const { return shown_; }

 protected:
  bool ApplyChanges() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Show(const TMTDCConverterEntries& e);
  TMTDCConverterEntries Read() const;
  int shown_ = 0;
  TConverterBases bases_;
  TKyDropDownCombo* acBus_ = nullptr;
  QTabWidget* pages_ = nullptr;
};

class TMTDCLineForm : public TMTDCPartForm {
  Q_OBJECT

 public:
  TMTDCLineForm(QWidget* owner, int index, TMultiTerminalDC& record, TPowerSystem& ps);
  void LoadLine(int index);
  // Building the key boxes' lists (their drop-downs).
  void FromDropDown();
  void ToDropDown();
  void CircuitDropDown();
  // Enter in, or a pick from, the key boxes.
  void FromEntered();
  void ToEntered();
  void CircuitEntered();

 protected:
  bool ApplyChanges() override;

 private:
  void Show(const TMTDCLine* line);
  int FromNumber() const;
  int ToNumber() const;
  TKyDropDownCombo *from_ = nullptr, *to_ = nullptr, *circuit_ = nullptr;
  bool toBuilt_ = false, circuitBuilt_ = false;
};

}  // namespace ky
