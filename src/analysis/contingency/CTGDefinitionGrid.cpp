// The grid of the actions of one action container (see CTGGrids.h).
#include <algorithm>
#include <exception>
#include <memory>

#include "analysis/contingency/CTGGrids.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/Bus.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kCTGDefinitionGridSection = "CTGAna";

// The description style items: key, name style, file format.
struct TStyleItem {
  std::string_view Key;
  int NameStyle;
  int FileFormat;
};
// Each choice sets both values, so picking a plain name or number style also returns the file
// format to 0.
constexpr TStyleItem kStyleItems[] = {
    {"KYS_PMI_Name", 0, 0},
    {"KYS_PMI_Num", 1, 0},
    {"KYS_PMI_Name/Num", 2, 0},
    {"KYS_PMI_KyFileFormatbyNumbers", 2, 1},
    {"KYS_PMI_KyFileFormatbyNameKV", 2, 3},
    {"KYS_PMI_PTIFileFormat", 2, 2},
};

// These keys are used both to create the menu items and to find them again when their visibility
// is set, so the two uses must stay the same.
constexpr std::string_view kMoveUp = "KYS_PMI_MoveUp";
constexpr std::string_view kMoveDown = "KYS_PMI_MoveDown";
constexpr std::string_view kBlocks = "KYS_PMI_ShowContingencyBlocks";
constexpr std::string_view kRelink = "KYS_PMI_RelinkUnlinkedElements";

void ShowText(const std::u16string& text) { KyShowMessageOK(text); }

}  // namespace

// One set of hooks serves all the grids. A hook may be unset, so each use tests it before the
// call.
TKyCTGGridHooks& KyCTGGridHooks() {
  static TKyCTGGridHooks hooks;
  return hooks;
}

// An exception while gathering or sorting leaves the grid empty rather than half filled, and the
// false result lets the caller react. With sorted off the records stay in the order SourceRecords
// gave them.
bool TKyCTGGridBase::ReloadRecords(bool sorted) {
  try {
    SetRecords(SourceRecords());
    if (sorted) ResortRecords();
    return true;
  } catch (const std::exception&) {
    SetRecords({});
    return false;
  }
}

TKyCTGDefinitionGrid::TKyCTGDefinitionGrid(TPowerSystem* ps, bool blockSupport, TKyStringGridCust* layout)
    : TKyCTGGridBase(75, layout, &TContingencyElement::StaticClass(), ps), blockSupport_(blockSupport) {
  SetDataModel(ps);
}

// The grid only borrows the list: it must stay alive while shown, or be replaced by another or by
// null. newList_ makes the next refresh reload even if nothing else asks for it.
void TKyCTGDefinitionGrid::ShowList(TCTGElementList* list) {
  list_ = list;
  newList_ = true;
  InitFilterCaptions();
  RefreshData();
}

// A null object, or one that is no action container, empties the grid.
void TKyCTGDefinitionGrid::ShowContainer(TKyObject* object) {
  auto* container = dynamic_cast<TCTGRecNaked*>(object);
  ShowList(container ? &container->Actions() : nullptr);
}

// Asked afresh each time, because adding or removing a single action can change the answer.
bool TKyCTGDefinitionGrid::OrderMatters() const { return list_ && list_->HasSolvePowerFlow(); }

// The record class follows the kind of list shown; without a list it is the plain contingency
// action, the same class the constructor passes on.
const TKyObjectClass* TKyCTGDefinitionGrid::GetRecordClass() const {
  if (list_) switch (list_->ElementClass()) {
      case TCTGElementClassKind::Block: return &TCTGElementBlockElement::StaticClass();
      case TCTGElementClassKind::Global: return &TGlobalContingencyActionsElement::StaticClass();
      case TCTGElementClassKind::PostPowerFlow: return &TPostPowerFlowActionsElement::StaticClass();
      case TCTGElementClassKind::Contingency: break;
    }
  return &TContingencyElement::StaticClass();
}

TKyObject* TKyCTGDefinitionGrid::GetSpecialKyObjectForPan(int row) const {
  const auto* action = dynamic_cast<const TCTGElement*>(GetRecord(row));
  return action ? action->TheObject : nullptr;
}

// 0 stands for no bus, as when the row has no action or the action has no terminal bus.
int TKyCTGDefinitionGrid::BusIndexOfCell(int /*col*/, int row) const {
  const auto* action = dynamic_cast<const TCTGElement*>(GetRecord(row));
  const TBus* bus = action ? action->GetTerminalBus() : nullptr;
  return bus ? bus->GetTableIndex() : 0;
}

void TKyCTGDefinitionGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {{"WhoAmI", 0, 350}, {"FilterName", 0, 100}, {"ActionStatus", 0, 50}, {"Comment", 0, 150}},
                      defaultColumnWidth_, true);
}

