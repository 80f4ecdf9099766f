/*
 * Shows a small modeless-style search window whose input is handed to a callback, so the searching
 * itself is done by whoever supplied that callback. The constructor builds the controls, gives
 * them their start settings and connects the buttons. Each press of Search Next then reads the
 * controls afresh and leaves the window open for the next search. On its first showing the window
 * centres itself over the window that holds its owner.
 */
#include "ui/forms/SearchText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace ky {

namespace {
// The settings every search window starts with.
constexpr const char* kStartText = "";
constexpr int kStartDirection = 0;  // by rows
constexpr bool kStartChecks = false;
}  // namespace

TfrmSearchText::TfrmSearchText(QWidget* ownerGrid, TSearchTextCallback callback)
    : TRootDialogNonKyForm(ownerGrid, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                          Qt::WindowTitleHint),
      callback_(std::move(callback)) {
  DoNotSavePlacement = true;  // it opens centred on its owner every time
  setWindowTitle(QStringLiteral("Search for text in a list display"));

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Search for:"), this), 0, 0);
  edSearchString_ = new QLineEdit(this);
  edSearchString_->setObjectName(QStringLiteral("edSearchString"));
  grid->addWidget(edSearchString_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("(You can use wildcard characters * or ?)"), this),
                  1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Search:"), this), 2, 0);
  cbRowsColumns_ = new QComboBox(this);
  cbRowsColumns_->setObjectName(QStringLiteral("cbRowsColumns"));
  // The order of the items matters: the callback gets the bare index, 0 for rows and 1 for
  // columns, and kStartDirection is such an index too.
  cbRowsColumns_->addItems({QStringLiteral("By Rows"), QStringLiteral("By Columns")});
  grid->addWidget(cbRowsColumns_, 2, 1, Qt::AlignLeft);
  layout->addLayout(grid);

  auto* checks = new QGridLayout;
  cbMatchCase_ = new QCheckBox(QStringLiteral("Match case"), this);
  cbFindEntireCellsOnly_ = new QCheckBox(QStringLiteral("Find entire cells only"), this);
  cbIgnoreFilters_ = new QCheckBox(QStringLiteral("Search Ignore Filters"), this);
  cbAllFields_ = new QCheckBox(QStringLiteral("Search All Fields"), this);
  checks->addWidget(cbMatchCase_, 0, 0);
  checks->addWidget(cbFindEntireCellsOnly_, 1, 0);
  checks->addWidget(cbIgnoreFilters_, 0, 1);
  checks->addWidget(cbAllFields_, 1, 1);
  layout->addLayout(checks);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnSearchNext_ = new QPushButton(QStringLiteral("Search Next"), this);
  // As the default button it also answers Enter typed in the search field.
  btnSearchNext_->setDefault(true);
  btnClose_ = new QPushButton(QStringLiteral("Close"), this);
  buttons->addWidget(btnSearchNext_);
  buttons->addWidget(btnClose_);
  layout->addLayout(buttons);
  // The layout holds the window at its size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  edSearchString_->setText(QString::fromUtf8(kStartText));
  cbRowsColumns_->setCurrentIndex(kStartDirection);
  for (QCheckBox* box : {cbMatchCase_, cbFindEntireCellsOnly_, cbIgnoreFilters_, cbAllFields_}) {
    box->setChecked(kStartChecks);
  }

  connect(btnSearchNext_, &QPushButton::clicked, this, [this] { btnSearchNextClick(); });
  // Escape closes through QDialog's reject, like the Close button.
  connect(btnClose_, &QPushButton::clicked, this, &QDialog::close);
}

// An empty callback makes the click do nothing. The text goes out as UTF-8, unchecked, even when
// the field is empty.
void TfrmSearchText::btnSearchNextClick() {
  if (!callback_) return;
  callback_(edSearchString_->text().toStdString(), cbRowsColumns_->currentIndex(),
            cbMatchCase_->isChecked(), cbFindEntireCellsOnly_->isChecked(),
            cbIgnoreFilters_->isChecked(), cbAllFields_->isChecked());
}

void TfrmSearchText::showEvent(QShowEvent* event) {
  TRootDialogNonKyForm::showEvent(event);
  // Only the first showing centres; after hiding and showing again, this object is not centred
  // anew.
  if (centred_) return;
  centred_ = true;
  // Centred on the owner's form.
  if (QWidget* owner = parentWidget()) {
    // The owner may be a control deep inside a form, hence window() and screen coordinates. For an
    // owner area at (100, 100) of 800 x 600 the centre is (499, 399), and a 300 x 200 window moves
    // to (349, 299).
    const QRect ownerRect(owner->window()->mapToGlobal(QPoint(0, 0)), owner->window()->size());
    move(ownerRect.center() - QPoint(width() / 2, height() / 2));
  }
}

}  // namespace ky
