/*
 * Runs the grids that switch areas, zones and owners in and out of the displays, together with the
 * file commands on their menus. An edit passes through the base grid's CellEdited first, and if it
 * touched the display filter column all displays are then asked to refresh. SaveAsAuxFile of both
 * grid classes leads through SaveSectionOfGrid to KySaveFilterSettingsSection. The older text
 * export and import are free functions taking a record kind, so one pair of menu handlers serves
 * different kinds.
 */
#include "grids/filters/DisplayFilterGrids.h"

#include <sstream>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "grids/GroupGrids.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/OlderTextRecords.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "objects/FieldTypeTable.h"
#include "objects/ModeFlags.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kOlderTextFilter = "Text File (*.txt)|*.txt|Auxiliary Files (*.aux)|*.aux|All Files (*.*)|*.*";
// Does double duty as the caption key and as the base of the menu keys, to which
// KyAddOlderTextItems appends ":save" and ":load".
constexpr const char* kOlderFormatItem = "KYS_PMI_FiltersettingsinTessarine6or7format";

// The unit whose log texts an export of the kind uses.
std::string_view OlderTextUnit(int kind) {
  // Kinds without a case of their own, such as the KyOlderTextDisplayFilters that the area and
  // zone grids pass, take the default unit.
  switch (kind) {
    case KyOlderTextBusSubstations: return "lisSubstation";
    case KyOlderTextSuperAreas: return "lisRSA";
    default: return "lisFilt";
  }
}

// Cancelling the file choice, or having no case, ends quietly; only a failed write brings up a
// message. The grid contributes nothing but its case, so selected rows and visible columns have no
// influence on what is saved.
void SaveSectionOfGrid(TPowerSystem* ps) {
  if (!ps) return;
  const std::optional<TKyGridSaveChoice> choice =
      KyGridFrontEnd().ChooseGridSaveFile("Auxiliary Files (*.aux)|*.aux", "aux", 1, false);
  if (!choice || choice->FileName.empty()) return;
  std::string error;
  if (!KySaveFilterSettingsSection(*ps, choice->FileName, error))
    KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
}

}  // namespace

// Only the flags are set. No refresh is requested here, so a caller that wants open displays to
// follow has to call RequestRefreshAllDisplays itself.
void KySetAllDisplayFiltersShown(TPowerSystem& ps) {
  for (TArea* area : ps.Areas()) area->SetFilterIncluded(true);
  for (TZone* zone : ps.Zones()) zone->SetFilterIncluded(true);
  for (int i = 0; i < ps.Owners().Count(); ++i)
    if (TOwnerObject* owner = ps.Owners().GetOwner(i)) owner->SetShown(true);
}

bool KySaveFilterSettingsSection(TPowerSystem& ps, const std::string& fileName, std::string& errorText) {
  // The whole section is built in memory first. If producing it fails, the function returns before
  // the target file is touched, and errorText already holds the reason.
  std::ostringstream text;
  if (!WriteFilterSettingsSection(ps, text, errorText)) return false;
  return WriteFileSafely(fileName, text.str(), errorText);
}

// A result of 0 has two meanings: the user cancelled, which leaves no trace, or the export ran and
// found nothing, which is logged. A caller that must tell them apart cannot do so from the number.
int KyExportOlderTextRecords(TPowerSystem& ps, int kind) {
  const std::optional<TKyGridSaveChoice> choice = KyGridFrontEnd().ChooseGridSaveFile(kOlderTextFilter, "aux", 2, true);
  if (!choice || choice->FileName.empty()) return 0;
  std::string error;
  const int written = OpenTextFileForOutput(choice->FileName, ps, choice->IdentifyByName ? 1 : 0,
                                            KyAskOverwriteAppendCancel, kind, error);
  const std::string_view unit = OlderTextUnit(kind);
  // The sign of the count picks the report: -1 opens an error message, 0 logs that no records were
  // written, and 5 logs the kind and the file name.
  if (written < 0) {
    KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
  } else if (written < 1) {
    AddMessageToLog(GetLogText(unit, "KYS_Log_Norecordswerewritten"), true);
  } else {
    // The sentence is stored as two texts that enclose the kind's name; the file name and a full
    // stop follow the second one.
    AddMessageToLog(GetLogText(unit, "KYS_Log_Savedrecordstofile:1") + UTF8ToWide(KyOlderTextKindName(kind)) +
                        GetLogText(unit, "KYS_Log_Savedrecordstofile:2") + UTF8ToWide(choice->FileName) + u".",
                    true);
  }
  return written;
}

