/*
 * Edits one branch of a case, line or transformer, together with the oneline symbol that shows it.
 * LoadFromBranch picks the branch and symbol and fills the controls through Show; Read merges the
 * controls back over entries_, and ApplyChanges hands that to SaveBranchEntries and reloads the
 * result. The branch is held as a key, shown_, and looked up afresh by ShownBranch, where null
 * also stands for a new branch. The calculators and the line shunt window feed the controls or
 * entries_, which reach the case at the next apply, while converting, deleting and setting
 * conductor and tower names act at once. LoadFromBranch has to run first, since it sets ps_; until
 * then the handlers return early.
 */
#include "dialogs/branches/forms/LineDisplayOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/LabelManagerDialog.h"
#include "network/ElementUnitHelpers.h"
#include "dialogs/branches/LineCalculators.h"
#include "dialogs/branches/RunBranchEditor.h"
#include "dialogs/branches/TransformerEditors.h"
#include "dialogs/branches/forms/BranchIdentifierPanel.h"
#include "dialogs/branches/forms/LineCalculatorDialogs.h"
#include "dialogs/branches/forms/TransformerDialogs.h"
#include "dialogs/forms/BranchLimitArrayGrid.h"
#include "dialogs/forms/DialogWidgets.h"
#include "dialogs/forms/ModalRunner.h"
#include "grids/stringgrid/GridContainers.h"
#include "grids/forms/BranchGridForms.h"
#include "grids/forms/KyStringGridView.h"
#include "network/branches/LineShunts.h"
#include "network/branches/LineParameterCalculator.h"
#include "network/branches/XFormer.h"
#include "options/SolutionOptions.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "options/EnvironmentOptions.h"
#include "oneline/OnelineWindow.h"
#include "oneline/OpenWindows.h"
#include "oneline/ScreenObjectList.h"
#include "oneline/SelectionGroup.h"
#include "oneline/UndoStack.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/forms/LinePointsGrid.h"
#include "oneline/symbols/LineSymbols.h"
#include "oneline/symbols/SeriesSymbols.h"
#include "ui/forms/QtText.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ky {

namespace {

QString Q16(const std::u16string& text) { return QString::fromStdU16String(text); }
// A series capacitor's gap in whole percent of its symbol's length.
int PercentOf(float gap) { return static_cast<int>(std::lround(gap * 100)); }
std::string S(const QLineEdit* edit) { return edit->text().toStdString(); }
constexpr int kVertexColumnWidth = 90;

// The nominal kV a new symbol takes its drawing defaults for: the lower of the branch's two
// buses; for a new branch the to bus's (0 without one), or the from bus's when lower.
double DrawingDefaultsKV(const TPowerSystem& ps, const TTRLine* branch, int newFrom, int newTo) {
  // An existing branch answers with its own buses, and the two typed numbers are then not looked
  // at.
  const TBus* from = branch ? branch->GetFromBus() : ps.GetBusByNumber(newFrom);
  const TBus* to = branch ? branch->GetToBus() : ps.GetBusByNumber(newTo);
  double kV = to ? to->GetNomVolt() : 0.0;
  // A 138 kV from bus with a 69 kV to bus gives 69. Without a to bus kV is 0, so a 138 kV from bus
  // is not lower and the result stays 0.
  if (from && from->GetNomVolt() < kV) kV = from->GetNomVolt();
  return kV;
}

// Show and ControlOptionsClick both take the sentence from here, so the label reads the same after
// loading and after the options dialog.
std::u16string ControlTypeText(int type) {
  return GetMsgText("LinDOptCaptions", "KYS_Cap_TransformerControlIs") + u" " +
         ControlTypeCaption(type, "LinDOptCaptions");
}

}  // namespace

