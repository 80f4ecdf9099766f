/*
 * Fills in new fields around selected diagram symbols. A symbol's class, or a drawing-default
 * kind, is mapped to a page, and the page's enum value then indexes both the table of page
 * properties and the array of chosen lists. A dialog fills a TFieldPositionsChoice through ListOf,
 * and InsertFieldsAroundSelection later walks the selection, picks each symbol's list by page and
 * hands it to that symbol's own add method. Line pies and breakers take their size from the
 * default drawing values at the voltage of the line's from bus.
 */
#include "oneline/fieldoptions/FieldPositions.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <variant>

#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/symbols/LineSymbols.h"

namespace ky {

namespace {

using P = TFieldPositionsPage;
using K = TFieldDialogKind;

// A default drawing size of the symbol's kind at the kV (0 when there is none).
double FieldPositionsDefaultSize(const TScreenObject& symbol, std::uint16_t field, double kV) {
  // The stored value may be a whole number, a real or text, so each form is brought to a double.
  // Text that is not a number counts as 0, the same as having no default.
  const std::optional<TDDValue> value = KyDefaultDrawingValues().GetDefaultValueFor(symbol, field, kV);
  if (!value) return 0;
  if (const auto* whole = std::get_if<std::int64_t>(&*value)) return static_cast<double>(*whole);
  if (const auto* real = std::get_if<double>(&*value)) return *real;
  return WholeTextToReal(std::get<std::string>(*value)).value_or(0);
}

}  // namespace

// The returned reference stays valid for the whole run because the table is a function-local
// static.
const TFieldPositionsPageInfo& FieldPositionsPageInfo(TFieldPositionsPage page) {
  // Rows are found by enum value, so their order must match TFieldPositionsPage exactly; a new
  // page needs its row at the same index and a larger KyFieldPositionsPageCount.
  static const std::array<TFieldPositionsPageInfo, KyFieldPositionsPageCount> pages{{
      {"Bus Fields", 8, KyDDTableBus, K::Bus},
      {"Generator Fields", 6, KyDDTableGenerator, K::Generator},
      {"Load Fields", 6, KyDDTableLoad, K::Load},
      {"Switched Shunt Fields", 6, KyDDTableShunt, K::Shunt},
      {"Line/XFMR Fields", 10, KyDDTableLineXFMR, K::Line},
      {"Substation Fields", 8, KyDDTableSubstation, K::Substation},
      {"Area Fields", 8, KyDDTableArea, K::Area},
      {"Zone Fields", 8, KyDDTableZone, K::Zone},
      {"Super Area Fields", 8, KyDDTableSuperArea, K::SuperArea},
      {"Interface Fields", 6, KyDDTableInterface, K::Interface},
      {"Multi-Section Line Fields", 10, KyDDTableMSLine, K::MSLine},
  }};
  return pages[static_cast<std::size_t>(page)];
}

std::optional<TFieldPositionsPage> FieldPositionsPageOfKind(TDDKind kind) {
  switch (kind) {
    case TDDKind::Area: return P::Area;
    case TDDKind::Zone: return P::Zone;
    case TDDKind::SuperArea: return P::SuperArea;
    case TDDKind::Background: return std::nullopt;
    case TDDKind::Bus: return P::Bus;
    case TDDKind::Generator: return P::Generator;
    case TDDKind::Interface: return P::Interface;
    case TDDKind::LineXFMR: return P::Line;
    case TDDKind::Load: return P::Load;
    case TDDKind::Shunt: return P::Shunt;
    case TDDKind::Substation: return P::Substation;
    case TDDKind::MSLine: return P::MSLine;
  }
  // Reached for a value outside the enumerators; with no default label in the switch, a compiler
  // can still warn about a kind that was left out.
  return std::nullopt;
}

std::optional<TFieldPositionsPage> FieldPositionsPageOf(const TScreenObject& object) {
  if (dynamic_cast<const TBusObject*>(&object)) return P::Bus;
  if (dynamic_cast<const TGenObject*>(&object)) return P::Generator;
  if (dynamic_cast<const TLoadObject*>(&object)) return P::Load;
  if (dynamic_cast<const TSwitchedShuntObject*>(&object)) return P::Shunt;
  // Multi-section lines are tested before the generic line class, so an object that matches both
  // gets the MSLine page.
  if (dynamic_cast<const TMSLineObject*>(&object)) return P::MSLine;
  if (dynamic_cast<const TACLineGenericObject*>(&object)) return P::Line;
  if (dynamic_cast<const TSubstationObject*>(&object)) return P::Substation;
  if (dynamic_cast<const TAreaObject*>(&object)) return P::Area;
  if (dynamic_cast<const TZoneObject*>(&object)) return P::Zone;
  if (dynamic_cast<const TSuperAreaObject*>(&object)) return P::SuperArea;
  if (dynamic_cast<const TInterfaceObject*>(&object)) return P::Interface;
  return std::nullopt;
}

std::vector<TFieldPositionsPage> FieldPositionsPagesOf(const std::vector<TScreenObject*>& objects) {
  // The set drops duplicates and sorts by enum value: a selection of load, bus, load gives Bus
  // (0), then Load (2), whatever the order of selection.
  std::set<int> found;
  for (const TScreenObject* object : objects)
    if (const auto page = FieldPositionsPageOf(*object)) found.insert(static_cast<int>(*page));
  std::vector<TFieldPositionsPage> pages;
  for (int page : found) pages.push_back(static_cast<TFieldPositionsPage>(page));
  return pages;
}

int FieldPositionOfLabelName(std::string_view name) {
  // Tries "00", "01" and so on upward, so the lowest number wins and not the leftmost digits:
  // "P1005" contains "10", "00" and "05" and gives 0. A single digit, as in "BP5", matches nothing
  // and gives -1.
  for (int n = 0; n < 100; ++n) {
    // Room for two digits and the terminator, which is enough because n stays below 100.
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02d", n);
    if (name.find(digits) != std::string_view::npos) return n;
  }
  return -1;
}

// Starts from TDDAnaType's own defaults; pages whose case sets no FieldType keep the default one.
TDDAnaType FieldPositionsNewEntry(TFieldPositionsPage page, int position) {
  TDDAnaType entry;
  entry.Position = static_cast<std::int16_t>(position);
  entry.TotalDigits = 6;
  entry.IncludeSuffix = true;
  switch (page) {
    case P::Bus:
    case P::Area:
      entry.FieldType = -2;
      entry.Decimals = 2;
      break;
    case P::Generator:
    case P::Load:
    case P::Shunt:
      entry.Decimals = 1;
      break;
    case P::Line:
      entry.FieldType = 8;
      entry.Decimals = 2;
      break;
    default: entry.Decimals = 2; break;
  }
  return entry;
}

std::string FieldPositionsLabelText(TFieldPositionsPage page, const TDDAnaTypeList* list, int position) {
  // A missing list is treated like a list with no entry at the position, so a page nobody has
  // edited shows " Pos N " everywhere.
  const TDDAnaType* entry = list ? list->FindByPosition(position) : nullptr;
  if (!entry) return " Pos " + std::to_string(position) + " ";
  return " " + DDFieldTypeName(FieldPositionsPageInfo(page).NameTable, entry->FieldType, entry->Location) + " ";
}

// Creates the page's list on first use, so even a call that only means to read marks the page as
// chosen, with an empty list. To test whether a page was edited, look at Lists directly.
TDDAnaTypeList& TFieldPositionsChoice::ListOf(TFieldPositionsPage page) {
  std::optional<TDDAnaTypeList>& list = Lists[static_cast<std::size_t>(page)];
  if (!list) list.emplace();
  return *list;
}

int InsertFieldsAroundSelection(TKyForm& window, const std::vector<TScreenObject*>& selection,
                                const TFieldPositionsChoice& choice) {
  // The result is the difference in the window's object count, so it includes whatever the add
  // methods put into the window, pies and breakers too.
  const int before = window.Objects().Count();
  for (TScreenObject* object : selection) {
    const std::optional<TFieldPositionsPage> page = FieldPositionsPageOf(*object);
    if (!page) continue;
    const std::optional<TDDAnaTypeList>& list = choice.Lists[static_cast<std::size_t>(*page)];
    // The order of the casts decides which add method runs; the general TBasicPwrflowObject branch
    // must stay last, since an earlier place could take symbols that need their own call.
    if (auto* bus = dynamic_cast<TBusObject*>(object)) {
      if (list) bus->AddBusFields(*list);
    } else if (auto* interface = dynamic_cast<TInterfaceObject*>(object)) {
      // The list and the pie are independent: with no list for the page, a ticked pie box still
      // adds pies.
      if (list) interface->AddInterfaceFields(*list, false);
      if (choice.InterfacePies) interface->AddInterfacePie(0.5);
    } else if (auto* line = dynamic_cast<TACLineGenericObject*>(object); line && *page == P::Line) {
      if (list) line->AddFields(*list, false);
      const auto* branch = dynamic_cast<const TTRLine*>(line->GetLinkedObject());
      // A line without a linked branch or from bus looks up its default sizes at 0 kV.
      const double kV = branch && branch->GetFromBus() ? branch->GetFromBus()->GetNomVolt() : 0;
      if (choice.LinePies) line->AutoInsertPies(0.5, FieldPositionsDefaultSize(*line, KyDDFieldPieSize, kV));
      if (choice.LineBreakers) line->AutoInsertCBs(-1, -1, FieldPositionsDefaultSize(*line, KyDDFieldCBSize, kV));
    } else if (auto* symbol = dynamic_cast<TBasicPwrflowObject*>(object)) {
      if (list) symbol->AddFields(*list, false);
    }
  }
  // One repaint after the loop serves the whole selection.
  window.RepaintView();
  return window.Objects().Count() - before;
}

}  // namespace ky
