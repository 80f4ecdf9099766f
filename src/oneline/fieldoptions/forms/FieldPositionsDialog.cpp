/*
 * Lets the user assign fields to numbered places around a symbol, one tab per kind of symbol. Both
 * constructors go through Build, which fills labels_ and tabs_, and ShowPositions then redraws a
 * tab from whatever list ListOf finds for it. In insert mode that list lives in choice_, which
 * LabelClick edits and ShowFieldPositionsDialog hands to the insertion after OK. In default mode
 * the list belongs to the option given to ShowKind, so ShowKind has to run before a click has an
 * effect.
 */
#include "oneline/fieldoptions/forms/FieldPositionsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/forms/ModalRunner.h"
#include "oneline/SelectionGroup.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/fieldoptions/forms/FieldOptionsDialog.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// The colour of a position's label (0x00BBGGRR).
QColor FieldPositionsColour(int position) {
  // The red byte is the lowest one: 0xFF for position 1 becomes QColor(255, 0, 0), and 0xFF0000
  // for position 2 becomes QColor(0, 0, 255).
  static const std::uint32_t colours[] = {0xFF,   0xFF0000, 0x800080, 0xFF00,   0xFF00FF,
                                          0x8080, 0x808080, 0x808000, 0x80,     0x8000};
  // The range test keeps the index inside the ten entries; a position outside 1 to 10 is drawn
  // black.
  const std::uint32_t c = position >= 1 && position <= 10 ? colours[position - 1] : 0;
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace

TfrmFieldPositions::TfrmFieldPositions(QWidget* owner, const std::vector<TScreenObject*>& selection)
    : TRootDialogNonKyForm(owner), pages_(FieldPositionsPagesOf(selection)) {
  setWindowTitle("Insert New Fields Around");
  Build(pages_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // layout() returns the layout that Build installed, so the buttons can be added only after Build
  // has run.
  layout()->addWidget(buttons);
}

// defaultMode_ is set in the initializer list because Build already reads it to decide about the
// check boxes.
TfrmFieldPositions::TfrmFieldPositions(QWidget* owner) : TRootDialogNonKyForm(owner), defaultMode_(true) {
  setWindowTitle("Positions for New Fields");
  for (int p = 0; p < KyFieldPositionsPageCount; ++p) pages_.push_back(static_cast<TFieldPositionsPage>(p));
  Build(pages_);
  tabNotifyNone = new QWidget;
  auto* notice = new QVBoxLayout(tabNotifyNone);
  auto* text = new QLabel("Automatic Insertion of Fields is not available for this kind of object.");
  text->setWordWrap(true);
  notice->addWidget(text);
  notice->addStretch(1);
  AutoFields->addTab(tabNotifyNone, "None");
  // Until the caller names a kind, only the notice tab is visible.
  ShowKind(std::nullopt, nullptr, {});
}

void TfrmFieldPositions::Build(const std::vector<TFieldPositionsPage>& pages) {
  setProperty("helpContext", 613);
  auto* layout = new QVBoxLayout(this);
  AutoFields = new QTabWidget;
  // Both vectors have a slot for each kind, not just for the pages built, so the enum value can
  // index them directly. A page left out keeps an empty label list and a null tab.
  labels_.resize(KyFieldPositionsPageCount);
  tabs_.resize(KyFieldPositionsPageCount, nullptr);
  for (TFieldPositionsPage page : pages) {
    const TFieldPositionsPageInfo& info = FieldPositionsPageInfo(page);
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    // The symbol between its positions: the first half on its left, the rest on its right.
    auto* symbol = new QLabel(QString(info.Caption).replace(" Fields", ""));
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setFrameShape(QFrame::Box);
    symbol->setMinimumSize(140, 80);
    // Rounded up, so an odd count puts the extra position on the left: with 5 positions half is 3,
    // positions 1 to 3 take rows 0 to 2 on the left, and 4 and 5 take rows 0 and 1 on the right.
    const int half = (info.Positions + 1) / 2;
    grid->addWidget(symbol, 0, 1, half, 1);
    std::vector<QPushButton*>& labels = labels_[static_cast<std::size_t>(page)];
    for (int position = 1; position <= info.Positions; ++position) {
      auto* label = new QPushButton;
      label->setFlat(true);
      label->setCursor(Qt::PointingHandCursor);
      // The name carries the position, padded to two digits (P01 for 1); the click handler reads
      // it back from there.
      label->setObjectName(QString("P%1").arg(position, 2, 10, QChar('0')));
      const bool left = position <= half;
      grid->addWidget(label, left ? position - 1 : position - 1 - half, left ? 0 : 2);
      QObject::connect(label, &QPushButton::clicked, this, [this, page, label] {
        LabelClick(page, FieldPositionOfLabelName(label->objectName().toStdString()));
      });
      labels.push_back(label);
    }
    // The left column fills rows 0 to half - 1 and the right one no more than that, so row half is
    // the first free one for the check boxes.
    int row = half;
    if (defaultMode_) {
      // The defaults insert no pies or breakers.
    } else if (page == TFieldPositionsPage::Line) {
      cbInsertNewPieCharts = new QCheckBox("Insert New Pie Charts");
      cbInsertNewCircuitBreakers = new QCheckBox("Insert New Circuit Breakers");
      grid->addWidget(cbInsertNewPieCharts, row++, 0, 1, 3);
      grid->addWidget(cbInsertNewCircuitBreakers, row++, 0, 1, 3);
    } else if (page == TFieldPositionsPage::Interface) {
      cbInsertInterfacePieCharts = new QCheckBox("Insert New Pie Charts");
      grid->addWidget(cbInsertInterfacePieCharts, row++, 0, 1, 3);
    }
    // The empty row after the last one used takes the spare height, which keeps the positions
    // together at the top.
    grid->setRowStretch(row, 1);
    AutoFields->addTab(tab, info.Caption);
    tabs_[static_cast<std::size_t>(page)] = tab;
    ShowPositions(page);
  }
  layout->addWidget(AutoFields);
}

// Stores the page and option before redrawing, since ListOf reads both. The option is kept as a
// plain pointer and used again by later clicks, so it must stay alive until another call replaces
// it.
void TfrmFieldPositions::ShowKind(std::optional<TFieldPositionsPage> page, TDDBaseOption* option,
                                  std::function<void()> changed) {
  shownPage_ = page;
  option_ = option;
  changed_ = std::move(changed);
  // The page control is hidden while it changes.
  AutoFields->setUpdatesEnabled(false);
  for (int i = 0; i < AutoFields->count(); ++i) {
    QWidget* tab = AutoFields->widget(i);
    const bool shown = page ? tab == tabs_[static_cast<std::size_t>(*page)] : tab == tabNotifyNone;
    AutoFields->setTabVisible(i, shown);
    if (shown) AutoFields->setCurrentIndex(i);
  }
  if (page) ShowPositions(*page);
  AutoFields->setUpdatesEnabled(true);
}

QPushButton* TfrmFieldPositions::PositionLabel(int position) const {
  return shownPage_ ? PositionLabel(*shownPage_, position) : nullptr;
}

// A null result means that no position is set. In default mode this also holds for each page other
// than the one shown, because option_ belongs to that page alone.
const TDDAnaTypeList* TfrmFieldPositions::ListOf(TFieldPositionsPage page) const {
  if (defaultMode_) return option_ && shownPage_ == page ? option_->GetFieldPositions() : nullptr;
  const std::optional<TDDAnaTypeList>& list = choice_.Lists[static_cast<std::size_t>(page)];
  return list ? &*list : nullptr;
}

// The size test also covers pages that were not built: their label list is empty, so the answer is
// null.
QPushButton* TfrmFieldPositions::PositionLabel(TFieldPositionsPage page, int position) const {
  const auto& labels = labels_[static_cast<std::size_t>(page)];
  return position >= 1 && position <= static_cast<int>(labels.size()) ? labels[static_cast<std::size_t>(position - 1)]
                                                                       : nullptr;
}

// Redraws each label of the page, set or not, so a removed position loses its bold face and colour
// as well as its text.
void TfrmFieldPositions::ShowPositions(TFieldPositionsPage page) {
  const TDDAnaTypeList* list = ListOf(page);
  const auto& labels = labels_[static_cast<std::size_t>(page)];
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const int position = static_cast<int>(i) + 1;
    const bool set = list && list->FindByPosition(position);
    QPushButton* label = labels[i];
    label->setText(Q(FieldPositionsLabelText(page, list, position)));
    QFont font = label->font();
    font.setBold(set);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::ButtonText, set ? FieldPositionsColour(position) : QColor(Qt::black));
    label->setPalette(palette);
  }
}

