// The limit violation grids (see ViolationGrids.h).
#include "grids/ViolationGrids.h"

#include <exception>

#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "objects/GridLayoutContainer.h"

namespace ky {

namespace {

// Serves both as the key of the menu item, by which UpdateExtraMenuItems finds it again, and as
// the key its caption is looked up by, so both uses must keep the same text.
constexpr std::string_view kCreateInterface = "KYS_PMI_CreateContingentInterfaceForSelection";

// Interface element types of the contingent interface.
constexpr std::uint8_t kMonitoredBranch = 0;
constexpr std::uint8_t kBranchOpen = 3;
constexpr std::uint8_t kBranchClose = 4;

}  // namespace

TKyViolStringGrid::TKyViolStringGrid(TPowerSystem* ps, int defaultColumnWidth, TKyStringGridCust* layout)
    : TKyStringGridPS(defaultColumnWidth, layout, &TLimitViol::StaticClass(), ps) {}

// Stores the two pointers without reading through them, so the chain and the vector must stay
// alive for as long as the grid may reload. The rows change at the next RefreshData; a null head
// with no extra list then leaves no rows.
void TKyViolStringGrid::SetViolations(TLimitViol* head, const std::vector<TLimitViol*>* extra) {
  head_ = head;
  extra_ = extra;
  newList_ = true;
}

// Works by exclusion: a category without a case here is listed. 9 is hidden, for example, while 10
// and 16 are shown.
bool TKyViolStringGrid::ListsCategory(int category) {
  switch (category) {
    case 5: case 6: case 7: case 8: case 9: case 11: case 13: case 15: return false;
    default: return true;
  }
}

TLimitViol* TKyViolStringGrid::CurrentViolation() const { return dynamic_cast<TLimitViol*>(GetRecord(CurrentRow())); }

TKyObject* TKyViolStringGrid::GetSpecialKyObjectForPan(int row) const {
  const auto* v = dynamic_cast<const TLimitViol*>(GetRecord(row));
  return v ? v->Element : nullptr;
}

// Chain records come first, then the extra ones, and a record found in both is listed twice. Null
// entries in the extra list are skipped.
std::vector<TKyObject*> TKyViolStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  const TKyObject* filter = GetFilter();
  const bool prefilter = UsesAreaZoneFilter();
  const auto take = [&](TLimitViol* v) {
    if (!v || !ListsCategory(v->Kind)) return;
    if (ObjectMeetsFilter(*v, filter, prefilter, true)) records.push_back(v);
  };
  for (TLimitViol* v = head_; v; v = v->Next) take(v);
  if (extra_)
    for (TLimitViol* v : *extra_) take(v);
  return records;
}

void TKyViolStringGrid::RefreshData() {
  // The flag set by SetViolations becomes a change mark here, ahead of the NeedsReload test below,
  // so that a new list is picked up by this same refresh.
  if (newList_) {
    MarkRecordsChanged();
    newList_ = false;
  }
  ClearInitialLoad();
  if (NeedsReload()) {
    try {
      SetRecords(SourceRecords());
      ResortRecords();
    } catch (const std::exception&) {
      // Covers a failure in the sort as well as in the listing, so rows that were already set are
      // dropped too. UpdateDisplay still runs afterwards.
      SetRecords({});
    }
  }
  UpdateDisplay();
}

void TKyViolStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  const TPowerSystem* ps = GetPowerSystem();
  // The comparison columns need both the contingency violation layout and a comparison set in the
  // case. Value, limit and percent then take three columns each, giving 13 columns in place of 7.
  // The type is asked of the layout passed in, not of this grid.
  if (layout.GridTypeID() == KyGridContingencyViolation && ps && ps->GetComparisonCTGSet()) {
    KyAddDefaultColumns(layout,
                        {{"LimViolCat"},
                         {"LimViolID", 0, 250, 2},
                         {"LimViolValue"},
                         {"LimViolValueCompare"},
                         {"LimViolValueDiff"},
                         {"LimViolLimit"},
                         {"LimViolLimitCompare"},
                         {"LimViolLimitDiff"},
                         {"LimViolPct"},
                         {"LimViolPctCompare"},
                         {"LimViolPctDiff"},
                         {"AreaName"},
                         {"BusNomVolt"}},
                        d, true);
  } else {
    KyAddDefaultColumns(layout,
                        {{"LimViolCat"},
                         {"LimViolID", 0, 250, 2},
                         {"LimViolValue"},
                         {"LimViolLimit"},
                         {"LimViolPct"},
                         {"AreaName"},
                         {"BusNomVolt"}},
                        d, true);
  }
}

void TKyViolStringGrid::DoShowDialog() {
  TLimitViol* v = CurrentViolation();
  if (!v) return;
  TKyCaseDialogRequest request;
  request.Case = GetPowerSystem();
  const int category = v->Kind;
  // The branch case returns before NotifyInvalidate, which the interface and bus dialogs below do
  // reach.
  if (category == 0 || category == 1) {
    request.Dialog = std::string(case_dialog::BranchInformation);
    request.Record = v->Element;
    KyShowCaseDialog(request);
    return;
  }
  if (category == 4) {
    request.Dialog = std::string(case_dialog::InterfaceDialog);
    request.Record = v->Element;
  } else if ((category >= 5 && category <= 9) || category == 11 || category == 13 || category >= 16) {
    return;
  } else {
    // Takes the categories left over, such as 2, 3, 10, 12 and 14. Without a bus the request goes
    // out with a null record and position 0.
    request.Dialog = std::string(case_dialog::BusInformation);
    request.Record = v->ViolBus;
    request.Position = v->ViolBus ? v->ViolBus->GetTableIndex() : 0;
  }
  KyShowCaseDialog(request);
  NotifyInvalidate();
}

