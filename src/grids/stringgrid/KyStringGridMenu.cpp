// The record grid's local menu: the standard items, which a kind of grid shows, their states
// before each popup, and the right mouse button that opens it.
#include <algorithm>
#include <tuple>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/ColumnPlotHook.h"
#include "grids/filters/FilterGrids.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyGenericDataModel.h"
#include "objects/ModeFlags.h"
#include "ui/EditionCommands.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kKyStringGridMenuSection = "KyStringGrid";

std::u16string KyStringGridMenuPmi(std::string_view key) { return GetPmiText(kKyStringGridMenuSection, key); }

// The lookups in PrepareLocalMenu can come back null because a grid has either the plain or the
// row and column filter items. These three helpers ignore a null item, so callers pass the result
// of Find straight in.
void SetState(TKyMenuItem* item, bool visible, bool enabled) {
  if (!item) return;
  item->Visible = visible;
  item->Enabled = enabled;
}

void KyStringGridMenuEnable(TKyMenuItem* item, bool enabled) {
  if (item) item->Enabled = enabled;
}

void Show(TKyMenuItem* item, bool visible) {
  if (item) item->Visible = visible;
}

}  // namespace

TKyMenuItem* TKyStringGrid::MenuItem(std::string_view key) { return LocalMenu().Find(key); }

// Builds the menu on first use, in three steps whose order matters: the standard items, then the
// grid kind's own, then the options that hide or show them. BuildLocalMenu sets localMenu_ in its
// first statement, so AddLocalMenuItems can call the Add functions below, which come back here,
// without starting a second build.
TKyMenuItem& TKyStringGrid::LocalMenu() {
  if (!localMenu_) {
    BuildLocalMenu();
    AddLocalMenuItems();
    SetLocalMenuOptions();
  }
  return *localMenu_;
}

