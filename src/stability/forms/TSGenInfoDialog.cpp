// The generator information dialog of the transient-stability forms (see TSGenInfoDialog.h).
#include "stability/forms/TSGenInfoDialog.h"

#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "case/tools/CaseInformation.h"
#include "stability/forms/TSGenModelPages.h"
#include "ui/forms/QtText.h"

namespace ky {

TGenTSOptions::TGenTSOptions(QWidget* owner, std::optional<TTSGenModelFamily> kind, int slot, TPowerSystem& ps)
    : TTSGenNavigatorForm(owner, ps, "GenTSOptions") {
  auto* main = new QWidget(this);
  main->setObjectName(QStringLiteral("panelMain"));
  auto* mainLayout = new QVBoxLayout(main);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  // Slots count from 1, so 0 or less opens the pages without a generator.
  TGen* gen = slot >= 1 ? ps_.GetGen(slot) : nullptr;
  pages_ = new TGenTSOptionsBasic(main, kind, gen, ps_);
  mainLayout->addWidget(pages_);
  BodyLayout()->addWidget(main, 1);
  AddButtons();
  ShowGenerator(slot);
  pages_->SelectKindPage(kind, false);
  resize(900, 600);
}

QString TGenTSOptions::Caption() const { return QStringLiteral("Generator Information for ") + Q(GetModeCaption(ps_)); }

// Has to run while the old generator is still shown: SetGenerator drops the pending model without
// storing its edits.
void TGenTSOptions::LeaveGenerator() { pages_->StoreSelectedModel(); }

void TGenTSOptions::GeneratorShown(TGen* gen) { pages_->SetGenerator(gen); }

bool TGenTSOptions::SaveModels() {
  pages_->StoreSelectedModel();
  // Reloads the fields from the stored values. The generator is normally the same one, so the
  // selected model is still in its list and stays selected.
  pages_->SetGenerator(SelectedGenerator());
  return true;
}

}  // namespace ky
