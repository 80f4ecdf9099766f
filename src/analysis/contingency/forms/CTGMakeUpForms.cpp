// The make-up power windows (see CTGMakeUpForms.h).
#include "analysis/contingency/forms/CTGMakeUpForms.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/contingency/CTGGrids.h"
#include "analysis/contingency/CTGMakeUpSource.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/forms/ChooseKyObject.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/GovernorPowerFlow.h"
#include "grids/forms/KyStringGridView.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Provides the windows for make-up power: a dialog for one source, a grid of one action's sources,
// and a grid window for areas. The source dialog works on text; DescribeMakeUpBus checks the bus
// as it is entered, and WriteMakeUpSource stores both fields on OK. The grid of sources works
// directly on the action it is given. RegisterCTGMakeUpForms connects the first two to the
// contingency grid hooks, which is how the element dialog's make-up button reaches them, and
// registers the third as a display.
QLabel* WrappedLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// ---- One source ----

TfrmCtgMakeUpDialog::TfrmCtgMakeUpDialog(QWidget* owner, TPowerSystem& ps, TCtgDispatchRecord* source)
    : TRootDialogNonKyForm(owner), ps_(ps), source_(source) {
  setWindowTitle("Make-up Power Source");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(WrappedLabel(
      "Specify the number of the bus that you want to help compensate for the change in power caused by the "
      "contingency and its contribution in either MW or percent.",
      this));
  layout->addWidget(WrappedLabel(
      "(Note:  Be consistent.  If the contributions of the other buses that are supposed to account for the "
      "power change are expressed in MW, specify the contribution of this bus in MW. If the other "
      "contributions are in percent, specify the contribution of this bus in percent.)",
      this));
  auto* edits = new QGridLayout;
  busNumber_ = new QLineEdit(this);
  busNumber_->setObjectName("txtBusNum");
  contribution_ = new QLineEdit(this);
  contribution_->setObjectName("txtContribution");
  auto* busCaption = new QLabel("&Bus number", this);
  busCaption->setBuddy(busNumber_);
  auto* contributionCaption = new QLabel("&Contribution", this);
  contributionCaption->setBuddy(contribution_);
  findBus_ = new QPushButton("&Find Bus ...", this);
  edits->addWidget(busCaption, 0, 0);
  edits->addWidget(busNumber_, 0, 1);
  edits->addWidget(findBus_, 0, 2);
  edits->addWidget(contributionCaption, 1, 0);
  edits->addWidget(contribution_, 1, 1);
  edits->setColumnStretch(1, 1);
  layout->addLayout(edits);
  description_ = WrappedLabel(QString(), this);
  // Reserves two lines of text, so that a short description and an empty one take the same space.
  description_->setMinimumHeight(2 * description_->fontMetrics().height());
  layout->addWidget(description_);
  layout->addStretch();

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // editingFinished comes on Enter or when the field loses focus, so the bus is not looked up at
  // each keystroke.
  connect(busNumber_, &QLineEdit::editingFinished, this, [this] { UpdateDescription(); });
  connect(findBus_, &QPushButton::clicked, this, [this] {
    // Null after a cancelled choice, which leaves the number alone. setText does not emit
    // editingFinished, hence the explicit update.
    if (auto* bus = dynamic_cast<TBus*>(ChooseObjectOfClass(&ps_, &TBus::StaticClass(), this))) {
      busNumber_->setText(QString::number(bus->GetBusNum()));
      UpdateDescription();
    }
  });

  const TCtgMakeUpSourceTexts texts = MakeUpSourceTexts(source_);
  busNumber_->setText(QString::fromStdString(texts.BusNumber));
  contribution_->setText(QString::fromStdString(texts.Contribution));
  UpdateDescription();
  resize(460, sizeHint().height());
}

TfrmCtgMakeUpDialog::~TfrmCtgMakeUpDialog() = default;

