/*
 * Keeps a number and its text in an associated edit in step, once for 32-bit integers and once for
 * reals. Typed text is taken over lazily: the edit's modified flag marks it, and the next reading
 * of the position parses it. A step reads the position, computes the raw target, asks the
 * handlers, bounds the result, rewrites the text and finally reports the click. Handlers therefore
 * see the target before it is bounded.
 */
#include "ui/UpDownControls.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/LocaleSettings.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"

namespace ky {

namespace {

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, kInt32Min, kInt32Max));
}

// Where a step landing on Raw ends in the range Lo..Hi: a value past one end becomes
// the other end with Wrap, else the end it passed (so with Wrap and a step that does not
// divide the range, spinning jumps from the last value before an end to the other end).
template <class T, class R>
T BoundStep(R raw, T lo, T hi, bool wrap) {
  // With the range 0 to 10 and a step of 3, going up from 9 gives 12, which ends at 0 with wrap
  // and at 10 without. The integer control passes 64-bit raw values, so the comparison comes
  // before any narrowing.
  if (raw > static_cast<R>(hi)) return wrap ? lo : hi;
  if (raw < static_cast<R>(lo)) return wrap ? hi : lo;
  return static_cast<T>(raw);
}

TUpDownDirection DirectionOf(double delta) {
  if (delta < 0) return TUpDownDirection::updDown;
  if (delta > 0) return TUpDownDirection::updUp;
  return TUpDownDirection::updNone;
}

}  // namespace

std::string UpDownNumberText(std::string_view text) {
  std::string s(TrimBlankView(text));
  const TFormatSettings& fs = LocaleFormatSettings();
  // When both separators are the same character, removing it would also remove the decimal point,
  // so the text is left alone.
  if (fs.ThousandSeparator != '\0' && fs.ThousandSeparator != fs.DecimalSeparator)
    s.erase(std::remove(s.begin(), s.end(), fs.ThousandSeparator), s.end());
  return s;
}

// ---- TKyLongUpDown ----

int32_t TKyLongUpDown::Low() const { return min_ == max_ ? kInt32Min : std::min(min_, max_); }
// Equal bounds mean no bounds beyond the 32-bit range. Bounds given in reverse order also work,
// since Low takes the smaller and High the larger.
int32_t TKyLongUpDown::High() const { return min_ == max_ ? kInt32Max : std::max(min_, max_); }

int32_t TKyLongUpDown::Limit(int64_t value) const {
  return static_cast<int32_t>(std::clamp<int64_t>(value, Low(), High()));
}

void TKyLongUpDown::SetThousands(bool value) {
  if (thousands_ == value) return;
  thousands_ = value;
  ShowPosition(false);
}

std::string TKyLongUpDown::FormatValue(int32_t value) const {
  std::string digits = std::to_string(value);
  if (!thousands_) return digits;
  return GroupDigits(digits, LocaleFormatSettings());
}

void TKyLongUpDown::ShowPosition(bool notify) {
  if (!associate_) return;
  associate_->SetText(FormatValue(position_));
  // Marks the text as the control's own; otherwise the next Position would parse it as typed
  // input.
  associate_->SetModified(false);
  if (notify) associate_->NotifyChange();
}

// Reading has a side effect: it consumes typed text. Empty or unreadable text leaves the former
// value in place, and the edit itself is not rewritten here.
int32_t TKyLongUpDown::Position() {
  if (associate_ && associate_->Modified()) {
    associate_->SetModified(false);
    const std::string text = UpDownNumberText(associate_->Text());
    int32_t value = 0;
    if (!text.empty() && StringClass::TryValToInt(text, value)) position_ = value;
  }
  // Applied even without new text, because the stored value may lie outside the present bounds.
  position_ = Limit(position_);
  return position_;
}

void TKyLongUpDown::SetPosition(int32_t value) {
  const int32_t current = Position();
  // An unchanged value raises no event and leaves the text as it is.
  if (value == current) return;
  newValue_ = value;
  // The difference of two 32-bit values may not fit in 32 bits: from -2000000000 to 2000000000 it
  // is 4000000000, which delta_ stores as 2147483647.
  const int64_t delta = int64_t{value} - current;
  delta_ = Saturate(delta);
  if (!CanChangeFor(value, delta)) return;
  position_ = Limit(value);
  ShowPosition(true);
}

void TKyLongUpDown::RefreshText() {
  // Called for its side effect: with the range 0 to 100, a typed 500 becomes 100, which the next
  // line then writes to the edit.
  Position();
  ShowPosition(true);
}

void TKyLongUpDown::SetAssociate(IKyUpDownAssociate* edit) {
  associate_ = edit;
  ShowPosition(false);
}

bool TKyLongUpDown::CanChangeFor(int64_t rawNewValue, int64_t delta) {
  bool allow = true;
  TUpDownDirection direction = DirectionOf(static_cast<double>(delta));
  // A step that pushes past an end of the range (the 32-bit range when unbounded).
  if ((rawNewValue < Low() && delta < 0) || (rawNewValue > High() && delta > 0))
    direction = TUpDownDirection::updNone;
  // With no handler set, allow stays true and the change goes ahead. At 100 in the range 0 to 100,
  // an up step reports 101 without a direction, even if wrapping will then lead to 0.
  if (OnChanging) OnChanging(*this, allow);
  if (OnChangingEx) OnChangingEx(*this, allow, newValue_, direction);
  return allow;
}