// Builds the controls and connections once; values come later through Show. Object names matter
// beyond styling: Edit, Show and ApplyViewRule find or exempt controls by them, so renaming one
// changes which edits can be found or stay writable.
TLineDisplayOptions::TLineDisplayOptions(QWidget* owner) : QDialog(owner) {
  setObjectName("LineDisplayOptions");
  setWindowTitle("Branch Options");
  setProperty("helpContext", 1220);
  auto* top = new QVBoxLayout(this);

  // Identifiers.
  ids_ = MakeBranchIdentifierPanel(this, "Identifiers", "Find By Numbers", "Find By Names");
  QPushButton *findNumbers = ids_.FindNumbers, *findNames = ids_.FindNames, *find = ids_.Find;
  QToolButton *down = ids_.Down, *up = ids_.Up;
  connect(findNumbers, &QPushButton::clicked, this, &TLineDisplayOptions::FindByNumberClick);
  connect(findNames, &QPushButton::clicked, this, &TLineDisplayOptions::FindByNameClick);
  connect(find, &QPushButton::clicked, this, &TLineDisplayOptions::FindClick);
  connect(up, &QToolButton::clicked, this, &TLineDisplayOptions::SpinUp);
  connect(down, &QToolButton::clicked, this, &TLineDisplayOptions::SpinDown);
  top->addWidget(ids_.Box);
  // Labels: the primary label first; this element kind has no aliases.
  QPushButton* labelsButton = nullptr;
  top->addLayout(PrimaryLabelRow(this, primaryLabel_, labelsButton));
  connect(labelsButton, &QPushButton::clicked, this, &TLineDisplayOptions::LabelsClick);

  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl");
  // Parameters.
  auto* params = new QWidget(pages_);
  auto* pl = new QHBoxLayout(params);
  auto* form = new QFormLayout;
  status_ = new QComboBox(params);
  status_->setObjectName("LStatus");
  // Show and Read pass the combo's index straight to and from Status, so the order is part of the
  // data: Open is 0 and Closed is 1.
  status_->addItems({"Open", "Closed"});
  form->addRow("Status", status_);
  length_ = NamedEdit(params, "rseLength");
  units_ = NamedLabel(params, "lblDistanceUnits");
  auto* lengthRow = new QHBoxLayout;
  lengthRow->addWidget(length_);
  lengthRow->addWidget(units_);
  form->addRow("Length", lengthRow);
  r_ = NamedEdit(params, "ER");
  x_ = NamedEdit(params, "EX");
  b_ = NamedEdit(params, "EC");
  g_ = NamedEdit(params, "EG");
  magG_ = NamedEdit(params, "magG");
  magB_ = NamedEdit(params, "magB");
  form->addRow("Series Resistance (R)", r_);
  form->addRow("Series Reactance (X)", x_);
  form->addRow("Shunt Charging (B)", b_);
  form->addRow("Shunt Conductance (G)", g_);
  form->addRow("Magnetizing Conductance", magG_);
  form->addRow("Magnetizing Susceptance", magB_);
  hasShunts_ = new QCheckBox("Has Line Shunts", params);
  hasShunts_->setObjectName("cbHasLineShunts");
  // The box only reports whether the working list holds shunts; Show and LineShuntsClick set it,
  // and the button beside it opens the list.
  hasShunts_->setEnabled(false);
  auto* shunts = new QPushButton("Line Shunts", params);
  shunts->setObjectName("lineshunts");
  connect(shunts, &QPushButton::clicked, this, &TLineDisplayOptions::LineShuntsClick);
  auto* shuntRow = new QHBoxLayout;
  shuntRow->addWidget(hasShunts_);
  shuntRow->addWidget(shunts);
  form->addRow(shuntRow);
  auto* calculate = new QPushButton("Calculate Impedances >", params);
  calculate->setObjectName("btnCalculateImpedance");
  auto* menu = new QMenu(calculate);
  connect(menu->addAction("From Per Distance Impedances"), &QAction::triggered, this,
          &TLineDisplayOptions::FromPerDistanceClick);
  connect(menu->addAction("From Conductor Type and Tower Configuration"), &QAction::triggered, this,
          &TLineDisplayOptions::FromConductorTypeClick);
  calculate->setMenu(menu);
  // Created without text, because Show captions it by the branch's present kind. ConvertClick
  // builds its question from that caption.
  convert_ = new QPushButton(params);
  convert_->setObjectName("Convert");
  connect(convert_, &QPushButton::clicked, this, &TLineDisplayOptions::ConvertClick);
  auto* commandRow = new QHBoxLayout;
  commandRow->addWidget(calculate);
  commandRow->addWidget(convert_);
  form->addRow(commandRow);
  pl->addLayout(form, 1);
  auto* limitsBox = new QGroupBox(Q16(ExpandCaptionPlaceholders(u"sss Limits")), params);
  limitsBox->setObjectName("gbLimits");
  auto* ll = new QVBoxLayout(limitsBox);
  limits_ = new TBranchLimitArrayGrid(limitsBox, "");
  ll->addWidget(limits_);
  ll->addStretch();
  pl->addWidget(limitsBox);
  params->setProperty("helpContext", 1222);
  pages_->addTab(params, "Parameters");

  // Transformer control.
  xfPage_ = new QWidget(pages_);
  auto* xl = new QFormLayout(xfPage_);
  xl->addRow(new QLabel("(Note, tap and/or phase shift is always on the From Bus side)", xfPage_));
  tap_ = NamedEdit(xfPage_, "ETaprat");
  phase_ = NamedEdit(xfPage_, "EPhase");
  xl->addRow("Off-nominal Turns Ratio", tap_);
  xl->addRow("Phase Shift (degrees)", phase_);
  autoControl_ = new QCheckBox("Automatic Control Enabled", xfPage_);
  autoControl_->setObjectName("EAutoControl");
  xl->addRow(autoControl_);
  // A phase shifter's three-way choice. Show and ControlOptionsClick keep exactly one of this
  // combo and the check box above visible, and the index is stored as it is in PhaseShifterAuto.
  psAuto_ = new QComboBox(xfPage_);
  psAuto_->setObjectName("ePSAutoControl");
  psAuto_->addItems({"Not Enabled", "Enabled for Power Flow", "Enabled for OPF Only"});
  xl->addRow("Automatic Control Enabled", psAuto_);
  controlText_ = NamedLabel(xfPage_, "labelAutomaticControl2");
  xl->addRow(controlText_);
  controlOptions_ = new QPushButton("Change Automatic Control Options...", xfPage_);
  controlOptions_->setObjectName("Button2");
  xfBases_ = new QPushButton("Specify Transformer Bases and Impedances...", xfPage_);
  xfBases_->setObjectName("btnXfrBZ");
  xl->addRow(controlOptions_);
  xl->addRow(xfBases_);
  connect(controlOptions_, &QPushButton::clicked, this, &TLineDisplayOptions::ControlOptionsClick);
  connect(xfBases_, &QPushButton::clicked, this, &TLineDisplayOptions::XFBasesClick);
  pages_->addTab(xfPage_, "Transformer Control");

  // Series capacitor.
  seriesPage_ = new QWidget(pages_);
  auto* sl = new QFormLayout(seriesPage_);
  seriesCap_ = new QCheckBox("Is Series Capacitor", seriesPage_);
  seriesCap_->setObjectName("cbIsSeriesCap");
  bypass_ = new QComboBox(seriesPage_);
  bypass_->setObjectName("LineBypassGroup");
  // The index is stored unchanged as SeriesStatus: 0 for Bypassed, 1 for In Service.
  bypass_->addItems({"Bypassed", "In Service"});
  sl->addRow(seriesCap_);
  sl->addRow("Series Element Status", bypass_);
  // The signal fires only when the check changes, so Show also sets the combo's enabled state
  // itself for a load that leaves the check as it was.
  connect(seriesCap_, &QCheckBox::toggled, bypass_, &QWidget::setEnabled);
  seriesPage_->setProperty("helpContext", 1225);
  pages_->addTab(seriesPage_, "Series Capacitor");

  // Fault info.
  const TBranchFaultPage fault = MakeBranchFaultPage(pages_, [this] { entries_.FaultDefaultsShown = false; });
  config_ = fault.Configuration;
  fault_ = fault.Values;
  openZero_ = fault.OpenInZero;
  pages_->addTab(fault.Page, "Fault Info");

  // Owners.
  const TBranchOwnerPage owners = MakeBranchOwnerPage(pages_, "Area, Zones, and Substations", false, false);
  ownerNumber_ = owners.Number;
  ownerName_ = owners.Name;
  ownerPercent_ = owners.Percent;
  defaultOwner_ = owners.DefaultOwner;
  areaZoneSub_ = owners.AreaZoneSub;
  pages_->addTab(owners.Page, "Owner, Area, Zone, Sub");
  customPage_ = new QWidget(pages_);
  auto* cl = new QVBoxLayout(customPage_);
  custom_ = new TfrmKyDataObject(TTRLine::StaticClass(), customPage_);
  cl->addWidget(custom_);
  pages_->addTab(customPage_, "Custom");
  pages_->addTab(BuildDisplayPage(), "Display");
  // BuildDisplayPage has to run first, as it sets displayPage_. The tab stays hidden until
  // ShowSymbol finds a symbol to edit.
  pages_->setTabVisible(pages_->indexOf(displayPage_), false);
  top->addWidget(pages_, 1);

  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QDialogButtonBox::Ok);
  buttons->addButton(QDialogButtonBox::Cancel);
  save_ = buttons->addButton("Save", QDialogButtonBox::ApplyRole);
  delete_ = buttons->addButton("Delete", QDialogButtonBox::DestructiveRole);
  buttons->addButton(QDialogButtonBox::Help);
  save_->setObjectName("Save");
  delete_->setObjectName("Delete");
  // OK goes through OKClick and not straight to accept, so that refused entries keep the dialog
  // open. Save applies the same way but never closes.
  connect(ok_, &QPushButton::clicked, this, &TLineDisplayOptions::OKClick);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(save_, &QPushButton::clicked, this, [this] { ApplyChanges(); });
  connect(delete_, &QPushButton::clicked, this, &TLineDisplayOptions::DeleteClick);
  top->addWidget(buttons);
}

// Members are destroyed before the QDialog base deletes its child widgets. Left to that order,
// vertexGrid_ would be gone while the view under linePoints_ still referred to it, so both are
// freed here, view first.
TLineDisplayOptions::~TLineDisplayOptions() { FreeVertexGrid(); }

