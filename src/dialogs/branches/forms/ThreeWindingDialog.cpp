/*
 * Edits one three-winding transformer as text and hands the entries to the case together with the
 * texts that were loaded, so that changes can be told from untouched values. LoadTransformer
 * decides which controls are editable and ends in Remember, which stores the transformer's key,
 * fills the controls and takes the snapshot. No pointer to the transformer is kept: Shown searches
 * the case by the key each time. Apply and SetXFsClick read the controls through Texts and call
 * Remember again after a successful write, so key and snapshot follow the case.
 */
#include "dialogs/branches/forms/ThreeWindingDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>
#include <utility>
#include <vector>

#include "case/PowerSystem.h"
#include "dialogs/branches/ThreeWindingGrid.h"
#include "dialogs/branches/forms/Insert3WXFDialog.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/forms/ModalRunner.h"
#include "grids/forms/KyStringGridView.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "objects/ModeFlags.h"

namespace ky {

namespace {

// A group of labelled edits in one column.
QGroupBox* EditGroup(QWidget* parent, const char* title, std::initializer_list<std::pair<const char*, const char*>> edits,
                     bool readOnly = false) {
  // The names given here become the object names by which Edit finds the controls, so they must
  // stay in step with TextFields and LoadTransformer.
  auto* box = new QGroupBox(title, parent);
  auto* grid = new QGridLayout(box);
  int row = 0;
  for (const auto& [caption, name] : edits) {
    grid->addWidget(new QLabel(caption, box), row, 0);
    QLineEdit* edit = NamedEdit(box, name, readOnly);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance("-0000.000000") + 12);
    grid->addWidget(edit, row, 1);
    ++row;
  }
  return box;
}

}  // namespace

