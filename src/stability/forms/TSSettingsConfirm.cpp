#include "stability/forms/TSSettingsConfirm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "objects/BasicObj.h"

namespace ky {

TfrmTSSettingsConfirm::TfrmTSSettingsConfirm(QWidget* owner) : TRootDialogForm(owner) {
  setObjectName(QStringLiteral("frmTSSettingsConfirm"));
  setWindowTitle(QStringLiteral("Stability Settings"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  label_ = new QLabel(QStringLiteral("There are several settings which affect the Transient Stability calculations.  "
                                     "Choose which settings you would like to save."),
                      this);
  label_->setObjectName(QStringLiteral("labelCaption"));
  label_->setWordWrap(true);
  layout->addWidget(label_);
  // The boxes stand at fixed places in their panel (ArrangeVisibleCheckBoxes), in tab order.
  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("panCheckBoxes"));
  const char* names[5] = {"cbSaveTransientStabilityEvents", "cbSavePlotDefinitions", "cbSaveTransientStabilityOptions",
                          "cbSaveDynamicModels", "cbSaveResultsToSave"};
  const char* texts[5] = {"Save Transient Stability Events", "Save Plot Definitions",
                          "Save Transient Stability Options", "Save Dynamic Models", "Save Results to Save"};
  for (int k = 0; k < 5; ++k) {
    boxes_[k] = new QCheckBox(QString::fromLatin1(texts[k]), panel_);
    boxes_[k]->setObjectName(QString::fromLatin1(names[k]));
    boxes_[k]->setChecked(true);
    boxes_[k]->adjustSize();
  }
  layout->addWidget(panel_);
  auto* keys = new QGroupBox(QStringLiteral("Save Data Using"), this);
  keys->setObjectName(QStringLiteral("rgSaveBusDataUsing"));
  auto* keysLayout = new QVBoxLayout(keys);
  const char* keyTexts[3] = {"Number (Primary Key)", "Name and Nominal kV (Secondary Key)",
                             "Label (Use Primary if no label)"};
  for (int k = 0; k < 3; ++k) {
    keys_[k] = new QRadioButton(QString::fromLatin1(keyTexts[k]), keys);
    keysLayout->addWidget(keys_[k]);
  }
  keys_[std::clamp(KeyIdentifierChoice.load(), 0, 2)]->setChecked(true);
  layout->addWidget(keys);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  ArrangeVisibleCheckBoxes(panel_, 25, 5);
}

TTSAuxParts TfrmTSSettingsConfirm::Parts() const {
  TTSAuxParts parts;
  parts.Events = SaveEvents()->isChecked();
  parts.PlotDefinitions = SavePlotDefinitions()->isChecked();
  parts.Options = SaveOptions()->isChecked();
  parts.Models = SaveModels()->isChecked();
  parts.ResultsToSave = SaveResultsToSave()->isChecked();
  return parts;
}

int TfrmTSSettingsConfirm::KeyChoice() const {
  for (int k = 0; k < 3; ++k)
    if (keys_[k]->isChecked()) return k;
  return KyKeyIdentifierPrimary;
}

void TfrmTSSettingsConfirm::ArrangeVisibleCheckBoxes(QWidget* panel, int spacing, int top) {
  // The panel's focus chain is its tab order.
  std::vector<QCheckBox*> boxes;
  const QList<QCheckBox*> children = panel->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly);
  for (QWidget* w = panel->nextInFocusChain(); w != panel && boxes.size() < static_cast<std::size_t>(children.size());
       w = w->nextInFocusChain()) {
    auto* box = qobject_cast<QCheckBox*>(w);
    if (box && box->parentWidget() == panel && !box->isHidden() &&
        std::find(boxes.begin(), boxes.end(), box) == boxes.end())
      boxes.push_back(box);
    if (w->nextInFocusChain() == nullptr) break;
  }
  int width = 0;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    boxes[i]->move(8, top + spacing * static_cast<int>(i));
    width = std::max(width, 8 + boxes[i]->sizeHint().width());
  }
  const int height = boxes.empty() ? top : top + spacing * static_cast<int>(boxes.size());
  panel->setMinimumSize(width, height);
}

void TfrmTSSettingsConfirm::showEvent(QShowEvent* event) {
  TRootDialogForm::showEvent(event);
  ArrangeVisibleCheckBoxes(panel_, 25, 5);
}

}  // namespace ky