QWidget* TLineDisplayOptions::BuildDisplayPage() {
  displayPage_ = new QWidget(pages_);
  auto* form = new QFormLayout;
  pixelWidth_ = new QSpinBox(displayPage_);
  pixelWidth_->setObjectName("PixelWidth");
  // A symbol may be thicker than 32, and the box then shows 32. ShowSymbol notes the shown value
  // so that WriteSymbolLook can tell an untouched box from an edit.
  pixelWidth_->setRange(0, 32);
  form->addRow("Pixel Thickness", pixelWidth_);
  anchored_ = new QCheckBox("Anchored", displayPage_);
  anchored_->setObjectName("anchored");
  form->addRow(anchored_);
  segment_ = new QSpinBox(displayPage_);
  segment_->setObjectName("SymbolSegment");
  form->addRow("Symbol Segment", segment_);
  symbolSize_ = NamedEdit(displayPage_, "symbolsize");
  symbolSize_->setMaximumWidth(120);
  form->addRow("Symbol Size", symbolSize_);
  percentLength_ = new QSpinBox(displayPage_);
  percentLength_->setObjectName("SymbolPercentLength");
  percentLength_->setRange(0, 99);
  form->addRow("Symbol Percent Length  ", percentLength_);
  for (QSpinBox* box : {pixelWidth_, segment_, percentLength_}) box->setMaximumWidth(120);
  linkToNew_ = NamedButton(displayPage_, "LinkToNew", "Link to New Line");
  connect(linkToNew_, &QPushButton::clicked, this, [this] {
    // A cancelled choice or an object of another class comes out of the cast as null, which
    // LinkToBranch ignores.
    if (ps_) LinkToBranch(dynamic_cast<TTRLine*>(ChooseObjectOfClass(ps_, &TTRLine::StaticClass(), this)));
  });
  auto* layout = new QVBoxLayout(displayPage_);
  auto* look = new QHBoxLayout;
  look->addLayout(form);
  look->addWidget(linkToNew_, 0, Qt::AlignLeft | Qt::AlignTop);
  look->addStretch();
  layout->addLayout(look);
  showPoints_ = new QCheckBox("Show Detailed Line Vertices", displayPage_);
  showPoints_->setObjectName("chkShowPointDetails");
  layout->addWidget(showPoints_);
  pointDetails_ = new QWidget(displayPage_);
  pointDetails_->setObjectName("panPointDetails");
  auto* details = new QHBoxLayout(pointDetails_);
  details->setContentsMargins(0, 0, 0, 0);
  linePoints_ = new QWidget(pointDetails_);
  linePoints_->setObjectName("panLinePoints");
  auto* pointsLayout = new QVBoxLayout(linePoints_);
  pointsLayout->setContentsMargins(0, 0, 0, 0);
  details->addWidget(linePoints_, 1);
  auto* tools = new QVBoxLayout;
  auto* note = new QLabel("NOTE: Changes made in this grid will not be undoable.", pointDetails_);
  note->setWordWrap(true);
  tools->addWidget(note);
  // A group of an X and a Y entry and the button that applies them to every vertex.
  const auto group = [this](const char* title, const char* xName, const char* yName, const char* xCaption,
                            const char* yCaption, const char* initial, const char* buttonName, const char* buttonText,
                            QLineEdit*& x, QLineEdit*& y) {
    auto* box = new QGroupBox(title, pointDetails_);
    auto* boxForm = new QFormLayout(box);
    x = NamedEdit(box, xName);
    y = NamedEdit(box, yName);
    for (QLineEdit* edit : {x, y}) {
      // The starting text is the neutral value, 0.000 for a shift and 1.000 for a scale, so
      // applying a group untouched moves no vertex.
      edit->setText(initial);
      edit->setMaximumWidth(100);
    }
    boxForm->addRow(xCaption, x);
    boxForm->addRow(yCaption, y);
    QPushButton* button = NamedButton(box, buttonName, buttonText);
    boxForm->addRow(button);
    // The box is returned for enabling and disabling, the button for its connection, since the two
    // groups call different methods.
    return std::pair<QGroupBox*, QPushButton*>{box, button};
  };
  const auto [shiftBox, shiftButton] = group("Shift X/Y Values", "xShiftValue", "YShiftValue", "X Shift Value  ",
                                             "Y Shift Value  ", "0.000", "btnShiftAll", "Shift All Values", xShift_,
                                             yShift_);
  const auto [scaleBox, scaleButton] = group("Scale X/Y Values", "xScaleValue", "yScaleValue", "X Scale Value  ",
                                             "Y Scale Value  ", "1.000", "btnScaleAll", "Scale All Values", xScale_,
                                             yScale_);
  shiftGroup_ = shiftBox;
  scaleGroup_ = scaleBox;
  connect(shiftButton, &QPushButton::clicked, this, [this] { ShiftAllValues(); });
  connect(scaleButton, &QPushButton::clicked, this, [this] { ScaleAllValues(); });
  tools->addWidget(shiftBox);
  tools->addWidget(scaleBox);
  tools->addStretch();
  details->addLayout(tools);
  layout->addWidget(pointDetails_, 1);
  // Matches the unchecked box above; from here on the toggled signal alone shows and hides the
  // panel.
  pointDetails_->setVisible(false);
  connect(showPoints_, &QCheckBox::toggled, pointDetails_, &QWidget::setVisible);
  layout->addStretch();
  return displayPage_;
}

// May be called when nothing was built: deleting a null view does nothing and resetting an empty
// pointer is harmless. The null afterwards keeps a second call from deleting the view again.
void TLineDisplayOptions::FreeVertexGrid() {
  // The view goes before the grid it shows.
  delete vertexView_;
  vertexView_ = nullptr;
  vertexGrid_.reset();
}

// Fits the vertex grid to the current symbol: without a line body the grid is dropped, an existing
// grid is pointed at the new line, and otherwise grid and view are built on first need. The shift
// and scale groups are enabled only for a line that allows both.
void TLineDisplayOptions::EnableVertexTools() {
  TLine* line = symbol_.Symbol ? symbol_.Symbol->GetLineBody() : nullptr;
  if (!line) {
    FreeVertexGrid();
  } else if (vertexGrid_) {
    vertexGrid_->SetLine(line);
  } else {
    vertexGrid_ = std::make_unique<TKyLinePointsStringGrid>(nullptr, kVertexColumnWidth, line);
    vertexGrid_->AfterConstruction();
    vertexView_ = new TKyStringGridView(*vertexGrid_, linePoints_);
    linePoints_->layout()->addWidget(vertexView_);
    vertexGrid_->RefreshDisplayQuiet();
  }
  const bool tools = line && LineAllowsShiftAndScale(line);
  shiftGroup_->setEnabled(tools);
  scaleGroup_->setEnabled(tools);
}

// Reads and confirms the two numbers of the shift or scale group. Empty means do nothing: no grid,
// a disabled group, an entry that is no number, or a question answered with no.
std::optional<std::pair<double, double>> TLineDisplayOptions::VertexToolValues(bool scale) {
  QWidget* group = scale ? scaleGroup_ : shiftGroup_;
  if (!vertexGrid_ || !group->isEnabled()) return std::nullopt;
  QLineEdit* x = scale ? xScale_ : xShift_;
  QLineEdit* y = scale ? yScale_ : yShift_;
  const std::optional<double> a = ReadEntryNumber(S(x));
  const std::optional<double> b = ReadEntryNumber(S(y));
  if (!a || !b) {
    // X is reported first when both are bad. With X "1.5" and Y "abc" in the shift group, the
    // message names "Y Shift Value" and the focus goes to the Y entry.
    const char16_t* caption = scale ? (!a ? u"X Scale Value" : u"Y Scale Value")
                                    : (!a ? u"X Shift Value" : u"Y Shift Value");
    port_->ShowMessage(InvalidFieldText("LinDOpt", caption));
    (!a ? x : y)->setFocus();
    return std::nullopt;
  }
  // Asked only after both numbers were read, so the user never confirms a change that is then
  // refused.
  if (!port_->Confirm(GetMsgText("LinDOpt", scale ? "KYS_Msg_ScaleAllValues" : "KYS_Msg_ShiftAllValues")))
    return std::nullopt;
  return std::pair{*a, *b};
}

// Works on the grid's points; WriteVertices carries them into the symbol's line at the next
// accepted apply. The result is false when VertexToolValues gave nothing.
bool TLineDisplayOptions::ShiftAllValues() {
  const auto shift = VertexToolValues(false);
  if (shift) vertexGrid_->ShiftAll(shift->first, shift->second);
  return shift.has_value();
}

bool TLineDisplayOptions::ScaleAllValues() {
  const auto scale = VertexToolValues(true);
  if (scale) vertexGrid_->ScaleAll(scale->first, scale->second);
  return scale.has_value();
}

// The vertices of the grid into the symbol's line; the objects anchored to it keep their
// place along it. A line the grid cannot make keeps its vertices (the message says why).
void TLineDisplayOptions::WriteVertices() {
  TACLineGenericObject* symbol = symbol_.Symbol;
  // The grid must show the body of this very symbol; points held for another line would otherwise
  // overwrite it.
  if (!symbol || !vertexGrid_ || vertexGrid_->Line() != symbol->GetLineBody()) return;
  TLine* line = symbol->GetLineBody();
  // Unchanged points end here, so an ordinary save neither moves anchored objects nor repaints the
  // window for the vertices.
  if (vertexGrid_->Points() == line->Vertices) return;
  std::u16string reason;
  if (!vertexGrid_->ApplyToLine(reason)) {
    port_->ShowMessage(GetMsgText("LinDOpt", "KYS_Msg_LineNotChangedBecause") + reason);
    return;
  }
  // An edit may leave fewer vertices than the symbol's segment number needs. With 4 vertices the
  // number is brought down to 2 at most, and the inner max keeps the upper bound at 0 for a line
  // of one vertex or none.
  if (auto* series = dynamic_cast<TACLineSeriesGenericObject*>(symbol))
    series->SymbolSegment = static_cast<std::uint8_t>(std::clamp(int{series->SymbolSegment}, 0,
                                                                  std::max(0, line->VertexCount() - 2)));
  symbol->SetPokeRegion();
  symbol->UpdateSizes();
  // The loop runs over its own vector, so a change to the symbol's anchored list while the
  // followers move does not disturb the iteration.
  const std::vector<TScreenObject*> followers = symbol->GetAnchoredList();
  for (TScreenObject* follower : followers)
    if (TScreenObject* anchor = follower->GetAnchorObject(); anchor == symbol || anchor == line)
      follower->AnchorMoved(anchor, false, 0, 0);
  if (symbol_.Window) symbol_.Window->RequestRepaint();
}

