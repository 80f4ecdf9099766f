#include "oneline/geography/forms/GISDataDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <filesystem>

#include "foundation/Geometry.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenLayer.h"
#include "oneline/geography/ShapeFile.h"
#include "oneline/geography/ShapeTransfer.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

QDoubleSpinBox* GISDataValueBox(QWidget* parent, double value) {
  auto* box = new QDoubleSpinBox(parent);
  box->setRange(-1e9, 1e9);
  box->setDecimals(6);
  box->setValue(value);
  return box;
}

QLineEdit* GISDataReadOnly(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(true);
  return edit;
}

bool GISDataConfirm(const std::u16string& text) {
  return KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) == KyResultYes;
}

}  // namespace

TGISDataDialog::TGISDataDialog(QWidget* owner, TNWin& window)
    : QDialog(owner), window_(window), file_(std::make_unique<TShapeFileObject>(true)) {
  setObjectName("TGISDataDialog");
  setWindowTitle(tr("GIS Shapefile Data Dialog"));
  auto* layout = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  layout->addWidget(Pages);

  // Control.
  auto* control = new QWidget(Pages);
  auto* controlLayout = new QVBoxLayout(control);
  auto* info = new QGroupBox(tr("Shapefile Information "), control);
  auto* infoForm = new QFormLayout(info);
  NumberOfShapes = GISDataReadOnly(info);
  MinX = GISDataReadOnly(info);
  MaxX = GISDataReadOnly(info);
  MinY = GISDataReadOnly(info);
  MaxY = GISDataReadOnly(info);
  infoForm->addRow(tr("Number of Shapes"), NumberOfShapes);
  infoForm->addRow(tr("Min X"), MinX);
  infoForm->addRow(tr("Max X"), MaxX);
  infoForm->addRow(tr("Min Y"), MinY);
  infoForm->addRow(tr("Max Y"), MaxY);
  controlLayout->addWidget(info);
  auto* fileRow = new QHBoxLayout;
  auto* read = new QPushButton(tr("Read in Shapefile"), control);
  auto* save = new QPushButton(tr("Save Shapefile"), control);
  fileRow->addWidget(read);
  fileRow->addWidget(save);
  controlLayout->addLayout(fileRow);
  auto* transfer = new QGroupBox(tr("Transfer Shapefile Objects to Oneline"), control);
  auto* transferLayout = new QVBoxLayout(transfer);
  auto* transferButton = new QPushButton(tr("Transfer Shapes to Oneline and Clear "), transfer);
  transferLayout->addWidget(transferButton);
  auto* clear = new QGroupBox(tr("After the Transfer Clear"), transfer);
  auto* clearLayout = new QVBoxLayout(clear);
  AfterTransfer = new QButtonGroup(clear);
  int id = 0;
  for (const char* text : {"Transferred shape file objects", "All shape file objects", "None"}) {
    auto* button = new QRadioButton(tr(text), clear);
    AfterTransfer->addButton(button, id++);
    clearLayout->addWidget(button);
  }
  AfterTransfer->button(0)->setChecked(true);
  transferLayout->addWidget(clear);
  controlLayout->addWidget(transfer);
  Pages->addTab(control, tr("Control"));

  // Modify.
  auto* modify = new QWidget(Pages);
  auto* modifyLayout = new QVBoxLayout(modify);
  auto* shift = new QGroupBox(tr("Shift XY Data "), modify);
  auto* shiftForm = new QFormLayout(shift);
  ShiftX = GISDataValueBox(shift, 0);
  ShiftY = GISDataValueBox(shift, 0);
  shiftForm->addRow(tr("X"), ShiftX);
  shiftForm->addRow(tr("Y"), ShiftY);
  auto* shiftButton = new QPushButton(tr("Shift XY Data"), shift);
  shiftForm->addRow(shiftButton);
  modifyLayout->addWidget(shift);
  auto* scale = new QGroupBox(tr("Scale XY Data"), modify);
  auto* scaleForm = new QFormLayout(scale);
  ScaleX = GISDataValueBox(scale, 1);
  ScaleY = GISDataValueBox(scale, 1);
  scaleForm->addRow(tr("X"), ScaleX);
  scaleForm->addRow(tr("Y"), ScaleY);
  auto* scaleButton = new QPushButton(tr("Scale XY Data"), scale);
  scaleForm->addRow(scaleButton);
  modifyLayout->addWidget(scale);
  auto* projection = new QGroupBox(tr("Do Map Projection of X/Y Values"), modify);
  auto* projectionLayout = new QVBoxLayout(projection);
  auto* conic = new QRadioButton(tr("North American (simple conic)"), projection);
  Mercator = new QRadioButton(tr("Entire World (Mercator)"), projection);
  (window.MapProjection == 2 ? Mercator : conic)->setChecked(true);
  projectionLayout->addWidget(conic);
  projectionLayout->addWidget(Mercator);
  auto* convert = new QPushButton(tr("Convert to specified Map Projection"), projection);
  projectionLayout->addWidget(convert);
  modifyLayout->addWidget(projection);
  Pages->addTab(modify, tr("Modify"));

  // Identify.
  auto* identify = new QGroupBox(tr("Identification String for Display Auxiliary Files"), Pages);
  auto* identifyForm = new QFormLayout(identify);
  Prefix = new QLineEdit(identify);
  IDAttribute = new QComboBox(identify);
  IDAttribute->addItem(QStringLiteral("Record Number"));
  Suffix = new QLineEdit(identify);
  identifyForm->addRow(tr("Prefix"), Prefix);
  identifyForm->addRow(tr("Attribute"), IDAttribute);
  identifyForm->addRow(tr("Suffix"), Suffix);
  Pages->addTab(identify, tr("Identify"));

  // Format.
  auto* format = new QGroupBox(tr("Change Shape Format Characteristics "), Pages);
  auto* formatForm = new QFormLayout(format);
  Thickness = new QSpinBox(format);
  Thickness->setRange(1, 100);
  Thickness->setValue(1);
  PointSize = GISDataValueBox(format, 100.0);
  PointSize->setDecimals(2);
  PointSize->setRange(0.01, 1e6);
  Immobile = new QCheckBox(tr("Immobile"), format);
  Immobile->setChecked(true);
  formatForm->addRow(tr("Line Thickness"), Thickness);
  formatForm->addRow(tr("Point Size"), PointSize);
  formatForm->addRow(Immobile);
  auto* stack = new QGroupBox(tr("Stack Level"), format);
  auto* stackLayout = new QHBoxLayout(stack);
  StackLevel = new QButtonGroup(stack);
  id = 0;
  for (const char* text : {"Top", "Middle", "Background", "Base"}) {
    auto* button = new QRadioButton(tr(text), stack);
    StackLevel->addButton(button, id++);
    stackLayout->addWidget(button);
  }
  StackLevel->button(2)->setChecked(true);
  formatForm->addRow(stack);
  auto* setAll = new QPushButton(tr("Set all shape format attributes to the values above"), format);
  formatForm->addRow(setAll);
  Pages->addTab(format, tr("Format"));

  // The layer and the closing buttons.
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(tr("Insert into Layer    "), this));
  Layer = new QComboBox(this);
  Layer->setEditable(true);
  for (int i = 0; i < window.Layers().Count(); ++i) Layer->addItem(Q(window.Layers().Item(i)->Name));
  Layer->setCurrentText(QStringLiteral("Default Layer"));
  bottom->addWidget(Layer, 1);
  layout->addLayout(bottom);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  auto* transferAndClose = buttons->addButton(tr("Transfer Shapes to Oneline and Close"), QDialogButtonBox::AcceptRole);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(transferAndClose, &QPushButton::clicked, this, [this] {
    Transfer();
    accept();
  });
  connect(transferButton, &QPushButton::clicked, this, [this] { Transfer(); });
  connect(read, &QPushButton::clicked, this, [this] {
    const QString name =
        QFileDialog::getOpenFileName(this, tr("Read in Shapefile"), Q(lastFile_), tr("Shape File (*.shp)"));
    if (!name.isEmpty()) ReadShapefile(name.toStdString());
  });
  connect(save, &QPushButton::clicked, this, [this] {
    QString name = QFileDialog::getSaveFileName(this, tr("Save Shapefile As"), Q(lastFile_), tr("Shape File (*.shp)"));
    if (name.isEmpty()) return;
    if (!name.contains('.')) name += QStringLiteral(".shp");
    std::string error;
    if (!file_->SaveToFile(name.toStdString(), error)) KyShowMessage(UTF8ToWide(error), false);
  });
  connect(shiftButton, &QPushButton::clicked, this, [this] {
    if (!GISDataConfirm(u"Shift all x,y values?")) return;
    file_->Shift(ShiftX->value(), ShiftY->value(), 0, 0);
    RefreshDisplay();
  });
  connect(scaleButton, &QPushButton::clicked, this, [this] {
    if (!GISDataConfirm(u"Scale all x,y values?")) return;
    file_->Scale(ScaleX->value(), ScaleY->value(), 1, 1);
    RefreshDisplay();
  });
  connect(convert, &QPushButton::clicked, this, [this] {
    if (!GISDataConfirm(u"Assume the shapefile's x,y coordinates represent longitude,latitude and convert them?")) return;
    ConvertShapesToProjection(Mercator->isChecked() ? 2 : 0, window_, *file_);
    RefreshDisplay();
  });
  connect(setAll, &QPushButton::clicked, this, [this] {
    if (GISDataConfirm(u"Change parameters for all objects to default values?")) ApplyDefaults();
  });
  RefreshDisplay();
}