// The base class sets its captions first; these replace them, so the order matters.
void TKyCTGDefinitionGrid::InitFilterCaptions() {
  TKyCTGGridBase::InitFilterCaptions();
  if (list_) {
    EmptyText1 = "None";
    EmptyText2 = "Defined";
  } else {
    EmptyText1 = "No Contingency";
    EmptyText2 = "Defined";
  }
}

// Actions derived from another are left out, so a grid row is not always the action's position in
// list_. MoveSelection therefore looks positions up in the list itself.
std::vector<TKyObject*> TKyCTGDefinitionGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (!list_) return records;
  for (const auto& action : list_->All())
    if (!action->HasDerivedFrom()) records.push_back(action.get());
  return records;
}

// Sorting is decided on each reload, since an edit may have added or removed the action that makes
// the order count.
void TKyCTGDefinitionGrid::RefreshData() {
  if (newList_) {
    MarkRecordsChanged();
    newList_ = false;
  }
  ClearInitialLoad();
  if (NeedsReload()) {
    // Ordered lists keep list order: no layout sort, no header sort.
    const bool ordered = OrderMatters();
    NoHeaderSort = ordered;
    if (ordered && Layout()) Layout()->SetSort(0, 0, KySortLowToHigh);
    // After a failed load the list is dropped, so inserting and moving do nothing until another
    // list is shown. OnOrderMatters comes afterwards and then reports false.
    if (!ReloadRecords(!ordered)) list_ = nullptr;
    if (OnOrderMatters) OnOrderMatters(OrderMatters());
  }
  UpdateDisplay();
}

void TKyCTGDefinitionGrid::AddLocalMenuItems() {
  TKyCTGGridBase::AddLocalMenuItems();
  TKyMenuItem* styles = AddLocalMenuItem("KYS_PMI_DisplayDescriptionsby", GetPmiText(kCTGDefinitionGridSection, "KYS_PMI_DisplayDescriptionsby"), nullptr);
  for (const TStyleItem& item : kStyleItems)
    styles->Add(std::string(item.Key), GetPmiText(kCTGDefinitionGridSection, item.Key),
                [this, item] { SetDescriptionStyle(item.NameStyle, item.FileFormat); });
  // Relinks throughout the case's contingency set, not just in the list shown, which is why the
  // item's visibility also depends on the whole set.
  AddLocalMenuItem(std::string(kRelink), GetPmiText(kCTGDefinitionGridSection, kRelink), [this] {
    if (TPowerSystem* ps = GetPowerSystem()) ps->CTGSet().RelinkUnlinkedActions(nullptr);
    MarkRecordsChanged();
    RefreshData();
  });
  AddLocalMenuItem(std::string(kBlocks), GetPmiText(kCTGDefinitionGridSection, "KYS_PMI_DefineContingencyBlocks"), [this] {
    TPowerSystem* ps = GetPowerSystem();
    if (!ps || !KyCTGGridHooks().ShowBlocks) return;
    // The block dialog opens on the block the current action refers to; null when that action's
    // object is something else.
    const auto* action = dynamic_cast<const TCTGElement*>(GetRecord(CurrentRow()));
    KyCTGGridHooks().ShowBlocks(*ps, action ? dynamic_cast<TCTGElementBlock*>(action->TheObject) : nullptr);
    MarkRecordsChanged();
    RefreshData();
  });
  TKyMenuItem* criteria = AddLocalMenuItem("KYS_PMI_DefineModelCriteria", GetPmiText(kCTGDefinitionGridSection, "KYS_PMI_DefineModelCriteria"), nullptr);
  criteria->Add("KYS_PMI_ModelConditions", GetPmiText(kCTGDefinitionGridSection, "KYS_PMI_ModelConditions"), [this] {
    if (TPowerSystem* ps = GetPowerSystem(); ps && KyCTGGridHooks().ShowModelConditions) KyCTGGridHooks().ShowModelConditions(*ps);
  });
  criteria->Add("KYS_PMI_ModelFilters", GetPmiText(kCTGDefinitionGridSection, "KYS_PMI_ModelFilters"), [this] {
    if (TPowerSystem* ps = GetPowerSystem(); ps && KyCTGGridHooks().ShowModelFilters) KyCTGGridHooks().ShowModelFilters(*ps);
  });
  AddLocalMenuItem(std::string(kMoveUp), GetPmiText(kCTGDefinitionGridSection, kMoveUp), [this] { MoveSelection(-1); });
  AddLocalMenuItem(std::string(kMoveDown), GetPmiText(kCTGDefinitionGridSection, kMoveDown), [this] { MoveSelection(1); });
}