int KyImportOlderTextRecords(TPowerSystem& ps, int kind) {
  const std::optional<std::string> file = KyGridFrontEnd().ChooseOpenFile(kOlderTextFilter, "aux");
  if (!file || file->empty()) return 0;
  std::string error;
  const int read = ReadOlderTextRecords(*file, ps, kind, error);
  if (read < 0) KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
  // This is reached after a negative result too; only a cancelled file choice skips it.
  RequestRefreshAllDisplays();
  return read;
}

void KyAddOlderTextItems(TKyStringGridPS& grid, const std::string& item, const std::u16string& caption, int kind) {
  // The handlers hold this pointer for as long as the menu items exist, so the grid must outlive
  // them. They capture the grid and not its case: the case is fetched at each click, and a click
  // without a case exports or imports nothing.
  TKyStringGridPS* g = &grid;
  // Each submenu is looked up separately, so a menu that has only one of them still gets that one
  // item.
  if (TKyMenuItem* saveAs = grid.LocalMenu().Find("KYS_PMI_SaveAs"))
    saveAs->Add(item + ":save", caption, [g, kind] {
      if (TPowerSystem* ps = g->GetPowerSystem()) KyExportOlderTextRecords(*ps, kind);
    });
  if (TKyMenuItem* load = grid.LocalMenu().Find("KYS_PMI_Load"))
    load->Add(item + ":load", caption, [g, kind] {
      if (TPowerSystem* ps = g->GetPowerSystem()) KyImportOlderTextRecords(*ps, kind);
      // The redraw does not depend on the import's result, so it also follows a cancelled choice.
      g->RefreshDisplay();
    });
}

// ---------------------------------------------------------------------------------------
// Area and zone filters

TKyBGFilterStringGrid::TKyBGFilterStringGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout, bool zone)
    : TKyElementStringGrid(columnWidth, layout, zone ? &TZone::StaticClass() : &TArea::StaticClass(), ps, nullptr),
      zone_(zone) {
  HelpContext = 2005;
  ForceEditable = true;
}

std::vector<TKyObject*> TKyBGFilterStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  // Without a case the list stays empty, which gives a grid with no records.
  if (const TPowerSystem* ps = GetPowerSystem()) {
    if (zone_)
      for (TZone* zone : ps->Zones()) list.push_back(zone);
    else
      for (TArea* area : ps->Areas()) list.push_back(area);
  }
  return list;
}

void TKyBGFilterStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  // The two layouts differ only in their number and name fields. A change to the four BG columns
  // has to be made in both branches to keep the area and zone grids alike.
  if (zone_)
    KyAddDefaultColumns(layout,
                        {{"ZoneNum", 0, KyDefaultWidth, 2, 6}, {"ZoneName", 0, KyDefaultWidth, 2, 6},
                         {"BGDisplayFilter", 0, KyDefaultWidth, 2, 6}, {"BGNumBuses", 0, KyDefaultWidth, 2, 6},
                         {"BGMinBusNum", 0, KyDefaultWidth, 2, 6}, {"BGMaxBusNum", 0, KyDefaultWidth, 2, 6}},
                        d, true);
  else
    KyAddDefaultColumns(layout,
                        {{"AreaNum", 0, KyDefaultWidth, 2, 6}, {"AreaName", 0, KyDefaultWidth, 2, 6},
                         {"BGDisplayFilter", 0, KyDefaultWidth, 2, 6}, {"BGNumBuses", 0, KyDefaultWidth, 2, 6},
                         {"BGMinBusNum", 0, KyDefaultWidth, 2, 6}, {"BGMaxBusNum", 0, KyDefaultWidth, 2, 6}},
                        d, true);
}

