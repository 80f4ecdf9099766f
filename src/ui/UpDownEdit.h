// The rules of the numeric boxes of the dialogs: an edit (memText) with spin buttons beside
// it that exposes one Value, a range and a step. The front end's frames
// (TKyLongUpDownEdit, TKyRealUpDownEdit) own one of these and only show it.
//
// A dialog writes MinValue, MaxValue, Increment (and Decimals) and then Value, sets
// Modified to False, lets the user type or spin, and reads Value and Modified when it
// closes. Typed text reaches the value when the value is read or the edit is left.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/UpDownControls.h"

namespace ky {

template <class TUpDown>
class TKyUpDownEditCore {
 public:
  using TValue = typename TUpDown::TValue;
  using TChangingEvent = std::function<void(TKyUpDownEditCore& sender, bool& allowChange)>;
  using TChangingEventEx = std::function<void(TKyUpDownEditCore& sender, bool& allowChange,
                                              TValue newValue, TUpDownDirection direction)>;
  using TSpinClickEvent = std::function<void(TKyUpDownEditCore& sender, TUDBtnType button)>;
  using TNotifyEvent = std::function<void(TKyUpDownEditCore& sender)>;

  // MemText is the edit beside the buttons; it must outlive this object.
  explicit TKyUpDownEditCore(IKyUpDownAssociate& memText);
  virtual ~TKyUpDownEditCore();
  TKyUpDownEditCore(const TKyUpDownEditCore&) = delete;
  TKyUpDownEditCore& operator=(const TKyUpDownEditCore&) = delete;

  TUpDown& UpDown() { return upDown_; }
  const TUpDown& UpDown() const { return upDown_; }
  IKyUpDownAssociate& Edit() { return memText_; }

  TValue Value() { return upDown_.Position(); }
  void SetValue(TValue value) { upDown_.SetPosition(value); }
  TValue MinValue() const { return upDown_.Min(); }
  void SetMinValue(TValue value) { upDown_.SetMin(value); }
  TValue MaxValue() const { return upDown_.Max(); }
  void SetMaxValue(TValue value) { upDown_.SetMax(value); }
  TValue Increment() const { return upDown_.Increment(); }
  void SetIncrement(TValue value) { upDown_.SetIncrement(value); }
  bool Wrap() const { return upDown_.Wrap(); }
  void SetWrap(bool value) { upDown_.SetWrap(value); }
  bool ArrowKeys() const { return upDown_.ArrowKeys(); }
  void SetArrowKeys(bool value) { upDown_.SetArrowKeys(value); }

  // The value as text, as the edit shows it.
  std::string Text();

  // A read-only box keeps its edit (text can be selected) but its spin buttons and arrow
  // keys do nothing.
  bool ReadOnly() const { return memText_.ReadOnly(); }
  void SetReadOnly(bool value);
  // Disabling disables the spin buttons and the edit, except that the edit of a
  // read-only box stays enabled. The buttons are enabled only when the box is enabled
  // and not read-only.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);

  // True when set, or when the value differs from the one remembered when it was last
  // set to False (exact comparison). False clears the flag and remembers the value.
  bool Modified();
  void SetModified(bool value);

  // A spin button press (Delta > 0 up, < 0 down).
  bool SpinStep(int delta) { return upDown_.Step(delta); }
  // An Up (Delta > 0) or Down arrow key in the edit: a step when ArrowKeys is set.
  bool ArrowKeyStep(int delta) { return upDown_.ArrowKeys() && upDown_.Step(delta); }
  // Leaving the edit: the typed text is taken and shown again in normal form (limited to
  // the range); text that is not a number shows the unchanged value again.
  void EditExit() { upDown_.RefreshText(); }

  TChangingEvent OnChanging;
  TChangingEventEx OnChangingEx;
  TSpinClickEvent OnSpinClick;
  TNotifyEvent OnClick;

 private:
  void UpdateButtons() { upDown_.SetEnabled(enabled_ && !memText_.ReadOnly()); }

  IKyUpDownAssociate& memText_;
  TUpDown upDown_;
  TValue remembered_{};
  bool modifiedFlag_ = false;
  bool enabled_ = true;
};

extern template class TKyUpDownEditCore<TKyLongUpDown>;
extern template class TKyUpDownEditCore<TKyRealUpDown>;

// 32-bit integer box: range 0 to 100, step 1, text "0" at the start.
class TKyLongUpDownEditCore : public TKyUpDownEditCore<TKyLongUpDown> {
 public:
  explicit TKyLongUpDownEditCore(IKyUpDownAssociate& memText)
      : TKyUpDownEditCore<TKyLongUpDown>(memText) {}
};

// Real box: unbounded range (0 to 0), step 1.0, 15 digits, 2 decimals, text "0.00" at the
// start.
class TKyRealUpDownEditCore : public TKyUpDownEditCore<TKyRealUpDown> {
 public:
  explicit TKyRealUpDownEditCore(IKyUpDownAssociate& memText)
      : TKyUpDownEditCore<TKyRealUpDown>(memText) {}

  int32_t Decimals() const { return UpDown().Decimals(); }
  void SetDecimals(int32_t value) { UpDown().SetDecimals(value); }
  int32_t Digits() const { return UpDown().Digits(); }
  void SetDigits(int32_t value) { UpDown().SetDigits(value); }
};

}  // namespace ky