// Fills the Display page from symbol_ and hides it when there is none. EnableVertexTools is called
// before the early return, because a symbol that went away must also lose its grid.
void TLineDisplayOptions::ShowSymbol() {
  TACLineGenericObject* symbol = symbol_.Symbol;
  pages_->setTabVisible(pages_->indexOf(displayPage_), symbol != nullptr);
  EnableVertexTools();
  if (!symbol) return;
  pixelWidth_->setValue(symbol->Thickness);
  // With a thickness of 40 the box holds 32 and so does this field; if the user leaves the box
  // alone the two still agree and the symbol keeps its 40.
  shownThickness_ = pixelWidth_->value();  // kept to the box's range
  anchored_->setChecked(symbol->IsAnchored());
  auto* series = dynamic_cast<TACLineSeriesGenericObject*>(symbol);
  auto* capacitor = dynamic_cast<TACSeriesCapacitorGenericObject*>(symbol);
  // Segment and size exist only on series symbols and the percent length only on a series
  // capacitor. A plain line gets all three disabled, and their old contents are not read back for
  // it.
  segment_->setEnabled(series != nullptr);
  symbolSize_->setEnabled(series != nullptr);
  percentLength_->setEnabled(capacitor != nullptr);
  if (series) {
    const TLine* body = series->GetLineBody();
    // The segment is stored in a byte.
    segment_->setRange(0, std::clamp((body ? body->VertexCount() : 0) - 1, 0, 255));
    // The range has to be set first, since a spin box cuts a value down to the range it has at
    // that moment.
    segment_->setValue(series->SymbolSegment);
    symbolSize_->setText(SymbolNumberText(series->GetSizeField()));
  }
  if (capacitor) percentLength_->setValue(PercentOf(capacitor->Gap));
}

// The symbol's look in one undo group of its window (before the branch's checks, as the
// user expects the drawing to follow even when the case refuses an entry).
void TLineDisplayOptions::WriteSymbolLook() {
  // Needs both a symbol and its window, as the undo records belong to the window. The checks on
  // the glyph size are made by ApplyChanges before it calls here.
  TACLineGenericObject* symbol = symbol_.Symbol;
  TNWin* window = symbol_.Window;
  if (!symbol || !window) return;
  // A symbol drawn just now records nothing: undoing its drawing removes it.
  const bool recording = window->UndoRecording;
  if (symbol_.NewSymbol) window->UndoRecording = false;
  window->BeginUndoGroup();
  {
    // The inner block ends the group object's life before recording is restored and the undo group
    // is closed.
    TGroup group(window);
    group.NotifyMainWindow = false;
    group.Add(symbol, true);
    // A thickness beyond the box's range stays unless the user changed the box.
    if (pixelWidth_->value() != shownThickness_) group.SetFormatInteger(pixelWidth_->value(), KyFormatThickness);
    group.SetFormatBoolean(anchored_->isChecked(), KyFormatAnchored);
    if (auto* series = dynamic_cast<TACLineSeriesGenericObject*>(symbol)) {
      // The record is given the field but no old value, so it has to be made before the assignment
      // below. The size and gap records follow the same order.
      window->AddUndoRecord(symbol, KyUndoFormat,
                            std::make_unique<TUndoFieldValue<TACLineSeriesGenericObject, std::uint8_t>>(
                                window, *series, &TACLineSeriesGenericObject::SymbolSegment));
      series->SymbolSegment = static_cast<std::uint8_t>(segment_->value());
      // The glyph's size is its width across the line.
      if (const std::optional<double> size = EditedSymbolNumber(*symbolSize_, series->GetSizeField())) {
        window->AddUndoRecord(symbol, KyUndoFormat,
                              std::make_unique<TUndoFieldValue<TGraphicObject, double>>(window, *series,
                                                                                      &TGraphicObject::Width));
        series->SetSizeField(*size);
        series->SetPokeRegion();
      }
      // The gap as the page shows it in whole percent: written only when changed there.
      auto* capacitor = dynamic_cast<TACSeriesCapacitorGenericObject*>(symbol);
      // A gap of 0.256 is shown as 26. Comparing whole percents leaves the 0.256 alone when the
      // box was not touched, where writing it back each time would round it to 0.26.
      if (capacitor && percentLength_->value() != PercentOf(capacitor->Gap)) {
        window->AddUndoRecord(symbol, KyUndoFormat,
                              std::make_unique<TUndoFieldValue<TACSeriesCapacitorGenericObject, float>>(
                                  window, *capacitor, &TACSeriesCapacitorGenericObject::Gap));
        capacitor->Gap = static_cast<float>(percentLength_->value()) / 100.0F;
      }
    }
  }
  // Puts back what was saved above, so a window that was not recording before does not start now,
  // and one that was goes on doing so after a new symbol.
  window->UndoRecording = recording;
  window->EndUndoGroup();
}

// Ties the symbol to another branch after a confirmation, then reloads the dialog for that branch.
// Nothing in the case changes; only the symbol's link and its key of two bus numbers and a circuit
// do.
void TLineDisplayOptions::LinkToBranch(TTRLine* branch) {
  TACLineGenericObject* symbol = symbol_.Symbol;
  if (!symbol || !branch || !ps_) return;
  const std::u16string description = UTF8ToWide(branch->GetDescription(2, true));
  const int from = branch->GetFromBus()->GetBusNum(), to = branch->GetToBus()->GetBusNum();
  // Direction does not matter: a symbol from 5 to 7 and a branch from 7 to 5 have the same ends.
  // Circuits are compared trimmed, so "1" and " 1" also agree and the link counts as already
  // there.
  const bool sameEnds = (from == symbol->FromBus && to == symbol->ToBus) || (from == symbol->ToBus && to == symbol->FromBus);
  if (sameEnds && TrimBlank(branch->GetCircuit()) == TrimBlank(symbol->Circuit)) {
    port_->ShowMessage(GetMsgText("LinDOpt", "KYS_Msg_ObjectAlreadyLinked") + description);
    return;
  }
  if (!port_->Confirm(GetMsgText("LinDOpt", "KYS_Msg_WishToChangeObjectLink") + description + u" ?")) return;
  if (TNWin* window = symbol_.Window) {
    window->BeginUndoGroup();
    // The three key fields are recorded together and before they change below, so that one undo
    // step covers the whole key.
    if (window->UndoRecording) {
      window->AddUndoRecord(symbol, KyUndoFormat,
                            std::make_unique<TUndoFieldValue<TBranchObject, std::int32_t>>(window, *symbol,
                                                                                         &TBranchObject::FromBus));
      window->AddUndoRecord(symbol, KyUndoFormat,
                            std::make_unique<TUndoFieldValue<TBranchObject, std::int32_t>>(window, *symbol,
                                                                                         &TBranchObject::ToBus));
      window->AddUndoRecord(symbol, KyUndoFormat,
                            std::make_unique<TUndoFieldValue<TBranchObject, std::string>>(window, *symbol,
                                                                                        &TBranchObject::Circuit));
    }
    window->EndUndoGroup();
  }
  symbol->SetLinkedObject(branch);
  symbol->FromBus = from;
  symbol->ToBus = to;
  symbol->Circuit = branch->GetCircuit();
  LoadFromBranch(branch, *ps_, symbol_);
}

// Null when no line edit carries that object name.
QLineEdit* TLineDisplayOptions::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

// Looked up by key on each call, so a branch deleted in the meantime comes back as null and not as
// a stale pointer.
TTRLine* TLineDisplayOptions::ShownBranch() const { return ps_ ? FindBranchOfKey(*ps_, shown_) : nullptr; }