// Hands over ownership of the record in made_; a second call returns null.
std::unique_ptr<TCtgDispatchRecord> TfrmCtgMakeUpDialog::TakeMade() { return std::move(made_); }

// The description is replaced even when the bus is not known, so the text of an earlier bus does
// not remain beside a new number.
bool TfrmCtgMakeUpDialog::UpdateDescription() {
  std::u16string description;
  std::u16string message;
  const bool known = DescribeMakeUpBus(ps_, busNumber_->text().toStdString(), description, message);
  description_->setText(QString::fromStdU16String(description));
  if (!known) {
    KyShowMessage(message, false);
    busNumber_->setFocus();
  }
  return known;
}

// A refused write shows the message and returns before the base call, so the dialog stays open
// with the entries intact. Focus goes to the contribution if that was at fault, and to the bus
// number in the other cases, None included.
void TfrmCtgMakeUpDialog::done(int result) {
  if (result == QDialog::Accepted) {
    std::u16string message;
    TCtgMakeUpField focus = TCtgMakeUpField::None;
    if (!WriteMakeUpSource(busNumber_->text().toStdString(), contribution_->text().toStdString(), source_, made_,
                           message, focus)) {
      KyShowMessage(message, false);
      (focus == TCtgMakeUpField::Contribution ? contribution_ : busNumber_)->setFocus();
      return;
    }
  }
  TRootDialogNonKyForm::done(result);
}

// ---- The sources of an action ----

TfrmMakeUpSources::TfrmMakeUpSources(QWidget* owner, TPowerSystem& ps, TCTGElement& action)
    : TRootDialogNonKyForm(owner), action_(action) {
  setWindowTitle("Make-Up Power Sources");
  auto* layout = new QVBoxLayout(this);
  // The grid is completed and filled before the view is built on it. It holds the caller's action,
  // and the window offers just Close, with no way to cancel.
  grid_ = std::make_unique<TKyCtgMakeUpGrid>(&ps, &action);
  grid_->AfterConstruction();
  grid_->RefreshDisplay();
  view_ = new TKyStringGridView(*grid_, this);
  layout->addWidget(view_, 1);
  auto* close = new QPushButton("Close", this);
  layout->addWidget(close, 0, Qt::AlignRight);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  resize(360, 280);
}

// Members are destroyed before the QWidget base deletes its children, so left to Qt the view would
// outlive grid_.
TfrmMakeUpSources::~TfrmMakeUpSources() {
  // The view lets go of the grid before the grid goes.
  delete view_;
  view_ = nullptr;
}

// ---- The areas ----

TAreaCTGMakeUpGenGridForm::TAreaCTGMakeUpGenGridForm(QWidget* owner, TPowerSystem& ps)
    : TCTGSingleGridForm(owner, std::make_unique<TAreaCTGMakeUpGenGrid>(&ps),
                         QString::fromStdU16String(GetBmcText("CtgAnFrm", "KYS_BMC_MakeUpPower")), QSize(360, 280)) {}

void RegisterCTGMakeUpForms() {
  KyCTGGridHooks().EditMakeUpSource = [](TPowerSystem& ps, TCtgDispatchRecord* source,
                                         std::unique_ptr<TCtgDispatchRecord>& made) {
    TfrmCtgMakeUpDialog dialog(QApplication::activeWindow(), ps, source);
    // On Cancel the caller's made is left untouched; on OK it receives whatever the dialog holds
    // in made_.
    if (dialog.exec() != QDialog::Accepted) return KyResultCancel;
    made = dialog.TakeMade();
    return KyResultOK;
  };
  // The result of exec is ignored, since closing the window decides nothing.
  KyCTGGridHooks().ShowMakeUpSources = [](TPowerSystem& ps, TCTGElement& action) {
    TfrmMakeUpSources window(QApplication::activeWindow(), ps, action);
    window.exec();
  };
  RegisterSingleGridDisplay<TAreaCTGMakeUpGenGridForm>(88, "ContingencyMakeupPower", &TArea::StaticClass());
}

}  // namespace ky
