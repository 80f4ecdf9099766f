#include "oneline/fieldoptions/forms/ThreeWindingSymbolDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <optional>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/forms/LabelManagerDialog.h"
#include "dialogs/forms/ModalRunner.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseThreeWindingSymbol.h"
#include "oneline/fieldoptions/forms/GroupSymbolDialogs.h"
#include "oneline/forms/CustomColorDialog.h"
#include "ui/MessageSink.h"
#include "ui/forms/QtText.h"

namespace ky {

namespace {

QDoubleSpinBox* ThreeWindingSpin(double maximum, double step, int decimals) {
  auto* spin = new QDoubleSpinBox;
  spin->setRange(0, maximum);
  spin->setSingleStep(step);
  spin->setDecimals(decimals);
  return spin;
}

QString ThreeWindingColorSheet(std::int32_t color) {
  // Colours are kept as 0x00BBGGRR.
  const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  // The caption stays readable on the colour.
  const char* text = r * 299 + g * 587 + b * 114 < 128000 ? "white" : "black";
  return QString("background-color: rgb(%1,%2,%3); color: %4").arg(r).arg(g).arg(b).arg(text);
}

}  // namespace

TXF3WDisplayOptions::TXF3WDisplayOptions(QWidget* owner) : QDialog(owner) {
  setWindowTitle("Three-Winding Transformer");
  auto* layout = new QVBoxLayout(this);
  auto* keys = new QGroupBox("Buses");
  auto* grid = new QGridLayout(keys);
  const char* headers[] = {"", "Number", "Name", "Area"};
  for (int c = 1; c < 4; ++c) grid->addWidget(new QLabel(headers[c]), 0, c);
  const char* windings[] = {"Primary", "Secondary", "Tertiary"};
  for (int w = 0; w < 3; ++w) {
    grid->addWidget(new QLabel(windings[w]), w + 1, 0);
    grid->addWidget(Number[static_cast<std::size_t>(w)] = new QLineEdit, w + 1, 1);
    grid->addWidget(Name[static_cast<std::size_t>(w)] = new QLineEdit, w + 1, 2);
    grid->addWidget(Area[static_cast<std::size_t>(w)] = new QLineEdit, w + 1, 3);
  }
  auto* keyRow = new QHBoxLayout;
  keyRow->addWidget(new QLabel("Circuit"));
  keyRow->addWidget(Circuit = new QLineEdit);
  Circuit->setMaxLength(2);
  keyRow->addWidget(new QLabel("Primary Label"));
  keyRow->addWidget(panPrimaryLabel = new QLineEdit, 1);
  panPrimaryLabel->setReadOnly(true);
  auto* find = new QPushButton("Find ...");
  keyRow->addWidget(find);
  btnLabels = new QPushButton("Labels ...");
  keyRow->addWidget(btnLabels);
  QObject::connect(btnLabels, &QPushButton::clicked, this, [this] { btnLabelsClick(); });
  grid->addLayout(keyRow, 4, 0, 1, 4);
  layout->addWidget(keys);

  auto* display = new QGroupBox("Display");
  auto* displayLayout = new QHBoxLayout(display);
  auto* sizes = new QFormLayout;
  sizes->addRow("Display Size", Size = ThreeWindingSpin(256, 0.5, 2));
  sizes->addRow("Display Width", Width = ThreeWindingSpin(256, 0.25, 2));
  sizes->addRow("Pixel Thickness", PixelWidth = ThreeWindingSpin(32, 1, 0));
  PixelWidth->setValue(1);
  anchored = new QCheckBox("Anchored");
  anchored->setEnabled(false);
  sizes->addRow(anchored);
  displayLayout->addLayout(sizes);
  auto* orientation = new QGroupBox("Orientation");
  auto* orientationGrid = new QGridLayout(orientation);
  OrientationBox = new QButtonGroup(this);
  const char* directions[] = {"Right", "Up", "Left", "Down"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QRadioButton(directions[i]);
    OrientationBox->addButton(b, i);
    orientationGrid->addWidget(b, i / 2, i % 2);
  }
  displayLayout->addWidget(orientation);
  auto* tertiary = new QGroupBox("Tertiary Orientation");
  auto* tertiaryLayout = new QVBoxLayout(tertiary);
  OrientationBox2 = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(TertiaryOrientationItem(0, i));
    OrientationBox2->addButton(b, i);
    tertiaryLayout->addWidget(b);
  }
  displayLayout->addWidget(tertiary);
  auto* colours = new QFormLayout;
  const char* colourCaptions[] = {"Primary Color", "Secondary Color", "Tertiary Color"};
  for (int w = 0; w < 3; ++w) {
    auto* button = new QPushButton("Change...");
    ColorButtons[static_cast<std::size_t>(w)] = button;
    colours->addRow(colourCaptions[w], button);
    QObject::connect(button, &QPushButton::clicked, this, [this, w] {
      if (const std::optional<std::int32_t> c = KyExecuteColorDialog(this, Colors[static_cast<std::size_t>(w)])) {
        Colors[static_cast<std::size_t>(w)] = *c;
        ShowColor(w);
      }
    });
  }
  displayLayout->addLayout(colours);
  layout->addWidget(display);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  QObject::connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, [this] { btnOKClick(); });
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  QObject::connect(OrientationBox, &QButtonGroup::idClicked, this, [this] { OrientationBoxClick(); });
  QObject::connect(find, &QPushButton::clicked, this, [this] {
    if (!ps_) return;
    // The chooser's pick becomes the dialog's transformer.
    if (auto* xf = dynamic_cast<T3WXFormer*>(ChooseObjectOfClass(ps_, &T3WXFormer::StaticClass(), this)))
      LoadFromObject(xf, symbol_, ps_);
  });
}

