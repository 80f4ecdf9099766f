// The insert tools on a case diagram: the click dispatch (routine, undo group, reset unless
// Ctrl, zoom factors, right press), which device a new generator or load symbol shows, the
// cancel that leaves no trace, the bus capacity, and the closest facilities' distances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "oneline/Polyline.h"
#include "objects/KyObjectText.h"
#include "oneline/ScreenLayer.h"
#include "oneline/SelectionGroup.h"
#include "oneline/Shapes.h"
#include "oneline/UndoStack.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/insert/ClosestFacilities.h"
#include "oneline/insert/InsertTools.h"
#include "oneline/insert/PasteRecords.h"
#include "oneline/insert/ZoomPanFind.h"
#include "network/buses/SwitchedShunt.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace {

class InsertToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterCaseOnelineRecords();
    RegisterOnelineInsertion();
    ResetDefaultDrawingValues();
    KyInsertionHooks() = {};
    ps_ = std::make_unique<TOPFSystem>("Insert");
    for (int number : {1, 2})
      ps_->InsertBus(new TBus(ps_.get(), "B" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0),
                     false);
    ps_->InsertGen(new TGen("1", ps_->GetBusByNumber(1), 1, 0, 100, -50, 50, 1.0F, 0, 10));
    ps_->GetBusByNumber(2)->AddLoad(new TBusLoad("1", 1, ps_->GetBusByNumber(2), 1, 1, 0.1F, 0.05F, 0, 0, 0, 0, 1, 1),
                                    false);
    window_ = std::make_unique<TKyForm>(std::array<float, 4>{0, 100, 0, 100}, ps_.get());
    window_->SetDrawWidth(1000);
    window_->SetDrawHeight(1000);
  }
  void TearDown() override {
    KyInsertTool() = {};
    KyInsertionHooks() = {};
    window_.reset();
    ResetDefaultDrawingValues();
  }
  TBusObject* PlaceBus(std::int32_t number, double x, double y) {
    auto* symbol = new TBusObject(window_.get(), KyObjectModeIdle, number, x, y, 0.2, 10, 1, 1, 0);
    window_->Objects().Add(symbol, false);
    symbol->LinkObject();
    symbol->SetPokeRegion();
    return symbol;
  }
  // A left press with the tool armed at the world point.
  bool Click(int code, double x, double y, std::uint32_t shift = 0,
             TKyMouseButton button = TKyMouseButton::Left) {
    KyInsertTool().Kind = code;
    KyInsertTool().Pending = true;
    return window_->HandleToolPress(button, shift, window_->XToPixel(x), window_->YToPixel(y));
  }
  template <class T>
  std::vector<T*> Symbols() const {
    std::vector<T*> found;
    window_->Objects().ForEach([&](TScreenObject* o) {
      if (auto* symbol = dynamic_cast<T*>(o)) found.push_back(symbol);
    });
    return found;
  }
  std::size_t UndoDepth() const { return window_->UndoStack().Entries().size(); }
  // The undo groups of the entries from the index on.
  std::size_t GroupsFrom(std::size_t first) const {
    std::set<std::int32_t> groups;
    const auto& entries = window_->UndoStack().Entries();
    for (std::size_t i = first; i < entries.size(); ++i) groups.insert(entries[i].GroupId);
    return groups.size();
  }

  test::TProgramCaptions captions_;
  std::unique_ptr<TOPFSystem> ps_;
  std::unique_ptr<TKyForm> window_;
  test::TQueuedAnswerSinkScope sink_;
};

