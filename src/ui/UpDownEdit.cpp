/*
 * Joins an edit and a spin control into one numeric box. The control's events are passed on as the
 * box's own, with the box as sender, and the value lives in the control, so reading Value takes in
 * typed text. The spin buttons follow two states, enabled_ and the edit's read-only mark, through
 * UpdateButtons.
 */
#include "ui/UpDownEdit.h"

namespace ky {

template <class TUpDown>
TKyUpDownEditCore<TUpDown>::TKyUpDownEditCore(IKyUpDownAssociate& memText) : memText_(memText) {
  upDown_.OnChanging = [this](TUpDown&, bool& allow) {
    if (OnChanging) OnChanging(*this, allow);
  };
  upDown_.OnChangingEx = [this](TUpDown&, bool& allow, TValue newValue,
                                TUpDownDirection direction) {
    if (OnChangingEx) OnChangingEx(*this, allow, newValue, direction);
  };
  upDown_.OnClick = [this](TUpDown&, TUDBtnType button) {
    if (OnSpinClick) OnSpinClick(*this, button);
    if (OnClick) OnClick(*this);
  };
  memText_.SetReadOnly(false);
  upDown_.SetAssociate(&memText_);
  // The starting value counts as unmodified.
  remembered_ = Value();
  UpdateButtons();
}

template <class TUpDown>
TKyUpDownEditCore<TUpDown>::~TKyUpDownEditCore() {
  upDown_.SetAssociate(nullptr);
}

template <class TUpDown>
std::string TKyUpDownEditCore<TUpDown>::Text() {
  return upDown_.FormatValue(Value());
}

template <class TUpDown>
void TKyUpDownEditCore<TUpDown>::SetReadOnly(bool value) {
  memText_.SetReadOnly(value);
  UpdateButtons();
}

template <class TUpDown>
void TKyUpDownEditCore<TUpDown>::SetEnabled(bool value) {
  enabled_ = value;
  // A read-only edit keeps its enabled state, so its text can still be selected.
  if (!memText_.ReadOnly()) memText_.SetEnabled(value);
  UpdateButtons();
}

template <class TUpDown>
bool TKyUpDownEditCore<TUpDown>::Modified() {
  return modifiedFlag_ || Value() != remembered_;
}

template <class TUpDown>
void TKyUpDownEditCore<TUpDown>::SetModified(bool value) {
  modifiedFlag_ = value;
  if (!value) remembered_ = Value();
}

// The header declares these two extern; another TUpDown type needs its own line here.
template class TKyUpDownEditCore<TKyLongUpDown>;
template class TKyUpDownEditCore<TKyRealUpDown>;

}  // namespace ky
