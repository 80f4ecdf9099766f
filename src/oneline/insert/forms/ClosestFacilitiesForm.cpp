/*
 * Shows the display objects nearest to a point in a table, and installs the dialogs that the
 * insert tools call through hooks. The point is kept in diagram coordinates in x_ and y_; the edit
 * boxes show it as longitude and latitude on a geographic diagram. Choosing a type or
 * recalculating the point ends in FillRows, which asks ClosestFacilities for the whole list again.
 * The window pointer may be null, and the dialog then stays empty.
 */
#include "oneline/insert/forms/ClosestFacilitiesForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>

#include "dialogs/forms/ModalRunner.h"
#include "foundation/CaptionLookup.h"
#include "foundation/Geometry.h"
#include "foundation/StringClass.h"
#include "oneline/OnelineWindow.h"
#include "oneline/autoinsert/forms/DataMemoDialog.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "oneline/insert/ClosestFacilities.h"
#include "oneline/insert/InsertTools.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

QString Fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

}  // namespace

// The point comes in as y before x. Swapping the two would still compile, since both are doubles.
TCloseFacilityList::TCloseFacilityList(QWidget* owner, double y, double x, TNWin* window, bool km)
    : QDialog(owner), x_(x), y_(y), km_(km), window_(window) {
  setObjectName("TCloseFacilityList");
  setWindowTitle(QString::fromStdU16String(GetBmcText("CloseFacilityList", "KYS_Cap_ClosestFacilities")) +
                 (window ? QString::fromStdString(window->WindowText) : QString()));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* types = new QGroupBox(tr("Select to Show Display Objects of Type"), this);
  auto* typesLayout = new QVBoxLayout(types);
  ScreenObjListBox = new QListWidget(types);
  ScreenObjListBox->setObjectName("ScreenObjListBox");
  typesLayout->addWidget(ScreenObjListBox);
  left->addWidget(types, 1);
  auto* point = new QFormLayout;
  xEdit = new QLineEdit(this);
  xEdit->setObjectName("xEdit");
  yEdit = new QLineEdit(this);
  yEdit->setObjectName("yEdit");
  eUnits = new QLineEdit(this);
  eUnits->setObjectName("eUnits");
  eUnits->setReadOnly(true);
  eUnits->setText(QString::fromStdU16String(ClosestFacilityUnits(window, km)));
  point->addRow(tr("X / Longitude:"), xEdit);
  point->addRow(tr("Y / Latitude:"), yEdit);
  point->addRow(tr("Units"), eUnits);
  left->addLayout(point);
  xyCommit = new QPushButton(tr("Recalculate Distances"), this);
  xyCommit->setObjectName("xyCommit");
  left->addWidget(xyCommit);
  chkOnlySelected = new QCheckBox(tr("Show Only Objects Selected on Display"), this);
  chkOnlySelected->setObjectName("chkOnlySelected");
  chkOnlySelected->hide();
  left->addWidget(chkOnlySelected);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  left->addWidget(buttons);
  layout->addLayout(left);
  pagConObjects = new QTabWidget(this);
  pagConObjects->setObjectName("pagConObjects");
  auto* page = new QWidget(pagConObjects);
  page->setObjectName("tabDisplayObjectsGrid");
  auto* pageLayout = new QVBoxLayout(page);
  Grid = new QTableWidget(page);
  Grid->setColumnCount(5);
  Grid->setHorizontalHeaderLabels({tr("Distance"), tr("Object Type"), tr("Object"), tr("X"), tr("Y")});
  Grid->verticalHeader()->hide();
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->horizontalHeader()->setStretchLastSection(true);
  pageLayout->addWidget(Grid);
  pagConObjects->addTab(page, tr("All"));
  layout->addWidget(pagConObjects, 1);
  resize(900, 480);

  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(xyCommit, &QPushButton::clicked, this, &TCloseFacilityList::RecalculateClick);
  connect(ScreenObjListBox, &QListWidget::currentTextChanged, this, &TCloseFacilityList::ChooseType);
  connect(chkOnlySelected, &QCheckBox::toggled, this, [this] { FillRows(); });
  // The type list blocks its own signals while it is filled, so the closing ChooseType call is
  // what sets the tab caption and fills the table for the first time. FillXY has put the point in
  // the boxes by then.
  FillTypeList();
  FillXY();
  ChooseType(QStringLiteral("All"));
}

void TCloseFacilityList::FillTypeList() {
  // Clearing the list and setting the row would otherwise each fire currentTextChanged and
  // recalculate the table during the filling.
  const QSignalBlocker block(ScreenObjListBox);
  ScreenObjListBox->clear();
  ScreenObjListBox->addItem(QStringLiteral("All"));
  if (window_)
    for (const auto& [caption, cls] : FacilityClassesOnWindow(*window_))
      ScreenObjListBox->addItem(QString::fromStdU16String(caption));
  ScreenObjListBox->setCurrentRow(0);
}

