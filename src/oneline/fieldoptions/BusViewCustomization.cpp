#include "oneline/fieldoptions/BusViewCustomization.h"

#include <memory>

#include "foundation/StringClass.h"

namespace ky {

std::string BusViewCustomItemText(TBusViewPlace place, const TDDAnaTypeList& list, int position) {
  const TDDAnaType* entry = list.FindByPosition(position);
  if (!entry) return "(" + std::to_string(position + 1) + ") Choose...";
  return DDFieldTypeName(BusViewPlaceNameTable(place), entry->FieldType, entry->Location);
}

TDDAnaType BusViewCustomNewEntry(TBusViewPlace place, int position) {
  TDDAnaType entry;
  entry.Position = static_cast<std::int16_t>(position);
  entry.TotalDigits = 6;
  entry.IncludeSuffix = true;
  switch (place) {
    case TBusViewPlace::Bus:
    case TBusViewPlace::FarBus:
      entry.FieldType = -2;
      entry.Decimals = 2;
      break;
    case TBusViewPlace::Line:
      entry.FieldType = 8;
      entry.Decimals = 2;
      break;
    default: entry.Decimals = 1; break;
  }
  return entry;
}

TFieldDialogKind BusViewPlaceDialog(TBusViewPlace place) {
  switch (place) {
    case TBusViewPlace::Gen: return TFieldDialogKind::Generator;
    case TBusViewPlace::Load: return TFieldDialogKind::Load;
    case TBusViewPlace::Shunt: return TFieldDialogKind::Shunt;
    case TBusViewPlace::Line: return TFieldDialogKind::Line;
    default: return TFieldDialogKind::Bus;
  }
}

bool SaveBusViewNamedSet(TBusViewFormOptionsList& sets, const TBusViewFormOptions& working, const std::string& name,
                         std::string& saved) {
  const std::string trimmed = TrimBlank(name);
  if (trimmed.empty()) return false;
  TBusViewFormOptions* set = sets.FindByName(trimmed);
  if (!set) set = sets.Add(std::make_unique<TBusViewFormOptions>(trimmed));
  set->AssignFrom(&working);
  saved = set->GetName();
  return true;
}

}  // namespace ky
