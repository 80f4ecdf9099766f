// The rules of the spin buttons beside the numeric boxes of the dialogs: a range, a step
// and a current position, 32-bit integer (TKyLongUpDown) or real (TKyRealUpDown), kept in
// step with the text of an associated edit.
//
// A range whose Min equals its Max means "unbounded" (the integer control then runs over
// the whole 32-bit range). The front end draws the buttons and calls Step for a button
// press or an arrow key; the edit is reached through IKyUpDownAssociate so that the rules
// run, and are tested, without any widget.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ky {

enum class TUpDownDirection { updNone, updUp, updDown };
// The button of a spin click: btNext for a step up, btPrev for a step down.
enum class TUDBtnType { btNext, btPrev };

// The edit beside the spin buttons. Text is UTF-8. The modified mark is set by typing and
// cleared by SetText and SetModified(false).
class IKyUpDownAssociate {
 public:
  virtual ~IKyUpDownAssociate() = default;
  virtual std::string Text() const = 0;
  // Replaces the text without running the edit's change event.
  virtual void SetText(const std::string& text) = 0;
  virtual bool Modified() const = 0;
  virtual void SetModified(bool modified) = 0;
  // Runs the edit's change event.
  virtual void NotifyChange() = 0;
  virtual bool ReadOnly() const = 0;
  virtual void SetReadOnly(bool readOnly) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

// Spin control on 32-bit integers. Steps move by Increment; a step never overflows: it
// stops at the end of the range (or of the 32-bit range) or wraps around with Wrap.
class TKyLongUpDown {
 public:
  using TValue = int32_t;
  using TChangingEvent = std::function<void(TKyLongUpDown& sender, bool& allowChange)>;
  using TChangingEventEx = std::function<void(TKyLongUpDown& sender, bool& allowChange,
                                              int32_t newValue, TUpDownDirection direction)>;
  using TClickEvent = std::function<void(TKyLongUpDown& sender, TUDBtnType button)>;

  TKyLongUpDown() = default;
  TKyLongUpDown(const TKyLongUpDown&) = delete;
  TKyLongUpDown& operator=(const TKyLongUpDown&) = delete;

  int32_t Min() const { return min_; }
  int32_t Max() const { return max_; }
  // The bounds are stored as given; the position is not moved (it is limited when read or
  // stepped). A reversed range counts as its sorted bounds.
  void SetMin(int32_t value) { min_ = value; }
  void SetMax(int32_t value) { max_ = value; }
  int32_t Increment() const { return increment_; }
  void SetIncrement(int32_t value) { increment_ = value; }
  bool Wrap() const { return wrap_; }
  void SetWrap(bool value) { wrap_ = value; }
  bool ArrowKeys() const { return arrowKeys_; }
  void SetArrowKeys(bool value) { arrowKeys_ = value; }
  // The text shows thousand separators (of the program's locale settings).
  bool Thousands() const { return thousands_; }
  void SetThousands(bool value);
  // A disabled control takes no steps.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }

  // The pending step, for the OnChanging handlers.
  int32_t NewValue() const { return newValue_; }
  int32_t Delta() const { return delta_; }

  // The current value. Text typed into the associate since the last read is taken first
  // (limited to the range); text that is not a whole number leaves the value as it was.
  int32_t Position();
  // Nothing when Value is the current position; otherwise OnChanging decides, then the
  // value, limited to the range, is stored, written to the associate and the associate's
  // change event runs.
  void SetPosition(int32_t value);
  // Reads the position and shows it again in normal form (limited, re-formatted); the
  // associate's change event runs. No OnChanging.
  void RefreshText();

  IKyUpDownAssociate* Associate() const { return associate_; }
  // Attaches the edit and shows the position in it (its change event does not run).
  void SetAssociate(IKyUpDownAssociate* edit);
  // The value as the control shows it: decimal digits, grouped with Thousands.
  std::string FormatValue(int32_t value) const;

  // One step: Delta > 0 up, Delta < 0 down (0 does nothing). False when the control is
  // disabled or OnChanging refused; otherwise the position moves and OnClick runs.
  bool Step(int delta);
  // Raises OnChanging and OnChangingEx for NewValue and Delta; the answer is AllowChange.
  bool CanChange();