// Navigating, saving, converting and relinking all come back here. A null branch asks for a new
// one, unless the symbol's buses turn out to be joined already. The order counts: the branch is
// settled first, then the symbol, then the entries, which depend on both.
void TLineDisplayOptions::LoadFromBranch(TTRLine* branch, TPowerSystem& ps, const TBranchSymbolLink& symbol) {
  ps_ = &ps;
  // A new branch of a symbol joins the symbol's buses under its circuit; when a branch
  // joins them already (of that circuit, or of any under circuit 1), it is shown.
  std::string newCircuit = " 1";
  if (!branch && symbol.Symbol) {
    NewFromBusNumber = symbol.Symbol->FromBus;
    NewToBusNumber = symbol.Symbol->ToBus;
    const std::string circuit = TrimBlank(symbol.Symbol->Circuit);
    // The circuit is padded to two characters, "2" becoming " 2", the same form as the default "
    // 1". The search below uses the trimmed text: a symbol with circuit 2 finds only circuit 2,
    // while circuit 1 or a blank one is searched as empty.
    if (!circuit.empty()) newCircuit = RightJustifyText(circuit, 2);
    branch = ps.FindBranch(NewFromBusNumber, NewToBusNumber, circuit == "1" ? std::string() : circuit);
  }
  // The empty key marks a new branch; Show tests its From number for 0.
  shown_ = branch ? KeyOfBranch(*branch) : TBranchKey{};
  // A dialog opened for a symbol never deletes, also after navigating.
  if (symbol.Symbol) fromSymbol_ = true;
  // Callers such as ApplyChanges and ConvertClick pass symbol_ itself, so from here on the
  // parameter and the member can be one object, and a change to symbol_ is then seen through both.
  symbol_ = symbol;
  if (symbol_.Symbol && !symbol_.Window) symbol_.Window = symbol_.Symbol->Window;
  // Kept apart from symbol_, because the spin and find handlers pass a null symbol and would
  // otherwise lose the one just drawn.
  if (symbol_.Symbol && symbol_.NewSymbol) newSymbol_ = symbol_;
  if (!symbol_.Symbol && symbol_.Window && branch)
    symbol_.Window->Objects().ForEach([&](TScreenObject* object) {
      auto* line = dynamic_cast<TACLineGenericObject*>(object);
      // The walk goes over the remaining objects too, so the test for a null symbol keeps the
      // first visible match and ignores later ones.
      if (!symbol_.Symbol && line && line->GetLinkedObject() == branch && line->IsLayerVisible()) symbol_.Symbol = line;
    });
  // A symbol drawn just now stays the dialog's symbol while the user walks through branches,
  // and takes the drawing defaults for the lower nominal kV of the branch's buses.
  if (newSymbol_.NewSymbol) {
    symbol_ = newSymbol_;
    KyDefaultDrawingValues().ApplyDefaults(*symbol_.Symbol, DrawingDefaultsKV(ps, branch, NewFromBusNumber, NewToBusNumber));
  }
  // A symbol that names no to bus yet links to the branch its key will name, if any; a
  // branch shown is edited.
  if (branch)
    LinkOnly = false;
  else if (symbol.Symbol && symbol.Symbol->ToBus == 0)
    LinkOnly = true;
  ShowSymbol();
  // A new line drawn beside a branch it copies starts from that branch's values; the symbol
  // gives them once.
  const TTRLine* templateBranch = nullptr;
  if (!branch && symbol.Symbol && symbol.Symbol->TemplateBranch) {
    // Copied before the reset, which destroys the stored key.
    const TBranchObject::TTemplateKey key = *symbol.Symbol->TemplateBranch;
    symbol.Symbol->TemplateBranch.reset();
    templateBranch = ps.FindBranch(key.From, key.To, key.Circuit);
  }
  // loaded_ is handed on to SaveBranchEntries together with the entries read back, so the two
  // belong to the same load. The template is used only for a new branch and is null otherwise.
  TBranchEntries entries =
      LoadBranchEntries(ps, branch, NewFromBusNumber, NewToBusNumber, loaded_, templateBranch);
  if (!branch) entries.Circuit = newCircuit;
  Show(entries);
  custom_->LoadFromObject(branch);
  // A new branch keeps what the label panel showed.
  if (branch) primaryLabel_->setText(ObjectLabelText(branch));
}

// Both marks have to go. With newSymbol_ left set, the next LoadFromBranch would bring the drawn
// symbol back; with the flag left in symbol_, WriteSymbolLook would go on leaving its changes out
// of the undo record.
void TLineDisplayOptions::ForgetNewSymbol() {
  symbol_.NewSymbol = false;
  newSymbol_ = {};
}

void TLineDisplayOptions::LabelsClick() {
  TTRLine* branch = ShownBranch();
  // The label dialog works on an existing object, so it does not open for a branch that is not in
  // the case yet.
  if (!branch) return;
  TfrmLabelManagerDialog dialog(this, branch);
  RunModalDialog(dialog);
  primaryLabel_->setText(ObjectLabelText(branch));
}

// Puts the entries on the controls and keeps them in entries_, from which Read later takes what
// has no control of its own, such as the transformer data and the line shunts.
void TLineDisplayOptions::Show(const TBranchEntries& e) {
  entries_ = e;
  ids_.From->setText(Q(e.FromBus));
  ids_.To->setText(Q(e.ToBus));
  ids_.Circuit->setText(Q(e.Circuit));
  ids_.FromName->setText(Q(e.FromName));
  ids_.ToName->setText(Q(e.ToName));
  ids_.FromKV->setText(Q(e.FromKV));
  ids_.ToKV->setText(Q(e.ToKV));
  ids_.FromArea->setText(Q(e.FromArea));
  ids_.ToArea->setText(Q(e.ToArea));
  for (std::size_t i = 0; i < areaZoneSub_.size(); ++i) areaZoneSub_[i]->setText(Q(e.AreaZoneSub[i]));
  defaultOwner_->setChecked(e.DefaultOwner);
  ids_.Metered->setChecked(e.FromEndMetered);
  status_->setCurrentIndex(e.Status);
  length_->setText(Q(e.Length));
  units_->setText(e.LengthInKm ? "(km)" : "(mi)");
  r_->setText(Q(e.R));
  x_->setText(Q(e.X));
  b_->setText(Q(e.B));
  g_->setText(Q(e.G));
  magG_->setText(Q(e.MagG));
  magB_->setText(Q(e.MagB));
  // ApplyViewRule at the end sets read-only on these two edits again and uses the same flag, so
  // the two places have to agree.
  magG_->setReadOnly(e.MagnetizingReadOnly);
  magB_->setReadOnly(e.MagnetizingReadOnly);
  magG_->setEnabled(e.IsTransformer);
  magB_->setEnabled(e.IsTransformer);
  limits_->SetTexts(e.Limits);
  tap_->setText(Q(e.Tap));
  phase_->setText(Q(e.Phase));
  autoControl_->setChecked(e.AutoControl);
  autoControl_->setVisible(!e.PhaseShifterAutoShown);
  psAuto_->setCurrentIndex(e.PhaseShifterAuto);
  psAuto_->setVisible(e.PhaseShifterAutoShown);
  controlText_->setText(Q16(ControlTypeText(e.XF.ControlType)));
  seriesCap_->setChecked(e.IsSeriesCapacitor);
  bypass_->setCurrentIndex(e.SeriesStatus);
  bypass_->setEnabled(e.IsSeriesCapacitor);
  config_->setCurrentIndex(e.Configuration);
  config_->setEnabled(e.IsTransformer);
  if (auto* ground = findChild<QGroupBox*>("GroundImpedance")) ground->setEnabled(e.IsTransformer);
  for (std::size_t i = 0; i < fault_.size(); ++i) fault_[i]->setText(Q(e.Fault[i]));
  openZero_->setChecked(e.OpenInZero);
  for (std::size_t i = 0; i < 4; ++i) {
    ownerNumber_[i]->setText(Q(e.OwnerNumber[i]));
    ownerName_[i]->setText(Q(e.OwnerName[i]));
    ownerPercent_[i]->setText(Q(e.OwnerPercent[i]));
  }
  // The callback given to the fault page clears this flag, and filling the fault edits above could
  // run it. LoadFromBranch passes entries of its own, so the loaded value is still there to be put
  // back.
  entries_.FaultDefaultsShown = e.FaultDefaultsShown;
  const bool isNew = shown_.From == 0;
  convert_->setText(Q16(GetMsgText("LinDOptCaptions", e.IsTransformer ? "KYS_Cap_ConvertXfrToLine" : "KYS_Cap_ConvertLineToXfr")));
  // A new branch shows both the transformer and the series capacitor tab, as its kind is still
  // open; the transformer page stays disabled until the branch is one. An existing branch shows
  // just the tab that fits it.
  pages_->setTabVisible(pages_->indexOf(xfPage_), e.IsTransformer || isNew);
  pages_->setTabVisible(pages_->indexOf(seriesPage_), e.IsSeriesCapacitor || isNew);
  xfPage_->setEnabled(e.IsTransformer);
  hasShunts_->setChecked(!e.LineShunts.empty());
  // An existing branch also needs its transformer data. A new one has no such object and is let
  // in, since ControlOptionsClick can work on entries_ alone; the bases dialog needs a real
  // branch.
  controlOptions_->setEnabled(e.IsTransformer && (isNew || (ShownBranch() && ShownBranch()->XFData())));
  xfBases_->setEnabled(e.IsTransformer && ShownBranch() && ShownBranch()->XFData());
  delete_->setEnabled(!isNew);
  ApplyViewRule();
}