// The captions, the class name and the choice of filter items are fixed here from the grid's state
// at first use. What changes later is left to PrepareLocalMenu, which finds the items again by the
// keys given here, so a renamed key must be changed there as well.
void TKyStringGrid::BuildLocalMenu() {
  localMenu_ = std::make_unique<TKyMenuItem>("", u"", nullptr);
  toggleItems_ = {};
  TKyMenuItem& m = *localMenu_;
  // The key serves twice: as the item's identity for Find and as the name under which its caption
  // is looked up. Items whose key and caption differ are added with Add directly or get a new Key
  // afterwards.
  auto add = [](TKyMenuItem& parent, std::string_view key, std::function<void()> command) {
    return parent.Add(std::string(key), KyStringGridMenuPmi(key), std::move(command));
  };
  add(m, "KYS_PMI_ShowDialog", [this] { DoShowDialog(); });
  add(m, "KYS_PMI_DisplayColumnOptions", nullptr);
  m.AddSeparator();
  add(m, "KYS_PMI_Find", [this] { DoFind(); })->Shortcut = "Ctrl+F";
  add(m, "KYS_PMI_SearchforText", nullptr);
  add(m, "KYS_PMI_Insert", [this] { DoInsert(); });
  add(m, "KYS_PMI_InsertBefore", [this] { DoInsertBefore(); });
  add(m, "KYS_PMI_Delete", [this] { DoDelete(); });
  add(m, "KYS_PMI_DeleteAll", [this] { DoDeleteAll(); });
  m.AddSeparator()->Enabled = false;
  // The record class can be null. The Records caption then uses the text without a class name, the
  // caption for loading object data gets an empty name in its middle, and no file commands are
  // added.
  const TKyObjectClass* cls = GetRecordClass();
  std::u16string recordsCaption =
      cls ? cls->objectNamePretty() + KyStringGridMenuPmi("KYS_PMI_Records:2") : KyStringGridMenuPmi("KYS_PMI_Records:1");
  // Kept in a member because AddLocalMenuItem appends to this submenu and PrepareLocalMenu decides
  // its visibility from its children.
  recordsMenu_ = m.Add("KYS_PMI_Records", recordsCaption, nullptr);
  recordsMenu_->AddSeparator();
  add(*recordsMenu_, "KYS_PMI_PantoObjectonOpenOnelines", [this] { DoPanToObject(); });
  recordsMenu_->AddSeparator();
  add(m, "KYS_PMI_Plot", nullptr);
  // The order of the three children matters: PrepareLocalMenu reaches the second and third by
  // position. The second one carries the same key as this parent, so a key alone does not tell the
  // two apart.
  TKyMenuItem* geo = add(m, "KYS_PMI_GeographicDataView", nullptr);
  add(*geo, "KYS_PMI_DirectGeographicDataView", [this] { DoDirectGeoDataView(); });
  add(*geo, "KYS_PMI_GeographicDataView", [this] { DoGeoDataView(); });
  add(*geo, "KYS_PMI_SelectColumnthenGeographicDataViewwithO", [this] {
    SelectSelectionColumns();
    DoGeoDataView();
  });
  // The same command also sits in the toggle submenu under the plain key. Changing the key after
  // the caption was looked up keeps the shared caption and lets PrepareLocalMenu address this
  // top-level copy separately.
  add(m, "KYS_PMI_PlotColumns", [this] { OpenColumnPlot(*this); })->Key = "KYS_PMI_PlotColumnsTop";
  TKyMenuItem* toggles = add(m, "KYS_PMI_SetToggleColumns", nullptr);
  add(*toggles, "KYS_PMI_AllYes", [this] { SetColumnAllYes(); });
  add(*toggles, "KYS_PMI_AllNo", [this] { SetColumnAllNo(); });
  toggles->AddSeparator();
  add(*toggles, "KYS_PMI_SetAllValuesTo", [this] { PromptSetAllValues(); });
  add(*toggles, "KYS_PMI_SetAllValuesToField", [this] { SetAllValuesToField(); });
  toggles->AddSeparator();
  add(*toggles, "KYS_PMI_SelectColumns", [this] { SelectSelectionColumns(); });
  add(*toggles, "KYS_PMI_SelectRows", [this] { SelectSelectionRows(); });
  add(*toggles, "KYS_PMI_GetColumnMetrics", nullptr);
  add(*toggles, "KYS_PMI_ContourColumn", [this] { DoContourColumn(CurrentCol()); });
  add(*toggles, "KYS_PMI_PlotColumns", [this] { OpenColumnPlot(*this); });
  TKyMenuItem* copy = add(m, "KYS_PMI_CopyPasteSend", nullptr);
  add(*copy, "KYS_PMI_Paste", [this] { DoPaste(); })->Shortcut = "Ctrl+V";
  add(*copy, "KYS_PMI_CopySelection", [this] { CopySelection(); })->Shortcut = "Ctrl+C";
  add(*copy, "KYS_PMI_CopyAll", [this] { CopyAll(); });
  copy->AddSeparator();
  // The command is tested when the item is clicked, not when the menu is built, so it can be
  // assigned after the first popup. Until then a click does nothing.
  add(*copy, "KYS_PMI_CopySendSpecial", [this] {
    if (CopySendSpecialCommand) CopySendSpecialCommand();
  });
  copy->AddSeparator();
  // The first argument picks the spreadsheet, with the same 0 and 1 that PrepareLocalMenu passes
  // to SpreadsheetAvailable; the second is true for the selection and false for the whole grid.
  add(*copy, "KYS_PMI_SendAlltoExcel", [this] { SendToSpreadsheet(0, false, 2, false, false); });
  add(*copy, "KYS_PMI_SendSelectiontoExcel", [this] { SendToSpreadsheet(0, true, 2, false, false); });
  add(*copy, "KYS_PMI_SendAlltoOpenOfficeCalc", [this] { SendToSpreadsheet(1, false, 2, false, false); });
  add(*copy, "KYS_PMI_SendSelectiontoOpenOfficeCalc",
      [this] { SendToSpreadsheet(1, true, 2, false, false); });
  m.AddSeparator();
  TKyMenuItem* saveAs = add(m, "KYS_PMI_SaveAs", nullptr);
  add(*saveAs, "KYS_PMI_AuxiliaryFile", [this] { SaveAsAuxFile(); });
  // This item uses its literal English text as both key and caption. The two later lookups repeat
  // that text exactly and must change along with it.
  saveAs->Add("Auxiliary File (only selected records)...", u"Auxiliary File (only selected records)...",
              [this] {
                // SaveAsAuxFile takes no arguments, so the restriction travels in a member that is
                // set just before the call and cleared after it. Left set, it would carry over
                // into the next plain save.
                SaveSelectedRecordsOnly = true;
                SaveAsAuxFile();
                SaveSelectedRecordsOnly = false;
              });
  add(*saveAs, "KYS_PMI_AuxiliaryFileonlyselectedrecordscolumns", [this] {
    SaveSelectedRecordsOnly = true;
    SaveSelectedColumnsOnly = true;
    SaveAsAuxFile();
    SaveSelectedRecordsOnly = false;
    SaveSelectedColumnsOnly = false;
  });
  saveAs->AddSeparator();
  add(*saveAs, "KYS_PMI_CSVCommadelimited", [this] { SaveAsCSV(); });
  add(*saveAs, "KYS_PMI_CSVonlyselectedrecordscolumns", [this] { SaveSelectedAsCSV(); });
  saveAs->AddSeparator();
  add(*saveAs, "KYS_PMI_HTML", [this] { SaveAsHtml(); });
  add(*saveAs, "KYS_PMI_Bitmap", nullptr);
  add(*saveAs, "KYS_PMI_Jpeg", nullptr);
  TKyMenuItem* load = add(m, "KYS_PMI_Load", nullptr);
  add(*load, "KYS_PMI_AuxiliaryFileanydata", [this] { LoadAuxFileAnyData(); });
  load->Add("KYS_PMI_AuxiliaryFileonlydata",
            KyStringGridMenuPmi("KYS_PMI_AuxiliaryFileonlydata:1") + UTF8ToWide(cls ? cls->objectName() : "") +
                KyStringGridMenuPmi("KYS_PMI_AuxiliaryFileonlydata:2"),
            [this] { LoadAuxFileObjectData(); });
  // The file commands other libraries offer for the grid's object type.
  if (cls)
    for (const TKyGridFileCommand& command : GridFileCommands(cls->objectName())) {
      // Each command gets a separator of its own and goes under Save As or Load according to its
      // Save flag.
      TKyMenuItem& parent = command.Save ? *saveAs : *load;
      parent.AddSeparator();
      // The command is captured by value because the loop variable is gone by the time the user
      // clicks. The model, in contrast, is fetched at the click, so the command works on the one
      // the grid has then.
      parent.Add(WideToUTF8(command.Caption), command.Caption, [this, command] {
        TKyGenericDataModel* model = GetDataModel();
        if (!model) return;
        // An empty result means that no file was chosen, and the command is then not run.
        const std::optional<std::string> file =
            command.Save ? KyGridFrontEnd().ChooseSaveFile(command.Filter, command.Extension)
                         : KyGridFrontEnd().ChooseOpenFile(command.Filter, command.Extension);
        if (!file) return;
        command.Run(*model, *file);
        RefreshDisplay();
      });
    }
  if (IsMatrixLayout()) {
    // The rows are filtered and sorted as in any grid; the columns by the objects they stand for.
    for (const auto& [key, sort, columns] :
         {std::tuple{"KYS_PMI_AdvancedRowFilter", false, false}, std::tuple{"KYS_PMI_AdvancedRowSort", true, false},
          std::tuple{"KYS_PMI_AdvancedColumnFilter", false, true},
          std::tuple{"KYS_PMI_AdvancedColumnSort", true, true}})
      add(m, key, [this, sort = sort, columns = columns] {
        // The hook is read at the click and may be empty, in which case nothing happens. The
        // captures are written as sort = sort because structured bindings cannot be captured by
        // plain name in C++17.
        const auto& hook = columns ? KyFilterGridHooks().EditGridColumnFilter : KyFilterGridHooks().EditGridFilter;
        if (hook) hook(*this, sort);
      });
  } else {
    add(m, "KYS_PMI_AdvancedFilter", [this] {
      if (KyFilterGridHooks().EditGridFilter) KyFilterGridHooks().EditGridFilter(*this, false);
    });
    add(m, "KYS_PMI_AdvancedSort", [this] {
      if (KyFilterGridHooks().EditGridFilter) KyFilterGridHooks().EditGridFilter(*this, true);
    });
  }
  add(m, "KYS_PMI_DefineExpression", [this] { DoDefineExpression(); });
  add(m, "KYS_PMI_RefreshDisplay", [this] { RefreshDisplay(); });
  add(m, "KYS_PMI_Whyisthisfieldorlinedisabled", [this] { ShowWhyDisabled(); });
  add(m, "KYS_PMI_HelpF1", nullptr);
  // Grids in a form of their own print; the view shows these when it can.
  m.AddSeparator()->Key = "PrintSeparator";
  add(m, "KYS_PMI_Print", [this] {
    if (PrintCommand) PrintCommand();
  });
  // The member lets PrepareLocalMenu switch the caption between Embed and Release without a
  // lookup.
  EmbedItem = add(m, "KYS_PMI_Embed", [this] { EmbedInOneline(); });
  // Hidden until a data-model grid shows them.
  for (std::string_view key : {"KYS_PMI_AuxiliaryFile", "KYS_PMI_AuxiliaryFileonlyselectedrecordscolumns",
                               "KYS_PMI_CSVCommadelimited", "KYS_PMI_CSVonlyselectedrecordscolumns",
                               "KYS_PMI_AuxiliaryFileanydata", "KYS_PMI_AuxiliaryFileonlydata"})
    Show(m.Find(key), false);
  Show(saveAs->Find("Auxiliary File (only selected records)..."), false);
  Show(m.Find("PrintSeparator"), false);
  Show(m.Find("KYS_PMI_Print"), false);
}

