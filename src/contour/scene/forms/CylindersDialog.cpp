/*
 * Lets the user edit cylinder stacks through one set of widgets that is refilled for whichever
 * object type is picked in the list. Picking a type first writes the widgets back to the stack
 * shown so far, then loads the new one, and closing the window stores the current stack and the
 * scene options. Rows work on copied values and report clicks and deletions to the dialog, which
 * owns their order and the selection and then places them again in Layout. Fields are matched
 * through a caption list shared at file level, so a stack has to be stored while that list still
 * belongs to its field source. The updating_ flag holds off Layout and the stack's check box
 * handler while widgets are being filled.
 */
#include "contour/scene/forms/CylindersDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "contour/scene/ContourScene.h"
#include "contour/scene/CylinderOptions.h"
#include "contour/scene/forms/OGLSceneDialog.h"
#include "files/CustomAuxFileData.h"
#include "foundation/IntegerRangeList.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "objects/SGFieldList.h"
#include "objects/FieldTypeTable.h"
#include "oneline/forms/CustomColorDialog.h"
#include "oneline/NWinDataModel.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "ui/MessageSink.h"
#include "ui/forms/FieldChooser.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

namespace {

// Real, integer and range fields.
constexpr TKyFieldKindSet kSliceKinds = (1U << KyFieldKindReal) | (1U << KyFieldKindInteger) | (1U << KyFieldKindNumericRange);

// The shared list of field captions, made anew for each stack that has a field source.
struct TCaptionCache {
  // Compared by address to tell whether List still fits; the model is no part of this key.
  const TKyObjectClass* Source = nullptr;
  TKyFieldCaptionList List;
};
TCaptionCache& Captions() {
  static TCaptionCache cache;
  return cache;
}

// Refills the list only when the source differs from the one it was built for, so stacks that
// share a source reuse it. A null source empties the list. The dialog's destructor resets the
// cache, which makes the next dialog build the list again with its own model.
const TKyFieldCaptionList& CaptionList(const TKyObjectClass* source, const IKyObjectDataModel* model) {
  TCaptionCache& c = Captions();
  if (source && c.Source != source) {
    c.List.clear();
    KyFillFieldCaptionList(*source, c.List, kSliceKinds, true, model);
    c.Source = source;
  }
  if (!source) c.List.clear(), c.Source = nullptr;
  return c.List;
}

// Matches on field type and location together, because one type can occur at several locations.
// Gives empty text when the list has no such field. It reads whatever list is cached, so
// CaptionList must have run for the slice's source first.
QString CaptionOf(const T3DCylinderSlice& slice) {
  for (const TKyFieldCaptionItem& item : Captions().List)
    if (item.Field && item.Field->FieldType == slice.FieldType && item.Field->Location == slice.FieldLocation)
      return QString::fromStdU16String(item.Caption);
  return {};
}

// The way back from the combo box text to a field. If two fields share a caption the first in the
// list wins. On false the two outputs are left untouched.
bool FieldOfCaption(const QString& caption, std::uint16_t& fieldType, int& location) {
  for (const TKyFieldCaptionItem& item : Captions().List)
    if (item.Field && QString::fromStdU16String(item.Caption) == caption) {
      fieldType = item.Field->FieldType;
      location = item.Field->Location;
      return true;
    }
  return false;
}

}  // namespace

// Picks the first step whose bound lies above the value, so the steps must stay in ascending
// order. For example 0.05 is not below 0.01 but is below 0.1, which gives 3 decimals and an
// increment of 0.01. A value equal to a bound falls into the next step: 1 gives 1 decimal and an
// increment of 1.
void HeightScalarFormat(double v, int& decimals, double& increment) {
  static const struct {
    double Below;
    int Decimals;
    double Increment;
  } steps[] = {{1e-7, 9, 1e-8}, {1e-6, 8, 1e-7}, {1e-5, 7, 1e-6}, {1e-4, 6, 1e-5}, {0.001, 5, 1e-4},
               {0.01, 4, 0.001}, {0.1, 3, 0.01},  {1, 2, 0.1},     {10, 1, 1}};
  for (const auto& s : steps)
    if (v < s.Below) {
      decimals = s.Decimals;
      increment = s.Increment;
      return;
    }
  // Reached from 10 upwards: whole numbers in steps of 10.
  decimals = 0;
  increment = 10;
}