// Decides what may be edited, from whether the dialog writes to the case. Before a case is set it
// counts as not writing. Delete also needs a dialog that was not opened from a symbol.
void TLineDisplayOptions::ApplyViewRule() {
  const bool writes = ps_ && DialogWritesCase(*ps_);
  save_->setVisible(writes);
  delete_->setVisible(writes && !fromSymbol_);
  convert_->setEnabled(writes);
  // Reaches the line edits on all pages, nested ones included. Bus numbers, circuit and names are
  // exempt because the find buttons read them, also when nothing may be written.
  for (QLineEdit* edit : findChildren<QLineEdit*>())
    if (edit->objectName() != "EfBusNum" && edit->objectName() != "EtBusNum" && edit->objectName() != "ECircuit" &&
        !edit->objectName().endsWith("Name"))
      edit->setReadOnly(!writes || (edit == magG_ && entries_.MagnetizingReadOnly) ||
                        (edit == magB_ && entries_.MagnetizingReadOnly));
  limits_->SetEditableRow(writes ? -1 : 9);
}

// Starts from entries_, so values without an editable control survive: transformer data, line
// shunts and the transformer flag. Owner numbers and percents are read back, owner names are not.
// Texts are taken as typed; checking them is left to the save.
TBranchEntries TLineDisplayOptions::Read() const {
  TBranchEntries e = entries_;
  e.LinkOnly = LinkOnly;
  e.FromBus = S(ids_.From);
  e.ToBus = S(ids_.To);
  e.Circuit = S(ids_.Circuit);
  e.FromEndMetered = ids_.Metered->isChecked();
  e.Status = status_->currentIndex();
  e.Length = S(length_);
  e.R = S(r_);
  e.X = S(x_);
  e.B = S(b_);
  e.G = S(g_);
  e.MagG = S(magG_);
  e.MagB = S(magB_);
  e.Limits = limits_->Texts();
  e.Tap = S(tap_);
  e.Phase = S(phase_);
  e.AutoControl = autoControl_->isChecked();
  e.PhaseShifterAuto = psAuto_->currentIndex();
  e.IsSeriesCapacitor = seriesCap_->isChecked();
  e.SeriesStatus = bypass_->currentIndex();
  // A combo without a selection reports -1, which is stored as 0.
  e.Configuration = std::max(0, config_->currentIndex());
  for (std::size_t i = 0; i < fault_.size(); ++i) e.Fault[i] = S(fault_[i]);
  e.OpenInZero = openZero_->isChecked();
  for (std::size_t i = 0; i < 4; ++i) {
    e.OwnerNumber[i] = S(ownerNumber_[i]);
    e.OwnerPercent[i] = S(ownerPercent_[i]);
  }
  return e;
}

// True means the dialog may close, which includes the case where nothing may be written. The
// checks made here come first, then the symbol's look, the branch, the vertices, the custom fields
// and last the reload, which would overwrite edits not yet saved.
bool TLineDisplayOptions::ApplyChanges() {
  if (!ps_) return false;
  if (!DialogWritesCase(*ps_)) return true;
  // The custom page is checked with the other entries, before anything is written.
  if (const std::u16string refused = custom_->Check(); !refused.empty()) {
    port_->ShowMessage(refused);
    pages_->setCurrentWidget(customPage_);
    return false;
  }
  // So is a glyph size that is no number.
  if (auto* series = dynamic_cast<TACLineSeriesGenericObject*>(symbol_.Symbol);
      series && SymbolNumberRefused(*symbolSize_, series->GetSizeField())) {
    port_->ShowMessage(InvalidFieldText("LinDOpt", u"Symbol Size"));
    pages_->setCurrentWidget(displayPage_);
    return false;
  }
  WriteSymbolLook();
  // The old key finds the branch even when the user typed other bus numbers, as the typed ones
  // travel in the entries.
  const TBranchSaveResult r = SaveBranchEntries(*ps_, shown_, Read(), loaded_, *port_);
  Applied = r.Applied;
  // The symbol shows the branch saved (a move has re-keyed it already; an added branch
  // takes it over).
  if (r.Accepted && symbol_.Symbol)
    if (TTRLine* saved = FindBranchOfKey(*ps_, r.Shown)) {
      // The whole key is brought up to date before LinkObject is called.
      symbol_.Symbol->FromBus = saved->GetFromBus()->GetBusNum();
      symbol_.Symbol->ToBus = saved->GetToBus()->GetBusNum();
      symbol_.Symbol->Circuit = saved->GetCircuit();
      symbol_.Symbol->LinkObject();
    }
  if (r.Accepted) {
    // Once accepted, the symbol counts as an ordinary one and its later changes are recorded for
    // undo.
    ForgetNewSymbol();
    LinkOnly = false;
    WriteVertices();
    NotifyAllForms();
  }
  if (r.Accepted && custom_->Edited()) {
    // A save may have changed the bus numbers or circuit, so the branch is then found under the
    // new key. When nothing was applied the old key still holds.
    if (TTRLine* target = FindBranchOfKey(*ps_, r.Applied ? r.Shown : shown_)) {
      custom_->SaveToObject(*target);
      ps_->SetModified(true);
      // An edit on the custom page alone also counts as a change.
      Applied = true;
    }
  }
  if (r.FocusX) {
    // The first tab is Parameters, which holds the X entry; focus on a hidden page would not show.
    pages_->setCurrentIndex(0);
    x_->setFocus();
  }
  if (r.Accepted && r.Applied) {
    // The key is replaced before ShownBranch looks the branch up. Refused entries skip the reload
    // and stay as typed for the user to correct.
    shown_ = r.Shown;
    LoadFromBranch(ShownBranch(), *ps_, symbol_);
  }
  return r.Accepted;
}

// QDialog comes through here for both accept and reject, so the drawn symbol is forgotten and the
// other forms are told on either way out.
void TLineDisplayOptions::done(int result) {
  ForgetNewSymbol();
  QDialog::done(result);
  NotifyAllForms();
}

void TLineDisplayOptions::OKClick() {
  if (ApplyChanges()) accept();
}

void TLineDisplayOptions::SpinUp() {
  if (!ps_) return;
  TTRLine* b = ShownBranch();
  TTRLine* next = b ? b->NextBranch() : ps_->FirstBranch();
  // Only the window is passed on; with a null symbol LoadFromBranch looks there for one linked to
  // the next branch. At the last branch nothing happens.
  if (next) LoadFromBranch(next, *ps_, {nullptr, symbol_.Window});
}