void TXF3WDisplayOptions::ShowColor(int winding) {
  ColorButtons[static_cast<std::size_t>(winding)]->setStyleSheet(
      ThreeWindingColorSheet(Colors[static_cast<std::size_t>(winding)]));
}

void TXF3WDisplayOptions::LoadFromObject(T3WXFormer* transformer, T3WXformerObject* symbol, TPowerSystem* ps) {
  transformer_ = transformer;
  symbol_ = symbol;
  ps_ = ps;
  const bool withSymbol = symbol != nullptr;
  if (symbol && symbol->NewlyInserted && transformer) ApplyThreeWindingInsertDefaults(*symbol, *transformer);
  if (symbol) {
    Colors = {symbol->Color, symbol->SecondColor, symbol->ThirdWindingColor};
    Size->setValue(symbol->GetSize());
    Width->setValue(symbol->GetWidth());
    PixelWidth->setValue(static_cast<std::int16_t>(symbol->Thickness));
    anchored->setChecked(symbol->IsAnchored());
    if (QAbstractButton* b = OrientationBox->button(symbol->Orientation - 1)) b->setChecked(true);
    if (QAbstractButton* b = OrientationBox2->button(symbol->ThirdWindingSide - 1)) b->setChecked(true);
  } else {
    Colors = {0, 0, 0};
    for (QDoubleSpinBox* spin : {Size, Width, PixelWidth}) spin->setValue(0);
  }
  for (QDoubleSpinBox* spin : {Size, Width, PixelWidth}) spin->setReadOnly(!withSymbol);
  for (int w = 0; w < 3; ++w) {
    ShowColor(w);
    ColorButtons[static_cast<std::size_t>(w)]->setEnabled(withSymbol);
  }
  for (QAbstractButton* b : OrientationBox->buttons()) b->setEnabled(withSymbol);
  for (QAbstractButton* b : OrientationBox2->buttons()) b->setEnabled(withSymbol);
  OrientationBoxClick();
  if (transformer) {
    int keys[3] = {0, 0, 0};
    std::string circuit;
    transformer->GetKeys(keys[0], keys[1], keys[2], circuit);
    for (int w = 0; w < 3; ++w) {
      const auto i = static_cast<std::size_t>(w);
      Number[i]->setText(QString::number(keys[w]));
      const TBus* bus = transformer->GetTerminalBus(w);
      Name[i]->setText(bus ? Q(bus->GetName()) : QString());
      Area[i]->setText(bus && bus->GetArea() ? QString::number(bus->GetArea()->GetNumber()) : QString());
    }
    Circuit->setText(Q(circuit).trimmed());
    ShowPrimaryLabel();
  } else if (symbol) {
    const std::int32_t keys[3] = {symbol->DeviceNumber, symbol->Key1, symbol->Key2};
    for (int w = 0; w < 3; ++w) Number[static_cast<std::size_t>(w)]->setText(QString::number(keys[w]));
    Circuit->setText(Q(symbol->DeviceID).trimmed());
  }
}