TEST_F(InsertToolsTest, TheDispatchRunsEachToolInOneUndoGroupAndResetsItUnlessCtrlIsHeld) {
  PlaceBus(1, 20, 50);
  PlaceBus(2, 60, 50);
  struct {
    const char* Name;
    int Code;
    std::uint32_t Shift;
    bool Adds;           // the click adds objects (a symbol with its default fields)
    std::size_t Groups;  // undo groups it leaves
    bool Stays;         // the tool stays armed
  } const rows[] = {
      {"generator", 13, 0, true, 1, false},
      {"load with Ctrl", 14, KyCtrlKey, true, 1, true},
      {"nothing (32)", 32, 0, false, 0, false},
      {"nothing (39)", 39, 0, false, 0, false},
      {"nothing (39) with Ctrl", 39, KyCtrlKey, false, 0, true},
      {"area", 53, 0, true, 1, false},
      {"rectangle", 9, 0, true, 1, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    const int before = window_->Objects().Count();
    const std::size_t undo = UndoDepth();
    EXPECT_TRUE(Click(row.Code, row.Code == 14 ? 60 : 20, 52, row.Shift));
    EXPECT_EQ(window_->Objects().Count() > before, row.Adds);
    EXPECT_EQ(GroupsFrom(undo), row.Groups);
    EXPECT_EQ(KyInsertTool().Kind != 0, row.Stays);
  }
  // The generator and the load took the undrawn device of the bus nearest the click.
  ASSERT_EQ(Symbols<TGenObject>().size(), 1U);
  EXPECT_EQ(Symbols<TGenObject>()[0]->DeviceNumber, 1);
  EXPECT_NE(Symbols<TGenObject>()[0]->GetLinkedObject(), nullptr);
  ASSERT_EQ(Symbols<TLoadObject>().size(), 1U);
  EXPECT_EQ(Symbols<TLoadObject>()[0]->DeviceNumber, 2);
  EXPECT_EQ(Symbols<TLoadObject>()[0]->GetLinkedObject(), ps_->GetBusByNumber(2)->Loads().front());
  // One undo takes the last insertion back, and only it.
  window_->UndoLastGroup();
  EXPECT_TRUE(Symbols<TRectangleObject>().empty());
  EXPECT_EQ(Symbols<TLoadObject>().size(), 1U);
}

TEST_F(InsertToolsTest, TheZoomToolsZoomByTheirExactFactorsAboutTheClickAndStay) {
  for (const auto& [code, factor] : {std::pair{44, 2.0 / 3.0}, std::pair{45, 1.5}}) {
    SCOPED_TRACE(code);
    const double zoom = window_->Zoom;
    const std::size_t undo = UndoDepth();
    EXPECT_TRUE(Click(code, 30, 40));
    EXPECT_EQ(window_->Zoom, zoom / factor);
    EXPECT_NEAR(window_->ViewCenterX(), 30, 1e-9);
    EXPECT_EQ(UndoDepth(), undo);
    EXPECT_EQ(KyInsertTool().Kind, code);
  }
  std::uint64_t bits = 0;
  const double twoThirds = 2.0 / 3.0;
  std::memcpy(&bits, &twoThirds, sizeof bits);
  EXPECT_EQ(bits, 0x3FE5555555555555ULL);
}

TEST_F(InsertToolsTest, ARightPressDropsTheToolAndGoesOnAsAnOrdinaryPress) {
  const int before = window_->Objects().Count();
  EXPECT_FALSE(Click(13, 20, 50, 0, TKyMouseButton::Right));
  EXPECT_EQ(KyInsertTool().Kind, 0);
  EXPECT_EQ(window_->Objects().Count(), before);
  // Codes outside the dispatched set are left to the ordinary handling.
  EXPECT_FALSE(Click(4, 20, 50));
  EXPECT_FALSE(Click(75, 20, 50));
}

TEST_F(InsertToolsTest, CancelInAnyDialogLeavesObjectsUndoAndSelectionAsTheyWere) {
  TBusObject* bus = PlaceBus(1, 20, 50);
  window_->Selection().SelectOnly(bus);
  window_->BeginUndoGroup();
  window_->AddUndoRecord(bus, KyUndoFormat, bus->CreateMoveUndo());
  window_->EndUndoGroup();
  int asked = 0;
  KyInsertionHooks().SymbolDialog = [&asked](TKyForm&, TScreenObject&) {
    ++asked;
    return false;
  };
  for (int code : {12, 13, 14, 16, 7, 43, 53, 54}) {
    SCOPED_TRACE(code);
    const int before = window_->Objects().Count();
    const std::size_t undo = UndoDepth();
    EXPECT_TRUE(Click(code, 22, 52));
    EXPECT_EQ(window_->Objects().Count(), before);
    EXPECT_EQ(UndoDepth(), undo);
    EXPECT_EQ(window_->Selection().Count(), 1);
    EXPECT_EQ(window_->Selection().Current(), bus);
  }
  EXPECT_EQ(asked, 8);
  // A text object left empty by its dialog goes too.
  KyInsertionHooks().SymbolDialog = {};
  const int before = window_->Objects().Count();
  EXPECT_TRUE(Click(7, 22, 52));
  EXPECT_EQ(window_->Objects().Count(), before);
}

TEST_F(InsertToolsTest, ADrawnDeviceIsShownAgainOnNoAndANewOneGetsTheNextFreeIDOnYes) {
  PlaceBus(2, 60, 50);
  ASSERT_TRUE(Click(14, 60, 52));  // the one undrawn load
  ASSERT_EQ(Symbols<TLoadObject>().size(), 1U);
  // Every load drawn: the question; No shows the first load once more.
  sink_.sink.answers = {KyResultNo};
  ASSERT_TRUE(Click(14, 61, 52));
  ASSERT_EQ(sink_.sink.boxes.size(), 1U);
  EXPECT_NE(sink_.sink.boxes[0].Text.find(u"Would you like to create a new load?"), std::u16string::npos);
  ASSERT_EQ(Symbols<TLoadObject>().size(), 2U);
  EXPECT_EQ(Symbols<TLoadObject>()[1]->DeviceID, "1 ");
  // Yes: a new load under the first free ID at the bus.
  sink_.sink.answers = {KyResultYes};
  ASSERT_TRUE(Click(14, 62, 52));
  ASSERT_EQ(Symbols<TLoadObject>().size(), 3U);
  EXPECT_EQ(Symbols<TLoadObject>()[2]->DeviceID, ps_->GetBusByNumber(2)->GetUniqueLoadID("1 "));
  EXPECT_NE(Symbols<TLoadObject>()[2]->DeviceID, "1 ");
  EXPECT_EQ(Symbols<TLoadObject>()[2]->DeviceNumber, 2);
  // Far from any bus the symbol stays unlinked.
  ASSERT_TRUE(Click(13, 5, 5));
  EXPECT_EQ(Symbols<TGenObject>().back()->GetLinkedObject(), nullptr);
}

TEST_F(InsertToolsTest, TheBusAfterTheCapacityIsRefused) {
  for (int number = 3; number <= KyMaxBuses; ++number)
    ps_->InsertBus(new TBus(ps_.get(), "", number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0), false);
  ASSERT_EQ(ps_->BusCount(), KyMaxBuses);
  const int before = window_->Objects().Count();
  EXPECT_EQ(InsertBusSymbol(*window_, 0), nullptr);
  EXPECT_EQ(window_->Objects().Count(), before);
  ASSERT_EQ(sink_.sink.boxes.size(), 1U);
  EXPECT_NE(sink_.sink.boxes[0].Text.find(u"100000"), std::u16string::npos);
}

TEST_F(InsertToolsTest, APastedPayloadThatIsNoPictureChangesNothing) {
  const int before = window_->Objects().Count();
  const std::size_t undo = UndoDepth();
  for (const std::vector<std::uint8_t>& bytes : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{'B', 'M', 0, 1}}) {
    EXPECT_EQ(InsertPictureBytes(*window_, bytes), nullptr);
    EXPECT_EQ(window_->Objects().Count(), before);
    EXPECT_EQ(UndoDepth(), undo);
  }
}

