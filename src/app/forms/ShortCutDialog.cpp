/*
 * Edits the program's keyboard shortcuts: a list of keys on the left, and on the right the
 * settings of the chosen key, either opening a oneline or running an auxiliary file. Choosing a
 * row first offers to save an unsaved edit and then loads that key's values into the fields; a
 * change in a field marks the shown key as edited. Saving, deleting, clearing and loading change
 * the shared store behind KyShortCuts(), after which the rows are rebuilt and the editor is filled
 * again. The flag loading_ mutes the widgets' signals while code fills them, so that only the
 * user's changes count as edits.
 */
#include "app/forms/ShortCutDialog.h"

#include <algorithm>
#include <filesystem>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/shell/ShortCutObjects.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The button and the edit get their parent when the form's layout is installed on its page; the
// owner serves as the file dialog's parent and as the context that ends the connection.
QLineEdit* FileRow(QFormLayout* form, const QString& caption, const QString& filter, QWidget* owner) {
  auto* edit = new QLineEdit;
  auto* browse = new QPushButton(QObject::tr("Browse..."));
  auto* row = new QHBoxLayout;
  row->addWidget(edit, 1);
  row->addWidget(browse);
  form->addRow(caption, row);
  QObject::connect(browse, &QPushButton::clicked, owner, [edit, filter, owner] {
    const QString file = QFileDialog::getOpenFileName(owner, QString(), edit->text(), filter);
    // A cancelled dialog returns an empty name, which must not wipe the present text. Setting a
    // new one emits textChanged, so a browsed file counts as an edit just as a typed one does.
    if (!file.isEmpty()) edit->setText(file);
  });
  return edit;
}

// A button's id is its caption's position, counted from 0, and that id is what the editor values
// carry as window mode or placement. Changing the order of the captions would therefore change the
// meaning of those values. The list must hold at least one caption, as button 0 is checked at the
// end.
QButtonGroup* Choices(QBoxLayout* layout, const QStringList& captions, QObject* owner) {
  auto* group = new QButtonGroup(owner);
  for (int i = 0; i < captions.size(); ++i) {
    auto* button = new QRadioButton(captions[i]);
    group->addButton(button, i);
    layout->addWidget(button);
  }
  group->button(0)->setChecked(true);
  return group;
}

}  // namespace

