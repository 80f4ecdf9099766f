/*
 * Runs the dialog that shows and edits one interface or nomogram interface, and hooks it into
 * diagrams and case grids. The widgets hold only what is on screen: a TInterfaceDialogEditor keeps
 * the working data, ShowState copies its state into the controls, ReadEntries collects them again,
 * and ShowFlows updates just the computed texts. A typical handler calls the editor and then
 * redraws through one of these. After construction a Load method must run to fill the controls.
 * The free functions at the end create or find an interface, run the dialog modally and translate
 * its result for the callers they are registered with.
 */
#include "dialogs/interfaces/forms/InterfaceDisplayOptions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/forms/BranchLimitArrayGrid.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/forms/LabelManagerDialog.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/interfaces/InterfaceElementGrids.h"
#include "dialogs/interfaces/InterfaceRecordGrids.h"
#include "dialogs/interfaces/forms/AutoInsertInterfaces.h"
#include "dialogs/interfaces/forms/InterfaceElementOptions.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "grids/CaseElementGrids.h"
#include "grids/BranchGrids.h"
#include "grids/CaseGridPS.h"
#include "grids/forms/KyStringGridView.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/NomogramInterface.h"
#include "objects/GridLayoutContainer.h"
#include "objects/ModeFlags.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"
#include "ui/forms/MultChoice.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// Captions written with a placeholder, such as "Total ppp Flow", go through the expansion before
// they are shown.
QString Unit(const char* text) { return QString::fromStdString(ExpandCaptionPlaceholdersAnsi(text)); }

// The notices object may be absent, in which case nothing is refreshed.
void NotifyGridForms() {
  if (IKyDisplayNotices* notices = KyDisplayNotices()) notices->RefreshAllGridForms();
}

QLineEdit* ReadOnlyBox(QWidget* parent, const char* name) {
  QLineEdit* edit = NamedEdit(parent, name, true);
  edit->setAlignment(Qt::AlignRight);
  edit->setMaximumWidth(90);
  return edit;
}

}  // namespace

