// The custom results selection and results transfer dialogs (see CustomResultsDialog.h).
#include "analysis/timestep/forms/CustomResultsDialog.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/sensitivity/PTDFResultRules.h"
#include "analysis/timestep/TimePointList.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/forms/FieldSelectionDialogs.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Lets the user pick, per kind of object, which objects and fields a run keeps, and which bus
// results are written back. The selection dialog is loaded from the list's stored definitions and
// from then on works on its own check marks and field lists, so Cancel leaves the stored
// definitions alone. Choice turns the controls back into definitions, and SaveAndCloseClick
// estimates their memory and stores them. Widgets, candidates and field lists are held by page
// position, while definitions are held by kind number; KindIndex leads from one to the other. The
// transfer dialog only holds three settings for its caller to read.
constexpr const char* kAddRemove = "Add / Remove Fields ...";

// Lines and transformers share the branch class, so both leave the switch and reach the return
// below it. The class decides which fields a page can offer.
const TKyObjectClass& KindClass(TKyCustomResultKind kind) {
  switch (kind) {
    case TKyCustomResultKind::Area: return TArea::StaticClass();
    case TKyCustomResultKind::Bus: return TBus::StaticClass();
    case TKyCustomResultKind::Gen: return TGen::StaticClass();
    case TKyCustomResultKind::InjectionGroup: return TInjectionGroup::StaticClass();
    case TKyCustomResultKind::Interface: return TInterface::StaticClass();
    case TKyCustomResultKind::Owner: return TOwnerObject::StaticClass();
    case TKyCustomResultKind::SuperArea: return TSuperArea::StaticClass();
    case TKyCustomResultKind::Zone: return TZone::StaticClass();
    case TKyCustomResultKind::Line:
    case TKyCustomResultKind::Transformer: break;
  }
  return TTRLine::StaticClass();
}

// The number of a kind is its slot in the list's CustomResults and in a TKyCustomResultChoice, so
// the enum's values must stay in step with those arrays.
int KindIndex(TKyCustomResultKind kind) { return static_cast<int>(kind); }

}  // namespace