// Runs once, at the end of the first build. PrepareLocalMenu changes the enabled state of several
// of these items but not their visibility, so one hidden here stays hidden through later popups
// unless other code shows it.
void TKyStringGrid::SetLocalMenuOptions() {
  TKyMenuItem& m = *localMenu_;
  for (std::string_view key : {"KYS_PMI_Find", "KYS_PMI_Insert", "KYS_PMI_InsertBefore", "KYS_PMI_Delete",
                               "KYS_PMI_DeleteAll", "KYS_PMI_Paste", "KYS_PMI_Plot", "KYS_PMI_ContourColumn"})
    Show(m.Find(key), false);
  const TKyObjectClass* cls = GetRecordClass();
  int highest = 0;
  // A non-empty result means that the class offers a custom expression field, and that alone
  // decides whether the item is shown. Without a record class it is hidden.
  const bool expressions =
      cls && !cls->SGGetFieldAvail(KyFieldTypeCustomExpression, 0, highest, GetDataModel()).empty();
  Show(m.Find("KYS_PMI_DefineExpression"), expressions);
}

TKyMenuItem* TKyStringGrid::AddLocalMenuItem(std::string key, std::u16string caption,
                                             std::function<void()> command) {
  // Called for its side effect: recordsMenu_ is not set until the menu has been built.
  LocalMenu();
  return recordsMenu_->Add(std::move(key), std::move(caption), std::move(command));
}

