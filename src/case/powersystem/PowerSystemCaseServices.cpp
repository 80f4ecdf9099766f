// Small services of the case that windows and tools call: the description as one text, the
// case-specific fields of option grids, the emptiness test, the object types of a stored
// system state, a column of the impedance matrix for fault analysis, money texts, the
// reordering after bus renumbering and the removal of owners that own nothing.
#include <cstdio>
#include <locale>
#include <string>

#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "foundation/KyVector.h"
#include "foundation/SparMat.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "objects/SGFieldList.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// The PV tool's interface split fields: "Do COI Split", "COI %", "Max PDCI".
constexpr std::uint16_t kPVDoCOISplit = 1077;
constexpr std::uint16_t kPVCOIPercent = 1078;
constexpr std::uint16_t kPVCOIPDCIMaxMW = 1080;

}  // namespace

std::string TPowerSystem::GetCaseDescriptionText() const {
  std::string text;
  for (std::size_t k = 0; k < description_.size(); ++k) {
    if (k > 0) text += "\r\n";
    text += description_[k];
  }
  return text;
}

bool TPowerSystem::HasCOIConfiguration() const {
  return FindInterfaceByName("COI") && FindInterfaceByName("PDCI") && MTDCCount() > 0;
}

void TPowerSystem::RemoveCaseSpecificFields(TSGFieldList& list) {
  if (HasCOIConfiguration()) return;
  for (const std::uint16_t field : {kPVDoCOISplit, kPVCOIPercent, kPVCOIPDCIMaxMW}) list.RemoveField(field, 0);
}

void TPowerSystem::SetSelectedOfClass(const TKyObjectClass& cls, bool /*value*/) {
  // Contingencies would take Value; the case holds none here.
  if (&cls == &TBus::StaticClass())
    for (TBus* bus : buses_) bus->SetSelected(false);
}

std::vector<const TKyObjectClass*> TPowerSystem::CreateStateFileClassList() {
  return {&TBus::StaticClass(),       &TGen::StaticClass(),  &TBusLoad::StaticClass(),
          &TTRLine::StaticClass(),    &TXFormer::StaticClass(), &TSwitchedSHunt::StaticClass(),
          &TArea::StaticClass(),      &TZone::StaticClass(), &TInterface::StaticClass(),
          &TInjectionGroup::StaticClass()};
}

bool TPowerSystem::ComputeImpedanceColumn(std::vector<double>& vector, const TBus& bus, const TYBus& admittances,
                                          const TPowerSystem& ps) {
  const int n = ps.BusCount();
  vector.assign(static_cast<std::size_t>(2 * n) + 1, 0.0);
  const int kf = bus.GetTableIndex();
  if (n == 0 || kf < 1 || kf > n || admittances.Size() < n) return false;
  // The real form of the admittance matrix: variable j the real part of bus j's voltage,
  // n + j its imaginary part; row n + k the real part of the current balance at bus k,
  // row k its imaginary part.
  TSparMat a(2 * n);
  for (int k = 1; k <= n; ++k) {
    for (const TYBusEntry* e : admittances.Entries(k)) {
      a.SetElement(n + k, e->Column, e->G, true, false, true);
      a.SetElement(k, e->Column, e->B, true, false, true);
    }
    for (const TYBusEntry* e : admittances.Entries(k)) {
      a.SetElement(n + k, n + e->Column, -e->B, true, false, true);
      a.SetElement(k, n + e->Column, e->G, true, false, true);
    }
  }
  if (!a.ComputeOrdering() || !a.LocateDiagonals() || a.Factorize() < 0) return false;
  // A unit real current injected at the bus.
  TKyDVector rhs = TKyDVector::CreateFilled(2 * n);
  rhs.Put(n + kf, 1.0);
  if (!a.ForwardSubstitute(rhs) || !a.BackwardSubstitute(rhs)) return false;
  for (int k = 1; k <= 2 * n; ++k) vector[static_cast<std::size_t>(k)] = rhs.Get(k);
  return true;
}

bool TPowerSystem::DisplayOnlyActive() const {
  const TSolutionData* data = GetSolutionData();
  return TTesEnvironmentOptions::getDisplayOnly() && data && lastChangeTime_ < data->MismatchTime;
}

std::string TPowerSystem::JoinCurrencyText(std::string_view prefix, std::string_view suffix) {
  std::string symbol;
  try {
    symbol = std::use_facet<std::moneypunct<char>>(std::locale("")).curr_symbol();
  } catch (const std::exception&) {
    // A user locale the library does not know: no symbol.
  }
  return std::string(prefix) + symbol + std::string(suffix);
}

int TPowerSystem::FormatMoney(int width, int decimals, std::string& text, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals < 0 ? 0 : decimals, value);
  text = buffer;
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return static_cast<int>(text.size());
}

void TPowerSystem::ReorderAfterBusChange() {
  SortBusesByNumber();
  SortGenerators();
  SortAreas();
  SortZones();
  CreateBusConnections();
  RebuildBranchList(true);
}

int TPowerSystem::DeleteOwnerObject(const TOwnerObject* owner) {
  Owners().DeleteEmptyOwners(owner);
  return 1;
}

}  // namespace ky
