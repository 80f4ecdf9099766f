// The parts of the main options dialog that act on the program rather than on the option
// objects: the unexpected-events level of the simulation (applied by the caller as a case
// event), and the buttons that act at once: the oneline browsing path, the user's custom
// colours, the DC loss setup, the regulated sides of the transformers, the case's GE EPC
// data, its post power flow solution actions and area make-up power, and the reset of every
// dialog's remembered place.
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

#include "analysis/contingency/forms/CTGOutageWindows.h"
#include "app/forms/OptionsDialog.h"
#include "app/shell/OptionsDialogValues.h"
#include "case/PowerSystem.h"
#include "formats/epc/EPCFormat.h"
#include "grids/GovernorPowerFlow.h"
#include "grids/forms/CaseGridForms.h"
#include "grids/forms/KyStringGridView.h"
#include "network/ge/GERecords.h"
#include "grids/forms/DCLossEstimateForm.h"
#include "oneline/CustomColors.h"
#include "oneline/OnelineServices.h"
#include "oneline/forms/BrowsingPathDialog.h"
#include "ui/FormDefaultStyles.h"
#include "ui/MessageSink.h"
#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

namespace {

// Red is the low byte, green the next and blue the third, so 0x0080FF gives red 255, green 128 and
// blue 0. Bits above the third byte are dropped. EditCustomColour packs its result in the same
// order.
QColor ColourOf(std::int32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// A push button at the left of a row of its own below the column's controls.
QPushButton* AddButtonRow(QBoxLayout* column, const QString& caption) {
  // The button is made without a parent: once its row joins a layout that belongs to a widget, Qt
  // makes that widget the parent and so the owner.
  auto* button = new QPushButton(caption);
  auto* row = new QHBoxLayout;
  row->addWidget(button);
  row->addStretch();
  column->addLayout(row);
  return button;
}

// The areas' contingency make-up power of the case, edited in place.
class TOptionsDialogAreaCTGMakeUpGenGridForm : public TRootDialogNonKyForm {
 public:
  // The grid is made in the initializer list because the view created in the body takes a
  // reference to it.
  TOptionsDialogAreaCTGMakeUpGenGridForm(QWidget* owner, TPowerSystem& ps)
      : TRootDialogNonKyForm(owner), grid_(std::make_unique<TAreaCTGMakeUpGenGrid>(&ps)) {
    setWindowTitle(tr("Area Make Up Power Values"));
    setObjectName(QStringLiteral("TAreaCTGMakeUpGenGridForm"));
    grid_->AfterConstruction();
    auto* layout = new QVBoxLayout(this);
    view_ = new TKyStringGridView(*grid_, this);
    layout->addWidget(view_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(buttons);
    // The Close button has the reject role, so the box emits rejected for it. It is tied to
    // accept, and the dialog therefore ends with the Accepted result.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    grid_->RefreshData();
    resize(560, 320);
  }
  // The view goes before the grid it shows.
  ~TOptionsDialogAreaCTGMakeUpGenGridForm() override { delete view_; }

 private:
  // A member is destroyed before the QWidget base deletes its child widgets. Left to the base, the
  // view would outlive the grid it refers to, which is why the destructor deletes it explicitly.
  std::unique_ptr<TAreaCTGMakeUpGenGrid> grid_;
  TKyStringGridView* view_ = nullptr;
};

}  // namespace

void TKySolEnvOpt::OpenPostPowerFlowActions() {
  // Without a case the call does nothing. The form is a local object, so it is gone once RunModal
  // returns.
  if (!case_) return;
  TfrmPostPowerFlowSolutionActions form(this, *case_);
  RunModal(form);
}

void TKySolEnvOpt::OpenAreaMakeUpPower() {
  // The enabled state of makeUpPower_ is tested here as well, so a direct call is refused while
  // that control is disabled.
  if (!case_ || !makeUpPower_->isEnabled()) return;
  TOptionsDialogAreaCTGMakeUpGenGridForm form(this, *case_);
  RunModal(form);
}

void TKySolEnvOpt::ResetDialogPositions() { ResetFormSettings(true); }

// Each button's id in the group equals its index in unexpected_, and that index is the choice
// number which the two level methods convert. The box is returned without a parent, so the caller
// has to place it in a layout or widget.
QWidget* TKySolEnvOpt::BuildUnexpectedEvents() {
  auto* box = new QGroupBox(tr("Unexpected Events"));
  auto* row = new QHBoxLayout(box);
  auto* group = new QButtonGroup(box);
  const QString captions[3] = {tr("Never"), tr("Occasionally"), tr("Often")};
  for (int k = 0; k < 3; ++k) {
    unexpected_[static_cast<std::size_t>(k)] = new QRadioButton(captions[k]);
    group->addButton(unexpected_[static_cast<std::size_t>(k)], k);
    row->addWidget(unexpected_[static_cast<std::size_t>(k)]);
  }
  row->addStretch();
  return box;
}

void TKySolEnvOpt::SetUnexpectedEventsLevel(int level) {
  // A level whose choice falls outside 0 to 2 matches no button, and the loop then leaves all
  // three unchecked.
  const int choice = UnexpectedEventsChoiceOfLevel(level);
  for (int k = 0; k < 3; ++k) {
    QRadioButton* button = unexpected_[static_cast<std::size_t>(k)];
    // Exclusive groups keep one button checked: to show none, lift it for a moment.
    button->group()->setExclusive(false);
    // Going from choice 2 to choice 0, button 0 is checked first while button 2 still is; the last
    // pass clears button 2. Setting the group exclusive again does not by itself change any
    // button.
    button->setChecked(k == choice);
    button->group()->setExclusive(true);
  }
}

std::optional<int> TKySolEnvOpt::UnexpectedEventsLevel() const {
  for (int k = 0; k < 3; ++k)
    if (unexpected_[static_cast<std::size_t>(k)]->isChecked()) return UnexpectedEventsLevelOfChoice(k);
  // No checked button means no level, which the caller can tell apart from a real one.
  return std::nullopt;
}

QWidget* TKySolEnvOpt::BuildBrowsingPath() {
  auto* box = new QGroupBox(tr("Oneline Browsing Path"));
  auto* column = new QVBoxLayout(box);
  browsingPath_ = new QListWidget;
  browsingPath_->setObjectName(QStringLiteral("lbOnelineBrowsingPath"));
  browsingPath_->setMinimumHeight(70);
  column->addWidget(browsingPath_);
  QPushButton* edit = AddButtonRow(column, tr("Edit Oneline Browsing Path"));
  connect(edit, &QPushButton::clicked, this, [this] { EditBrowsingPath(); });
  // The list is filled as the last step because ShowBrowsingPath uses browsingPath_, which has to
  // exist by then.
  ShowBrowsingPath();
  return box;
}

void TKySolEnvOpt::ShowBrowsingPath() {
  browsingPath_->clear();
  for (const std::string& folder : OnelineBrowsingPath()) browsingPath_->addItem(QString::fromStdString(folder));
}

// The inner dialog starts from the current path. Unless it is accepted, neither the path nor the
// list shown here changes; when it is, the list is read again from the stored path rather than
// from the dialog.
void TKySolEnvOpt::EditBrowsingPath() {
  TfrmOnelineBrowsingPath dialog(this, OnelineBrowsingPath());
  if (RunModal(dialog) != QDialog::Accepted) return;
  std::vector<std::string> folders;
  dialog.StorePaths(folders);
  SetOnelineBrowsingPath(std::move(folders));
  ShowBrowsingPath();
}

QWidget* TKySolEnvOpt::BuildCustomColours() {
  auto* box = new QGroupBox(tr("Custom Colors"));
  auto* column = new QVBoxLayout(box);
  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  // Slots are counted from 1 while customColours_ is indexed from 0, hence the slot - 1 here and
  // in ShowCustomColours.
  for (int slot = 1; slot <= TCustomColors::KySlots; ++slot) {
    auto* cell = new QPushButton;
    cell->setFixedSize(26, 20);
    cell->setToolTip(tr("Custom color %1").arg(slot));
    customColours_[static_cast<std::size_t>(slot - 1)] = cell;
    // Eight swatches make a row: slot 8 goes to row 0, column 7, and slot 9 to row 1, column 0.
    grid->addWidget(cell, (slot - 1) / 8, (slot - 1) % 8);
    connect(cell, &QPushButton::clicked, this, [this, slot] { EditCustomColour(slot); });
  }
  // Column 8 holds no swatch. It takes the spare width, so the swatches stay close together at the
  // left.
  grid->setColumnStretch(8, 1);
  column->addLayout(grid);
  QPushButton* edit = AddButtonRow(column, tr("Edit Custom Colors"));
  connect(edit, &QPushButton::clicked, this, [this] { EditCustomColour(1); });
  ShowCustomColours();
  return box;
}

// Slots beyond Count() have no stored colour and are painted white, so the full set of cells is
// drawn however few colours there are.
void TKySolEnvOpt::ShowCustomColours() {
  const TCustomColors& colours = ProgramCustomColors();
  for (int slot = 1; slot <= TCustomColors::KySlots; ++slot) {
    const std::int32_t value = slot <= colours.Count() ? colours.Slot(slot) : 0xFFFFFF;
    customColours_[static_cast<std::size_t>(slot - 1)]->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid palette(mid);").arg(ColourOf(value).name()));
  }
}

// A colour picked for a slot beyond the stored ones is appended after the last, so no gap arises:
// with three colours stored, a choice made on slot 7 becomes the fourth value. Slots outside 1 to
// KySlots are ignored.
void TKySolEnvOpt::EditCustomColour(int slot) {
  if (slot < 1 || slot > TCustomColors::KySlots) return;
  TCustomColors& colours = ProgramCustomColors();
  const std::int32_t present = slot <= colours.Count() ? colours.Slot(slot) : 0xFFFFFF;
  std::optional<std::int32_t> chosen;
  // When colourChooser_ is set it replaces the Qt dialog. An empty result from it counts as a
  // cancel, just as an invalid colour from the Qt dialog does, and the colours then stay as they
  // are.
  if (colourChooser_) {
    chosen = colourChooser_(present);
  } else {
    const QColor colour = QColorDialog::getColor(ColourOf(present), this);
    // Shifts bind tighter than the or, so red 255, green 128, blue 0 becomes 0x0080FF, the form
    // ColourOf takes apart.
    if (colour.isValid()) chosen = colour.red() | colour.green() << 8 | colour.blue() << 16;
  }
  if (!chosen) return;
  std::vector<std::int32_t> values;
  for (int s = 1; s <= colours.Count(); ++s) values.push_back(colours.Slot(s));
  if (slot <= static_cast<int>(values.size())) values[static_cast<std::size_t>(slot - 1)] = *chosen;
  else values.push_back(*chosen);
  // The stored colours were copied into values beforehand, because Clear acts on the same object
  // they are read from.
  colours.Clear();
  colours.AddColors(values);
  ShowCustomColours();
}

// Every dialog opened in these methods passes through here except the Qt colour and file choosers.
// A set modalRunner_ takes the place of exec, and its return value is then treated as the dialog's
// result code.
int TKySolEnvOpt::RunModal(QDialog& dialog) { return modalRunner_ ? modalRunner_(dialog) : dialog.exec(); }

QWidget* TKySolEnvOpt::BuildDCLossSetup() {
  auto* row = new QWidget;
  auto* layout = new QVBoxLayout(row);
  // With its margins at zero the wrapper widget adds no indent around the button.
  layout->setContentsMargins(0, 0, 0, 0);
  QPushButton* button = AddButtonRow(layout, tr("DC Loss Setup"));
  dcLossSetup_ = button;
  connect(button, &QPushButton::clicked, this, [this] { OpenDCLossSetup(); });
  return row;
}

void TKySolEnvOpt::OpenDCLossSetup() {
  // The check box itself is read, so ticking it counts at once, whether or not the option has been
  // stored yet.
  if (!case_ || !useDC_->isChecked()) return;
  TDCLossEstimateForm form(this, *case_);
  RunModal(form);
}

QWidget* TKySolEnvOpt::BuildRegulatedSides() {
  auto* box = new QGroupBox(tr("Regulated Bus Side of Transformers"));
  auto* row = new QHBoxLayout(box);
  auto* closest = new QPushButton(tr("Recalculated using Closest Bus"));
  auto* sensitivities = new QPushButton(tr("Recalculate Using Tap Sensitivities"));
  // The enabled state is set once, when the box is built. The handlers test case_ again for
  // themselves.
  closest->setEnabled(case_ != nullptr);
  sensitivities->setEnabled(case_ != nullptr);
  connect(closest, &QPushButton::clicked, this, [this] { RecalculateByClosestBus(); });
  connect(sensitivities, &QPushButton::clicked, this, [this] { RecalculateBySensitivities(); });
  row->addWidget(closest);
  row->addWidget(sensitivities);
  row->addStretch();
  return box;
}

void TKySolEnvOpt::RecalculateByClosestBus() {
  if (case_) case_->DetermineXFRegulatedBusSides(false, 2);
}

// The conditions are tested in order: no case ends the call silently, a case outside Run Mode
// gives a message, and a power flow that can not be solved gives another. Success is not
// announced.
void TKySolEnvOpt::RecalculateBySensitivities() {
  if (!case_) return;
  if (!runMode_) {
    KyMessageDlg(u"Must be in Run Mode to do this", KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
    return;
  }
  if (!RecalculateRegulatedSidesBySensitivities(*case_))
    KyMessageDlg(u"Unable to solve power flow so sensitivities can not be calculated", KyDlgInformation, KyBtnOK, 0,
                 KyResultOK, false);
}

QWidget* TKySolEnvOpt::BuildGEData() {
  auto* box = new QGroupBox(tr("GE EPC Data"));
  auto* row = new QHBoxLayout(box);
  auto* load = new QPushButton(tr("Load Additional Data from ECF"));
  auto* remove = new QPushButton(tr("Remove Additional Data from Case"));
  auto* motors = new QPushButton(tr("GE EPC Motor Data Table"));
  // All three buttons act on the open case, so without one they are built disabled.
  for (QPushButton* button : {load, remove, motors}) {
    button->setEnabled(case_ != nullptr);
    row->addWidget(button);
  }
  row->addStretch();
  connect(load, &QPushButton::clicked, this, [this] { LoadAdditionalEPCData(); });
  connect(remove, &QPushButton::clicked, this, [this] { RemoveAdditionalEPCData(); });
  connect(motors, &QPushButton::clicked, this, [this] { ShowGEMotorTable(); });
  return box;
}

void TKySolEnvOpt::LoadAdditionalEPCData() {
  if (!case_) return;
  const std::string file =
      fileChooser_ ? fileChooser_()
                   : QFileDialog::getOpenFileName(this, tr("Load Additional Data from ECF"), QString(),
                                                  tr("ECF Files (*.ecf);;All Files (*)"))
                         .toStdString();
  // A cancelled file dialog returns an empty name, and the case is then left alone. An empty name
  // from fileChooser_ has the same effect.
  if (file.empty()) return;
  std::string error;
  if (!ReadExtraEPCDataFile(file, nullptr, *case_, error))
    KyMessageDlg(UTF8ToWide(error), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

void TKySolEnvOpt::RemoveAdditionalEPCData() {
  // The data is discarded without a confirmation question.
  if (case_) DiscardExtraEPCData(*case_);
}

void TKySolEnvOpt::ShowGEMotorTable() {
  if (!case_) return;
  TGEMotorRecList form(this, *case_);
  RunModal(form);
}

}  // namespace ky
