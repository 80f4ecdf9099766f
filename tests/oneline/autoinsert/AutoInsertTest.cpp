// The automatic insertion of branches, generators, loads and switched shunts next to bus and
// substation symbols placed by the test: one linked symbol per element, styled by its voltage
// level, with stubs in the bays of bus symbols, no second copy on a second run, one undo step;
// and the reset of stub locations.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "oneline/GraphicObject.h"
#include "oneline/Polyline.h"
#include "oneline/ScreenLayer.h"
#include "oneline/autoinsert/AutoInsert.h"
#include "network/groups/Substation.h"
#include "oneline/autoinsert/AutoInsertDialogValues.h"
#include "network/groups/Area.h"
#include "network/interfaces/Interface.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CaseMSLinePie.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {
namespace {

// Runs the insertion and reset commands on real windows over cases built in memory or read from a
// shared file, then reads the results back from the window's object list, mostly by the record
// each symbol is linked to. A test first fills the case, then opens the window on it, places and
// links bus symbols, and last runs a command. The settings and default drawing values are global,
// so the fixture resets them before and after each test. Derived fixtures add branches, lines and
// loads drawn by the test, and an undo is checked by comparing object lists and coordinates.
class AutoInsertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterCasePieClasses();
    ResetAutoInsertSettings();
    ResetDefaultDrawingValues();
  }
  void TearDown() override {
    ResetAutoInsertSettings();
    ResetDefaultDrawingValues();
  }
  void OpenWindow() {
    RegisterCaseOnelineRecords();
    // The window gets a plain pointer to the case, so the case must outlive it. A second call
    // replaces the window, and symbols placed in the former one must not be used any more.
    window_ = std::make_unique<TKyForm>(std::array<float, 4>{0, 1000, 0, 1000}, ps_.get());
  }
  // A horizontal bus symbol of width 20 at (x, y), linked to its bus.
  TBusObject* PlaceBus(std::int32_t number, double x, double y) {
    auto* symbol = new TBusObject(window_.get(), KyObjectModeIdle, number, x, y, 1, 20, 1, 1, 0);
    window_->Objects().Add(symbol, false);
    symbol->LinkObject();
    // Tests read the symbol's box from XMIN to YMAX, so it is brought up to date after the symbol
    // is linked.
    symbol->SetPokeRegion();
    return symbol;
  }
  void AddBus(int number, float kV) {
    // The name is "B" and the number; the flow object test relies on it when it expects "B1" and
    // "B2".
    ps_->InsertBus(new TBus(ps_.get(), "B" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0, 0.0, kV, 0, 0),
                   false);
  }
  // A fresh case of buses 1 and 2 at 138 kV, every level drawing stubs of the size.
  void NewTwoBusCase(const char* stubSize) {
    // The window goes first because it points into the case replaced below. The defaults are reset
    // before the stub size is written, since a reset afterwards would bring the factory sizes
    // back.
    window_.reset();
    ResetDefaultDrawingValues();
    SetStubSizes(stubSize);
    ps_ = std::make_unique<TOPFSystem>("Two buses");
    AddBus(1, 138);
    AddBus(2, 138);
  }
  // A branch that is no bus tie.
  void AddLine(int from, int to) {
    auto* branch = new TTRLine(ps_->GetBusByNumber(from), ps_->GetBusByNumber(to), "1", 1, 0);
    // With a reactance of 0.1 the branch lies far above the default bus tie limit of 0.0001, so it
    // is drawn with stubs where its level has them.
    branch->SetElectricalData(TBranchRatings{}, 1, 0.01, 0.1, 0, 1, 0);
    // A failed assertion leaves only this helper; the calling test runs on without the branch.
    ASSERT_TRUE(ps_->InsertBranch(branch));
  }
  // The stub size of every line and transformer level ("none" for no stubs).
  static void SetStubSizes(const char* size) {
    TDDObjectOptionList& lines = KyDefaultDrawingValues().GetList(TDDKind::LineXFMR);
    // This changes the global defaults for all levels of the list, so it has to run after a reset
    // of the defaults and before the command that draws.
    for (int i = 0; i < lines.Count(); ++i) lines.GetOption(i)->PutData(KyDDFieldStubSize, size, 0);
  }
  // The distance of a point to the box of a symbol (0 on it).
  static double DistanceTo(const TPokeObject& symbol, double x, double y) {
    return DistancePointToRect({x, y}, symbol.XMIN, symbol.YMIN, symbol.XMAX, symbol.YMAX);
  }
  // The pointers come in the order of the window's list. Two equal results therefore mean the same
  // objects in the same order, which is how the tests tell a complete undo from one that merely
  // restores the count.
  std::vector<TScreenObject*> ObjectList() const {
    std::vector<TScreenObject*> list;
    window_->Objects().ForEach([&](TScreenObject* o) { list.push_back(o); });
    return list;
  }
  // Collects symbols of the class and of classes derived from it, keyed by their linked record. A
  // multimap is used so that a second symbol of one record shows as a count of 2 instead of
  // replacing the first. The keys are pointers, so the order of the entries means nothing.
  template <class T>
  std::multimap<const TKyObject*, T*> LinkedSymbols() const {
    std::multimap<const TKyObject*, T*> found;
    window_->Objects().ForEach([&](TScreenObject* o) {
      if (auto* symbol = dynamic_cast<T*>(o)) found.emplace(symbol->GetLinkedObject(), symbol);
    });
    return found;
  }
  // Styled by its level: drawing a copy with the level's defaults changes nothing.
  static void ExpectStyledLike(const TScreenObject& symbol, double kV) {
    std::unique_ptr<TScreenObject> expected = symbol.CreateCopy();
    // The comparison goes through the same function that applies defaults, so no colour or size
    // has to be written into the tests; the kV picks the level.
    KyDefaultDrawingValues().ApplyDefaults(*expected, kV);
    EXPECT_EQ(symbol.GetColor(), expected->GetColor()) << "at " << kV << " kV";
    EXPECT_EQ(symbol.Thickness, expected->Thickness) << "at " << kV << " kV";
    // Width and height exist only on graphic objects. The copy has the class of its original, so
    // once this cast succeeds the plain cast of the copy holds too.
    if (const auto* graphic = dynamic_cast<const TGraphicObject*>(&symbol)) {
      const auto& drawn = static_cast<const TGraphicObject&>(*expected);
      EXPECT_DOUBLE_EQ(graphic->Width, drawn.Width) << "at " << kV << " kV";
      EXPECT_DOUBLE_EQ(graphic->Height, drawn.Height) << "at " << kV << " kV";
    }
  }

  // Declared before the window on purpose: members are destroyed in reverse order, so the window
  // goes while the case it points to still exists.
  std::unique_ptr<TOPFSystem> ps_ = std::make_unique<TOPFSystem>("Auto insert");
  std::unique_ptr<TKyForm> window_;
};

