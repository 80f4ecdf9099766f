// The numeric boxes of the dialogs: a right-aligned edit (memText) with spin buttons at its
// side, for 32-bit integers (TKyLongUpDownEdit) and real numbers (TKyRealUpDownEdit). The
// rules (range, step, wrap, reading typed text, read-only and disabled states, Modified)
// are those of ui/UpDownEdit.h; these widgets only show them.
//
// Use Enabled/SetEnabled of the frame rather than QWidget::setEnabled: the edit of a
// read-only box stays enabled when the box is disabled.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string>

#include "ui/UpDownEdit.h"

class QToolButton;

namespace ky {

class TKyEdit;

// The pair of spin buttons (up above down); a press, held down it repeats, asks for a step.
class TKyUpDownButtons : public QWidget {
  Q_OBJECT

 public:
  explicit TKyUpDownButtons(QWidget* parent = nullptr);
  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

 signals:
  // +1 for the up button, -1 for the down button.
  void Step(int delta);

 private:
  QToolButton* up_;
  QToolButton* down_;
};

// What both frames share: the edit, the buttons and their placing, the states, the menu,
// the focus, and the events.
class TKyUpDownEditFrame : public QWidget {
  Q_OBJECT

 public:
  enum class TAlignButton { udLeft, udRight };

  TKyEdit* memText() const { return memText_; }
  TKyUpDownButtons* upDownButtons() const { return buttons_; }

  // The side of the buttons (right by default).
  TAlignButton AlignButton() const { return alignButton_; }
  void SetAlignButton(TAlignButton align);
  // The same menu for the frame, the edit and the buttons; null: the default menus.
  QMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(QMenu* menu);
  // True when the frame, the edit or a button has the focus.
  bool Focused() const;
  // Focuses the edit.
  void SetFocus();

  virtual bool ReadOnly() const = 0;
  virtual void SetReadOnly(bool readOnly) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Modified() = 0;
  virtual void SetModified(bool modified) = 0;
  // The value as text.
  virtual std::string Text() = 0;

 signals:
  // The edit's text changed (typed, stepped or set).
  void Change();
  // A spin step happened: SpinClick with the button, then Click.
  void SpinClick(ky::TUDBtnType button);
  void Click();
  // A step (or, for the integer box, a write of Value) is about to happen.
  void Changing(bool& allowChange);
  void Entered();
  // The edit was left; the typed text was shown again in normal form first.
  void Exited();

 protected:
  explicit TKyUpDownEditFrame(QWidget* parent);
  // Connects the core's events and the widgets; called by the derived constructors once
  // their core exists.
  void Wire();

  virtual bool CoreSpinStep(int delta) = 0;
  virtual bool CoreArrowKeyStep(int delta) = 0;
  virtual void CoreEditExit() = 0;
  virtual bool CoreButtonsEnabled() const = 0;
  // Stops the edit's events; called first by the derived destructors.
  void Unwire();
  // After a state change of the core: the buttons follow it.
  void SyncButtons();
  // After a spin click of the core.
  void AfterSpinClick(TUDBtnType button);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowPopupMenu(QWidget* source, const QPoint& pos);
  void PlaceChildren();

  TKyEdit* memText_;
  TKyUpDownButtons* buttons_;
  TAlignButton alignButton_ = TAlignButton::udRight;
  QPointer<QMenu> popupMenu_;
};

class TKyLongUpDownEdit : public TKyUpDownEditFrame {
  Q_OBJECT

 public:
  explicit TKyLongUpDownEdit(QWidget* parent = nullptr);
  ~TKyLongUpDownEdit() override;

  TKyLongUpDownEditCore& Core() { return core_; }

  int32_t Value() { return core_.Value(); }
  void SetValue(int32_t value) { core_.SetValue(value); }
  int32_t MinValue() const { return core_.MinValue(); }
  void SetMinValue(int32_t value) { core_.SetMinValue(value); }
  int32_t MaxValue() const { return core_.MaxValue(); }
  void SetMaxValue(int32_t value) { core_.SetMaxValue(value); }
  int32_t Increment() const { return core_.Increment(); }
  void SetIncrement(int32_t value) { core_.SetIncrement(value); }
  bool Wrap() const { return core_.Wrap(); }
  void SetWrap(bool value) { core_.SetWrap(value); }
  bool ArrowKeys() const { return core_.ArrowKeys(); }
  void SetArrowKeys(bool value) { core_.SetArrowKeys(value); }

  bool ReadOnly() const override { return core_.ReadOnly(); }
  void SetReadOnly(bool readOnly) override;
  bool Enabled() const override { return core_.Enabled(); }
  void SetEnabled(bool enabled) override;
  bool Modified() override { return core_.Modified(); }
  void SetModified(bool modified) override { core_.SetModified(modified); }
  std::string Text() override { return core_.Text(); }

 signals:
  void ChangingEx(bool& allowChange, int32_t newValue, ky::TUpDownDirection direction);

 protected:
  bool CoreSpinStep(int delta) override { return core_.SpinStep(delta); }
  bool CoreArrowKeyStep(int delta) override { return core_.ArrowKeyStep(delta); }
  void CoreEditExit() override { core_.EditExit(); }
  bool CoreButtonsEnabled() const override { return core_.UpDown().Enabled(); }

 private:
  TKyLongUpDownEditCore core_;
};

class TKyRealUpDownEdit : public TKyUpDownEditFrame {
  Q_OBJECT

 public:
  explicit TKyRealUpDownEdit(QWidget* parent = nullptr);
  ~TKyRealUpDownEdit() override;

  TKyRealUpDownEditCore& Core() { return core_; }

  double Value() { return core_.Value(); }
  void SetValue(double value) { core_.SetValue(value); }
  double MinValue() const { return core_.MinValue(); }
  void SetMinValue(double value) { core_.SetMinValue(value); }
  double MaxValue() const { return core_.MaxValue(); }
  void SetMaxValue(double value) { core_.SetMaxValue(value); }
  double Increment() const { return core_.Increment(); }
  void SetIncrement(double value) { core_.SetIncrement(value); }
  bool Wrap() const { return core_.Wrap(); }
  void SetWrap(bool value) { core_.SetWrap(value); }
  bool ArrowKeys() const { return core_.ArrowKeys(); }
  void SetArrowKeys(bool value) { core_.SetArrowKeys(value); }
  int32_t Decimals() const { return core_.Decimals(); }
  void SetDecimals(int32_t value) { core_.SetDecimals(value); }
  int32_t Digits() const { return core_.Digits(); }
  void SetDigits(int32_t value) { core_.SetDigits(value); }

  bool ReadOnly() const override { return core_.ReadOnly(); }
  void SetReadOnly(bool readOnly) override;
  bool Enabled() const override { return core_.Enabled(); }
  void SetEnabled(bool enabled) override;
  bool Modified() override { return core_.Modified(); }
  void SetModified(bool modified) override { core_.SetModified(modified); }
  std::string Text() override { return core_.Text(); }

 signals:
  void ChangingEx(bool& allowChange, double newValue, ky::TUpDownDirection direction);

 protected:
  bool CoreSpinStep(int delta) override { return core_.SpinStep(delta); }
  bool CoreArrowKeyStep(int delta) override { return core_.ArrowKeyStep(delta); }
  void CoreEditExit() override { core_.EditExit(); }
  bool CoreButtonsEnabled() const override { return core_.UpDown().Enabled(); }

 private:
  TKyRealUpDownEditCore core_;
};

}  // namespace ky
