// The case's passes over its interface, injection group and direction lists, and its small
// services: the description text, the case-specific option fields, the emptiness test, a
// column of the impedance matrix and the buses whose loads the solution reduces.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "case/CTGSet.h"
#include "case/Direction.h"
#include "case/contingency/CTGRecords.h"
#include "case/OPFSystem.h"
#include "case/YBus.h"
#include "network/CaseBuilder.h"
#include "network/buses/BusLoad.h"
#include "network/dc/DCTestCase.h"
#include "network/interfaces/InterfaceCase.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/interfaces/Nomogram.h"
#include "objects/GridLayoutContainer.h"
#include "objects/SGFieldList.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace case_list_services_test {

class InterfaceListTest : public test::InterfaceCaseTest {};

// A closed load of the six parts (per unit).
void Load(TBus* bus, float sp, float sq, float ip, float iq, float zp, float zq) {
  bus->AddLoad(new TBusLoad("1", 1, bus, bus->GetAreaNum(), bus->GetZoneNum(), sp, sq, ip, iq, zp, zq, 1, 1), false);
}

TEST_F(InterfaceListTest, LookUpsOfAnEmptyListAnswerNothing) {
  EXPECT_EQ(ps_.IndexOfInterfaceName("Any"), -1);
  EXPECT_EQ(ps_.GetInterfaceByIndex(-1), nullptr);
  EXPECT_EQ(ps_.GetInterfaceByIndex(0), nullptr);
  EXPECT_EQ(ps_.FindInterfaceJoining(Area(1), Area(2)), nullptr);
  EXPECT_EQ(ps_.IndexOfInterfaceObject(nullptr), -1);
  EXPECT_FALSE(ps_.AnyInterfaceHasContingencyElements(true));
  EXPECT_EQ(ps_.DeleteInterfacesWithoutElements(true), 0);
}

// Names differing in letter case and surrounding blanks are one interface; positions
// follow the sorted list; a look-alike object of the same name is not the case's.
TEST_F(InterfaceListTest, NamesPositionsAndObjects) {
  TInterface* beta = Add("Beta", 7);
  TInterface* alpha = Add("alpha");
  EXPECT_EQ(Add("ALPHA ", 9), alpha);
  EXPECT_EQ(ps_.InterfaceCount(), 2);
  EXPECT_EQ(alpha->GetNumber(), 9);
  EXPECT_EQ(alpha->GetListPosition(), 0);
  EXPECT_EQ(beta->GetListPosition(), 1);
  EXPECT_EQ(ps_.GetInterfaceByIndex(2), nullptr);
  EXPECT_EQ(ps_.IndexOfInterfaceObject(beta), 1);
  TInterface stranger(&ps_, 0, "Beta");
  EXPECT_EQ(ps_.IndexOfInterfaceObject(&stranger), -1);
  // A batch of additions renumbers once at its end.
  ps_.SetInterfaceRenumberOnAdd(false);
  TInterface* first = Add(" 0 first");
  EXPECT_EQ(first->GetListPosition(), 0);
  EXPECT_EQ(alpha->GetListPosition(), 0);
  ps_.SetInterfaceRenumberOnAdd(true);
  EXPECT_EQ(alpha->GetListPosition(), 1);
  EXPECT_EQ(beta->GetListPosition(), 2);
  // Renamed, it is found under its new name only and the list stays sorted.
  ps_.RenameInterface(first, "zeta");
  EXPECT_EQ(ps_.FindInterfaceByName("ZETA"), first);
  EXPECT_EQ(ps_.FindInterfaceByName("0 first"), nullptr);
  EXPECT_EQ(ps_.GetInterfaceByIndex(2), first);
}

TEST_F(InterfaceListTest, DeletingReturnsTheNeighbourToShow) {
  TInterface* a = Add("A");
  TInterface* b = Add("B");
  TInterface* c = Add("C");
  TInterface* gone = c;
  EXPECT_EQ(ps_.DeleteInterface(gone, false), b);
  EXPECT_EQ(gone, nullptr);
  gone = a;
  EXPECT_EQ(ps_.DeleteInterface(gone, false), b);
  gone = b;
  EXPECT_EQ(ps_.DeleteInterface(gone, false), nullptr);
}

