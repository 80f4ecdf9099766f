// A DC line's converter model page (see TSDCLineModelPage.h).
#include "stability/forms/TSDCLineModelPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "foundation/StringClass.h"
#include "network/dc/DCLine.h"
#include "stability/forms/TSGenModelPages.h"
#include "stability/forms/TSModelParameterFields.h"
#include "stability/records/TSModelLists.h"
#include "stability/run/TSDCLineModelEditing.h"
#include "stability/run/TSLoadModelEditing.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

// kind_ is kept as a reference and later compared by address, so it must be the class object
// itself and, like ps, must outlive the page.
TTDCLineTSOptionsBasic::TTDCLineTSOptionsBasic(QWidget* owner, const TTSModelClass& kind, TDCLine* line,
                                               TPowerSystem& ps)
    : QWidget(owner), ps_(ps), kind_(kind) {
  setObjectName(QStringLiteral("TDCLineTSOptionsBasic"));
  setWindowTitle(QStringLiteral("DC Line"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  auto* tab = new QWidget(pages_);
  tab->setObjectName(QStringLiteral("tabConverterModel"));
  auto* tabLayout = new QVBoxLayout(tab);
  pages_->addTab(tab, QStringLiteral("Converter Models"));
  layout->addWidget(pages_);

  const TTSModelPageControls c = BuildModelPageControls(tab, this);
  combo_ = c.Combo;
  insert_ = c.Insert;
  delete_ = c.Delete;
  active_ = c.Active;
  blockButton_ = c.BlockDiagram;
  parameters_ = c.Parameters;
  scroll_ = c.Scroll;
  fieldPanel_ = c.FieldPanel;
  QWidget* container = c.Container;
  tabLayout->addWidget(container);

  connect(insert_, &QPushButton::clicked, this, &TTDCLineTSOptionsBasic::InsertModelClick);
  connect(delete_, &QPushButton::clicked, this, &TTDCLineTSOptionsBasic::DeleteModelClick);
  connect(blockButton_, &QPushButton::clicked, this, &TTDCLineTSOptionsBasic::ShowBlockDiagramClick);
  // QComboBox emits activated only for a user's choice, so the clear and setCurrentIndex calls in
  // FillModelCombo don't run ModelComboChange.
  connect(combo_, qOverload<int>(&QComboBox::activated), this, [this] { ModelComboChange(); });
  // Comes last because the refresh it triggers uses the combo, the buttons and the scroll box
  // assigned above.
  SetDCLine(line);
}

// The diagram window is a child of the top-level window, not of this page, so it would outlive the
// page. Free also resets the button's text, which works here because child widgets are deleted
// only after this body.
TTDCLineTSOptionsBasic::~TTDCLineTSOptionsBasic() { blockDiagram_.Free(); }

// Field edits not yet stored are dropped here, since the refresh refills the fields from the new
// line's records.
void TTDCLineTSOptionsBasic::SetDCLine(TDCLine* line) {
  line_ = line;
  pending_ = nullptr;
  RefreshModelPage();
}

TTSGenericObject* TTDCLineTSOptionsBasic::SelectedModel() const {
  if (line_ == nullptr || combo_->currentIndex() < 0) return nullptr;
  auto* model = static_cast<TTSGenericObject*>(combo_->currentData().value<void*>());
  // Only a record the line still holds.
  return line_->TSModels().Contains(model) ? model : nullptr;
}

// One field per integer parameter plus one per other parameter: 2 and 5 give 7 fields. Filling and
// storing both take this count.
int TTDCLineTSOptionsBasic::FieldCountOf(const TTSGenericObject* model) const {
  if (model == nullptr) return 0;
  return model->ModelClass().NumberOfIntegerParameters() + model->ModelClass().NumberOfParameters();
}

// Rebuilds the list and keeps the pending model selected if it is still listed. The remembered
// pointer is only compared, never dereferenced, so it may name a record that has gone.
void TTDCLineTSOptionsBasic::FillModelCombo() {
  TTSGenericObject* remembered = pending_;
  combo_->clear();
  // The list is the line's converter models, and only when the page edits that family.
  if (line_ == nullptr || &kind_ != &TTSGenericDCLineModel::StaticClass()) {
    pending_ = nullptr;
    return;
  }
  int select = -1;
  for (const TTSModelEntry& entry : TSDCLineModelEntries(*line_)) {
    combo_->addItem(Q(entry.Text), QVariant::fromValue<void*>(entry.Model));
    if (entry.Model == remembered) select = combo_->count() - 1;
  }
  // With three entries, a remembered model in row 2 stays selected and an unknown one falls back
  // to row 0; an empty list gives -1.
  combo_->setCurrentIndex(select >= 0 ? select : (combo_->count() > 0 ? 0 : -1));
  pending_ = SelectedModel();
}

void TTDCLineTSOptionsBasic::RefreshModelPage() {
  FillModelCombo();
  TTSGenericObject* model = SelectedModel();
  // While busy_ is set, a viewport resize doesn't lay out the fields, because the edit and label
  // vectors are being refilled and the layout indexes both by the number of edits.
  busy_ = true;
  active_->setChecked(model != nullptr && model->IsActive());
  labelWidth_ = FillModelParameterFields(model, FieldCountOf(model), *fieldPanel_, fieldEdits_, fieldLabels_);
  busy_ = false;
  LayoutParameterFields();
  const bool several = line_ != nullptr && line_->TSModels().AllowsMultipleActive();
  active_->setText(model == nullptr || several ? QStringLiteral("Active") : QStringLiteral("Active (only one may be active)"));
  const bool hasModels = combo_->count() > 0;
  parameters_->setEnabled(true);
  scroll_->setEnabled(true);
  delete_->setEnabled(hasModels);
  active_->setEnabled(hasModels);
  blockButton_->setEnabled(hasModels);
  combo_->setEnabled(hasModels);
  insert_->setEnabled(true);
  // setEditText has an effect only on an editable combo, so this must come first. The combo is
  // disabled in that state, so nobody can type into it.
  combo_->setEditable(!hasModels);
  if (!hasModels) combo_->setEditText(QStringLiteral("none defined"));
  // An open diagram follows the selection. With no model, Show reports the error and frees the
  // window.
  if (blockDiagram_.IsShown()) blockDiagram_.Show(model);
}

// With labels 46 wide the column pitch is 46 + 84 + 8 = 138. If edits are 22 high and the viewport
// 208, rows are 25 apart and 8 fit, so the tenth field lands in column 1, row 1, at left 146, top
// 28.
void TTDCLineTSOptionsBasic::LayoutParameterFields() {
  LayoutModelParameterFields({fieldEdits_.begin(), fieldEdits_.end()}, {fieldLabels_.begin(), fieldLabels_.end()},
                             labelWidth_, 84, 8, *scroll_, *fieldPanel_);
}

bool TTDCLineTSOptionsBasic::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize && !busy_) LayoutParameterFields();
  return QWidget::eventFilter(watched, event);
}

