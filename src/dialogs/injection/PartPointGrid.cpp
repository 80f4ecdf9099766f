/*
 * Shows the participation points of one injection group and turns grid commands into changes of
 * that group. Rows come from group_ through Candidates(), so a change of group or points is
 * followed by a refresh. A paste starts in BeforePaste and then resolves rows in PasteGetObject,
 * with createMode_ carrying the user's answer from row to row. The one-kind grid reuses all of
 * this with a narrower record class, its own columns and a list that may reach into nested groups.
 */
#include "dialogs/injection/PartPointGrid.h"

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/PSShuntObject.h"
#include "network/groups/InjectionGroup.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/PartPoint.h"
#include "ui/MessageSink.h"

namespace ky {

// One flag for the whole program, handed out by reference so that callers can set it. Setting it
// refreshes no grid; a grid follows it when its candidates are next gathered.
bool& KyShowNestedPoints() {
  static bool show = false;
  return show;
}

// The group is kept as a plain pointer and not owned, so it must outlive the grid or be replaced
// through SetGroup first.
TKyPPointGrid::TKyPPointGrid(TPowerSystem* ps, TInjectionGroup* group, int columnWidth, TKyStringGridCust* layout)
    : TKyPPointGrid(ps, group, columnWidth, layout, TPartPoint::StaticClass()) {}

TKyPPointGrid::TKyPPointGrid(TPowerSystem* ps, TInjectionGroup* group, int columnWidth, TKyStringGridCust* layout,
                             const TKyObjectClass& recordClass)
    : TKyElementStringGrid(columnWidth, layout, &recordClass, ps, nullptr), group_(group) {
  AllowDeleteWithRecords = true;
}

void TKyPPointGrid::SetGroup(TInjectionGroup* group) {
  // Candidates() reads group_, so the new group has to be in place before the refresh.
  group_ = group;
  MarkRecordsChanged();
  RefreshData();
}

void TKyPPointGrid::SetGroupQuiet(TInjectionGroup* group) {
  group_ = group;
  RefreshDisplayQuiet();
}

// The pointers are borrowed from the group, which keeps ownership; removing a point from the group
// makes its entry here stale.
std::vector<TKyObject*> TKyPPointGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (group_)
    for (const auto& point : group_->Points()) list.push_back(point.get());
  return list;
}

void TKyPPointGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"PPntType", 0, 90}, {"BusNum"}, {"BusName"}, {"PPntID", 0, 30}, {"PPntUseFixedParFac"},
                       {"PPntPFInit"}, {"PPntParFac"}},
                      defaultColumnWidth_, true);
}

void TKyPPointGrid::SetLocalMenuOptions() {
  // The base sets its options first, so the two calls below have the last word on these items.
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste"}, true);
  ShowLocalMenuItems({"KYS_PMI_ShowDialog"}, false);
}

void TKyPPointGrid::DoInsert() {
  if (!group_ || !OnInsert) return;
  // The owner is told only when the hook answers true, while the grid refreshes after either
  // answer.
  if (OnInsert(*group_) && OnPointsChanged) OnPointsChanged();
  MarkRecordsChanged();
  RefreshData();
}

// A record that is not a participation point, or a grid without a group, answers false and removes
// nothing.
bool TKyPPointGrid::DeleteRecord(TKyObject* record) {
  auto* point = dynamic_cast<TPartPoint*>(record);
  return group_ && point && group_->RemovePoint(point, true, true);
}

void TKyPPointGrid::AfterDelete() {
  if (OnPointsChanged) OnPointsChanged();
}

// Only generator and load points open a dialog. A switched shunt or group point matches neither
// branch, and a row without a point or device ends early.
void TKyPPointGrid::DoShowDialog() {
  const auto* point = dynamic_cast<const TPartPoint*>(GetRecord(CurrentRow()));
  if (!point) return;
  auto* device = dynamic_cast<TPSShuntObject*>(point->GetDevice());
  if (!device) return;
  if (point->GetType() == KyPointGen)
    ShowElementDialog(case_dialog::GenOptions, case_dialog::GenInformation, device, 0, device->GetID(),
                      device->GetBusNumber());
  else if (point->GetType() == KyPointLoad)
    ShowElementDialog(case_dialog::LoadOptions, case_dialog::LoadInformation, device, 0, device->GetID(),
                      device->GetBusNumber());
}

void TKyPPointGrid::BeforePaste() {
  TKyElementStringGrid::BeforePaste();
  // A "to all" answer holds for one paste only; without this reset the next paste would silently
  // create or skip points.
  createMode_ = TCreateMode::Ask;
}

