// The click dispatch of the insert tools on a case diagram.
#include <array>

#include "foundation/StringClass.h"
#include "oneline/GraphicObject.h"
#include "oneline/PokeObject.h"
#include "oneline/SelectionGroup.h"
#include "oneline/casesymbols/OnelineMenus.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/fields/PieChartKinds.h"
#include "oneline/insert/InsertTools.h"

namespace ky {

namespace {

// How the dispatch runs a tool's routine.
enum class TToolAction : std::uint8_t {
  // The undo group gathers what the routine changes, so one undo takes back the whole insertion.
  Insert,     // in one undo group
  Drawing,    // then the press goes on to the ordinary handling, which draws the vertices
  NoGroup,    // without an undo group
  Zoom,       // zoom about the press; no undo group, the tool stays
  Nothing,    // an empty undo group
  Sizing,     // in one undo group, then the held press sizes the new object by its corner
};

// One row of the tool table: the tool's code, how the click runs it, and the routine itself. Run
// may be null just for Zoom, which doesn't call it, and for Nothing, which tests it first; the
// other actions call it untested or expect it to be there.
struct TToolEntry {
  int Code;
  TToolAction Action;
  void (*Run)(TKyForm&);
};

// Run holds a plain function that takes the window alone, so these wrappers fix the extra argument
// of the shared insert routines. The number picks the kind within its routine and means something
// different in each: 1 is a generator for InsertDeviceSymbol, but a measuring line for
// InsertDrawnLine.
void Bus(TKyForm& w) { InsertBusSymbol(w, 0); }
void Gen(TKyForm& w) { InsertDeviceSymbol(w, 1); }
void Load(TKyForm& w) { InsertDeviceSymbol(w, 2); }
void Shunt(TKyForm& w) { InsertDeviceSymbol(w, 3); }
void Breaker(TKyForm& w) { InsertBreakerSymbol(w); }
void Substation(TKyForm& w) { InsertGroupSymbol(w, 0); }
void BusField(TKyForm& w) { InsertBusField(w); }
void GenField(TKyForm& w) { InsertElementField(w, 1); }
void LoadField(TKyForm& w) { InsertElementField(w, 2); }
void ShuntField(TKyForm& w) { InsertElementField(w, 3); }
void LineField(TKyForm& w) { InsertElementField(w, 4); }
void TransformerField(TKyForm& w) { InsertElementField(w, 5); }
void SeriesCapField(TKyForm& w) { InsertElementField(w, 6); }
void SubstationField(TKyForm& w) { InsertElementField(w, 7); }
void AreaField(TKyForm& w) { InsertGroupField(w, 1); }
void ZoneField(TKyForm& w) { InsertGroupField(w, 2); }
void SuperAreaField(TKyForm& w) { InsertGroupField(w, 3); }
void OwnerField(TKyForm& w) { InsertGroupField(w, 4); }
void OnelineLink(TKyForm& w) { InsertLink(w, false); }
void DocumentLink(TKyForm& w) { InsertLink(w, true); }
void Area(TKyForm& w) { InsertGroupSymbol(w, 1); }
void Zone(TKyForm& w) { InsertGroupSymbol(w, 2); }
void Text(TKyForm& w) { InsertText(w); }
void Rectangle(TKyForm& w) { InsertBackgroundShape(w, 0); }
void Ellipse(TKyForm& w) { InsertBackgroundShape(w, 1); }
void Arc(TKyForm& w) { InsertBackgroundShape(w, 2); }
void BackgroundLine(TKyForm& w) { InsertDrawnLine(w, 0); }
void MeasureLine(TKyForm& w) { InsertDrawnLine(w, 1); }
void ACLine(TKyForm& w) { InsertDrawnLine(w, 2); }
void Transformer(TKyForm& w) { InsertDrawnLine(w, 3); }
void SelectByLine(TKyForm& w) { InsertDrawnLine(w, 8); }
void DCLine(TKyForm& w) { InsertDrawnLine(w, 6); }
void Interface(TKyForm& w) { InsertDrawnLine(w, 7); }
void SeriesCap(TKyForm& w) { InsertDrawnLine(w, 4); }
void MSLine(TKyForm& w) { InsertDrawnLine(w, 5); }
void SuperArea(TKyForm& w) { InsertSubsystemSymbol(w, 0); }
void Owner(TKyForm& w) { InsertSubsystemSymbol(w, 1); }
void InjectionGroup(TKyForm& w) { InsertSubsystemSymbol(w, 2); }
void ThreeWinding(TKyForm& w) { InsertSubsystemSymbol(w, 3); }
void DCLineField(TKyForm& w) { InsertObjectField(w, 1); }
void MSLineField(TKyForm& w) { InsertObjectField(w, 2); }
void InterfaceField(TKyForm& w) { InsertObjectField(w, 3); }
void ModelField(TKyForm& w) { InsertObjectField(w, 4); }
void OnelineField(TKyForm& w) { InsertObjectField(w, 5); }
void SupplementalField(TKyForm& w) { InsertObjectField(w, 6); }
// The kind is a template argument, not a parameter, so that each instance is a function of its own
// whose address fits Run. Code 58, for example, runs ElementPie<TElementPieChartGaugeObject::Bus>.
template <TElementPieChartGaugeObject::TKind Kind>
void ElementPie(TKyForm& w) {
  InsertElementPieChart(w, Kind);
}
void LinePie(TKyForm& w) { InsertBranchPieChart(w, 0); }
void FlowArrow(TKyForm& w) { InsertBranchPieChart(w, 1); }
void MSLinePie(TKyForm& w) { InsertBranchPieChart(w, 2); }
void InterfacePie(TKyForm& w) { InsertBranchPieChart(w, 3); }
void BusGauge(TKyForm& w) { InsertGauge(w, false); }
void LineGauge(TKyForm& w) { InsertGauge(w, true); }
void TextBox(TKyForm& w) { InsertTextBox(w); }
void CaseInfoMemo(TKyForm& w) { InsertCaseInfoMemo(w); }
void Picture(TKyForm& w) { InsertPicture(w); }
// Does nothing until a front end has set the hook. The point passed is the press the window
// stored, in diagram coordinates, not the pixels of the click.
void Closest(TKyForm& w) {
  if (KyInsertionHooks().ClosestFacilities) KyInsertionHooks().ClosestFacilities(w, w.LastClickX, w.LastClickY);
}

// EntryOf searches this table from the top and takes the first match, so the rows need no order,
// but a code listed twice would never reach its second row. A new row needs an action that fits
// its routine: Sizing expects an object that is left selected, Drawing a routine that prepares a
// line for the vertices to come.
constexpr TToolEntry kTools[] = {
    {7, TToolAction::Insert, Text},
    {8, TToolAction::Drawing, BackgroundLine},
    {9, TToolAction::Sizing, Rectangle},
    {10, TToolAction::Sizing, Ellipse},
    {11, TToolAction::Sizing, Arc},
    {12, TToolAction::Insert, Bus},
    {13, TToolAction::Insert, Gen},
    {14, TToolAction::Insert, Load},
    {15, TToolAction::Drawing, Transformer},
    {16, TToolAction::Insert, Shunt},
    {17, TToolAction::Drawing, ACLine},
    {19, TToolAction::Insert, Breaker},
    {21, TToolAction::Insert, OnelineLink},
    {22, TToolAction::Insert, BusField},
    {23, TToolAction::Insert, GenField},
    {24, TToolAction::Insert, LoadField},
    {25, TToolAction::Insert, ShuntField},
    {27, TToolAction::Insert, LineField},
    {28, TToolAction::Insert, TransformerField},
    {29, TToolAction::Insert, AreaField},
    {30, TToolAction::Insert, ZoneField},
    {36, TToolAction::Insert, DocumentLink},
    {41, TToolAction::Insert, SuperAreaField},
    {47, TToolAction::Insert, SeriesCapField},
    {51, TToolAction::Insert, OwnerField},
    {56, TToolAction::Insert, SubstationField},
    {43, TToolAction::Insert, Substation},
    {53, TToolAction::Insert, Area},
    {54, TToolAction::Insert, Zone},
    {32, TToolAction::Nothing, nullptr},
    {39, TToolAction::Nothing, nullptr},
    {44, TToolAction::Zoom, nullptr},
    {45, TToolAction::Zoom, nullptr},
    {63, TToolAction::Drawing, MeasureLine},
    {72, TToolAction::NoGroup, Closest},
    {2, TToolAction::Drawing, SelectByLine},
    {18, TToolAction::Drawing, DCLine},
    {34, TToolAction::Drawing, Interface},
    {46, TToolAction::Drawing, SeriesCap},
    {48, TToolAction::Drawing, MSLine},
    {55, TToolAction::Insert, SuperArea},
    {50, TToolAction::Insert, Owner},
    {33, TToolAction::Insert, InjectionGroup},
    {73, TToolAction::Insert, ThreeWinding},
    {69, TToolAction::Insert, DCLineField},
    {68, TToolAction::Insert, MSLineField},
    {35, TToolAction::Insert, InterfaceField},
    {31, TToolAction::Insert, ModelField},
    {42, TToolAction::Insert, OnelineField},
    {71, TToolAction::Insert, SupplementalField},
    {57, TToolAction::Insert, ElementPie<TElementPieChartGaugeObject::Generator>},
    {58, TToolAction::Insert, ElementPie<TElementPieChartGaugeObject::Bus>},
    {59, TToolAction::Insert, ElementPie<TElementPieChartGaugeObject::InjectionGroup>},
    {60, TToolAction::Insert, ElementPie<TElementPieChartGaugeObject::SwitchedShunt>},
    {61, TToolAction::Insert, ElementPie<TElementPieChartGaugeObject::Substation>},
    {62, TToolAction::Insert, ElementPie<TElementPieChartGaugeObject::Line>},
    {64, TToolAction::Insert, ElementPie<TElementPieChartGaugeObject::Area>},
    {65, TToolAction::Insert, ElementPie<TElementPieChartGaugeObject::SuperArea>},
    {66, TToolAction::Insert, ElementPie<TElementPieChartGaugeObject::Zone>},
    {67, TToolAction::Insert, ElementPie<TElementPieChartGaugeObject::Owner>},
    {20, TToolAction::Insert, LinePie},
    {26, TToolAction::Insert, FlowArrow},
    {70, TToolAction::Insert, MSLinePie},
    {74, TToolAction::Insert, InterfacePie},
    {49, TToolAction::Insert, BusGauge},
    {52, TToolAction::Insert, LineGauge},
    {38, TToolAction::Sizing, TextBox},
    {40, TToolAction::Sizing, CaseInfoMemo},
    {37, TToolAction::Insert, Picture},
};

// The new graphic follows the held press by its lower-right handle: the cursor goes to that
// corner and the drag offset keeps it there.
void ToolDispatchStartSizing(TKyForm& window, TScreenObject* made) {
  auto* graphic = dynamic_cast<TGraphicObject*>(made);
  // A selection that is empty or not a TGraphicObject has no corner to drag; the object then stays
  // at the size it was made with.
  if (!graphic) return;
  const double width = graphic->GetScaledWidth(), height = graphic->GetScaledHeight();
  // Y grows upwards here, so the lower-right corner is at X + width and Y - height. With X 10, Y
  // 50, width 20 and height 8 the cursor goes to (30, 42) and the offsets become 20 and -8; the
  // cursor less the offsets gives (10, 50) again, so the object does not jump when the drag
  // begins.
  window.MoveCursorTo(graphic->X + width, graphic->Y - height);
  graphic->DragOffsetX = width;
  graphic->DragOffsetY = -height;
  graphic->Mode = KyObjectModeDragging;
  graphic->ActiveHandle = 8;
  // Tells the window that the press still held down is now a drag of the new object.
  window.ToolPressDrags = true;
  window.SetCursor(TOnelineCursor::SizeNWSE);
}

TToolEntry EntryOf(int code) {
  for (const TToolEntry& entry : kTools)
    if (entry.Code == code) return entry;
  // A code without a row gets an empty undo group and no routine, the same as codes 32 and 39.
  return {code, TToolAction::Nothing, nullptr};
}

}  // namespace

// True means the press is used up; false lets it go on to the window's ordinary handling. A false
// result does not mean that nothing happened: a drawing tool has already run its routine, and
// another button has already dropped the tool.
bool HandleToolClick(TKyForm& window, int code, TKyMouseButton button, std::uint32_t shift, int px, int py) {
  if (!IsDispatchedToolCode(code)) return false;
  // Any button but the left one cancels the tool and is then handled as if no tool had been
  // chosen.
  if (button != TKyMouseButton::Left) {
    window.ResetDrawingTool();
    return false;
  }
  // The window stored the press as its last click point (TKyForm::HandleToolPress).
  static_cast<void>(px);
  // The pixel position is part of the handler's signature but is not needed, as the routines read
  // LastClickX and LastClickY.
  static_cast<void>(py);
  const TToolEntry entry = EntryOf(code);
  switch (entry.Action) {
    case TToolAction::Zoom:
      // 2/3 is the double 0x3FE5555555555555.
      window.ZoomBy(false, true, code == 44 ? 2.0 / 3.0 : 1.5, false);
      // The zoom comes first so that the centring works with the new scale. The factor is the old
      // zoom over the new one, as ApplyZoomPan uses it, so 2/3 enlarges the view 1.5 times for
      // code 44 and 1.5 shrinks it to two thirds for code 45. Returning here passes by the reset
      // at the end, so the tool stays chosen even without Ctrl.
      window.CenterOn(true, window.LastClickX, window.LastClickY);
      return true;
    case TToolAction::Drawing:
      // The tool is dropped before the routine runs, so the reset cannot disturb what the routine
      // sets up. Ctrl is not looked at on this path. False then hands the same press on, and it
      // becomes part of the drawing.
      window.ResetDrawingTool();
      entry.Run(window);
      return false;
    case TToolAction::NoGroup:
      entry.Run(window);
      break;
    case TToolAction::Sizing: {
      // The stored click itself is snapped, before the routine reads it, so the new object's
      // starting corner lies on the grid.
      if (window.SnapToGrid) {
        window.LastClickX = window.SnapX(window.LastClickX);
        window.LastClickY = window.SnapY(window.LastClickY);
      }
      // The routine returns nothing, so the object count shows whether it made something. If it
      // made none, for instance after a cancelled dialog, the count is unchanged and no drag
      // starts on whatever was selected before.
      const int before = window.Objects().Count();
      window.BeginUndoGroup();
      entry.Run(window);
      window.EndUndoGroup();
      // The routine made the object the only selected one.
      if (window.Objects().Count() > before) ToolDispatchStartSizing(window, window.Selection().Current());
      break;
    }
    case TToolAction::Insert:
    case TToolAction::Nothing:
      window.BeginUndoGroup();
      // Run is null for Nothing, which leaves the group empty.
      if (entry.Run) entry.Run(window);
      window.EndUndoGroup();
      break;
  }
  // Holding Ctrl keeps the tool, so the next click inserts another object of the same kind.
  // Insert, Sizing, NoGroup and Nothing come here; Zoom and Drawing have returned above.
  if ((shift & KyCtrlKey) == 0) window.ResetDrawingTool();
  return true;
}

// Must run before the tools can answer clicks. It fills handler slots shared by the whole program,
// so a second call just stores the same handlers again.
void RegisterOnelineInsertion() {
  KyToolClickHandler() = HandleToolClick;
  KyBandCommandHandler() = [](TKyForm& window, double x1, double y1, double x2, double y2) {
    InsertBusesInRectangle(window, x1, y1, x2, y2);
  };
  // The command arrives with a general window; one that is not a TKyForm is passed over silently,
  // as in the two commands below.
  KyConvertShapeToBusCommand() = [](TNWin& window) {
    if (auto* form = dynamic_cast<TKyForm*>(&window)) ConvertSelectedShapeToBus(*form);
  };
  KyConvertShapeToSubstationCommand() = [](TNWin& window) {
    if (auto* form = dynamic_cast<TKyForm*>(&window)) ConvertSelectedShapeToSubstation(*form);
  };
  KyConvertLineToACLineCommand() = [](TNWin& window) {
    if (auto* form = dynamic_cast<TKyForm*>(&window)) ConvertBackgroundLineToACLine(*form);
  };
}

}  // namespace ky