void TXF3WDisplayOptions::ShowPrimaryLabel() {
  const std::string label = transformer_ ? transformer_->GetLabel() : std::string();
  panPrimaryLabel->setText(label.empty() ? QString("no labels") : Q(label));
}

void TXF3WDisplayOptions::btnLabelsClick() {
  if (!transformer_) return;
  TfrmLabelManagerDialog labels(this, transformer_);
  RunModalDialog(labels);
  ShowPrimaryLabel();
}

void TXF3WDisplayOptions::OrientationBoxClick() {
  const int primary = OrientationBox->checkedId();
  for (int i = 0; i < 2; ++i) OrientationBox2->button(i)->setText(TertiaryOrientationItem(primary, i));
}

TXF3WInput TXF3WDisplayOptions::Input() const {
  TXF3WInput in;
  in.Primary = Number[0]->text().toStdString();
  in.Secondary = Number[1]->text().toStdString();
  in.Tertiary = Number[2]->text().toStdString();
  in.Circuit = Circuit->text().toStdString();
  return in;
}

TXF3WAppearance TXF3WDisplayOptions::Appearance() const {
  TXF3WAppearance a;
  a.PrimaryColor = Colors[0];
  a.SecondaryColor = Colors[1];
  a.TertiaryColor = Colors[2];
  a.Size = Size->value();
  a.Width = Width->value();
  a.Orientation = std::max(0, OrientationBox->checkedId());
  a.TertiaryOrientation = std::max(0, OrientationBox2->checkedId());
  a.Thickness = PixelWidth->value();
  a.Anchored = anchored->isChecked();
  return a;
}

bool TXF3WDisplayOptions::ApplyToObject() {
  if (!ps_) return false;
  std::string message;
  T3WXFormer* found = nullptr;
  if (!ApplyThreeWindingInput(*ps_, symbol_, Input(), Appearance(), message, &found)) {
    LastMessage = Q(message);
    KyMessageDlg(WideString(message.begin(), message.end()), KyDlgError, KyBtnOK, 0, KyResultOK, false);
    return false;
  }
  transformer_ = found;
  if (symbol_ && symbol_->Window) symbol_->Window->RepaintView();
  return true;
}

void TXF3WDisplayOptions::btnOKClick() {
  if (ApplyToObject()) accept();
}

namespace {

bool ShowThreeWindingDisplayOptions(T3WXformerObject& symbol) {
  TPowerSystem* ps = CaseOfSymbolWindow(symbol);
  if (!ps) return false;
  symbol.LinkObject();
  TXF3WDisplayOptions dialog(QApplication::activeWindow());
  dialog.LoadFromObject(symbol.LinkedTransformer(), &symbol, ps);
  return RunModalDialog(dialog) == QDialog::Accepted;
}

}  // namespace

void InstallSymbolOptionDialogs() {
  // Edit mode opens the symbol's options; Run mode keeps the dialog registered before (the
  // record's).
  const auto wrap = [](const TKyObjectClass& cls, std::function<bool(TScreenObject&)> options) {
    const TSymbolDialogOpener previous = SymbolDialogOf(cls);
    RegisterSymbolDialog(cls, [previous, options](TScreenObject& symbol) {
      if (symbol.IsEditMode()) return options(symbol);
      return previous ? previous(symbol) : false;
    });
  };
  wrap(T3WXformerObject::StaticClass(), [](TScreenObject& symbol) {
    auto* xf = dynamic_cast<T3WXformerObject*>(&symbol);
    return xf && ShowThreeWindingDisplayOptions(*xf);
  });
  for (const TKyObjectClass* cls : {&TAreaObject::StaticClass(), &TZoneObject::StaticClass(),
                                    &TSuperAreaObject::StaticClass(), &TKyOwnerObject::StaticClass(),
                                    &TKyBusHubObject::StaticClass()})
    wrap(*cls, [](TScreenObject& symbol) {
      auto* shape = dynamic_cast<TLinkedShapeTextObject*>(&symbol);
      return shape && ShowGroupSymbolOptions(*shape);
    });
  wrap(TInjectionGroupObject::StaticClass(), [](TScreenObject& symbol) {
    auto* points = dynamic_cast<TInjectionGroupObject*>(&symbol);
    return points && ShowParticipationPointsOptions(*points);
  });
}

}  // namespace ky
