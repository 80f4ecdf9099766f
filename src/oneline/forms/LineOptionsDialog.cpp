/*
 * Builds the line options dialog and carries its entries to a TLine. LoadControls copies the line
 * into the controls, the two colour members and the vertex grid; from then on the user works on
 * those copies, and shifting and scaling act on the grid. Save writes back, vertices first,
 * because the grid may refuse them and the line must then stay as it was. The dialog and its grid
 * refer to the caller's line, which must outlive them.
 */
#include "oneline/forms/LineOptionsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

#include "foundation/CaptionLookup.h"
#include "grids/forms/KyStringGridView.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Polyline.h"
#include "oneline/forms/CustomColorDialog.h"
#include "oneline/forms/LinePointsGrid.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kLineOptionsDialogUnit = "BackgroundLineOpt";
constexpr int kGridColumnWidth = 110;

// The range and decimals are set before the value, because a QDoubleSpinBox fits a value to its
// present limits. With Qt's defaults of 0 to 99.99 and two decimals, -3.25 would become 0.
QDoubleSpinBox* ValueEdit(QWidget* parent, double value) {
  auto* edit = new QDoubleSpinBox(parent);
  edit->setRange(-1e12, 1e12);
  edit->setDecimals(6);
  edit->setValue(value);
  return edit;
}

// A group of an X and a Y value with the button that applies them; answers the button.
QPushButton* ValueGroup(QWidget* parent, const char* title, std::pair<const char*, const char*> labels, double initial,
                        const char* buttonText, QGroupBox*& group, QDoubleSpinBox*& x, QDoubleSpinBox*& y) {
  // The group and both edits are returned through references to the dialog's members; only the
  // button is the function's result, so that the caller can connect it.
  group = new QGroupBox(title, parent);
  auto* form = new QFormLayout(group);
  x = ValueEdit(group, initial);
  y = ValueEdit(group, initial);
  form->addRow(labels.first, x);
  form->addRow(labels.second, y);
  auto* button = new QPushButton(buttonText, group);
  form->addRow(button);
  return button;
}

// A read-only box that shows a colour (0x00BBGGRR); a click on it picks another.
QLineEdit* ColourBox(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setReadOnly(true);
  box->setFixedWidth(60);
  box->setCursor(Qt::PointingHandCursor);
  return box;
}

// Red is in the lowest byte. For 0x0080FF the parts are red 0xFF, green 0x80 and blue 0, which
// gives the style colour #ff8000. A negative colour removes the style, so the box looks like an
// ordinary one.
void PaintColourBox(QLineEdit* box, std::int32_t colour) {
  const QColor c(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  box->setStyleSheet(colour < 0 ? QString() : QStringLiteral("QLineEdit { background: %1; }").arg(c.name()));
}

}  // namespace