// Asks again about the most recently attempted change, using its saturated values.
bool TKyLongUpDown::CanChange() { return CanChangeFor(newValue_, delta_); }

bool TKyLongUpDown::Step(int delta) {
  if (!enabled_ || delta == 0) return false;
  const int32_t pos = Position();
  // Only the sign of delta counts; the distance is increment_, so Step(5) moves no further than
  // Step(1).
  const int64_t step = delta < 0 ? -int64_t{increment_} : int64_t{increment_};
  const int64_t raw = int64_t{pos} + step;
  newValue_ = Saturate(raw);
  delta_ = Saturate(step);
  if (!CanChangeFor(raw, step)) return false;
  position_ = BoundStep<int32_t, int64_t>(raw, Low(), High(), wrap_);
  ShowPosition(true);
  if (OnClick) OnClick(*this, delta < 0 ? TUDBtnType::btPrev : TUDBtnType::btNext);
  // Also true when the position was already at an end and stayed there.
  return true;
}

// ---- TKyRealUpDown ----

std::string TKyRealUpDown::FormatValue(double value) const {
  // The result may be padded with leading blanks, which are cut off below; negative decimals count
  // as 0.
  std::string s = FormatRealFixedPrecision(digits_, std::max(decimals_, 0), value);
  const size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

void TKyRealUpDown::ShowPosition(bool notify) {
  if (!associate_) return;
  associate_->SetText(FormatValue(position_));
  associate_->SetModified(false);
  if (notify) associate_->NotifyChange();
}

void TKyRealUpDown::ReadText() {
  if (!associate_ || !associate_->Modified()) return;
  // Cleared before parsing, so unreadable text is tried once and the former position stays.
  associate_->SetModified(false);
  const std::string text = UpDownNumberText(associate_->Text());
  if (text.empty()) return;
  double value = 0;
  if (!StringClass::TryStrToDouble(text, value)) return;
  position_ = Bounded() ? std::clamp(value, min_, max_) : value;
}

double TKyRealUpDown::Position() {
  ReadText();
  return position_;
}

void TKyRealUpDown::SetPosition(double value) {
  // NaN would slip through the clamp, as it compares false with both ends.
  if (!std::isfinite(value)) return;
  position_ = Bounded() ? std::clamp(value, min_, max_) : value;
  // Unlike the integer control, this writes the text and notifies even for an equal value, and it
  // asks no handler; Step asks before coming here.
  ShowPosition(true);
}

void TKyRealUpDown::SetMin(double value) {
  min_ = value;
  // The clamp needs min_ not above max_, so the other end moves along before Position may use
  // both: with a maximum of 10, SetMin(20) makes both 20.
  if (value > max_) max_ = value;
  if (Position() < min_ && Bounded()) SetPosition(min_);
}

void TKyRealUpDown::SetMax(double value) {
  max_ = value;
  if (value < min_) min_ = value;
  if (Position() > max_ && Bounded()) SetPosition(max_);
}

void TKyRealUpDown::SetDigits(int32_t value) {
  digits_ = value;
  // Reads pending typed text first, then rewrites it in the new format. The stored value is not
  // rounded to the digits shown.
  SetPosition(Position());
}

void TKyRealUpDown::SetDecimals(int32_t value) {
  decimals_ = value;
  SetPosition(Position());
}

void TKyRealUpDown::SetAssociate(IKyUpDownAssociate* edit) {
  associate_ = edit;
  // Shows the current position in the new edit without a change notice; a null edit just detaches.
  ShowPosition(false);
}

bool TKyRealUpDown::CanChange() {
  bool allow = true;
  TUpDownDirection direction = DirectionOf(delta_);
  // A step past an end has no direction. The default range 0..0 does not bound the steps,
  // yet a down step below its minimum is still reported without a direction (handlers
  // written for that answer rely on it); an up step there keeps its direction.
  if ((newValue_ < min_ && delta_ < 0) || (newValue_ > max_ && delta_ > 0 && Bounded()))
    direction = TUpDownDirection::updNone;
  if (OnChanging) OnChanging(*this, allow);
  if (OnChangingEx) OnChangingEx(*this, allow, newValue_, direction);
  return allow;
}

bool TKyRealUpDown::Step(int delta) {
  if (!enabled_ || delta == 0) return false;
  const double pos = Position();
  delta_ = delta < 0 ? -increment_ : increment_;
  newValue_ = pos + delta_;
  if (!CanChange()) return false;
  // Without the test, the unbounded range 0 to 0 would pin each step to 0.
  const double target =
      Bounded() ? BoundStep<double, double>(newValue_, min_, max_, wrap_) : newValue_;
  SetPosition(target);
  if (OnClick) OnClick(*this, delta < 0 ? TUDBtnType::btPrev : TUDBtnType::btNext);
  return true;
}

}  // namespace ky
