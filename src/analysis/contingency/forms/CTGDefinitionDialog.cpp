// The contingency definition dialog (see CTGDefinitionDialog.h).
#include "analysis/contingency/forms/CTGDefinitionDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/contingency/CTGGrids.h"
#include "analysis/contingency/forms/CTGSolutionOptionsDialog.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/forms/KyStringGridView.h"
#include "objects/FileClass.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The size of the last closed dialog, for the process.
QSize& RememberedSize() {
  // Used by the first dialog; done overwrites it each time a dialog closes.
  static QSize size(550, 500);
  return size;
}

}  // namespace

// The dialog edits the working copy held by editor_. The definition grid changes that copy
// directly, the other controls are carried over by ControlsToEditor and ControlsFromEditor, and
// custom fields and monitoring exceptions travel separately through LoadStoredExtras and
// StoreExtras. With block set, the same dialog edits a contingency block: the captions change, the
// solution options are hidden and the monitoring page is not built.
TCTGDefinitionDialog::TCTGDefinitionDialog(QWidget* owner, TPowerSystem& ps, bool block)
    : TRootDialogNonKyForm(owner), ps_(ps), editor_(ps, block) {
  setWindowTitle(block ? "Contingency Block Elements" : "Contingency Definition Dialog");
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  auto* labelCaption = new QLabel(block ? "Block Label" : "Contingency Label", this);
  label_ = new QLineEdit(this);
  labelCaption->setBuddy(label_);
  top->addWidget(labelCaption);
  top->addWidget(label_, 1);
  auto* addNew = new QPushButton("Add New", this);
  auto* rename = new QPushButton("Rename", this);
  auto* remove = new QPushButton("Delete", this);
  auto* find = new QPushButton("Find...", this);
  find->setObjectName("btnFindContingency");
  top->addWidget(find);
  top->addWidget(addNew);
  top->addWidget(rename);
  top->addWidget(remove);
  layout->addLayout(top);

  pages_ = new QTabWidget(this);
  auto* definition = new QWidget(pages_);
  auto* page = new QVBoxLayout(definition);
  grid_ = std::make_unique<TKyCTGDefinitionGrid>(&ps, true);
  grid_->AfterConstruction();
  // Installed before the note and the arrow buttons are created, hence the null checks. When order
  // matters, the note explains why sorting is off and the arrows offer the way to move elements.
  grid_->OnOrderMatters = [this](bool ordered) {
    if (orderNote_) orderNote_->setVisible(ordered);
    if (up_) up_->setVisible(ordered);
    if (down_) down_->setVisible(ordered);
  };
  orderNote_ = new QLabel(
      "Because this contingency includes a SOLVEPOWERFLOW element, the order of the elements is important.  "
      "Sorting has been disabled.  To change the order use the buttons at the right.",
      definition);
  orderNote_->setWordWrap(true);
  orderNote_->hide();
  page->addWidget(orderNote_);
  auto* gridRow = new QHBoxLayout;
  view_ = new TKyStringGridView(*grid_, definition);
  gridRow->addWidget(view_, 1);
  auto* arrows = new QVBoxLayout;
  up_ = new QPushButton("Up", definition);
  down_ = new QPushButton("Down", definition);
  // The arrows start hidden, like the note, and appear only when the grid reports that the order
  // matters.
  up_->hide();
  down_->hide();
  arrows->addWidget(up_);
  arrows->addWidget(down_);
  arrows->addStretch();
  gridRow->addLayout(arrows);
  page->addLayout(gridRow, 1);
  auto* gridButtons = new QHBoxLayout;
  auto* insert = new QPushButton("Insert New Element", definition);
  auto* clearAll = new QPushButton("Clear All", definition);
  gridButtons->addWidget(insert);
  gridButtons->addWidget(clearAll);
  gridButtons->addStretch();
  page->addLayout(gridButtons);

  auto* options = new QGridLayout;
  useSpecific_ = new QCheckBox("Use specific solution options", definition);
  solutionOptions_ = new QPushButton("Define Solution Options", definition);
  ignoreAll_ = new QCheckBox("Ignore ALL contingency specific solution options", definition);
  auto* auxCaption = new QLabel("Post-contingency auxiliary file", definition);
  auxFile_ = new QLineEdit(definition);
  auxCaption->setBuddy(auxFile_);
  auto* browse = new QPushButton("Browse", definition);
  options->addWidget(useSpecific_, 0, 0);
  options->addWidget(solutionOptions_, 0, 1);
  options->addWidget(ignoreAll_, 1, 0, 1, 2);
  options->addWidget(auxCaption, 2, 0);
  options->addWidget(auxFile_, 2, 1);
  options->addWidget(browse, 2, 2);
  page->addLayout(options);
  // In block mode these controls are hidden but still exist, so the methods that copy or update
  // them need no test for the mode.
  for (QWidget* w : {static_cast<QWidget*>(useSpecific_), static_cast<QWidget*>(solutionOptions_),
                     static_cast<QWidget*>(ignoreAll_), static_cast<QWidget*>(auxCaption), static_cast<QWidget*>(auxFile_),
                     static_cast<QWidget*>(browse)})
    w->setVisible(!block);
  pages_->addTab(definition, "Definition");

  // Unlike the solution controls, the monitoring controls are not created for a block. Code that
  // runs in both modes must therefore test monitoring_, or first establish that the working copy
  // is a TCtgRec.
  if (!block) {
    auto* monitoringPage = new QWidget(pages_);
    auto* monitoringLayout = new QVBoxLayout(monitoringPage);
    auto* monitoringCaption = new QLabel("Use of Monitoring Exceptions", monitoringPage);
    monitoring_ = new QComboBox(monitoringPage);
    // The position of each entry is the value stored in UseMonitoringExceptions, so the order must
    // not change. The third entry, for example, is stored as 2.
    monitoring_->addItems({"Use these exceptions", "Ignore these exceptions",
                           "Use only these exceptions and ignore the Limit Monitoring Settings"});
    monitoringCaption->setBuddy(monitoring_);
    monitoringLayout->addWidget(monitoringCaption);
    monitoringLayout->addWidget(monitoring_);
    exceptions_ = std::make_unique<TCTGSpecialMonitoringGrid>(&ps);
    exceptions_->AfterConstruction();
    exceptionsView_ = new TKyStringGridView(*exceptions_, monitoringPage);
    monitoringLayout->addWidget(exceptionsView_, 1);
    pages_->addTab(monitoringPage, "Monitoring Exceptions");
    // Runs on a user's choice and also when ControlsFromEditor changes the index. An index of -1,
    // meaning no selection, is not stored.
    connect(monitoring_, &QComboBox::currentIndexChanged, this, [this](int index) {
      if (auto* r = dynamic_cast<TCtgRec*>(&editor_.WorkingCopy()); r && index >= 0) {
        editor_.MonitoringExceptionUse = index;
        r->UseMonitoringExceptions = static_cast<std::uint8_t>(index);
        // The records are marked as changed before the refresh, since the use setting has just
        // been altered on the record the grid shows.
        exceptions_->MarkRecordsChanged();
        exceptions_->RefreshData();
      }
    });
  }
  // The class decides whose custom fields the page offers, so it has to match the kind of record
  // that this mode edits.
  custom_ = new TfrmKyDataObject(block ? TCTGElementBlock::StaticClass() : TCtgRec::StaticClass(), pages_);
  pages_->addTab(custom_, "Custom");
  layout->addWidget(pages_, 1);

  setProperty("helpContext", 333);
  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(QDialogButtonBox::Ok);
  ok->setDefault(true);
  // The apply role keeps Save from closing the dialog: it calls SaveWorkingCopy directly, whereas
  // OK goes through accept and done.
  auto* save = buttons->addButton("Save", QDialogButtonBox::ApplyRole);
  auto* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  buttons->addButton(QDialogButtonBox::Help)->setObjectName("btnHelp");
  layout->addWidget(buttons);
  connect(find, &QPushButton::clicked, this, [this] { FindRecord(); });

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(save, &QPushButton::clicked, this, [this] { SaveWorkingCopy(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(insert, &QPushButton::clicked, this, [this] { grid_->DoInsert(); });
  // Clears the working copy's actions only; the stored record is not touched until a save. An
  // already empty list asks no question.
  connect(clearAll, &QPushButton::clicked, this, [this] {
    TCTGElementList& actions = editor_.WorkingCopy().Actions();
    if (actions.Count() == 0) return;
    const std::u16string text = GetMsgText("CTGOpt", "KYS_Msg_SureWantRemoveAllElements:1") + u"\r\n" +
                                GetMsgText("CTGOpt", "KYS_Msg_SureWantRemoveAllElements:2") +
                                UTF8ToWide(TrimCopy(editor_.WorkingCopy().GetName())) + u"?";
    // Anything but an explicit Yes keeps the actions.
    if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes) return;
    actions.Clear();
    // The container is handed over again so that the grid drops the rows of the removed elements.
    grid_->ShowContainer(&editor_.WorkingCopy());
  });
  connect(up_, &QPushButton::clicked, this, [this] { grid_->MoveSelection(-1); });
  connect(down_, &QPushButton::clicked, this, [this] { grid_->MoveSelection(1); });
  connect(solutionOptions_, &QPushButton::clicked, this, [this] { DefineSolutionOptions(); });
  connect(ignoreAll_, &QCheckBox::toggled, this, [this] { UpdateSolutionControls(); });
  // Only the text field is changed here; the name reaches the editor with the next
  // ControlsToEditor. Without installed file dialogs the button does nothing, and a cancelled
  // choice keeps the old name.
  connect(browse, &QPushButton::clicked, this, [this] {
    IKyFileDialogs* dialogs = GetKyFileDialogs();
    if (!dialogs) return;
    if (std::optional<std::string> file = dialogs->BrowseForFile(true, ".aux", auxFile_->text().toStdString(),
                                                                "Post-Contingency Auxiliary File",
                                                                "Auxiliary Files (*.aux)|*.aux|All Files (*.*)|*.*"))
      auxFile_->setText(QString::fromStdString(*file));
  });
  // The typed label must reach the editor before Rename can use it. The extras are stored only
  // after a successful rename, because StoreExtras finds the record by the editor's label. The
  // controls are reloaded either way, so they end up showing what the editor holds.
  connect(rename, &QPushButton::clicked, this, [this] {
    ControlsToEditor();
    if (editor_.Rename()) StoreExtras();
    ControlsFromEditor();
  });
  // The controls are reloaded only if something was deleted; otherwise the entries on screen stay
  // as typed.
  connect(remove, &QPushButton::clicked, this, [this] {
    if (editor_.Delete()) ControlsFromEditor();
  });
  // Runs in a fixed order: offer to save the present record, ask for a name, then either go to an
  // existing record or start a new working copy.
  connect(addNew, &QPushButton::clicked, this, [this] {
    ControlsToEditor();
    TCTGElementBlock& working = editor_.WorkingCopy();
    // The question is asked for a new record that has at least one action. A new record with an
    // empty list is replaced without asking.
    if (working.Actions().Count() > 0 && editor_.IsNew()) {
      const std::u16string question = GetMsgText("CTGOpt", "KYS_Msg_SaveTheContingency") +
                                      UTF8ToWide(TrimCopy(working.GetName())) + u"?";
      // If the user answers Yes and the save fails, the whole operation stops, so the working copy
      // is still there to be corrected. Answering No goes on without saving.
      if (KyMessageDlg(question, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) == KyResultYes &&
          !SaveWorkingCopy())
        return;
    }
    const std::optional<std::string> name = KyInputQuery(GetMsgText("CTGOpt", "KYS_Msg_NameNewContingency"),
                                                         GetMsgText("CTGOpt", "KYS_Msg_EnterANewNameForNewCtg"), "");
    // A cancelled query and a name made only of spaces both leave the present working copy in
    // place.
    if (!name || TrimCopy(*name).empty()) return;
    // A name already in use does not produce a second record: the user is told, and the existing
    // one is shown.
    if (TCTGElementBlock* existing = editor_.FindByName(*name)) {
      KyMessageDlg(GetMsgText("CTGOpt", "KYS_Msg_ContingencyNamedAlreadyExists:1") + UTF8ToWide(TrimCopy(*name)) +
                       GetMsgText("CTGOpt", "KYS_Msg_ContingencyNamedAlreadyExists:2"),
                   KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
      ShowRecord(existing);
      return;
    }
    editor_.NewWorkingCopy(TrimCopy(*name));
    ControlsFromEditor();
  });

  resize(RememberedSize());
  // Comes last because it fills controls from every page and uses the grids, all of which must
  // exist by now.
  ControlsFromEditor();
}

TCTGDefinitionDialog::~TCTGDefinitionDialog() {
  // The views go before the grids they show.
  delete view_;
  view_ = nullptr;
  // In block mode there is no exceptions view, and deleting a null pointer has no effect.
  delete exceptionsView_;
  exceptionsView_ = nullptr;
}

// The chooser is limited to the class this mode edits. A contingency record is also a
// TCTGElementBlock, so one cast serves both modes, and a null result from the chooser changes
// nothing.
void TCTGDefinitionDialog::FindRecord() {
  const TKyObjectClass& cls = editor_.BlockMode() ? TCTGElementBlock::StaticClass() : TCtgRec::StaticClass();
  if (auto* chosen = dynamic_cast<TCTGElementBlock*>(ChooseObjectOfClass(&ps_, &cls, this))) ShowRecord(chosen);
}

// Loads the custom fields and monitoring exceptions of the stored record that bears the editor's
// label. For a label with no stored record, the custom page is given null and the exceptions list
// becomes empty.
void TCTGDefinitionDialog::LoadStoredExtras() {
  TCTGElementBlock* stored = editor_.FindByName(editor_.Label);
  // ControlsFromEditor calls this often, for example after a refused rename. As long as the
  // working copy and the stored record are the same pair as last time, nothing is reloaded, so
  // unsaved entries on these pages survive.
  if (&editor_.WorkingCopy() == extrasWorking_ && stored == extrasStored_) return;
  extrasWorking_ = &editor_.WorkingCopy();
  extrasStored_ = stored;
  custom_->LoadFromObject(stored);
  auto* working = dynamic_cast<TCtgRec*>(&editor_.WorkingCopy());
  // A block has custom fields but no monitoring exceptions, so it is finished here. This also
  // keeps block mode away from exceptions_, which it never creates.
  if (!working) return;
  // Emptied first, so that exceptions from the record shown before do not mix with those of the
  // new one.
  working->MonitoringExceptions().Clear();
  if (auto* from = dynamic_cast<TCtgRec*>(stored); from && from->Exceptions)
    for (int k = 0; k < from->Exceptions->Count(); ++k) {
      const TCTGSpecialLimitMonitoring* e = from->Exceptions->Items(k);
      // Each exception is set anew with the working copy as its contingency, which keeps later
      // edits off the stored record's list.
      working->MonitoringExceptions().SetException(working, e->Element, e->UnlinkedText, e->Status);
    }
  // The grid receives the record after its list has been filled.
  exceptions_->SetContingency(working);
}

// The counterpart of LoadStoredExtras. It looks for the record under the editor's label, so it
// must run after the save or rename that puts it there; if none is found, nothing is written.
void TCTGDefinitionDialog::StoreExtras() {
  TCTGElementBlock* stored = editor_.FindByName(editor_.Label);
  if (!stored) return;
  custom_->SaveToObject(*stored);
  auto* working = dynamic_cast<TCtgRec*>(&editor_.WorkingCopy());
  auto* to = dynamic_cast<TCtgRec*>(stored);
  // When neither record has a list there is nothing to carry over, and the record is not flagged
  // as changed. One list is enough: if the stored record has two exceptions and the working copy
  // none, the stored list is cleared and the loop adds nothing.
  if (working && to && (working->Exceptions || to->Exceptions)) {
    TCTGSpecialLimitMonitoringList& list = to->MonitoringExceptions();
    list.Clear();
    const TCTGSpecialLimitMonitoringList& from = working->MonitoringExceptions();
    for (int k = 0; k < from.Count(); ++k) {
      const TCTGSpecialLimitMonitoring* e = from.Items(k);
      list.SetException(to, e->Element, e->UnlinkedText, e->Status);
    }
    to->ExceptionsChanged = true;
  }
  // Remembers the pair just written. After the first save of a new record the stored pointer goes
  // from null to that record, and without this the next ControlsFromEditor would take it for a
  // different record and load the pages again.
  extrasWorking_ = &editor_.WorkingCopy();
  extrasStored_ = stored;
}

// The editor must switch records first, because the controls are then filled from its new working
// copy.
void TCTGDefinitionDialog::ShowRecord(const TCTGElementBlock* record) {
  editor_.ShowRecord(record);
  ControlsFromEditor();
}

// Fills the controls from the editor, replacing whatever was typed but not yet copied. Callers
// that want to keep those entries call ControlsToEditor beforehand.
void TCTGDefinitionDialog::ControlsFromEditor() {
  label_->setText(QString::fromStdString(editor_.Label));
  auxFile_->setText(QString::fromStdString(editor_.AuxFileName));
  useSpecific_->setChecked(editor_.UseSpecificSolutionOptions);
  ignoreAll_->setChecked(editor_.IgnoreAllSolutionOptions);
  if (monitoring_) monitoring_->setCurrentIndex(editor_.MonitoringExceptionUse);
  // Called explicitly because the toggled signal comes only when ignoreAll_ really changes, while
  // the button's text also depends on the record.
  UpdateSolutionControls();
  grid_->ShowContainer(&editor_.WorkingCopy());
  // Runs after the label and the working copy are settled, as both decide which extras belong on
  // the pages.
  LoadStoredExtras();
}

// The actions are absent here because the grid edits them in the working copy itself. Custom
// fields and monitoring exceptions are absent too; StoreExtras handles them.
void TCTGDefinitionDialog::ControlsToEditor() {
  editor_.Label = label_->text().toStdString();
  editor_.AuxFileName = auxFile_->text().toStdString();
  editor_.UseSpecificSolutionOptions = useSpecific_->isChecked();
  editor_.IgnoreAllSolutionOptions = ignoreAll_->isChecked();
  editor_.UseSpecificCaption = useSpecific_->text().toStdString();
  if (monitoring_) editor_.MonitoringExceptionUse = monitoring_->currentIndex();
}

// Ignoring all specific options disables both controls but does not untick useSpecific_, so the
// earlier choice returns when the box is cleared again.
void TCTGDefinitionDialog::UpdateSolutionControls() {
  const bool usable = !ignoreAll_->isChecked();
  useSpecific_->setEnabled(usable);
  solutionOptions_->setEnabled(usable);
  const auto* r = dynamic_cast<const TCtgRec*>(&editor_.WorkingCopy());
  // One stored option name is enough for the Modify caption. An empty list, or a working copy that
  // is a block, gives Define.
  solutionOptions_->setText(r && !r->SolutionOptionNames.empty() ? "Modify Solution Options"
                                                                  : "Define Solution Options");
}

void TCTGDefinitionDialog::DefineSolutionOptions() {
  auto* r = dynamic_cast<TCtgRec*>(&editor_.WorkingCopy());
  if (!r) return;
  ShowSolutionOptionOverrides(r->SolutionOptionNames, r->SolutionOptionValues, "", this,
                              &TTesSolutionOptions::Values(), GetDisplaySBase());
  // The check box follows the result: it is ticked if any override remains and unticked if none
  // does. The editor's own flag is updated later by ControlsToEditor.
  useSpecific_->setChecked(!r->SolutionOptionNames.empty());
  UpdateSolutionControls();
}

// Shared by Save, OK and the question in Add New. It returns true only when the editor has saved
// the record, and the callers rely on that to decide whether they may go on.
bool TCTGDefinitionDialog::SaveWorkingCopy() {
  ControlsToEditor();
  // The custom page is checked before anything is written.
  if (const std::u16string refused = custom_->Check(); !refused.empty()) {
    KyMessageDlg(refused, KyDlgError, KyBtnOK, 0, KyResultOK, false);
    // Brings the custom page to the front, so that the refused entry is in view when the message
    // closes.
    pages_->setCurrentWidget(custom_);
    return false;
  }
  const bool saved = editor_.Save();
  // The extras follow the save because a new record can be found under its label only once it has
  // been stored.
  if (saved) StoreExtras();
  if (!saved) {
    QApplication::beep();
    // The focus moves to the check box only when specific options are in use.
    if (editor_.UseSpecificSolutionOptions) useSpecific_->setFocus();
  }
  // The label field is reset from the editor after a failed save as well as a successful one.
  label_->setText(QString::fromStdString(editor_.Label));
  return saved;
}

// Accepting depends on the save: if it fails, the dialog stays open and its size is not recorded.
// Any other result closes without saving, but still records the size for the next dialog.
void TCTGDefinitionDialog::done(int result) {
  if (result == QDialog::Accepted && !SaveWorkingCopy()) return;
  RememberedSize() = size();
  TRootDialogNonKyForm::done(result);
}

// Installs the two editors that the contingency grids call. Both run the same dialog modally on
// the stack and differ in the block argument and the kind of record.
void RegisterCTGDefinitionDialog() {
  KyCTGGridHooks().EditBlock = [](TPowerSystem& ps, TCTGElementBlock* block) {
    TCTGDefinitionDialog dialog(QApplication::activeWindow(), ps, true);
    dialog.ShowRecord(block);
    // An accepted dialog has always been saved, since done refuses to close otherwise, so
    // KyResultOK tells the caller that the record was written.
    return dialog.exec() == QDialog::Accepted ? KyResultOK : KyResultCancel;
  };
  KyCTGGridHooks().EditContingency = [](TPowerSystem& ps, TCtgRec* record) {
    TCTGDefinitionDialog dialog(QApplication::activeWindow(), ps, false);
    dialog.ShowRecord(record);
    return dialog.exec() == QDialog::Accepted ? KyResultOK : KyResultCancel;
  };
}

}  // namespace ky
