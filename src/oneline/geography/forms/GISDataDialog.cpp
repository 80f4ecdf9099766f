/*
 * Builds a four-page dialog around one in-memory shapefile object and wires its buttons to that
 * object. Reading fills the object and stamps the Format page's values on its shapes; shifting,
 * scaling, projecting and colouring then change it in place. After a read, a coordinate change or
 * a transfer, RefreshDisplay rebuilds the figures and attribute lists from it. Identification,
 * linkage and layer settings stay in the controls until Transfer copies them over, draws the
 * shapes in the window and clears what the user chose.
 */
#include "oneline/geography/forms/GISDataDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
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
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <optional>

#include "foundation/Geometry.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "contour/forms/ColorMapDialog.h"
#include "objects/ColorMap.h"
#include "objects/KyDataModel.h"
#include "objects/KyObjectText.h"
#include "objects/SupplementalData.h"
#include "oneline/GeographyOptions.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenLayer.h"
#include "oneline/geography/ShapeFile.h"
#include "oneline/forms/ScreenLayerDialogs.h"
#include "oneline/geography/ShapeTransfer.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

// The range and decimals must be set before the value. A new QDoubleSpinBox allows 0 to 99.99 with
// 2 decimals, so the 100.0 given for the point size would otherwise be cut to 99.99.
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

// Colours are kept with red in the low byte.
QColor GISDataQColor(std::uint32_t colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

// The colour is shown as the background of the edit box. For example 0x0080FF has red 255, green
// 128 and blue 0, which gives the style "background-color: #ff8000;".
void GISDataShowColour(QLineEdit& edit, std::uint32_t colour) {
  edit.setStyleSheet(QStringLiteral("background-color: %1;").arg(GISDataQColor(colour).name()));
}

// Only an explicit Yes counts as consent; any other result means the caller leaves the data alone.
bool GISDataConfirm(const std::u16string& text) {
  return KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) == KyResultYes;
}

}  // namespace