// ---- Row frame ----

TFrameOGL3DCylinderSlice::TFrameOGL3DCylinderSlice(TfrmOGL3DCylinders& dialog, QWidget* parent,
                                                   const std::vector<QString>& captions)
    : QFrame(parent), dialog_(dialog) {
  // Layout stacks the rows at multiples of this same height, so the two have to agree.
  setFixedHeight(kHeight);
  setAutoFillBackground(true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 1, 2, 1);
  btnDelete = new QToolButton(this);
  btnDelete->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
  btnDelete->setToolTip(QStringLiteral("Delete"));
  tntSliceNumber = new QLabel(this);
  tntSliceNumber->setMinimumWidth(20);
  tntPanelRight = new QWidget(this);
  auto* right = new QHBoxLayout(tntPanelRight);
  right->setContentsMargins(0, 0, 0, 0);
  tntcbEnabled = new QCheckBox(tntPanelRight);
  tntedColor = new QLineEdit(tntPanelRight);
  tntedColor->setReadOnly(true);
  tntedColor->setFixedWidth(48);
  tntcbFieldType = new QComboBox(tntPanelRight);
  // Sorting a copy means that combo box positions differ from positions in the caption list, which
  // is why rows look fields up by text and not by index.
  std::vector<QString> sorted = captions;
  std::sort(sorted.begin(), sorted.end());
  for (const QString& c : sorted) tntcbFieldType->addItem(c);
  // A combo box selects its first item when it is filled; without this a new row would seem to
  // have a field already chosen.
  tntcbFieldType->setCurrentIndex(-1);
  tntcbFieldType->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  tntcbFieldType->setMinimumContentsLength(8);
  tntBtnFind = new QPushButton(QStringLiteral("Find..."), tntPanelRight);
  right->addWidget(tntcbEnabled);
  right->addWidget(tntedColor);
  right->addWidget(tntcbFieldType, 1);
  right->addWidget(tntBtnFind);
  row->addWidget(btnDelete);
  row->addWidget(tntSliceNumber);
  row->addWidget(tntPanelRight, 1);
  // These children would otherwise take mouse presses without the frame hearing of them; the
  // filter lets a press on them select the row too.
  for (QWidget* w : std::initializer_list<QWidget*>{tntSliceNumber, tntPanelRight, tntcbFieldType, tntedColor})
    w->installEventFilter(this);
  connect(btnDelete, &QToolButton::clicked, this, [this] { dialog_.DeleteRow(this); });
  // Passing true is enough here, since the user can toggle this box only while the stack is on. A
  // toggle caused by loading is corrected by the Layout call that follows the load.
  connect(tntcbEnabled, &QCheckBox::toggled, this, [this] { EnableControls(true); });
  connect(tntBtnFind, &QPushButton::clicked, this, [this] {
    if (!dialog_.FieldSource()) return;
    int tree = -1;
    std::string text;
    if (ChooseFieldText(*dialog_.FieldSource(), kSliceKinds, this, dialog_.Model(), tree, false, false, text)) {
      // A chosen text that is not in the combo box leaves the row's field as it was.
      const int at = tntcbFieldType->findText(QString::fromStdString(text));
      if (at >= 0) tntcbFieldType->setCurrentIndex(at);
    }
  });
}

// Skips a row that is already selected, which saves a new layout on each press inside it.
void TFrameOGL3DCylinderSlice::Selected() {
  if (!loading_ && !dialog_.IsSelected(this)) dialog_.SelectRow(this);
}

