/*
 * Turns the loads, generators and branches of one owner into grid rows, and derives three-winding
 * transformers from the branches. The grids share one pattern: Candidates collects element
 * pointers through the inherited owner_, SetDefaultData lays out the columns, and, except for
 * transformers, DoShowDialog opens the dialog of the current row's element. SetOwner replaces the
 * owner and then refreshes the grid, so the rows follow the new one.
 */
#include "dialogs/groups/OwnerObjectGrids.h"

#include "grids/BranchGrids.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/OwnerObject.h"

namespace ky {

namespace {

// The owner number, name and percent of the first share, then number and percent of the
// other three.
void AddOwnerShareColumns(TKyStringGridCust& layout, int width) {
  // The second value of an entry is the share, counted from 0, so the same field name appears once
  // for each share it is shown for. The name is given for share 0 alone, which keeps the table
  // narrower.
  KyAddDefaultColumns(layout,
                      {{"OwnerNum", 0},
                       {"OwnerName", 0, 130, 0},
                       {"OwnPercent", 0, KyDefaultWidth, 1},
                       {"OwnerNum", 1},
                       {"OwnPercent", 1, KyDefaultWidth, 1},
                       {"OwnerNum", 2},
                       {"OwnPercent", 2, KyDefaultWidth, 1},
                       {"OwnerNum", 3},
                       {"OwnPercent", 3, KyDefaultWidth, 1}},
                      width);
}

}  // namespace

// The owner is only remembered here, not read, so null is accepted and gives a grid without rows
// until SetOwner supplies one.
TKyOwnerObjectGrid::TKyOwnerObjectGrid(TPowerSystem* ps, TOwnerObject* owner, const TKyObjectClass* recordClass,
                                       int helpContext, int columnWidth, TKyStringGridCust* layout)
    : TKyGroupMemberGrid(ps, recordClass, helpContext, columnWidth, layout), owner_(owner) {}

void TKyOwnerObjectGrid::SetOwner(TOwnerObject* owner) {
  owner_ = owner;
  // The records must be marked as changed after owner_ is set and before the refresh, since the
  // rows held so far belong to the previous owner.
  MarkRecordsChanged();
  RefreshData();
}

// ---- Loads ----

TKyOwnerLoadGrid::TKyOwnerLoadGrid(TPowerSystem* ps, TOwnerObject* owner, int columnWidth, TKyStringGridCust* layout)
    : TKyOwnerObjectGrid(ps, owner, &TBusLoad::StaticClass(), 2065, columnWidth, layout) {}

// Collects from the owner's own list, which counts from 1: with LoadCount 3 it reads loads 1, 2
// and 3. The pointers still belong to the case, and the grid merely refers to them.
std::vector<TKyObject*> TKyOwnerLoadGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (owner_)
    for (int i = 1; i <= owner_->LoadCount(); ++i) list.push_back(owner_->GetLoad(i));
  return list;
}

// Starts from the common defaults and then adds this grid's columns. An entry without a width of
// its own relies on defaultColumnWidth_, while the owner name asks for 130.
void TKyOwnerLoadGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum"}, {"BusName"}, {"AreaName"}, {"DevOwnerDefault", 0, KyDefaultWidth, 0}, {"OwnerNum"},
                       {"OwnerName", 0, 130, 0}, {"LoadMW"}, {"LoadMVR"}},
                      defaultColumnWidth_, true);
}

void TKyOwnerLoadGrid::DoShowDialog() {
  auto* load = dynamic_cast<TBusLoad*>(GetRecord(CurrentRow()));
  // A current row without a load record gives null, and then no dialog opens.
  if (!load) return;
  // A load is identified by its ID together with its bus number, as several loads can stand at one
  // bus.
  ShowElementDialog(case_dialog::LoadOptions, case_dialog::LoadInformation, load, 0, load->GetID(),
                    load->GetBusNumber());
}

// ---- Generators ----

TKyOwnerGenGrid::TKyOwnerGenGrid(TPowerSystem* ps, TOwnerObject* owner, int columnWidth, TKyStringGridCust* layout)
    : TKyOwnerObjectGrid(ps, owner, &TGen::StaticClass(), 2066, columnWidth, layout) {}

// Same walk as for the loads, over the owner's generator list; a unit shared by several owners can
// therefore appear in the grid of each.
std::vector<TKyObject*> TKyOwnerGenGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (owner_)
    for (int i = 1; i <= owner_->GenCount(); ++i) list.push_back(owner_->GetGen(i));
  return list;
}

void TKyOwnerGenGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // All four owner number and percent pairs of a unit.
  KyAddDefaultColumns(layout,
                      {{"BusNum"},
                       {"BusName"},
                       {"GenID", 0, 60, 4},
                       {"GenMW"},
                       {"GenMVR"},
                       {"DevOwnerDefault", 0, KyDefaultWidth, 0}},
                      defaultColumnWidth_, true);
  // The share columns go between the unit's identity and its limits, so this call has to stay
  // between the two others to keep the column order.
  AddOwnerShareColumns(layout, defaultColumnWidth_);
  KyAddDefaultColumns(layout,
                      {{"GenVoltSet", 0, 60, 5},
                       {"GenMWMin"},
                       {"GenMWMax"},
                       {"GenMVRMin"},
                       {"GenMVRMax"},
                       {"OwnerNum", 0}},
                      defaultColumnWidth_);
}