// Resolves a row to a point in three stages: the base class's lookup, then a search of the group
// by type, bus and ID, then creation with consent. The base's result is returned only while the
// row cannot be keyed here; after that a null answer means that no point was found or made.
TKyObject* TKyPPointGrid::PasteGetObject(const std::vector<std::string>* values, int& keyKind, std::string& reason,
                                         bool& created, bool& found) {
  TKyObject* result = TKyElementStringGrid::PasteGetObject(values, keyKind, reason, created, found);
  constexpr std::uint16_t kBusNumber = 1;
  constexpr std::uint16_t kBusNameKV = 980;
  const int typeCol = PasteFieldIndex(KyFieldPPntType, 0);
  const int idCol = PasteFieldIndex(KyFieldPPntID, 0);
  int busCol = PasteFieldIndex(kBusNumber, 0);
  int nameCol = -1;
  // The bus number column wins; the name_kV column is looked for only when there is no number
  // column.
  if (busCol < 0) nameCol = PasteFieldIndex(kBusNameKV, 0);
  if (typeCol < 0 || idCol < 0 || (busCol < 0 && nameCol < 0)) return result;
  // Without values there is no row to resolve: found then reports that the columns needed for a
  // key are present.
  if (!values) {
    found = true;
    return result;
  }
  // A missing column or a row shorter than the header reads as empty text instead of indexing past
  // the end.
  auto cell = [values](int col) {
    return col >= 0 && col < static_cast<int>(values->size()) ? TrimBlank((*values)[static_cast<std::size_t>(col)])
                                                              : std::string();
  };
  const auto type = PartPointTypeFromText(cell(typeCol));
  TPowerSystem* ps = GetPowerSystem();
  if (!type || !group_ || !ps) return result;
  std::string busText = cell(busCol);
  if (busCol < 0) {
    const TBus* bus = ps->GetBusByNameKV(cell(nameCol));
    // An unknown bus name becomes "0", which the check further down rejects for every type but
    // groups.
    busText = bus ? std::to_string(bus->GetBusNum()) : "0";
  }
  const std::string id = cell(idCol);
  bool isNumber = false;
  const double busNumber = ShortStrToRealCheck(busText, isNumber, 0);
  // Bus text that is not a number is searched as bus 0, and a hit then counts only for a group
  // point, which needs no bus. For example, a generator row with bus "abc" never matches a point
  // stored under bus 0.
  if (TPartPoint* point = group_->FindPointByKey(*type, isNumber ? static_cast<int>(busNumber) : 0, id)) {
    if (*type == KyPointGroup || isNumber) return point;
  }
  // A device point without a usable bus could not be created anyway, so the row ends before any
  // question is asked.
  if (*type != KyPointGroup && (busText.empty() || busText == "0")) return nullptr;
  bool create = false;
  if (createMode_ == TCreateMode::Always) {
    create = NoCreateMessage.empty();
  } else if (createMode_ == TCreateMode::Ask) {
    if (!NoCreateMessage.empty()) {
      KyMessageDlg(NoCreateMessage, KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
      // Going to Never keeps the message from appearing again for later rows of the same paste.
      createMode_ = TCreateMode::Never;
    } else {
      const std::u16string text = GetMsgText("PPoints", "KYS_Msg_ThedescribedbyisnotdefinedWouldyouliketocreateanew:1") +
                                  u"PartPoint" +
                                  GetMsgText("PPoints", "KYS_Msg_ThedescribedbyisnotdefinedWouldyouliketocreateanew:2") +
                                  UTF8ToWide(cell(typeCol) + " " + busText + " " + id) +
                                  GetMsgText("PPoints", "KYS_Msg_ThedescribedbyisnotdefinedWouldyouliketocreateanew:3") +
                                  u"\n\n" +
                                  GetMsgText("PPoints", "KYS_Msg_ThedescribedbyisnotdefinedWouldyouliketocreateanew:4") +
                                  u"PartPoint" +
                                  GetMsgText("PPoints", "KYS_Msg_ThedescribedbyisnotdefinedWouldyouliketocreateanew:5");
      const int answer = KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnNoToAll | KyBtnYesToAll, 0,
                                      KyResultYes, false);
      // Plain Yes and No decide this row alone and leave the mode at Ask, so the next unmatched
      // row asks again.
      create = answer == KyResultYes || answer == KyResultYesToAll;
      if (answer == KyResultNoToAll) createMode_ = TCreateMode::Never;
      if (answer == KyResultYesToAll) createMode_ = TCreateMode::Always;
    }
  }
  if (!create) return nullptr;
  TPSElement* device = nullptr;
  if (*type == KyPointGroup) {
    device = ps->FindInjectionGroupByName(id);
  } else if (isNumber) {
    const int bus = static_cast<int>(busNumber);
    if (*type == KyPointGen) device = ps->GetGenByBusAndID(bus, id);
    if (*type == KyPointLoad) device = ps->GetLoadByBusAndID(bus, id);
    if (*type == KyPointShunt) device = ps->GetSwitchedShuntByBusAndID(bus, id);
  }
  // A group may not become a point of itself. A row that names no existing device also ends here,
  // even after a Yes.
  if (!device || device == group_) return nullptr;
  TPartPoint* point = group_->AddOrUpdatePoint(device, *type, false, KyPFSpecified, 0);
  created = point != nullptr;
  return point;
}

