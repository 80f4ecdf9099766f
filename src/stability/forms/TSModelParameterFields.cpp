// The model pages' parameter fields (see TSModelParameterFields.h).
#include "stability/forms/TSModelParameterFields.h"

#include <algorithm>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "foundation/StringClass.h"
#include "stability/records/TSGenericObject.h"
#include "stability/run/TSGenModelEditing.h"
#include "ui/forms/QtText.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

// Builds the widgets from the outside in, each with a Qt parent, so deleting the container frees
// them all. The returned struct only holds plain pointers, which must not be used after that.
TTSModelPageControls BuildModelPageControls(QWidget* parent, QObject* viewportFilter) {
  TTSModelPageControls c;
  c.Container = new QWidget(parent);
  c.Container->setObjectName(QStringLiteral("tntPanelContainer"));
  c.ContainerLayout = new QVBoxLayout(c.Container);
  c.ContainerLayout->setContentsMargins(0, 0, 0, 0);
  auto* control = new QWidget(c.Container);
  control->setObjectName(QStringLiteral("panelControl"));
  c.ControlGrid = new QGridLayout(control);
  c.ControlGrid->setContentsMargins(0, 0, 0, 0);
  c.ControlGrid->addWidget(new QLabel(QStringLiteral("Type"), control), 0, 0);
  c.Combo = new QComboBox(control);
  c.Combo->setObjectName(QStringLiteral("TntComboBoxModels"));
  c.Combo->setMinimumContentsLength(26);
  c.ControlGrid->addWidget(c.Combo, 0, 1, 1, 2);
  c.Insert = new QPushButton(QStringLiteral("Insert"), control);
  c.Insert->setObjectName(QStringLiteral("btnInsertModel"));
  c.Delete = new QPushButton(QStringLiteral("Delete"), control);
  c.Delete->setObjectName(QStringLiteral("btnDeleteModel"));
  c.ControlGrid->addWidget(c.Insert, 0, 3);
  c.ControlGrid->addWidget(c.Delete, 0, 4);
  c.Active = new QCheckBox(QStringLiteral("Active"), control);
  c.Active->setObjectName(QStringLiteral("chkActive"));
  c.ControlGrid->addWidget(c.Active, 1, 1);
  c.BlockDiagram = new QPushButton(QStringLiteral("Show Block Diagram"), control);
  c.BlockDiagram->setObjectName(QStringLiteral("tntBtnShowBlockDiagram"));
  // Starts disabled; the page has to enable it when there is a diagram to show.
  c.BlockDiagram->setEnabled(false);
  c.ControlGrid->addWidget(c.BlockDiagram, 2, 1);
  c.ControlGrid->setColumnStretch(5, 1);
  c.ContainerLayout->addWidget(control);
  c.Parameters = new QGroupBox(QStringLiteral("Parameters"), c.Container);
  c.Parameters->setObjectName(QStringLiteral("groupModelParameters"));
  auto* parameterLayout = new QVBoxLayout(c.Parameters);
  c.Scroll = new QScrollArea(c.Parameters);
  c.Scroll->setObjectName(QStringLiteral("panTSParameterFields"));
  // The scroll box does not resize the field panel to fit, so the page must size the panel itself
  // once the fields are placed.
  c.Scroll->setWidgetResizable(false);
  c.Scroll->setFrameShape(QFrame::NoFrame);
  // Made without a parent because setWidget on the next line hands it to the scroll area, which
  // then owns it.
  c.FieldPanel = new QWidget;
  c.Scroll->setWidget(c.FieldPanel);
  // The filter sits on the viewport, which is what changes size when scroll bars come or go, not
  // on the scroll box around it.
  c.Scroll->viewport()->installEventFilter(viewportFilter);
  parameterLayout->addWidget(c.Scroll, 1);
  c.ContainerLayout->addWidget(c.Parameters, 1);
  return c;
}

int FillModelParameterFields(const TTSGenericObject* model, int count, QWidget& panel,
                             std::vector<TKyRealUpDownEdit*>& edits, std::vector<QLabel*>& labels) {
  // With no model the count becomes 0, so all fields are freed and the loop below never touches
  // the null pointer.
  if (model == nullptr) count = 0;
  // Edits and labels are kept in pairs and dropped from the end, so both vectors must have the
  // same length on entry. Deleting a child widget also takes it off its Qt parent.
  while (static_cast<int>(edits.size()) > count) {
    delete edits.back();
    delete labels.back();
    edits.pop_back();
    labels.pop_back();
  }
  while (static_cast<int>(edits.size()) < count) {
    // Names count from 1. Going from 3 fields to 5 keeps the first three and adds "spinMP4" and
    // "spinMP5".
    const int k = static_cast<int>(edits.size()) + 1;
    auto* edit = new TKyRealUpDownEdit(&panel);
    edit->setObjectName(Q("spinMP" + std::to_string(k)));
    edit->SetMinValue(-1e30);
    edit->SetMaxValue(1e30);
    edit->SetDigits(9);
    edit->SetIncrement(1);
    auto* label = new QLabel(&panel);
    label->setObjectName(Q("labelMP" + std::to_string(k)));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edits.push_back(edit);
    labels.push_back(label);
  }
  // The fields are not positioned here; the caller can use this width to line up the edits. Labels
  // needing 30 and 72 give 72, while 30 and 40 give the minimum of 46.
  int labelWidth = 46;
  for (int k = 1; k <= count; ++k) {
    QLabel* label = labels[static_cast<std::size_t>(k - 1)];
    TKyRealUpDownEdit* edit = edits[static_cast<std::size_t>(k - 1)];
    label->setText(Q(TrimBlank(model->ModelClass().ParameterName(k))));
    label->setToolTip(Q(TrimBlank(model->ModelClass().ParameterDescription(k))));
    labelWidth = std::max(labelWidth, label->sizeHint().width());
    const double value = model->GetParameterValueOnDisplayBase(k);
    edit->SetDecimals(TSParameterDecimals(value));
    edit->SetValue(value);
    edit->setToolTip(label->toolTip());
    // Cleared last, after the value is set, so that StoreModelParameterFields sees only what is
    // edited from here on.
    edit->SetModified(false);
  }
  return labelWidth;
}

bool StoreModelParameterFields(TTSGenericObject& model, int count, const std::vector<TKyRealUpDownEdit*>& edits) {
  bool changed = false;
  // Guards the index below when the caller's count exceeds the fields that exist.
  count = std::min(count, static_cast<int>(edits.size()));
  for (int k = 1; k <= count; ++k) {
    TKyRealUpDownEdit* edit = edits[static_cast<std::size_t>(k - 1)];
    // Untouched fields are not written back, so rounding on screen or converting to the display
    // base and back cannot alter their parameters.
    if (!edit->Modified()) continue;
    model.SetParameterValueOnDisplayBase(k, edit->Value());
    // A second call without new edits therefore writes nothing and returns false.
    edit->SetModified(false);
    changed = true;
  }
  return changed;
}

}  // namespace ky