void TKyBGFilterStringGrid::AddLocalMenuItems() {
  TKyElementStringGrid::AddLocalMenuItems();
  KyAddOlderTextItems(*this, kOlderFormatItem, GetPmiText("lisfilt", kOlderFormatItem), KyOlderTextDisplayFilters);
}

void TKyBGFilterStringGrid::SetLocalMenuOptions() {
  // The base options must come first, so that the settings below have the last word on the items
  // they name.
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Paste"}, true);
  // SaveAsAuxFile writes the complete section whatever is selected, so the commands limited to
  // selected records are hidden.
  ShowLocalMenuItems({"Auxiliary File (only selected records)...", "KYS_PMI_AuxiliaryFileonlyselectedrecordscolumns"},
                     false);
}

void TKyBGFilterStringGrid::SaveAsAuxFile() { SaveSectionOfGrid(GetPowerSystem()); }

void TKyBGFilterStringGrid::CellEdited(int col, int row) {
  // The base handling has to be finished before the displays are asked to refresh. Edits in other
  // columns stop after this call.
  TKyElementStringGrid::CellEdited(col, row);
  if (IsDisplayFilterColumn(*this, col)) RequestRefreshAllDisplays();
}

void TKyBGFilterStringGrid::DoShowDialog() {
  TKyObject* record = GetRecord(CurrentRow());
  TPowerSystem* ps = GetPowerSystem();
  if (!record || !ps) return;
  TKyCaseDialogRequest request;
  request.Case = ps;
  request.Record = record;
  if (zone_) {
    // The unchecked cast rests on zone_, which also decides in Candidates whether the records are
    // zones or areas. The two uses must stay in step.
    const auto* zone = static_cast<const TZone*>(record);
    request.Dialog = IsRunMode() ? "Zone Information" : "Zone Options";
    request.Position = ps->FindZoneIndex(zone->GetNumber());
    // The zone dialog is modal only outside run mode, whereas the area dialog below is never
    // modal.
    request.Modal = !IsRunMode();
  } else {
    const auto* area = static_cast<const TArea*>(record);
    // When the chart takes over, the area dialog is not opened; the grid data is still refreshed
    // before leaving.
    if (KyShowAreaInfoChart(*ps, *area)) {
      RefreshData();
      return;
    }
    request.Dialog = "Area Dialog";
    request.Position = ps->FindAreaIndex(area->GetNumber());
    request.Modal = false;
  }
  KyShowCaseDialog(request);
  RefreshData();
}

// ---------------------------------------------------------------------------------------
// Owner filters

TKyOwnerFilterStringGrid::TKyOwnerFilterStringGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyOwnerGrid(ps, columnWidth, layout) {
  ForceEditable = true;
}

void TKyOwnerFilterStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"OwnerNum", 0, KyDefaultWidth, 2, 8}, {"OwnerName", 0, 120, 2, 8},
                       {"BGDisplayFilter", 0, KyDefaultWidth, 2, 6}, {"NumBusesOwned", 0, 70, 0, 8},
                       {"NumLoadsOwned", 0, 70, 0, 8}, {"NumGensOwned", 0, 70, 1, 8},
                       {"NumLinesOwned", 0, KyDefaultWidth, 1, 8}, {"ObjectMemo", 0, KyDefaultWidth, 0, 0}},
                      defaultColumnWidth_, true);
}

void TKyOwnerFilterStringGrid::SetLocalMenuOptions() {
  // As in the area and zone grid, the inherited options run first and are then overridden.
  TKyOwnerGrid::SetLocalMenuOptions();
  // Hiding Insert and Delete keeps this menu to the owners that already exist.
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "Auxiliary File (only selected records)...",
                      "KYS_PMI_AuxiliaryFileonlyselectedrecordscolumns"},
                     false);
  ShowLocalMenuItems({"KYS_PMI_Paste"}, true);
}

void TKyOwnerFilterStringGrid::SaveAsAuxFile() { SaveSectionOfGrid(GetPowerSystem()); }

void TKyOwnerFilterStringGrid::CellEdited(int col, int row) {
  // The owner grid's own redisplay is left out: this one refreshes every display.
  TKyElementStringGrid::CellEdited(col, row);
  if (IsDisplayFilterColumn(*this, col)) RequestRefreshAllDisplays();
}

}  // namespace ky