void TfrmFieldPositions::LabelClick(TFieldPositionsPage page, int position) {
  // Stops a label name that gave no valid position before it is used as position - 1.
  if (position < 1) return;
  if (defaultMode_) {
    // The set's own position edit (its field dialog), then the caller's refresh.
    if (!option_ || shownPage_ != page) return;
    bool ask = true;
    std::u16string yes, no;
    // Toggle is given a position counted from 0, so the label of position 1 passes 0.
    option_->Toggle(KyDDFieldPosition, position - 1, false, false, ask, yes, no, "");
    if (changed_) changed_();
    ShowPositions(page);
    return;
  }
  // A reference, so that the edits below land in choice_ itself.
  TDDAnaTypeList& list = choice_.ListOf(page);
  TDDAnaType entry = FieldPositionsNewEntry(page, position);
  // The dialog starts from a copy of the entry already at this position, or else from a new one;
  // Cancel therefore leaves the list as it was.
  if (const TDDAnaType* present = list.FindByPosition(position)) entry = *present;
  std::unique_ptr<IDDFieldSpecification> dialog = MakeFieldSpecificationDialog(FieldPositionsPageInfo(page).Dialog);
  dialog->SetFieldSpecification(entry);
  switch (dialog->Execute()) {
    case TDDFieldSpecResult::OK: {
      TDDAnaType chosen = dialog->GetFieldSpecification();
      // The clicked position wins over whatever position the dialog returned, so an edit cannot
      // move the field elsewhere.
      chosen.Position = static_cast<std::int16_t>(position);
      list.SetPosition(chosen);
      break;
    }
    case TDDFieldSpecResult::Remove: list.RemovePosition(position); break;
    case TDDFieldSpecResult::Cancel: break;
  }
  ShowPositions(page);
}

// The check boxes are read only here, into a copy; Choice() does not reflect them. A box whose
// page was not built is null and counts as unchecked.
TFieldPositionsChoice TfrmFieldPositions::ChoiceWithBoxes() const {
  TFieldPositionsChoice choice = choice_;
  choice.LinePies = cbInsertNewPieCharts && cbInsertNewPieCharts->isChecked();
  choice.LineBreakers = cbInsertNewCircuitBreakers && cbInsertNewCircuitBreakers->isChecked();
  choice.InterfacePies = cbInsertInterfacePieCharts && cbInsertInterfacePieCharts->isChecked();
  return choice;
}

// The selection is gathered once and serves both for choosing the pages and for the insertion, so
// the fields go around the symbols that were selected when the dialog opened.
void ShowFieldPositionsDialog(TKyForm& window) {
  std::vector<TScreenObject*> selection;
  window.Selection().ForEach([&selection](TScreenObject* object) { selection.push_back(object); });
  TfrmFieldPositions dialog(QApplication::activeWindow(), selection);
  if (RunModalDialog(dialog) != QDialog::Accepted) return;
  InsertFieldsAroundSelection(window, selection, dialog.ChoiceWithBoxes());
}

}  // namespace ky