TEST_F(InsertToolsTest, PastedDevicesWithoutTheirBusGoToTheBusAtTheClickUnderFreeIDs) {
  // Bus 1 has switched shunt "3"; bus 2 has load "1 " and no shunt.
  TBus* bus1 = ps_->GetBusByNumber(1);
  TBus* bus2 = ps_->GetBusByNumber(2);
  std::array<float, 10> mvar{10};
  std::array<std::int16_t, 10> steps{1};
  TSwitchedShuntList(*bus1).AddShunt(
      new TSwitchedSHunt(bus1, bus1, 1, 0, 1, 1.05F, 0.95F, 10, mvar, steps, true, "3", 0, 0, 0, 0));
  PlaceBus(2, 60, 50);
  auto* load = window_->AddObject(std::make_unique<TLoadObject>(window_.get(), KyObjectModeIdle, 2, "1 ", 20, 20, 5.0, 7.5, 1, 1));
  auto* shunt = window_->AddObject(std::make_unique<TSwitchedShuntObject>(window_.get(), KyObjectModeIdle, 1, "3", 25, 20, 10.0, 3.0, 1, 4));
  load->LinkObject();
  shunt->LinkObject();
  window_->Selection().Clear();
  window_->Selection().Add(load, true);
  window_->Selection().Add(shunt, true);
  window_->CopyToClipboard(window_->Selection(), true);
  TOnelineClipboardBuffer& copied = OnelineClipboard();
  ASSERT_TRUE(copied.Objects && copied.Extras);

  // An unreadable records list changes nothing.
  TKyMemoryStream damaged(std::vector<std::uint8_t>{0, 0, 0, 0, 0x2C, 0x3B, 1, 2});
  const int objects = window_->Objects().Count();
  std::string error;
  EXPECT_FALSE(PasteIntoOneline(*window_, *copied.Objects, copied.Count, &damaged, false, &error));
  EXPECT_NE(error.find("unknown code"), std::string::npos) << error;
  EXPECT_EQ(window_->Objects().Count(), objects);
  EXPECT_EQ(bus2->Loads().size(), 1U);

  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  window_->LastDownX = 62;
  window_->LastDownY = 48;
  ASSERT_TRUE(PasteIntoOneline(*window_, *copied.Objects, copied.Count, copied.Extras.get(), false, &error)) << error;
  SetKyLogSink(previous);
  ASSERT_EQ(bus2->Loads().size(), 2U);
  EXPECT_EQ(TrimCopy(bus2->Loads().back()->GetID()), "2");
  ASSERT_EQ(bus2->SwitchedShunts().size(), 1U);
  EXPECT_EQ(TrimCopy(bus2->SwitchedShunts().front()->GetID()), "1");
  EXPECT_EQ(log.Count("Adding load at bus     2 with ID 2"), 1);
  EXPECT_EQ(log.Count("Adding switched shunt at bus     2 with ID 1"), 1);
  // The pasted symbols show the new devices.
  int shown = 0;
  window_->Selection().ForEach([&](TScreenObject* o) {
    if (o->GetLinkedObject() == bus2->Loads().back() || o->GetLinkedObject() == bus2->SwitchedShunts().front()) ++shown;
  });
  EXPECT_EQ(shown, 2);
  OnelineClipboard() = {};
}