TEST_F(AutoInsertTest, SharedCaseGetsOneStyledSymbolPerElementOnceAndUndoesInOneStep) {
  const std::string path = test::SharedDataFolder() + "/cases/raw/mp_case118_v33.raw";
  ASSERT_TRUE(test::SharedDataFile(path));
  int warnings = 0;
  std::string error;
  ASSERT_TRUE(ReadPTIRawCaseFile(path, nullptr, 0, *ps_, nullptr, warnings, error)) << error;
  OpenWindow();
  std::map<const TBus*, TBusObject*> busSymbols;
  // Slots count from 1.
  for (int slot = 1; slot <= ps_->BusCount(); ++slot) {
    TBus* bus = ps_->GetBus(slot);
    // Twelve symbols to a row, 40 apart both ways: slot 11 stands at (440, 0), slot 12 at (0, 40)
    // and slot 13 at (40, 40). With a width of 20 the symbols start out clear of their neighbours.
    busSymbols[bus] = PlaceBus(bus->GetBusNum(), 40.0 * (slot % 12), 40.0 * (slot / 12));
  }
  const std::vector<TScreenObject*> before = ObjectList();
  std::map<const TBusObject*, std::pair<double, double>> extents;
  // Making room for bays can widen a bus symbol, so its extent is kept to show that the undo
  // narrows it again. The object list alone wouldn't reveal that.
  for (auto [bus, symbol] : busSymbols) extents[symbol] = {symbol->XMIN, symbol->XMAX};

  const TAutoInsertCounts counts = AutoInsertAll(*window_);
  EXPECT_GT(counts.Levels, 0);

  int branches = 0, steppingTransformers = 0;
  const auto lines = LinkedSymbols<TACLineGenericObject>();
  for (const TTRLine* branch = ps_->FirstBranch(); branch; branch = branch->NextBranch(), ++branches) {
    // A count of 0 would be a branch left out and 2 a branch drawn twice.
    ASSERT_EQ(lines.count(branch), 1u) << branch->GetFromBus()->GetBusNum() << "-" << branch->GetToBus()->GetBusNum();
    const TACLineGenericObject& symbol = *lines.find(branch)->second;
    EXPECT_EQ(dynamic_cast<const TTransformerObject*>(&symbol) != nullptr, branch->IsTransformer());
    const TBusObject* from = busSymbols.at(branch->GetFromBus());
    const TBusObject* to = busSymbols.at(branch->GetToBus());
    // The factory levels draw stubs; bus ties go straight between the centres.
    const TLine& body = *symbol.GetLineBody();
    // The test asks the same rule as the insertion, with the limit now in the settings. A tie has
    // just its two ends; another branch has four vertices: bus, end of stub, end of stub, bus.
    const bool busTie = IsBusTie(branch->IsTransformer(), branch->IsSeriesCap(), branch->GetR(), branch->GetX(),
                                 KyAutoInsertSettings().BusTieMaxImp);
    ASSERT_EQ(body.VertexCount(), busTie ? 2 : 4);
    const TLinePoint first = body.Vertices.front(), last = body.Vertices.back();
    // Measured against the box as it is after the run, so a bus that grew for its bays must still
    // hold the lines placed earlier.
    EXPECT_EQ(DistanceTo(*from, first.X, first.Y), 0);
    EXPECT_EQ(DistanceTo(*to, last.X, last.Y), 0);
    EXPECT_EQ(symbol.GetAnchorObject(), from);
    EXPECT_EQ(symbol.GetSecondAnchorObject(), to);
    // A branch is styled by the lower of its two voltages; for 345 to 138 kV that is the 138 kV
    // level.
    const double lowKV = std::min(branch->GetFromBus()->GetNomVolt(), branch->GetToBus()->GetNomVolt());
    const double highKV = std::max(branch->GetFromBus()->GetNomVolt(), branch->GetToBus()->GetNomVolt());
    ExpectStyledLike(symbol, lowKV);
    // With equal voltages both sides share a level and the two colours would prove nothing, so
    // only stepping transformers are looked at.
    if (branch->IsTransformer() && highKV != lowKV) {  // the colour of each side's level
      ++steppingTransformers;
      EXPECT_EQ(symbol.GetColor(), LineLevelValue(KyDefaultDrawingValues(), KyDDFieldColor, lowKV, -1));
      EXPECT_EQ(symbol.SecondColor, LineLevelValue(KyDefaultDrawingValues(), KyDDFieldColor, highKV, -1));
    }
  }
  EXPECT_EQ(counts.Branches, branches);
  // Guards against an empty check: without a stepping transformer in the case, the colour
  // comparisons above would never have run.
  EXPECT_GT(steppingTransformers, 0);
  // Pies and breakers stay on their lines while later bays move the stubs they sit on.
  int onLines = 0, offLines = 0;
  window_->Objects().ForEach([&](TScreenObject* o) {
    if (!dynamic_cast<TCBObject*>(o) && !dynamic_cast<TLinePieChartObject*>(o)) return;
    // The cast gives null for a missing anchor as well as for an anchor that is no line; both
    // count as off the line below.
    const auto* line = dynamic_cast<const TACLineGenericObject*>(o->GetAnchorObject());
    const auto& poke = static_cast<const TPokeObject&>(*o);
    const bool on = line && line->GetLineBody()->GetNearestPoint(poke.GetCenterX(), poke.GetCenterY()).Distance < 1e-9;
    ++(on ? onLines : offLines);
  });
  EXPECT_EQ(offLines, 0);
  EXPECT_EQ(onLines, counts.Pies + counts.Breakers);

  // Devices: one symbol each, on its bus's symbol, the devices of one kind at a bus at
  // distinct points within the bus.
  std::map<std::pair<const TScreenObject*, std::string>, std::set<double>> placesAtBus;
  // Takes the map as auto because its symbol type differs for each kind of device. A failed
  // assertion in here ends the check of this one device and not the test.
  const auto checkDevice = [&](const auto& symbols, const TPSShuntObject& record, const char* kind) {
    ASSERT_EQ(symbols.count(&record), 1u) << kind << " at " << record.GetBus()->GetBusNum();
    const TScreenObject& symbol = *symbols.find(&record)->second;
    const TBusObject* bus = busSymbols.at(record.GetBus());
    EXPECT_EQ(symbol.GetAnchorObject(), bus);
    // Strictly inside, so a device on the very end of the bar fails.
    EXPECT_GT(symbol.X, bus->XMIN);
    EXPECT_LT(symbol.X, bus->XMAX);
    // The insertion reports false when a device of this kind already stands at the same x on this
    // bus. The extra parentheses keep the macro from splitting its argument at the comma in the
    // braces.
    EXPECT_TRUE((placesAtBus[{bus, kind}].insert(symbol.X).second)) << kind << " at " << record.GetBus()->GetBusNum();
    ExpectStyledLike(symbol, record.GetBus()->GetNomVolt());
  };
  const auto gens = LinkedSymbols<TGenGenericObject>();
  const auto loads = LinkedSymbols<TLoadGenericObject>();
  const auto shunts = LinkedSymbols<TSwitchedShuntGenericObject>();
  int loadCount = 0, shuntCount = 0;
  for (int slot = 1; slot <= ps_->GenCount(); ++slot) checkDevice(gens, *ps_->GetGen(slot), "generator");
  for (int slot = 1; slot <= ps_->BusCount(); ++slot) {
    const TBus* bus = ps_->GetBus(slot);
    // The comma operator counts each load after its check, which gives an independent total to
    // hold against the counts of the command.
    for (const TBusLoad* load : bus->Loads()) checkDevice(loads, *load, "load"), ++loadCount;
    // Switched shunts count from 0 within their bus, unlike the slots of buses and generators.
    for (int i = 0; i < bus->SwitchedShuntCount(); ++i) checkDevice(shunts, *bus->GetSwitchedShunt(i), "shunt"), ++shuntCount;
  }
  EXPECT_EQ(counts.Generators, ps_->GenCount());
  EXPECT_EQ(counts.Loads, loadCount);
  EXPECT_EQ(counts.SwitchedShunts, shuntCount);
  EXPECT_GT(loadCount, 0);
  // Holds only if each object added, pies, breakers and fields among them, is part of the total.
  EXPECT_EQ(static_cast<int>(ObjectList().size()), static_cast<int>(before.size()) + counts.Total());

  window_->UndoLastGroup();
  EXPECT_EQ(ObjectList(), before);
  for (auto [symbol, extent] : extents) {
    EXPECT_DOUBLE_EQ(symbol->XMIN, extent.first);
    EXPECT_DOUBLE_EQ(symbol->XMAX, extent.second);
  }

  // Again, then a second run that finds everything drawn.
  EXPECT_EQ(AutoInsertAll(*window_).Total(), counts.Total());
  const std::size_t drawn = ObjectList().size();
  // Elements are recognised as drawn by their linked symbols, so the repeated run adds nothing,
  // not even pies or breakers.
  EXPECT_EQ(AutoInsertAll(*window_).Total(), 0);
  EXPECT_EQ(ObjectList().size(), drawn);
}

// A relink of the diagram: every bus refers to its own symbol there, else to the first symbol
// of its substation (which collected its symbols meanwhile); buses of no symbol to none.
TEST_F(AutoInsertTest, ARelinkGivesEachBusItsOwnSymbolOrElseItsSubstationsFirst) {
  // Five situations in one case: buses 1 and 2 have only their substation's symbol, 3 has that and
  // its own, 4 has its own and no substation, and 5 has no symbol at all.
  for (int number : {1, 2, 3, 4, 5}) AddBus(number, 138);
  TSubstation* seven = ps_->AddSubstation(nullptr, 7, "", "Seven");
  for (int number : {1, 2, 3})
    ps_->SetBusSubstation(ps_->GetBusByNumber(number), seven, TPowerSystem::KyEmptiedSubstationKeep);
  OpenWindow();
  // Two symbols of one substation, deliberately not linked here: the relink has to find them and
  // settle on the first in the list.
  for (const double y : {0.0, 60.0}) window_->Objects().Add(new TSubstationObject(window_.get(), 7, 0, y, 20, 40), false);
  const TScreenObject* first = window_->Objects().First()->Item;
  const TBusObject* three = PlaceBus(3, 0, 100);
  const TBusObject* four = PlaceBus(4, 200, 0);
  // Bus 5 is made to point at bus 4's symbol. A relink that only sets references and clears none
  // would leave it there.
  ps_->GetBusByNumber(5)->SetDiagramSymbol(const_cast<TBusObject*>(four));  // a stale reference
  window_->RelinkAllObjects();
  EXPECT_EQ(ps_->GetBusByNumber(1)->GetDiagramSymbol(), first);
  EXPECT_EQ(ps_->GetBusByNumber(2)->GetDiagramSymbol(), first);
  EXPECT_EQ(ps_->GetBusByNumber(3)->GetDiagramSymbol(), three);
  EXPECT_EQ(ps_->GetBusByNumber(4)->GetDiagramSymbol(), four);
  EXPECT_EQ(ps_->GetBusByNumber(5)->GetDiagramSymbol(), nullptr);
  // The list that collected the substation's symbols serves the relink alone and must be gone when
  // it ends.
  EXPECT_EQ(seven->DisplayList(), nullptr);
}