TTimeDomainSelectDialog::TTimeDomainSelectDialog(QWidget* owner, TKyOPFTimePointList& list, TPowerSystem& ps, int page)
    : TRootDialogForm(owner), list_(list), ps_(ps) {
  // The pages are built from CustomResultPages, and Choice walks the same table again, so its
  // order must not change while the dialog is open.
  setWindowTitle("Custom Results Selection Dialog");
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  const auto& pages = CustomResultPages();
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const TKyCustomResultKind kind = pages[p].Kind;
    // The definition is looked up by kind and not by p, because the order of the tabs is
    // independent of the order of the kinds.
    const TKyCustomResultDefinition& d = list.CustomResults[KindIndex(kind)];
    auto* widget = new QWidget(pages_);
    auto* pageLayout = new QHBoxLayout(widget);
    auto* select = new QGroupBox(pages[p].SelectCaption, widget);
    auto* selectLayout = new QVBoxLayout(select);
    objects_[p] = new QListWidget(select);
    // Row i of the object list stands for candidates_[p][i], and Choice relies on that to get from
    // a check mark back to an object. Sorting or filtering the list widget alone would make it
    // return the wrong objects.
    candidates_[p] = CustomResultCandidates(ps, kind);
    for (TKyObject* o : candidates_[p]) {
      auto* item = new QListWidgetItem(QString::fromStdString(o->whoAmI(0, 0)), objects_[p]);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // A stored object that is no longer among the candidates gets no row, so it drops out of the
      // definition at the next save.
      const bool chosen = std::find(d.Objects.begin(), d.Objects.end(), o) != d.Objects.end();
      item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    }
    selectLayout->addWidget(objects_[p]);
    pageLayout->addWidget(select, 2);
    auto* fieldsLayout = new QVBoxLayout;
    fieldsLayout->addWidget(new QLabel(pages[p].FieldsCaption, widget));
    fieldLines_[p] = new QListWidget(widget);
    fieldLines_[p]->setWordWrap(true);
    fieldsLayout->addWidget(fieldLines_[p], 1);
    pageLayout->addLayout(fieldsLayout, 1);
    // The stored fields that the class still offers, in their order.
    const TKyObjectClass& cls = KindClass(kind);
    for (std::size_t f = 0; f < d.FieldTypes.size(); ++f) {
      // FieldLocations may be shorter than FieldTypes; a field without a stored location counts as
      // location 0. With types {10, 11} and locations {2}, the pairs are (10, 2) and (11, 0).
      const int location = f < d.FieldLocations.size() ? d.FieldLocations[f] : 0;
      int highest = 0;
      // An empty caption from SGGetFieldAvail means the field is not available for this class and
      // case. Such a field is left out here and is therefore gone after the next save.
      if (!cls.SGGetFieldAvail(static_cast<std::uint16_t>(d.FieldTypes[f]), location, highest, &ps).empty())
        fields_[p].AddField(static_cast<std::uint16_t>(d.FieldTypes[f]), location);
    }
    // Needs fieldLines_[p] and fields_[p] to be complete, so it comes after the loop over the
    // stored fields.
    FillFieldLines(static_cast<int>(p));
    pages_->addTab(widget, pages[p].Caption);
  }
  // A page number outside the tabs is ignored and the first tab stays in front.
  if (page >= 0 && page < pages_->count()) pages_->setCurrentIndex(page);
  layout->addWidget(pages_, 1);

  auto* bottom = new QHBoxLayout;
  modify_ = new QPushButton(kAddRemove, this);
  auto* clear = new QPushButton("Clear All Selections", this);
  auto* save = new QPushButton("Save and Close", this);
  auto* cancel = new QPushButton("Cancel", this);
  save->setDefault(true);
  bottom->addWidget(modify_);
  bottom->addWidget(clear);
  bottom->addStretch(1);
  bottom->addWidget(save);
  bottom->addWidget(cancel);
  layout->addLayout(bottom);
  connect(modify_, &QPushButton::clicked, this, [this] { ModifyFieldsClick(); });
  connect(clear, &QPushButton::clicked, this, [this] { ClearAllClick(); });
  connect(save, &QPushButton::clicked, this, [this] { SaveAndCloseClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  setMinimumSize(720, 420);
  SetDefaultSize();
}

// The box is rebuilt from fields_, which is the real selection; the lines are only captions. An
// empty list shows a hint line instead, so the number of lines in the box is not the number of
// fields.
void TTimeDomainSelectDialog::FillFieldLines(int page) {
  QListWidget* box = fieldLines_[static_cast<std::size_t>(page)];
  const TSGFieldList& fields = fields_[static_cast<std::size_t>(page)];
  box->clear();
  if (fields.Count() == 0) {
    box->addItem(QString("Click on ") + kAddRemove + " to add fields");
    return;
  }
  const TKyObjectClass& cls = KindClass(CustomResultPages()[static_cast<std::size_t>(page)].Kind);
  for (int i = 0; i < fields.Count(); ++i) {
    const TSGFieldTypeBusLoc* f = fields.GetField(i);
    int highest = 0;
    box->addItem(QString::fromStdU16String(cls.SGGetFieldAvail(f->FieldType, f->Location, highest, &ps_)));
  }
}

// The chooser is given the active page's own field list and the class that decides what can be
// picked. The lines are rebuilt after it closes, whatever its result.
void TTimeDomainSelectDialog::ModifyFieldsClick() {
  const int page = pages_->currentIndex();
  if (page < 0) return;
  TKySelectFields chooser(this, &ps_, fields_[static_cast<std::size_t>(page)],
                          KindClass(CustomResultPages()[static_cast<std::size_t>(page)].Kind));
  chooser.exec();
  FillFieldLines(page);
}

// Any answer but Yes leaves everything as it is. The clearing touches only the dialog, so the
// stored definitions stay until Save and Close.
void TTimeDomainSelectDialog::ClearAllClick() {
  if (KyMessageDlg(GetMsgText("TimeDomainSelectDlg", "KYS_Msg_Clearallselections"), KyDlgConfirmation,
                   KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes)
    return;
  // Runs over all KyCustomResultKinds slots, so each slot needs a page; a slot without one would
  // still hold null widget pointers.
  for (std::size_t p = 0; p < fields_.size(); ++p) {
    fields_[p].Clear();
    FillFieldLines(static_cast<int>(p));
    for (int i = 0; i < objects_[p]->count(); ++i) objects_[p]->item(i)->setCheckState(Qt::Unchecked);
  }
}

// Builds a new choice on each call and changes nothing, so it can be called at any time. Objects
// come out in candidate order and fields in list order, with FieldTypes and FieldLocations filled
// in pairs so that they stay equally long.
TKyCustomResultChoice TTimeDomainSelectDialog::Choice() const {
  TKyCustomResultChoice choice;
  const auto& pages = CustomResultPages();
  for (std::size_t p = 0; p < pages.size(); ++p) {
    TKyCustomResultDefinition& d = choice[static_cast<std::size_t>(KindIndex(pages[p].Kind))];
    for (int i = 0; i < objects_[p]->count(); ++i)
      if (objects_[p]->item(i)->checkState() == Qt::Checked) d.Objects.push_back(candidates_[p][static_cast<std::size_t>(i)]);
    for (int i = 0; i < fields_[p].Count(); ++i) {
      d.FieldTypes.push_back(fields_[p].GetField(i)->FieldType);
      d.FieldLocations.push_back(fields_[p].GetField(i)->Location);
    }
  }
  return choice;
}

bool TTimeDomainSelectDialog::SaveAndCloseClick() {
  const TKyCustomResultChoice choice = Choice();
  const long long mb = CustomResultChoiceMemoryMB(choice, list_.Count());
  unsigned long long freeBytes = FreeMemoryBytes;
  // A FreeMemoryBytes other than 0 replaces the system's figure. If the system cannot be read
  // either, freeBytes stays 0 and the choice is stored without a question.
  if (freeBytes == 0) {
    std::int64_t total = 0, available = 0;
    if (ReadPhysicalMemory(total, available)) freeBytes = static_cast<unsigned long long>(available);
  }
  if (freeBytes > 0 && CustomResultsMemoryNeedsQuestion(mb, freeBytes)) {
    const std::u16string text = u"The Memory Required for Custom Results will be about " +
                                UTF8ToWide(std::to_string(mb)) + u" MB. Proceed Anyway?";
    if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes) return false;
  }
  // Runs only after the question is settled, because it is the step that changes list_. Its result
  // is kept for Changes, which the caller can read once the dialog has closed.
  changes_ = StoreCustomResultChoice(list_, choice);
  accept();
  return true;
}

// ---------------------------------------------------------------------------------------
// The transfer dialog

TTimeDomainTransferResultsDLG::TTimeDomainTransferResultsDLG(QWidget* owner) : TRootDialogForm(owner) {
  setWindowTitle("Time Domain OPF Results Transfer Dialog");
  auto* layout = new QVBoxLayout(this);
  auto* type = new QGroupBox("Type of Data to Transfer", this);
  auto* typeLayout = new QVBoxLayout(type);
  typeOfData_ = new QButtonGroup(this);
  // The position of a text is its button's id, and Kind casts that id to TKyCustomTransferKind. A
  // new entry must therefore go in at the same position in both.
  const char* kinds[] = {"Average Value", "Minimum Value", "Maximum Value", "Number of Times Above Parameter",
                         "Number of Times Below Parameter"};
  for (int k = 0; k < 5; ++k) {
    auto* button = new QRadioButton(kinds[k], type);
    typeOfData_->addButton(button, k);
    typeLayout->addWidget(button);
  }
  // One button must be checked from the start, as checkedId gives -1 when none is. The group is
  // exclusive, so later clicks cannot leave it empty.
  typeOfData_->button(3)->setChecked(true);
  auto* parameterRow = new QHBoxLayout;
  parameter_ = new QDoubleSpinBox(this);
  // Seven decimals are kept, so setting 0.00000004 gives 0.
  parameter_->setDecimals(7);
  parameter_->setRange(-1e9, 1e9);
  parameter_->setSingleStep(1);
  parameterRow->addWidget(new QLabel("Parameter", this));
  parameterRow->addWidget(parameter_, 1);
  typeLayout->addLayout(parameterRow);
  layout->addWidget(type);
  auto* rows = new QGroupBox("Data to Include", this);
  auto* rowsLayout = new QVBoxLayout(rows);
  doSelection_ = new QButtonGroup(this);
  const char* scopes[] = {"Just Selected Data", "All Data "};
  for (int k = 0; k < 2; ++k) {
    auto* button = new QRadioButton(scopes[k], rows);
    doSelection_->addButton(button, k);
    rowsLayout->addWidget(button);
  }
  doSelection_->button(0)->setChecked(true);
  layout->addWidget(rows);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  auto* ok = new QPushButton("OK", this);
  auto* cancel = new QPushButton("Cancel", this);
  ok->setDefault(true);
  bottom->addWidget(ok);
  bottom->addWidget(cancel);
  layout->addLayout(bottom);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TKyCustomTransferKind TTimeDomainTransferResultsDLG::Kind() const {
  return static_cast<TKyCustomTransferKind>(typeOfData_->checkedId());
}
// Id 0 is "Just Selected Data", the first entry of scopes; the order of that array carries this
// meaning.
bool TTimeDomainTransferResultsDLG::SelectedOnly() const { return doSelection_->checkedId() == 0; }
double TTimeDomainTransferResultsDLG::Parameter() const { return parameter_->value(); }

}  // namespace ky
