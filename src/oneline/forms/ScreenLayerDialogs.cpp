/*
 * Holds the dialogs for a window's screen layers: the options of one layer, the question of what
 * to do with a deleted layer's objects, and the grid form that ties them together.
 * CreateScreenLayersForm gives the grid two callbacks, one opening the options dialog and one
 * asking for the delete mode, so the grid reaches both dialogs through them. The options dialog
 * works on the entries in edit_, which Apply fills from the controls and then commits. EditLayers
 * runs the grid form modally for a layer combo and refills the combo afterwards.
 */
#include "oneline/forms/ScreenLayerDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "grids/forms/KyGridContainerForm.h"
#include "oneline/OnelineWindow.h"
#include "oneline/forms/ScreenLayerGrid.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

QString Text(const char* unit, const char* key) { return QString::fromStdU16String(GetBmcText(unit, key)); }
QString Opt(const char* key) { return Text("ScreenLayerOptions", key); }

QDoubleSpinBox* ZoomEdit(QWidget* parent, double value) {
  auto* edit = new QDoubleSpinBox(parent);
  edit->setDecimals(1);
  // The range comes before the value, since the default maximum of 99.99 would cut a zoom of 150.
  // The value is rounded to one decimal, so 12.34 is shown and read back as 12.3.
  edit->setRange(0, 9999);
  edit->setSingleStep(0.1);
  edit->setSuffix(QStringLiteral(" %"));
  edit->setValue(value);
  return edit;
}

}  // namespace