// Selects the row first, so the row is highlighted while the colour dialog is open. A press on the
// enabled colour box is consumed whether or not a colour was chosen; other presses go on to their
// widget.
bool TFrameOGL3DCylinderSlice::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    Selected();
    if (watched == tntedColor && tntedColor->isEnabled()) {
      if (const auto chosen = KyExecuteColorDialog(this, Color())) SetColor(*chosen);
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

void TFrameOGL3DCylinderSlice::mousePressEvent(QMouseEvent* event) {
  Selected();
  QFrame::mousePressEvent(event);
}

std::int32_t TFrameOGL3DCylinderSlice::Color() const { return tntedColor->property("kyColor").toInt(); }

// Red is in the lowest byte, then green, then blue: 0x0000FF gives rgb(255,0,0). The number itself
// is kept as a property of the edit, where Color reads it back, and the style sheet just shows it.
void TFrameOGL3DCylinderSlice::SetColor(std::int32_t color) {
  tntedColor->setProperty("kyColor", color);
  const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  tntedColor->setStyleSheet(QStringLiteral("background-color: rgb(%1,%2,%3);").arg(r).arg(g).arg(b));
}

// Copies the slice's values and keeps no pointer to it. StoreStack depends on this, because it
// destroys the slices before it builds new ones from the rows.
void TFrameOGL3DCylinderSlice::LoadFromSlice(const T3DCylinderSlice* slice, bool enabled) {
  loading_ = true;
  if (slice) {
    tntcbEnabled->setChecked(slice->Enabled);
    SetColor(slice->Color);
    tntcbFieldType->setCurrentIndex(tntcbFieldType->findText(CaptionOf(*slice)));
  } else {
    tntcbEnabled->setChecked(enabled);
    SetColor(0xFFFFFF);
    tntcbFieldType->setCurrentIndex(-1);
  }
  loading_ = false;
}

// The row's own check box follows the stack alone, so a row that is switched off can be switched
// on again; the other controls need both to be on.
void TFrameOGL3DCylinderSlice::EnableControls(bool stackEnabled) {
  tntcbEnabled->setEnabled(stackEnabled);
  const bool on = stackEnabled && tntcbEnabled->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{tntcbFieldType, tntedColor, tntBtnFind}) w->setEnabled(on);
}

// ---- Dialog ----

