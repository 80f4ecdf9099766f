/*
 * Moves values between a pie chart or gauge object and the controls of a dialog, which come as a
 * struct of pointers that may be null. FillDialogControls shows the object, then lets
 * UpdateDialogLimits and EnableDialogControls work out what depends on the check boxes, the chosen
 * style and the type. Those two read the controls first and the object only where a control is
 * absent, so they can run again after a change. ApplyDialogControls writes the entries into the
 * object. An edit's read-only state ties the two directions together: it marks a value that the
 * object does not own.
 */
#include "oneline/forms/PieChartDialogSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "oneline/OnelineWindow.h"
#include "oneline/PieChartGaugeStyle.h"
#include "oneline/fields/PieChartGauge.h"

namespace ky {

namespace {

QString Number(int width, int decimals, double value) {
  return QString::fromStdString(FormatRealWithDecimals(width, decimals, value)).trimmed();
}

void SetChecked(QCheckBox* box, bool value) {
  if (box) box->setChecked(value);
}
// An absent box yields the fallback, and callers pass the present flag, so a dialog without that
// box leaves the flag as it is.
bool Checked(const QCheckBox* box, bool fallback) { return box ? box->isChecked() : fallback; }

void ShowValue(QLineEdit* edit, double value, bool readOnly) {
  if (!edit) return;
  edit->setText(Number(8, 2, value));
  // Read-only tells ReadEdit later that the number comes from the style or the device and must not
  // be stored as the object's own.
  edit->setReadOnly(readOnly);
}

// The edit's number, the old value when it does not parse.
float ReadEdit(const QLineEdit* edit, float old) {
  if (!edit || edit->isReadOnly()) return old;
  return static_cast<float>(ShortStrToRealDef(edit->text().trimmed().toStdString(), old));
}

// The style named in the combo box, or the object's present one when there is no combo box or no
// style has that name. The result can be null.
TKyPieChartGaugeStyle* ChosenStyle(const TGenericPiechartGaugeObject& object, const TPieDialogControls& c) {
  if (c.Style) {
    if (TKyPieChartGaugeStyle* style = object.FindWindowStyle(c.Style->currentText().toStdString())) return style;
  }
  return object.Style;
}

// Puts the limit flags and the type back when it leaves scope, so UpdateDialogLimits can try the
// dialog's states on the object itself. The own limits and deadband are not saved here, so changes
// to those stay.
struct TSavedFlags {
  explicit TSavedFlags(TGenericPiechartGaugeObject& o)
      : object(o),
        styleLimits(o.UseStyleLimits),
        styleDeadband(o.UseStyleDeadband),
        deviceHigh(o.UseDeviceHighLimit),
        deviceLow(o.UseDeviceLowLimit),
        type(o.ObjectType) {}
  ~TSavedFlags() {
    object.UseStyleLimits = styleLimits;
    object.UseStyleDeadband = styleDeadband;
    object.UseDeviceHighLimit = deviceHigh;
    object.UseDeviceLowLimit = deviceLow;
    object.ObjectType = type;
  }
  TSavedFlags(const TSavedFlags&) = delete;
  TSavedFlags& operator=(const TSavedFlags&) = delete;
  TGenericPiechartGaugeObject& object;
  bool styleLimits, styleDeadband, deviceHigh, deviceLow;
  std::uint8_t type;
};

}  // namespace

void FillDialogControls(TGenericPiechartGaugeObject& object, int mode, bool editAllowed, TPieDialogControls& c) {
  if (c.PieChart) c.PieChart->setChecked(!object.IsGauge());
  if (c.Gauge) c.Gauge->setChecked(object.IsGauge());
  if (c.Horizontal) c.Horizontal->setChecked(object.IsHorizontal());
  if (c.Vertical) c.Vertical->setChecked(!object.IsHorizontal());
  if (c.Style) {
    c.Style->clear();
    // Styles are numbered from 1 to Count, and a window without a style list leaves the combo box
    // empty.
    if (TKyPieChartGaugeStyleVector* styles = PieChartStylesOf(object.Window))
      for (int i = 1; i <= styles->Count(); ++i) c.Style->addItem(QString::fromStdString(styles->GetStyle(i)->Name));
    c.Style->setCurrentIndex(object.Style ? c.Style->findText(QString::fromStdString(object.Style->Name)) : -1);
  }
  if (c.Size) c.Size->setText(Number(0, 3, object.Size));
  if (c.Width) c.Width->setText(Number(0, 3, object.GaugeWidth));
  SetChecked(c.FixedRatio, object.UsesFixedRatio());
  SetChecked(c.Anchored, object.IsAnchored());
  SetChecked(c.IgnoreDynamicSizing, object.NumericFieldIgnoreDynamicSizing);
  SetChecked(c.IgnoreDynamicOpenSizing, object.NumericFieldIgnoreDynamicOpenSizing);
  SetChecked(c.AlwaysShowValue, object.NumericFieldAlwaysShowValue);
  SetChecked(c.UseStyleLimits, object.UseStyleLimits);
  SetChecked(c.UseStyleDeadband, object.UseStyleDeadband);
  SetChecked(c.UseDeviceHigh, object.UseDeviceHighLimit);
  SetChecked(c.UseDeviceLow, object.UseDeviceLowLimit);
  // The four limit boxes must be set before this call, which reads them back as the states to
  // compute with.
  UpdateDialogLimits(object, mode, c);
  SetChecked(c.InService, object.IsInService());
  // Comes after the type and style controls are filled, since it reads both, and it sets the fixed
  // ratio box again from the chosen style.
  EnableDialogControls(object, c);
  if (!editAllowed && c.Anchored) c.Anchored->setEnabled(false);
}

void UpdateDialogLimits(TGenericPiechartGaugeObject& object, int mode, TPieDialogControls& c) {
  const TSavedFlags saved(object);
  object.UseStyleLimits = Checked(c.UseStyleLimits, object.UseStyleLimits);
  object.UseStyleDeadband = Checked(c.UseStyleDeadband, object.UseStyleDeadband);
  object.UseDeviceHighLimit = Checked(c.UseDeviceHigh, object.UseDeviceHighLimit);
  object.UseDeviceLowLimit = Checked(c.UseDeviceLow, object.UseDeviceLowLimit);
  if (c.Gauge) object.ObjectType = c.Gauge->isChecked() ? 1 : 0;
  // Cleared first, so that the test below sees only repairs made by the next GetLimits call.
  object.LimitsRepaired = object.DeadbandRepaired = false;
  TPieLimits limits = object.GetLimits(mode, true);
  // The label tells that the deadband lay outside the limits, also once it was repaired.
  const bool deadbandOutside = limits.Repaired;
  if (object.LimitsRepaired || object.DeadbandRepaired) {
    // Own values that the object itself supplies take their repaired form at once.
    if (!object.UseStyleLimits && !object.UseDeviceHighLimit) object.OwnHighLimit = static_cast<float>(limits.High);
    if (!object.UseStyleLimits && !object.UseDeviceLowLimit) object.OwnLowLimit = static_cast<float>(limits.Low);
    if (!object.UseStyleDeadband) {
      object.OwnDeadbandHigh = static_cast<float>(limits.DeadbandHigh);
      object.OwnDeadbandLow = static_cast<float>(limits.DeadbandLow);
    }
    // Computed again from the repaired own values, so that the edits show what the object now
    // holds.
    limits = object.GetLimits(mode, true);
  }
  if (c.DeadbandOutOfRange) c.DeadbandOutOfRange->setVisible(deadbandOutside || limits.Repaired);
  const bool styleLimits = object.UseStyleLimits;
  // A limit is read-only when it comes from the style, or when the object uses device limits and
  // that side's flag is on. With style limits off, device limits in use, high on and low off, the
  // high edit is locked and the low one can be typed in.
  ShowValue(c.HighLimit, limits.High, styleLimits || (limits.UsesDeviceLimits && object.UseDeviceHighLimit));
  ShowValue(c.LowLimit, limits.Low, styleLimits || (limits.UsesDeviceLimits && object.UseDeviceLowLimit));
  for (QCheckBox* box : {c.UseDeviceHigh, c.UseDeviceLow})
    if (box) box->setEnabled(!styleLimits && limits.UsesDeviceLimits);
  ShowValue(c.DeadbandHigh, limits.DeadbandHigh, object.UseStyleDeadband);
  ShowValue(c.DeadbandLow, limits.DeadbandLow, object.UseStyleDeadband);
  bool keepSign = true, repaired = false;
  // GetPercent gives a fraction: 0.256 is shown as 25.60, and -0.256 also as 25.60 when keepSign
  // ends up false.
  const double percent = object.GetPercent(mode, keepSign, repaired) * 100;
  if (c.Percent) c.Percent->setText(Number(7, 2, keepSign ? percent : std::abs(percent)));
  if (c.Value) c.Value->setText(Number(8, 2, object.GetFieldValue(mode)));
  if (c.OtherFields) c.OtherFields->setEnabled(c.SelectField && c.SelectField->isChecked());
}

void EnableDialogControls(TGenericPiechartGaugeObject& object, TPieDialogControls& c) {
  // The radio button goes before the object, so switching between pie and gauge takes effect on
  // the controls before anything is applied.
  const bool gauge = c.Gauge ? c.Gauge->isChecked() : object.IsGauge();
  for (QRadioButton* b : {c.Vertical, c.Horizontal})
    if (b) b->setEnabled(gauge);
  const TKyPieChartGaugeStyle* style = ChosenStyle(object, c);
  const bool fixed = style && style->GaugeUseFixedWidthSizeRatio;
  SetChecked(c.FixedRatio, fixed);
  // The width can be typed only for a gauge whose style does not fix the ratio; a pie chart has it
  // disabled.
  const bool widthOpen = gauge && !fixed;
  if (c.WidthLabel) c.WidthLabel->setEnabled(widthOpen);
  if (c.Width) {
    c.Width->setEnabled(widthOpen);
    if (gauge && fixed) {
      // The width follows the size as typed, or the object's size when the text is no number. A
      // size of 40 with a ratio of 0.25 shows a width of 10.000.
      const double size = c.Size ? ShortStrToRealDef(c.Size->text().trimmed().toStdString(), object.Size) : object.Size;
      c.Width->setText(Number(0, 3, size * style->GaugeFixedWidthSizeRatio));
    }
  }
}

bool ApplyDialogControls(TGenericPiechartGaugeObject& object, TPieDialogControls& c) {
  object.LinkObject();
  if (TKyPieChartGaugeStyle* style = ChosenStyle(object, c)) object.Style = style;
  // The type is written before the rotation, because the next line asks the object whether it is a
  // gauge. A pie chart keeps the rotation it had.
  if (c.Gauge) object.ObjectType = c.Gauge->isChecked() ? 1 : 0;
  if (c.Horizontal && object.IsGauge()) object.SetRotation(static_cast<std::int16_t>(c.Horizontal->isChecked() ? 90 : 0));
  if (c.Anchored) object.SetAnchored(c.Anchored->isChecked());
  object.NumericFieldIgnoreDynamicSizing = Checked(c.IgnoreDynamicSizing, object.NumericFieldIgnoreDynamicSizing);
  object.NumericFieldIgnoreDynamicOpenSizing =
      Checked(c.IgnoreDynamicOpenSizing, object.NumericFieldIgnoreDynamicOpenSizing);
  object.NumericFieldAlwaysShowValue = Checked(c.AlwaysShowValue, object.NumericFieldAlwaysShowValue);
  object.UseStyleLimits = Checked(c.UseStyleLimits, object.UseStyleLimits);
  object.UseStyleDeadband = Checked(c.UseStyleDeadband, object.UseStyleDeadband);
  // Edits that are read-only or do not parse return the old value, so style or device limits on
  // display never replace the object's own.
  object.OwnDeadbandHigh = ReadEdit(c.DeadbandHigh, object.OwnDeadbandHigh);
  object.OwnDeadbandLow = ReadEdit(c.DeadbandLow, object.OwnDeadbandLow);
  object.OwnHighLimit = ReadEdit(c.HighLimit, object.OwnHighLimit);
  object.OwnLowLimit = ReadEdit(c.LowLimit, object.OwnLowLimit);
  // A hidden box does not count. Qt also reports a box as not visible while its dialog is hidden,
  // so these two flags change only if the dialog is still on screen during this call.
  if (c.UseDeviceHigh && c.UseDeviceHigh->isVisible()) object.UseDeviceHighLimit = c.UseDeviceHigh->isChecked();
  if (c.UseDeviceLow && c.UseDeviceLow->isVisible()) object.UseDeviceLowLimit = c.UseDeviceLow->isChecked();
  if (c.Size) object.Size = ReadEdit(c.Size, object.Size);
  // A disabled width edit is skipped, so the width derived from a fixed ratio is shown but not
  // stored.
  if (c.Width && c.Width->isEnabled()) object.GaugeWidth = ReadEdit(c.Width, object.GaugeWidth);
  return true;
}

}  // namespace ky