// ---------------------------------------------------------------------------------------
// The contingency variant

std::string KyContingentInterfaceName(const TLimitViol& violation, const std::string& contingencyName) {
  const auto* branch = dynamic_cast<const TTRLine*>(violation.Element);
  if (!branch) return {};
  const TBus* from = branch->GetFromBus();
  const TBus* to = branch->GetToBus();
  const TBus* first = violation.Direction > 0 ? from : to;
  const TBus* second = violation.Direction > 0 ? to : from;
  // The circuit always fills two characters: "1" becomes "1 " and "123" becomes "12".
  std::string circuit = branch->GetCircuit().substr(0, 2);
  circuit.resize(2, ' ');
  const auto name = [](const TBus* bus) { return bus ? bus->GetName() + " (" + std::to_string(bus->GetBusNum()) + ")" : std::string(); };
  // For a branch from A (1) to B (2), circuit 1, direction -1 and contingency C this gives "B (2)
  // -> A (1) CKT 1  | C". A missing bus leaves its place blank.
  std::string text = name(first) + " -> " + name(second) + " CKT " + circuit + " | " + contingencyName;
  if (text.size() > 255) text.resize(255);
  return text;
}

TKyViolWithCTGStringGrid::TKyViolWithCTGStringGrid(TPowerSystem* ps, int defaultColumnWidth, TKyStringGridCust* layout)
    : TKyViolStringGrid(ps, defaultColumnWidth, layout) {}

void TKyViolWithCTGStringGrid::AddLocalMenuItems() {
  TKyViolStringGrid::AddLocalMenuItems();
  AddLocalMenuItem(std::string(kCreateInterface), GetPmiText("Lisviol", kCreateInterface),
                   [this] { CreateContingentInterfaceForSelection(); });
}

bool KyContingencyOnlySwitchesBranches(const TCtgRec& contingency) {
  for (const auto& action : contingency.Actions().All())
    if (action->ObjectKind != ctg_kind::Branch || (action->Action != ctg_action::Open && action->Action != ctg_action::Close))
      return false;
  return true;
}

// Both refusals come before AddInterface, so a violation or contingency that does not qualify
// leaves the case unchanged. A contingency without actions does qualify and gives an interface
// with just the monitored branch.
TInterface* KyCreateContingentInterface(TPowerSystem& ps, const TLimitViol& v, const TCtgRec& contingency) {
  auto* branch = v.Kind == 0 || v.Kind == 1 ? dynamic_cast<TTRLine*>(v.Element) : nullptr;
  if (!branch || !KyContingencyOnlySwitchesBranches(contingency)) return nullptr;
  // AddInterface takes over the new object, so the code below must use the pointer it returns.
  TInterface* face = ps.AddInterface(std::make_unique<TInterface>(&ps, 0, KyContingentInterfaceName(v, contingency.GetName())));
  if (!face) return nullptr;
  TKyCaseDialogRequest definitions;
  definitions.Dialog = std::string(case_dialog::InterfaceDefinitions);
  definitions.Case = &ps;
  definitions.Record = face;
  definitions.Modal = false;
  KyShowCaseDialog(definitions);
  // Anything but Open is taken as a close, which relies on the switching check above having ruled
  // out other actions.
  for (const auto& action : contingency.Actions().All())
    face->AddElement(action->Action == ctg_action::Open ? kBranchOpen : kBranchClose, action->TheObject, nullptr, false,
                     false, 1.0F);
  const bool positive = v.Direction > 0;
  // True when the violated bus is the end the direction points at: the to bus with direction 1, or
  // the from bus with direction -1. The other two pairings give false.
  const bool farEnd = (v.ViolBus == branch->GetToBus() && positive) || (v.ViolBus == branch->GetFromBus() && !positive);
  face->AddElement(kMonitoredBranch, branch, nullptr, farEnd, positive, 1.0F);
  return face;
}

// Enables the menu item and is tested again when the command runs. It does not look at the
// selection, so the item can be enabled while no selected row is a branch violation.
bool TKyViolWithCTGStringGrid::CanCreateContingentInterfaces() const {
  return Head() && contingency_ && KyContingencyOnlySwitchesBranches(*contingency_);
}

void TKyViolWithCTGStringGrid::UpdateExtraMenuItems() {
  TKyViolStringGrid::UpdateExtraMenuItems();
  if (TKyMenuItem* item = MenuItem(kCreateInterface)) item->Enabled = CanCreateContingentInterfaces();
}

int TKyViolWithCTGStringGrid::CreateContingentInterfaceForSelection() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps || !CanCreateContingentInterfaces()) return 0;
  int made = 0;
  const TKyGridRect& s = Selection();
  // Both bounds are inclusive. Rows that hold no violation, or one that yields no interface, are
  // passed over and not counted.
  for (int row = s.Top; row <= s.Bottom; ++row)
    if (auto* v = dynamic_cast<TLimitViol*>(GetRecord(row)); v && KyCreateContingentInterface(*ps, *v, *contingency_))
      ++made;
  // The case is marked modified only if an interface came back, whereas the grid forms are
  // refreshed even when the count is 0.
  if (made > 0) ps->SetModified(true);
  if (IKyDisplayNotices* notices = KyDisplayNotices()) notices->RefreshAllGridForms();
  return made;
}

}  // namespace ky