// The controls are created page by page and the signals connected near the end, so setting the
// initial values does not run handlers that need controls not yet built. The window is kept by
// reference and must outlive the dialog.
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
  // The ids run 0, 1, 2 in the order of these texts, and Transfer switches on them. A change of
  // order here needs the same change there.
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
  // The two radio buttons share a parent, so Qt makes them exclude each other without a button
  // group. The window's own projection decides which one starts checked.
  auto* conic = SimpleConic = new QRadioButton(tr("North American (simple conic)"), projection);
  Mercator = new QRadioButton(tr("Entire World (Mercator)"), projection);
  (window.MapProjection == 2 ? Mercator : conic)->setChecked(true);
  projectionLayout->addWidget(conic);
  projectionLayout->addWidget(Mercator);
  auto* convert = new QPushButton(tr("Convert to specified Map Projection"), projection);
  projectionLayout->addWidget(convert);
  modifyLayout->addWidget(projection);
  Pages->addTab(modify, tr("Modify"));

  // Identify.
  auto* identifyPage = new QWidget(Pages);
  auto* identifyLayout = new QVBoxLayout(identifyPage);
  auto* identify = new QGroupBox(tr("Identification String for Display Auxiliary Files"), identifyPage);
  auto* identifyForm = new QFormLayout(identify);
  Prefix = new QLineEdit(identify);
  IDAttribute = new QComboBox(identify);
  // This text is an untranslated literal because RefreshDisplay looks the entry up by the same
  // words and StoreIdentification passes them on as the attribute name.
  IDAttribute->addItem(QStringLiteral("Record Number"));
  Suffix = new QLineEdit(identify);
  identifyForm->addRow(tr("Prefix"), Prefix);
  identifyForm->addRow(tr("Attribute"), IDAttribute);
  identifyForm->addRow(tr("Suffix"), Suffix);
  identifyLayout->addWidget(identify);
  auto* linkage = new QGroupBox(tr("Linkage to Supplemental Data"), identifyPage);
  auto* linkageForm = new QFormLayout(linkage);
  LinkSupplemental = new QCheckBox(tr("Link Display Objects to Supplemental Data"), linkage);
  linkageForm->addRow(LinkSupplemental);
  SupplementalClassification = new QComboBox(linkage);
  auto* newClassification = new QPushButton(tr("New..."), linkage);
  // Classifications are listed from the case model, so without one there is nothing to add to. The
  // state is set once, when the dialog is built.
  newClassification->setEnabled(window.GetCaseModel() != nullptr);
  auto* classificationRow = new QHBoxLayout;
  classificationRow->addWidget(SupplementalClassification, 1);
  classificationRow->addWidget(newClassification);
  linkageForm->addRow(tr("Classification"), classificationRow);
  SupplementalAttribute = new QComboBox(linkage);
  linkageForm->addRow(tr("Attribute for Supplemental Data Name"), SupplementalAttribute);
  identifyLayout->addWidget(linkage);
  identifyLayout->addStretch(1);
  Pages->addTab(identifyPage, tr("Identify"));
  FillClassificationCombo();

  // Format.
  auto* formatPage = new QWidget(Pages);
  auto* formatPageLayout = new QVBoxLayout(formatPage);
  auto* format = new QGroupBox(tr("Change Shape Format Characteristics "), formatPage);
  auto* formatForm = new QFormLayout(format);
  Thickness = new QSpinBox(format);
  Thickness->setRange(1, 100);
  Thickness->setValue(1);
  PointSize = GISDataValueBox(format, 100.0);
  // Two decimals are enough to hold the lower limit of 0.01, which keeps a size of zero from being
  // entered.
  PointSize->setDecimals(2);
  PointSize->setRange(0.01, 1e6);
  Immobile = new QCheckBox(tr("Immobile"), format);
  Immobile->setChecked(true);
  UseFillColor = new QCheckBox(tr("Use Fill Color  "), format);
  formatForm->addRow(tr("Line Thickness"), Thickness);
  // Makes one colour row: a read-only swatch and its Change button. The edit pointer is assigned
  // before the connection copies it, while the colour is held by reference to the dialog's member,
  // so a later choice is what ApplyDefaults reads.
  const auto colourRow = [&](QLineEdit*& edit, std::uint32_t& colour) {
    edit = GISDataReadOnly(format);
    GISDataShowColour(*edit, colour);
    auto* change = new QPushButton(tr("Change"), format);
    connect(change, &QPushButton::clicked, this, [this, edit, &colour] {
      const QColor chosen = QColorDialog::getColor(GISDataQColor(colour), this);
      // Cancelling the colour dialog gives an invalid colour; the member and the swatch then stay
      // as they were.
      if (!chosen.isValid()) return;
      // Packs the choice with red lowest, the reverse of GISDataQColor: red 255, green 128, blue 0
      // becomes 255 + 128 * 256 = 33023, or 0x0080FF.
      colour = static_cast<std::uint32_t>(chosen.red()) | static_cast<std::uint32_t>(chosen.green()) << 8 |
               static_cast<std::uint32_t>(chosen.blue()) << 16;
      GISDataShowColour(*edit, colour);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(change);
    return row;
  };
  formatForm->addRow(tr("Line Color"), colourRow(LineColor, lineColour_));
  formatForm->addRow(tr("Fill Color"), colourRow(FillColor, fillColour_));
  formatForm->addRow(tr("Point Size"), PointSize);
  formatForm->addRow(Immobile);
  formatForm->addRow(UseFillColor);
  auto* stack = new QGroupBox(tr("Stack Level"), format);
  auto* stackLayout = new QHBoxLayout(stack);
  StackLevel = new QButtonGroup(stack);
  id = 0;
  // The ids 0 to 3 follow this order from front to back; ApplyDefaults turns them into stack
  // levels by arithmetic, so the order matters.
  for (const char* text : {"Top", "Middle", "Background", "Base"}) {
    auto* button = new QRadioButton(tr(text), stack);
    StackLevel->addButton(button, id++);
    stackLayout->addWidget(button);
  }
  StackLevel->button(2)->setChecked(true);
  formatForm->addRow(stack);
  auto* setAll = new QPushButton(tr("Set all shape format attributes to the values above"), format);
  formatForm->addRow(setAll);
  formatPageLayout->addWidget(format);
  auto* mapping = new QGroupBox(tr("Automatic Color Mapping"), formatPage);
  auto* mappingForm = new QFormLayout(mapping);
  ShapeAttribute = new QComboBox(mapping);
  mappingForm->addRow(tr("Attribute"), ShapeAttribute);
  auto* range = new QHBoxLayout;
  // The loop goes over the addresses of the members, so each new box is stored in its field as
  // well as placed in the row.
  for (QLineEdit** box : {&MinAttribute, &MaxAttribute, &AvgAttribute}) {
    *box = GISDataReadOnly(mapping);
    range->addWidget(*box);
  }
  mappingForm->addRow(tr("Min, Max, Avg"), range);
  ColorKey = new QComboBox(mapping);
  auto* modifyMaps = new QPushButton(tr("Modify Color Maps"), mapping);
  auto* keyRow = new QHBoxLayout;
  keyRow->addWidget(ColorKey, 1);
  keyRow->addWidget(modifyMaps);
  mappingForm->addRow(tr("Color Map"), keyRow);
  ChangeBorderColor = new QCheckBox(tr("Change Border Color "), mapping);
  ChangeFillColor = new QCheckBox(tr("Change Fill Color   "), mapping);
  ChangeBorderColor->setChecked(true);
  mappingForm->addRow(ChangeBorderColor);
  mappingForm->addRow(ChangeFillColor);
  auto* colourByAttribute = new QPushButton(tr("Change Color Based on Attribute/Color Map"), mapping);
  mappingForm->addRow(colourByAttribute);
  formatPageLayout->addWidget(mapping);
  formatPageLayout->addStretch(1);
  Pages->addTab(formatPage, tr("Format"));

  // The layer and the closing buttons.
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(tr("Insert into Layer    "), this));
  Layer = new QComboBox(this);
  Layer->setEditable(true);
  FillLayerCombo();
  // The combo is editable, so this text is accepted even when the window has no layer of that name
  // in the list.
  Layer->setCurrentText(QStringLiteral("Default Layer"));
  bottom->addWidget(Layer, 1);
  auto* defineLayers = new QPushButton(tr("Define Layers..."), this);
  bottom->addWidget(defineLayers);
  layout->addLayout(bottom);
  // The layer dialog for the layer named (a new layer when there is none of that name); then
  // the list again, the same name chosen when it is still there.
  connect(defineLayers, &QPushButton::clicked, this, [this] {
    // The name is taken before the dialog opens because FillLayerCombo clears the combo and its
    // text with it.
    const QString chosen = Layer->currentText();
    TScreenLayerOptions layers(this, window_, window_.Layers().FindLayerByName(chosen.toStdString()));
    layers.exec();
    FillLayerCombo();
    Layer->setCurrentText(Layer->findText(chosen) >= 0 ? chosen : QStringLiteral("Default Layer"));
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // The accept role alone does not close the dialog, since only the box's rejected signal is
  // connected. The button's own handler transfers first and then accepts.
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
    // A name typed without an extension gets one: "roads" becomes "roads.shp".
    if (!name.contains('.')) name += QStringLiteral(".shp");
    std::string error;
    if (!file_->SaveToFile(name.toStdString(), error)) KyShowMessage(UTF8ToWide(error), false);
  });
  connect(shiftButton, &QPushButton::clicked, this, [this] {
    if (!GISDataConfirm(u"Shift all x,y values?")) return;
    // Only x and y come from the boxes; the last two amounts are 0, so they add nothing.
    file_->Shift(ShiftX->value(), ShiftY->value(), 0, 0);
    RefreshDisplay();
  });
  connect(scaleButton, &QPushButton::clicked, this, [this] {
    if (!GISDataConfirm(u"Scale all x,y values?")) return;
    // The last two factors are 1, which leaves whatever they multiply unchanged.
    file_->Scale(ScaleX->value(), ScaleY->value(), 1, 1);
    RefreshDisplay();
  });
  connect(convert, &QPushButton::clicked, this, [this] {
    if (!GISDataConfirm(u"Assume the shapefile's x,y coordinates represent longitude,latitude and convert them?")) return;
    // The projection is passed as 2 for Mercator and 0 for the simple conic, the same 2 the
    // constructor tests in the window's MapProjection. The shapes are converted in place, so a
    // second click would project values that are already projected.
    ConvertShapesToProjection(Mercator->isChecked() ? 2 : 0, window_, *file_);
    RefreshDisplay();
  });
  connect(ShapeAttribute, &QComboBox::currentTextChanged, this, [this] { UpdateAttributeRange(); });
  connect(colourByAttribute, &QPushButton::clicked, this, [this] { ColorByAttribute(true); });
  connect(modifyMaps, &QPushButton::clicked, this, [this] {
    TKyDataModel* model = window_.GetCaseModel();
    if (!model) return;
    // FillColorKeyCombo selects the first map, so the earlier choice is remembered here and
    // restored by name. If that map is gone, findText gives -1 and no map is chosen.
    const QString chosen = ColorKey->currentText();
    TColorMapDialog maps(this, model);
    if (maps.exec() != QDialog::Accepted) return;
    FillColorKeyCombo();
    ColorKey->setCurrentIndex(ColorKey->findText(chosen));
  });
  connect(newClassification, &QPushButton::clicked, this, [this] {
    const std::optional<std::string> name =
        KyInputQuery(u"Supplemental Classification", u"Enter the classification name", std::string());
    // No value means there is no name to work with, so nothing is said; an empty or blank name
    // goes on and gets the message below.
    if (!name) return;
    if (!NewClassification(*name))
      KyMessageDlg(u"The classification name cannot be blank.  No new classification was created.", KyDlgInformation,
                   KyBtnOK, 0, KyResultOK, false);
  });
  // Listening to one button is enough: Mercator toggles whichever way the choice goes, so each
  // change warns once. Connecting here, after the initial choice is set, keeps the dialog from
  // warning as it opens.
  connect(Mercator, &QRadioButton::toggled, this, [this] { WarnOnUsedProjection(); });
  connect(setAll, &QPushButton::clicked, this, [this] {
    if (GISDataConfirm(u"Change parameters for all objects to default values?")) ApplyDefaults();
  });
  // This must come last, because it writes to controls on several pages and reads the choices in
  // them.
  RefreshDisplay();
}

