/*
 * Builds a two-tab dialog over one diagram window and passes the user's choices on to it. The
 * window is the source of the zoom and corner fields: LoadValues fills them from it, and they are
 * read again after a pan or zoom that succeeded. Edits reach the window through ApplyZoomPan on
 * the zoom tab and PanToFoundObject on the find tab. The chosen object type is kept in the window,
 * while the auto-zoom choice is one value for the whole process. The window is held by reference,
 * so it has to outlive the dialog.
 */
#include "oneline/insert/forms/ZoomDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "case/forms/ChooseKyObject.h"
#include "network/ElementUnitHelpers.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/insert/ZoomPanFind.h"

namespace ky {

namespace {

// Auto-zoom when panning, for every dialog of the process; on in a new run.
bool& ZoomDialogAutoZoomWhenPanning() {
  // Handed out by reference, so the check box's toggled handler can assign through the call, and
  // the next dialog built starts with that state.
  static bool on = true;
  return on;
}

QDoubleSpinBox* NewValueBox(QWidget* parent, const char* name, double low, double high, double step) {
  auto* box = new QDoubleSpinBox(parent);
  box->setObjectName(name);
  // setValue clamps to this range without any error: with bounds of -99999 and 99999, a corner at
  // 120000 is shown as 99999, and the box then returns 99999.
  box->setRange(low, high);
  // Values are rounded to these decimals when set, so 12.345678 from the window becomes 12.3457,
  // which is also what value() gives back.
  box->setDecimals(4);
  box->setSingleStep(step);
  return box;
}

}  // namespace

bool TZoomDlg::AutoZoomWhenPanning() { return ZoomDialogAutoZoomWhenPanning(); }

// The pages are built first, then the chooser is put into its panel, and the signals are connected
// last, so setting the first states of the controls runs none of the handlers.
TZoomDlg::TZoomDlg(QWidget* parent, TKyForm& window)
    : QDialog(parent), window_(window), diagram_(std::make_unique<TOnelineChooserDiagram>(window)) {
  setObjectName("TZoomDlg");
  setWindowTitle(tr("Zoom, Pan, and Find Objects"));
  auto* layout = new QVBoxLayout(this);
  pageControl = new QTabWidget(this);
  pageControl->setObjectName("pageControl");
  layout->addWidget(pageControl);

  // Find Objects on Oneline.
  auto* find = new QWidget(pageControl);
  find->setObjectName("tabFindObjects");
  auto* findLayout = new QVBoxLayout(find);
  OnlyVisible = new QCheckBox(tr("Only Include Objects Visible at Current Zoom Level"), find);
  OnlyVisible->setObjectName("OnlyVisible");
  findLayout->addWidget(OnlyVisible);
  auto* body = new QHBoxLayout;
  auto* types = new QGroupBox(tr("Object Type"), find);
  auto* typesLayout = new QVBoxLayout(types);
  ObjectType = new QButtonGroup(this);
  // The button ids count from 0 in caption order (Buses 0, Lines/XFMRs 4). The same number is
  // stored in FindObjectType and passed to FindTypeClass, so the order of the captions must stay
  // in step with that function.
  int index = 0;
  for (const char* caption : {"Buses", "Areas or Zones", "Interfaces", "Substations", "Lines/XFMRs"}) {
    auto* button = new QRadioButton(tr(caption), types);
    ObjectType->addButton(button, index++);
    typesLayout->addWidget(button);
  }
  typesLayout->addStretch();
  body->addWidget(types);
  panChooser = new QWidget(find);
  panChooser->setObjectName("panChooser");
  panChooser->setMinimumSize(300, 220);
  auto* chooserLayout = new QVBoxLayout(panChooser);
  chooserLayout->setContentsMargins(0, 0, 0, 0);
  body->addWidget(panChooser, 1);
  findLayout->addLayout(body, 1);
  auto* findRow = new QHBoxLayout;
  FindTheObject = new QPushButton(tr("Pan to Object on Oneline"), find);
  FindTheObject->setObjectName("FindTheObject");
  cbAutomaticallyZoomWhenPanning = new QCheckBox(tr("Auto-Zoom when Panning."), find);
  cbAutomaticallyZoomWhenPanning->setObjectName("cbAutomaticallyZoomWhenPanning");
  cbAutomaticallyZoomWhenPanning->setChecked(ZoomDialogAutoZoomWhenPanning());
  findRow->addWidget(FindTheObject);
  findRow->addWidget(cbAutomaticallyZoomWhenPanning);
  findRow->addStretch();
  findLayout->addLayout(findRow);
  pageControl->addTab(find, tr("Find Objects on Oneline"));

  // Zoom/Pan.
  auto* zoom = new QWidget(pageControl);
  zoom->setObjectName("tabZoomPan");
  auto* zoomLayout = new QVBoxLayout(zoom);
  auto* zoomRow = new QFormLayout;
  TheZoomVal = NewValueBox(zoom, "TheZoomVal", 0, 99999, 2);
  zoomRow->addRow(tr("Zoom Level"), TheZoomVal);
  zoomLayout->addLayout(zoomRow);
  auto* corner = new QGroupBox(tr("XY Values for Upper Left-hand Corner"), zoom);
  auto* cornerLayout = new QFormLayout(corner);
  PanHor = NewValueBox(corner, "PanHor", -99999, 99999, 1);
  PanVer = NewValueBox(corner, "PanVer", -99999, 99999, 1);
  cornerLayout->addRow(tr("Horizontal (X/lon)"), PanHor);
  cornerLayout->addRow(tr("Vertical (Y/lat)"), PanVer);
  zoomLayout->addWidget(corner);
  auto* zoomButtons = new QHBoxLayout;
  btnPanNewLocation = new QPushButton(tr("Pan/Zoom to New Location"), zoom);
  btnPanNewLocation->setObjectName("btnPanNewLocation");
  RestoreDefaults = new QPushButton(tr("Restore Default Values"), zoom);
  RestoreDefaults->setObjectName("RestoreDefaults");
  zoomButtons->addWidget(btnPanNewLocation);
  zoomButtons->addWidget(RestoreDefaults);
  zoomLayout->addLayout(zoomButtons);
  auto* note = new QLabel(tr("Note: Default Values are stored when a KYD file is saved "), zoom);
  note->setWordWrap(true);
  zoomLayout->addWidget(note);
  zoomLayout->addStretch();
  pageControl->addTab(zoom, tr("Zoom/Pan"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);

  chooser_ = new TfrmReturnObject(this, window.CaseModelReference(), FindTypeClass(window.FindObjectType));
  // The object handed to the callback is ignored: FindTheObjectClick asks the chooser for its
  // selection, so a choice made in the list and a press of the button take the same path.
  chooser_->SetCallback([this](TKyObject*) { FindTheObjectClick(); });
  chooser_->Initialize();
  // The chooser gets a plain pointer; the dialog keeps ownership of the diagram adapter through
  // diagram_.
  chooser_->SetDiagram(diagram_.get());
  chooser_->EmbedInPanel(panChooser);
  chooser_->show();
  // button() gives null for an id outside the group, and then no type is checked. Checking a
  // button in code does not emit idClicked, so ObjectTypeClick does not run here; the chooser was
  // already created with this type's class.
  if (QAbstractButton* type = ObjectType->button(window.FindObjectType)) type->setChecked(true);

  // OK pans first only when the find tab is in front, and closes whether or not an object was
  // found. On the zoom tab, typed values are sent by btnPanNewLocation, not by OK.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (pageControl->currentIndex() == 0) FindTheObjectClick();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FindTheObject, &QPushButton::clicked, this, &TZoomDlg::FindTheObjectClick);
  connect(btnPanNewLocation, &QPushButton::clicked, this, &TZoomDlg::btnPanNewLocationClick);
  connect(RestoreDefaults, &QPushButton::clicked, this, &TZoomDlg::RestoreDefaultsClick);
  connect(OnlyVisible, &QCheckBox::toggled, this, &TZoomDlg::OnlyVisibleClick);
  // idClicked comes once per click by the user; a toggled signal would also come for the button
  // that loses its check, and the lists would be rebuilt twice.
  connect(ObjectType, &QButtonGroup::idClicked, this, &TZoomDlg::ObjectTypeClick);
  connect(cbAutomaticallyZoomWhenPanning, &QCheckBox::toggled, this, [](bool on) { ZoomDialogAutoZoomWhenPanning() = on; });
  resize(620, 420);
  LoadValues();
}

// Defined here rather than in the header, where TOnelineChooserDiagram is only declared: the
// unique_ptr needs the complete type to delete it.
TZoomDlg::~TZoomDlg() = default;

// The view may have moved while the dialog was hidden, so each show reads the fields again,
// replacing typed values that were not applied.
void TZoomDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  LoadValues();
}

void TZoomDlg::LoadValues() {
  const TZoomPanValues values = ZoomPanValuesOf(window_);
  TheZoomVal->setValue(values.ZoomPercent);
  PanHor->setValue(values.X);
  PanVer->setValue(values.Y);
}

// The braces follow the order zoom, X, Y. After a success the fields are read back, so they show
// what the window took; after a refusal the typed values stay for correction.
void TZoomDlg::btnPanNewLocationClick() {
  if (ApplyZoomPan(window_, {TheZoomVal->value(), PanHor->value(), PanVer->value()})) LoadValues();
}

// The defaults go through the fields, not straight to the window, so they meet the same ranges and
// rounding as typed values and are applied by the same call.
void TZoomDlg::RestoreDefaultsClick() {
  const TZoomPanValues values = DefaultZoomPanValuesOf(window_);
  TheZoomVal->setValue(values.ZoomPercent);
  PanHor->setValue(values.X);
  PanVer->setValue(values.Y);
  btnPanNewLocationClick();
}

void TZoomDlg::FindTheObjectClick() {
  if (PanToFoundObject(window_, chooser_->GetSelectedObject(), false, cbAutomaticallyZoomWhenPanning->isChecked()))
    LoadValues();
}

// The type is stored in the window so that the next dialog opened for it starts there. The diagram
// is set again after the class change and before the refresh, so the lists are filled with both in
// place.
void TZoomDlg::ObjectTypeClick(int index) {
  window_.FindObjectType = index;
  chooser_->ChangeObjectClass(window_.CaseModelReference(), FindTypeClass(index));
  chooser_->SetDiagram(diagram_.get());
  chooser_->RefreshLists();
}

void TZoomDlg::OnlyVisibleClick() {
  chooser_->SetOnlyVisibleAtZoom(OnlyVisible->isChecked());
  chooser_->RefreshLists();
}

// Must be created with new, since OK, Cancel and the close box all end in its deletion; the
// returned pointer holds only until then. A page without a tab leaves the first tab in front.
TZoomDlg* ShowZoomDialog(QWidget* parent, TKyForm& window, int page) {
  auto* dialog = new TZoomDlg(parent, window);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->pageControl->setCurrentIndex(page);
  dialog->show();
  return dialog;
}

}  // namespace ky