void TKyCTGDefinitionGrid::SetLocalMenuOptions() {
  TKyCTGGridBase::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_ShowDialog"}, true);
  ShowLocalMenuItems({"KYS_PMI_InsertBefore"}, false);
  if (TKyMenuItem* blocks = MenuItem(kBlocks)) blocks->Visible = blockSupport_;
}

void TKyCTGDefinitionGrid::UpdateExtraMenuItems() {
  TKyCTGGridBase::UpdateExtraMenuItems();
  if (TKyMenuItem* insert = MenuItem("KYS_PMI_Insert")) insert->Enabled = list_ != nullptr;
  if (TKyMenuItem* show = MenuItem("KYS_PMI_ShowDialog")) show->Enabled = list_ && RecordCount() > 0;
  const bool ordered = OrderMatters();
  for (std::string_view key : {kMoveUp, kMoveDown})
    if (TKyMenuItem* item = MenuItem(key)) item->Visible = ordered;
  if (TKyMenuItem* sort = MenuItem("KYS_PMI_AdvancedSort")) sort->Visible = !ordered;
  if (TKyMenuItem* relink = MenuItem(kRelink)) {
    // One unlinked action in any contingency of the case is enough to show the item, even if the
    // list on screen has none.
    bool unlinked = false;
    if (TPowerSystem* ps = GetPowerSystem())
      for (const auto& r : ps->CTGSet().Records()) unlinked = unlinked || r->HasUnlinkedActions();
    relink->Visible = unlinked;
  }
  if (TKyMenuItem* blocks = MenuItem(kBlocks)) {
    blocks->Visible = blockSupport_;
    // The caption names the block when the current row is a block action and falls back to the
    // general text otherwise, so it has to be set again for each row.
    const auto* action = dynamic_cast<const TCTGElement*>(GetRecord(CurrentRow()));
    const auto* block = action && action->ObjectKind == ctg_kind::Block
                            ? dynamic_cast<const TCTGElementBlock*>(action->TheObject)
                            : nullptr;
    blocks->Caption = block ? GetPmiText(kCTGDefinitionGridSection, "KYS_PMI_ShowContingencyBlock") +
                                  UTF8ToWide(TrimCopy(block->GetName())) + u"\" ..."
                            : GetPmiText(kCTGDefinitionGridSection, "KYS_PMI_DefineContingencyBlocks");
  }
}

// Only the wording of the descriptions changes, not the records, so the cells are redrawn without
// a reload.
void TKyCTGDefinitionGrid::SetDescriptionStyle(int nameStyle, int fileFormat) {
  SetActionDescriptionStyle(nameStyle);
  SetActionTextFormat(fileFormat);
  NotifyInvalidate();
  UpdateDisplay();
}

// The action is built in the class the list holds and starts as opening a branch. It belongs to
// this method until AddUnique takes it; on cancel it is simply destroyed.
void TKyCTGDefinitionGrid::DoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (ReadOnly || !list_ || !ps || !KyCTGGridHooks().EditAction) return;
  std::unique_ptr<TCTGElement> action = TCTGElement::New(list_->ElementClass(), ps);
  action->ObjectKind = ctg_kind::Branch;
  action->Action = ctg_action::Open;
  bool deleted = false;
  if (KyCTGGridHooks().EditAction(*ps, *action, blockSupport_, false, deleted) == KyResultOK) {
    // AddUnique turns down an action the list already has, and the user is told.
    if (!list_->AddUnique(std::move(action)))
      ShowText(GetMsgText(kCTGDefinitionGridSection, "KYS_Msg_ThisactionhasalreadybeenincludedinthecontingencyNo"));
    ps->SetModified(true);
  }
  MarkRecordsChanged();
  RefreshData();
}