TXF3WindDlg::TXF3WindDlg(TPowerSystem& ps, QWidget* owner) : QDialog(owner), ps_(ps) {
  setObjectName("TXF3WindDlg");
  setWindowTitle("Three Winding Transformer Information");
  setProperty("helpContext", 1246);
  auto* outer = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  outer->addWidget(pages_);
  auto* information = new QWidget(pages_);
  auto* top = new QVBoxLayout(information);
  top->addWidget(new QLabel("Note: The per-unit values for impedance and tap are on the SYSTEM base.", information));
  top->addWidget(new QLabel("Changes to the impedance values should be made assuming the system base.", information));

  auto* idRow = new QHBoxLayout;
  idRow->addWidget(new QLabel("Circuit ID", this));
  QLineEdit* id = NamedEdit(this, "IDEdit");
  id->setMaxLength(2);
  id->setFixedWidth(id->fontMetrics().horizontalAdvance("WWW") + 12);
  idRow->addWidget(id);
  status_ = new QCheckBox("Status", this);
  status_->setObjectName("Status");
  idRow->addWidget(status_);
  idRow->addStretch();
  top->addLayout(idRow);

  auto* windings = new QGridLayout;
  windings->addWidget(EditGroup(this, "Primary Winding",
                                {{"Bus Num", "PriNumEdit"}, {"Nom kV", "PriNomKV"}, {"Fixed Tap", "PriFTap"}, {"LTC", "PriLTC"}}),
                      0, 0);
  windings->addWidget(
      EditGroup(this, "Secondary Winding", {{"Bus Num", "SecNumEdit"}, {"Nom kV", "SecNomKV"}, {"Fixed Tap", "SecFTap"}}), 0, 1);
  windings->addWidget(
      EditGroup(this, "Tertiary Winding", {{"Bus Num", "TerNumEdit"}, {"Nom kV", "TerNomKV"}, {"Fixed Tap", "TerFTap"}}), 0, 2);
  auto* star = EditGroup(this, "Star Bus (Internal Node)", {{"Bus Num", "StarNumEdit"}});
  // The cast holds because EditGroup always installs a QGridLayout. Its single entry fills row 0,
  // so voltage and angle take rows 1 and 2.
  auto* starGrid = static_cast<QGridLayout*>(star->layout());
  starGrid->addWidget(new QLabel("Voltage", star), 1, 0);
  starGrid->addWidget(NamedEdit(star, "StarVolt", true), 1, 1);
  starGrid->addWidget(new QLabel("Angle", star), 2, 0);
  starGrid->addWidget(NamedEdit(star, "StarAngle", true), 2, 1);
  windings->addWidget(star, 0, 3);
  top->addLayout(windings);

  setXFs_ = new QPushButton("Set Two-Winding Equivalent Transformers", this);
  setXFs_->setObjectName("SetXFsBtn");
  top->addWidget(setXFs_, 0, Qt::AlignLeft);

  auto* pairs = new QHBoxLayout;
  pairs->addWidget(EditGroup(this, "Primary-Secondary Impedance", {{"R", "PriR"}, {"X", "PriX"}}));
  pairs->addWidget(EditGroup(this, "Secondary-Tertiary Impedance", {{"R", "SecR"}, {"X", "SecX"}}));
  pairs->addWidget(EditGroup(this, "Tertiary-Primary Impedance", {{"R", "TerR"}, {"X", "TerX"}}));
  pairs->addWidget(EditGroup(this, "Transformer Parameters",
                             {{"Magnetizing Conductance (G)", "magG"}, {"Magnetizing Susceptance (B)", "magB"}}));
  top->addLayout(pairs);
  auto* windingBox = new QGroupBox("Mathematically equivalent two-winding transformers", information);
  auto* wl = new QVBoxLayout(windingBox);
  // The grid gets a callback instead of a pointer, so it meets the transformer the key finds at
  // the time of the call, or null when there is none.
  windingGrid_ = std::make_unique<T3WXFStringGrid>(&ps_, [this] { return Shown(); });
  windingGrid_->AfterConstruction();
  windingView_ = new TKyStringGridView(*windingGrid_, windingBox);
  windingView_->setObjectName("WindingGrid");
  // The two-line heading, three windings and the scroll bar.
  windingView_->setMinimumHeight(windingView_->verticalHeader()->defaultSectionSize() * 7);
  wl->addWidget(windingView_);
  top->addWidget(windingBox, 1);
  pages_->addTab(information, "Information");
  customPage_ = new QWidget(pages_);
  auto* cl = new QVBoxLayout(customPage_);
  custom_ = new TfrmKyDataObject(T3WXFormer::StaticClass(), customPage_);
  cl->addWidget(custom_);
  pages_->addTab(customPage_, "Custom");

  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(QDialogButtonBox::Ok);
  save_ = buttons->addButton("Save", QDialogButtonBox::ApplyRole);
  auto* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  buttons->addButton(QDialogButtonBox::Help);
  auto* close = buttons->addButton("Close", QDialogButtonBox::RejectRole);
  outer->addWidget(buttons);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  connect(ok, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(save_, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(setXFs_, &QPushButton::clicked, this, [this] { SetXFsClick(); });
  // The clicked signal comes from the user only; setChecked in Show does not emit it, so loading a
  // transformer does not write its status back.
  connect(status_, &QCheckBox::clicked, this, [this](bool closed) { StatusClick(closed); });
}

// For an existing transformer the status goes to the case at once, without waiting for Save. The
// loaded status moves with it, so a later Apply passes the new state as the loaded one.
void TXF3WindDlg::StatusClick(bool closed) {
  T3WXFormer* xf = Shown();
  if (!xf) return;  // a transformer still to be set takes the box with the other entries
  Set3WWindingStatus(ps_, *xf, closed);
  loadedStatus_ = closed;
  windingGrid_->Reload();
}

TXF3WindDlg::~TXF3WindDlg() {
  // The view refers to the grid: it goes first.
  delete windingView_;
}

QLineEdit* TXF3WindDlg::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

// Finds the transformer by its three bus numbers and circuit, or returns null when none was loaded
// or the key no longer matches. The order of the buses counts: a key of 1, 2, 3 does not find a
// transformer keyed 2, 1, 3.
T3WXFormer* TXF3WindDlg::Shown() const {
  if (!hasKey_) return nullptr;
  for (const auto& xf : ps_.ThreeWindingXFs()) {
    int p = 0, s = 0, t = 0;
    std::string c;
    xf->GetKeys(p, s, t, c);
    if (p == keyPrimary_ && s == keySecondary_ && t == keyTertiary_ && c == keyCircuit_) return xf.get();
  }
  return nullptr;
}

// Makes xf the transformer the dialog stands for; null leaves it without one, and hasKey_ then
// keeps Shown from using the old key values. The key is set before the grid reloads because the
// grid's callback searches by it. Everything typed but not yet applied is replaced, the custom
// page included.
void TXF3WindDlg::Remember(const T3WXFormer* xf) {
  hasKey_ = xf != nullptr;
  if (xf) xf->GetKeys(keyPrimary_, keySecondary_, keyTertiary_, keyCircuit_);
  const T3WDialogTexts t = Load3WDialogTexts(xf);
  Show(t);
  Remember3WDialogTexts(t, loaded_);
  loadedStatus_ = t.Status;
  control_ = Insert3WXFValuesOf(xf);
  custom_->LoadFromObject(xf);
  windingGrid_->Reload();
}

void TXF3WindDlg::LoadTransformer(int index) {
  // Run mode: the buses and taps stay as they are and the windings are not re-created; the
  // base-case and difference views write nothing at all.
  const bool writes = DialogWritesCase(ps_);
  const bool run = IsRunMode();
  for (const char* name : {"PriNumEdit", "SecNumEdit", "TerNumEdit", "PriNomKV", "SecNomKV", "TerNomKV", "PriFTap",
                           "SecFTap", "TerFTap", "PriLTC", "StarNumEdit"})
    Edit(name)->setReadOnly(run || !writes);
  for (const char* name : {"IDEdit", "PriR", "PriX", "SecR", "SecX", "TerR", "TerX", "magG", "magB"})
    Edit(name)->setReadOnly(!writes);
  status_->setEnabled(writes);
  custom_->setEnabled(writes);
  setXFs_->setVisible(!run && writes);
  save_->setVisible(writes);
  // A negative index opens the dialog without a transformer, and Apply then takes the path that
  // may create one.
  Remember(index >= 0 ? ps_.GetThreeWindingXF(index) : nullptr);
}

namespace {

// The dialog's text entries by control name.
std::vector<std::pair<const char*, std::string*>> TextFields(T3WDialogTexts& t) {
  // The pointers lead into t, so the list must not outlive it. In the pair arrays index 0 is
  // primary-secondary, 1 secondary-tertiary and 2 tertiary-primary. Texts and Show both walk this
  // one list, so an entry added here is read and shown alike, but it needs an edit of the same
  // name because the result of Edit is used unchecked.
  return {{"IDEdit", &t.ID},           {"PriNumEdit", &t.BusNum[0]},  {"SecNumEdit", &t.BusNum[1]},
          {"TerNumEdit", &t.BusNum[2]}, {"PriNomKV", &t.NomKV[0]},     {"SecNomKV", &t.NomKV[1]},
          {"TerNomKV", &t.NomKV[2]},    {"PriFTap", &t.FixedTap[0]},   {"SecFTap", &t.FixedTap[1]},
          {"TerFTap", &t.FixedTap[2]},  {"PriLTC", &t.LTC},            {"StarNumEdit", &t.StarNum},
          {"StarVolt", &t.StarVolt},    {"StarAngle", &t.StarAngle},   {"PriR", &t.Pairs.R[0]},
          {"SecR", &t.Pairs.R[1]},      {"TerR", &t.Pairs.R[2]},       {"PriX", &t.Pairs.X[0]},
          {"SecX", &t.Pairs.X[1]},      {"TerX", &t.Pairs.X[2]},       {"magG", &t.MagG},
          {"magB", &t.MagB}};
}

}  // namespace

T3WDialogTexts TXF3WindDlg::Texts() const {
  T3WDialogTexts t;
  for (const auto& [name, text] : TextFields(t)) *text = EditText(Edit(name));
  t.Status = status_->isChecked();
  return t;
}

void TXF3WindDlg::Show(const T3WDialogTexts& shown) {
  // TextFields needs a writable object, hence the copy.
  T3WDialogTexts t = shown;
  for (const auto& [name, text] : TextFields(t)) Edit(name)->setText(ToQ(*text));
  status_->setChecked(t.Status);
}

// Checks the custom page, then writes either to the shown transformer or through the request that
// may create one. False means the custom page was refused: nothing has been written and OKClick
// leaves the dialog open on that page.
bool TXF3WindDlg::Apply() {
  if (!DialogWritesCase(ps_)) return true;
  // The custom page is checked before anything is written.
  if (const std::u16string refused = custom_->Check(); !refused.empty()) {
    port_->ShowMessage(refused);
    pages_->setCurrentWidget(customPage_);
    return false;
  }
  // The custom fields are written first: a transformer written below is loaded again.
  auto saveCustom = [this](T3WXFormer& target) {
    // An untouched custom page neither writes to the transformer nor marks the case as modified.
    if (!custom_->Edited()) return;
    custom_->SaveToObject(target);
    ps_.SetModified(true);
  };
  T3WXFormer* xf = Shown();
  const T3WDialogTexts t = Texts();
  if (!xf) {
    // Without a transformer the save sets the two-winding equivalents, which may create it.
    if (!Any3WEntryEdited(t, loaded_, loadedStatus_)) return true;
    // A refused request keeps what the user typed.
    if (T3WXFormer* made = Set3WEquivalents(ps_, nullptr, t, loaded_, loadedStatus_, control_, *port_)) {
      saveCustom(*made);
      Remember(made);
    }
    return true;
  }
  saveCustom(*xf);
  // Apply3WEntries has to stay on the left: with the operands swapped, an edited custom page would
  // short-circuit the test and the other entries would not be written.
  if (Apply3WEntries(ps_, *xf, t, loaded_, loadedStatus_) || custom_->Edited()) Remember(xf);
  return true;
}

void TXF3WindDlg::SaveClick() { Apply(); }

void TXF3WindDlg::OKClick() {
  if (Apply()) accept();
}

void TXF3WindDlg::SetXFsClick() {
  // Repeats the condition under which LoadTransformer shows the button, so a direct call is held
  // to it too.
  if (IsRunMode() || !DialogWritesCase(ps_)) return;
  const T3WDialogTexts t = Texts();
  // With both terminal buses known the primary winding's control data are asked first (a
  // missing bus is reported by the set itself); Cancel sets nothing.
  const std::optional<int> primary = ReadEntryInteger(t.BusNum[0]);
  const std::optional<int> secondary = ReadEntryInteger(t.BusNum[1]);
  if (primary && secondary && ps_.GetBusByNumber(*primary) && ps_.GetBusByNumber(*secondary)) {
    TInsert3WXFDlg insert(this, Shown(), ps_);
    if (RunModalDialog(insert) != QDialog::Accepted) return;
    // The answers stay in control_ until the next Remember, so Apply also uses them if it has to
    // set the equivalents itself.
    control_ = insert.ReadValues(*port_);
  }
  // A null result skips the reload and leaves the typed entries in place. On success Remember
  // takes the key from the returned transformer, since its buses or circuit may differ from those
  // loaded before.
  if (T3WXFormer* xf = Set3WEquivalents(ps_, Shown(), t, loaded_, loadedStatus_, control_, *port_)) Remember(xf);
}

}  // namespace ky