// The case may be null: the row for saving and loading is then hidden, and its two handlers return
// at once. The dialog keeps the case and log pointers without deleting them, so both must outlive
// it.
TfrmKyShortCuts::TfrmKyShortCuts(QWidget* owner, TPowerSystem* ownerCase, IKyLogSink* log)
    : TRootDialogNonKyForm(owner), case_(ownerCase), log_(log) {
  setObjectName(QStringLiteral("TfrmKyShortCuts"));
  setWindowTitle(tr("Keyboard Shortcuts"));
  setProperty("helpContext", 2320);
  auto* layout = new QHBoxLayout(this);

  auto* left = new QVBoxLayout;
  keys_ = new QListWidget;
  keys_->setMinimumWidth(330);
  highKeys_ = new QCheckBox(tr("Include F13 to F24"));
  rotate_ = new QCheckBox(tr("Rotate through the oneline shortcuts every"));
  delay_ = new QSpinBox;
  delay_->setRange(1, 86400);
  delay_->setSuffix(tr(" s"));
  auto* rotation = new QHBoxLayout;
  rotation->addWidget(rotate_);
  rotation->addWidget(delay_);
  rotation->addStretch();
  saveLoad_ = new QWidget;
  auto* saveLoad = new QHBoxLayout(saveLoad_);
  saveLoad->setContentsMargins(0, 0, 0, 0);
  auto* saveAux = new QPushButton(tr("Save"));
  auto* loadAux = new QPushButton(tr("Load"));
  saveLoad->addWidget(new QLabel(tr("Save/Load shortcuts to/from an Auxiliary File")));
  saveLoad->addStretch();
  saveLoad->addWidget(saveAux);
  saveLoad->addWidget(loadAux);
  saveLoad_->setVisible(case_ != nullptr);
  left->addWidget(keys_, 1);
  left->addWidget(highKeys_);
  left->addWidget(saveLoad_);
  left->addLayout(rotation);
  connect(saveAux, &QPushButton::clicked, this, [this] { SaveToAuxFile(); });
  connect(loadAux, &QPushButton::clicked, this, [this] { LoadFromAuxFile(); });
  layout->addLayout(left);

  auto* right = new QVBoxLayout;
  title_ = new QLabel;
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  right->addWidget(title_);
  pages_ = new QTabWidget;

  auto* oneline = new QWidget;
  auto* o = new QVBoxLayout(oneline);
  auto* files = new QFormLayout;
  onelineFile_ = FileRow(files, tr("Oneline"), tr("Oneline Display File (*.kyd)"), this);
  view_ = new QLineEdit;
  files->addRow(tr("View"), view_);
  o->addLayout(files);
  auto* openBox = new QGroupBox(tr("When the oneline is already open"));
  auto* openLayout = new QVBoxLayout(openBox);
  mode_ = Choices(openLayout, {tr("Close the oneline"), tr("Bring to Front"), tr("Open a new oneline")}, this);
  o->addWidget(openBox);
  changeSize_ = new QCheckBox(tr("Change size/location (percent)"));
  o->addWidget(changeSize_);
  auto* sizeGrid = new QGridLayout;
  // The order Width, Height, Left, Top is fixed: ShowShortCut and EditorValues pair the same four
  // edits with their values by index.
  const QString sizeCaptions[4] = {tr("Width"), tr("Height"), tr("Left"), tr("Top")};
  for (int i = 0; i < 4; ++i) {
    sizes_[static_cast<std::size_t>(i)] = new QLineEdit;
    sizes_[static_cast<std::size_t>(i)]->setMaximumWidth(70);
    // Two pairs of label and edit to a row: index 1 lands in row 0, columns 2 and 3, and index 2
    // in row 1, columns 0 and 1.
    sizeGrid->addWidget(new QLabel(sizeCaptions[i]), i / 2, (i % 2) * 2);
    sizeGrid->addWidget(sizes_[static_cast<std::size_t>(i)], i / 2, (i % 2) * 2 + 1);
  }
  // The empty fifth column takes the spare width, so the pairs stay together at the left.
  sizeGrid->setColumnStretch(4, 1);
  o->addLayout(sizeGrid);
  auto* whereBox = new QGroupBox(tr("Placement"));
  auto* whereLayout = new QVBoxLayout(whereBox);
  placement_ = Choices(whereLayout,
                       {tr("Separate Window"), tr("Maximized Window"), tr("Full Screen"),
                        tr("Embedded in the Active Oneline")},
                       this);
  borderless_ = new QCheckBox(tr("Without a border"));
  whereLayout->addWidget(borderless_);
  o->addWidget(whereBox);
  o->addStretch();
  // The tab's position is the Page of the editor values: this one is 0 and the auxiliary file page
  // 1, so the order of the addTab calls matters.
  pages_->addTab(oneline, tr("Open Oneline"));

  auto* aux = new QWidget;
  auto* a = new QVBoxLayout(aux);
  auto* auxForm = new QFormLayout;
  auxFile_ = FileRow(auxForm, tr("Auxiliary File"), tr("Auxiliary File (*.aux)"), this);
  section_ = new QLineEdit;
  auxForm->addRow(tr("Script Section"), section_);
  a->addLayout(auxForm);
  create_ = new QCheckBox(tr("Create objects that do not exist"));
  a->addWidget(create_);
  a->addStretch();
  pages_->addTab(aux, tr("Run Auxiliary File"));
  right->addWidget(pages_, 1);

  auto* buttons = new QHBoxLayout;
  save_ = new QPushButton(tr("Save Shortcut"));
  delete_ = new QPushButton(tr("Delete Shortcut"));
  auto* clear = new QPushButton(tr("Clear All"));
  auto* close = new QPushButton(tr("Close"));
  for (QPushButton* b : {save_, delete_, clear}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(close);
  right->addLayout(buttons);
  layout->addLayout(right, 1);

  connect(save_, &QPushButton::clicked, this, [this] { SaveSelected(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  connect(clear, &QPushButton::clicked, this, [this] { ClearAll(); });
  // Leaves through done(), where an unsaved edit is still offered for saving.
  connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(highKeys_, &QCheckBox::toggled, this, [this] { FillRows(); });
  // Connected before the first FillRows below, whose final row selection fills the editor through
  // this handler.
  connect(keys_, &QListWidget::currentRowChanged, this, [this] { RowChosen(); });
  connect(pages_, &QTabWidget::currentChanged, this, [this] { SetEdited(); });
  connect(changeSize_, &QCheckBox::toggled, this, [this] { SetEdited(); });
  // idClicked comes only from a user's click, while toggled and textChanged also fire when code
  // sets a value; those are what loading_ has to hold back.
  connect(mode_, &QButtonGroup::idClicked, this, [this] { SetEdited(); });
  connect(placement_, &QButtonGroup::idClicked, this, [this] { SetEdited(); });
  for (QCheckBox* box : {borderless_, create_}) connect(box, &QCheckBox::toggled, this, [this] { SetEdited(); });
  for (QLineEdit* edit : {onelineFile_, view_, auxFile_, section_, sizes_[0], sizes_[1], sizes_[2], sizes_[3]})
    connect(edit, &QLineEdit::textChanged, this, [this] { SetEdited(); });
  connect(rotate_, &QCheckBox::toggled, this, [this](bool on) {
    delay_->setEnabled(on);
    KyShortCuts().SetRotationEnabled(on);
  });
  connect(delay_, &QSpinBox::valueChanged, this, [this](int seconds) {
    if (rotate_->isChecked()) KyShortCuts().SetRotationDelaySeconds(seconds);
  });

  // The delay goes in while the rotation box is still unchecked, so its handler writes nothing
  // back to the store. Checking the box comes next.
  delay_->setValue(KyShortCuts().RotationDelaySeconds());
  rotate_->setChecked(KyShortCuts().RotationEnabled());
  // Unchecking a box that is already unchecked emits no signal, so with rotation off the handler
  // does not run and the spin box has to be disabled here.
  delay_->setEnabled(rotate_->isChecked());
  FillRows();
  resize(860, 560);
}

// Rebuilds the list from the store and puts the selection back on the same key, which may by then
// stand in another row or have left the list.
void TfrmKyShortCuts::FillRows() {
  // Read before rows_ is replaced, because SelectedKey looks the current row up in rows_.
  const std::uint16_t selected = SelectedKey();
  // Clearing and filling the list can move its current row; RowChosen ignores that while the flag
  // is set.
  loading_ = true;
  rows_ = ShortCutKeyRows(highKeys_->isChecked());
  keys_->clear();
  for (const std::uint16_t key : rows_) {
    auto* item = new QListWidgetItem(QString::fromStdU16String(ShortCutRowText(key, KyShortCuts().Find(key))));
    if (key == KyKeyF1) item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    else if (KyShortCuts().Find(key)) item->setBackground(QColor(0xFF, 0xFF, 0xC0));
    keys_->addItem(item);
  }
  // Reset before the row is chosen, so that this selection does reach RowChosen and loads the
  // editor.
  loading_ = false;
  const auto at = std::find(rows_.begin(), rows_.end(), selected);
  // A key no longer listed, such as F13 after the box for high keys is unchecked, falls back to
  // row 2, the third in the list.
  keys_->setCurrentRow(at != rows_.end() ? static_cast<int>(at - rows_.begin()) : 2);
  if (SelectedKey() == shownKey_ && !edited_) ShowShortCut(shownKey_);
}

// Returns 0 when no row is current; the callers take 0 as no key.
std::uint16_t TfrmKyShortCuts::SelectedKey() const {
  const int row = keys_->currentRow();
  return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)] : 0;
}

// A key that is not listed leaves the selection where it was.
void TfrmKyShortCuts::SelectKey(std::uint16_t key) {
  const auto at = std::find(rows_.begin(), rows_.end(), key);
  if (at != rows_.end()) keys_->setCurrentRow(static_cast<int>(at - rows_.begin()));
}

void TfrmKyShortCuts::RowChosen() {
  if (loading_) return;
  // Plain F1 stays the help key: the row cannot be chosen.
  if (SelectedKey() == KyKeyF1) {
    // This calls RowChosen again for row 1, and that inner call loads the editor; the outer one
    // must stop here.
    keys_->setCurrentRow(1);
    return;
  }
  if (SelectedKey() == 0) return;
  // The question has to come before ShowShortCut, which overwrites the fields and forgets the
  // edit. The list already stands on the new key here, so the edit's own key is compared: F5
  // edited and F6 chosen asks about F5.
  if (edited_ && editedKey_ != SelectedKey()) AskToSave();
  ShowShortCut(SelectedKey());
}

// Fills both pages from the store's entry for the key. A key without a shortcut gets the values
// made for a null entry and a title for creating one. Whatever was in the fields is lost, so
// callers deal with an unsaved edit beforehand.
void TfrmKyShortCuts::ShowShortCut(std::uint16_t key) {
  // Without this, each field set below would call SetEdited and mark a freshly loaded shortcut as
  // changed.
  loading_ = true;
  const TKyShortCut* shortCut = KyShortCuts().Find(key);
  const TKyShortCutEditorValues v = ShortCutEditorValuesOf(shortCut);
  title_->setText(QString::fromStdU16String(GetBmcText("KyShortCuts", shortCut ? "KYS_Cap_EditShortCut"
                                                                               : "KYS_Cap_CreateShortcut")) +
                  QString::fromStdString(ShortCutToText(key)));
  pages_->setCurrentIndex(v.Page);
  onelineFile_->setText(QString::fromStdString(v.OnelineFile));
  view_->setText(QString::fromStdString(v.View));
  mode_->button(v.WindowMode)->setChecked(true);
  changeSize_->setChecked(v.ChangeSize);
  const std::string* texts[4] = {&v.Width, &v.Height, &v.Left, &v.Top};
  for (std::size_t i = 0; i < 4; ++i) sizes_[i]->setText(QString::fromStdString(*texts[i]));
  placement_->button(v.Placement)->setChecked(true);
  borderless_->setChecked(v.Borderless);
  auxFile_->setText(QString::fromStdString(v.AuxFile));
  section_->setText(QString::fromStdString(v.Section));
  create_->setChecked(v.CreateObjects);
  loading_ = false;
  shownKey_ = key;
  edited_ = false;
  editedKey_ = 0;
  // Runs after edited_ is reset, so Save starts out disabled until the user changes something.
  UpdateButtons();
  // Only a key that has a stored shortcut can be deleted.
  delete_->setEnabled(shortCut != nullptr);
}

// Reads the fields of both pages whichever one is in front; Page tells which kind of shortcut is
// meant. The sizes are passed on as typed, without a check here.
TKyShortCutEditorValues TfrmKyShortCuts::EditorValues() const {
  TKyShortCutEditorValues v;
  v.Page = pages_->currentIndex();
  v.OnelineFile = onelineFile_->text().toStdString();
  v.View = view_->text().toStdString();
  v.WindowMode = mode_->checkedId();
  v.ChangeSize = changeSize_->isChecked();
  std::string* texts[4] = {&v.Width, &v.Height, &v.Left, &v.Top};
  for (std::size_t i = 0; i < 4; ++i) *texts[i] = sizes_[i]->text().toStdString();
  v.Placement = placement_->checkedId();
  v.Borderless = borderless_->isChecked();
  v.AuxFile = auxFile_->text().toStdString();
  v.Section = section_->text().toStdString();
  v.CreateObjects = create_->isChecked();
  return v;
}

void TfrmKyShortCuts::SetEdited() {
  if (loading_) return;
  edited_ = true;
  // The key is kept with the edit because the list's current row may move on before the edit is
  // saved.
  editedKey_ = shownKey_;
  UpdateButtons();
}

void TfrmKyShortCuts::UpdateButtons() {
  for (QLineEdit* edit : sizes_) edit->setEnabled(changeSize_->isChecked());
  // Id 3 is the fourth placement, embedding in the active oneline, and the border choice applies
  // only there.
  borderless_->setEnabled(placement_->checkedId() == 3);
  // Save needs both a change and values that ShortCutEditorCanSave accepts, so this runs again at
  // each edit.
  save_->setEnabled(edited_ && ShortCutEditorCanSave(EditorValues()));
}

void TfrmKyShortCuts::SaveSelected() {
  // An edit belongs to the key it was made for, which goes before the row now selected.
  const std::uint16_t key = edited_ && editedKey_ ? editedKey_ : SelectedKey();
  // When the values are not saved, the fields and the edited mark stay as they are and the user
  // can go on editing.
  if (!SaveShortCutFromEditor(key, EditorValues())) return;
  // Cleared before the rows are rebuilt, as selecting a row there would otherwise ask about an
  // edit that has just been saved.
  edited_ = false;
  FillRows();
  ShowShortCut(SelectedKey());
}

// Called when another row is chosen and when the dialog closes. It returns without a question when
// there is no key, when the values cannot be saved, or when a stored shortcut is unedited.
void TfrmKyShortCuts::AskToSave() {
  const std::uint16_t key = edited_ && editedKey_ ? editedKey_ : shownKey_;
  if (!key || !ShortCutEditorCanSave(EditorValues())) return;
  if (KyShortCuts().Find(key) && !edited_) return;
  const std::u16string text = GetMsgText("KyShortCuts", "KYS_Msg_WouldYouLikeToSaveShortcut:1") +
                             UTF8ToWide(ShortCutToText(key)) +
                             GetMsgText("KyShortCuts", "KYS_Msg_WouldYouLikeToSaveShortcut:2");
  if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) == KyResultYes)
    SaveShortCutFromEditor(key, EditorValues());
  // Cleared after either answer, so No discards the edit; it must happen before FillRows, whose
  // row selection would otherwise lead back here and ask again.
  edited_ = false;
  const std::uint16_t selected = SelectedKey();
  FillRows();
  SelectKey(selected);
}