TEST_F(AutoInsertTest, ASubstationSymbolStandsForItsBusesThatHaveNoBusSymbol) {
  // Buses 1 to 3 in one substation drawn as an ellipse; buses 3 and 4 have bus symbols.
  for (int number : {1, 2, 3, 4}) AddBus(number, 138);
  TSubstation* seven = ps_->AddSubstation(nullptr, 7, "", "Seven");
  for (int number : {1, 2, 3})
    ps_->SetBusSubstation(ps_->GetBusByNumber(number), seven, TPowerSystem::KyEmptiedSubstationKeep);
  // One branch for each situation: 1-2 has both ends in the substation symbol, 2-4 runs from that
  // symbol to a bus symbol, and 3-4 joins two bus symbols although bus 3 belongs to the
  // substation.
  for (auto [from, to] : {std::pair{1, 2}, std::pair{2, 4}, std::pair{3, 4}}) AddLine(from, to);
  ps_->InsertGen(new TGen("1", ps_->GetBusByNumber(1), 1, 0, 100, -50, 50, 1.0F, 0, 10));
  ps_->GetBusByNumber(2)->AddLoad(new TBusLoad("1", 1, ps_->GetBusByNumber(2), 1, 1, 0.1F, 0.05F, 0, 0, 0, 0, 1, 1),
                                  false);
  OpenWindow();
  auto* substation = new TSubstationObject(window_.get(), 7, 0, 0, 20, 40);
  // Style 1 makes the symbol an ellipse, matching the shape 1 passed to BusOutlineY further down.
  substation->Style = 1;
  window_->Objects().Add(substation, false);
  substation->LinkObject();
  substation->SetPokeRegion();
  const TBusObject* three = PlaceBus(3, 0, 100);
  const TBusObject* four = PlaceBus(4, 200, 0);

  const TAutoInsertCounts counts = AutoInsertAll(*window_);
  EXPECT_EQ(counts.Branches, 2) << "1-2 lies inside the substation";
  // Branch 3-4 gets one at each end and 2-4 one at bus 4, which makes three.
  EXPECT_EQ(counts.Breakers, 3) << "none at the substation's end";
  std::map<std::pair<int, int>, const TACLineGenericObject*> drawn;
  // Keyed by the bus numbers stored in the symbol, from first, so the test can pick a branch by
  // its ends.
  for (auto [record, symbol] : LinkedSymbols<TACLineGenericObject>()) drawn[{symbol->FromBus, symbol->ToBus}] = symbol;
  const TACLineGenericObject* fromSubstation = drawn[std::pair{2, 4}];
  const TACLineGenericObject* fromBus = drawn[std::pair{3, 4}];
  // Looking up a missing pair above inserts a null pointer, so this has to pass before either
  // symbol is used.
  ASSERT_TRUE(fromSubstation && fromBus);
  EXPECT_EQ(fromSubstation->GetAnchorObject(), substation);
  EXPECT_EQ(fromSubstation->GetSecondAnchorObject(), four);
  EXPECT_EQ(fromBus->GetAnchorObject(), three) << "the bus symbol before its substation's";
  const TLinePoint start = fromSubstation->GetLineBody()->Vertices.front();
  EXPECT_NEAR(start.X, substation->GetCenterX(), 1e-9) << "an ellipse's branches start at its centre";
  EXPECT_NEAR(start.Y, substation->GetCenterY(), 1e-9);

  // Devices follow the ellipse: the generator on its lower half, the load on its upper.
  const auto onOutline = [&](const TScreenObject& device, int edge) {
    EXPECT_EQ(device.GetAnchorObject(), substation);
    EXPECT_NEAR(device.Y,
                BusOutlineY(1, substation->XMIN, substation->YMIN, substation->XMAX, substation->YMAX, edge, device.X),
                1e-9);
  };
  const auto gens = LinkedSymbols<TGenGenericObject>();
  const auto loads = LinkedSymbols<TLoadGenericObject>();
  ASSERT_EQ(gens.size(), 1u);
  ASSERT_EQ(loads.size(), 1u);
  onOutline(*gens.begin()->second, 1);
  onOutline(*loads.begin()->second, 2);
  EXPECT_LT(gens.begin()->second->Y, loads.begin()->second->Y);
}

TEST_F(AutoInsertTest, ASelectedSubstationSymbolTakesPartForItsBusesAlone) {
  // Buses 1 and 2 in substation 7, drawn as one symbol; bus 3 has a bus symbol. A generator at
  // each bus; only the substation symbol is selected.
  for (int number : {1, 2, 3}) AddBus(number, 138);
  TSubstation* seven = ps_->AddSubstation(nullptr, 7, "", "Seven");
  for (int number : {1, 2})
    ps_->SetBusSubstation(ps_->GetBusByNumber(number), seven, TPowerSystem::KyEmptiedSubstationKeep);
  // Bus 3 gets a generator too, so that there is one to leave out.
  for (int number : {1, 2, 3})
    ps_->InsertGen(new TGen("1", ps_->GetBusByNumber(number), 1, 0, 100, -50, 50, 1.0F, 0, 10));
  OpenWindow();
  auto* substation = new TSubstationObject(window_.get(), 7, 0, 0, 20, 40);
  // The symbol is linked before the selection is read by the command, because the buses it stands
  // for come from its substation.
  window_->Objects().Add(substation, false);
  substation->LinkObject();
  substation->SetPokeRegion();
  PlaceBus(3, 200, 0);
  window_->Selection().Add(substation, false);
  KyAutoInsertSettings().AIUseOnlySelected = true;

  // One selected symbol yields two generators, as it stands for both of its buses; bus 3 has a
  // symbol but isn't selected.
  EXPECT_EQ(AutoInsertGenerators(*window_).Generators, 2);
  std::set<int> buses;
  for (const auto& [record, symbol] : LinkedSymbols<TGenGenericObject>()) {
    EXPECT_EQ(symbol->GetAnchorObject(), substation);
    buses.insert(static_cast<const TGen*>(record)->GetBus()->GetBusNum());
  }
  // A set, because the map is ordered by record address and would give the buses in no fixed
  // order.
  EXPECT_EQ(buses, (std::set<int>{1, 2}));
}

// Two buses of 138 kV, their bus symbols 100 apart, and one branch between them.
struct TBranchCase {
  const char* Name;
  double R, X;
  float Rating;
  bool OneBreaker;
  const char* StubSize;  // of every level
  bool TiesWithoutStubs;
  // Expected vertices of the line: 2 when it runs straight, 4 when it has a stub at each end.
  int Vertices;
  int Pies;
  std::vector<std::pair<int, double>> Breakers;  // segment and fraction along it
};

// New branch and device symbols get the default text fields of their class at their kV when
// the settings ask for them, inside the command's one undo step; without the setting none.
TEST_F(AutoInsertTest, NewSymbolsGetTheDefaultTextFieldsOfTheirLevel) {
  for (const bool insertFields : {true, false}) {
    SCOPED_TRACE(insertFields);
    // Each pass starts from a fresh case and fresh defaults, so the field lists changed by the
    // first pass don't carry over into the second.
    NewTwoBusCase("none");
    AddLine(1, 2);
    ps_->GetBusByNumber(2)->AddLoad(
        new TBusLoad("1", 1, ps_->GetBusByNumber(2), 1, 1, 0.10F, 0.05F, 0, 0, 0, 0, 1, 1), false);
    TDDAnaType lineField;
    lineField.FieldType = 1;
    lineField.Position = 3;
    lineField.TotalDigits = 6;
    // One field per level in place of the factory's.
    TDDAnaTypeList* linePositions =
        KyDefaultDrawingValues().GetList(TDDKind::LineXFMR).OptionForLevel(138)->GetFieldPositions();
    // The factory list is emptied first; otherwise its own fields would be inserted too and the
    // count of exactly 2 below couldn't hold.
    linePositions->Clear();
    linePositions->SetPosition(lineField);
    TDDAnaTypeList* loadPositions =
        KyDefaultDrawingValues().GetList(TDDKind::Load).OptionForLevel(138)->GetFieldPositions();
    loadPositions->Clear();
    // The load's field is a copy of the line's with another position, so both lists hold one field
    // each.
    TDDAnaType loadField = lineField;
    loadField.Position = 1;
    loadPositions->SetPosition(loadField);
    KyAutoInsertSettings().AIInsertTextFields = insertFields;
    OpenWindow();
    PlaceBus(1, 0, 0);
    PlaceBus(2, 100, 0);
    const std::vector<TScreenObject*> before = ObjectList();
    const TAutoInsertCounts counts = AutoInsertAll(*window_);
    // One field for the line and one for the load; buses were placed by the test and get none from
    // the command.
    EXPECT_EQ(counts.Fields, insertFields ? 2 : 0);
    const TTRLine* branch = ps_->FirstBranch();
    ASSERT_TRUE(branch);
    const auto lineFields = LinkedSymbols<TLineAnaObject>();
    const auto loadFields = LinkedSymbols<TLoadAnaObject>();
    EXPECT_EQ(lineFields.count(branch), insertFields ? 1u : 0u);
    EXPECT_EQ(loadFields.size(), insertFields ? 1u : 0u);
    for (const auto& [record, field] : lineFields) EXPECT_TRUE(field->GetAnchorObject()) << "anchored to its line";
    // A field left behind by the undo would show as an extra pointer in the list.
    window_->UndoLastGroup();
    EXPECT_EQ(ObjectList(), before) << "fields and symbols go in one step";
  }
}