// Deleting empty interfaces refreshes the grid forms once; deleting none refreshes nothing.
TEST_F(InterfaceListTest, DeletingEmptyInterfacesRefreshesTheGridFormsOnce) {
  struct TCountingNotices : IKyDisplayNotices {
    void RefreshAllGridForms() override { ++refreshes; }
    int refreshes = 0;
  } notices;
  IKyDisplayNotices* previous = SetKyDisplayNotices(&notices);
  Add("Empty one");
  Add("Empty two");
  EXPECT_EQ(ps_.DeleteInterfacesWithoutElements(false), 2);
  EXPECT_EQ(notices.refreshes, 1);
  EXPECT_EQ(ps_.DeleteInterfacesWithoutElements(false), 0);
  EXPECT_EQ(notices.refreshes, 1);
  SetKyDisplayNotices(previous);
}

// Only interfaces without elements go, last first, with one line each and a count.
TEST_F(InterfaceListTest, InterfacesWithoutElementsAreDeleted) {
  TInterface* ties = Add("Ties");
  ties->AddElement(KyIntElemArea, Area(1), Area(2), false, true, 1.0F);
  Add("Empty one");
  Add("Empty two");
  log_.Clear();
  EXPECT_EQ(ps_.DeleteInterfacesWithoutElements(true), 2);
  EXPECT_EQ(ps_.InterfaceCount(), 1);
  EXPECT_EQ(log_.Count("Empty"), 2);
  EXPECT_EQ(log_.lines.size(), 3U);
  log_.Clear();
  EXPECT_EQ(ps_.DeleteInterfacesWithoutElements(true), 0);
  EXPECT_TRUE(log_.lines.empty());
  // The interface between two areas is found from either side.
  EXPECT_EQ(ps_.FindInterfaceJoining(Area(2), Area(1)), ties);
  EXPECT_EQ(ps_.FindInterfaceJoining(Area(1), Area(3)), nullptr);
}

TEST_F(InterfaceListTest, ContingencyElementsInForce) {
  TInterface* i = Add("Outage");
  i->AddElement(KyIntElemBranch, l12_, nullptr, false, true, 1.0F);
  EXPECT_FALSE(ps_.AnyInterfaceHasContingencyElements(false));
  // Opening a closed branch is in force.
  i->AddElement(KyIntElemBranchOpen, l23_, nullptr, false, true, 1.0F);
  i->SetContingentFlowsComputed(true);
  EXPECT_TRUE(ps_.AnyInterfaceHasContingencyElements(true));
  EXPECT_FALSE(i->GetContingentFlowsComputed());
  i->SetVisitMark(3);
  ps_.PrepareInterfaceContingencyElements(true);
  EXPECT_EQ(i->GetVisitMark(), 0);
}

// Freeing the list takes every interface and the nomograms with it; an empty case stays
// empty.
TEST_F(InterfaceListTest, FreeingTheListLeavesNoInterfaceOrNomogram) {
  ps_.FreeInterfaceList();
  Add("Ties")->AddElement(KyIntElemArea, Area(1), Area(2), false, true, 1.0F);
  Add("Other");
  ps_.AddNomogram(std::make_unique<TNomogram>("N", &ps_));
  ps_.FreeInterfaceList();
  EXPECT_EQ(ps_.InterfaceCount(), 0);
  EXPECT_EQ(ps_.NomogramCount(), 0);
  EXPECT_EQ(ps_.FindInterfaceByName("Ties"), nullptr);
  EXPECT_NE(Add("Again"), nullptr);
}

// A contingency is found by its description whatever the case of its letters; the beginning
// of a description does not match, and a case without contingencies finds none.
TEST(CaseServicesTest, ContingenciesAreFoundByTheirWholeDescription) {
  TOPFSystem ps("Contingencies");
  EXPECT_EQ(ps.FindContingencyByDescription("Lose Line"), nullptr);
  EXPECT_FALSE(ps.HasCTGSet());
  TCtgRec* line = ps.CTGSet().Add(std::make_unique<TCtgRec>("Lose Line 5", &ps));
  TCtgRec* unit = ps.CTGSet().Add(std::make_unique<TCtgRec>("Lose Unit", &ps));
  for (const auto& [name, expected] : std::vector<std::pair<std::string, TCtgRec*>>{
           {"lose line 5", line}, {"LOSE UNIT", unit}, {"Lose Line", nullptr}, {"Lose Line 55", nullptr}})
    EXPECT_EQ(ps.FindContingencyByDescription(name), expected) << name;
  // A record read by its key finds the contingency the same way and makes no second one.
  TKyKeyLayout keys;
  keys.Class = &TCtgRec::StaticClass();
  keys.KeyCount = 1;
  keys.KeyPositions[0] = 0;
  std::string error;
  bool created = true;
  std::uint8_t mode = KyCreateWithoutAsking;
  EXPECT_EQ(ps.FindOrCreateObject(keys, {" lose unit "}, error, created, mode), unit);
  EXPECT_FALSE(created);
  EXPECT_EQ(ps.CTGSet().Count(), 2);
}

