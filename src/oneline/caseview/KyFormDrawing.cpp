// The end of drawing a branch symbol vertex by vertex on a case diagram.
#include <algorithm>
#include <cstdio>

#include "case/MainWindowRequests.h"
#include "case/PowerSystem.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "oneline/Polyline.h"
#include "oneline/ScreenLayer.h"
#include "oneline/SelectionGroup.h"
#include "ui/MessageSink.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/symbols/LineSymbols.h"

namespace ky {

namespace {

// The lower nominal kV of the terminals of the record an AC line or multi-section line
// symbol is linked to; false for other symbols and unlinked ones.
template <class Record>
bool LowerTerminalKV(const TScreenObject& symbol, double& kV) {
  const auto* record = dynamic_cast<const Record*>(symbol.GetLinkedObject());
  if (!record || !record->GetFromBus() || !record->GetToBus()) return false;
  kV = std::min(record->GetFromBus()->GetNomVolt(), record->GetToBus()->GetNomVolt());
  return true;
}

// The kV at which a drawn symbol takes its default drawing values: an AC line's or
// multi-section line's lower terminal kV, an interface's own kV; false for other symbols and
// unlinked ones.
bool DrawnSymbolKV(const TMultiLineGenericObject& symbol, double& kV) {
  if (dynamic_cast<const TACLineGenericObject*>(&symbol)) return LowerTerminalKV<TTRLine>(symbol, kV);
  if (dynamic_cast<const TMSLineGenericObject*>(&symbol)) return LowerTerminalKV<TMSLine>(symbol, kV);
  const auto* interface = dynamic_cast<const TInterface*>(symbol.GetLinkedObject());
  if (!dynamic_cast<const TInterfaceGenericObject*>(&symbol) || !interface) return false;
  kV = interface->GetDrawingKV();
  return true;
}

}  // namespace

bool TKyForm::AcceptsDrawnLinks(TMultiLineGenericObject& symbol) {
  if (!symbol.GetLinkedObject() && OpenSymbolDialog(symbol))
    if (auto* line = dynamic_cast<TACLineGenericObject*>(&symbol); line && line->GetLinkedObject())
      line->InsertPendingBreakersAndPies();
  return symbol.GetLinkedObject() != nullptr;
}

void TKyForm::EndVertexDrawing(TScreenObject& object) {
  auto* symbol = dynamic_cast<TMultiLineGenericObject*>(&object);
  if (!symbol) {
    TKyFormGeneric::EndVertexDrawing(object);
  } else {
    symbol->EndEdit();
    const bool recording = UndoRecording;
    UndoRecording = false;
    const TLine* body = symbol->GetLineBody();
    if (!body || body->VertexCount() < 2 || !AcceptsDrawnLinks(*symbol)) {
      DropDrawnObject(*symbol);
    } else {
      DrawingUndoGroup = -1;
      if (double kV = 0; DrawnSymbolKV(*symbol, kV)) KyDefaultDrawingValues().ApplyDefaults(*symbol, kV);
    }
    UndoRecording = recording;
  }
  ClickSelects = true;
  ResetDrawingTool();
  Modified = true;
}

void TKyForm::ResetDrawingTool() {
  KyInsertTool() = TKyInsertTool{};
  // A window on its way out tells nobody: the main window would look at it.
  if (alive_) SendMainWindowMessage(KyMsgUpdateCommands, 0, 0);
}

TKyToolClickHandler& KyToolClickHandler() {
  static TKyToolClickHandler handler;
  return handler;
}

bool TKyForm::HandleToolPress(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  // Every left press is the place the next insertion or paste goes to.
  if (button == TKyMouseButton::Left) {
    PreviousClickX = LastClickX;
    PreviousClickY = LastClickY;
    LastClickX = PixelToX(px);
    LastClickY = PixelToY(py);
  }
  const int code = KyInsertTool().Kind;
  if (code == 0 || !KyToolClickHandler()) return false;
  return KyToolClickHandler()(*this, code, button, shift, px, py);
}

}  // namespace ky
