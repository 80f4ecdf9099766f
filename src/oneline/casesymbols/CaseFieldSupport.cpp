#include "oneline/casesymbols/CaseFieldSupport.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casesymbols/CaseBusSymbol.h"

namespace ky {


int CaseFieldValueKind(const TScreenObject& field) {
  const TPowerSystem* system = CaseOfSymbolWindow(field);
  return system ? system->GetModelMode() : KyModelModePresent;
}

// Run mode, a case that shows present or difference values, a linked field.
bool CaseFieldClicksAllowed(const TKyAnalogGenericObject& field) {
  const TNWin* window = field.Window;
  if (!window || window->IsEditMode() || !field.HasValidLink()) return false;
  return CaseFieldValueKind(field) != KyModelModeBaseCase;
}

std::string CaseFieldWithSuffix(const TKyAnalogGenericObject& field, std::string text) {
  if (field.IncludeSuffix && !field.Text.empty()) text += " " + field.Text;
  return text;
}

// The record's own text of the field type ANATYPE - 100 at the field's location.
std::string CaseFieldRecordText(const TKyAnalogGenericObject& field, const TKyObject* record) {
  const int type = AnaTypeToTableFieldType(field.ANATYPE);
  if (!record || type < 0) return "?????";
  const auto width = static_cast<std::uint8_t>(std::clamp<int>(field.Digits, 0, 255));
  const auto decimals = static_cast<std::uint8_t>(std::clamp<int>(field.Decimals, 0, 255));
  return CaseFieldWithSuffix(field, std::string(TrimBlankView(
                               record->SGGetField(static_cast<std::uint16_t>(type), field.BUSLOC, width, decimals))));
}

// The arrow under a Run-mode click, or no Run-mode click (false).
bool CaseFieldRunArrow(TSpinAnalogObject& field, TKyMouseButton button, int px, int py, int& arrow) {
  if (!field.Window || field.Window->IsEditMode() || button != TKyMouseButton::Left) return false;
  field.ContainsPoint(field.Window->PixelToX(px), field.Window->PixelToY(py));
  arrow = field.OverUpArrow ? 1 : field.OverDownArrow ? -1 : 0;
  return true;
}

// The case marks itself modified for a click (the field's case, when it has one).
void CaseFieldMarkModified(const TScreenObject& field) {
  if (TPowerSystem* system = CaseOfSymbolWindow(field)) system->MarkCaseModified();
}

}  // namespace ky