// Panning goes to the device behind the point.
TKyObject* TKyPPointGrid::GetSpecialKyObjectForPan(int row) const {
  const auto* point = dynamic_cast<const TPartPoint*>(GetRecord(row));
  return point ? point->GetDevice() : nullptr;
}

// ---------------------------------------------------------------------------------------
// The points of one kind

namespace {

// An unknown kind is treated as a generator, here and in KindColumns, so record class and columns
// stay in step.
const TKyObjectClass& KindClass(std::uint8_t kind) {
  switch (kind) {
    case KyPointLoad: return TLoadPartPoint::StaticClass();
    case KyPointShunt: return TSShuntPartPoint::StaticClass();
    case KyPointGroup: return TInjectionGroupPartPoint::StaticClass();
    default: return TGenPartPoint::StaticClass();
  }
}

// Decimals may be left out: {34} gets 2, {290, 0} gets 0.
struct TKindColumn {
  std::uint16_t FieldType;
  int Decimals = 2;
};

// The columns after the point's own (type, group, bus, ID, auto-calculation, initial value,
// factor): the element's, by field number.
std::vector<TKindColumn> KindColumns(std::uint8_t kind) {
  switch (kind) {
    case KyPointLoad: return {{34}, {74}, {71}, {75}, {77}, {79}};
    case KyPointShunt: return {{34}, {81}, {83}, {84}, {284}, {283}};
    case KyPointGroup: return {{290, 0}, {295}, {291, 0}, {296}, {1692, 0}, {1700}, {1698}, {1699}};
    default: return {{34}, {92}, {93}, {94}, {95}, {101}, {99}};
  }
}

}  // namespace

// The base is built before kind_ is set, so KindClass must take the parameter and not the member.
TKySpecificClassPointGrid::TKySpecificClassPointGrid(TPowerSystem* ps, std::uint8_t kind, std::u16string noCreateMessage,
                                                     TInjectionGroup* group, int columnWidth, TKyStringGridCust* layout)
    : TKyPPointGrid(ps, group, columnWidth, layout, KindClass(kind)), kind_(kind) {
  NoCreateMessage = std::move(noCreateMessage);
}

// With nested points shown, the list can hold points that belong to other groups.
std::vector<TKyObject*> TKySpecificClassPointGrid::Candidates() const {
  std::vector<TKyObject*> list;
  TInjectionGroup* group = Group();
  if (!group) return list;
  std::vector<TPartPoint*> points;
  // The collected points are all of the grid's kind.
  group->CollectPoints(points, PointTypes({kind_}), group, KyShowNestedPoints());
  list.assign(points.begin(), points.end());
  return list;
}

// Builds the whole layout without the base's columns. Group points get no bus columns, since a
// group is not tied to one bus.
void TKySpecificClassPointGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  constexpr std::uint16_t kType = 292, kBusNumber = 1, kBusName = 2, kID = 293, kAutoCalc = 373, kInitial = 371,
                          kFactor = 294;
  const int width = defaultColumnWidth_;
  layout.AddColumn(0, 0, false, 0, 0, 0);
  layout.AddColumn(kType, 0, false, 90, 2, 8);
  layout.AddColumn(kType, 1, false, 60, 2, 8);
  if (kind_ != KyPointGroup) {
    layout.AddColumn(kBusNumber, 0, false, width, 2, 8);
    layout.AddColumn(kBusName, 0, false, width, 2, 8);
  }
  layout.AddColumn(kID, 0, false, 30, 2, 8);
  for (std::uint16_t field : {kAutoCalc, kInitial, kFactor}) layout.AddColumn(field, 0, false, width, 2, 8);
  for (const TKindColumn& column : KindColumns(kind_))
    layout.AddColumn(column.FieldType, 0, false, width, column.Decimals, 8);
}

bool TKySpecificClassPointGrid::PrepareLocalMenu() {
  const bool shown = TKyPPointGrid::PrepareLocalMenu();
  // The base decides first and this can only switch Delete off, never on, so its own reasons for
  // disabling still count.
  if (TKyMenuItem* del = MenuItem("KYS_PMI_Delete")) del->Enabled = del->Enabled && !KyShowNestedPoints();
  return shown;
}

}  // namespace ky