TScreenLayerOptions::TScreenLayerOptions(QWidget* owner, TNWin& window, TScreenLayer* layer)
    : TRootDialogNonKyForm(owner), edit_(window, layer) {
  setWindowTitle(Opt("KYS_BMC_ScreenLayerOptions"));
  // The controls are filled from the entries once, here. Later changes stay in the controls until
  // Apply, so Cancel leaves the entries as they were.
  const TScreenLayerEntries& e = edit_.Entries;
  auto* layout = new QVBoxLayout(this);
  auto* nameRow = new QFormLayout;
  edtName = new QLineEdit(QString::fromStdString(e.Name), this);
  nameRow->addRow(Opt("KYS_BMC_Name"), edtName);
  layout->addLayout(nameRow);

  pages = new QTabWidget(this);
  auto* options = new QWidget(pages);
  auto* optionsLayout = new QVBoxLayout(options);
  chkShow = new QCheckBox(Opt("KYS_BMC_ShowLayer"), options);
  chkShow->setChecked(e.Shown);
  optionsLayout->addWidget(chkShow);
  grpZoom = new QGroupBox(Opt("KYS_BMC_ZoomLevels"), options);
  auto* zoom = new QFormLayout(grpZoom);
  chkZoomCondition = new QCheckBox(Opt("KYS_BMC_UseConditionalDisplayByZoomLevel"), grpZoom);
  chkZoomCondition->setChecked(e.UseZoomRange);
  zoom->addRow(chkZoomCondition);
  edtLowZoom = ZoomEdit(grpZoom, e.LowZoomPercent);
  edtHighZoom = ZoomEdit(grpZoom, e.HighZoomPercent);
  zoom->addRow(Opt("KYS_BMC_LowZoomLevel"), edtLowZoom);
  zoom->addRow(Opt("KYS_BMC_HighZoomLevel"), edtHighZoom);
  optionsLayout->addWidget(grpZoom);
  chkSelectable = new QCheckBox(Opt("KYS_BMC_SelectableInEditMode"), options);
  chkSelectable->setChecked(e.Selectable);
  optionsLayout->addWidget(chkSelectable);
  optionsLayout->addStretch();
  pages->addTab(options, Opt("KYS_BMC_Options"));
  auto* memoPage = new QWidget(pages);
  auto* memoLayout = new QVBoxLayout(memoPage);
  auto* note = new QLabel(Opt("KYS_BMC_MemoNote"), memoPage);
  note->setWordWrap(true);
  memoLayout->addWidget(note);
  memo = new QPlainTextEdit(QString::fromStdString(e.Memo), memoPage);
  memoLayout->addWidget(memo, 1);
  pages->addTab(memoPage, Opt("KYS_BMC_Memo"));
  layout->addWidget(pages, 1);

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  layout->addWidget(box);
  // accept is virtual, so OK reaches the override below and with it Apply, although the base
  // method is named here.
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool TScreenLayerOptions::Apply() {
  // Each entry shown by the constructor must be read back here, or an edit to it would be lost
  // without notice. The result is that of edit_.Apply, which decides whether the entries are
  // taken.
  TScreenLayerEntries& e = edit_.Entries;
  e.Name = edtName->text().toStdString();
  e.Shown = chkShow->isChecked();
  e.Selectable = chkSelectable->isChecked();
  e.UseZoomRange = chkZoomCondition->isChecked();
  e.LowZoomPercent = edtLowZoom->value();
  e.HighZoomPercent = edtHighZoom->value();
  e.Memo = memo->toPlainText().toStdString();
  return edit_.Apply();
}

void TScreenLayerOptions::accept() {
  // When the entries are refused the dialog stays open with the user's input, and applyFailed_
  // records the refusal. The next OK sets it anew.
  applyFailed_ = !Apply();
  if (applyFailed_) return;
  TRootDialogNonKyForm::accept();
}

TScreenLayerDeleteDialog::TScreenLayerDeleteDialog(QWidget* owner) : TRootDialogForm(owner) {
  const char* unit = "ScreenLayerDeleteDialog";
  setWindowTitle(Text(unit, "KYS_BMC_ConfirmScreenLayerDeleteDialog"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Text(unit, "KYS_BMC_ChooseOneOfTheFollowingThreeOptions"), this));
  btnTransfer = new QPushButton(Text(unit, "KYS_BMC_DeleteAndTransferObjects"), this);
  btnDeleteObjects = new QPushButton(Text(unit, "KYS_BMC_DeleteLayerAndItsObjects"), this);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  btnCancel = box->button(QDialogButtonBox::Cancel);
  btnTransfer->setDefault(true);
  layout->addWidget(btnTransfer);
  layout->addWidget(btnDeleteObjects);
  layout->addWidget(box);
  connect(btnTransfer, &QPushButton::clicked, this, [this] {
    // The choice is the delete mode handed to the grid: 0 transfers the objects, -1 deletes them
    // with the layer, 1 cancels. It is set before the dialog closes, because the caller reads it
    // once exec returns.
    choice_ = 0;
    accept();
  });
  connect(btnDeleteObjects, &QPushButton::clicked, this, [this] {
    choice_ = -1;
    accept();
  });
  connect(box, &QDialogButtonBox::rejected, this, [this] {
    choice_ = 1;
    reject();
  });
}

TKyStringGridContainerForm* CreateScreenLayersForm(QWidget* owner, TNWin& window) {
  auto grid = std::make_unique<TScreenLayerStringGrid>(window);
  grid->AfterConstruction();
  // Taken before the move below, which leaves the unique pointer empty; the callbacks are set
  // through this pointer.
  TScreenLayerStringGrid* layers = grid.get();
  auto* form = new TKyStringGridContainerForm(owner, std::move(grid), Text("ScreenLayers", "KYS_BMC_ScreenLayers"));
  // The callbacks keep the form's pointer and a reference to the window, so the window must
  // outlive the form. The form serves as owner of the dialogs, and only an accepted dialog reports
  // true.
  layers->EditLayer = [form, &window](TScreenLayer* layer) {
    TScreenLayerOptions dialog(form, window, layer);
    return dialog.exec() == QDialog::Accepted;
  };
  layers->AskDeleteMode = [form] {
    TScreenLayerDeleteDialog dialog(form);
    dialog.exec();
    return dialog.Choice();
  };
  // The form frees itself when closed, so a caller must not use the returned pointer after that.
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->show();
  return form;
}

void FillLayerCombo(QComboBox& combo, const TNWin& window, const std::string& name) {
  combo.clear();
  for (const std::string& layer : window.LayerNames()) combo.addItem(Q(layer));
  // A name that matches no layer, such as one just deleted, falls back to the default layer. If
  // the text is not in the combo either, findText gives -1 and nothing is selected.
  const TScreenLayer* chosen = window.Layers().FindLayerByName(name);
  const std::string shown = chosen ? chosen->Name : std::string(KyDefaultLayerName);
  combo.setCurrentIndex(combo.findText(Q(shown)));
}

void EditLayers(QWidget* owner, TNWin& window, const std::string& name, QComboBox& combo) {
  // The earlier value is put back at the end instead of false, so a call made while the flag is
  // already set leaves it set.
  const bool fromChooser = window.LayerDialogFromChooser;
  window.LayerDialogFromChooser = true;
  if (TKyStringGridContainerForm* form = CreateScreenLayersForm(owner, window)) {
    // Shown by its maker; modal it must be shown anew. It frees itself when closed.
    form->hide();
    form->setWindowModality(Qt::ApplicationModal);
    form->exec();
  }
  window.LayerDialogFromChooser = fromChooser;
  // Layers may have been added, renamed or deleted in the form, so the list is read again. The
  // selection goes by the name passed in: if that layer was renamed, the default layer is chosen.
  FillLayerCombo(combo, window, name);
}

}  // namespace ky