TEST_F(InsertToolsTest, AZoomOfZeroIsRefusedAndKeepsTheView) {
  test::TQueuedAnswerSinkScope messages;
  const double zoom = window_->Zoom;
  TZoomPanValues values = ZoomPanValuesOf(*window_);
  values.ZoomPercent = 0;
  EXPECT_FALSE(ApplyZoomPan(*window_, values));
  EXPECT_EQ(window_->Zoom, zoom);
  EXPECT_EQ(messages.sink.boxes.size(), 1U);
}

TEST_F(InsertToolsTest, InsertConnectedPlacesTheUndrawnNeighboursEvenlyAroundTheBus) {
  for (int number : {3, 4, 5, 6})
    ps_->InsertBus(new TBus(ps_.get(), "B" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0),
                   false);
  for (int to : {2, 3, 4, 5}) {
    auto* branch = new TTRLine(ps_->GetBusByNumber(1), ps_->GetBusByNumber(to), "1", 1, 0);
    branch->SetElectricalData(TBranchRatings{}, 1, 0.01, 0.1, 0, 1, 0);
    ASSERT_TRUE(ps_->InsertBranch(branch));
  }
  TBusObject* bus1 = PlaceBus(1, 50, 50);
  PlaceBus(6, 90, 90);  // not next to bus 1
  window_->Selection().SelectOnly(bus1);
  const std::size_t undo = UndoDepth();
  ASSERT_EQ(InsertConnectedObjects(*window_, false, false), 4);
  EXPECT_EQ(GroupsFrom(undo), 1U);
  const double r = 2 * std::max(bus1->GetScaledWidth(), bus1->GetScaledHeight());
  const struct {
    int Number;
    double X, Y;
  } expected[] = {{2, 50 + r, 50}, {3, 50, 50 + r}, {4, 50 - r, 50}, {5, 50, 50 - r}};
  const std::vector<TBusObject*> buses = Symbols<TBusObject>();
  ASSERT_EQ(buses.size(), 6U);
  for (const auto& e : expected) {
    SCOPED_TRACE(e.Number);
    const auto found = std::find_if(buses.begin(), buses.end(),
                                    [&](TBusObject* b) { return b->LinkedBus() == ps_->GetBusByNumber(e.Number); });
    ASSERT_NE(found, buses.end());
    EXPECT_NEAR((*found)->X, e.X, 1e-9);
    EXPECT_NEAR((*found)->Y, e.Y, 1e-9);
  }
  // Every neighbour is drawn now: a second run makes nothing.
  window_->Selection().SelectOnly(bus1);
  EXPECT_EQ(InsertConnectedObjects(*window_, false, false), 0);
}