void TTDCLineTSOptionsBasic::StoreSelectedModel() { StoreModelEdits(SelectedModel()); }

void TTDCLineTSOptionsBasic::StoreModelEdits(TTSGenericObject* model) {
  if (model == nullptr || line_ == nullptr || !line_->TSModels().Contains(model)) return;
  bool changed = StoreModelParameterFields(*model, FieldCountOf(model), fieldEdits_);
  // A disabled box is not read, and an unchanged one neither touches the record nor marks the case
  // modified.
  if (active_->isEnabled() && active_->isChecked() != model->IsActive()) {
    TSSetLoadModelActive(*model, active_->isChecked());
    changed = true;
  }
  FillModelCombo();
  if (changed) ps_.SetModified(true);
}

void TTDCLineTSOptionsBasic::ModelComboChange() {
  StoreModelEdits(pending_);
  pending_ = static_cast<TTSGenericObject*>(combo_->currentData().value<void*>());
  RefreshModelPage();
}

void TTDCLineTSOptionsBasic::InsertModelClick() {
  if (line_ == nullptr) return;
  TGenTSModelTypeDlg chooser(this, TTSModelClassGroup::DCLine);
  if (RunModalDialog(chooser) != QDialog::Accepted) return;
  const std::string type = TrimBlank(chooser.SelectedModelType());
  if (type.empty()) return;
  // Typed values go into their record first, because the refresh below overwrites the fields. A
  // cancelled chooser or blank type has already returned without storing anything.
  StoreModelEdits(pending_);
  TTSGenericObject* target = nullptr;
  const TTSInsertOutcome outcome = TSInsertDCLineModel(ps_, *line_, type, target);
  if (outcome == TTSInsertOutcome::Refused) return;
  if (outcome == TTSInsertOutcome::Existed)
    KyMessageDlg(UTF8ToWide(TSLoadModelExistsText(target->ModelType(), line_)), KyDlgInformation, KyBtnOK, 0,
                 KyResultOK, false);
  // Both a new and an already existing model become the pending one, so the refill selects it.
  pending_ = target;
  RefreshModelPage();
}

void TTDCLineTSOptionsBasic::DeleteModelClick() {
  TTSGenericObject* model = SelectedModel();
  if (model == nullptr) return;
  if (KyMessageDlg(UTF8ToWide(TSDeleteDCLineModelQuestion(*model)), KyDlgConfirmation, KyBtnYes | KyBtnCancel, 0,
                   KyResultYes, false) != KyResultYes)
    return;
  // Freed before the refresh: if the last model goes, an open window would make RefreshModelPage
  // show the "No model is inserted" error.
  blockDiagram_.Free();
  // With nothing remembered, the refill selects the first model left.
  pending_ = nullptr;
  if (model->GetOwner() == line_) {
    line_->TSModels().RemoveModel(model);
    ps_.SetModified(true);
  }
  RefreshModelPage();
}

// Passing the top-level window places the diagram beside the whole dialog rather than beside this
// page.
void TTDCLineTSOptionsBasic::ShowBlockDiagramClick() { blockDiagram_.Toggle(window(), SelectedModel()); }

}  // namespace ky