void TKyCTGDefinitionGrid::DoShowDialog() {
  TPowerSystem* ps = GetPowerSystem();
  auto* action = dynamic_cast<TCTGElement*>(GetRecord(CurrentRow()));
  if (!list_ || !ps || !action) return;
  // Tested before ReadOnly, so the explanation also appears in a grid that can't be edited.
  if (action->ObjectKind == ctg_kind::Unlinked) {
    ShowText(GetMsgText(kCTGDefinitionGridSection, "KYS_Msg_Thiscontingencyactionisunlinkedandisshownforinform:1") + u"\n" +
             GetMsgText(kCTGDefinitionGridSection, "KYS_Msg_Thiscontingencyactionisunlinkedandisshownforinform:2"));
    return;
  }
  if (ReadOnly || !KyCTGGridHooks().EditAction) return;
  // The dialog edits a copy; an edit that duplicates another action opens it again on the
  // copy as the user left it.
  std::unique_ptr<TCTGElement> copy = TCTGElement::New(list_->ElementClass(), ps);
  // Working on a copy means that a cancel, even after several refused tries, leaves the stored
  // action as it was.
  copy->Assign(*action);
  for (;;) {
    bool deleted = false;
    if (KyCTGGridHooks().EditAction(*ps, *copy, blockSupport_, true, deleted) != KyResultOK) break;
    if (deleted) {
      // The returned owner is discarded, which destroys the action; it must not be used after
      // this, hence the break.
      list_->Remove(action);
      ps->SetModified(true);
      break;
    }
    // The edited action is left out of the comparison, or confirming it without a change would
    // count as a duplicate of itself.
    const bool duplicate = std::any_of(list_->All().begin(), list_->All().end(), [&](const auto& other) {
      return other.get() != action && other->SameAction(*copy);
    });
    if (duplicate) {
      ShowText(GetMsgText(kCTGDefinitionGridSection, "KYS_Msg_Thiscontingencyactionisnowthesameasanothercontinge"));
      continue;
    }
    // Assigned in place, so the action keeps its position, which counts when the list is ordered.
    action->Assign(*copy);
    ps->SetModified(true);
    break;
  }
  MarkRecordsChanged();
  RefreshData();
}

bool TKyCTGDefinitionGrid::DeleteRecord(TKyObject* record) {
  auto* action = dynamic_cast<TCTGElement*>(record);
  if (!list_ || !action) return true;
  // Remove hands back ownership and nobody keeps it, so the action is destroyed within this
  // statement; only the pointer given to the method is left, and it no longer points to anything.
  const bool removed = list_->Remove(action) != nullptr;
  if (removed)
    if (TPowerSystem* ps = GetPowerSystem()) ps->SetModified(true);
  return removed;
}

// Moves the selected rows one place up (-1) or down (1) by carrying the action next to them over
// to their other side. False, with nothing changed, when there is no list, no selected action or
// no room in that direction.
bool TKyCTGDefinitionGrid::MoveSelection(int step) {
  if (!list_ || (step != -1 && step != 1)) return false;
  const TKyGridRect s = Selection();
  // Records occupy rows 1 to RecordCount(), so a selection that reaches the header or beyond the
  // last record is cut to that range.
  const int top = std::max(s.Top, 1);
  const int bottom = std::min(s.Bottom, RecordCount());
  if (top > bottom) return false;
  // The selected actions in row order, and the whole list as positions.
  std::vector<TCTGElement*> order;
  for (const auto& a : list_->All()) order.push_back(a.get());
  std::vector<TCTGElement*> selected;
  for (int row = top; row <= bottom; ++row)
    if (auto* a = dynamic_cast<TCTGElement*>(GetRecord(row))) selected.push_back(a);
  if (selected.empty()) return false;
  const auto position = [&](const TCTGElement* a) {
    return static_cast<int>(std::find(order.begin(), order.end(), a) - order.begin());
  };
  const int first = position(selected.front());
  const int last = position(selected.back());
  // A block already at the end it is moving towards stays put; this also keeps the neighbour's
  // index below within the list.
  if ((step < 0 && first == 0) || (step > 0 && last + 1 >= static_cast<int>(order.size()))) return false;
  // The neighbour beyond the block moves to its other side.
  TCTGElement* neighbour = order[static_cast<std::size_t>(step < 0 ? first - 1 : last + 1)];
  std::erase(order, neighbour);
  // Positions are taken again after the erase. With A B C D and B C selected, moving up takes out
  // A and inserts it at 2, giving B C A D; moving down takes out D and inserts it at 1, giving A D
  // B C.
  const int at = step < 0 ? position(selected.back()) + 1 : position(selected.front());
  order.insert(order.begin() + at, neighbour);
  // The list is emptied and refilled in the new order. items owns the actions in between, so the
  // pointers in order stay valid and no action is destroyed.
  std::vector<std::unique_ptr<TCTGElement>> items;
  for (TCTGElement* a : order) items.push_back(list_->Remove(a));
  for (auto& a : items) list_->Append(std::move(a));
  if (TPowerSystem* ps = GetPowerSystem()) ps->SetModified(true);
  MarkRecordsChanged();
  RefreshData();
  // The selection follows the actions, so the command can be repeated: rows 2 to 3 moved down
  // become 3 to 4.
  TKyGridRect moved = s;
  moved.Top = std::max(1, top + step);
  moved.Bottom = std::min(RecordCount(), bottom + step);
  SetCurrentCell(CurrentCol(), std::clamp(CurrentRow() + step, 1, std::max(1, RecordCount())));
  SetSelection(moved);
  return true;
}

}  // namespace ky