TKyMenuItem* TKyStringGrid::AddLocalMenuTopItem(std::string key, std::u16string caption,
                                                std::function<void()> command) {
  return LocalMenu().Add(std::move(key), std::move(caption), std::move(command));
}

TKyMenuItem* TKyStringGrid::InsertLocalMenuItemAtDefault(std::string key, std::u16string caption,
                                                         std::function<void()> command) {
  TKyMenuItem& m = LocalMenu();
  // The position is worked out anew on each call, directly after the column options item. With
  // that item at index 1 the new one goes to index 2, and a second insertion also goes to 2, ahead
  // of the first, so several items end up in reverse order of their calls.
  const int at = m.IndexOf(m.Find("KYS_PMI_DisplayColumnOptions")) + 1;
  return m.Insert(at, std::move(key), std::move(caption), std::move(command));
}

bool TKyStringGrid::EditAllowed() const { return !IsRunMode(); }

// Recomputes the states from the current cell, the records and the mode. The steps are not
// independent: step 9 takes back part of step 1, and step 17 reads visibility set in step 15, so
// keep their order.
bool TKyStringGrid::PrepareLocalMenu() {
  TKyMenuItem& m = LocalMenu();
  const bool records = RecordCount() > 0;
  // 1. Insert and delete.
  TKyMenuItem* insert = m.Find("KYS_PMI_Insert");
  TKyMenuItem* insertBefore = m.Find("KYS_PMI_InsertBefore");
  TKyMenuItem* del = m.Find("KYS_PMI_Delete");
  TKyMenuItem* delAll = m.Find("KYS_PMI_DeleteAll");
  const bool editing = EditAllowed() || AllowInsertAlways;
  KyStringGridMenuEnable(insert, editing);
  KyStringGridMenuEnable(insertBefore, editing);
  KyStringGridMenuEnable(del, editing && records);
  KyStringGridMenuEnable(delAll, editing && records);
  // Allows deleting outside Edit mode as long as there are records. Step 9 can still withdraw it
  // when the current row holds no record.
  if (AllowDeleteWithRecords && records) {
    KyStringGridMenuEnable(del, true);
    KyStringGridMenuEnable(delAll, true);
  }
  // A greyed one says why: the mode (or this edition, which has no Edit mode), or no records.
  const std::u16string notEditing = GetBmcText(kKyStringGridMenuSection, KyEditionCommands().Offers("dxBarBtnEditMode")
                                                                             ? "KYS_BMC_InsertDeleteInEditMode"
                                                                             : "KYS_BMC_InsertDeleteNotInEdition");
  // An enabled item gets an empty hint, which also clears the one from an earlier popup. While
  // editing with 0 records, the insert items are enabled and have no hint, and the delete items
  // say that there are no records. When not editing, the mode text takes precedence, whatever the
  // record count.
  for (TKyMenuItem* item : {insert, insertBefore, del, delAll})
    if (item)
      item->Hint = item->Enabled ? std::u16string() : !editing ? notEditing
                                                               : GetBmcText(kKyStringGridMenuSection, "KYS_BMC_NoRecordsToDelete");
  // 2. Copy.
  for (std::string_view key : {"KYS_PMI_CopyAll", "KYS_PMI_CopySelection", "KYS_PMI_CopySendSpecial"})
    KyStringGridMenuEnable(m.Find(key), records);
  // 3. Spreadsheets.
  IKyGridFrontEnd& fe = KyGridFrontEnd();
  // A spreadsheet's items are hidden when it is missing and the other one is present. If neither
  // is available, both pairs stay visible but greyed. If both are, all four show and depend on
  // there being records.
  const bool first = fe.SpreadsheetAvailable(0);
  const bool second = fe.SpreadsheetAvailable(1);
  for (std::string_view key : {"KYS_PMI_SendAlltoExcel", "KYS_PMI_SendSelectiontoExcel"})
    SetState(m.Find(key), !(second && !first), first && records);
  for (std::string_view key : {"KYS_PMI_SendAlltoOpenOfficeCalc", "KYS_PMI_SendSelectiontoOpenOfficeCalc"})
    SetState(m.Find(key), !(first && !second), second && records);
  // 4. Find, search, print, save.
  for (std::string_view key : {"KYS_PMI_Find", "KYS_PMI_SearchforText", "KYS_PMI_Print", "KYS_PMI_SaveAs",
                               "KYS_PMI_AuxiliaryFile", "KYS_PMI_AuxiliaryFileonlyselectedrecordscolumns",
                               "KYS_PMI_CSVCommadelimited", "KYS_PMI_CSVonlyselectedrecordscolumns",
                               "KYS_PMI_HTML"})
    KyStringGridMenuEnable(m.Find(key), records);
  KyStringGridMenuEnable(m.Find("Auxiliary File (only selected records)..."), records);
  // 5. Paste: a trial of the clipboard.
  if (TKyMenuItem* paste = m.Find("KYS_PMI_Paste")) {
    int pasted = 0;
    int notPasted = 0;
    std::u16string reason;
    // The reason filled in here goes into the caption, so the user sees why pasting is refused, or
    // any other remark, before clicking.
    paste->Enabled = ReadClipboardForPaste(false, pasted, notPasted, reason);
    // The caption is rebuilt from the base text on each popup; appending to the old one would pile
    // up the reasons.
    paste->Caption = KyStringGridMenuPmi("KYS_PMI_Paste");
    if (!reason.empty()) paste->Caption += u" (" + reason + u")";
  }
  // 6. Toggle items of the current cell.
  TKyMenuItem* allYes = m.Find("KYS_PMI_AllYes");
  TKyMenuItem* allNo = m.Find("KYS_PMI_AllNo");
  // Row 0 is the header and has no record. With the header current, the first record stands in for
  // the column, so its toggle items can still be offered.
  int row = CurrentRow();
  if (row == 0 && records) row = 1;
  TKyObject* record = GetRecord(row);
  std::u16string yes;
  std::u16string no;
  bool flag = false;
  // ToggleField fills in the two captions and the flag, with the no text before the yes text in
  // the argument list. A missing record or a negative column counts as not a toggle field, and the
  // && order keeps ToggleField from being called then.
  const bool toggle = record && CurrentCol() >= 0 &&
                      ToggleField(FieldTypeOfColumn(CurrentCol()), GetColumnLocation(CurrentCol()),
                                  *record, "", no, yes, flag, true, true);
  if (toggle) {
    // Each item shows only if its text is non-empty, and the no item is also hidden when the flag
    // is set.
    SetState(allYes, !yes.empty(), true);
    if (allYes) allYes->Caption = KyStringGridMenuPmi("KYS_PMI_ToggleAll") + u" " + yes;
    SetState(allNo, !no.empty() && !flag, true);
    if (allNo) allNo->Caption = KyStringGridMenuPmi("KYS_PMI_ToggleAll") + u" " + no;
  } else {
    // For a column that cannot be toggled, one greyed item with the general caption remains and
    // the other is hidden, so the same words do not appear twice.
    SetState(allYes, true, false);
    if (allYes) allYes->Caption = KyStringGridMenuPmi("KYS_PMI_ToggleAll");
    Show(allNo, false);
  }
  // 7. Set all values.
  const bool enterable = IsCellEditable(CurrentCol(), CurrentRow());
  SetState(m.Find("KYS_PMI_SetAllValuesTo"), true, enterable);
  SetState(m.Find("KYS_PMI_SetAllValuesToField"), true, enterable);
  // 8. Select columns.
  KyStringGridMenuEnable(m.Find("KYS_PMI_SelectColumns"), records);
  // 9. Row commands.
  const bool rowRecord = CurrentRow() >= 1 && CurrentRow() <= RecordCount();
  for (std::string_view key : {"KYS_PMI_ShowDialog", "KYS_PMI_PantoObjectonOpenOnelines", "KYS_PMI_Plot"})
    KyStringGridMenuEnable(m.Find(key), rowRecord);
  // Overrides step 1, including the AllowDeleteWithRecords case: both delete commands need a
  // current row that holds a record.
  if (!rowRecord) {
    KyStringGridMenuEnable(del, false);
    KyStringGridMenuEnable(delAll, false);
  }
  // 10. Filters and sorts.
  KyStringGridMenuEnable(m.Find("KYS_PMI_AdvancedFilter"), UsesDisplayFilter());
  KyStringGridMenuEnable(m.Find("KYS_PMI_AdvancedRowFilter"), UsesDisplayFilter());
  KyStringGridMenuEnable(m.Find("KYS_PMI_AdvancedSort"), true);
  KyStringGridMenuEnable(m.Find("KYS_PMI_AdvancedRowSort"), true);
  KyStringGridMenuEnable(m.Find("KYS_PMI_AdvancedColumnFilter"),
         UsesDisplayFilter() && ((Layout() && Layout()->ColumnFilter()) || MatrixColCount() > 0));
  // 11. Metrics and plots.
  const int kind = CurrentCol() >= 0 ? ColumnKind(CurrentCol()) : -1;
  const bool numeric = CurrentCol() >= 0 && (kind == KyFieldKindReal || kind == KyFieldKindInteger ||
                                             kind == KyFieldKindNumericRange);
  SetState(m.Find("KYS_PMI_GetColumnMetrics"), true, numeric);
  TKyMenuItem* toggles = m.Find("KYS_PMI_SetToggleColumns");
  // Looked up through the submenu, because the top-level copy has the same caption but another
  // key.
  TKyMenuItem* plotColumns = toggles ? toggles->Find("KYS_PMI_PlotColumns") : nullptr;
  SetState(plotColumns, true, numeric && records);
  // The top-level copy mirrors the submenu item, so it must be set after it. TopLevelPlotColumns
  // decides whether it appears at all.
  if (TKyMenuItem* top = m.Find("KYS_PMI_PlotColumnsTop"); top && plotColumns)
    SetState(top, TopLevelPlotColumns && plotColumns->Visible, plotColumns->Enabled);
  // 12. Geographic views.
  if (TKyMenuItem* geo = m.Find("KYS_PMI_GeographicDataView")) {
    geo->Visible = OffersGeographicView();
    Show(geo->Find("KYS_PMI_DirectGeographicDataView"), false);
    // Positions 1 and 2 are the two views that follow the direct one; the count check guards
    // Item(2).
    if (geo->Count() > 2) {
      Show(geo->Item(1), geo->Visible);
      Show(geo->Item(2), geo->Visible);
    }
  }
  // 13. Delete Columns.
  if (DeleteColumnsItem && DeleteColumnsItem->Visible)
    DeleteColumnsItem->Enabled = DeleteColumnsFirstCol >= 0 && CurrentCol() >= DeleteColumnsFirstCol;
  // 14. Why disabled.
  std::string reason;
  // The argument order differs between the two calls: column then row for IsCellEditable, row then
  // column for CellDisabledText. ShowWhyDisabled applies the same test, so change both together.
  const bool disabledWithReason =
      !IsCellEditable(CurrentCol(), CurrentRow()) && !CellDisabledText(CurrentRow(), CurrentCol(), reason) &&
      !reason.empty();
  SetState(m.Find("KYS_PMI_Whyisthisfieldorlinedisabled"), disabledWithReason, disabledWithReason);
  // 15. Pan to object, while any oneline is open.
  const TKyOnelinePanHooks& pan = KyOnelinePanHooks();
  // The hook may be unset, which counts as no open oneline. Whether the item is enabled was
  // settled in step 9 by the current row.
  Show(m.Find("KYS_PMI_PantoObjectonOpenOnelines"), !HidePanToObject && pan.AnyOpen && pan.AnyOpen());
  // 16. Embed or release.
  if (EmbedItem) EmbedItem->Caption = KyStringGridMenuPmi(FormEmbedded && FormEmbedded() ? "KYS_PMI_Release" : "KYS_PMI_Embed");
  // 17. The Records submenu.
  recordsMenu_->Visible = recordsMenu_->HasVisibleItems();
  // 18.
  UpdateExtraMenuItems();
  return true;
}

