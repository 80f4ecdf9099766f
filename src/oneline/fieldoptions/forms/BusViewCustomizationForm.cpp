/*
 * Edits a bus view's fields directly in the working set that its owner passes in, so each change
 * counts at once and there is no OK or Cancel. Every place has a list whose row number is the
 * field position; Modify, Remove and the presets change the working set and then call RefreshLists
 * to redraw from it. Named sets live in a separate list: saving hands the working set to it,
 * choosing assigns a set to the working one. The name combo's text, typed or picked, decides which
 * set Rename, Delete and the default of Save refer to.
 */
#include "oneline/fieldoptions/forms/BusViewCustomizationForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/FileClass.h"
#include "oneline/fieldoptions/forms/FieldOptionsDialog.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// The name box's caption and prompt, from the two pieces of its message.
std::optional<std::string> BusViewCustomizationAsk(const std::string& defaultName) {
  return KyInputQuery(GetMsgText("BusViewCustomizations", "KYS_Msg_BusViewcustomizationsettingsSpecifyanewnameforthes:1"),
                      GetMsgText("BusViewCustomizations", "KYS_Msg_BusViewcustomizationsettingsSpecifyanewnameforthes:2"),
                      defaultName);
}

}  // namespace

// Both sets are held by reference and must outlive the form. Model is not passed here and stays
// null until the owner sets it; until then the two file buttons do nothing.
TBusViewCustomizationForm::TBusViewCustomizationForm(QWidget* parent, TBusViewFormOptions& working,
                                                     TBusViewFormOptionsList& sets)
    : QWidget(parent), working_(working), sets_(sets) {
  setObjectName("BusViewCustomizationForm");
  setProperty("helpContext", 1923);
  // A replaceable hook: the owner may put in another way of asking, and an empty one makes Save
  // and Rename give up quietly.
  AskName = BusViewCustomizationAsk;
  auto* layout = new QVBoxLayout(this);
  auto* places = new QGridLayout;
  static const char* const captions[] = {"Bus Fields", "Generator Fields", "Load Fields",
                                         "Switched Shunt Fields", "Line Fields", "Far Bus Fields"};
  for (int p = 0; p < KyBusViewPlaceCount; ++p) {
    const auto place = static_cast<TBusViewPlace>(p);
    auto* box = new QGroupBox(captions[p]);
    auto* boxLayout = new QVBoxLayout(box);
    auto* list = new QListWidget;
    // Every position in view (the bus has eight).
    list->setMinimumHeight(list->fontMetrics().height() * (BusViewPlacePositions(place) + 1) + 8);
    lists_[static_cast<std::size_t>(p)] = list;
    boxLayout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    auto* modify = new QPushButton("Modify...");
    auto* remove = new QPushButton("Remove");
    buttons->addWidget(modify);
    buttons->addWidget(remove);
    boxLayout->addLayout(buttons);
    // The place is captured by value, since the loop's variables are gone when the button is
    // clicked.
    QObject::connect(modify, &QPushButton::clicked, this, [this, place] { Modify(place); });
    QObject::connect(remove, &QPushButton::clicked, this, [this, place] { Remove(place); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, this, [this, place] { Modify(place); });
    // Three boxes to a row: place 4, "Line Fields", goes to row 4 / 3 = 1 and column 4 % 3 = 1.
    places->addWidget(box, p / 3, p % 3);
  }
  layout->addLayout(places);
  auto* presets = new QHBoxLayout;
  auto* systemState = new QPushButton("Set to Default System State");
  auto* inputData = new QPushButton("Set to Default Input Data");
  QObject::connect(systemState, &QPushButton::clicked, this, [this] {
    working_.SetSystemStateDefaults();
    RefreshLists();
  });
  QObject::connect(inputData, &QPushButton::clicked, this, [this] {
    working_.SetInputDataDefaults();
    RefreshLists();
  });
  presets->addWidget(systemState);
  presets->addWidget(inputData);
  presets->addStretch(1);
  layout->addLayout(presets);
  auto* saved = new QGroupBox("Saved Options");
  auto* savedLayout = new QHBoxLayout(saved);
  cbBusViewOptions = new QComboBox;
  cbBusViewOptions->setEditable(true);
  cbBusViewOptions->setMinimumWidth(200);
  savedLayout->addWidget(cbBusViewOptions, 1);
  auto* save = new QPushButton("Save");
  auto* rename = new QPushButton("Rename");
  auto* remove = new QPushButton("Delete");
  auto* saveAux = new QPushButton("Save To File");
  auto* loadAux = new QPushButton("Load From File");
  for (QPushButton* b : {save, rename, remove, saveAux, loadAux}) savedLayout->addWidget(b);
  QObject::connect(saveAux, &QPushButton::clicked, this, [this] { SaveToFile(); });
  QObject::connect(loadAux, &QPushButton::clicked, this, [this] { LoadFromFile(); });
  QObject::connect(save, &QPushButton::clicked, this, [this] { SaveAsNamedSet(); });
  QObject::connect(rename, &QPushButton::clicked, this, [this] { Rename(); });
  QObject::connect(remove, &QPushButton::clicked, this, [this] { Delete(); });
  // The activated signal comes from the user's choice only, so refilling the combo or setting its
  // text in code never loads a set over the working one.
  QObject::connect(cbBusViewOptions, &QComboBox::activated, this,
                   [this] { ChooseSet(cbBusViewOptions->currentText().toStdString()); });
  layout->addWidget(saved);
  layout->addStretch(1);
  RefreshSetNames();
  RefreshLists();
}

void TBusViewCustomizationForm::RefreshLists() {
  for (int p = 0; p < KyBusViewPlaceCount; ++p) {
    const auto place = static_cast<TBusViewPlace>(p);
    QListWidget* list = lists_[static_cast<std::size_t>(p)];
    // Clearing the list loses the current row, so it is kept and set again below; with it, Modify
    // or Remove can be repeated on the same position. A first fill keeps -1, no selection.
    const int selected = list->currentRow();
    list->clear();
    const TDDAnaTypeList& entries = working_.List(place);
    for (int position = 0; position < BusViewPlacePositions(place); ++position) {
      auto* item = new QListWidgetItem(Q(BusViewCustomItemText(place, entries, position)), list);
      QFont font = item->font();
      // Bold marks a position that has an entry of its own in the working set; the others still
      // get a row, so that row and position stay equal.
      font.setBold(entries.FindByPosition(position) != nullptr);
      item->setFont(font);
    }
    list->setCurrentRow(selected);
  }
}

void TBusViewCustomizationForm::RefreshSetNames() {
  // Clearing and refilling an editable combo replaces its text, the first item added becoming
  // current. The text is therefore put back at the end, even when no set has that name.
  const QString text = cbBusViewOptions->currentText();
  cbBusViewOptions->clear();
  for (int i = 0; i < sets_.Count(); ++i) cbBusViewOptions->addItem(Q(sets_.GetItem(i)->GetName()));
  cbBusViewOptions->setCurrentText(text);
}

void TBusViewCustomizationForm::Modify(TBusViewPlace place) {
  const int position = List(place)->currentRow();
  if (position < 0) return;
  TDDAnaTypeList& entries = working_.List(place);
  // An empty position starts from the place's new entry; an occupied one is edited from a copy, so
  // Cancel leaves the working set as it was.
  TDDAnaType entry = BusViewCustomNewEntry(place, position);
  if (const TDDAnaType* present = entries.FindByPosition(position)) entry = *present;
  TFieldOptionsSpecification specification(BusViewPlaceDialog(place));
  IDDFieldSpecification* dialog = &specification;
  dialog->SetFieldSpecification(entry);
  // The suffix is the bus view's own option here.
  specification.Dialog().IncludeSuffixCB->hide();
  switch (dialog->Execute()) {
    case TDDFieldSpecResult::OK: {
      TDDAnaType chosen = dialog->GetFieldSpecification();
      // The entry goes back to the row it was opened from, whatever position the field dialog
      // returns.
      chosen.Position = static_cast<std::int16_t>(position);
      entries.SetPosition(chosen);
      break;
    }
    case TDDFieldSpecResult::Remove: entries.RemovePosition(position); break;
    case TDDFieldSpecResult::Cancel: break;
  }
  RefreshLists();
}

void TBusViewCustomizationForm::Remove(TBusViewPlace place) {
  const int position = List(place)->currentRow();
  if (position < 0) return;
  working_.List(place).RemovePosition(position);
  RefreshLists();
}

std::string TBusViewCustomizationForm::ChosenName() const { return cbBusViewOptions->currentText().toStdString(); }

bool TBusViewCustomizationForm::SaveAsNamedSet() {
  const std::optional<std::string> answer = AskName ? AskName(ChosenName()) : std::nullopt;
  std::string saved;
  // The set's final name comes back in saved and is what the combo shows afterwards, rather than
  // the raw answer.
  if (!answer || !SaveBusViewNamedSet(sets_, working_, *answer, saved)) return false;
  RefreshSetNames();
  cbBusViewOptions->setCurrentText(Q(saved));
  return true;
}

void TBusViewCustomizationForm::Rename() {
  // The combo is editable, so its text may match no set; then nothing is asked.
  TBusViewFormOptions* set = sets_.FindByName(ChosenName());
  if (!set || !AskName) return;
  const std::optional<std::string> answer = AskName(set->GetName());
  // A cancelled box and an answer of blanks both keep the old name; other answers are stored
  // without their outer blanks.
  if (!answer || TrimBlank(*answer).empty()) return;
  set->SetName(TrimBlank(*answer));
  RefreshSetNames();
  cbBusViewOptions->setCurrentText(Q(set->GetName()));
}

void TBusViewCustomizationForm::Delete() {
  if (TBusViewFormOptions* set = sets_.FindByName(ChosenName())) sets_.Delete(set);
  // The text is emptied before the refill because RefreshSetNames keeps whatever text it finds,
  // and the deleted name would otherwise stay in the box. The working set is not changed by a
  // deletion.
  cbBusViewOptions->setCurrentText(QString());
  RefreshSetNames();
}

void TBusViewCustomizationForm::ChooseSet(const std::string& name) {
  // An unknown name leaves the working set as it is.
  if (const TBusViewFormOptions* set = sets_.FindByName(name)) working_.AssignFrom(set);
  RefreshLists();
}

void TBusViewCustomizationForm::SaveToFile() {
  std::string file;
  if (!Model || !FileClass::BrowseForFile(false, "aux", file, "Save To File", "Auxiliary files (*.aux)|*.AUX")) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::string error;
  const bool ok = SaveBusViewSetsAuxFile(*Model, file, error);
  // The wait cursor ends before a possible error message, so the message box is not shown under
  // it.
  QApplication::restoreOverrideCursor();
  if (!ok) KyShowMessage(UTF8ToWide(error), false);
}

void TBusViewCustomizationForm::LoadFromFile() {
  std::string file;
  if (!Model || !FileClass::BrowseForFile(true, "aux", file, "Load From File", "Auxiliary files (*.aux)|*.AUX")) return;
  std::string error;
  if (!LoadBusViewSetsAuxFile(Model, file, error)) KyShowMessage(UTF8ToWide(error), false);
  // Names and lists are redrawn after a failed load too, so the form shows the state the case is
  // in after either result.
  RefreshSetNames();
  RefreshLists();
}

}  // namespace ky