TEST_F(InsertToolsTest, ABusFieldStartsWithTheDigitsOfTheLastOneAndACancelKeepsThem) {
  const TKyBuildingOptions saved = KyBuildingOptions();
  std::vector<std::pair<int, int>> shown;
  bool accept = true;
  KyInsertionHooks().SymbolDialog = [&](TKyForm&, TScreenObject& object) {
    auto& field = dynamic_cast<TBusAnaObject&>(object);
    shown.emplace_back(field.Digits, field.Decimals);
    EXPECT_EQ(field.Prefix, "   ");
    field.Digits = accept ? 6 : 9;
    field.Decimals = accept ? 3 : 9;
    return accept;
  };
  ASSERT_TRUE(Click(22, 20, 20));
  accept = false;
  ASSERT_TRUE(Click(22, 30, 20));
  // The cancelled field's 9 and 9 are not kept.
  EXPECT_EQ(KyBuildingOptions().BusFieldDigits1, 6);
  EXPECT_EQ(KyBuildingOptions().BusFieldDigits2, 3);
  EXPECT_EQ(Symbols<TBusAnaObject>().size(), 1U);
  ASSERT_EQ(shown.size(), 2U);
  EXPECT_EQ(shown[0], std::make_pair(saved.BusFieldDigits1, saved.BusFieldDigits2));
  EXPECT_EQ(shown[1], std::make_pair(6, 3));
  KyBuildingOptions() = saved;
}

TEST_F(InsertToolsTest, AMeasureLineIsDrawnOnItsLayerByTheOrdinaryPresses) {
  EXPECT_FALSE(Click(63, 10, 10));  // the press goes on to draw the first vertex
  EXPECT_EQ(KyInsertTool().Kind, 0);
  TScreenObject* line = window_->ObjectBeingDrawn();
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->IsOnLayer(window_->FindLayer(KyMeasurementLayerName, false)));
  EXPECT_EQ(line->GetColor(), 0x00FFFF);
}

TEST_F(InsertToolsTest, ClosestFacilitiesMeasureLinesToTheirNearestPointAndPlainUnitsWithoutGeography) {
  TBusObject* bus = PlaceBus(1, 50, 50);
  auto* line = new TACTransmissionLineObject(window_.get(), 0, 0, 1, 2, " 1");
  line->GetLineBody()->Vertices.push_back({0, 10});
  line->GetLineBody()->Vertices.push_back({100, 10});
  window_->Objects().Add(line, false);
  window_->MapProjection = 3;
  EXPECT_EQ(ClosestFacilityUnits(window_.get(), true), u"x,y");
  EXPECT_EQ(ClosestFacilityUnits(nullptr, false), u"x,y");
  const std::vector<TClosestFacility> rows = ClosestFacilities(*window_, 50, 20, true, false, nullptr);
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0].Object, line);  // 10 from its nearest point, though its centre is far
  EXPECT_DOUBLE_EQ(rows[0].Distance, 10);
  EXPECT_EQ(rows[1].Object, bus);
  EXPECT_DOUBLE_EQ(rows[1].Distance, 30);
  // A geographic diagram: great-circle distances, one degree of latitude 111.32 km.
  window_->MapProjection = 2;
  window_->ShowLonLat = true;
  EXPECT_EQ(ClosestFacilityUnits(window_.get(), true), u"km");
  EXPECT_EQ(ClosestFacilityUnits(window_.get(), false), u"mi.");
}

}  // namespace
}  // namespace ky