// Appends to the vector without clearing it, in row order, and skips rows without a record.
void TKyStringGrid::AddRecordsToVector(std::vector<TKyObject*>& records, bool all) const {
  const TKyGridRect& s = Selection();
  // A selection that reaches the header row counts as all records, as with the all argument.
  // Otherwise the bottom is cut to the last record: rows 3 to 10 in a grid of 7 records give 3 to
  // 7.
  const bool every = all || s.Top <= 0;
  const int top = every ? 1 : s.Top;
  const int bottom = every ? RecordCount() : std::min(s.Bottom, RecordCount());
  for (int row = top; row <= bottom; ++row)
    if (TKyObject* record = GetRecord(row)) records.push_back(record);
}

// The two vectors grow in step, so entry i of both describes the same column.
void TKyStringGrid::AddSelectedColumnFields(std::vector<std::uint16_t>& fieldTypes, std::vector<int>& locations) const {
  const TKyGridRect& s = Selection();
  // Unlike the header row above, a selection that starts in column 0 adds no columns at all.
  // Otherwise the right edge is cut to the grid: columns 2 to 9 of 6 give 2 to 5.
  if (s.Left <= 0) return;
  for (int col = s.Left; col <= s.Right && col < ColCount(); ++col) {
    fieldTypes.push_back(FieldTypeOfColumn(col));
    locations.push_back(GetColumnLocation(col));
  }
}

