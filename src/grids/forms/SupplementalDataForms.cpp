// The supplemental data windows (see SupplementalDataForms.h).
#include "grids/forms/SupplementalDataForms.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "grids/CaptionAndSupplementalRules.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/SupplementalDataGrids.h"
#include "grids/forms/CaseGridForms.h"
#include "grids/forms/KyStringGridView.h"
#include "objects/KyDataModel.h"
#include "objects/SupplementalData.h"
#include "ui/MessageSink.h"

namespace ky {

// The constructor wires the controls and fills the classification list before CompleteCreation
// runs. The model is held by reference, so it has to outlive the dialog.
TKySupplementalDataForm::TKySupplementalDataForm(QWidget* owner, TKyDataModel& model)
    : TRootDialogForm(owner), model_(model) {
  setWindowTitle(QStringLiteral("Define Supplemental Data"));
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QFormLayout;
  auto* classRow = new QHBoxLayout;
  classification_ = new QComboBox(this);
  classification_->setObjectName(QStringLiteral("cbClassification"));
  classification_->setMinimumWidth(200);
  new_ = new QPushButton(QStringLiteral("New..."), this);
  classRow->addWidget(classification_, 1);
  classRow->addWidget(new_);
  fields->addRow(QStringLiteral("Classification"), classRow);
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("eName"));
  fields->addRow(QStringLiteral("Name"), name_);
  layout->addLayout(fields);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  save_ = new QPushButton(QStringLiteral("Save"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(ok_);
  buttons->addWidget(save_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(new_, &QPushButton::clicked, this, [this] { NewClassification(); });
  // OK and Save run the same check. OK closes the dialog only when a record came back, while Save
  // leaves it open either way, so several records can be entered in a row.
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (ValidateAndSave()) accept();
  });
  connect(save_, &QPushButton::clicked, this, [this] { ValidateAndSave(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  RefillClassifications();
  CompleteCreation();
}

// The chosen text is read before clear() drops it, and the choice is put back by text because the
// sort moves the indexes. When the text is no longer in the list, findText gives -1 and nothing is
// selected.
void TKySupplementalDataForm::RefillClassifications() {
  const QString present = classification_->currentText();
  classification_->clear();
  for (const std::string& name : KySupplementalClassifications().Names())
    classification_->addItem(QString::fromStdString(name));
  classification_->model()->sort(0);
  // This call is needed even when nothing was chosen before: adding an item to an empty combo box
  // makes that item current, so the first name added would otherwise look like the user's choice.
  classification_->setCurrentIndex(classification_->findText(present));
}

// A null record means failure and becomes false, which keeps the dialog open after OK. With no
// classification selected, currentText() is empty and is passed on as such.
bool TKySupplementalDataForm::ValidateAndSave() {
  return KySaveSupplementalData(model_, classification_->currentText().toStdString(), name_->text().toStdString()) !=
         nullptr;
}

// A cancelled query gives no value and changes nothing. When no classification comes back, the
// list and its selection also stay as they were.
void TKySupplementalDataForm::NewClassification() {
  const std::optional<std::string> name = KyInputQuery(u"Supplemental Classification", u"Enter Classification Name", "");
  if (!name) return;
  if (TKySupplementalClassification* made = KyNewSupplementalClassification(*name)) {
    RefillClassifications();
    // The new entry is looked up by the name the object reports, not by the typed text, so it is
    // found even if the two differ.
    classification_->setCurrentIndex(classification_->findText(QString::fromStdString(made->GetName())));
  }
}

TfrmSupplementalDataList::TfrmSupplementalDataList(QWidget* owner, TKyDataModel& model) : TRootDialogNonKyForm(owner) {
  setWindowTitle(QString::fromStdU16String(GetBmcText("lisSupplementalData", "KYS_BMC_SupplementalData")));
  setProperty("helpContext", 2601);
  // Both grids are made before the tabs because each view takes a reference to its grid.
  data_ = KyMakeGrid<TKySupplementalDataStringGrid>(&model, 75, nullptr);
  classes_ = KyMakeGrid<TKySupplementalClassificationStringGrid>(&model, 75, nullptr);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QTabWidget(this);
  layout->addWidget(pages_);
  // The order of this list fixes the tab indexes that TabChanged tests: 0 is the data, 1 the
  // classifications.
  for (auto [grid, caption] : {std::pair<TKyStringGrid*, QString>{data_.get(), QStringLiteral("Supplemental Data")},
                               {classes_.get(), QStringLiteral("Supplemental Classification")}}) {
    auto* page = new QWidget(pages_);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(new TKyStringGridView(*grid, page));
    pages_->addTab(page, caption);
  }
  // The signal is connected after the tabs are added, since adding the first one already emits
  // currentChanged. The direct call below does the first fill.
  connect(pages_, &QTabWidget::currentChanged, this, [this] { TabChanged(); });
  TabChanged();
}

// Without this delete, the pages would go in the QWidget base destructor, which runs after the
// unique_ptr members have already destroyed the grids.
TfrmSupplementalDataList::~TfrmSupplementalDataList() {
  // The views go before the grids they show.
  delete pages_;
}

// Only the grid coming into view is refreshed.
void TfrmSupplementalDataList::TabChanged() {
  if (pages_->currentIndex() == 1)
    classes_->RefreshDisplay();
  else
    data_->RefreshDisplay();
}

void RegisterSupplementalDataForms() {
  KySupplementalDataDialogHook() = [](TKyGenericDataModel* model) {
    // A null model or one of another type gives null here, and then no dialog opens.
    auto* dataModel = dynamic_cast<TKyDataModel*>(model);
    if (!dataModel) return;
    TKySupplementalDataForm dialog(KyMainWindow(), *dataModel);
    dialog.exec();
  };
  RegisterCaseInfoDisplay(70, "SupplementalData", &TKySupplementalData::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            auto* dataModel = dynamic_cast<TKyDataModel*>(model);
                            if (!dataModel) return nullptr;
                            // The owner arrives as void*, so the caller must pass a pointer that
                            // was a QWidget* (or null) for this cast to be valid.
                            return new TfrmSupplementalDataList(static_cast<QWidget*>(owner), *dataModel);
                          });
}

}  // namespace ky