TEST_F(AutoInsertTest, BusTiesPiesAndBreakersOfANewBranch) {
  const TBranchCase cases[] = {
      {"bus tie, one breaker", 0, 0.00005, 100, true, "none", true, 2, 0, {{0, 0.5}}},
      {"bus tie, two breakers", 0, 0.00005, 100, false, "none", true, 2, 0, {{0, 0.04}, {0, 0.96}}},
      {"line with a limit", 0.01, 0.1, 100, true, "none", true, 2, 1, {{0, 0.04}, {0, 0.96}}},
      {"line without limits", 0.01, 0.1, 0, true, "none", true, 2, 0, {{0, 0.04}, {0, 0.96}}},
      {"line with stubs", 0.01, 0.1, 100, true, "2", true, 4, 1, {{0, 0.5}, {2, 0.5}}},
      {"bus tie among stubs", 0, 0.00005, 100, true, "2", true, 2, 0, {{0, 0.5}}},
      {"bus tie with stubs", 0, 0.00005, 100, true, "2", false, 4, 0, {{1, 0.5}}},
  };
  for (const TBranchCase& c : cases) {
    SCOPED_TRACE(c.Name);
    NewTwoBusCase(c.StubSize);
    auto* branch = new TTRLine(ps_->GetBusByNumber(1), ps_->GetBusByNumber(2), "1", 1, 0);
    TBranchRatings ratings{};
    // The first rating is the limit that decides about the pie; the others stay 0 from the braces,
    // so a row with rating 0 has no limit at all.
    ratings[0] = c.Rating;
    branch->SetElectricalData(ratings, 1, c.R, c.X, 0, 1, 0);
    ASSERT_TRUE(ps_->InsertBranch(branch));
    OpenWindow();
    const TBusObject* from = PlaceBus(1, 0, 0);
    const TBusObject* to = PlaceBus(2, 100, 0);
    // Set after the window is opened and before the command, as the command reads the global
    // settings when it runs. They are written in each pass because a new case doesn't reset them.
    KyAutoInsertSettings().BusTieOneCB = c.OneBreaker;
    KyAutoInsertSettings().BusTieNoStubs = c.TiesWithoutStubs;

    const TAutoInsertCounts counts = AutoInsertLines(*window_);
    EXPECT_EQ(counts.Branches, 1);
    // A pie needs a limit and a branch that is no bus tie: the line with rating 100 gets one, the
    // tie with the same rating none.
    EXPECT_EQ(counts.Pies, c.Pies);
    const auto lines = LinkedSymbols<TACLineGenericObject>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.begin()->second->FromBusRef, ps_->GetBusByNumber(1)) << "flows and stubs know the from end";
    EXPECT_EQ(lines.begin()->second->ToBusRef, ps_->GetBusByNumber(2));
    const std::vector<TLinePoint>& v = lines.begin()->second->GetLineBody()->Vertices;
    // Checked before the segments are used as indexes below; segment 2 needs vertices 2 and 3.
    ASSERT_EQ(static_cast<int>(v.size()), c.Vertices);
    EXPECT_EQ(DistanceTo(*from, v.front().X, v.front().Y), 0);
    EXPECT_EQ(DistanceTo(*to, v.back().X, v.back().Y), 0);
    if (c.Vertices == 4) {  // a stub of the level's size at each end
      EXPECT_NEAR(std::hypot(v[1].X - v[0].X, v[1].Y - v[0].Y), 2, 1e-9);
      EXPECT_NEAR(std::hypot(v[3].X - v[2].X, v[3].Y - v[2].Y), 2, 1e-9);
    }
    std::vector<TScreenObject*> breakers;
    window_->Objects().ForEach([&](TScreenObject* o) {
      if (dynamic_cast<TCBObject*>(o)) breakers.push_back(o);
    });
    // The sizes must agree before the loop pairs the two lists by index. The pairing also fixes
    // the order: the breaker nearer the from bus comes first.
    ASSERT_EQ(breakers.size(), c.Breakers.size());
    for (std::size_t i = 0; i < breakers.size(); ++i) {
      // Segments count from 0 here. With stubs, the breakers of a line sit halfway along segments
      // 0 and 2, which are the stubs themselves, while the single breaker of a tie sits halfway
      // along segment 1, between them.
      const auto [segment, fraction] = c.Breakers[i];
      const TLinePoint a = v[static_cast<std::size_t>(segment)], b = v[static_cast<std::size_t>(segment) + 1];
      // The place is taken along the drawn segment: with a.X 10 and b.X 110, a fraction of 0.04
      // gives 14.
      EXPECT_NEAR(breakers[i]->X, a.X + (b.X - a.X) * fraction, 1e-9) << i;
      EXPECT_NEAR(breakers[i]->Y, a.Y + (b.Y - a.Y) * fraction, 1e-9) << i;
    }
  }
}