// Answers either a record's value or, when the grid has fixed columns and fromRecord is false, the
// row number itself; isRowNumber tells the caller which. A row without a record gives 0 with
// isRowNumber false.
double TKyStringGrid::GetCellValueWithDateTime(bool& isRowNumber, std::string_view typeName, int row,
                                               bool fromRecord, std::uint16_t fieldType, int location) const {
  isRowNumber = false;
  if (fromRecord || FixedCols() == 0) {
    const TKyObject* record = GetRecord(row);
    if (!record) return 0;
    bool valid = false;
    double value = static_cast<double>(record->SGGetValue(fieldType, location, 0, valid));
    // For this type the result is a sum of two fields read at the same location: the requested one
    // and field type 775.
    if (typeName == "DateTime") {
      bool dateValid = false;
      value += static_cast<double>(record->SGGetValue(775, location, 0, dateValid));
    }
    return value;
  }
  isRowNumber = true;
  return row;
}

void TKyStringGrid::ShowWhyDisabled() {
  std::string reason;
  // Checks again at the click with the test that made the item visible, so nothing is shown for an
  // editable cell.
  if (IsCellEditable(CurrentCol(), CurrentRow()) || CellDisabledText(CurrentRow(), CurrentCol(), reason)) return;
  if (reason.empty()) return;
  KyMessageBox(UTF8ToWide(reason), GetMsgText(kKyStringGridMenuSection, "KYS_Msg_WhytheFieldRowisDisabled"));
}