void TCloseFacilityList::ChooseType(const QString& caption) {
  pagConObjects->setTabText(0, caption);
  allTypes_ = caption.compare(QStringLiteral("All"), Qt::CaseInsensitive) == 0;
  // The class is looked up again by its caption, so the texts must match those FillTypeList added.
  // A caption that is no longer on the window leaves class_ null, and FillRows then shows no rows
  // instead of every type.
  class_ = nullptr;
  if (!allTypes_ && window_)
    for (const auto& [name, cls] : FacilityClassesOnWindow(*window_))
      if (QString::fromStdU16String(name) == caption) class_ = cls;
  FillRows();
}

void TCloseFacilityList::FillXY() {
  if (window_ && HasGeographicCoordinates(*window_)) {
    double lat = 0, lon = 0;
    MapXYToLatLon(lat, lon, window_->MapProjection, x_, y_);
    xEdit->setText(QString::fromStdString(FormatCoordinate(lon)).trimmed());
    yEdit->setText(QString::fromStdString(FormatCoordinate(lat)).trimmed());
  } else {
    xEdit->setText(Fixed(x_, 3));
    yEdit->setText(Fixed(y_, 3));
  }
  // Text set by the program must not count as an edit, because RecalculateClick acts only when the
  // user has changed a box.
  xEdit->setModified(false);
  yEdit->setModified(false);
}

void TCloseFacilityList::RecalculateClick() {
  if ((!xEdit->isModified() && !yEdit->isModified()) || !window_) return;
  bool okX = false, okY = false;
  // A text that is not a number leaves its coordinate as it was: with "abc" in X and 20 in Y, only
  // Y changes. FillXY then writes the valid value back over the bad text.
  const double a = xEdit->text().trimmed().toDouble(&okX);
  const double b = yEdit->text().trimmed().toDouble(&okY);
  if (HasGeographicCoordinates(*window_)) {
    // Both angles are first taken from the held point, so one unreadable box still leaves a full
    // pair to project back. The projection needs latitude and longitude together, as each may
    // affect both x_ and y_.
    double lat = 0, lon = 0;
    MapXYToLatLon(lat, lon, window_->MapProjection, x_, y_);
    if (okX) lon = a;
    if (okY) lat = b;
    LatLonToMapXY(x_, y_, window_->MapProjection, lat, lon);
  } else {
    if (okX) x_ = a;
    if (okY) y_ = b;
  }
  FillXY();
  FillRows();
}

void TCloseFacilityList::FillRows() {
  // Emptied before the test below, so that a missing window or an unknown type leaves no old rows
  // standing. A null class means every type to ClosestFacilities, which is why allTypes_ is kept
  // apart from class_.
  Grid->setRowCount(0);
  if (!window_ || (!allTypes_ && !class_)) return;
  const std::vector<TClosestFacility> rows =
      ClosestFacilities(*window_, x_, y_, km_, chkOnlySelected->isChecked(), allTypes_ ? nullptr : class_);
  Grid->setRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const TClosestFacility& row = rows[static_cast<std::size_t>(i)];
    const auto set = [this, i](int column, const QString& text) {
      auto* item = new QTableWidgetItem(text);
      // The distance and the two coordinates are numbers and are aligned right; the type and the
      // object's name keep the default. The grid takes ownership of each item.
      if (column == 0 || column >= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      Grid->setItem(i, column, item);
    };
    set(0, Fixed(row.Distance, 3));
    set(1, QString::fromStdU16String(row.Object->Class().objectNamePretty()));
    // The linked case record describes the object when there is one; a symbol without a record
    // describes itself.
    const TKyObject* record = row.Object->GetLinkedObject();
    set(2, QString::fromStdString(record ? record->GetDescription(2, false) : row.Object->whoAmI(2, 0)).trimmed());
    set(3, Fixed(row.Object->X, 3));
    set(4, Fixed(row.Object->Y, 3));
  }
  Grid->resizeColumnsToContents();
}

// Connects the insert routines to these dialogs without making them depend on Qt. Until it has
// run, the tool for the closest facilities does nothing when clicked.
void InstallOnelineInsertionFrontEnd() {
  TKyInsertionHooks& hooks = KyInsertionHooks();
  hooks.SymbolDialog = [](TKyForm&, TScreenObject& symbol) {
    // A symbol with no dialog of its own counts as accepted; otherwise the result is that of the
    // dialog.
    return !HasSymbolDialog(symbol) || OpenSymbolDialog(symbol);
  };
  hooks.ClosestFacilities = [](TKyForm& window, double x, double y) {
    // The hook receives x before y, while the constructor takes y first, hence the changed order.
    // The form can live on the stack because the modal run returns only after it is closed.
    TCloseFacilityList form(QApplication::activeWindow(), y, x, &window,
                            TTesEnvironmentOptions::getMeasurementUnits() != 0);
    RunModalDialog(form);
  };
  hooks.CaseInfoMemo = [](TKyForm&) -> std::optional<TKyCaseMemoChoice> {
    TfrmDataMemo dialog(QApplication::activeWindow());
    // An empty result tells the caller that the user cancelled, which no field choice could
    // express.
    if (RunModalDialog(dialog) != QDialog::Accepted) return std::nullopt;
    TKyCaseMemoChoice choice;
    choice.Field = dialog.GetSelectedField().FieldType;
    choice.ShowHeader = dialog.chkIncludeFieldName->isChecked();
    return choice;
  };
}

}  // namespace ky