// Defined here, where ShapeFile.h is included, because the unique_ptr needs the complete
// TShapeFileObject to delete it and the header only declares that class.
TGISDataDialog::~TGISDataDialog() = default;

// Overwrites the format of every shape in the file with the Format page's values, including
// colours set earlier by ColorByAttribute. It runs after each successful read and when the user
// confirms the button.
void TGISDataDialog::ApplyDefaults() {
  for (auto& shape : file_->Shapes) {
    shape->Thickness = Thickness->value();
    shape->Size = PointSize->value();
    shape->Immobile = Immobile->isChecked();
    // Turns the button id into a level: Top 0 gives 1, Middle 1 gives 0, Background 2 gives -1 and
    // Base 3 gives -2.
    shape->StackLevel = static_cast<std::int16_t>(1 - StackLevel->checkedId());
    shape->Color = lineColour_;
    shape->FillColor = fillColour_;
    shape->UseFillColor = UseFillColor->isChecked();
  }
}

// Clearing also drops the text in the edit field, so callers set the current text again
// afterwards.
void TGISDataDialog::FillLayerCombo() {
  Layer->clear();
  for (int i = 0; i < window_.Layers().Count(); ++i) Layer->addItem(Q(window_.Layers().Item(i)->Name));
}

// Without a case model the list is simply left empty.
void TGISDataDialog::FillClassificationCombo() {
  SupplementalClassification->clear();
  if (const TKyDataModel* model = window_.GetCaseModel())
    for (const std::string& name : model->ClassificationNames()) SupplementalClassification->addItem(Q(name));
}