// Answers whether the menu should open: false for the corner cell, which leaves the current cell
// untouched as well.
bool TKyStringGrid::RightMouseDown(int col, int row) {
  if (col == 0 && row == 0) return false;
  // Keeps the row actually clicked. It stays 0 for a header click, although the current cell then
  // moves to row 1.
  rightClickRow_ = row;
  const TKyGridRect& s = Selection();
  const bool inside = col >= s.Left && col <= s.Right && row >= s.Top && row <= s.Bottom;
  if (!inside) {
    // Moves the current cell to the nearest data cell. With 2 fixed columns, a click at column 1,
    // row 4 goes to column 2, row 4, and one at column 3, row 0 goes to column 3, row 1. Column 1,
    // row 0 matches no branch and moves nothing.
    if (col >= FixedCols() && row >= 1) SetCurrentCell(col, row);
    else if (col < FixedCols() && row >= 1) SetCurrentCell(FixedCols(), row);
    else if (row == 0 && col >= FixedCols()) SetCurrentCell(col, 1);
  } else {
    // Inside the selection the two fields are set directly instead of through SetCurrentCell, so
    // that a selected block stays in place for the commands that act on it.
    currentCol_ = col;
    currentRow_ = row;
  }
  // Comes after the move, because the item states depend on the current column and row.
  return PrepareLocalMenu();
}

}  // namespace ky
