// The end of drawing a branch symbol vertex by vertex on a case diagram.
#include <algorithm>

#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/Polyline.h"
#include "oneline/caseview/KyForm.h"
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

}  // namespace

void TKyForm::EndVertexDrawing(TScreenObject& object) {
  auto* symbol = dynamic_cast<TMultiLineGenericObject*>(&object);
  if (!symbol) {
    TKyFormGeneric::EndVertexDrawing(object);
  } else {
    symbol->EndEdit();
    const bool recording = UndoRecording;
    UndoRecording = false;
    const TLine* body = symbol->GetLineBody();
    if (!body || body->VertexCount() < 2) {
      DropDrawnObject(*symbol);
    } else {
      DrawingUndoGroup = -1;
      double kV = 0;
      if ((dynamic_cast<TACLineGenericObject*>(symbol) && LowerTerminalKV<TTRLine>(*symbol, kV)) ||
          (dynamic_cast<TMSLineGenericObject*>(symbol) && LowerTerminalKV<TMSLine>(*symbol, kV)))
        KyDefaultDrawingValues().ApplyDefaults(*symbol, kV);
    }
    UndoRecording = recording;
  }
  ClickSelects = true;
  ResetDrawingTool();
  Modified = true;
}

void TKyForm::ResetDrawingTool() { KyInsertTool() = TKyInsertTool{}; }

}  // namespace ky