// Groups kept in name order; directions replaced by their ends; look-ups by name.
TEST_F(InterfaceListTest, GroupAndDirectionLists) {
  TOPFSystem ps("Lists");
  std::vector<int> at;
  for (const char* name : {"b", "A", "c"}) at.push_back(ps.AddInjectionGroup(std::make_unique<TInjectionGroup>(name, &ps)));
  EXPECT_EQ(at, (std::vector<int>{0, 0, 2}));
  int selected = -2;
  EXPECT_EQ(ps.InjectionGroupNames(" B ", selected), (std::vector<std::string>{"A", "b", "c"}));
  EXPECT_EQ(selected, 1);
  EXPECT_NE(ps.FindInjectionGroupByName("C"), nullptr);
  for (int k = 0; k < 3; ++k) ps.GetInjectionGroup(k)->SetScalingSelected(true);
  EXPECT_EQ(ps.CountScalingSelectedGroups(), 3);
  ps.KeepFirstScalingSelectedGroup();
  EXPECT_EQ(ps.CountScalingSelectedGroups(), 1);
  EXPECT_TRUE(ps.GetInjectionGroup(0)->GetScalingSelected());

  EXPECT_EQ(ps_.MaxDirectionNumber(), 0);
  ps_.AddDirection(std::make_unique<TDirection>("YX", &ps_, true, Area(1), Area(2), 4));
  TDirection* xy = ps_.AddDirection(std::make_unique<TDirection>("XY", &ps_, true, Area(2), Area(1), 2));
  TDirection* other = ps_.AddDirection(std::make_unique<TDirection>("Other", &ps_, true, Area(3), Area(1), 2));
  EXPECT_EQ(ps_.DirectionCount(), 2);
  EXPECT_EQ(ps_.MaxDirectionNumber(), 2);
  int index = -1;
  EXPECT_EQ(ps_.FindDirectionByName("XY", index), xy);
  EXPECT_EQ(ps_.FindDirectionByName("xy", index), nullptr);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(TPowerSystem::CompareDirections(*other, *xy), -1);
  EXPECT_EQ(TPowerSystem::CompareDirections(*xy, *xy), 0);
  EXPECT_EQ(ps_.DirectionNames(other, selected), (std::vector<std::string>{"XY", "Other"}));
  EXPECT_EQ(selected, 1);
  xy->SetProcessed(true);
  ps_.ResetDirectionResults();
  EXPECT_FALSE(xy->GetProcessed());
  ps_.FreeDirections();
  EXPECT_EQ(ps_.DirectionCount(), 0);
}

TEST(CaseServicesTest, DescriptionAndCaseSpecificFields) {
  TOPFSystem ps("Services");
  ps.Description() = {"One line"};
  EXPECT_EQ(ps.GetCaseDescriptionText(), "One line");
  ps.Description().push_back("Two");
  EXPECT_EQ(ps.GetCaseDescriptionText(), "One line\r\nTwo");
  ps.AddNomogram(std::make_unique<TNomogram>("N", &ps));
  // The PV interface split fields are offered only with "COI", "PDCI" and multi-terminal DC.
  auto fields = [&ps] {
    TSGFieldList list;
    for (const std::uint16_t f : {1, 1077, 1078, 1080}) list.AddField(f, 0);
    ps.RemoveCaseSpecificFields(list);
    return list.Count();
  };
  EXPECT_EQ(fields(), 1);
  ps.AddInterface(std::make_unique<TInterface>(&ps, 1, " coi"));
  ps.AddInterface(std::make_unique<TInterface>(&ps, 2, "PDCI"));
  EXPECT_FALSE(ps.HasCOIConfiguration());
  test::AddTestBus(ps, 1);
  test::AddTestBus(ps, 2);
  test::AddRecord(ps, KyMTDCModePower, 2);
  EXPECT_TRUE(ps.HasCOIConfiguration());
  EXPECT_EQ(fields(), 4);
  std::string text;
  EXPECT_EQ(TPowerSystem::FormatMoney(8, 2, text, 12.345), 8);
  EXPECT_EQ(text, "   12.35");
  EXPECT_EQ(TPowerSystem::FormatMoney(2, 1, text, -1234.5), 7);
  EXPECT_EQ(text, "-1234.5");
  ps.FreeInterfaceData();
}

