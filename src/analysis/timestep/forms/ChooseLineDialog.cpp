/*
 * Wraps the general object chooser, set to pairs of a bus and a branch, in a dialog with Ok and
 * Cancel. The constructor prepares the chooser, and ChosenBranch reads its selection afterwards.
 */
#include "analysis/timestep/forms/ChooseLineDialog.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"

namespace ky {

TTimeDomainOPFChooseLineDlg::TTimeDomainOPFChooseLineDlg(QWidget* owner, TBus* bus, TTRLine* branch, TPowerSystem& ps)
    : QDialog(owner) {
  setWindowTitle(QStringLiteral("Choose a Line "));
  auto* main = new QVBoxLayout(this);
  auto* panel = new QFrame(this);
  panel->setMinimumHeight(300);
  chooser_ = new TfrmReturnObject(this, &ps, &TTRLine::StaticClass());
  chooser_->EmbedInPanel(panel);
  chooser_->Initialize();
  // Embedded without its filter, search-button and count panels (typing still searches).
  chooser_->HideFilterSearchAndNumberPanels();
  chooser_->SetPairMode(true);
  chooser_->ChangeObjectClass(&ps, &TTRLine::StaticClass());
  // The start selection comes last, after the chooser has been switched to pairs and given its
  // class. With neither object there is nothing to select.
  if (bus || branch) chooser_->SelectObjectPair(bus, branch);
  main->addWidget(panel, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  main->addWidget(buttons);
  resize(520, 420);
}

// Reads the present selection without regard to Ok or Cancel, so the caller checks the dialog's
// result first. The casts turn an object of another class into null, and the bus is written only
// when asked for.
TTRLine* TTimeDomainOPFChooseLineDlg::ChosenBranch(TBus** bus) const {
  TKyObject* nearObject = nullptr;
  auto* branch = dynamic_cast<TTRLine*>(chooser_->GetSelectedPair(nearObject));
  if (bus) *bus = dynamic_cast<TBus*>(nearObject);
  return branch;
}

}  // namespace ky
