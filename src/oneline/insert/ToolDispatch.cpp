// The click dispatch of the insert tools on a case diagram.
#include <array>

#include "foundation/StringClass.h"
#include "oneline/SelectionGroup.h"
#include "oneline/casesymbols/OnelineMenus.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/insert/InsertTools.h"
#include "ui/NotAvailable.h"

namespace ky {

namespace {

// How the dispatch runs a tool's routine.
enum class TToolAction : std::uint8_t {
  Insert,     // in one undo group
  Drawing,    // then the press goes on to the ordinary handling, which draws the vertices
  NoGroup,    // without an undo group
  Zoom,       // zoom about the press; no undo group, the tool stays
  Nothing,    // an empty undo group
  NotBuilt,   // the tool's object is not in this build: the user is told
};

struct TToolEntry {
  int Code;
  TToolAction Action;
  void (*Run)(TKyForm&);
  const char* Name;  // what the notice of a tool not in this build names
};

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
void Closest(TKyForm& w) {
  if (KyInsertionHooks().ClosestFacilities) KyInsertionHooks().ClosestFacilities(w, w.LastClickX, w.LastClickY);
}

constexpr TToolEntry kBuilt[] = {
    {7, TToolAction::Insert, Text, nullptr},
    {8, TToolAction::Drawing, BackgroundLine, nullptr},
    {9, TToolAction::Insert, Rectangle, nullptr},
    {10, TToolAction::Insert, Ellipse, nullptr},
    {11, TToolAction::Insert, Arc, nullptr},
    {12, TToolAction::Insert, Bus, nullptr},
    {13, TToolAction::Insert, Gen, nullptr},
    {14, TToolAction::Insert, Load, nullptr},
    {15, TToolAction::Drawing, Transformer, nullptr},
    {16, TToolAction::Insert, Shunt, nullptr},
    {17, TToolAction::Drawing, ACLine, nullptr},
    {19, TToolAction::Insert, Breaker, nullptr},
    {21, TToolAction::Insert, OnelineLink, nullptr},
    {22, TToolAction::Insert, BusField, nullptr},
    {23, TToolAction::Insert, GenField, nullptr},
    {24, TToolAction::Insert, LoadField, nullptr},
    {25, TToolAction::Insert, ShuntField, nullptr},
    {27, TToolAction::Insert, LineField, nullptr},
    {28, TToolAction::Insert, TransformerField, nullptr},
    {29, TToolAction::Insert, AreaField, nullptr},
    {30, TToolAction::Insert, ZoneField, nullptr},
    {36, TToolAction::Insert, DocumentLink, nullptr},
    {41, TToolAction::Insert, SuperAreaField, nullptr},
    {47, TToolAction::Insert, SeriesCapField, nullptr},
    {51, TToolAction::Insert, OwnerField, nullptr},
    {56, TToolAction::Insert, SubstationField, nullptr},
    {43, TToolAction::Insert, Substation, nullptr},
    {53, TToolAction::Insert, Area, nullptr},
    {54, TToolAction::Insert, Zone, nullptr},
    {32, TToolAction::Nothing, nullptr, nullptr},
    {39, TToolAction::Nothing, nullptr, nullptr},
    {44, TToolAction::Zoom, nullptr, nullptr},
    {45, TToolAction::Zoom, nullptr, nullptr},
    {63, TToolAction::Drawing, MeasureLine, nullptr},
    {72, TToolAction::NoGroup, Closest, nullptr},
};

// The tools whose objects later work brings.
constexpr std::pair<int, const char*> kNotBuilt[] = {
    {2, "Select by Polygon"},          {18, "DC Line"},
    {20, "Line Flow Pie Chart"},       {26, "Line Flow Arrow"},
    {31, "Generic Model Field"},       {33, "Injection Group"},
    {34, "Interface"},                 {35, "Interface Field"},
    {37, "Picture"},                   {38, "Text Box"},
    {40, "Case Information Memo"},     {42, "Oneline Field"},
    {46, "Series Capacitor"},          {48, "Multi-Section Line"},
    {49, "Bus Gauge"},                 {50, "Owner"},
    {52, "Line Gauge"},                {55, "Super Area"},
    {57, "Generator Pie Chart"},       {58, "Bus Pie Chart"},
    {59, "Injection Group Pie Chart"}, {60, "Switched Shunt Pie Chart"},
    {61, "Substation Pie Chart"},      {62, "Line Pie Chart Gauge"},
    {64, "Area Pie Chart"},            {65, "Super Area Pie Chart"},
    {66, "Zone Pie Chart"},            {67, "Owner Pie Chart"},
    {68, "Multi-Section Line Field"},  {69, "DC Line Field"},
    {70, "Multi-Section Line Pie Chart"}, {71, "Supplemental Data Field"},
    {73, "Three-Winding Transformer"}, {74, "Interface Pie Chart"},
};

TToolEntry EntryOf(int code) {
  for (const TToolEntry& entry : kBuilt)
    if (entry.Code == code) return entry;
  for (const auto& [notBuilt, name] : kNotBuilt)
    if (notBuilt == code) return {code, TToolAction::NotBuilt, nullptr, name};
  return {code, TToolAction::Nothing, nullptr, nullptr};
}

}  // namespace

bool HandleToolClick(TKyForm& window, int code, TKyMouseButton button, std::uint32_t shift, int px, int py) {
  if (!IsDispatchedToolCode(code)) return false;
  if (button != TKyMouseButton::Left) {
    window.ResetDrawingTool();
    return false;
  }
  // The window stored the press as its last click point (TKyForm::HandleToolPress).
  static_cast<void>(px);
  static_cast<void>(py);
  const TToolEntry entry = EntryOf(code);
  switch (entry.Action) {
    case TToolAction::Zoom:
      // 2/3 is the double 0x3FE5555555555555.
      window.ZoomBy(false, true, code == 44 ? 2.0 / 3.0 : 1.5, false);
      window.CenterOn(true, window.LastClickX, window.LastClickY);
      return true;
    case TToolAction::Drawing:
      window.ResetDrawingTool();
      entry.Run(window);
      return false;
    case TToolAction::NoGroup:
      entry.Run(window);
      break;
    case TToolAction::NotBuilt:
      KyShowNotAvailable(UTF8ToWide(entry.Name));
      break;
    case TToolAction::Insert:
    case TToolAction::Nothing:
      window.BeginUndoGroup();
      if (entry.Run) entry.Run(window);
      window.EndUndoGroup();
      break;
  }
  if ((shift & KyCtrlKey) == 0) window.ResetDrawingTool();
  return true;
}

void RegisterOnelineInsertion() {
  KyToolClickHandler() = HandleToolClick;
  KyConvertShapeToBusCommand() = [](TNWin& window) {
    if (auto* form = dynamic_cast<TKyForm*>(&window)) ConvertSelectedShapeToBus(*form);
  };
}

}  // namespace ky
