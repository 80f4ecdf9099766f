/*
 * Builds two settings dialogs by hand and wraps them in functions that show them and then store or
 * run. The path is the same each time: values are computed from the process's settings or the
 * window, LoadValues copies them into the controls, exec shows the dialog, and after OK Values
 * reads the controls back. Cancel leaves before anything is stored or run. On Tautolinedlg,
 * LoadValues has to come before Values, because the loaded struct is the base of the result. One
 * opener for the default drawing values is held for the whole process and picked up by each
 * Tautolinedlg as it is built.
 */
#include "oneline/autoinsert/forms/AutoInsertDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "oneline/autoinsert/forms/AutoInsertControls.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DefaultDrawingValues.h"

namespace ky {

namespace {

using autoinsert_forms::Named;
using autoinsert_forms::OkCancel;
using autoinsert_forms::RealEdit;

QCheckBox* Box(const char* name, const char* caption) { return Named(new QCheckBox(QString::fromUtf8(caption)), name); }

// The hourglass for the length of a run.
class TBusyCursor {
 public:
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair to
  // a scope gives that on every return and when the run throws.
  TBusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  // A copy would restore twice for one set and pop an override cursor that some outer code had put
  // there.
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace

namespace {
// The function object is created on the first call, so an opener can be installed early without
// depending on the order of static initialisation. It is empty until then, and callers get a
// reference, so the setter and the dialogs work on the same object.
std::function<void(QWidget*)>& AutoInsertDialogsDefaultDrawingOpener() {
  static std::function<void(QWidget*)> open;
  return open;
}
}  // namespace

// ---- Tautolinedlg ----

Tautolinedlg::Tautolinedlg(QWidget* owner) : TRootDialogForm(owner) {
  setWindowTitle(QStringLiteral("Automatic Insertion of Transmission Lines"));
  auto* layout = new QVBoxLayout(this);
  // Hidden controls take no room: the form shrinks around what shows.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  panKVDependent = Named(new QWidget, "panKVDependent");
  auto* kv = new QHBoxLayout(panKVDependent);
  kv->setContentsMargins(0, 0, 0, 0);
  rseMinKV = RealEdit("rseMinKV", 9999999, 0);
  Button1 = Named(new QPushButton(QStringLiteral("Default Drawing Values")), "Button1");
  Button1->hide();
  // The opener is looked up at the click, not when connecting, so SetDefaultDrawingOpener can
  // replace it later without a new connection.
  connect(Button1, &QPushButton::clicked, this, [this] {
    if (openDefaults_) openDefaults_();
  });
  kv->addWidget(new QLabel(QStringLiteral("Minimum KV Level")));
  kv->addWidget(rseMinKV);
  kv->addStretch();
  kv->addWidget(Button1);
  layout->addWidget(panKVDependent);

  panNoKVDependent = Named(new QWidget, "panNoKVDependent");
  auto* general = new QVBoxLayout(panNoKVDependent);
  general->setContentsMargins(0, 0, 0, 0);
  chkAISelected = Box("chkAISelected", "Use Only Selected Buses/Substations");
  InsEquiv = Box("InsEquiv", "Insert Equivalenced Objects");
  InsertTextFields = Box("InsertTextFields", "Insert Text Fields");
  for (QCheckBox* box : {chkAISelected, InsEquiv, InsertTextFields}) general->addWidget(box);
  BusTies = Named(new QGroupBox(QStringLiteral("Identifying Bus Ties")), "BusTies");
  auto* ties = new QVBoxLayout(BusTies);
  auto* impedance = new QFormLayout;
  MaxBTBI = Named(new QLineEdit, "MaxBTBI");
  impedance->addRow(QStringLiteral("Maximum P.U. Impedance for Bus Ties"), MaxBTBI);
  ties->addLayout(impedance);
  NoBTBStubs = Box("NoBTBStubs", "Do not insert stubs for bus ties");
  OneCB = Box("OneCB", "Only insert a single circuit breaker");
  ties->addWidget(NoBTBStubs);
  ties->addWidget(OneCB);
  general->addWidget(BusTies);
  cbALINoPieIfLimitIsZero = Box("cbALINoPieIfLimitIsZero", "Insert Pie Chart for Lines with no Limit and Bus Ties");
  cbAutoInsertMSLines = Box("cbAutoInsertMSLines", "Insert Multi Section Lines");
  general->addWidget(cbALINoPieIfLimitIsZero);
  general->addWidget(cbAutoInsertMSLines);
  layout->addWidget(panNoKVDependent);

  layout->addWidget(Named(OkCancel(this), "Panel1"));
  // The lambda holds its own copy of the opener. Installing another one for the program later
  // changes the dialogs built after that, not this one.
  if (const auto& open = AutoInsertDialogsDefaultDrawingOpener()) SetDefaultDrawingOpener([this, open] { open(this); });
}

void Tautolinedlg::LoadValues(const TAutoLineDialogValues& v) {
  // Kept whole because the caption and the visible and enabled flags can't be read back from the
  // controls; Values starts from this copy.
  loaded_ = v;
  setWindowTitle(QString::fromStdU16String(v.Caption));
  // Hides the label, the edit and Button1 together. Button1 also has a visibility of its own, so
  // showing the panel does not bring the button up without an opener.
  panKVDependent->setVisible(v.KVDependentVisible);
  // The edit has no decimals and a range of 0 to 9999999, so a level of 68.6 shows as 69 and
  // Values then returns 69.
  rseMinKV->setValue(v.MinKV);
  chkAISelected->setChecked(v.UseOnlySelected);
  chkAISelected->setEnabled(v.SelectionEnabled);
  InsEquiv->setChecked(v.InsertEquivalenced);
  // The tick is set whether or not the box shows, so a hidden box hands its loaded state back
  // through Values.
  InsEquiv->setVisible(v.EquivalencedVisible);
  InsEquiv->setEnabled(v.EquivalencedEnabled);
  InsertTextFields->setChecked(v.InsertTextFields);
  InsertTextFields->setVisible(v.TextFieldsVisible);
  BusTies->setVisible(v.BusTiesVisible);
  MaxBTBI->setText(QString::fromStdString(v.MaxBusTieImpedance));
  NoBTBStubs->setChecked(v.NoBusTieStubs);
  OneCB->setChecked(v.OneBusTieBreaker);
  OneCB->setVisible(v.OneBusTieBreakerVisible);
  cbALINoPieIfLimitIsZero->setVisible(v.PieForNoLimitVisible);
  cbALINoPieIfLimitIsZero->setChecked(v.PieForNoLimit);
  cbAutoInsertMSLines->setVisible(v.MSLinesVisible);
  cbAutoInsertMSLines->setChecked(v.InsertMSLines);
}

TAutoLineDialogValues Tautolinedlg::Values() const {
  TAutoLineDialogValues v = loaded_;
  // The narrowing loses nothing: the edit holds whole numbers up to 9999999, and a float is exact
  // for whole numbers up to 16777216.
  v.MinKV = static_cast<float>(rseMinKV->value());
  v.UseOnlySelected = chkAISelected->isChecked();
  v.InsertEquivalenced = InsEquiv->isChecked();
  v.InsertTextFields = InsertTextFields->isChecked();
  // Goes back as the text typed; nothing here parses it or checks its range.
  v.MaxBusTieImpedance = MaxBTBI->text().toStdString();
  v.NoBusTieStubs = NoBTBStubs->isChecked();
  v.OneBusTieBreaker = OneCB->isChecked();
  v.PieForNoLimit = cbALINoPieIfLimitIsZero->isChecked();
  v.InsertMSLines = cbAutoInsertMSLines->isChecked();
  return v;
}

void Tautolinedlg::SetProgramDefaultDrawingOpener(std::function<void(QWidget* owner)> open) {
  AutoInsertDialogsDefaultDrawingOpener() = std::move(open);
}

void Tautolinedlg::SetDefaultDrawingOpener(std::function<void()> open) {
  openDefaults_ = std::move(open);
  // An empty function counts as no opener, so passing one hides the button again.
  Button1->setVisible(static_cast<bool>(openDefaults_));
}

// ---- TAutoInfDlg ----

TAutoInfDlg::TAutoInfDlg(QWidget* owner) : TRootDialogForm(owner) {
  setWindowTitle(QStringLiteral("Automatic Insertion of Interface Objects"));
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  Options = Named(new QGroupBox(QStringLiteral("Options")), "Options");
  auto* options = new QFormLayout(Options);
  InsertIFPC = Box("InsertIFPC", "Insert Pie Charts on Interfaces");
  options->addRow(InsertIFPC);
  PieChartSize = RealEdit("PieChartSize", 9999999, 2);
  options->addRow(QStringLiteral("Default Size of Interface Pie Charts   "), PieChartSize);
  NotShown = Named(new QLineEdit, "NotShown");
  NotShown->setReadOnly(true);
  options->addRow(QStringLiteral("Number of Interfaces not Shown "), NotShown);
  layout->addWidget(Options);
  // A new size asks for pies.
  connect(PieChartSize, &QDoubleSpinBox::valueChanged, this, [this] {
    // Tells a size the user entered from the one loaded. The signal comes with changes made by
    // code too, which is why LoadValues blocks it.
    sizeModified_ = true;
    InsertIFPC->setChecked(true);
  });

  GroupBox1 = Named(new QGroupBox(QStringLiteral("Auto Insert Interface Types")), "GroupBox1");
  auto* kinds = new QFormLayout(GroupBox1);
  chkAreaZone = Box("chkAreaZone", "Area to Area or Zone to Zone Interfaces");
  chkLines = Box("chkLines", "Line/Transformer Interfaces  ");
  chkAreaZone->setChecked(true);
  chkLines->setChecked(true);
  kinds->addRow(chkAreaZone);
  kinds->addRow(chkLines);
  eMinLength = RealEdit("eMinLength", 9999999, 2);
  kinds->addRow(QStringLiteral("Minimum Length of Line/Transfomer Interfaces    "), eMinLength);
  layout->addWidget(GroupBox1);

  layout->addWidget(Named(OkCancel(this), "bottomPanel"));
}

void TAutoInfDlg::LoadValues(const TAutoInterfaceDialogValues& v) {
  NotShown->setText(QString::fromStdString(v.NotShown));
  {
    // Loading a size must not act like typing one, which would tick InsertIFPC and mark the size
    // as modified. The inner braces end the block right after setValue, so later edits signal
    // again.
    const QSignalBlocker quiet(PieChartSize);
    PieChartSize->setValue(v.PieChartSize);
  }
  InsertIFPC->setChecked(v.InsertPies);
  eMinLength->setValue(v.MinimumLength);
  // Each load starts afresh: only edits made after it count as a change of size.
  sizeModified_ = false;
}

TAutoInterfaceDialogValues TAutoInfDlg::Values() const {
  TAutoInterfaceDialogValues v;
  v.NotShown = NotShown->text().toStdString();
  v.PieChartSize = PieChartSize->value();
  v.InsertPies = InsertIFPC->isChecked();
  v.MinimumLength = eMinLength->value();
  return v;
}

// ---- The commands ----

TAutoInsertCounts AutoInsertWithDialog(QWidget* owner, TKyForm& window, TAutoInsertCommand command, bool showDialog) {
  // Without a case there is nothing to insert into, so the dialog isn't shown either and the
  // counts come back empty.
  if (!window.GetPowerSystem()) return {};
  if (showDialog) {
    Tautolinedlg dialog(owner);
    dialog.LoadValues(AutoLineDialogValues(command, KyAutoInsertSettings(), SelectedBusAndSubstationSymbols(window)));
    if (dialog.exec() != QDialog::Accepted) return {};
    // The run below gets only the window and the command, so the choices must be in the settings
    // before it starts. With showDialog false it runs without storing anything first.
    StoreAutoLineDialogValues(command, dialog.Values(), KyAutoInsertSettings());
  }
  // Created after the dialog has closed, so the hourglass covers the run alone.
  const TBusyCursor busy;
  return RunAutoInsertCommand(window, command);
}

bool AutoInsertOptionsDialog(QWidget* owner, const std::u16string& caption) {
  // The selection count is passed as 0 because no window is involved here. The caption has to be
  // replaced before LoadValues, which sets the window title from it.
  TAutoLineDialogValues values = AutoLineDialogValues(TAutoInsertCommand::Lines, KyAutoInsertSettings(), 0);
  values.Caption = caption;
  Tautolinedlg dialog(owner);
  dialog.LoadValues(values);
  if (dialog.exec() != QDialog::Accepted) return false;
  StoreAutoLineDialogValues(TAutoInsertCommand::Lines, dialog.Values(), KyAutoInsertSettings());
  return true;
}

bool ResetStubsDialog(QWidget* owner, bool hasSelection) {
  Tautolinedlg dialog(owner);
  dialog.LoadValues(StubResetDialogValues(KyAutoInsertSettings(), hasSelection));
  if (dialog.exec() != QDialog::Accepted) return false;
  StoreStubResetDialogValues(dialog.Values(), KyAutoInsertSettings());
  return true;
}

int ResetStubLocationsWithDialog(QWidget* owner, TKyForm& window) {
  // The dialog is handed over as a callback, so ResetStubLocations decides when to ask and
  // supplies hasSelection; false from the callback means the user cancelled.
  const int reset =
      ResetStubLocations(window, [owner](bool hasSelection) { return ResetStubsDialog(owner, hasSelection); });
  if (reset > 0) window.RepaintView();
  return reset;
}

int AutoInsertInterfacesWithDialog(QWidget* owner, TKyForm& window, bool showDialog) {
  if (!window.GetPowerSystem()) return 0;
  double pieSize = DefaultInterfacePieSize(KyDefaultDrawingValues());
  double minimumLength = 0;
  if (showDialog) {
    TAutoInfDlg dialog(owner);
    dialog.LoadValues(AutoInterfaceDialogValues(InterfacesNotShown(window), pieSize));
    if (dialog.exec() != QDialog::Accepted) return 0;
    const TAutoInterfaceDialogValues chosen = dialog.Values();
    // The edit shows two decimals, so a default of 1.234 reads back as 1.23 though nobody touched
    // it. The modified flag separates that from a real edit, and the unrounded default is passed
    // along with it.
    pieSize = InterfacePieSizeFromDialog(chosen, dialog.PieChartSizeModified(), pieSize);
    minimumLength = chosen.MinimumLength;
  }
  const TBusyCursor busy;
  return AutoInsertInterfaces(window, pieSize, minimumLength);
}

}  // namespace ky