TGISDataDialog::~TGISDataDialog() = default;

void TGISDataDialog::ApplyDefaults() {
  for (auto& shape : file_->Shapes) {
    shape->Thickness = Thickness->value();
    shape->Size = PointSize->value();
    shape->Immobile = Immobile->isChecked();
    shape->StackLevel = static_cast<std::int16_t>(1 - StackLevel->checkedId());
  }
}

void TGISDataDialog::StoreIdentification() {
  file_->Prefix = Prefix->text().toStdString();
  file_->Suffix = Suffix->text().toStdString();
  file_->IDAttribute = IDAttribute->currentText().toStdString();
}

bool TGISDataDialog::ReadShapefile(const std::string& fileName) {
  lastFile_ = fileName;
  std::string error;
  const bool ok = ReadShapeFile(fileName, file_.get(), error);
  if (!ok) KyShowMessage(UTF8ToWide(error), false);
  if (ok) {
    ApplyDefaults();
    const QString layer = Q(std::filesystem::path(fileName).stem().string());
    if (!window_.Layers().FindLayerByName(layer.toStdString())) {
      if (Layer->findText(layer) < 0) Layer->addItem(layer);
      Layer->setCurrentText(layer);
    }
  }
  RefreshDisplay();
  return ok;
}

void TGISDataDialog::RefreshDisplay() {
  NumberOfShapes->setText(Q(FormatRealWithDecimals(6, 0, file_->ShapeCount())));
  MinX->setText(Q(FormatRealWithDecimals(10, 2, file_->Xmin)));
  MaxX->setText(Q(FormatRealWithDecimals(10, 2, file_->Xmax)));
  MinY->setText(Q(FormatRealWithDecimals(10, 2, file_->Ymin)));
  MaxY->setText(Q(FormatRealWithDecimals(10, 2, file_->Ymax)));
  const QString chosen = IDAttribute->currentText();
  IDAttribute->clear();
  if (const TdBaseTableObject* table = file_->Table())
    for (int i = 1; i <= table->DescriptorCount(); ++i) IDAttribute->addItem(Q(table->FieldName(i)));
  if (IDAttribute->findText(QStringLiteral("Record Number")) < 0) IDAttribute->insertItem(0, QStringLiteral("Record Number"));
  IDAttribute->setCurrentIndex(std::max(0, IDAttribute->findText(chosen)));
}

int TGISDataDialog::Transfer() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  StoreIdentification();
  const std::string name = Layer->currentText().toStdString();
  TScreenLayer* layer = window_.FindLayer(name, true);
  const int made = TransferShapesToOneline(*file_, window_, layer);
  switch (AfterTransfer->checkedId()) {
    case 0: file_->MarkTransferredShapes(); file_->DeleteMarkedShapes(); break;
    case 1: file_->Clear(); break;
    default: break;
  }
  RefreshDisplay();
  window_.ZoomToFit();
  window_.RepaintView();
  QApplication::restoreOverrideCursor();
  return made;
}

}  // namespace ky