void TLineDisplayOptions::SpinDown() {
  if (!ps_) return;
  TTRLine* b = ShownBranch();
  // Without a shown branch this too begins at the first one, as SpinUp does.
  TTRLine* previous = b ? b->PrevBranch() : ps_->FirstBranch();
  if (previous) LoadFromBranch(previous, *ps_, {nullptr, symbol_.Window});
}

void TLineDisplayOptions::FindByNumberClick() {
  if (!ps_) return;
  // Blank, unreadable, zero or negative numbers end the search without a message.
  if (ReadEntryInteger(S(ids_.From)).value_or(0) <= 0 || ReadEntryInteger(S(ids_.To)).value_or(0) <= 0) return;
  if (TTRLine* b = FindBranchByNumbers(*ps_, S(ids_.From), S(ids_.To), S(ids_.Circuit), "LinDOpt", *port_)) {
    LoadFromBranch(b, *ps_, {nullptr, symbol_.Window});
    return;
  }
  // Nothing was found, so the branch shown before is loaded again and its numbers replace the
  // typed ones.
  LoadFromBranch(ShownBranch(), *ps_, symbol_);
}

void TLineDisplayOptions::FindByNameClick() {
  if (!ps_) return;
  const bool bothBuses = ps_->GetBusByName(TrimBlank(S(ids_.FromName))) && ps_->GetBusByName(TrimBlank(S(ids_.ToName)));
  // The beep does not end the search. When no branch is found the typed names stay in place,
  // unlike after a search by numbers.
  if (!bothBuses) MessageBeep();
  if (TTRLine* b = FindBranchByNames(*ps_, S(ids_.FromName), S(ids_.ToName), S(ids_.Circuit), "LinDOpt", *port_))
    LoadFromBranch(b, *ps_, {nullptr, symbol_.Window});
}

void TLineDisplayOptions::FindClick() {
  if (!ps_) return;
  // The returned object is not needed, as the callback moves this dialog to the choice.
  ChooseObjectOfClass(ps_, &TTRLine::StaticClass(), this, [this](TKyObject* object) { MoveToObject(object); });
}

void TLineDisplayOptions::MoveToObject(TKyObject* object) {
  // Null and objects of other classes fail the cast and leave the dialog as it is.
  if (auto* b = dynamic_cast<TTRLine*>(object); b && ps_) LoadFromBranch(b, *ps_, {nullptr, symbol_.Window});
}

void TLineDisplayOptions::DeleteClick() {
  TTRLine* b = ShownBranch();
  // A branch can only be found when ps_ is set, so testing b first also covers the dereference
  // after it.
  if (!b || !DialogWritesCase(*ps_)) return;
  const std::u16string text = GetMsgText("LinDOpt", "KYS_Msg_WishToDeleteLineFromToCircuit:1") +
                              UTF8ToWide(std::to_string(shown_.From)) +
                              GetMsgText("LinDOpt", "KYS_Msg_WishToDeleteLineFromToCircuit:2") +
                              UTF8ToWide(std::to_string(shown_.To)) +
                              GetMsgText("LinDOpt", "KYS_Msg_WishToDeleteLineFromToCircuit:3") +
                              UTF8ToWide(TrimBlank(shown_.Circuit));
  if (!port_->Confirm(text)) return;
  // The neighbour to show next is found while b is still in the case: the next branch, or the
  // previous one when b is the last. It is kept as a key and looked up again after the deletion.
  TTRLine* then = b->NextBranch() ? b->NextBranch() : b->PrevBranch();
  const TBranchKey thenKey = then ? KeyOfBranch(*then) : TBranchKey{};
  // The marks need the branch's buses, so they are set before it is deleted.
  b->GetFromBus()->SetDeviceChangedMark(true);
  b->GetToBus()->SetDeviceChangedMark(true);
  // The symbol shown with the branch goes with it (recorded for undo); every other symbol
  // of the branch on the open onelines loses its link.
  if (symbol_.Symbol && symbol_.Window) symbol_.Window->DeleteObject(symbol_.Symbol, false, true);
  // Cleared so that no later step, such as the reload below, uses the deleted symbol.
  symbol_.Symbol = nullptr;
  // Takes the pointer to b, and so must come before DeleteBranch.
  UnlinkRecordFromAllOnelines(b);
  ps_->DeleteBranch(b);
  ps_->SetModified(true);
  Applied = true;
  if (TTRLine* shown = FindBranchOfKey(*ps_, thenKey))
    LoadFromBranch(shown, *ps_, {nullptr, symbol_.Window});
  else
    reject();
}

void TLineDisplayOptions::ConvertClick() {
  if (!ps_ || !DialogWritesCase(*ps_)) return;
  if (!port_->Confirm(convert_->text().toStdU16String() + u" ?")) return;
  TTRLine* b = ShownBranch();
  // For a new branch this flag is all that changes; the branch of the case is touched only when
  // there is one.
  entries_.IsTransformer = !entries_.IsTransformer;
  if (b) {
    // The conversion acts at once.
    if (!entries_.IsTransformer) {
      // A branch that belongs to a three-winding transformer gives that object up before it turns
      // into a line.
      if (b->GetThreeWindingXF()) {
        T3WXFormer* xf = b->GetThreeWindingXF();
        ps_->DeleteThreeWindingXF(xf);
      }
      b->SetIsTransformer(false);
      // A line has no turns ratio or phase shift, so both go back to neutral: 1 and 0 degrees.
      b->SetTap(1);
      b->SetPhase(0);
    } else {
      b->SetIsTransformer(true);
    }
    ps_->FreeSolutionStructures(true, true);
    ps_->SetModified(true);
    Applied = true;
    LoadFromBranch(b, *ps_, symbol_);
  } else {
    Show(entries_);
  }
}

void TLineDisplayOptions::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  pages_->setCurrentIndex(0);
  // A blank X is what the user has to fill in, so typing can start there; otherwise the focus is
  // left as it was.
  if (x_->text().trimmed().isEmpty()) x_->setFocus();
}

// Lets the user edit the transformer's control settings. The results go into entries_.XF and the
// two text edits, and reach the case at the next apply.
void TLineDisplayOptions::ControlOptionsClick() {
  if (!ps_) return;
  entries_ = Read();
  TXFWorkingData& xf = entries_.XF;
  // With no regulated bus the from bus is proposed: from the key for an existing branch, from the
  // typed number for a new one, and 0 when that cannot be read.
  if (xf.RegBus == 0) xf.RegBus = ShownBranch() ? shown_.From : ReadEntryInteger(S(ids_.From)).value_or(0);
  TXFControlOptions dialog(this, *ps_, S(tap_), S(phase_), true);
  TControlOptionTexts shown = ControlOptionTextsOf(xf, S(tap_), S(phase_), GetDisplaySBase());
  // An existing branch can add its solved values to the texts; a new one has none.
  if (TTRLine* branch = ShownBranch()) SolvedControlTexts(*branch, xf.ControlType, GetDisplaySBase(), shown);
  dialog.Fill(shown);
  if (RunModalDialog(dialog) != QDialog::Accepted) return;
  // Local copies go in and come back, so a text that ReadControlOptionTexts leaves alone returns
  // to its edit unchanged.
  std::string tap = S(tap_), phase = S(phase_);
  const TControlOptionTexts texts = dialog.Texts();
  ReadControlOptionTexts(texts, GetDisplaySBase(), xf, tap, phase);
  tap_->setText(Q(tap));
  phase_->setText(Q(phase));
  // The dialog's item 3 goes with the three-way automatic choice, any other item with the plain
  // check box.
  entries_.PhaseShifterAutoShown = texts.Item == 3;
  autoControl_->setVisible(texts.Item != 3);
  psAuto_->setVisible(texts.Item == 3);
  controlText_->setText(Q16(ControlTypeText(xf.ControlType)));
}