  TChangingEvent OnChanging;
  TChangingEventEx OnChangingEx;
  TClickEvent OnClick;

 private:
  bool CanChangeFor(int64_t rawNewValue, int64_t delta);
  int32_t Low() const;
  int32_t High() const;
  int32_t Limit(int64_t value) const;
  void ShowPosition(bool notify);

  int32_t min_ = 0;
  int32_t max_ = 100;
  int32_t increment_ = 1;
  int32_t newValue_ = 0;
  int32_t delta_ = 0;
  int32_t position_ = 0;
  bool wrap_ = false;
  bool arrowKeys_ = true;
  bool thousands_ = false;
  bool enabled_ = true;
  IKyUpDownAssociate* associate_ = nullptr;
};

// Spin control on real numbers, shown in fixed notation with at most Digits significant
// digits and Decimals decimals in the program's locale settings.
class TKyRealUpDown {
 public:
  using TValue = double;
  using TChangingEvent = std::function<void(TKyRealUpDown& sender, bool& allowChange)>;
  using TChangingEventEx = std::function<void(TKyRealUpDown& sender, bool& allowChange,
                                              double newValue, TUpDownDirection direction)>;
  using TClickEvent = std::function<void(TKyRealUpDown& sender, TUDBtnType button)>;

  TKyRealUpDown() = default;
  TKyRealUpDown(const TKyRealUpDown&) = delete;
  TKyRealUpDown& operator=(const TKyRealUpDown&) = delete;

  double Min() const { return min_; }
  double Max() const { return max_; }
  // Min above Max raises Max with it (and Max below Min lowers Min); a position outside a
  // bounded range is then moved onto the range.
  void SetMin(double value);
  void SetMax(double value);
  double Increment() const { return increment_; }
  void SetIncrement(double value) { increment_ = value; }
  bool Wrap() const { return wrap_; }
  void SetWrap(bool value) { wrap_ = value; }
  bool ArrowKeys() const { return arrowKeys_; }
  void SetArrowKeys(bool value) { arrowKeys_ = value; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  // Changing either re-formats the text at once.
  int32_t Digits() const { return digits_; }
  void SetDigits(int32_t value);
  int32_t Decimals() const { return decimals_; }
  void SetDecimals(int32_t value);

  double NewValue() const { return newValue_; }
  double Delta() const { return delta_; }

  // ReadText, then the stored value.
  double Position();
  // No OnChanging. The value (limited to a bounded range; a value that is not finite is
  // ignored) is stored and shown, and the associate's change event runs.
  void SetPosition(double value);
  // Takes the text typed into the associate since the last read: trimmed, every thousand
  // separator removed, read with the locale's decimal separator and limited to a bounded
  // range. Text that is not a number leaves the value as it was.
  void ReadText();
  // The value as the control shows it.
  std::string FormatValue(double value) const;
  // SetPosition(Position()): the typed text shown again in normal form.
  void RefreshText() { SetPosition(Position()); }

  IKyUpDownAssociate* Associate() const { return associate_; }
  void SetAssociate(IKyUpDownAssociate* edit);

  // One step by Increment: Delta > 0 up, Delta < 0 down (0 does nothing). In a bounded
  // range a step that would pass a bound stops on it; with Wrap a step from the bound
  // itself goes to the other bound. False when disabled or refused.
  bool Step(int delta);
  bool CanChange();

  TChangingEvent OnChanging;
  TChangingEventEx OnChangingEx;
  TClickEvent OnClick;

 private:
  bool Bounded() const { return min_ != max_; }
  void ShowPosition(bool notify);

  double min_ = 0;
  double max_ = 0;
  double increment_ = 1.0;
  double newValue_ = 0;
  double delta_ = 0;
  double position_ = 0;
  int32_t digits_ = 15;
  int32_t decimals_ = 2;
  bool wrap_ = false;
  bool arrowKeys_ = true;
  bool enabled_ = true;
  IKyUpDownAssociate* associate_ = nullptr;
};

// Text of the edit made ready for reading: trimmed, and every thousand separator of the
// program's locale settings removed (unless it equals the decimal separator).
std::string UpDownNumberText(std::string_view text);

}  // namespace ky