TBackgroundLineOptions::TBackgroundLineOptions(QWidget* owner, TKyStringGridCust* layout, TLine& line)
    : TRootDialogNonKyForm(owner), line_(line) {
  setWindowTitle("Line Options Dialog");
  // Set as a replaceable function, so PickColour can run without opening the colour dialog.
  ChooseColour = [this](std::int32_t colour) { return KyExecuteColorDialog(this, colour); };
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  outer->addLayout(top);

  auto* look = new QGroupBox("Line", this);
  auto* lookGrid = new QGridLayout(look);
  Thickness = new QSpinBox(look);
  Thickness->setRange(1, 100);
  lookGrid->addWidget(new QLabel("Line Thickness", look), 0, 0);
  lookGrid->addWidget(Thickness, 0, 1);
  LineColor = ColourBox(look);
  btnLineColor = new QPushButton("Change", look);
  lookGrid->addWidget(new QLabel("Line Color", look), 1, 0);
  lookGrid->addWidget(LineColor, 1, 1);
  lookGrid->addWidget(btnLineColor, 1, 2);
  chkUseFill = new QCheckBox("Use Background Fill", look);
  FillColor = ColourBox(look);
  btnFillColor = new QPushButton("Change", look);
  lookGrid->addWidget(chkUseFill, 2, 0);
  lookGrid->addWidget(FillColor, 2, 1);
  lookGrid->addWidget(btnFillColor, 2, 2);
  chkImmobile = new QCheckBox("Immobile", look);
  lookGrid->addWidget(chkImmobile, 3, 0, 1, 3);
  top->addWidget(look);

  auto* moves = new QVBoxLayout;
  // The starting values change nothing: 0 for a shift here, and 1 for a scale below.
  QPushButton* shiftButton = ValueGroup(this, "Shift X/Y Values", {"X Shift", "Y Shift"}, 0, "Shift All Values",
                                        grpShift, xShiftValue, YShiftValue);
  QPushButton* scaleButton = ValueGroup(this, "Scale X/Y Values", {"X Scale", "Y Scale"}, 1, "Scale All Values",
                                        grpScale, xScaleValue, yScaleValue);
  moves->addWidget(grpShift);
  moves->addWidget(grpScale);
  top->addLayout(moves);

  LinePointsPanel = new QWidget(this);
  auto* panel = new QVBoxLayout(LinePointsPanel);
  panel->setContentsMargins(0, 0, 0, 0);
  // The grid is owned by the dialog, while the view made from it is a child of the panel. The
  // destructor has to respect this split.
  grid_ = std::make_unique<TKyLinePointsStringGrid>(layout, kGridColumnWidth, &line);
  grid_->AfterConstruction();
  view_ = new TKyStringGridView(*grid_, LinePointsPanel);
  panel->addWidget(view_);
  outer->addWidget(LinePointsPanel, 1);
  outer->addWidget(new QLabel("NOTE: Changes made in this dialog will not be undoable.", this));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // A button with the apply role does not send accepted, so the dialog stays open after it.
  btnSaveAndUpdate = buttons->addButton("Save and Update Display", QDialogButtonBox::ApplyRole);
  outer->addWidget(buttons);

  // Shifting and scaling work on plain coordinates only.
  const bool plain = LineAllowsShiftAndScale(&line);
  // Disabling a group also disables the edits and the button inside it, so neither operation can
  // be started from the dialog.
  grpShift->setEnabled(plain);
  grpScale->setEnabled(plain);

  // The boxes are read-only edits without a click signal, so eventFilter picks up the clicks on
  // them.
  LineColor->installEventFilter(this);
  FillColor->installEventFilter(this);
  connect(btnLineColor, &QPushButton::clicked, this, [this] { PickColour(false); });
  connect(btnFillColor, &QPushButton::clicked, this, [this] { PickColour(true); });
  connect(chkUseFill, &QCheckBox::toggled, this, [this](bool on) {
    FillColor->setEnabled(on);
    btnFillColor->setEnabled(on);
  });
  connect(shiftButton, &QPushButton::clicked, this, [this] { ShiftAllValues(); });
  connect(scaleButton, &QPushButton::clicked, this, [this] { ScaleAllValues(); });
  // When the save fails the dialog stays open with the entries, so the user can correct the
  // points. The repaint after OK is done by EditBackgroundLineOptions.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (Save()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The dialog remains open here, so the repaint is requested at once. A line need not belong to a
  // window.
  connect(btnSaveAndUpdate, &QPushButton::clicked, this, [this] {
    if (Save() && line_.Window) line_.Window->RequestRepaint();
  });
  // Comes last, as it fills controls and a grid that must all exist by now.
  LoadControls();
}

// Left to Qt, the view would be deleted with the child widgets in the base class destructor, after
// the member grid_ is already gone. Deleting it here also takes it out of its parent, so it is not
// deleted twice.
TBackgroundLineOptions::~TBackgroundLineOptions() {
  // The view goes before the grid it shows.
  delete view_;
}

// The member holds the value that Save stores; the box only displays it. The line itself is not
// touched.
void TBackgroundLineOptions::SetLineColour(std::int32_t colour) {
  lineColour_ = colour;
  PaintColourBox(LineColor, colour);
}

void TBackgroundLineOptions::SetFillColour(std::int32_t colour) {
  fillColour_ = colour;
  PaintColourBox(FillColor, colour);
}