// Converts the impedances on the page to and from the transformer's own bases. The branch supplies
// the two nominal voltages and is not written; the results go to the edits and entries_.XF.
void TLineDisplayOptions::XFBasesClick() {
  TTRLine* b = ShownBranch();
  if (!b || !b->XFData()) return;
  entries_ = Read();
  const bool phaseShifter = entries_.XF.ControlType == 4;
  TXFSystemValues v;
  v.R = ReadEntryNumberDef(S(r_), 0);
  v.X = ReadEntryNumberDef(S(x_), 0);
  v.B = ReadEntryNumberDef(S(b_), 0);
  v.G = ReadEntryNumberDef(S(g_), 0);
  v.MagG = ReadEntryNumberDef(S(magG_), 0);
  v.MagB = ReadEntryNumberDef(S(magB_), 0);
  // An unreadable ratio falls back to 1, the neutral value, while the impedances above fall back
  // to 0.
  v.Tap = ReadEntryNumberDef(S(tap_), 1);
  v.BusKVFrom = b->GetFromBus()->GetNomVolt();
  v.BusKVTo = b->GetToBus()->GetNomVolt();
  TFrmXFBaseParam dialog(this, phaseShifter, XFBaseTextsFor(v, entries_.XF, GetSBase(), PowerUnitMultiplier(), phaseShifter));
  if (RunModalDialog(dialog) != QDialog::Accepted) return;
  ReadXFBaseTexts(dialog.Texts(), GetSBase(), PowerUnitMultiplier(), phaseShifter, entries_.XF, v);
  r_->setText(Q(EntryText(9, 5, v.R)));
  x_->setText(Q(EntryText(9, 5, v.X)));
  b_->setText(Q(EntryText(9, 5, v.B)));
  g_->setText(Q(EntryText(9, 5, v.G)));
  magG_->setText(Q(EntryText(9, 6, v.MagG)));
  magB_->setText(Q(EntryText(9, 6, v.MagB)));
  // A phase shifter keeps the ratio text it had.
  if (!phaseShifter) tap_->setText(Q(EntryText(7, 5, v.Tap)));
}

void TLineDisplayOptions::FromPerDistanceClick() {
  if (!ps_) return;
  TTRLine* b = ShownBranch();
  TImpedanceCalculatorValues v;
  v.PowerBase = GetSBase();
  // The sign tells the calculator whether the voltage base may be edited. A branch at 230 kV gives
  // 230, which is fixed; a new branch whose from kV reads 230 gives -230, and one with a blank
  // text -138.
  v.KV = b ? b->GetFromBus()->GetNomVolt() : -std::fabs(ReadEntryNumberDef(ids_.FromKV->text().toStdString(), 138));
  if (b) {
    v.ConductorType = b->GetConductorType();
    v.TowerConfiguration = b->GetTowerConfiguration();
  }
  v.Length = ReadEntryNumberDef(S(length_), 0);
  v.LengthUnit = TTesEnvironmentOptions::getMeasurementUnits() == 1 ? 1 : 0;
  // The ratings are read and later written back with the same argument, 1, so they return to the
  // place they came from.
  v.RatingsMVA = limits_->GetLimits(1).Limits;
  // X alone falls back to 0.1 when it cannot be read; the other three fall back to 0.
  v.PerUnit = {ReadEntryNumberDef(S(r_), 0), ReadEntryNumberDef(S(x_), 0.1), ReadEntryNumberDef(S(b_), 0),
               ReadEntryNumberDef(S(g_), 0)};
  TfrmPerUnitImpedanceCalculator calculator(this, v);
  calculator.SetPort(port_);
  if (RunModalDialog(calculator) != QDialog::Accepted) return;
  const TImpedanceCalculatorValues r = calculator.TakeResults();
  r_->setText(Q(EntryText(9, 5, r.PerUnit.R)));
  x_->setText(Q(EntryText(9, 5, r.PerUnit.X)));
  b_->setText(Q(EntryText(9, 5, r.PerUnit.B)));
  g_->setText(Q(EntryText(9, 5, r.PerUnit.G)));
  length_->setText(Q(TrimBlank(EntryText(0, 5, r.Length))));
  limits_->SetLimits(r.RatingsMVA, 1);
  if (b) {
    const std::u16string none = u"None Specified";
    // "None Specified" is a text for display and is stored as an empty one. Both names go to the
    // branch at once, unlike the impedances, length and ratings, which wait in the controls.
    b->SetConductorType(r.ConductorType == none ? std::u16string() : r.ConductorType);
    b->SetTowerConfiguration(r.TowerConfiguration == none ? std::u16string() : r.TowerConfiguration);
  }
}

// Gets the line's values from the outside calculator. They reach the controls only after
// CheckLineParameterResult has accepted them, so a refusal leaves every entry as it was.
void TLineDisplayOptions::FromConductorTypeClick() {
  if (!ps_) return;
  ILineParameterCalculator& calculator = LineParameterCalculator();
  if (!calculator.Available()) {
    port_->ShowMessage(GetMsgText("ImpedanceCalculator", "KYS_Cap_LintrovaAvailable_1"));
    return;
  }
  TTRLine* b = ShownBranch();
  TLineParameterRequest request;
  // Same sign rule as in FromPerDistanceClick: positive for an existing branch, negative for a new
  // one, 138 standing in for a text that is no number.
  request.KV = b ? b->GetFromBus()->GetNomVolt() : -std::fabs(ReadEntryNumberDef(ids_.FromKV->text().toStdString(), 138));
  if (b) {
    request.ConductorType = b->GetConductorType();
    request.TowerConfiguration = b->GetTowerConfiguration();
  }
  const int unit = TTesEnvironmentOptions::getMeasurementUnits() == 1 ? 1 : 0;
  request.Length = ReadEntryNumberDef(S(length_), 0);
  request.LengthUnit = unit;
  request.PowerBase = GetSBase();
  request.RatingsMVA = limits_->GetLimits(1).Limits;
  std::string error;
  std::optional<TCheckedLineParameters> checked;
  // A calculation that gave nothing and a result that was refused both leave checked empty, with
  // the reason in error, so one message below serves the two.
  if (const auto result = calculator.Calculate(request, error)) checked = CheckLineParameterResult(*result, unit, error);
  if (!checked) {
    port_->ShowMessage(GetMsgText("LinDOpt", "KYS_Msg_CalculatorResultRefused") + UTF8ToWide(error));
    return;
  }
  r_->setText(Q(EntryText(9, 5, checked->R)));
  x_->setText(Q(EntryText(9, 5, checked->X)));
  b_->setText(Q(EntryText(9, 5, checked->B)));
  g_->setText(Q(EntryText(9, 5, checked->G)));
  // Length and ratings are optional in the result; one that was not given leaves its entry alone.
  if (checked->Length) length_->setText(Q(TrimBlank(EntryText(0, 5, *checked->Length))));
  if (checked->Ratings) limits_->SetLimits(*checked->Ratings, 1);
  if (b) {
    b->SetConductorType(checked->ConductorType);
    b->SetTowerConfiguration(checked->TowerConfiguration);
  }
}

void TLineDisplayOptions::LineShuntsClick() {
  if (!ps_) return;
  // Has to come first, since the working list below points into entries_. Assigning entries_ again
  // while the window is open would replace the copies under it.
  entries_ = Read();
  // The window's grid works on line shunt objects of the working list; the copies follow
  // them when it closes. Nothing reaches the case before the next apply.
  std::vector<std::unique_ptr<TLineShunts>> list;
  TLineShuntWorkingList working{&entries_.LineShunts, &list, ShownBranch(), S(ids_.From), S(ids_.To), S(ids_.Circuit)};
  LineShuntListFromCopies(working);
  // The active list is a global pointer to a local of this method. The earlier value is kept and
  // put back before the method returns, so it neither dangles nor loses an outer window's list.
  TLineShuntWorkingList* previous = ActiveLineShuntWorkingList();
  ActiveLineShuntWorkingList() = &working;
  {
    // The window refers to list, which is declared outside this block and so outlives it; the
    // window is gone before the copies are rebuilt.
    TLineShuntRecListForLineDlg form(this, *ps_, working.Branch, list);
    form.resize(std::max(form.width(), 520), 250);
    RunModalDialog(form);
  }
  ActiveLineShuntWorkingList() = previous;
  // Done whatever way the window was closed, so its deletions are kept in the entries even without
  // an OK.
  LineShuntCopiesFromList(working);
  hasShunts_->setChecked(!entries_.LineShunts.empty());
}

}  // namespace ky