// Column k of the impedance matrix is column k of the inverse of the admittance matrix; a
// vector holding earlier results is overwritten.
TEST(CaseServicesTest, ImpedanceColumnInvertsTheAdmittances) {
  TOPFSystem ps("Z");
  for (int k = 1; k <= 4; ++k) test::AddTestBus(ps, k, test::TTestBus().WithShunt(0.05F, -0.2F));
  auto bus = [&ps](int n) { return ps.GetBusByNumber(n); };
  test::AddTestLine(ps, bus(1), bus(2), 0.02, 0.1, 0.02);
  test::AddTestLine(ps, bus(2), bus(3), 0.01, 0.2, 0.0);
  test::AddTestLine(ps, bus(3), bus(4), 0.03, 0.15, 0.04);
  test::AddTestLine(ps, bus(4), bus(1), 0.02, 0.12, 0.0);
  const TYBus* y = ps.BuildYBus(true);
  ASSERT_TRUE(y);
  std::vector<double> z(20, 99.0);
  ASSERT_TRUE(TPowerSystem::ComputeImpedanceColumn(z, *bus(3), *y, ps));
  ASSERT_EQ(z.size(), 9U);
  // Y z = unit current at bus 3.
  for (int i = 1; i <= 4; ++i) {
    std::complex<double> current = 0;
    for (const TYBusEntry* e : y->Entries(i))
      current += std::complex<double>(e->G, e->B) *
                 std::complex<double>(z[static_cast<std::size_t>(e->Column)], z[static_cast<std::size_t>(4 + e->Column)]);
    EXPECT_NEAR(current.real(), i == 3 ? 1.0 : 0.0, 1e-9) << i;
    EXPECT_NEAR(current.imag(), 0.0, 1e-9) << i;
  }
}

// The buses whose loads the solution reduces at low voltage.
TEST(CaseServicesTest, ReducedLoadBuses) {
  TOPFSystem ps("Reduced");
  TSolutionOptionsScope scope;
  scope.Values().MinVoltSLoad = 0.7F;
  scope.Values().MinVoltILoad = 0.5F;
  const double v[] = {0.6, 0.4, 0.4, 0.6, 0.3};
  for (int k = 1; k <= 5; ++k) test::AddTestBus(ps, k, test::TTestBus().AtVoltage(v[k - 1]));
  auto bus = [&ps](int n) { return ps.GetBusByNumber(n); };
  Load(bus(1), 0.5F, 0.1F, 0, 0, 0, 0);        // below the power limit
  Load(bus(2), 0.5F, 0.1F, 0.2F, 0.0F, 0, 0);  // below both, both kinds
  Load(bus(3), 0, 0, 0, 0, 0.5F, 0.1F);        // impedance only
  Load(bus(4), 0, 0, 0.3F, 0, 0, 0);           // current, above its limit
  Load(bus(5), 0.5F, 0, 0, 0, 0, 0);
  bus(5)->SetDisconnectedState();
  std::vector<TBus*> list;
  bool current = true;
  bool power = false;
  ps.ListReducedLoadBuses(list, current, power);
  EXPECT_EQ(list, (std::vector<TBus*>{bus(1), bus(2)}));
  EXPECT_TRUE(current);
  EXPECT_TRUE(power);
  // Under the DC approximation (the solution's option snapshot) nothing is listed.
  scope.Values().DCPFMode = true;
  ps.ListReducedLoadBuses(list, current, power);
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(current || power);
}

}  // namespace case_list_services_test
}  // namespace ky
