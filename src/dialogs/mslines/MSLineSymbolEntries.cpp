/*
 * Reads the look of a multi-section line's diagram symbol into plain values and writes the user's
 * changes back under undo. The loader turns symbol fields into whole percents and ranged numbers.
 * The saver takes only edits, keys the symbol to its line first and relinks it last. Window and
 * line may both be null in a save, and then the undo steps are skipped or the key is zeroed.
 */
#include "dialogs/mslines/MSLineSymbolEntries.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "case/PowerSystem.h"
#include "network/branches/MSLine.h"
#include "network/buses/Bus.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Polyline.h"
#include "oneline/ScreenObjectList.h"
#include "oneline/SelectionGroup.h"
#include "oneline/UndoStack.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/defaults/DefaultDrawingValues.h"

namespace ky {

namespace {

// The old value of a field of the symbol as an undo record of the open group.
template <class T, class V>
void RecordField(TNWin& window, TMSLineObject& symbol, V T::*field) {
  window.AddUndoRecord(&symbol, KyUndoFormat, std::make_unique<TUndoFieldValue<T, V>>(&window, symbol, field));
}

// The undo record must be made before the assignment, because it takes the old value from the
// symbol itself.
template <class T, class V>
void WriteField(TNWin* window, TMSLineObject& symbol, V T::*field, const V& value) {
  if (window && window->UndoRecording) RecordField(*window, symbol, field);
  symbol.*field = value;
}

}  // namespace

TMSLineObject* FindMSLineSymbol(const TNWin& window, const TMSLine& line) {
  TMSLineObject* found = nullptr;
  window.Objects().ForEach([&](TScreenObject* object) {
    // ForEach runs on after a match, so later objects are skipped here. The class must match
    // exactly, which is what makes the cast below valid.
    if (found || &object->Class() != &TMSLineObject::StaticClass()) return;
    auto* symbol = static_cast<TMSLineObject*>(object);
    if (symbol->GetLinkedObject() == &line && symbol->IsLayerVisible()) found = symbol;
  });
  return found;
}

void ApplyMSLineSymbolDefaults(TMSLineObject& symbol, const TMSLine* line) {
  const TPowerSystem* ps = CaseOfSymbolWindow(symbol);
  // With a line only its own terminals count, even if one is null; the symbol's bus numbers are
  // looked up only without a line.
  const TBus* from = line ? line->GetFromBus() : ps ? ps->GetBusByNumber(symbol.FromBus) : nullptr;
  const TBus* to = line ? line->GetToBus() : ps ? ps->GetBusByNumber(symbol.ToBus) : nullptr;
  double kV = 0;
  // Terminals of 138 and 69 kV give 69; a single known terminal gives its own voltage, and none
  // leaves 0.
  if (from && to) kV = std::min(from->GetNomVolt(), to->GetNomVolt());
  else if (from || to) kV = (from ? from : to)->GetNomVolt();
  KyDefaultDrawingValues().ApplyDefaults(symbol, kV);
}

TMSLineSymbolEntries LoadMSLineSymbolEntries(const TMSLineObject& symbol) {
  TMSLineSymbolEntries e;
  e.Thickness = symbol.Thickness;
  e.Size = symbol.GetScaledWidth();
  // A gap of 0.256 shows as 26, and writing 26 back would store 0.26, so the caller passes the
  // percent only after an edit.
  e.PercentLength = static_cast<int>(std::lround(symbol.DeviceGap * 100));
  const TLine* body = symbol.GetLineBody();
  e.MaxSegment = (body ? body->VertexCount() : 0) - 1;
  // Five vertices give a maximum of 4; two vertices give 1 and a missing body -1, both raised to
  // 2. This also keeps the bounds in order for the clamp below.
  if (e.MaxSegment <= e.MinSegment) e.MaxSegment = e.MinSegment + 1;
  e.StartSegment = std::clamp(static_cast<int>(symbol.FirstSectionVertex), e.MinSegment, e.MaxSegment);
  e.Anchored = symbol.IsAnchored();
  e.DrawBuses = symbol.ShowSections;
  e.DrawSymbols = symbol.ShowSectionDevices;
  e.OneBusPerVertex = symbol.SectionsAtVertices;
  return e;
}

void SaveMSLineSymbolEntries(TMSLineSymbolLink& link, const TMSLine* line, const TMSLineSymbolEdits& edits) {
  TMSLineObject* symbol = link.Symbol;
  if (!symbol) return;
  TNWin* window = link.Window ? link.Window : symbol->Window;
  const bool recording = window ? window->UndoRecording : false;
  // A symbol drawn just now records nothing: undoing its drawing removes it.
  if (window && link.NewSymbol) window->UndoRecording = false;
  if (window) window->BeginUndoGroup();
  const TBus* from = line ? line->GetFromBus() : nullptr;
  const TBus* to = line ? line->GetToBus() : nullptr;
  WriteField(window, *symbol, &TBranchObject::FromBus, std::int32_t{from ? from->GetBusNum() : 0});
  WriteField(window, *symbol, &TBranchObject::ToBus, std::int32_t{to ? to->GetBusNum() : 0});
  WriteField(window, *symbol, &TBranchObject::Circuit, line ? line->GetCircuit() : std::string());
  WriteField(window, *symbol, &TMSLineGenericObject::SectionCount, std::int32_t{line ? line->GetSectionCount() : 0});
  {
    // Thickness, size and anchoring go through the group's format setters, not WriteField.
    TGroup group(window);
    group.NotifyMainWindow = false;
    group.Add(symbol, true);
    if (edits.Thickness) group.SetFormatInteger(*edits.Thickness, KyFormatThickness);
    if (edits.Size) group.SetFormatDouble(KyFormatWidth, *edits.Size);
    group.SetFormatBoolean(edits.Anchored, KyFormatAnchored);
  }
  if (edits.PercentLength)
    WriteField(window, *symbol, &TMSLineGenericObject::DeviceGap, static_cast<float>(*edits.PercentLength) / 100.0F);
  WriteField(window, *symbol, &TMSLineGenericObject::ShowSections, edits.DrawBuses);
  WriteField(window, *symbol, &TMSLineGenericObject::ShowSectionDevices, edits.DrawSymbols);
  WriteField(window, *symbol, &TMSLineGenericObject::SectionsAtVertices, edits.OneBusPerVertex);
  if (edits.StartSegment)
    WriteField(window, *symbol, &TMSLineGenericObject::FirstSectionVertex, std::int32_t{*edits.StartSegment});
  if (window) {
    // Recording returns to what it was on entry, so a new symbol's save does not leave undo
    // switched off.
    window->UndoRecording = recording;
    window->EndUndoGroup();
  }
  // Relinking has to follow the key writes above, so that it sees the new buses and circuit.
  symbol->LinkObject();
  symbol->SetPokeRegion();
  if (window) window->RequestRepaint();
  link.NewSymbol = false;
}

}  // namespace ky