TEST_F(AutoInsertTest, SeriesSymbolsSitBetweenTheStubsAndReactorsDrawNarrower) {
  struct {
    const char* Name;
    bool Transformer;
    double X;
    const char* StubSize;
    // Counted from 1, unlike the breaker segments of the test before: with four vertices the
    // middle stretch is segment 2, and a line of two vertices has just segment 1.
    int Segment;
    float Gap;  // of a series capacitor
  } const cases[] = {
      {"transformer with stubs", true, 0.1, "2", 2, 0},
      {"transformer without stubs", true, 0.1, "none", 1, 0},
      {"series capacitor", false, 0.1, "2", 2, 0.3F},
      {"series reactor", false, -0.1, "2", 2, 0.15F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    NewTwoBusCase(c.StubSize);
    auto* branch = new TTRLine(ps_->GetBusByNumber(1), ps_->GetBusByNumber(2), "1", 1, 0);
    branch->SetElectricalData(TBranchRatings{}, 1, 0.01, c.X, 0, 1, 0);
    // The kind is set before the branch goes into the case and before the run, since it decides
    // the class of symbol drawn.
    if (c.Transformer)
      branch->SetIsTransformer(true);
    else
      branch->SetIsSeriesCap(true);
    ASSERT_TRUE(ps_->InsertBranch(branch));
    OpenWindow();
    PlaceBus(1, 0, 0);
    PlaceBus(2, 100, 0);
    ASSERT_EQ(AutoInsertLines(*window_).Branches, 1);
    const auto symbols = LinkedSymbols<TACLineSeriesGenericObject>();
    ASSERT_EQ(symbols.size(), 1u);
    const TACLineSeriesGenericObject& symbol = *symbols.begin()->second;
    EXPECT_EQ(symbol.SymbolSegment, c.Segment);
    // The gap is a property of capacitor symbols. A symbol without one must belong to a
    // transformer row, so a series branch drawn with the wrong class fails in the other arm.
    if (const auto* capacitor = dynamic_cast<const TSeriesCapacitorObject*>(&symbol))
      EXPECT_FLOAT_EQ(capacitor->Gap, c.Gap);
    else
      EXPECT_TRUE(c.Transformer);
  }
}

TEST_F(AutoInsertTest, DevicesOfOneKindSpreadAlongTheBusAtQuarters) {
  ps_->InsertBus(new TBus(ps_.get(), "B1", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), false);
  const auto addGen = [&](const char* id) {
    ps_->InsertGen(new TGen(id, ps_->GetBusByNumber(1), 1, 0, 100, -50, 50, 1.0F, 0, 10));
  };
  addGen("1");
  // With stubs the devices would take bays, whose places depend on the stub size; without them the
  // even spread along the bar can be worked out by hand.
  SetStubSizes("none");  // a bus without bays
  OpenWindow();
  const TBusObject* bus = PlaceBus(1, 0, 0);
  // Read once, before the first run; all later places are measured from this left edge and width.
  const double left = bus->XMIN, width = bus->XMAX - bus->XMIN;
  ASSERT_EQ(AutoInsertGenerators(*window_).Generators, 1);
  ASSERT_EQ(LinkedSymbols<TGenGenericObject>().size(), 1u);
  // The map is a temporary but holds only pointers, so the symbol stays valid after the map is
  // gone.
  TScreenObject* first = LinkedSymbols<TGenGenericObject>().begin()->second;
  const double alone = first->X;
  EXPECT_NEAR(alone, left + width / 2, 1e-9);

  // A second one moves it aside; the undo of that run puts it back where it stood alone.
  addGen("2");
  // One is inserted, yet two are placed: the existing symbol moves from the half to the first
  // third to share the bar evenly.
  EXPECT_EQ(AutoInsertGenerators(*window_).Generators, 1);
  EXPECT_NEAR(first->X, left + width / 3, 1e-9);
  // Takes the symbol of generator 2 away as well, while its record stays in the case. That is why
  // the next run inserts two, for generators 2 and 3.
  window_->UndoLastGroup();
  EXPECT_DOUBLE_EQ(first->X, alone);
  addGen("3");
  EXPECT_EQ(AutoInsertGenerators(*window_).Generators, 2);
  std::multiset<double> quarters;
  window_->Objects().ForEach([&](TScreenObject* o) {
    if (dynamic_cast<TGenGenericObject*>(o)) {
      // Scaled so that a quarter of the bar is 1 and rounded to nine decimals, because a set
      // compares exactly. A device at left plus three quarters of the width becomes 3.
      quarters.insert(std::round((o->X - left) / width * 4 * 1e9) / 1e9);
      EXPECT_DOUBLE_EQ(o->Y, bus->YMIN);  // generators stand on the lower edge
    }
  });
  EXPECT_EQ(quarters, (std::multiset<double>{1, 2, 3}));
}

// Buses 1 and 2 of 138 kV and 3 of 69 kV; branches 1-2 and 2-3, each drawn by the test.
class DrawnBranchTest : public AutoInsertTest {
 protected:
  void SetUp() override {
    // The base comes first: it registers the symbol classes and resets the settings that the new
    // case and window are then used with.
    AutoInsertTest::SetUp();
    NewCase();
  }
  // A fresh case and window.
  void NewCase() {
    // The old window points into the old case, so it has to go before the case is replaced.
    window_.reset();
    ps_ = std::make_unique<TOPFSystem>("Drawn branches");
    for (int number : {1, 2, 3})
      ps_->InsertBus(new TBus(ps_.get(), "B" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0, 0.0,
                              number == 3 ? 69.0F : 138.0F, 0, 0),
                     false);
    for (auto [from, to] : {std::pair{1, 2}, std::pair{2, 3}})
      ASSERT_TRUE(ps_->InsertBranch(new TTRLine(ps_->GetBusByNumber(from), ps_->GetBusByNumber(to), "1", 1, 0)));
    OpenWindow();
  }
  // Draws and links a line but attaches it to no bus symbol, so its bus symbols need not exist.
  // The vertices must not be empty, as the first one also gives the position.
  TACTransmissionLineObject* DrawBranch(int from, int to, const std::vector<std::pair<double, double>>& vertices) {
    auto* symbol = new TACTransmissionLineObject(window_.get(), vertices[0].first, vertices[0].second, from, to, "1");
    for (auto [x, y] : vertices) symbol->GetLineBody()->AddPoint(x, y);
    window_->Objects().Add(symbol, false);
    symbol->LinkObject();
    return symbol;
  }
  template <class T>
  std::vector<T*> ObjectsOf() const {
    std::vector<T*> found;
    window_->Objects().ForEach([&](TScreenObject* o) {
      // Compares the exact class, so symbols of derived classes are left out, unlike in
      // LinkedSymbols.
      if (&o->Class() == &T::StaticClass()) found.push_back(static_cast<T*>(o));
    });
    return found;
  }
  // The vertices of the window's only interface symbol; none unless there is exactly one.
  std::vector<TLinePoint> OnlyInterfaceVertices() const {
    const auto symbols = ObjectsOf<TInterfaceObject>();
    // The empty result makes the callers' check for two vertices fail when there are no or several
    // symbols, instead of looking at an arbitrary one.
    return symbols.size() == 1 ? symbols[0]->GetLineBody()->Vertices : std::vector<TLinePoint>{};
  }
  // Moves the symbol so that its centre stands on the point.
  static void CentreOn(TPokeObject& symbol, double x, double y) {
    // The centre is read from the symbol's region, so that must be current before the shift is
    // computed and again after it. A symbol centred at x 60 and asked to stand at 50 has its X
    // lowered by 10, whatever point of it X marks.
    symbol.SetPokeRegion();
    symbol.X += x - symbol.GetCenterX();
    symbol.Y += y - symbol.GetCenterY();
    symbol.SetPokeRegion();
  }
};

TEST_F(DrawnBranchTest, FlowObjectsSitWhereAskedFacingTheirFarBus) {
  struct {
    const char* Name;
    TFlowObjectPlace Where;
    std::vector<std::pair<double, double>> Line;
    // With a size of 2 the distance after a stub is twice the size: a stub ending at 10 puts the
    // object at 14, one starting at 90 puts it at 86. A straight line has no stub to follow, so 10
    // % and 90 % are used, and the middle object starts one size before 50.
    std::vector<double> Xs;
  } const cases[] = {
      {"after the stubs", TFlowObjectPlace::AfterStubs, {{0, 0}, {10, 0}, {90, 0}, {100, 0}}, {14, 86}},
      {"after the stubs of a straight line", TFlowObjectPlace::AfterStubs, {{0, 0}, {100, 0}}, {10, 90}},
      {"10 % and 90 %", TFlowObjectPlace::TenAndNinetyPercent, {{0, 0}, {10, 0}, {90, 0}, {100, 0}}, {10, 90}},
      {"in the middle, moved back by the size", TFlowObjectPlace::Middle, {{0, 0}, {100, 0}}, {48}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    NewCase();
    TACTransmissionLineObject* line = DrawBranch(1, 2, c.Line);
    TLineFlowInsertOptions options;
    // The option holds the place as a plain integer.
    options.Where = static_cast<int>(c.Where);
    options.Size = 2;
    EXPECT_EQ(InsertLineFlowObjects(*window_, options), static_cast<int>(c.Xs.size()));
    const auto flows = ObjectsOf<TLineFlowObject>();
    ASSERT_EQ(flows.size(), c.Xs.size());
    for (std::size_t i = 0; i < flows.size(); ++i) {
      EXPECT_NEAR(flows[i]->X, c.Xs[i], 1e-9);
      EXPECT_EQ(flows[i]->GetAnchorObject(), line);
      // The first object belongs to the from end and looks along the line at angle 0; the second
      // has near and far swapped and looks back at an angle of pi. An object in the middle counts
      // as the first.
      EXPECT_EQ(flows[i]->NearBus, i == 0 ? 1 : 2);
      EXPECT_EQ(flows[i]->FarBus, i == 0 ? 2 : 1);
      EXPECT_NEAR(flows[i]->Angle, i == 0 ? 0 : std::numbers::pi, 1e-6);
    }
  }
}

TEST_F(DrawnBranchTest, OnlyWhereNoneLooksAtTheWholeWindowAndTheMinimumKVSkipsLowerBranches) {
  DrawBranch(1, 2, {{0, 0}, {100, 0}});
  // A second symbol of the same branch, so that the checks can tell a rule per branch from a rule
  // per symbol.
  TACTransmissionLineObject* again = DrawBranch(1, 2, {{0, 10}, {100, 10}});
  DrawBranch(2, 3, {{0, 20}, {100, 20}});
  TLineFlowInsertOptions options;
  options.MinKV = 100;
  EXPECT_EQ(InsertLineFlowObjects(*window_, options), 4);  // both symbols of 1-2, none on the 69 kV one

  window_->Selection().Add(again, false);
  options.OnlySelected = true;
  // The options still ask for a branch without flow objects, and the run before gave this one its
  // own.
  EXPECT_EQ(InsertLineFlowObjects(*window_, options), 0);
  options.OnlyWhereNone = false;
  // With that rule off, the selected symbol alone gets another pair.
  EXPECT_EQ(InsertLineFlowObjects(*window_, options), 2);

  // Pies and breakers count only their own kind; breakers sit two breaker sizes from the ends.
  EXPECT_EQ(InsertLinePiesOrBreakers(*window_, true, true, 5, false, 0), 3);
  EXPECT_EQ(InsertLinePiesOrBreakers(*window_, true, true, 5, false, 0), 0);
  window_->Selection().Clear();
  // The minimum of 100 kV leaves the two symbols of branch 1-2, with two breakers each.
  EXPECT_EQ(InsertLinePiesOrBreakers(*window_, false, true, 2, false, 100), 4);
  std::multiset<double> breakerXs;
  for (const TCBObject* breaker : ObjectsOf<TCBObject>()) breakerXs.insert(breaker->X);
  // Two sizes of 2 from the ends of a line from 0 to 100 give 4 and 96, once for each symbol.
  EXPECT_EQ(breakerXs, (std::multiset<double>{4, 4, 96, 96}));
}

TEST_F(DrawnBranchTest, EachDecorationIsOneUndoStep) {
  struct {
    const char* Name;
    // All commands are wrapped to take just the window, so that one loop can check the same undo
    // rule for each of them.
    std::function<int(TKyForm&)> Insert;
    int Added;
  } const cases[] = {
      {"flow objects", [](TKyForm& w) { return InsertLineFlowObjects(w, {}); }, 2},
      {"pie charts", [](TKyForm& w) { return InsertLinePiesOrBreakers(w, true, true, 5, false, 0); }, 1},
      {"breakers", [](TKyForm& w) { return InsertLinePiesOrBreakers(w, false, true, 2, false, 0); }, 2},
      {"an interface with its pie", [](TKyForm& w) { return AutoInsertInterfaces(w, 10, 40); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    NewCase();
    // Built for all rows although only the last one draws it; the other commands ignore it.
    TInterface* record = ps_->AddInterface(std::make_unique<TInterface>(ps_.get(), 1, "Path"));
    record->AddElement(KyIntElemBranch, ps_->FirstBranch(), nullptr, false, true, 1);
    PlaceBus(1, 0, 50);
    PlaceBus(2, 100, 50);
    DrawBranch(1, 2, {{0, 0}, {100, 0}});
    const std::vector<TScreenObject*> before = ObjectList();
    EXPECT_EQ(c.Insert(*window_), c.Added);
    // At least, not exactly: the interface row reports 1 but adds two objects, the interface and
    // its pie. The undo must take both.
    EXPECT_GE(ObjectList().size(), before.size() + static_cast<std::size_t>(c.Added));
    window_->UndoLastGroup();
    EXPECT_EQ(ObjectList(), before);
  }
}

TEST_F(DrawnBranchTest, InterfacesRunBetweenTheirSidesAtLeastTheMinimumLengthOnce) {
  struct {
    const char* Name;
    double SecondBusX;
    std::pair<double, double> Ends;  // the x of both ends; y stays 50
  } const cases[] = {
      {"apart", 100, {0, 100}},
      {"coincident centres", 50, {30, 70}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    NewCase();
    TInterface* record = ps_->AddInterface(std::make_unique<TInterface>(ps_.get(), 1, "Path"));
    record->AddElement(KyIntElemBranch, ps_->FirstBranch(), nullptr, false, true, 1);
    // The row with a second x of 50 puts both buses on the same point; otherwise the first stands
    // at 0.
    const double firstX = c.SecondBusX == 50 ? 50 : 0;
    TBusObject* one = PlaceBus(1, firstX, 50);
    TBusObject* two = PlaceBus(2, c.SecondBusX, 50);
    // The ends are expected at the centres of the symbols, so these are moved onto round
    // coordinates.
    CentreOn(*one, firstX, 50);
    CentreOn(*two, c.SecondBusX, 50);

    // The last argument is the minimum length. Centres 100 apart need no stretching; coincident
    // ones get a line of 40 around their point, from 50 - 20 = 30 to 50 + 20 = 70.
    EXPECT_EQ(AutoInsertInterfaces(*window_, 10, 40), 1);
    const std::vector<TLinePoint> ends = OnlyInterfaceVertices();
    ASSERT_EQ(ends.size(), 2u);
    // Taken by minimum and maximum because the test leaves open which side comes first.
    EXPECT_NEAR(std::min(ends[0].X, ends[1].X), c.Ends.first, 1e-9);
    EXPECT_NEAR(std::max(ends[0].X, ends[1].X), c.Ends.second, 1e-9);
    EXPECT_NEAR(ends[0].Y, 50, 1e-9);
    EXPECT_NEAR(ends[1].Y, 50, 1e-9);
    EXPECT_EQ(ObjectsOf<TInterfaceObject>()[0]->GetLinkedObject(), record);
    EXPECT_EQ(ObjectsOf<TInterfacePieObject>().size(), 1u);
    EXPECT_EQ(AutoInsertInterfaces(*window_, 10, 40), 0);
  }
}

TEST_F(DrawnBranchTest, AnAreaToAreaInterfaceRunsBetweenItsAreaSymbolsOrElseItsBusSymbols) {
  // Bus 1 in area West, bus 2 in area East; the interface from West to East.
  struct {
    const char* Name;
    bool AreaSymbols;
    double FromX, ToX;  // the x of the first and second point; y stays 50
  } const cases[] = {
      {"area symbols drawn: from East, whose name sorts first", true, 300, 200},
      {"no area symbols: between the bus symbols", false, 0, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    NewCase();
    TArea* west = ps_->SetBusArea(ps_->GetBusByNumber(1), 5, false, false, "West");
    TArea* east = ps_->SetBusArea(ps_->GetBusByNumber(2), 6, false, false, "East");
    ASSERT_TRUE(west && east);
    TInterface* record = ps_->AddInterface(std::make_unique<TInterface>(ps_.get(), 1, "West-East"));
    // The element names two areas and no branch, so the interface can only find its sides through
    // the areas' symbols or buses.
    ASSERT_TRUE(record->AddElement(KyIntElemArea, west, east, false, true, 1));
    for (auto [number, x] : {std::pair{1, 0.0}, std::pair{2, 100.0}}) CentreOn(*PlaceBus(number, x, 50), x, 50);
    std::map<const TArea*, TAreaObject*> areaSymbols;
    if (c.AreaSymbols)
      for (auto [area, x] : {std::pair{west, 200.0}, std::pair{east, 300.0}}) {
        auto* symbol = new TAreaObject(window_.get(), area->GetNumber(), x, 50, 20, 20);
        window_->Objects().Add(symbol, false);
        ASSERT_TRUE(symbol->LinkObject());
        CentreOn(*symbol, x, 50);
        areaSymbols[area] = symbol;
      }

    // Size 0 asks for no pie, and a minimum length of 0 leaves the ends where they are found.
    EXPECT_EQ(AutoInsertInterfaces(*window_, 0, 0), 1);
    const std::vector<TLinePoint> ends = OnlyInterfaceVertices();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0], (TLinePoint{c.FromX, 50}));
    EXPECT_EQ(ends[1], (TLinePoint{c.ToX, 50}));
    const TInterfaceObject* symbol = ObjectsOf<TInterfaceObject>()[0];
    // Between area symbols the line is anchored in drawing order, East first. Between bus symbols
    // it stays unanchored at both ends.
    EXPECT_EQ(symbol->GetAnchorObject(), c.AreaSymbols ? areaSymbols[east] : nullptr);
    EXPECT_EQ(symbol->GetSecondAnchorObject(), c.AreaSymbols ? areaSymbols[west] : nullptr);
    EXPECT_TRUE(ObjectsOf<TInterfacePieObject>().empty()) << "no pie without a size";
  }
}

TEST_F(DrawnBranchTest, OnlySelectedBusesTakePartAndBranchesDrawnAnywhereAreLeft) {
  struct {
    const char* Name;
    std::vector<int> Selected;  // bus symbols 1 to 3
    bool OneTwoDrawn;
    int Inserted;
    std::size_t OneTwoSymbols;  // symbols of branch 1-2 afterwards
  } const cases[] = {
      {"all buses", {1, 2, 3}, false, 2, 1},
      {"buses 1 and 2", {1, 2}, false, 1, 1},
      {"one bus", {2}, false, 0, 0},
      {"1-2 drawn, its buses selected", {1, 2, 3}, true, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    NewCase();
    std::vector<TBusObject*> buses;
    // Symbols go in by number, so bus n is found at index n - 1 when the selection is made.
    for (int number : {1, 2, 3}) buses.push_back(PlaceBus(number, 100.0 * number, 0));
    // Drawn without anchors to the bus symbols: the link to the branch is enough for the command
    // to leave it out.
    if (c.OneTwoDrawn) DrawBranch(1, 2, {{110, 0}, {210, 0}});
    for (int number : c.Selected) window_->Selection().Add(buses[number - 1], false);
    KyAutoInsertSettings().AIUseOnlySelected = true;
    // A branch needs both of its buses selected. Buses 1 and 2 give 1-2 alone, and bus 2 by itself
    // gives nothing although it ends both branches.
    EXPECT_EQ(AutoInsertLines(*window_).Branches, c.Inserted);
    // The first branch of the case is 1-2. In the last row its count stays at the symbol drawn by
    // the test, while 2-3 is the one inserted.
    EXPECT_EQ(LinkedSymbols<TACLineGenericObject>().count(ps_->FirstBranch()), c.OneTwoSymbols);
  }
}

TEST_F(DrawnBranchTest, ABusSymbolTakesPartWhileItsLayerAdmitsTheZoom) {
  struct {
    const char* Name;
    double Zoom;
    bool Shown;
    int Branches;
  } const cases[] = {
      {"below the range", 1, true, 0}, {"at its low end", 2, true, 1}, {"at its high end", 5, true, 1},
      {"above the range", 6, true, 0}, {"hidden but in range", 3, false, 1}, {"zoom 0", 0, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    NewCase();
    PlaceBus(1, 0, 0);
    TBusObject* two = PlaceBus(2, 100, 0);
    TScreenLayer* layer = window_->FindLayer("Far", true);
    layer->UseZoomRange = true;
    // Both limits belong to the range: zoom 2 and zoom 5 admit the bus, 1 and 6 don't.
    layer->LowZoom = 2;
    layer->HighZoom = 5;
    // Hiding the layer doesn't keep the bus out; at zoom 3 the branch is still drawn. Only the
    // zoom range counts here.
    layer->Shown = c.Shown;
    // Bus 2 alone is on this layer. Bus 3 has no symbol, so branch 1-2 is the only candidate and
    // its count answers for bus 2.
    two->SetLayer(0, layer);
    // Zoom 0 lies below the low limit and still lets the bus take part, so it is treated as no
    // zoom to test.
    window_->Zoom = c.Zoom;
    EXPECT_EQ(AutoInsertLines(*window_).Branches, c.Branches);
  }
}

TEST_F(DrawnBranchTest, AMultiSectionLineIsDrawnOnlyWhileNoneOfItsInnerBusesIs) {
  struct {
    const char* Name;
    std::vector<int> Buses;  // those with a bus symbol
    int MSLines, Branches;
  } const cases[] = {
      {"terminals only", {1, 3}, 1, 0},
      {"the inner bus drawn too", {1, 2, 3}, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    NewCase();
    auto line = std::make_unique<TMSLine>(ps_.get(), nullptr, "1", "Ridge");
    line->SetFromBus(ps_->GetBusByNumber(1));
    line->SetToBus(ps_->GetBusByNumber(3));
    line->SetBus(1, ps_->GetBusByNumber(2));
    // The line runs 1-2-3 and must find the branches 1-2 and 2-3 as its sections; without that
    // link the command would have no multi-section line to weigh against them.
    ASSERT_TRUE(ps_->AddMSLine(std::move(line))->LinkSections());
    for (int number : c.Buses) PlaceBus(number, 100.0 * number, 0);
    const TAutoInsertCounts counts = AutoInsertLines(*window_);
    // With only the terminals drawn, one symbol replaces both sections. A symbol at bus 2 turns
    // that round: two branches and no multi-section line.
    EXPECT_EQ(counts.MSLines, c.MSLines);
    EXPECT_EQ(counts.Branches, c.Branches);
    EXPECT_EQ(counts.Pies, 0);  // no section has a limit
    EXPECT_EQ(ObjectsOf<TMSLineObject>().size(), static_cast<std::size_t>(c.MSLines));
    // The second run must recognise either way of drawing as complete, so it doesn't add sections
    // beside a multi-section line.
    EXPECT_EQ(AutoInsertLines(*window_).Total(), 0);
  }
}

// Buses 1 and 2 of 138 kV, whose level draws stubs of 2, and bus 3 of 69 kV, whose level
// draws none; a bus symbol each, branches 1-2 and 2-3 and a load at buses 1 and 3, drawn by
// the test.
class StubResetTest : public AutoInsertTest {
 protected:
  void SetUp() override {
    AutoInsertTest::SetUp();
    SetStubSizes("2");
    // Has to follow the call above, which writes 2 into all levels, the 69 kV one included.
    KyDefaultDrawingValues().GetList(TDDKind::LineXFMR).OptionForLevel(69)->PutData(KyDDFieldStubSize, "none", 0);
    for (int number : {1, 2, 3}) AddBus(number, number == 3 ? 69 : 138);
    for (auto [from, to] : {std::pair{1, 2}, std::pair{2, 3}}) AddLine(from, to);
    for (int number : {1, 3})
      ps_->GetBusByNumber(number)->AddLoad(
          new TBusLoad("1", 1, ps_->GetBusByNumber(number), 1, 1, 0.10F, 0.05F, 0, 0, 0, 0, 1, 1), false);
    OpenWindow();
    // The symbols are kept by bus number, as the helpers below anchor lines and loads to them.
    for (auto [number, x, y] : {std::tuple{1, 0.0, 0.0}, std::tuple{2, 100.0, 0.0}, std::tuple{3, 100.0, 100.0}})
      buses_[number] = PlaceBus(number, x, y);
  }
  TACTransmissionLineObject* DrawLine(int from, int to, const std::vector<TLinePoint>& vertices) {
    auto* symbol = new TACTransmissionLineObject(window_.get(), vertices[0].X, vertices[0].Y, from, to, "1");
    // Replaces the whole vertex list, so the result doesn't depend on points the constructor may
    // have set.
    symbol->GetLineBody()->Vertices = vertices;
    window_->Objects().Add(symbol, false);
    symbol->LinkObject();
    // The reset starts from a bus symbol, so the line has to be attached at both ends, from bus
    // first.
    symbol->AttachToAnchor(buses_.at(from), true);
    symbol->AttachToSecondAnchor(buses_.at(to));
    // Set by hand, as the insertion does for its own lines; they tell which end of the line
    // belongs to which bus.
    symbol->FromBusRef = ps_->GetBusByNumber(from);
    symbol->ToBusRef = ps_->GetBusByNumber(to);
    symbol->SetPokeRegion();
    return symbol;
  }
  TLoadObject* PlaceLoad(int bus, double x, double y) {
    auto* load = new TLoadObject(window_.get(), KyObjectModeIdle, bus, "1", x, y, 1.0, 1.0, std::int16_t{1},
                                 std::int16_t{2});
    window_->Objects().Add(load, false);
    load->LinkObject();
    load->AttachToAnchor(buses_.at(bus), true);
    load->SetPokeRegion();
    return load;
  }
  // Pointers into the current window. They hold until OpenWindow is called again, which a test may
  // do.
  std::map<int, TBusObject*> buses_;
};

TEST_F(StubResetTest, MarkedBusSymbolsGetTheirEndsAndDevicesInBaysAgainAsOneUndoStep) {
  // Bus 1 is too short for two bays. Line 1-2: a vertex on bus 1's bar, one 4 stub sizes
  // above it (kept), a bend, bus 2's centre.
  buses_[1]->SetScaledWidth(1);
  // The narrower width reaches XMIN to YMAX only through this call, and the next line reads them.
  buses_[1]->SetPokeRegion();
  const double top = std::max(buses_[1]->YMIN, buses_[1]->YMAX);
  // The stub size is 2, so the second vertex at top + 8 is just far enough away to survive. A
  // reset that cleared more of the line would lose it.
  const std::vector<TLinePoint> drawn{{0.5, 0}, {0.5, top + 8}, {50, 30}, {110, 0}};
  TACTransmissionLineObject* line = DrawLine(1, 2, drawn);
  TACTransmissionLineObject* down = DrawLine(2, 3, {{110, 0}, {110, 100}});
  // Sits on the bend at (50, 30), attached to the line, to show that what lies on a line is
  // carried along when its ends change.
  auto* pie = new TLinePieChartObject(window_.get(), 50, 30, 1, 2, "1", 5);
  window_->Objects().Add(pie, false);
  pie->AttachToAnchor(line, true);
  pie->SetPokeRegion();
  const std::pair pieAt{pie->X, pie->Y};
  // Both loads start well off their buses, so a load that took a bay can be told from one left
  // alone.
  TLoadObject* load1 = PlaceLoad(1, 5, 40);
  TLoadObject* load3 = PlaceLoad(3, 105, 140);
  const auto extentOf = [](const TBusObject* bus) {
    return std::vector<double>{bus->XMIN, bus->XMAX, bus->YMIN, bus->YMAX};
  };
  const std::vector<double> bus1 = extentOf(buses_[1]);

  test::TQueuedAnswerSinkScope answers;
  EXPECT_EQ(ResetStubLocations(*window_), 2) << "the 69 kV level draws no stubs";
  EXPECT_TRUE(answers.sink.boxes.empty()) << "three symbols need no question";

  const std::vector<TLinePoint>& v = line->GetLineBody()->Vertices;
  // The first and last vertices each give way to two, a point on the bus and the end of a stub,
  // and the two between stay: 2 + 2 + 2 = 6.
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[2], drawn[1]) << "the vertex 4 stub sizes away stays";
  EXPECT_EQ(v[3], drawn[2]);
  EXPECT_EQ(DistanceTo(*buses_[1], v[0].X, v[0].Y), 0);
  EXPECT_EQ(DistanceTo(*buses_[2], v[5].X, v[5].Y), 0);
  EXPECT_NEAR(std::hypot(v[1].X - v[0].X, v[1].Y - v[0].Y), 2, 1e-9);
  EXPECT_NEAR(std::hypot(v[4].X - v[5].X, v[4].Y - v[5].Y), 2, 1e-9);
  EXPECT_NEAR(line->GetLineBody()->GetNearestPoint(pie->GetCenterX(), pie->GetCenterY()).Distance, 0, 1e-9)
      << "objects on the line follow it";

  // Line 2-3 gets a bay at bus 2 only; bus 3's end and load stay as drawn.
  const std::vector<TLinePoint>& w = down->GetLineBody()->Vertices;
  // One stub at bus 2 adds a single vertex to the two drawn.
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(DistanceTo(*buses_[2], w[0].X, w[0].Y), 0);
  EXPECT_EQ(w[2], (TLinePoint{110, 100}));
  EXPECT_DOUBLE_EQ(load3->X, 105);
  EXPECT_DOUBLE_EQ(load3->Y, 140);
  EXPECT_EQ(DistanceTo(*buses_[1], load1->X, load1->Y), 0) << "the load takes a bay on its bus";
  EXPECT_EQ(load1->Bay, nullptr) << "no reference into bays that are gone";
  EXPECT_GT(buses_[1]->XMAX - buses_[1]->XMIN, bus1[1] - bus1[0]) << "bus 1 grew to hold its bays";

  window_->UndoLastGroup();
  // The lines, the load, the bus and the pie are checked in turn, as each was changed in another
  // way and one undo has to bring all of them back.
  EXPECT_EQ(line->GetLineBody()->Vertices, drawn);
  EXPECT_EQ(down->GetLineBody()->Vertices, (std::vector<TLinePoint>{{110, 0}, {110, 100}}));
  EXPECT_DOUBLE_EQ(load1->X, 5);
  EXPECT_DOUBLE_EQ(load1->Y, 40);
  EXPECT_EQ(extentOf(buses_[1]), bus1);
  EXPECT_EQ((std::pair{pie->X, pie->Y}), pieAt) << "the pie goes back to where it stood";
}

TEST_F(StubResetTest, AfterAMoveOnlyTheSymbolsOfTheDestinationBusAreLaidOut) {
  TACTransmissionLineObject* line = DrawLine(1, 2, {{10, 0}, {110, 0}});
  // The result counts bus symbols laid out, here the one of bus 2, though the line it changes also
  // ends at bus 1.
  EXPECT_EQ(ResetStubLocationsAtBus(*window_, *ps_->GetBusByNumber(2)), 1);
  const std::vector<TLinePoint>& v = line->GetLineBody()->Vertices;
  // The untouched end, the end of the new stub and the point on bus 2.
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0], (TLinePoint{10, 0})) << "bus 1's end stays";
  EXPECT_EQ(DistanceTo(*buses_[2], v[2].X, v[2].Y), 0);
  EXPECT_NEAR(std::hypot(v[1].X - v[2].X, v[1].Y - v[2].Y), 2, 1e-9);
  EXPECT_EQ(ResetStubLocationsAtBus(*window_, *ps_->GetBusByNumber(3)), 0) << "its level draws no stubs";
}

TEST_F(StubResetTest, FiftySymbolsAskFirstAndAutomationCancels) {
  // Bus symbols of bus 1 and substation symbols of no substation (kV 0, no stubs).
  struct {
    const char* Name;
    int Buses, Substations;
    // Given out in order to the questions asked; a row without answers expects no question to
    // reach a user.
    std::deque<int> Answers;
    bool Automation;
    int Reset;
    // Questions shown and lines logged. In automation a log line takes the place of the question.
    std::size_t Boxes, LogLines;
  } const cases[] = {
      {"49 at once", 49, 0, {}, false, 49, 0, 0},
      {"50 after Yes", 50, 0, {KyResultYes}, false, 50, 1, 0},
      {"50 cancelled", 50, 0, {KyResultCancel}, false, 0, 1, 0},
      {"50 in automation", 50, 0, {}, true, 0, 0, 1},
      {"substations count", 40, 10, {KyResultYes}, false, 40, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new window for each row: it leaves out the three symbols placed by the fixture, which
    // would push 49 over the threshold.
    OpenWindow();
    // All of them are symbols of bus 1. The threshold counts symbols, not different buses.
    for (int i = 0; i < c.Buses; ++i) PlaceBus(1, 0, 30.0 * i);
    for (int i = 0; i < c.Substations; ++i)
      window_->Objects().Add(new TSubstationObject(window_.get(), 9, 100, 30.0 * i, 10, 10), false);
    test::TQueuedAnswerSinkScope answers;
    // Substation symbols raise the number asked about but are not reset here: 40 + 10 reaches 50,
    // and after Yes 40 are reported.
    answers.sink.answers = c.Answers;
    test::TRecordingLog log;
    // The former sink is kept because the recording one is local to this pass and must not stay
    // installed.
    IKyLogSink* logBefore = SetKyLogSink(&log);
    RemotixServerMode = c.Automation;
    const int reset = ResetStubLocations(*window_);
    // Put back before the checks, as the assertion below can leave the test early and the flag is
    // global.
    RemotixServerMode = false;
    SetKyLogSink(logBefore);
    EXPECT_EQ(reset, c.Reset);
    EXPECT_EQ(answers.sink.boxes.size(), c.Boxes);
    // Must pass before the first line of the log is read.
    ASSERT_EQ(log.lines.size(), c.LogLines);
    if (c.LogLines) {
      EXPECT_NE(log.lines[0].find("were not reset"), std::string::npos) << log.lines[0];
    }
  }
}

TEST_F(DrawnBranchTest, TheSelectionChoiceOfOneRunComesBackAfterIt) {
  struct {
    bool Setting, ForTheRun;
    int Inserted;
  } const cases[] = {{false, true, 1}, {true, false, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ForTheRun);
    NewCase();
    std::vector<TBusObject*> buses;
    for (int number : {1, 2, 3}) buses.push_back(PlaceBus(number, 100.0 * number, 0));
    // Buses 1 and 2 are selected, so the run inserts one branch when it obeys the selection and
    // two when it doesn't.
    window_->Selection().Add(buses[0], false);
    window_->Selection().Add(buses[1], false);
    KyAutoInsertSettings().AIUseOnlySelected = c.Setting;
    {
      // The choice for the run wins over the setting in both directions. The inner braces end its
      // life before the setting is checked.
      const TUseOnlySelectedScope scope(c.ForTheRun);
      EXPECT_EQ(RunAutoInsertCommand(*window_, TAutoInsertCommand::Lines).Branches, c.Inserted);
    }
    EXPECT_EQ(KyAutoInsertSettings().AIUseOnlySelected, c.Setting);
  }
}

TEST_F(DrawnBranchTest, MultiSectionLinesTakePiesOnlyWhenAskedAndNeverBreakers) {
  // From 138 kV at bus 1 to 69 kV at bus 3 through bus 2, which makes 69 the lower terminal
  // voltage.
  auto line = std::make_unique<TMSLine>(ps_.get(), nullptr, "1", "Ridge");
  line->SetFromBus(ps_->GetBusByNumber(1));
  line->SetToBus(ps_->GetBusByNumber(3));
  line->SetBus(1, ps_->GetBusByNumber(2));
  ASSERT_TRUE(ps_->AddMSLine(std::move(line))->LinkSections());
  auto* symbol = new TMSLineObject(window_.get(), 0, 40, 1, 3, "1");
  // The constructor's position is no vertex of the line, so the first point is added as well.
  symbol->GetLineBody()->AddPoint(0, 40);
  symbol->GetLineBody()->AddPoint(100, 40);
  window_->Objects().Add(symbol, false);
  ASSERT_TRUE(symbol->LinkObject());

  struct {
    const char* Name;
    bool Pies, MSLinePies;
    double MinKV;
    int MSPies;
  } const steps[] = {
      {"breakers", false, true, 0, 0},
      {"pies without the multi-section box", true, false, 0, 0},
      {"pies below the line's lower terminal kV", true, true, 100, 0},
      {"pies with the box", true, true, 0, 1},
      {"again, where none", true, true, 0, 1},
  };
  // The steps share one window and build on each other. The order matters: the first three must
  // leave no pie, or the fourth would find one and the count of 1 would prove nothing.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Name);
    // The last argument is the multi-section box. With a minimum of 100 kV the line is left out,
    // as its lower terminal has 69 kV.
    InsertLinePiesOrBreakers(*window_, step.Pies, true, 4, false, step.MinKV, step.MSLinePies);
    const auto pies = ObjectsOf<TMSLinePieChartObject>();
    ASSERT_EQ(pies.size(), static_cast<std::size_t>(step.MSPies));
    for (const TMSLinePieChartObject* pie : pies) {
      EXPECT_EQ(pie->GetAnchorObject(), symbol);
      EXPECT_EQ(pie->GetLinkedObject(), symbol->GetLinkedObject());
      // The middle of the line from 0 to 100.
      EXPECT_NEAR(pie->X, 50, 1e-9);
    }
    for (const TCBObject* breaker : ObjectsOf<TCBObject>()) EXPECT_NE(breaker->GetAnchorObject(), symbol);
  }
}

TEST_F(DrawnBranchTest, TheFlowObjectsOptionsShowItsBranchAndApplyAsOneUndoStep) {
  DrawBranch(1, 2, {{0, 0}, {100, 0}});
  // Near bus 2 and far bus 1, against the direction of the branch, so the dialog must follow the
  // object and not the branch.
  auto* flow = new TLineFlowObject(window_.get(), 50, 0, 2, 1, "1", 3);
  flow->Angle = static_cast<float>(-std::numbers::pi / 2);
  window_->Objects().Add(flow, false);
  ASSERT_TRUE(flow->LinkObject());

  TLineFlowDialogValues v = LineFlowObjectDialogValues(*flow);
  EXPECT_EQ(v.Identifier.NearNumber, "2");
  EXPECT_EQ(v.Identifier.NearName, "B2");
  EXPECT_EQ(v.Identifier.FarName, "B1");
  EXPECT_EQ(v.Identifier.FarKV, " 138.000");
  // A negative angle is shown within the full circle: -90 becomes 270. The tolerance allows for
  // the angle being stored as a float.
  EXPECT_NEAR(v.AngleDegrees, 270, 1e-4);
  EXPECT_DOUBLE_EQ(v.Size, 3);

  // A key that is no bus number is refused and changes nothing.
  for (const char* refused : {"x", "0", ""}) {
    // Works on a copy, so the good values are still there for the change below.
    TLineFlowDialogValues wrong = v;
    wrong.Identifier.NearNumber = refused;
    EXPECT_FALSE(ApplyLineFlowObjectDialogValues(*flow, wrong)) << refused;
    EXPECT_EQ(flow->NearBus, 2);
  }
  // Swaps the ends and changes angle, form and size at once, so that a single undo has several
  // kinds of values to restore.
  v.Identifier.NearNumber = "1";
  v.Identifier.FarNumber = "2";
  v.AngleDegrees = 180;
  v.ShowComplex = true;
  v.Size = 6;
  ASSERT_TRUE(ApplyLineFlowObjectDialogValues(*flow, v));
  EXPECT_EQ(flow->NearBus, 1);
  EXPECT_EQ(flow->FarBus, 2);
  EXPECT_NEAR(flow->Angle, std::numbers::pi, 1e-6);
  EXPECT_TRUE(flow->Flags.ShowComplex);
  EXPECT_FLOAT_EQ(flow->Size, 6);
  // One step takes back both bus numbers, the angle, the flag and the size.
  window_->UndoLastGroup();
  EXPECT_EQ(flow->NearBus, 2);
  EXPECT_EQ(flow->FarBus, 1);
  EXPECT_NEAR(flow->Angle, -std::numbers::pi / 2, 1e-6);
  EXPECT_FALSE(flow->Flags.ShowComplex);
  EXPECT_FLOAT_EQ(flow->Size, 3);
}

TEST(BusOutlineYTest, RectanglesTakeTheirEdgesAndEllipsesFollowTheOutline) {
  struct {
    int Shape, Edge;
    double X, Y;
  } const rows[] = {
      {0, 1, 3, -1}, {0, 2, 3, 1}, {1, 1, 0, -1}, {1, 2, 0, 1}, {1, 2, 2, 0}, {1, 2, std::sqrt(2.0), std::sqrt(0.5)},
  };
  for (const auto& row : rows)
    EXPECT_NEAR(BusOutlineY(row.Shape, -2, -1, 2, 1, row.Edge, row.X), row.Y, 1e-12) << row.Shape << "/" << row.Edge << "/" << row.X;
}

}  // namespace
}  // namespace ky