// Surrounding blanks are removed before the name is tested and stored, so " Parcels " is entered
// as "Parcels" and a name of blanks alone is refused. A missing case model also gives false.
bool TGISDataDialog::NewClassification(const std::string& name) {
  const std::string_view trimmed = TrimBlankView(name);
  if (trimmed.empty() || !window_.GetCaseModel()) return false;
  KySupplementalClassifications().FindOrAdd(trimmed);
  // The list is refilled before the choice is made, because this combo is not editable and can
  // only select a text it holds.
  FillClassificationCombo();
  SupplementalClassification->setCurrentText(Q(std::string(trimmed)));
  return true;
}

void TGISDataDialog::FillColorKeyCombo() {
  ColorKey->clear();
  if (const TKyDataModel* model = window_.GetCaseModel())
    for (const std::string& name : model->ListColorMapNames(1)) ColorKey->addItem(Q(name));
  // Any earlier choice is lost here; a caller that wants to keep it must restore it.
  if (ColorKey->count() > 0) ColorKey->setCurrentIndex(0);
}

// The boxes are emptied first, so an early return cannot leave the figures of a previously chosen
// attribute on show.
void TGISDataDialog::UpdateAttributeRange() {
  for (QLineEdit* box : {MinAttribute, MaxAttribute, AvgAttribute}) box->clear();
  const TdBaseTableObject* table = file_->Table();
  const int field = table ? table->IndexOfField(ShapeAttribute->currentText().toStdString()) : -1;
  // Fields are numbered from 1, so 0 or a negative index means there is no such field; -1 also
  // stands for a file without a table.
  if (field <= 0) return;
  double minimum = 0, maximum = 0, average = 0;
  if (!table->GetNumericStatistics(field, minimum, maximum, average)) {
    for (QLineEdit* box : {MinAttribute, MaxAttribute, AvgAttribute}) box->setText(QStringLiteral("Nonnumeric"));
    return;
  }
  MinAttribute->setText(Q(FormatRealWithDecimals(10, 3, minimum)));
  MaxAttribute->setText(Q(FormatRealWithDecimals(10, 3, maximum)));
  AvgAttribute->setText(Q(FormatRealWithDecimals(10, 3, average)));
}