// Without a port from the caller, the dialog's own sinkPort_ is used. A port that is passed in is
// kept as a pointer and must outlive the dialog.
TInterfaceDisplayOptions::TInterfaceDisplayOptions(QWidget* owner, TPowerSystem& ps, int mode, IObjectDialogPort* port)
    : TRootDialogNonKyForm(owner), ps_(ps), port_(port ? port : &sinkPort_) {
  setWindowTitle(QStringLiteral("Interface Dialog"));
  setObjectName(QStringLiteral("InterfaceDisplayOptions"));
  setProperty("helpContext", 1269);
  setMinimumSize(450, 450);
  // The editor has to exist before the lines below, which take its element grid and hang callbacks
  // on it. The grid belongs to the editor; the dialog just displays it.
  editor_ = std::make_unique<TInterfaceDialogEditor>(ps, *port_, mode);
  elementDialog_ = new TInterfaceElementOptions(this, ps);
  elementDialog_->SetPort(port_);
  TElementStringGrid& grid = editor_->ElementGrid();
  // A single element dialog is created with the form and reused for each element the grid asks to
  // edit.
  grid.OnElementDialog = [this](TInterface& i, TInterfaceElement* e) {
    return RunInterfaceElementDialog(*elementDialog_, i, e);
  };
  // An element change redraws the flow texts alone. ShowState would reload the controls from the
  // editor and discard a name, number or limit that was typed but not yet saved.
  grid.OnElementsChanged = [this] { ShowFlows(); };

  // Buttons start as children of the dialog; adding one to a layout moves it to the widget that
  // layout manages.
  auto button = [this](const char* name, const QString& text) { return NamedButton(this, name, text); };
  auto* layout = new QVBoxLayout(this);

  // The name, the navigation and the interface commands.
  auto* panTop = new QWidget(this);
  panTop->setObjectName(QStringLiteral("panTop"));
  auto* top = new QGridLayout(panTop);
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(new QLabel(QStringLiteral("Name"), panTop), 0, 0);
  InterfaceLabel = new QComboBox(panTop);
  InterfaceLabel->setObjectName(QStringLiteral("InterfaceLabel"));
  // The name can be typed only in interface mode. NoInsert keeps Enter from adding the typed text
  // to the list, and removing the completer keeps Qt from finishing a new name with an existing
  // one.
  InterfaceLabel->setEditable(mode == KyInterfaceDialogInterface);
  if (mode == KyInterfaceDialogInterface) {
    InterfaceLabel->setInsertPolicy(QComboBox::NoInsert);
    InterfaceLabel->setCompleter(nullptr);
  }
  InterfaceLabel->setMinimumWidth(240);
  top->addWidget(InterfaceLabel, 0, 1);
  auto* spin = new QVBoxLayout;
  spin->setSpacing(0);
  auto* up = new QToolButton(panTop);
  up->setArrowType(Qt::UpArrow);
  up->setObjectName(QStringLiteral("SpinUp"));
  auto* down = new QToolButton(panTop);
  down->setArrowType(Qt::DownArrow);
  down->setObjectName(QStringLiteral("SpinDown"));
  for (QToolButton* b : {up, down}) {
    b->setFixedSize(18, 12);
    spin->addWidget(b);
  }
  top->addLayout(spin, 0, 2);
  btnFind = button("btnFind", QStringLiteral("Find Interface..."));
  top->addWidget(btnFind, 0, 3);
  // Groups the controls that ShowState hides or shows as one. The add, delete, link and label
  // buttons become children of this panel through its layout, so hiding it hides them even if
  // their own flag says visible.
  panNotVisibleForNomograms = new QWidget(panTop);
  panNotVisibleForNomograms->setObjectName(QStringLiteral("panNotVisibleForNomograms"));
  auto* numbers = new QGridLayout(panNotVisibleForNomograms);
  numbers->setContentsMargins(0, 0, 0, 0);
  numbers->addWidget(new QLabel(QStringLiteral("Number"), panNotVisibleForNomograms), 0, 0);
  InterfaceNum = NamedEdit(panNotVisibleForNomograms, "InterfaceNum");
  InterfaceNum->setMaximumWidth(80);
  numbers->addWidget(InterfaceNum, 0, 1);
  btnDelete = button("btnDelete", QStringLiteral("Delete Interface"));
  btnAdd = button("btnAdd", QStringLiteral("Add New Interface"));
  btnLink = button("btnLink", QStringLiteral("Link to New Interface"));
  auto* aliases = button("btnAliases", QStringLiteral("Aliases"));
  aliases->hide();
  btnLabels = button("btnLabels", QStringLiteral("Labels ..."));
  numbers->addWidget(btnAdd, 0, 2);
  numbers->addWidget(btnDelete, 0, 3);
  numbers->addWidget(btnLink, 0, 4);
  Anchored = new QCheckBox(QStringLiteral("Anchored"), panNotVisibleForNomograms);
  Anchored->setObjectName(QStringLiteral("Anchored"));
  Anchored->setChecked(true);
  numbers->addWidget(Anchored, 0, 5);
  numbers->addWidget(btnLabels, 1, 2);
  panPrimaryLabel = NamedEdit(panNotVisibleForNomograms, "panPrimaryLabel", true);
  numbers->addWidget(panPrimaryLabel, 1, 3, 1, 3);
  numbers->setColumnStretch(6, 1);
  top->addWidget(panNotVisibleForNomograms, 1, 0, 1, 5);
  top->setColumnStretch(4, 1);
  layout->addWidget(panTop);

  // Limits, flows and the monitoring direction.
  auto* middle = new QHBoxLayout;
  auto* limitsBox = new QGroupBox(Unit("Limits (ppp) "), this);
  auto* limitsLayout = new QVBoxLayout(limitsBox);
  Limits = new TBranchLimitArrayGrid(limitsBox, "");
  Limits->setObjectName(QStringLiteral("Limits"));
  limitsLayout->addWidget(Limits);
  middle->addWidget(limitsBox);
  auto* flows = new QGridLayout;
  MWBaseFlow = ReadOnlyBox(this, "MWBaseFlow");
  MWCTGFlow = ReadOnlyBox(this, "MWCTGFlow");
  MWTotalFlow = ReadOnlyBox(this, "MWTotalFlow");
  PTDFValue = ReadOnlyBox(this, "PTDFValue");
  labPTDF_OTDF = new QLabel(QStringLiteral("PTDF Value (%)"), this);
  labPTDF_OTDF->setObjectName(QStringLiteral("labPTDF_OTDF"));
  // Pairs each caption with its box, one grid row apiece. The first three labels have no object
  // name and become label0 to label2 in the loop; labPTDF_OTDF keeps the name it already has.
  const std::pair<QWidget*, QLineEdit*> rows[] = {
      {new QLabel(Unit("Noncontingent ppp Flow Contribution"), this), MWBaseFlow},
      {new QLabel(Unit("Contingent ppp Flow Contribution"), this), MWCTGFlow},
      {new QLabel(Unit("Total ppp Flow"), this), MWTotalFlow},
      {labPTDF_OTDF, PTDFValue}};
  for (int r = 0; r < 4; ++r) {
    rows[r].first->setObjectName(rows[r].first->objectName().isEmpty() ? QStringLiteral("label%1").arg(r)
                                                                        : rows[r].first->objectName());
    flows->addWidget(rows[r].first, r, 0);
    flows->addWidget(rows[r].second, r, 1);
  }
  DirectionBox = new QGroupBox(QStringLiteral("Monitoring Direction  "), this);
  DirectionBox->setObjectName(QStringLiteral("MonitorDirection"));
  auto* directionLayout = new QVBoxLayout(DirectionBox);
  // The button ids carry meaning: 0 is FROM to TO, 1 is TO to FROM. ShowState, ReadEntries and the
  // click handler depend on these values.
  Direction = new QButtonGroup(this);
  for (int k = 0; k < 2; ++k) {
    auto* radio = new QRadioButton(k == 0 ? QStringLiteral("FROM --> TO") : QStringLiteral("TO --> FROM"), DirectionBox);
    Direction->addButton(radio, k);
    directionLayout->addWidget(radio);
  }
  flows->addWidget(DirectionBox, 4, 0, 1, 2);
  BothDirections = new QCheckBox(QStringLiteral("Monitor Both Directions"), this);
  BothDirections->setObjectName(QStringLiteral("BothDirections"));
  flows->addWidget(BothDirections, 5, 0, 1, 2);
  flows->setRowStretch(6, 1);
  middle->addLayout(flows, 1);
  layout->addLayout(middle);

  // The pages.
  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  auto* elementsTab = new QWidget(Pages);
  elementsTab->setObjectName(QStringLiteral("ElementsTab"));
  auto* elementsLayout = new QVBoxLayout(elementsTab);
  auto* elementsTop = new QHBoxLayout;
  auto* identifiersBox = new QGroupBox(QStringLiteral("Element Identifiers"), elementsTab);
  auto* identifiersLayout = new QGridLayout(identifiersBox);
  Identifiers = new QButtonGroup(this);
  const char* identifierTexts[] = {"Name (Number)", "Number (Name)", "Name", "Number"};
  // The id k is cast directly to TElementIdentifiers when read, so the order of the texts must
  // follow that enumeration. The placement fills columns first: k = 1 goes to row 1, column 0, and
  // k = 2 to row 0, column 1.
  for (int k = 0; k < 4; ++k) {
    auto* radio = new QRadioButton(QString::fromLatin1(identifierTexts[k]), identifiersBox);
    Identifiers->addButton(radio, k);
    identifiersLayout->addWidget(radio, k % 2, k / 2);
  }
  elementsTop->addWidget(identifiersBox);
  panInsertElement = new QWidget(elementsTab);
  panInsertElement->setObjectName(QStringLiteral("panInsertElement"));
  auto* insertLayout = new QVBoxLayout(panInsertElement);
  btnInsert = button("btnInsert", QStringLiteral("Insert New Element"));
  btnClone = button("btnClone", QStringLiteral("Clone Elements From Another Interface"));
  insertLayout->addWidget(btnInsert);
  insertLayout->addWidget(btnClone);
  elementsTop->addWidget(panInsertElement);
  elementsTop->addStretch(1);
  elementsLayout->addLayout(elementsTop);
  gridView_ = new TKyStringGridView(grid, elementsTab);
  elementsLayout->addWidget(gridView_, 1);
  Pages->addTab(elementsTab, QStringLiteral("Interface Elements"));

  auto* opfTab = new QWidget(Pages);
  opfTab->setObjectName(QStringLiteral("OPFTab"));
  auto* opf = new QGridLayout(opfTab);
  Enforce = new QCheckBox(QStringLiteral("Enforce Interface Flow Limit"), opfTab);
  Enforce->setObjectName(QStringLiteral("Enforce"));
  opf->addWidget(Enforce, 0, 0, 1, 2);
  PercentOfLimit = ReadOnlyBox(opfTab, "PercentOfLimit");
  PresentLimit = ReadOnlyBox(opfTab, "PresentLimit");
  OPFFlow = ReadOnlyBox(opfTab, "OPFFlow");
  MarginalCost = ReadOnlyBox(opfTab, "MarginalCost");
  const std::pair<const char*, QLineEdit*> opfRows[] = {{"Percentage of Limit", PercentOfLimit},
                                                        {"Present MW Limit", PresentLimit},
                                                        {"MW Flow  on Interface", OPFFlow},
                                                        {"Limit Marginal Cost", MarginalCost}};
  for (int r = 0; r < 4; ++r) {
    opf->addWidget(new QLabel(QString::fromLatin1(opfRows[r].first), opfTab), r + 1, 0);
    opf->addWidget(opfRows[r].second, r + 1, 1);
  }
  Equality = new QCheckBox(QStringLiteral("Treat Limit as Equality Constraint"), opfTab);
  Equality->setObjectName(QStringLiteral("Equality"));
  opf->addWidget(Equality, 5, 0, 1, 2);
  auto* constraintBox = new QGroupBox(QStringLiteral("MW Flow Constraint"), opfTab);
  auto* constraintLayout = new QVBoxLayout(constraintBox);
  const char* constraintTexts[] = {"Unenforceable in Base Case (OPF)", "Unenforceable for a Contingency   ",
                                   "Binding in Base Case (OPF)", "Binding for a Contingency   "};
  // These boxes only display. They are disabled, and the third state exists so that ShowState can
  // render Grayed as partially checked.
  for (int k = 0; k < 4; ++k) {
    Constraints[k] = new QCheckBox(QString::fromLatin1(constraintTexts[k]), constraintBox);
    Constraints[k]->setTristate(true);
    Constraints[k]->setEnabled(false);
    constraintLayout->addWidget(Constraints[k]);
  }
  opf->addWidget(constraintBox, 0, 2, 6, 1);
  opf->setRowStretch(6, 1);
  opf->setColumnStretch(3, 1);
  Pages->addTab(opfTab, QStringLiteral("OPF"));

  CustomFields = new TfrmKyDataObject(TInterface::StaticClass(), Pages);
  CustomFields->setObjectName(QStringLiteral("memoTabSheet"));
  Pages->addTab(CustomFields, QStringLiteral("Custom"));
  layout->addWidget(Pages, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  btnOK = button("btnOK", QStringLiteral("OK"));
  btnSave = button("btnSave", QStringLiteral("Save"));
  btnCancel = button("btnCancel", QStringLiteral("Cancel"));
  auto* help = button("btnHelp", QStringLiteral("Help"));
  help->setEnabled(false);
  auto* print = button("btnPrint", QStringLiteral("Print"));
  for (QPushButton* b : {btnOK, btnSave, btnCancel, help, print}) bottom->addWidget(b);
  layout->addLayout(bottom);
  resize(760, 640);

  // Custom field values are not part of TInterfaceDialogEntries, so ReadEntries does not carry
  // them. The editor gets them through this hook, which writes them into the working interface and
  // returns the outcome.
  editor_->SaveExtra = [this](TInterface& working) { return CustomFields->SaveToObject(working); };

  // Reacts to a choice by the user; activated is not emitted when code changes the index. Choosing
  // the entry already shown does nothing, which avoids reloading over unsaved edits. The list
  // position is turned into a name and then looked up in the case, and a name that is no longer
  // found is ignored.
  connect(InterfaceLabel, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (filling_ || index == editor_->SelectedName()) return;
    if (index >= 0 && index < static_cast<int>(editor_->Names().size())) {
      if (TInterface* i = ps_.FindInterfaceByName(editor_->Names()[static_cast<std::size_t>(index)])) {
        editor_->Load(i, editor_->State().ShowAdd, false);
        ShowState();
      }
    }
  });
  // The combo box has a line edit only when it is editable, and that is the case in this mode
  // alone; otherwise lineEdit() is null.
  if (mode == KyInterfaceDialogInterface) {
    // The name typed and Enter: that interface, when the case has one (the key is taken
    // either way, so that Enter does not close the dialog).
    connect(InterfaceLabel->lineEdit(), &QLineEdit::returnPressed, this, [this] {
      if (editor_->GoToName(InterfaceLabel->currentText().toStdString())) ShowState();
    });
  }
  // Step reports whether it moved. If not, the dialog stays as it is and beeps. The down button
  // does the same with -1.
  connect(up, &QToolButton::clicked, this, [this] {
    if (editor_->Step(1))
      ShowState();
    else
      QApplication::beep();
  });
  connect(down, &QToolButton::clicked, this, [this] {
    if (editor_->Step(-1))
      ShowState();
    else
      QApplication::beep();
  });
  connect(btnFind, &QPushButton::clicked, this, [this] {
    // The class offered for choosing follows the dialog's mode, so a nomogram dialog searches
    // among nomogram interfaces. Null from the chooser leaves the dialog unchanged.
    const TKyObjectClass* cls = editor_->Mode() == KyInterfaceDialogNomogram ? &TNomogramInterface::StaticClass()
                                                                             : &TInterface::StaticClass();
    if (TKyObject* chosen = ChooseObjectOfClass(&ps_, cls, this); chosen && editor_->MoveToObject(chosen)) ShowState();
  });
  connect(btnAdd, &QPushButton::clicked, this, [this] { AddNewClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(btnLink, &QPushButton::clicked, this, [this] {
    LinkClick(dynamic_cast<TInterface*>(ChooseObjectOfClass(&ps_, &TInterface::StaticClass(), this)));
  });
  connect(btnInsert, &QPushButton::clicked, this, [this] { InsertElementClick(); });
  // A choice that gives no interface arrives as null through the dynamic_cast, and CloneClick
  // returns on it at once.
  connect(btnClone, &QPushButton::clicked, this, [this] {
    CloneClick(dynamic_cast<TInterface*>(ChooseObjectOfClass(&ps_, &TInterface::StaticClass(), this)));
  });
  // The choice goes to the editor immediately and not only on saving, so the display can be
  // redrawn with it.
  connect(Identifiers, &QButtonGroup::idClicked, this, [this](int id) {
    if (filling_) return;
    editor_->ChooseIdentifiers(static_cast<TElementIdentifiers>(id));
    ShowFlows();
  });
  connect(Direction, &QButtonGroup::idClicked, this, [this](int id) {
    if (filling_) return;
    // The state of the both-directions box is passed along because the editor takes the two
    // settings together; clicking that box has no handler here and its value is picked up on the
    // next direction click or by ReadEntries.
    editor_->ChooseDirection(id == 0, BothDirections->isChecked());
    ShowFlows();
  });
  connect(print, &QPushButton::clicked, this, [this] { PrintForm(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  // Both controls matter only with a diagram symbol. They start hidden, and ShowState shows them
  // when SymbolControlsVisible is set.
  btnLink->hide();
  Anchored->hide();
  connect(btnLabels, &QPushButton::clicked, this, [this] {
    // Labels are edited on the interface in the case, not on the working one, so nothing happens
    // when there is none. The primary label is reread however the label dialog was closed.
    if (TInterface* shown = editor_->CaseInterface()) {
      TfrmLabelManagerDialog labels(this, shown);
      RunModalDialog(labels);
      panPrimaryLabel->setText(ObjectLabelText(shown));
    }
  });
}

// The grid belongs to editor_, a member, and members are destroyed before the Qt base class
// deletes child widgets. Without this explicit delete the view would still exist after its grid.
TInterfaceDisplayOptions::~TInterfaceDisplayOptions() {
  // The view goes before the grid it shows.
  delete gridView_;
}

// Loads the editor first and then redraws. With a symbol, the Anchored box is also set here,
// because ShowState handles only its visibility and enabling; a later redraw therefore keeps the
// user's tick.
void TInterfaceDisplayOptions::LoadFromInterface(TInterface* interface, bool showAdd, bool fillNames,
                                                 TInterfaceObject* symbol) {
  editor_->Load(interface, showAdd, fillNames, symbol);
  if (symbol) Anchored->setChecked(editor_->State().Anchored);
  ShowState();
}

void TInterfaceDisplayOptions::LoadWithNewElements(TInterface* interface, const std::vector<TTRLine*>& branches,
                                                   bool showAdd, bool fillNames) {
  editor_->LoadWithNewElements(interface, branches, showAdd, fillNames);
  ShowState();
  // Locks the whole tab area when the case cannot be edited, which ShowState does not do as a
  // block.
  Pages->setEnabled(editor_->State().Editable);
}

// Copies the editor's state and entries into the controls, overwriting whatever was typed. The
// filling_ flag is raised meanwhile, and handlers that test it return without passing the change
// back to the editor.
void TInterfaceDisplayOptions::ShowState() {
  filling_ = true;
  const TInterfaceDialogState& s = editor_->State();
  const TInterfaceDialogEntries& e = editor_->Entries();
  InterfaceLabel->clear();
  for (const std::string& name : editor_->Names()) InterfaceLabel->addItem(Q(name));
  // The index is set before the edit text: selecting an item replaces the text of an editable
  // combo box, so the reverse order would lose the entry's name.
  InterfaceLabel->setCurrentIndex(editor_->SelectedName());
  if (InterfaceLabel->isEditable()) InterfaceLabel->setEditText(Q(e.Name));
  InterfaceNum->setText(Q(e.Number));
  Limits->SetTexts(e.Limits);
  Limits->SetEditableRow(s.Editable && s.NumberPanelVisible ? -1 : 8);
  btnAdd->setVisible(s.ShowAdd);
  btnLink->setVisible(s.SymbolControlsVisible);
  Anchored->setVisible(s.SymbolControlsVisible);
  btnLink->setEnabled(s.Editable);
  Anchored->setEnabled(s.Editable);
  // Adding and deleting both change the case, so they follow Editable; whether the add button
  // appears at all is decided separately by ShowAdd.
  for (QWidget* w : {static_cast<QWidget*>(btnAdd), static_cast<QWidget*>(btnDelete)}) w->setEnabled(s.Editable);
  btnSave->setVisible(s.SaveVisible);
  DirectionBox->setEnabled(s.DirectionEnabled);
  DirectionBox->setVisible(editor_->Mode() != KyInterfaceDialogNomogram);
  Direction->button(e.FromTo ? 0 : 1)->setChecked(true);
  BothDirections->setChecked(e.BothDirections);
  Identifiers->button(static_cast<int>(e.Identifiers))->setChecked(true);
  Enforce->setChecked(e.Enforce);
  Equality->setChecked(e.Equality);
  Enforce->setVisible(s.EnforceVisible);
  Equality->setVisible(s.EnforceVisible);
  // Enforcement needs both its own permission and an editable dialog, while its visibility depends
  // on EnforceVisible alone.
  Enforce->setEnabled(s.EnforceEnabled && s.Editable);
  Equality->setEnabled(s.EnforceEnabled && s.Editable);
  for (int k = 0; k < 4; ++k)
    Constraints[k]->setCheckState(s.Constraints[static_cast<std::size_t>(k)] == TCheckState::Grayed
                                      ? Qt::PartiallyChecked
                                      : s.Constraints[static_cast<std::size_t>(k)] == TCheckState::Checked ? Qt::Checked
                                                                                                         : Qt::Unchecked);
  panNotVisibleForNomograms->setVisible(s.NumberPanelVisible);
  panInsertElement->setVisible(s.NumberPanelVisible && s.Editable);
  // An empty caption keeps the title that is already there.
  if (!s.Caption.empty()) setWindowTitle(QString::fromStdU16String(s.Caption));
  TInterface* shown = editor_->CaseInterface();
  // When the number panel is hidden, null is passed in place of the interface, so its label text
  // is not requested. The label button likewise needs both the panel and an interface in the case.
  panPrimaryLabel->setText(ObjectLabelText(s.NumberPanelVisible ? shown : nullptr));
  btnLabels->setEnabled(shown != nullptr && s.NumberPanelVisible);
  // The fields are filled from the working interface, the same object that the SaveExtra hook
  // receives when they are written back.
  CustomFields->LoadFromObject(&editor_->Working());
  filling_ = false;
  ShowFlows();
}

// Touches only labels and read-only boxes, so it can run at any moment without disturbing unsaved
// input. When the PTDF is shown, the two contribution boxes are greyed, while the total stays
// enabled.
void TInterfaceDisplayOptions::ShowFlows() {
  const TInterfaceFlowTexts t = editor_->Flows();
  MWBaseFlow->setText(Q(t.NonContingent));
  MWCTGFlow->setText(Q(t.Contingent));
  MWTotalFlow->setText(Q(t.Total));
  PTDFValue->setText(Q(t.PTDF));
  labPTDF_OTDF->setText(QString::fromStdU16String(
      GetBmcText("InterOpt", t.ShowsPTDF ? "KYS_Cap_PTDFValue" : "KYS_Cap_OTDFValue")));
  MWBaseFlow->setEnabled(!t.ShowsPTDF);
  MWCTGFlow->setEnabled(!t.ShowsPTDF);
  PercentOfLimit->setText(Q(t.Percentage));
  PresentLimit->setText(Q(t.PresentLimit));
  OPFFlow->setText(Q(t.Flow));
  MarginalCost->setText(Q(t.MarginalCost));
}

TInterfaceDialogEntries TInterfaceDisplayOptions::ReadEntries() const {
  // Starts from the editor's entries so that a field without a control here keeps its value.
  TInterfaceDialogEntries e = editor_->Entries();
  e.Name = InterfaceLabel->currentText().toStdString();
  e.Number = InterfaceNum->text().toStdString();
  e.Limits = Limits->Texts();
  // With no button checked, checkedId() is -1, which differs from 1 and so reads as FROM to TO.
  // The identifiers are treated differently: -1 leaves the editor's value in place.
  e.FromTo = Direction->checkedId() != 1;
  e.BothDirections = BothDirections->isChecked();
  if (Identifiers->checkedId() >= 0) e.Identifiers = static_cast<TElementIdentifiers>(Identifiers->checkedId());
  e.Enforce = Enforce->isChecked();
  e.Equality = Equality->isChecked();
  return e;
}

// A refused save returns false and leaves the controls as typed, so the user can correct them.
// After a successful one the controls are reloaded from the editor and the grid forms are told to
// refresh.
bool TInterfaceDisplayOptions::SaveClick() {
  if (!editor_->Save(ReadEntries())) return false;
  ShowState();
  NotifyGridForms();
  return true;
}

// In nomogram mode, or when the case may not be written, OK closes without saving. Otherwise the
// dialog closes only if the save succeeds and the entries, reread after SaveClick has reloaded the
// controls, pass validation; a failure of either keeps it open.
void TInterfaceDisplayOptions::OkClick() {
  if (editor_->Mode() != KyInterfaceDialogInterface || !DialogWritesCase(ps_)) {
    accept();
    return;
  }
  if (SaveClick() && editor_->ValidateEntries(ReadEntries(), false)) accept();
}

// The entries on screen are handed to the editor before ShowState replaces them with those of the
// new interface. The editor's answer decides whether typing continues in the limits or in the
// name.
void TInterfaceDisplayOptions::AddNewClick() {
  const TAddFocus focus = editor_->AddNewInterface(ReadEntries());
  ShowState();
  NotifyGridForms();
  if (focus == TAddFocus::Limits)
    Limits->setFocus();
  else
    InterfaceLabel->setFocus();
}

// A true result means there is no interface left to show, so the dialog closes as rejected. The
// other grid forms are notified in both cases.
void TInterfaceDisplayOptions::DeleteClick() {
  const bool none = editor_->DeleteInterface();
  NotifyGridForms();
  if (none)
    reject();
  else
    ShowState();
}

void TInterfaceDisplayOptions::CloneClick(const TInterface* source) {
  if (!source) return;
  editor_->CloneFrom(*source);
  ShowState();
}

void TInterfaceDisplayOptions::InsertElementClick() { editor_->ElementGrid().DoInsert(); }

// The display is redrawn only if the editor reports that the link was made.
void TInterfaceDisplayOptions::LinkClick(TInterface* picked) {
  if (editor_->LinkToInterface(picked)) ShowState();
}

// QDialog routes both accept() and reject() through here, so the editor is closed once for OK,
// Cancel and Escape alike. It happens before the base class ends the dialog, and the grids are
// refreshed whatever the result.
void TInterfaceDisplayOptions::done(int result) {
  editor_->Close();
  NotifyGridForms();
  TRootDialogNonKyForm::done(result);
}

// The interface is created before the dialog opens, and the branches are then offered to it as new
// elements. The list may be empty. The return value is the QDialog result code.
int CreateInterfaceFromSelection(QWidget* owner, TPowerSystem& ps, const std::vector<TTRLine*>& branches) {
  TInterface* made = TInterfaceDialogEditor::CreateInterface(ps);
  TInterfaceDisplayOptions dialog(owner, ps, KyInterfaceDialogInterface);
  dialog.LoadWithNewElements(made, branches, true, true);
  return RunModalDialog(dialog);
}

int ShowInterfaceSymbolDialog(QWidget* owner, TPowerSystem& ps, TInterfaceObject& symbol, IObjectDialogPort* port) {
  TInterface* interface = symbol.LinkedInterface();
  // A symbol without an interface gets a new one only outside run mode and in a case that may be
  // written. Otherwise the function returns Rejected and no dialog appears.
  if (!interface && !IsRunMode() && DialogWritesCase(ps)) interface = TInterfaceDialogEditor::CreateInterface(ps);
  if (!interface) return QDialog::Rejected;
  TInterfaceDisplayOptions dialog(owner, ps, KyInterfaceDialogInterface, port);
  // The Add button is offered unless this is the symbol's first edit: FirstEdit true gives showAdd
  // false.
  dialog.LoadFromInterface(interface, !symbol.FirstEdit, true, &symbol);
  const int result = RunModalDialog(dialog);
  // The anchoring belongs to the symbol and is applied only on acceptance. The box can still be
  // read here because the closed dialog lives until the function returns.
  if (result == QDialog::Accepted) ApplyInterfaceSymbolAnchored(symbol, dialog.Anchored->isChecked());
  return result;
}

void RegisterInterfaceDialogs() {
  // The hooks must be installed once. A second pass would capture this function's own ShowDialog
  // handler as the previous one and add a needless link to the chain.
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The interface symbol of a case diagram opens its interface's dialog in either mode.
  RegisterSymbolDialog(TInterfaceObject::StaticClass(), [](TScreenObject& symbol) {
    // Both the cast and the search for the symbol's case can give null; the result is then false
    // and no dialog is opened.
    auto* interfaceSymbol = dynamic_cast<TInterfaceObject*>(&symbol);
    TPowerSystem* ps = interfaceSymbol ? CaseOfSymbolWindow(symbol) : nullptr;
    return ps && ShowInterfaceSymbolDialog(QApplication::activeWindow(), *ps, *interfaceSymbol) == QDialog::Accepted;
  });
  // Answers with the position in the choice list: 0 for the name alone, 1 for the name with the
  // number. Cancelling, or a negative index, gives no value, which callers can tell apart from
  // choice 0.
  KyContingencyNamingQuestion() = []() -> std::optional<int> {
    TfrmMultipleChoice choice(QApplication::activeWindow());
    choice.SetChoices({{u"Interface Name"}, {u"Interface Name (Number)"}});
    choice.SetUseRadioGroup(true);
    choice.SetCaptionAndExplanation(
        QString::fromStdU16String(GetBmcText("LisInter", "KYS_BMC_ChooseContingencyNaming:1")),
        QString::fromStdU16String(GetBmcText("LisInter", "KYS_BMC_ChooseContingencyNaming:2")));
    choice.SetChoiceIndex(0);
    if (RunModalDialog(choice) != QDialog::Accepted) return std::nullopt;
    const int index = choice.GetChoiceIndex();
    return index >= 0 ? std::optional<int>(index) : std::nullopt;
  };
  // The earlier handler is captured before the assignment replaces it, so requests not handled
  // here can be passed on. Reading the hook inside the lambda instead would make it call itself.
  KyCaseGridHooks().ShowDialog = [previous = KyCaseGridHooks().ShowDialog](const TKyCaseDialogRequest& request) {
    if (request.Dialog == case_dialog::InterfaceDialog && request.Case) {
      // The record may be null or of another class; interface is then null and the request becomes
      // one for a new interface, started with no branches.
      auto* interface = dynamic_cast<TInterface*>(request.Record);
      // The mode follows the record's actual class, so a nomogram interface opens the dialog in
      // its nomogram form.
      const int mode = dynamic_cast<TNomogramInterface*>(interface) ? KyInterfaceDialogNomogram
                                                                     : KyInterfaceDialogInterface;
      if (!interface) {
        std::vector<TTRLine*> none;
        return CreateInterfaceFromSelection(QApplication::activeWindow(), *request.Case, none) == QDialog::Accepted
                   ? KyResultOK
                   : KyResultCancel;
      }
      TInterfaceDisplayOptions dialog(QApplication::activeWindow(), *request.Case, mode);
      dialog.LoadFromInterface(interface, true, true);
      return RunModalDialog(dialog) == QDialog::Accepted ? KyResultOK : KyResultCancel;
    }
    if (request.Dialog == case_dialog::NewInterfaceFromBranches && request.Case) {
      // Records that are not branches are skipped: three records with two branches among them pass
      // on two. With no branches at all, the dialog still opens on a new interface.
      std::vector<TTRLine*> branches;
      for (TKyObject* record : request.Records)
        if (auto* branch = dynamic_cast<TTRLine*>(record)) branches.push_back(branch);
      return CreateInterfaceFromSelection(QApplication::activeWindow(), *request.Case, branches) == QDialog::Accepted
                 ? KyResultOK
                 : KyResultCancel;
    }
    if (request.Dialog == "Auto Insertion of Interfaces" && request.Case) {
      TMessageSinkDialogPort port;
      // A result of 0 still counts as OK; a negative one is reported as cancelled.
      return RunAutoInsertInterfaces(QApplication::activeWindow(), *request.Case, port) >= 0 ? KyResultOK
                                                                                            : KyResultCancel;
    }
    // Reached by other dialog requests and by those that carry no case. Without an earlier handler
    // the answer is cancel.
    return previous ? previous(request) : KyResultCancel;
  };
}

}  // namespace ky