void TKyOwnerGenGrid::DoShowDialog() {
  auto* gen = dynamic_cast<TGen*>(GetRecord(CurrentRow()));
  // Nothing opens when the current row holds no generator.
  if (!gen) return;
  ShowElementDialog(case_dialog::GenOptions, case_dialog::GenInformation, gen, 0, gen->GetID(), gen->GetBusNumber());
}

// ---- Branches ----

TKyOwnerLineGrid::TKyOwnerLineGrid(TPowerSystem* ps, TOwnerObject* owner, int columnWidth, TKyStringGridCust* layout)
    : TKyOwnerObjectGrid(ps, owner, &TTRLine::StaticClass(), 2067, columnWidth, layout) {}

// Takes the owner's branches from 1 to BranchCount. The transformer grid walks the same list but
// keeps something else from it.
std::vector<TKyObject*> TKyOwnerLineGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (owner_)
    for (int i = 1; i <= owner_->BranchCount(); ++i) list.push_back(owner_->GetBranch(i));
  return list;
}

void TKyOwnerLineGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // For the bus fields the second value is the end of the branch, so number and name appear for
  // end 0 and then for end 1.
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, 80},
                       {"BusName", 0, 80},
                       {"BusNum", 1, 80},
                       {"BusName", 1, 80},
                       {"LineCircuit", 0, 50},
                       {"LineXfmr"},
                       {"DevOwnerDefault", 0, KyDefaultWidth, 0}},
                      defaultColumnWidth_, true);
  // Placed after the identity columns and before the flows, which are appended by the last call.
  AddOwnerShareColumns(layout, defaultColumnWidth_);
  KyAddDefaultColumns(layout,
                      {{"LineMW", 0, KyDefaultWidth, 1},
                       {"LineMVR", 0, KyDefaultWidth, 1},
                       {"LineMVA", 0, KyDefaultWidth, 1},
                       {"LineLimMVA"},
                       {"LineLossMW"},
                       {"LineLossMVR"}},
                      defaultColumnWidth_);
}

void TKyOwnerLineGrid::DoShowDialog() {
  auto* branch = dynamic_cast<TTRLine*>(GetRecord(CurrentRow()));
  if (!branch) return;
  // A branch joins two buses, so its circuit identifies it here and 0 is passed where loads and
  // generators give a bus number.
  ShowElementDialog(case_dialog::BranchOptions, case_dialog::BranchInformation, branch, 0, branch->GetCircuit(), 0);
}

// ---- Three-winding transformers ----

TKyOwner3WXFormerGrid::TKyOwner3WXFormerGrid(TPowerSystem* ps, TOwnerObject* owner, int columnWidth,
                                             TKyStringGridCust* layout)
    : TKyOwnerObjectGrid(ps, owner, &T3WXFormer::StaticClass(), 2052, columnWidth, layout) {}

std::vector<TKyObject*> TKyOwner3WXFormerGrid::Candidates() const {
  std::vector<TKyObject*> list;
  // Leaves early because the loop below reads the owner's branch count.
  if (!owner_) return list;
  // A transformer is reached through its first winding only, so it stands once.
  for (int i = 1; i <= owner_->BranchCount(); ++i) {
    const TTRLine* branch = owner_->GetBranch(i);
    // An ordinary branch belongs to no three-winding transformer and gives null, so it is skipped.
    T3WXFormer* xf = branch ? branch->GetThreeWindingXF() : nullptr;
    // If the owner has windings 0 and 1 of one transformer, the first passes this test and the
    // second fails, giving one row. An owner holding just winding 1 or 2 gets no row for that
    // transformer.
    if (xf && xf->GetWinding(0) == branch) list.push_back(xf);
  }
  return list;
}

void TKyOwner3WXFormerGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // Unlike the generator and branch grids, the owner name is shown for all four shares, so the
  // columns are listed here in full instead of through AddOwnerShareColumns.
  KyAddDefaultColumns(layout,
                      {{"BusNum3W", 0, KyDefaultWidth, 0, 5},
                       {"BusNum3W", 1, KyDefaultWidth, 0, 5},
                       {"BusNum3W", 2, KyDefaultWidth, 0, 5},
                       {"LineCircuit", 0, KyDefaultWidth, 0, 5},
                       {"BusNum3W", 3, KyDefaultWidth, 0, 5},
                       {"DevOwnerDefault", 0, KyDefaultWidth, 0},
                       {"OwnerNum", 0},
                       {"OwnerName", 0, 130, 0},
                       {"OwnPercent", 0, KyDefaultWidth, 1},
                       {"OwnerNum", 1},
                       {"OwnerName", 1, 130, 0},
                       {"OwnPercent", 1, KyDefaultWidth, 1},
                       {"OwnerNum", 2},
                       {"OwnerName", 2, 130, 0},
                       {"OwnPercent", 2, KyDefaultWidth, 1},
                       {"OwnerNum", 3},
                       {"OwnerName", 3, 130, 0},
                       {"OwnPercent", 3, KyDefaultWidth, 1}},
                      defaultColumnWidth_, true);
}

}  // namespace ky