void TBackgroundLineOptions::LoadControls() {
  Thickness->setValue(line_.Thickness);
  SetLineColour(line_.Color);
  // A negative fill colour means that the line has no fill. White is then kept ready for when the
  // user ticks the box.
  const bool filled = line_.FillColor >= 0;
  chkUseFill->setChecked(filled);
  SetFillColour(filled ? line_.FillColor : 0xFFFFFF);
  // Set directly as well, because toggled is sent only when the check state changes. An unfilled
  // line leaves the fresh check box unticked, and no signal would disable these two.
  FillColor->setEnabled(filled);
  btnFillColor->setEnabled(filled);
  chkImmobile->setChecked(line_.Immobilized);
  grid_->RefreshData();
}

bool TBackgroundLineOptions::Save() {
  std::u16string message;
  // The only step that can fail, so it runs before any other setting is written.
  if (!grid_->ApplyToLine(message)) {
    KyMessageBoxNormalized(GetMsgText(kLineOptionsDialogUnit, "KYS_Msg_LinenotchangedbecauseError:1") + message,
                           GetMsgText(kLineOptionsDialogUnit, "KYS_Msg_LinenotchangedbecauseError:2"));
    return false;
  }
  // The spin box is limited to 1 to 100, so the value fits the 16-bit field.
  line_.Thickness = static_cast<std::int16_t>(Thickness->value());
  line_.Color = lineColour_;
  line_.Immobilized = chkImmobile->isChecked();
  // An unticked box stores -1, which LoadControls reads back as "no fill"; the colour picked
  // earlier is not kept in the line.
  line_.FillColor = chkUseFill->isChecked() ? fillColour_ : -1;
  return true;
}

// Only Yes counts as agreement; No and Cancel both answer false.
bool TBackgroundLineOptions::Confirm(const char* key) const {
  return KyMessageDlg(GetMsgText(kLineOptionsDialogUnit, key), KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultNo,
                      false) == KyResultYes;
}

// Changes the grid's values only. They reach the line when Save applies the grid, so Cancel still
// drops them if nothing was saved in between.
bool TBackgroundLineOptions::ShiftAllValues() {
  if (!Confirm("KYS_Msg_Shiftallthevalues")) return false;
  grid_->ShiftAll(xShiftValue->value(), YShiftValue->value());
  return true;
}

// The factors stay in their boxes, so confirming again with an X Scale of 2 applies the 2 a second
// time.
bool TBackgroundLineOptions::ScaleAllValues() {
  if (!Confirm("KYS_Msg_Scaleallthevalues")) return false;
  grid_->ScaleAll(xScaleValue->value(), yScaleValue->value());
  return true;
}

// Serves both the buttons and the clicks on the boxes. The fill colour cannot be picked while the
// fill is off, and a cancelled chooser keeps the present colour.
void TBackgroundLineOptions::PickColour(bool fill) {
  if (fill && !chkUseFill->isChecked()) return;
  if (!ChooseColour) return;
  if (const std::optional<std::int32_t> chosen = ChooseColour(fill ? fillColour_ : lineColour_)) {
    if (fill)
      SetFillColour(*chosen);
    else
      SetLineColour(*chosen);
  }
}

// Answering true ends the handling of the click here, so the edit does not see the release.
// Everything else goes on to the base class.
bool TBackgroundLineOptions::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && (watched == LineColor || watched == FillColor)) {
    PickColour(watched == FillColor);
    return true;
  }
  return TRootDialogNonKyForm::eventFilter(watched, event);
}

bool EditBackgroundLineOptions(QWidget* owner, TLine& line) {
  TBackgroundLineOptions dialog(owner, nullptr, line);
  // False means only that the dialog was not closed with OK. "Save and Update Display" may already
  // have changed the line before a Cancel.
  if (dialog.exec() != QDialog::Accepted) return false;
  if (line.Window) line.Window->RequestRepaint();
  return true;
}

void InstallBackgroundLineOptionsDialog() {
  // The active window is looked up each time the command runs, not once at installation, so the
  // dialog opens over the window then in use.
  SetKyLineOptionsOpener([](TLine& line) { return EditBackgroundLineOptions(QApplication::activeWindow(), line); });
}

}  // namespace ky