TfrmOGL3DCylinders::TfrmOGL3DCylinders(QWidget* owner, TOGLScene* scene, T3DCylinderObjectOptionList* options,
                                       TKyFormGeneric* oneline, const IKyObjectDataModel* model)
    : TRootDialogNonKyForm(owner), scene_(scene), options_(options), oneline_(oneline), model_(model) {
  setObjectName(QStringLiteral("frmOGL3DCylinders"));
  setWindowTitle(QStringLiteral("3D Oneline Options"));
  setMinimumSize(664, 406);
  auto* root = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  root->addWidget(Pages);

  auto* stacks = new QWidget(Pages);
  auto* columns = new QHBoxLayout(stacks);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Display Object Types"), stacks));
  tntlbObjectTypes = new QListWidget(stacks);
  tntlbObjectTypes->setMaximumWidth(180);
  left->addWidget(tntlbObjectTypes, 1);
  btnSaveAXD = new QPushButton(QStringLiteral("Save AXD"), stacks);
  left->addWidget(btnSaveAXD);
  columns->addLayout(left);

  tntgbRight = new QGroupBox(stacks);
  auto* right = new QVBoxLayout(tntgbRight);
  tntcbCylinderEnabled = new QCheckBox(QStringLiteral("Enabled"), tntgbRight);
  right->addWidget(tntcbCylinderEnabled);
  auto* settings = new QHBoxLayout;
  auto* scalarLabel = new QLabel(QStringLiteral("Field Height Scalar"), tntgbRight);
  rseHeightScalar = new TKyRealUpDownEdit(tntgbRight);
  rseHeightScalar->SetMinValue(0);
  rseHeightScalar->SetMaxValue(1e30);
  rseHeightScalar->SetDigits(12);
  rseHeightScalar->setMinimumWidth(100);
  auto* percentLabel = new QLabel(QStringLiteral("Percent Transparent"), tntgbRight);
  sePercentTransparent = new QSpinBox(tntgbRight);
  sePercentTransparent->setRange(0, 100);
  sePercentTransparent->setSingleStep(5);
  for (QWidget* w : std::initializer_list<QWidget*>{scalarLabel, rseHeightScalar, percentLabel, sePercentTransparent})
    settings->addWidget(w);
  settings->addStretch(1);
  right->addLayout(settings);
  auto* order = new QHBoxLayout;
  auto* orderLabel = new QLabel(QStringLiteral("Stack Slice Order"), tntgbRight);
  tntbtnMoveUp = new QPushButton(QStringLiteral("Move Up"), tntgbRight);
  tntBtnMoveDown = new QPushButton(QStringLiteral("Move Down"), tntgbRight);
  order->addWidget(orderLabel);
  order->addWidget(tntbtnMoveUp);
  order->addWidget(tntBtnMoveDown);
  order->addStretch(1);
  right->addLayout(order);
  tntgbCylinderSlices = new QGroupBox(QStringLiteral("Stack Slice"), tntgbRight);
  auto* slices = new QVBoxLayout(tntgbCylinderSlices);
  auto* sliceButtons = new QHBoxLayout;
  btnAdd = new QPushButton(QStringLiteral("Add"), tntgbCylinderSlices);
  btnInsert = new QPushButton(QStringLiteral("Insert"), tntgbCylinderSlices);
  btnDelete = new QPushButton(QStringLiteral("Delete..."), tntgbCylinderSlices);
  for (QPushButton* b : {btnAdd, btnInsert, btnDelete}) sliceButtons->addWidget(b);
  sliceButtons->addStretch(1);
  slices->addLayout(sliceButtons);
  auto* headers = new QHBoxLayout;
  headers->setContentsMargins(52, 0, 0, 0);
  auto* enabledHeader = new QLabel(QStringLiteral("Enabled"), tntgbCylinderSlices);
  auto* colorHeader = new QLabel(QStringLiteral("Color"), tntgbCylinderSlices);
  auto* fieldHeader = new QLabel(QStringLiteral("Field Value"), tntgbCylinderSlices);
  headers->addWidget(enabledHeader);
  headers->addWidget(colorHeader);
  headers->addWidget(fieldHeader, 1);
  slices->addLayout(headers);
  scbMiddleScroll = new QScrollArea(tntgbCylinderSlices);
  scbMiddleScroll->setWidgetResizable(true);
  scbMiddleScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The host has no layout manager: Layout positions the rows by hand and sets the minimum height
  // that makes the scroll area scroll.
  rowsHost_ = new QWidget;
  scbMiddleScroll->setWidget(rowsHost_);
  scbMiddleScroll->viewport()->installEventFilter(this);
  slices->addWidget(scbMiddleScroll, 1);
  right->addWidget(tntgbCylinderSlices, 1);
  columns->addWidget(tntgbRight, 1);
  Pages->addTab(stacks, QStringLiteral("3D Stacks"));
  // Everything that goes on and off with the stack. The slices group box carries its children with
  // it, such as Add. The stack's Enabled box is left out, or it could not be used to turn the
  // stack on again.
  stackControls_ = {scalarLabel, rseHeightScalar, percentLabel, sePercentTransparent, orderLabel, enabledHeader,
                    colorHeader, fieldHeader, tntgbCylinderSlices};

  auto* sceneSheet = new QWidget(Pages);
  Pages->addTab(sceneSheet, QStringLiteral("Scene Options"));
  SceneOptions = new TOGLSceneDlg(this, scene_);
  SceneOptions->EmbedInSheet(sceneSheet);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Help, this);
  root->addWidget(buttons);
  setProperty("helpContext", 1133);
  // The Close button has the reject role. Going through close() sends a close event, and
  // closeEvent is where the edits are stored.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

  connect(tntlbObjectTypes, &QListWidget::currentRowChanged, this, [this] { tntlbObjectTypesClick(); });
  // LoadStack sets this box too; the flag keeps that from being handled as a click halfway through
  // the load.
  connect(tntcbCylinderEnabled, &QCheckBox::toggled, this, [this] {
    if (!updating_) CylinderEnabledClick();
  });
  connect(btnAdd, &QPushButton::clicked, this, [this] { AddRow(-1, nullptr, true, true); });
  connect(btnInsert, &QPushButton::clicked, this, [this] {
    if (selected_ >= 0) AddRow(selected_, nullptr, true, true);
  });
  connect(tntbtnMoveUp, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
  connect(tntBtnMoveDown, &QPushButton::clicked, this, [this] { MoveSelected(1); });
  connect(btnDelete, &QPushButton::clicked, this, [this] {
    // Asks again when the text does not parse as a range list, and ends on cancel or once the rows
    // are removed.
    for (;;) {
      std::string text;
      if (!AskRowsToDelete || !AskRowsToDelete(text)) return;
      if (DeleteRowsOfText(text)) return;
    }
  });
  rseHeightScalar->installEventFilter(this);
  connect(btnSaveAXD, &QPushButton::clicked, this, [this] {
    if (!oneline_ || !options_ || !WriteAxd) return;
    const QString name = QFileDialog::getSaveFileName(this, QString(), QString(),
                                                      QStringLiteral("Display Auxiliary Files (*.axd)"));
    if (name.isEmpty()) return;
    WriteAxd(*options_, (name.endsWith(QStringLiteral(".axd")) ? name : name + QStringLiteral(".axd")).toStdString());
  });
  // The oneline's display model writes the stacks, then their slices.
  WriteAxd = [this](const T3DCylinderObjectOptionList& list, const std::string& fileName) {
    TNWinDataModel* display = oneline_ ? oneline_->GetDisplayModel() : nullptr;
    if (!display) return false;
    std::vector<TKyObject*> stacksOut, slicesOut;
    for (int k = 0; k < list.Count(); ++k) {
      T3DCylinderObjectOption* o = list.Option(k);
      stacksOut.push_back(o);
      for (int i = 0; i < o->SliceCount(); ++i)
        if (T3DCylinderSlice* slice = o->GetSlice(i)) slicesOut.push_back(slice);
    }
    // Both sections are built in memory and the file is written only if both succeeded, so a
    // failing section leaves the target file alone. The first failure ends the chain, and its
    // error is the one shown.
    std::ostringstream text;
    std::string error;
    const bool written =
        TCustomAuxFileData::WriteDataSection(text, *display, error, {}, stacksOut, nullptr,
                                             T3DCylinderObjectOption::ClassInfo()) &&
        TCustomAuxFileData::WriteDataSection(text, *display, error, {}, slicesOut, nullptr, T3DCylinderSlice::ClassInfo()) &&
        WriteFileSafely(fileName, text.str(), error);
    if (!written) KyShowMessage(UTF8ToWide(error), false);
    return written;
  };
  // The default question: numbered check boxes, one per row.
  AskRowsToDelete = [this](std::string& text) {
    QDialog ask(this);
    ask.setWindowTitle(tntgbCylinderSlices->title() + QLatin1Char(' '));
    auto* layout = new QVBoxLayout(&ask);
    std::vector<QCheckBox*> boxes;
    for (std::size_t k = 0; k < rows_.size(); ++k) {
      boxes.push_back(new QCheckBox(QString::number(k + 1), &ask));
      layout->addWidget(boxes.back());
    }
    auto* okCancel = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
    layout->addWidget(okCancel);
    connect(okCancel, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(okCancel, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    if (ask.exec() != QDialog::Accepted) return false;
    TIntegerRangeList list;
    // Numbers start at 1, like the labels on the rows and as DeleteRowsOfText expects: the box at
    // index 0 adds the range 1 to 1.
    for (std::size_t k = 0; k < boxes.size(); ++k)
      if (boxes[k]->isChecked()) list.AddRange(static_cast<int>(k) + 1, static_cast<int>(k) + 1, true);
    text = list.ToText();
    return true;
  };

  // This has to come after the connections: setCurrentRow(0) loads the first stack through
  // currentRowChanged. With an empty list no signal comes, so LoadStack is called directly to put
  // the widgets in their disabled state.
  selected_ = 0;
  if (options_)
    for (int k = 0; k < options_->Count(); ++k) tntlbObjectTypes->addItem(QString::fromStdString(options_->Option(k)->GetObjectTypeName()));
  if (tntlbObjectTypes->count() > 0)
    tntlbObjectTypes->setCurrentRow(0);
  else
    LoadStack(nullptr);
}

// The cache outlives the dialog, so it is emptied here rather than left pointing at this dialog's
// field source.
TfrmOGL3DCylinders::~TfrmOGL3DCylinders() { Captions() = TCaptionCache{}; }

// The range check covers a selection of -1 and an empty row list.
bool TfrmOGL3DCylinders::IsSelected(const TFrameOGL3DCylinderSlice* row) const {
  return selected_ >= 0 && selected_ < static_cast<int>(rows_.size()) && rows_[static_cast<std::size_t>(selected_)] == row;
}

// Serves both as the handler for a change of stack and as a plain store when the list still shows
// the current one, which is how StoreAll uses it. Storing must come before LoadStack, which
// replaces the rows and may refill the caption list that StoreStack looks the fields up in.
void TfrmOGL3DCylinders::tntlbObjectTypesClick() {
  const int row = tntlbObjectTypes->currentRow();
  T3DCylinderObjectOption* option = options_ && row >= 0 && row < options_->Count() ? options_->Option(row) : nullptr;
  if (option != current_) {
    if (current_) StoreStack();
    LoadStack(option);
  } else {
    StoreStack();
  }
}

// Replaces whatever the widgets show without storing it; the caller does that first. A null option
// leaves no rows and the controls disabled.
void TfrmOGL3DCylinders::LoadStack(T3DCylinderObjectOption* option) {
  updating_ = true;
  current_ = option;
  while (!rows_.empty()) RemoveRow(static_cast<int>(rows_.size()) - 1, false);
  selected_ = 0;
  if (option) {
    // Source and captions must be in place before the rows: AddRow does nothing without a source
    // and fills each combo box from the cached list.
    fieldSource_ = option->Kind().FieldSource;
    CaptionList(fieldSource_, model_);
    tntcbCylinderEnabled->setChecked(option->Enabled);
    rseHeightScalar->SetValue(option->HeightScalar);
    // Fits the decimals and the increment to the value just loaded, as leaving the edit does.
    HeightScalarExit();
    sePercentTransparent->setValue(AlphaToTransparency(option->Alpha));
    for (int k = 0; k < option->SliceCount(); ++k) AddRow(-1, option->GetSlice(k), true, false);
    // A stack without slices still gets one empty row to edit. If no field is chosen in it,
    // StoreStack drops it again.
    if (option->SliceCount() == 0) AddRow(-1, nullptr, true, false);
  } else {
    tntcbCylinderEnabled->setChecked(false);
    rseHeightScalar->SetValue(100);
    fieldSource_ = nullptr;
  }
  selected_ = rows_.empty() ? -1 : 0;
  const QListWidgetItem* item = tntlbObjectTypes->currentItem();
  tntgbRight->setTitle((item ? item->text() : QString()) + QStringLiteral(" Stack"));
  // Must be cleared before the calls below, since Layout returns at once while it is set.
  updating_ = false;
  SetControlsEnabled(option && tntcbCylinderEnabled->isChecked());
  tntcbCylinderEnabled->setEnabled(option != nullptr);
  Layout();
}

// Rebuilds the stack's slices from the rows in their present order, which is how moved rows reach
// the stack. Does nothing when no stack is loaded.
void TfrmOGL3DCylinders::StoreStack() {
  if (!current_) return;
  current_->Enabled = tntcbCylinderEnabled->isChecked();
  current_->HeightScalar = static_cast<float>(rseHeightScalar->Value());
  current_->Alpha = TransparencyToAlpha(sePercentTransparent->value());
  // Destroys the old slices, so pointers to them obtained earlier must not be used after a store.
  current_->ClearSlices();
  for (TFrameOGL3DCylinderSlice* row : rows_) {
    std::uint16_t fieldType = 0;
    int location = 0;
    // A row whose text matches no field in the list, such as one with nothing chosen, yields no
    // slice.
    if (!FieldOfCaption(row->tntcbFieldType->currentText(), fieldType, location) || fieldType == 0) continue;
    // The stack takes ownership of the new slice.
    current_->AddSliceObject(std::make_unique<T3DCylinderSlice>(current_, row->Color(), location, fieldType,
                                                                row->tntcbEnabled->isChecked()));
  }
}

std::vector<QString> TfrmOGL3DCylinders::FieldCaptions() const {
  std::vector<QString> captions;
  for (const TKyFieldCaptionItem& item : Captions().List) captions.push_back(QString::fromStdU16String(item.Caption));
  return captions;
}

// Adds nothing when the stack has no field source. Callers that add several rows pass layout as
// false and call Layout once at the end.
void TfrmOGL3DCylinders::AddRow(int index, const T3DCylinderSlice* slice, bool enabled, bool layout) {
  if (!fieldSource_) return;
  auto* row = new TFrameOGL3DCylinderSlice(*this, rowsHost_, FieldCaptions());
  row->setObjectName(QStringLiteral("FrameOGL3DCylinderSlice%1").arg(++frameCounter_));
  row->resize(scbMiddleScroll->viewport()->width() - 20, TFrameOGL3DCylinderSlice::kHeight);
  // Turns -1 into the end position before the comparison below; otherwise an appended row would
  // count as one inserted ahead of the selection.
  if (index < 0 || index > static_cast<int>(rows_.size())) index = static_cast<int>(rows_.size());
  // Keeps the same row selected: with row index 1 selected, inserting at 1 moves the selection to
  // 2. The first row of an empty list leaves it unchanged.
  if (index <= selected_ && selected_ >= 0 && !rows_.empty()) ++selected_;
  rows_.insert(rows_.begin() + index, row);
  row->LoadFromSlice(slice, enabled);
  row->show();
  if (layout) Layout();
}

// Removing a row above the selection shifts the selection up with its row. Removing the selected
// row selects the one that moves into its place, or the new last row, or gives -1 when none is
// left.
void TfrmOGL3DCylinders::RemoveRow(int index, bool layout) {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return;
  if (index < selected_ && selected_ > 0) --selected_;
  TFrameOGL3DCylinderSlice* row = rows_[static_cast<std::size_t>(index)];
  rows_.erase(rows_.begin() + index);
  row->hide();
  // Deletion is deferred because the call can come from the click signal of the row's own Delete
  // button, and that button must outlive its signal. Detaching the row takes it out of the host
  // right away.
  row->deleteLater();
  row->setParent(nullptr);
  if (selected_ >= static_cast<int>(rows_.size())) selected_ = static_cast<int>(rows_.size()) - 1;
  if (layout) Layout();
}

void TfrmOGL3DCylinders::DeleteRow(TFrameOGL3DCylinderSlice* row) {
  const auto at = std::find(rows_.begin(), rows_.end(), row);
  if (at != rows_.end()) RemoveRow(static_cast<int>(at - rows_.begin()), true);
}

void TfrmOGL3DCylinders::SelectRow(TFrameOGL3DCylinderSlice* row) {
  const auto at = std::find(rows_.begin(), rows_.end(), row);
  if (at == rows_.end()) return;
  selected_ = static_cast<int>(at - rows_.begin());
  Layout();
}

void TfrmOGL3DCylinders::InsertRowBefore(TFrameOGL3DCylinderSlice* row) {
  const auto at = std::find(rows_.begin(), rows_.end(), row);
  if (at != rows_.end()) AddRow(static_cast<int>(at - rows_.begin()), nullptr, true, true);
}

// Swaps just the pointers and lets the selection follow the moved row; Layout then gives both rows
// their new place and number. A move past either end is ignored.
void TfrmOGL3DCylinders::MoveSelected(int delta) {
  const int to = selected_ + delta;
  if (selected_ < 0 || to < 0 || to >= static_cast<int>(rows_.size())) return;
  std::swap(rows_[static_cast<std::size_t>(selected_)], rows_[static_cast<std::size_t>(to)]);
  selected_ = to;
  Layout();
}

bool TfrmOGL3DCylinders::DeleteRowsOfText(const std::string& rangeText) {
  TIntegerRangeList list;
  if (!list.ParseText(rangeText, true)) return false;
  // Counts down so that a removal does not shift the numbers still to be checked. With rows 1 and
  // 3 of four, row 3 goes first, then row 1; counting up, the old row 4 would be third by the time
  // 3 was reached. Numbers beyond the last row have no effect.
  for (int k = static_cast<int>(rows_.size()); k >= 1; --k)
    if (list.IndexOfValue(k) >= 0) RemoveRow(k - 1, false);
  Layout();
  return true;
}

void TfrmOGL3DCylinders::HeightScalarExit() {
  int decimals = 0;
  double increment = 10;
  HeightScalarFormat(rseHeightScalar->Value(), decimals, increment);
  // Read before the format changes and set again afterwards, so the edit ends with the same number
  // shown in the new format.
  const double value = rseHeightScalar->Value();
  rseHeightScalar->SetDecimals(decimals);
  rseHeightScalar->SetIncrement(increment);
  rseHeightScalar->SetValue(value);
}

// Turning off disables the row buttons here, but turning on does not enable them: that depends on
// the row count and the selection, so Layout has to follow.
void TfrmOGL3DCylinders::SetControlsEnabled(bool on) {
  for (QWidget* w : stackControls_) w->setEnabled(on);
  if (!on)
    for (QPushButton* b : {btnDelete, btnInsert, tntBtnMoveDown, tntbtnMoveUp}) b->setEnabled(false);
  tntbtnMoveUp->setEnabled(on && tntbtnMoveUp->isEnabled());
  for (TFrameOGL3DCylinderSlice* row : rows_) row->EnableControls(on);
}

void TfrmOGL3DCylinders::CylinderEnabledClick() {
  const bool on = tntcbCylinderEnabled->isChecked();
  SetControlsEnabled(on);
  if (on) Layout();
}

// Brings positions, numbers, highlight and button states in line with rows_ and selected_. Code
// that changes either has to end with this call.
void TfrmOGL3DCylinders::Layout() {
  if (updating_) return;
  // Changing the frame or the host's height can resize the viewport, and eventFilter answers a
  // resize with another Layout; the flag stops that recursion.
  updating_ = true;
  const int n = static_cast<int>(rows_.size());
  const int h = TFrameOGL3DCylinderSlice::kHeight;
  // With rows 29 high, four rows need 116: a viewport of 120 shows them with a plain frame and a
  // small gap on top, while a fifth row needs 145 and brings scrolling.
  const bool fits = scbMiddleScroll->viewport()->height() >= h * n;
  scbMiddleScroll->setFrameShadow(fits ? QFrame::Plain : QFrame::Sunken);
  const int top = fits ? 2 * scbMiddleScroll->frameWidth() : 0;
  const int width = std::max(200, scbMiddleScroll->viewport()->width());
  rowsHost_->setMinimumHeight(top + h * n);
  const bool on = tntcbCylinderEnabled->isChecked() && current_;
  for (int k = 0; k < n; ++k) {
    TFrameOGL3DCylinderSlice* row = rows_[static_cast<std::size_t>(k)];
    row->setGeometry(0, top + h * k, width, h);
    row->tntSliceNumber->setText(QString::number(k + 1));
    row->setBackgroundRole(k == selected_ ? QPalette::Base : QPalette::Window);
    // The last remaining row cannot be deleted with its button.
    row->btnDelete->setEnabled(n > 1 && on);
    row->EnableControls(on);
  }
  // One scroll step moves by exactly one row.
  scbMiddleScroll->verticalScrollBar()->setSingleStep(h);
  btnDelete->setEnabled(n > 1 && on);
  btnInsert->setEnabled(selected_ >= 0 && on);
  tntBtnMoveDown->setEnabled(selected_ >= 0 && selected_ < n - 1 && on);
  tntbtnMoveUp->setEnabled(selected_ > 0 && n > 1 && on);
  updating_ = false;
}

// Calling the list handler with an unchanged row stores the current stack.
void TfrmOGL3DCylinders::StoreAll() {
  tntlbObjectTypesClick();
  if (SceneOptions) SceneOptions->SaveToScene();
}

void TfrmOGL3DCylinders::closeEvent(QCloseEvent* event) {
  StoreAll();
  event->accept();
  TRootDialogNonKyForm::closeEvent(event);
}

bool TfrmOGL3DCylinders::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scbMiddleScroll->viewport() && event->type() == QEvent::Resize) Layout();
  // The format is adjusted when the edit loses focus, not while the user is typing.
  if (watched == rseHeightScalar && event->type() == QEvent::FocusOut) HeightScalarExit();
  return TRootDialogNonKyForm::eventFilter(watched, event);
}

}  // namespace ky
