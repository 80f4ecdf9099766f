// Placing a dialog over a control: the dialog is centred over the control's rectangle on the
// screen (before it is shown, so that it opens where the user is looking).
#pragma once

class QWidget;

namespace ky {

// The form's left edge becomes the control's left edge on the screen plus half the
// difference of the widths (control minus form, whole pixels), and its top likewise with the
// heights. Nothing without a control or a form.
void KyCenterFormOnControl(const QWidget* control, QWidget* form);
// The same along the width only; the form keeps its top.
void KyCenterFormOverControlHorizontally(const QWidget* control, QWidget* form);

}  // namespace ky