// Acts on the selected row and asks nothing; an unsaved edit goes too. The key stays selected and
// the editor then shows it as one without a shortcut.
void TfrmKyShortCuts::DeleteSelected() {
  const std::uint16_t key = SelectedKey();
  if (!key) return;
  KyShortCuts().Remove(key);
  edited_ = false;
  FillRows();
  ShowShortCut(key);
}

void TfrmKyShortCuts::ClearAll() {
  if (KyMessageDlg(GetMsgText("KyShortCuts", "KYS_Msg_ThisWillDeleteAllShortcuts"), KyDlgConfirmation,
                   KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes)
    return;
  // Reached only on Yes; any other answer has already left the store and the fields untouched.
  KyShortCuts().Clear();
  edited_ = false;
  FillRows();
  ShowShortCut(SelectedKey());
}

// When askFile_ is set it answers in place of the file dialogs and is told whether a file is to be
// saved. A cancelled dialog gives no value, and the callers treat an empty name in the same way.
std::optional<std::string> TfrmKyShortCuts::AskAuxFile(bool save) {
  if (askFile_) return askFile_(save);
  const QString filter = tr("Auxiliary files (*.aux *.AUX)");
  const QString chosen = save ? QFileDialog::getSaveFileName(this, tr("Save Shortcuts"), QString(), filter)
                              : QFileDialog::getOpenFileName(this, tr("Load Shortcuts"), QString(), filter);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

void TfrmKyShortCuts::SaveToAuxFile() {
  if (!case_) return;
  const std::optional<std::string> file = AskAuxFile(true);
  if (!file || file->empty()) return;
  std::error_code ec;
  // The error code overload does not throw: a path that cannot be examined counts as absent, and
  // the attempt to write then reports the trouble.
  if (std::filesystem::exists(*file, ec) &&
      KyMessageDlg(UTF8ToWide("The file " + *file + " exists. Replace it with the shortcuts?"), KyDlgConfirmation,
                   KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes)
    return;
  std::string error;
  if (!SaveShortCutsToAuxFile(*file, *case_, error))
    KyShowMessage(UTF8ToWide("The shortcuts could not be written to " + *file + ": " + error), false);
}

void TfrmKyShortCuts::LoadFromAuxFile() {
  if (!case_) return;
  const std::optional<std::string> file = AskAuxFile(false);
  if (!file || file->empty()) return;
  std::string error;
  // A failure without a text of its own gets a general message that names the file.
  if (!LoadShortCutsFromAuxFile(*file, *case_, log_, error))
    KyShowMessage(UTF8ToWide(error.empty() ? "The shortcuts could not be read from " + *file + "." : error), false);
  // Done after a failed load as well, so the list shows what the store now holds; an unsaved edit
  // is dropped.
  edited_ = false;
  FillRows();
  ShowShortCut(SelectedKey());
}

// QDialog's accept and reject both end in done(), so Escape also passes through the question. It
// has to come before the base call, while the dialog is still open and its fields hold the edit.
void TfrmKyShortCuts::done(int result) {
  AskToSave();
  TRootDialogNonKyForm::done(result);
}

}  // namespace ky
