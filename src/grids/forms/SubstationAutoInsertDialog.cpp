#include "grids/forms/SubstationAutoInsertDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

#include "case/tools/SubstationAutoInsert.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

QLineEdit* Edit(QWidget* parent, const char* name, const QString& text) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

std::string Text(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }

}  // namespace

TfrmAutoInsertionSubstations::TfrmAutoInsertionSubstations(QWidget* owner, TPowerSystem& ps)
    : TRootDialogForm(owner), ps_(ps) {
  setWindowTitle(QStringLiteral("Auto Insertion of Substations"));
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QFormLayout;
  start_ = Edit(this, "edStartNumber", QStringLiteral("1"));
  minimumKV_ = Edit(this, "edMinimumVoltage", QStringLiteral("0"));
  maximum_ = Edit(this, "edMaximumXPlusC", QStringLiteral("0.005"));
  fields->addRow(QStringLiteral("Start New Substation numbers at"), start_);
  fields->addRow(QStringLiteral("Minimum Voltage To Search"), minimumKV_);
  fields->addRow(QStringLiteral("Maximum Sum of X + C"), maximum_);
  layout->addLayout(fields);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (TryInsert()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  CompleteCreation();
}

bool TfrmAutoInsertionSubstations::TryInsert() {
  const std::optional<int> start = WholeTextToInt(Text(start_));
  const std::optional<double> minimumKV = WholeTextToReal(Text(minimumKV_));
  const std::optional<double> maximum = WholeTextToReal(Text(maximum_));
  // A text that is no number is refused rather than read as 0.
  const char* refused = !start ? "Start New Substation numbers at"
                        : !minimumKV ? "Minimum Voltage To Search"
                        : !maximum   ? "Maximum Sum of X + C"
                                     : nullptr;
  if (refused) {
    KyMessageDlg(u"\"" + UTF8ToWide(refused) + u"\" must be a number.", KyDlgError, KyBtnOK, 0, KyResultOK, false);
    return false;
  }
  assigned_ = AutoInsertSubstations(ps_, *start, *maximum, *minimumKV);
  return true;
}

}  // namespace ky