// The attribute and map are checked before the question, so the user is not asked to confirm
// something that cannot be done. The colouring acts on the shapes in the file object, not on
// objects already transferred to the diagram.
bool TGISDataDialog::ColorByAttribute(bool ask) {
  const std::string attribute = ShapeAttribute->currentText().toStdString();
  const TKyDataModel* model = window_.GetCaseModel();
  // Stays null without a case model, without a chosen attribute or when no map has the chosen
  // name; all three end in the same false result.
  TColorMap* map = model && !attribute.empty() ? model->FindColorMap(ColorKey->currentText().toStdString()) : nullptr;
  if (!map) return false;
  if (ask && !GISDataConfirm(u"Change colors based on attribute " + UTF8ToWide(attribute) + u"?")) return false;
  file_->ColorByAttribute(attribute, map, ChangeFillColor->isChecked(), ChangeBorderColor->isChecked());
  return true;
}

// This only informs: the new choice of button stands, and no coordinates change until Convert is
// pressed.
void TGISDataDialog::WarnOnUsedProjection() {
  if (!window_.MapProjectionUsed) return;
  KyMessageDlg(KyUsedProjectionWarning(), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

// Copies the three naming controls into the file object, where the transfer can find them; edits
// made in the controls have no effect on it before that.
void TGISDataDialog::StoreIdentification() {
  file_->Prefix = Prefix->text().toStdString();
  file_->Suffix = Suffix->text().toStdString();
  file_->IDAttribute = IDAttribute->currentText().toStdString();
}

// A successful read gives the shapes the current format and may propose a layer named after the
// file; a failed one shows the reason and leaves the format and layer controls alone.
bool TGISDataDialog::ReadShapefile(const std::string& fileName) {
  // Stored before the outcome is known, so the next open or save dialog starts from this path even
  // after a failed read.
  lastFile_ = fileName;
  std::string error;
  const bool ok = ReadShapeFile(fileName, file_.get(), error);
  if (!ok) KyShowMessage(UTF8ToWide(error), false);
  if (ok) {
    ApplyDefaults();
    // The stem drops both folder and extension, so "maps/roads.shp" proposes the layer "roads".
    const QString layer = Q(std::filesystem::path(fileName).stem().string());
    // The name is proposed only when the window has no such layer yet; otherwise the current
    // choice stays. It is added to the combo alone, and the window's layers are not touched here.
    if (!window_.Layers().FindLayerByName(layer.toStdString())) {
      if (Layer->findText(layer) < 0) Layer->addItem(layer);
      Layer->setCurrentText(layer);
    }
  }
  // Done after a failure too, so the controls show whatever the file object now holds.
  RefreshDisplay();
  return ok;
}

// Rebuilds everything that depends on the file object. The identification attribute is kept when
// it still exists, but the two sorted attribute lists and the colour map go back to their first
// entry.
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
  // "Record Number" goes in front unless the table has a field of that very name, so the list is
  // not empty even without a table.
  if (IDAttribute->findText(QStringLiteral("Record Number")) < 0) IDAttribute->insertItem(0, QStringLiteral("Record Number"));
  // A choice that has disappeared gives -1 from findText, which max raises to 0, the first entry.
  IDAttribute->setCurrentIndex(std::max(0, IDAttribute->findText(chosen)));
  // The attribute lists sorted, the first chosen.
  for (QComboBox* combo : {ShapeAttribute, SupplementalAttribute}) {
    // Without the blocker, clearing and refilling ShapeAttribute would run UpdateAttributeRange on
    // half-built lists; it is called once below instead.
    const QSignalBlocker quiet(combo);
    combo->clear();
    if (const TdBaseTableObject* table = file_->Table()) {
      QStringList names;
      for (int i = 1; i <= table->DescriptorCount(); ++i) names << Q(table->FieldName(i));
      // After sorting, a position in the combo no longer matches a field number in the table,
      // which is why the attributes are looked up by name.
      names.sort();
      combo->addItems(names);
    }
    if (combo->count() > 0) combo->setCurrentIndex(0);
  }
  UpdateAttributeRange();
  FillColorKeyCombo();
}

// The settings have to reach the file object before the shapes are drawn, and clearing has to wait
// until after, since the drawing reads the shapes from that same object.
int TGISDataDialog::Transfer() {
  // Qt keeps override cursors on a stack, so this call needs the matching restore at the end; an
  // early return added in between must restore it too.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  StoreIdentification();
  file_->LinkToSupplementalData = LinkSupplemental->isChecked();
  file_->SupplementalClassification = SupplementalClassification->currentText().toStdString();
  file_->SupplementalAttribute = SupplementalAttribute->currentText().toStdString();
  const std::string name = Layer->currentText().toStdString();
  TScreenLayer* layer = window_.FindLayer(name, true);
  const int made = TransferShapesToOneline(*file_, window_, layer);
  switch (AfterTransfer->checkedId()) {
    // Marking comes first because the deletion removes only marked shapes; those not transferred
    // stay available for another pass.
    case 0: file_->MarkTransferredShapes(); file_->DeleteMarkedShapes(); break;
    case 1: file_->Clear(); break;
    default: break;
  }
  // The count, extent and attribute lists are brought up to date with whatever the clearing left,
  // before the window is fitted to the new objects and repainted.
  RefreshDisplay();
  window_.ZoomToFit();
  window_.RepaintView();
  QApplication::restoreOverrideCursor();
  return made;
}

}  // namespace ky
