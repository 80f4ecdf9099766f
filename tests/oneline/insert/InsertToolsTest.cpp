// The insert tools on a case diagram: the click dispatch (routine, undo group, reset unless
// Ctrl, zoom factors, right press), which device a new generator or load symbol shows, the
// cancel that leaves no trace, the bus capacity, and the closest facilities' distances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include <unistd.h>

#include "case/OPFSystem.h"
#include "case/tools/SplitBus.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "oneline/Picture.h"
#include "oneline/GraphicObject.h"
#include "oneline/Interaction.h"
#include "oneline/Polyline.h"
#include "oneline/RegionSelection.h"
#include "oneline/TextBox.h"
#include "oneline/casepies/CaseGauges.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/LinkedShapeText.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casesymbols/CaseInformationBox.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/fields/PieChartGauge.h"
#include "objects/KyObjectText.h"
#include "oneline/ScreenLayer.h"
#include "oneline/SelectionGroup.h"
#include "oneline/Shapes.h"
#include "oneline/UndoStack.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/ActiveOneline.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/insert/BusLayoutGraph.h"
#include "oneline/insert/ClosestFacilities.h"
#include "oneline/insert/Conversions.h"
#include "oneline/insert/InsertTools.h"
#include "oneline/insert/PasteRecords.h"
#include "oneline/insert/ZoomPanFind.h"
#include "network/buses/SwitchedShunt.h"
#include "options/EnvironmentOptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

class InsertToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterCaseOnelineRecords();
    RegisterCasePieClasses();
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

// Every dispatched code: whether the press is taken, whether it leaves an object, how many
// undo groups it leaves and whether the tool stays (only the zoom tools without Ctrl).
TEST_F(InsertToolsTest, EveryDispatchedCodeRunsItsRowOfTheTable) {
  PlaceBus(1, 20, 50);
  PlaceBus(2, 60, 50);
  const std::set<int> drawing = {2, 8, 15, 17, 18, 34, 46, 48, 63};  // the ordinary handling draws on
  const std::set<int> zoom = {44, 45};
  const std::set<int> noGroup = {72};
  const std::set<int> nothing = {7, 32, 37, 39};  // a text left empty goes; no picture chosen
  const std::set<int> inserts = {9,  10, 11, 12, 13, 14, 16, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                                 31, 33, 35, 36, 38, 40, 41, 42, 43, 47, 49, 50, 51, 52, 53, 54, 55, 56, 57,
                                 58, 59, 60, 61, 62, 64, 65, 66, 67, 68, 69, 70, 71, 73, 74};
  std::vector<int> codes = {2};
  for (int code = 7; code <= 74; ++code) codes.push_back(code);
  for (int code : codes) {
    SCOPED_TRACE(code);
    // Every code has its row: none is left to a notice.
    ASSERT_EQ(drawing.count(code) + zoom.count(code) + noGroup.count(code) + nothing.count(code) +
                  inserts.count(code),
              1U);
    const int before = window_->Objects().Count();
    const std::size_t undo = UndoDepth();
    const std::size_t notices = sink_.sink.boxes.size();
    const bool taken = Click(code, 40, 20);
    EXPECT_EQ(taken, !drawing.contains(code));
    EXPECT_EQ(sink_.sink.boxes.size(), notices);
    if (inserts.contains(code)) {
      EXPECT_GT(window_->Objects().Count(), before);  // the object (with its default fields when linked)
      EXPECT_EQ(GroupsFrom(undo), 1U);
    } else if (zoom.contains(code) || noGroup.contains(code) || nothing.contains(code)) {
      EXPECT_EQ(window_->Objects().Count(), before);
      EXPECT_EQ(UndoDepth(), undo);
    }
    EXPECT_EQ(KyInsertTool().Kind != 0, zoom.contains(code));
    // The drawing tools leave their line to the ordinary presses: Escape drops it.
    if (drawing.contains(code)) {
      EXPECT_TRUE(window_->CancelVertexDrawing());
      EXPECT_EQ(window_->Objects().Count(), before);
    }
    // With Ctrl every tool stays.
    if (inserts.contains(code)) {
      EXPECT_TRUE(Click(code, 40, 20, KyCtrlKey));
      EXPECT_EQ(KyInsertTool().Kind, code);
    }
  }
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
  const std::vector<int> codes = {12, 13, 14, 16, 7,  43, 53, 54, 21, 23, 24, 25, 27, 28, 29, 30, 36, 41, 47, 51,
                                  56, 20, 26, 31, 33, 35, 42, 49, 50, 52, 55, 57, 58, 59, 60, 61, 62, 64, 65, 66,
                                  67, 68, 69, 70, 71, 73, 74};
  for (int code : codes) {
    SCOPED_TRACE(code);
    const int before = window_->Objects().Count();
    const std::size_t undo = UndoDepth();
    EXPECT_TRUE(Click(code, 22, 52));
    EXPECT_EQ(window_->Objects().Count(), before);
    EXPECT_EQ(UndoDepth(), undo);
    EXPECT_EQ(window_->Selection().Count(), 1);
    EXPECT_EQ(window_->Selection().Current(), bus);
  }
  EXPECT_EQ(asked, static_cast<int>(codes.size()));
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

// A load click nearer a substation symbol than any bus: its buses' undrawn loads, sorted, and
// "Add a new load at" the substation; the last entry asks for the bus and takes its first free
// ID. A shunt at a bus without shunts is "1", unasked.
TEST_F(InsertToolsTest, ALoadAtASubstationOffersItsUndrawnLoadsAndANewOneAtTheChosenBus) {
  class TPicks : public IKyCaseOnelineEvents {
   public:
    TPicks() : previous_(SetCaseOnelineEvents(this)) {}
    ~TPicks() override { SetCaseOnelineEvents(previous_); }
    int ChooseFromList(TKyForm&, const std::u16string&, const std::u16string&,
                       const std::vector<std::u16string>& choices) override {
      Lists.emplace_back();
      for (const std::u16string& choice : choices) Lists.back().push_back(WideToUTF8(choice));
      const int pick = Picks.empty() ? -1 : Picks.front();
      if (!Picks.empty()) Picks.erase(Picks.begin());
      return pick;
    }
    std::vector<int> Picks;
    std::vector<std::vector<std::string>> Lists;

   private:
    IKyCaseOnelineEvents* previous_;
  } picks;
  ps_->InsertBus(new TBus(ps_.get(), "B3", 3, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0), false);
  TBus* bus3 = ps_->GetBusByNumber(3);
  bus3->AddLoad(new TBusLoad("2", 1, bus3, 1, 1, 0.1F, 0.05F, 0, 0, 0, 0, 1, 1), false);
  for (int number : {1, 2, 3})
    ps_->SetBusSubstationByNumber(ps_->GetBusByNumber(number), 7, false, TPowerSystem::KyEmptiedSubstationKeep, "",
                                  "North");
  auto* station = new TSubstationObject(window_.get(), 7, 40, 60, 10.0, 20.0);
  window_->Objects().Add(station, false);
  station->LinkObject();
  station->SetPokeRegion();
  ASSERT_NE(station->GetLinkedObject(), nullptr);
  const double cx = station->X + 0.5 * station->GetScaledWidth(), cy = station->Y - 0.5 * station->GetScaledHeight();

  // The second undrawn load.
  picks.Picks = {1};
  ASSERT_TRUE(Click(14, cx, cy));
  ASSERT_EQ(picks.Lists.size(), 1U);
  const std::vector<std::string>& offered = picks.Lists[0];
  ASSERT_EQ(offered.size(), 3U);
  EXPECT_TRUE(std::is_sorted(offered.begin(), offered.begin() + 2));
  EXPECT_EQ(offered[2].rfind("Add a new load at ", 0), 0U) << offered[2];
  ASSERT_EQ(Symbols<TLoadObject>().size(), 1U);
  TLoadObject* first = Symbols<TLoadObject>()[0];
  EXPECT_NE(first->GetLinkedObject(), nullptr);
  EXPECT_NE(offered[1].find(std::to_string(first->DeviceNumber)), std::string::npos);

  // The one load left undrawn is taken without a list; its dialog makes it larger.
  picks.Lists.clear();
  KyInsertionHooks().SymbolDialog = [](TKyForm&, TScreenObject& symbol) {
    static_cast<TLoadObject&>(symbol).SetSize(9);
    return true;
  };
  ASSERT_TRUE(Click(14, cx, cy));
  EXPECT_TRUE(picks.Lists.empty());
  ASSERT_EQ(Symbols<TLoadObject>().size(), 2U);
  EXPECT_NE(Symbols<TLoadObject>()[1]->GetLinkedObject(), first->GetLinkedObject());

  // Every load drawn: Yes to a new one, then the bus (bus 3, last of the sorted three) and
  // its free ID after the highest there ("2"); the symbol starts at the size its level kept.
  picks.Picks = {2};
  sink_.sink.answers = {KyResultYes};
  double sizeShown = 0;
  KyInsertionHooks().SymbolDialog = [&sizeShown](TKyForm&, TScreenObject& symbol) {
    sizeShown = static_cast<TLoadObject&>(symbol).GetSize();
    return true;
  };
  ASSERT_TRUE(Click(14, cx, cy));
  KyInsertionHooks().SymbolDialog = {};
  EXPECT_DOUBLE_EQ(sizeShown, 9);
  ASSERT_EQ(picks.Lists.size(), 1U);
  EXPECT_EQ(picks.Lists[0].size(), 3U);
  ASSERT_EQ(Symbols<TLoadObject>().size(), 3U);
  TLoadObject* added = Symbols<TLoadObject>()[2];
  EXPECT_EQ(added->DeviceNumber, 3);
  EXPECT_EQ(TrimBlank(added->DeviceID), "3");

  // A cancelled bus choice places nothing.
  picks.Picks = {-1};
  sink_.sink.answers = {KyResultYes};
  const int objects = window_->Objects().Count();
  const std::size_t undo = UndoDepth();
  ASSERT_TRUE(Click(14, cx, cy));
  EXPECT_EQ(window_->Objects().Count(), objects);
  EXPECT_EQ(UndoDepth(), undo);

  // A shunt at bus 1, which has none: "1" without a question.
  PlaceBus(1, 20, 20);
  picks.Lists.clear();
  sink_.sink.boxes.clear();
  ASSERT_TRUE(Click(16, 20, 22));
  ASSERT_EQ(Symbols<TSwitchedShuntObject>().size(), 1U);
  EXPECT_EQ(Symbols<TSwitchedShuntObject>()[0]->DeviceID, "1");
  EXPECT_EQ(Symbols<TSwitchedShuntObject>()[0]->DeviceNumber, 1);
  EXPECT_TRUE(picks.Lists.empty());
  EXPECT_TRUE(sink_.sink.boxes.empty());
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

// Devices pasted at a bus that has their IDs take new ones, and every copied object keyed to
// a device follows it: its symbol and its fields alike (the fields kept the old key before).
TEST_F(InsertToolsTest, PastedDevicesNewKeysReachTheirSymbolsAndFields) {
  TBus* bus1 = ps_->GetBusByNumber(1);
  TBus* bus2 = ps_->GetBusByNumber(2);
  auto* gen2 = new TGen("1", bus2, 1, 0, 100, -50, 50, 1.0F, 0, 10);
  ASSERT_NE(ps_->InsertGen(gen2), 0);
  bus2->AddGen(gen2);
  bus1->AddLoad(new TBusLoad("1", 1, bus1, 1, 1, 0.2F, 0.1F, 0, 0, 0, 0, 1, 1), false);
  PlaceBus(2, 60, 50);
  auto* genSymbol = window_->AddObject(
      std::make_unique<TGenObject>(window_.get(), KyObjectModeIdle, 1, "1", 20.0, 20.0, 5.0, 5.0, std::int16_t{1}, std::int16_t{1}));
  auto* genField = window_->AddObject(std::make_unique<TGenAnaObject>(window_.get(), 20, 30, 1, "1", 0, 6, 1, 0.0F));
  auto* loadSymbol =
      window_->AddObject(std::make_unique<TLoadObject>(window_.get(), KyObjectModeIdle, 1, "1 ", 30, 20, 5.0, 7.5, 1, 1));
  auto* loadField = window_->AddObject(std::make_unique<TLoadAnaObject>(window_.get(), 30, 30, 1, "1", 0, 6, 1, 0.0F));
  window_->Selection().Clear();
  for (TScreenObject* o : std::initializer_list<TScreenObject*>{genSymbol, genField, loadSymbol, loadField}) {
    ASSERT_TRUE(o->LinkObject()) << o->Class().ClassName();
    window_->Selection().Add(o, true);
  }
  window_->CopyToClipboard(window_->Selection(), true);
  TOnelineClipboardBuffer& copied = OnelineClipboard();
  ASSERT_TRUE(copied.Objects && copied.Extras);
  window_->LastDownX = 62;
  window_->LastDownY = 48;
  std::string error;
  ASSERT_TRUE(PasteIntoOneline(*window_, *copied.Objects, copied.Count, copied.Extras.get(), false, &error)) << error;
  const TKyObject* newGen = ps_->GetGenByBusAndID(2, "2");
  const TKyObject* newLoad = bus2->FindLoad("2");
  ASSERT_TRUE(newGen && newLoad);
  struct TRow {
    const char* Kind;
    const TKyObject* Device;
  };
  const TRow rows[] = {{"TGenObject", newGen}, {"TGenAnaObject", newGen}, {"TLoadObject", newLoad}, {"TLoadAnaObject", newLoad}};
  std::vector<std::string> pasted;
  window_->Selection().ForEach([&](TScreenObject* o) { pasted.push_back(o->Class().ClassName()); });
  ASSERT_EQ(pasted.size(), std::size(rows));
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Kind);
    int found = 0;
    window_->Selection().ForEach([&](TScreenObject* o) {
      if (o->Class().ClassName() != row.Kind) return;
      ++found;
      EXPECT_EQ(o->GetLinkedObject(), row.Device);
      EXPECT_EQ(static_cast<TPokeObject*>(o)->DeviceNumber, 2);
    });
    EXPECT_EQ(found, 1);
  }
  OnelineClipboard() = {};
}

// Pasting symbols copied with their records into the case they came from: the buses keep
// their values, their area is merged and the branch takes the copied values, each with its
// log line.
TEST_F(InsertToolsTest, PastedRecordsOfTheCaseKeepItsBusesMergeItsAreasAndOverwriteItsBranch) {
  auto* branch = new TTRLine(ps_->GetBusByNumber(1), ps_->GetBusByNumber(2), "1", 1, 0);
  branch->SetElectricalData(TBranchRatings{}, 1, 0.01, 0.1, 0, 1, 0);
  ASSERT_TRUE(ps_->InsertBranch(branch));
  ps_->CreateBusConnections();
  for (int number : {1, 2}) ASSERT_NE(ps_->SetBusArea(ps_->GetBusByNumber(number), 1, false, false, "North"), nullptr);
  TBusObject* from = PlaceBus(1, 20, 50);
  TBusObject* to = PlaceBus(2, 60, 50);
  auto* line = new TACTransmissionLineObject(window_.get(), 0, 0, 1, 2, "1");
  line->GetLineBody()->Vertices = {{20, 50}, {60, 50}};
  window_->Objects().Add(line, false);
  line->LinkObject();
  line->SetPokeRegion();
  ASSERT_EQ(line->GetLinkedObject(), static_cast<TKyObject*>(branch));
  window_->Selection().Clear();
  for (TScreenObject* o : std::initializer_list<TScreenObject*>{from, to, line}) window_->Selection().Add(o, true);
  window_->CopyToClipboard(window_->Selection(), true);
  TOnelineClipboardBuffer& copied = OnelineClipboard();
  ASSERT_TRUE(copied.Objects && copied.Extras);
  branch->SetR(0.05);

  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  std::string error;
  const bool pasted = PasteIntoOneline(*window_, *copied.Objects, copied.Count, copied.Extras.get(), false, &error);
  SetKyLogSink(previous);
  ASSERT_TRUE(pasted) << error;
  EXPECT_EQ(ps_->BusCount(), 2);
  EXPECT_NEAR(branch->GetR(), 0.01, 1e-7);  // the record keeps single precision
  EXPECT_EQ(log.Count("Paste: bus 1 is in the case already; its values are kept."), 1);
  EXPECT_EQ(log.Count("Paste: bus 2 is in the case already; its values are kept."), 1);
  EXPECT_GE(log.Count("Paste: area 1 is merged with the case's area of that number."), 1);
  EXPECT_EQ(log.Count("Paste: the branch from bus 1 to bus 2 circuit 1 takes the pasted values."), 1);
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

TEST_F(InsertToolsTest, TheNewBusesBandLaysOutTheBusesAroundTheSelectionKeepingThoseDrawn) {
  // 1 (138 kV, selected) - 2 (138, drawn) - 7 (69); 1 - 3 (69) - 4 (69) - 6 (13.8); 1 - 5 (138).
  for (const auto& [number, kV] : {std::pair{3, 69.0}, {4, 69.0}, {5, 138.0}, {6, 13.8}, {7, 69.0}})
    ps_->InsertBus(new TBus(ps_.get(), "B" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0, 0.0,
                            static_cast<float>(kV), 0, 0),
                   false);
  for (const auto& [from, to] : {std::pair{1, 2}, {2, 7}, {1, 3}, {3, 4}, {4, 6}, {1, 5}}) {
    auto* branch = new TTRLine(ps_->GetBusByNumber(from), ps_->GetBusByNumber(to), "1", 1, 0);
    branch->SetElectricalData(TBranchRatings{}, 1, 0.01, 0.1, 0, 1, 0);
    ASSERT_TRUE(ps_->InsertBranch(branch));
  }
  const TKyBusLayoutOptions saved = KyBusLayoutOptions();
  KyBusLayoutOptions().Levels = 2;
  TBusObject* bus1 = PlaceBus(1, 50, 50);
  TBusObject* bus2 = PlaceBus(2, 10, 10);
  window_->Selection().SelectOnly(bus1);
  // Only the new-buses tool hands its band to the window.
  KyInsertTool() = {6, true};
  ASSERT_TRUE(window_->IsBandTool());
  EXPECT_EQ(window_->GetToolBandKind(), 4);
  const std::size_t undo = UndoDepth();
  window_->BandCommand(TIntRect{window_->XToPixel(20), window_->YToPixel(80), window_->XToPixel(80), window_->YToPixel(20)});
  EXPECT_EQ(GroupsFrom(undo), 1U);
  // Bus 2 lies above the 137 kV the expansion toward lower voltages allows: in the graph, but
  // its neighbour 7 is not; bus 6 lies beyond the two levels.
  std::set<std::int32_t> drawn;
  for (TBusObject* b : Symbols<TBusObject>()) {
    ASSERT_NE(b->LinkedBus(), nullptr);
    EXPECT_TRUE(drawn.insert(b->LinkedBus()->GetBusNum()).second) << "bus " << b->LinkedBus()->GetBusNum() << " twice";
    if (b == bus1 || b == bus2) continue;
    EXPECT_TRUE(b->X > 0 && b->X < 100 && b->Y > 0 && b->Y < 100) << b->X << ", " << b->Y;
    EXPECT_TRUE((window_->Selection().FindRecord(b) != nullptr));
  }
  EXPECT_EQ(drawn, (std::set<std::int32_t>{1, 2, 3, 4, 5}));
  // The drawn buses stay where they were, and take part in the selection.
  EXPECT_EQ(std::make_pair(bus1->X, bus1->Y), std::make_pair(50.0, 50.0));
  EXPECT_EQ(std::make_pair(bus2->X, bus2->Y), std::make_pair(10.0, 10.0));
  EXPECT_TRUE((window_->Selection().FindRecord(bus1) != nullptr));
  EXPECT_TRUE((window_->Selection().FindRecord(bus2) != nullptr));
  // The lines among them are drawn: 1-2, 1-3, 3-4, 1-5.
  EXPECT_EQ(Symbols<TACTransmissionLineObject>().size(), 4U);
  // Another tool gives no band command.
  KyInsertTool() = {5, true};
  EXPECT_FALSE(window_->IsBandTool());
  KyBusLayoutOptions() = saved;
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

namespace ky {
namespace {

TEST_F(InsertToolsTest, ATapBusOfOrientationThreeMovesRightByHalfOfD) {
  ps_->InsertBus(new TBus(ps_.get(), "Tap", 3, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0), false);
  TBusObject* from = PlaceBus(1, 20, 50);
  PlaceBus(2, 60, 50);
  // The symbols of the tapped line (here a stand-in) are selected and go.
  auto* tapped = new TRectangleObject(window_.get(), KyObjectModeIdle, 30, 52, 5, 5, 1, 0);
  window_->Objects().Add(tapped, false);
  window_->Selection().SelectOnly(tapped);
  ASSERT_TRUE(KyDefaultDrawingValues().SetDefaultValue(TDefaultDrawingValues::DefaultDrawClassOf(*from),
                                                       KyFieldTypeSOOrientation, TDDValue(std::string("Left")), 138));
  const std::size_t undo = UndoDepth();
  TBusObject* tap = InsertTapBusSymbol(*window_, 1, 2, 3, 40, 60);
  ASSERT_NE(tap, nullptr);
  EXPECT_EQ(tap->LinkedBus(), ps_->GetBusByNumber(3));
  EXPECT_EQ(tap->Orientation, 3);
  // Where the default drawing values alone put it (turned to the left, anchored anew).
  TBusObject probe(window_.get(), KyObjectModeIdle, 3, 40, 60, 0.2, 10, 1, 1, 0);
  probe.LinkObject();
  KyDefaultDrawingValues().ApplyDefaults(probe, 138);
  // d: a quarter of each end symbol's larger side (10), summed; the bus moves right by d/2.
  EXPECT_DOUBLE_EQ(tap->X, probe.X + 5.0 / 2);
  EXPECT_DOUBLE_EQ(tap->Y, probe.Y);
  EXPECT_TRUE(Symbols<TRectangleObject>().empty());
  EXPECT_EQ(GroupsFrom(undo), 1U);
}

TEST_F(InsertToolsTest, ASelectedRectangleBecomesAVerticalBusAndCancelKeepsIt) {
  auto* square = new TRectangleObject(window_.get(), KyObjectModeIdle, 30, 60, 10, 10, 1, 0);
  window_->Objects().Add(square, false);
  window_->Selection().SelectOnly(square);
  KyInsertionHooks().SymbolDialog = [](TKyForm&, TScreenObject&) { return false; };
  const int before = window_->Objects().Count();
  const std::size_t undo = UndoDepth();
  EXPECT_EQ(ConvertSelectedShapeToBus(*window_), nullptr);
  EXPECT_EQ(window_->Objects().Count(), before);
  EXPECT_EQ(UndoDepth(), undo);
  ASSERT_EQ(Symbols<TRectangleObject>().size(), 1U);

  KyInsertionHooks().SymbolDialog = {};
  window_->Selection().SelectOnly(square);
  TBusObject* bus = ConvertSelectedShapeToBus(*window_);
  ASSERT_NE(bus, nullptr);
  EXPECT_EQ(bus->Orientation, 4);
  EXPECT_DOUBLE_EQ(bus->X, 35);  // the middle of the top
  EXPECT_TRUE(Symbols<TRectangleObject>().empty());
  EXPECT_EQ(GroupsFrom(undo), 1U);
  // One undo brings the rectangle back and takes the bus away.
  window_->UndoLastGroup();
  EXPECT_EQ(Symbols<TRectangleObject>().size(), 1U);
  EXPECT_TRUE(Symbols<TBusObject>().empty());
}

TEST_F(InsertToolsTest, PiesStartAtTheSharedSizeOrTheirFallBackAndGaugesAtMostSevenAndAHalf) {
  const auto pieAt = [this](int code) {
    EXPECT_TRUE(Click(code, 40, 20));
    return dynamic_cast<TGenericPiechartGaugeObject*>(window_->Selection().Current());
  };
  const auto storeShared = [](double size) {
    KyDefaultDrawingValues().SetDefaultValue("TInterfaceObject", KyDDFieldPieSize, TDDValue(size), 0);
  };
  // A stored size of 0: the kind's fall-back; a positive one is taken (and the size placed
  // becomes the next one's).
  storeShared(0);
  auto* generator = pieAt(57);
  ASSERT_NE(generator, nullptr);
  EXPECT_FLOAT_EQ(generator->Size, 50);
  storeShared(0);
  auto* bus = pieAt(58);
  ASSERT_NE(bus, nullptr);
  EXPECT_FLOAT_EQ(bus->Size, 15);
  storeShared(22);
  double shown = 0;
  KyInsertionHooks().SymbolDialog = [&shown](TKyForm&, TScreenObject& o) {
    auto* pie = dynamic_cast<TGenericPiechartGaugeObject*>(&o);
    if (pie) shown = pie->Size;
    if (pie) pie->Size = 30;  // the dialog sizes it
    return true;
  };
  ASSERT_NE(pieAt(66), nullptr);
  EXPECT_DOUBLE_EQ(shown, 22);
  ASSERT_NE(pieAt(59), nullptr);
  EXPECT_DOUBLE_EQ(shown, 30);
  KyInsertionHooks().SymbolDialog = {};

  // A bus gauge beside a bus symbol of size 12 is 7.5 high and 1.5 wide; beside one of 5, 5 by 1.
  auto* large = new TBusObject(window_.get(), KyObjectModeIdle, 1, 20, 50, 0.2, 12, 1, 1, 0);
  window_->Objects().Add(large, false);
  large->LinkObject();
  auto* small = new TBusObject(window_.get(), KyObjectModeIdle, 2, 70, 50, 0.2, 5, 1, 1, 0);
  window_->Objects().Add(small, false);
  small->LinkObject();
  for (const auto& [x, height, number] : {std::tuple{22.0, 7.5, 1}, std::tuple{72.0, 5.0, 2}}) {
    SCOPED_TRACE(number);
    EXPECT_TRUE(Click(49, x, 48));
    auto* gauge = dynamic_cast<TBusGauge*>(window_->Selection().Current());
    ASSERT_NE(gauge, nullptr);
    EXPECT_DOUBLE_EQ(gauge->Height, height);
    EXPECT_DOUBLE_EQ(gauge->Width, height / 5);
    EXPECT_EQ(gauge->DeviceNumber, number);
  }
}

TEST_F(InsertToolsTest, ALineGaugeTakesTheRatingItsLimitGroupSelectsAsItsMaximum) {
  auto* branch = new TTRLine(ps_->GetBusByNumber(1), ps_->GetBusByNumber(2), "1", 1, 0);
  branch->SetElectricalData(TBranchRatings{}, 1, 0.01, 0.1, 0, 1, 0);
  ASSERT_TRUE(ps_->InsertBranch(branch));
  // Rating A (the default limit group's) is 2 per unit, the smaller rating B 0.5.
  branch->SetRatingMVA(1, 2.0);
  branch->SetRatingMVA(2, 0.5);
  ASSERT_EQ(branch->GetLimitRatingIndex(), 1);
  auto* line = new TACTransmissionLineObject(window_.get(), 0, 0, 1, 2, "1");
  line->GetLineBody()->Vertices.push_back({0, 10});
  line->GetLineBody()->Vertices.push_back({100, 10});
  window_->Objects().Add(line, false);
  line->LinkObject();
  line->SetPokeRegion();
  ASSERT_TRUE(Click(52, 50, 10));
  auto* gauge = dynamic_cast<TLineGaugeObject*>(window_->Selection().Current());
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->GetLinkedObject(), static_cast<TKyObject*>(branch));
  EXPECT_DOUBLE_EQ(gauge->HighLimit, 2.0 * GetDisplaySBase());
  // Away from every line: the maximum 100.
  ASSERT_TRUE(Click(52, 50, 80));
  gauge = dynamic_cast<TLineGaugeObject*>(window_->Selection().Current());
  ASSERT_NE(gauge, nullptr);
  EXPECT_DOUBLE_EQ(gauge->HighLimit, 100);
}

// A branch pie takes the end nearer the click first; a flow arrow the end its branch symbol
// was drawn from, wherever it is clicked.
TEST_F(InsertToolsTest, AFlowArrowRunsTheWayItsBranchSymbolWasDrawn) {
  auto* branch = new TTRLine(ps_->GetBusByNumber(1), ps_->GetBusByNumber(2), "1", 1, 0);
  branch->SetElectricalData(TBranchRatings{}, 1, 0.01, 0.1, 0, 1, 0);
  ASSERT_TRUE(ps_->InsertBranch(branch));
  // Drawn from bus 2 (left) to bus 1 (right).
  auto* line = new TACTransmissionLineObject(window_.get(), 0, 0, 2, 1, "1");
  line->GetLineBody()->Vertices.push_back({0, 10});
  line->GetLineBody()->Vertices.push_back({100, 10});
  window_->Objects().Add(line, false);
  line->LinkObject();
  line->SetPokeRegion();
  ASSERT_EQ(line->GetLinkedObject(), static_cast<TKyObject*>(branch));
  struct {
    int Code;
    double X;
    std::int32_t First, Second;
  } const rows[] = {{20, 10, 2, 1}, {20, 90, 1, 2}, {26, 10, 2, 1}, {26, 90, 2, 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.Code) + " at " + std::to_string(row.X));
    ASSERT_TRUE(Click(row.Code, row.X, 10));
    auto* pie = dynamic_cast<TLinePieChartObject*>(window_->Selection().Current());
    ASSERT_NE(pie, nullptr);
    EXPECT_EQ(dynamic_cast<TLineFlowObject*>(pie) != nullptr, row.Code == 26);
    EXPECT_EQ(pie->NearBus, row.First);
    EXPECT_EQ(pie->FarBus, row.Second);
  }
}

// The size, shape and identifier style the dialog gave an area, zone, super area or owner
// symbol are where the next one of its family starts; a cancelled one leaves nothing.
TEST_F(InsertToolsTest, AGroupSymbolStartsWithTheLookTheLastOneOfItsFamilyWasGiven) {
  struct {
    int Code;
    const char* Class;
    std::int64_t Kind;
  } const rows[] = {{53, "TAreaObject", KyLinkKindArea}, {54, "TZoneObject", KyLinkKindZone},
                    {55, "TSuperAreaObject", KyLinkKindName}, {50, "TAreaObject", KyLinkKindOwner}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Code);
    ResetDefaultDrawingValues();
    bool cancel = false;
    KyInsertionHooks().SymbolDialog = [&cancel](TKyForm&, TScreenObject& o) {
      auto* symbol = dynamic_cast<TLinkedShapeTextObject*>(&o);
      if (!symbol) return true;
      symbol->SetShapeStyle(cancel ? KyShapeRectangle : KyShapeEllipse);
      symbol->CaptionKind = cancel ? 0 : 2;
      symbol->Height = cancel ? 3 : 7;
      symbol->Width = cancel ? 9 : 30;
      return !cancel;
    };
    ASSERT_TRUE(Click(row.Code, 30, 30));
    cancel = true;
    ASSERT_TRUE(Click(row.Code, 30, 30));
    TLinkedShapeTextObject* next = nullptr;
    KyInsertionHooks().SymbolDialog = [&next](TKyForm&, TScreenObject& o) {
      next = dynamic_cast<TLinkedShapeTextObject*>(&o);
      return true;
    };
    ASSERT_TRUE(Click(row.Code, 60, 30));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetShapeStyle(), KyShapeEllipse);
    EXPECT_EQ(next->CaptionKind, 2);
    EXPECT_DOUBLE_EQ(next->Height, 7);
    EXPECT_DOUBLE_EQ(next->Width, 30);
    const auto kind = KyDefaultDrawingValues().GetDefaultValue(row.Class, KyDDFieldType, 0);
    ASSERT_TRUE(kind.has_value());
    EXPECT_EQ(kind->index() == 2 ? std::stoll(std::get<std::string>(*kind))
                                 : kind->index() == 1 ? std::get<std::int64_t>(*kind)
                                                      : static_cast<std::int64_t>(std::get<double>(*kind)),
              row.Kind);
  }
}

// A split bus is drawn beside the symbol of the bus it came from, joined by its bus tie.
TEST_F(InsertToolsTest, TheNewBusOfASplitIsDrawnBesideTheExistingOneWithItsTie) {
  TBusObject* existing = PlaceBus(1, 20, 50);
  TSplitBusResult split;
  std::string error;
  ASSERT_TRUE(CreateSplitBus(*ps_, ps_->GetBusByNumber(1), 3, "", true, false, split, error)) << error;
  const std::size_t undo = UndoDepth();
  TBusObject* bus = AddSplitBusSymbol(*window_, *ps_->GetBusByNumber(1), *split.NewBus);
  ASSERT_NE(bus, nullptr);
  EXPECT_EQ(bus->LinkedBus(), split.NewBus);
  EXPECT_DOUBLE_EQ(bus->X, existing->X + 1.2 * existing->GetScaledWidth());
  EXPECT_DOUBLE_EQ(bus->Y, existing->Y);
  EXPECT_EQ(bus->Orientation, existing->Orientation);
  // The defaults of its level keep the bar lying along its orientation, clear of the other.
  EXPECT_GT(bus->GetScaledWidth(), bus->GetScaledHeight());
  EXPECT_GT(bus->XMIN, existing->XMAX);
  EXPECT_EQ(window_->Selection().Count(), 2);
  ASSERT_EQ(Symbols<TACTransmissionLineObject>().size(), 1U);
  EXPECT_EQ(Symbols<TACTransmissionLineObject>()[0]->GetLinkedObject(), static_cast<TKyObject*>(split.BusTie));
  EXPECT_EQ(GroupsFrom(undo), 1U);
  // A bus without a symbol draws nothing.
  EXPECT_EQ(AddSplitBusSymbol(*window_, *ps_->GetBusByNumber(2), *split.NewBus), nullptr);
  EXPECT_EQ(window_->Selection().Count(), 0);
}

TEST_F(InsertToolsTest, ZoomToFitRightAfterFieldsArePlacedKeepsTheirTextsInside) {
  ps_->GetBusByNumber(1)->SetName("A bus whose name runs far past its bar");
  TBusObject* bus = PlaceBus(1, 45, 50);
  TDDAnaTypeList list;
  for (std::int16_t position : {2, 6}) {
    TDDAnaType name;
    name.FieldType = -2;
    name.Position = position;
    list.SetPosition(name);
  }
  const std::vector<TBusAnaObject*> fields = bus->AddBusFields(list);
  ASSERT_EQ(fields.size(), 2U);
  for (TBusAnaObject* field : fields) EXPECT_GT(field->XMAX - field->XMIN, bus->GetScaledWidth()) << "known unpainted";
  window_->ZoomToFit();
  for (TBusAnaObject* field : fields) {
    field->SetPokeRegion();
    EXPECT_GE(field->XMIN, window_->XMin());
    EXPECT_LE(field->XMAX, window_->XMax());
    EXPECT_GE(field->YMIN, window_->GetViewYMin());
    EXPECT_LE(field->YMAX, window_->YMax());
  }
}

TEST_F(InsertToolsTest, ThePolygonSelectionLineSelectsWhatItEnclosesAndGoes) {
  TBusObject* inside = PlaceBus(1, 20, 50);
  TBusObject* outside = PlaceBus(2, 60, 50);
  const int before = window_->Objects().Count();
  const std::size_t undo = UndoDepth();
  // The tool's press starts the line; the ordinary presses then add its vertices.
  EXPECT_FALSE(Click(2, 10, 40));
  auto* line = dynamic_cast<TSelectingObjectsLine*>(window_->ObjectBeingDrawn());
  ASSERT_NE(line, nullptr);
  line->Vertices = {{10, 40}, {40, 40}, {40, 60}, {10, 60}};
  window_->EndVertexDrawing(*line);
  EXPECT_EQ(window_->Objects().Count(), before);
  EXPECT_EQ(UndoDepth(), undo);
  EXPECT_EQ(window_->Selection().Count(), 1);
  EXPECT_EQ(window_->Selection().Current(), inside);
  // A straight line over the other bus selects it (the line is widened into a band) when
  // touching objects are taken.
  KyRegionSelection().SelectInside = false;
  ASSERT_NE(InsertDrawnLine(*window_, 8), nullptr);
  line = dynamic_cast<TSelectingObjectsLine*>(window_->ObjectBeingDrawn());
  ASSERT_NE(line, nullptr);
  line->Vertices = {{55, 50}, {75, 50}};
  window_->EndVertexDrawing(*line);
  KyRegionSelection().SelectInside = true;
  EXPECT_EQ(window_->Selection().Count(), 1);
  EXPECT_EQ(window_->Selection().Current(), outside);
  EXPECT_EQ(window_->Objects().Count(), before);
}

TEST_F(InsertToolsTest, ACaseMemoNeedsItsDialogToNameAFieldAndAPictureFileAKnownReadableKind) {
  const int before = window_->Objects().Count();
  const std::size_t undo = UndoDepth();
  std::optional<TKyCaseMemoChoice> answer;
  KyInsertionHooks().CaseInfoMemo = [&answer](TKyForm&) { return answer; };
  for (const std::optional<TKyCaseMemoChoice>& refused : {std::optional<TKyCaseMemoChoice>{},
                                                          std::optional<TKyCaseMemoChoice>{TKyCaseMemoChoice{0, true}}}) {
    answer = refused;
    EXPECT_TRUE(Click(40, 30, 30));
    EXPECT_EQ(window_->Objects().Count(), before);
    EXPECT_EQ(UndoDepth(), undo);
  }
  answer = TKyCaseMemoChoice{KySessionCaseDescription, false};
  EXPECT_TRUE(Click(40, 30, 30));
  auto* memo = dynamic_cast<TKyCaseInformationTextBoxObject*>(window_->Selection().Current());
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->SessionField, KySessionCaseDescription);
  EXPECT_FALSE(memo->ShowHeader);
  // A new text box is edited in place on its press's release.
  EXPECT_TRUE(Click(38, 50, 30));
  auto* box = dynamic_cast<TTextBoxObject*>(window_->Selection().Current());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->EditOnRelease);

  // Pictures: the decoder reads "BM" files only.
  SetKyImageDecoder([](const std::vector<std::uint8_t>& bytes, TKyImage& image) {
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    image.Width = image.Height = 2;
    image.Pixels.assign(4, 0);
    return true;
  });
  const std::filesystem::path folder = ky::test::TestFolder() / ("ky_picture_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto write = [&folder](const std::string& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return (folder / name).string();
  };
  const std::string png = write("p.png", "not a picture");
  const std::string bmp = write("p.bmp", "BM and so on");
  const int objects = window_->Objects().Count();
  struct {
    std::string Path;
    int Filter;
    bool Placed;
  } const rows[] = {
      {(folder / "missing.bmp").string(), 1, false},  // told that it does not exist
      {png, 1, false},                                // an unknown kind under "All"
      {png, 2, false},                                // read as a bitmap, which it is not
      {bmp, 1, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Path + " " + std::to_string(row.Filter));
    const std::size_t notices = sink_.sink.boxes.size();
    KyInsertionHooks().ChoosePicture = [&row](TKyForm&, int& filter) -> std::optional<std::string> {
      filter = row.Filter;
      return row.Path;
    };
    EXPECT_TRUE(Click(37, 60, 70));
    EXPECT_EQ(sink_.sink.boxes.size(), notices + (row.Placed ? 0 : 1));
    EXPECT_EQ(window_->Objects().Count(), objects + (row.Placed ? 1 : 0));
  }
  auto* picture = dynamic_cast<TImageObject*>(window_->Selection().Current());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->StackLevel, KyStackLevelBackground);
  SetKyImageDecoder({});
  std::filesystem::remove_all(folder);
}

// The shapes sized by dragging: the press that placed the object goes on as a drag of its
// lower-right corner, which follows the cursor to the release; the drag adds no undo step.
TEST_F(InsertToolsTest, ThePressThatPlacesAShapeSizesItByItsCornerUntilTheRelease) {
  KyInsertionHooks().CaseInfoMemo = [](TKyForm&) { return std::optional<TKyCaseMemoChoice>(TKyCaseMemoChoice{}); };
  TOnelineInteraction mouse(*window_);
  for (const int code : {9, 10, 38, 40}) {
    SCOPED_TRACE(code);
    window_->Selection().Clear();
    const std::size_t undo = UndoDepth();
    KyInsertTool().Kind = code;
    KyInsertTool().Pending = true;
    mouse.MouseDown(TKyMouseButton::Left, 0, window_->XToPixel(20), window_->YToPixel(80));
    auto* shape = dynamic_cast<TGraphicObject*>(window_->Selection().Current());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->ActiveHandle, 8);
    for (const auto& [x, y] : {std::pair{30.0, 70.0}, std::pair{45.0, 62.0}})
      mouse.MouseMove(0, window_->XToPixel(x), window_->YToPixel(y), true);
    mouse.MouseUp(TKyMouseButton::Left, 0, window_->XToPixel(45), window_->YToPixel(62));
    EXPECT_NEAR(shape->XMIN, 20, 0.11);
    EXPECT_NEAR(shape->YMAX, 80, 0.11);
    EXPECT_NEAR(shape->XMAX, 45, 0.11);
    EXPECT_NEAR(shape->YMIN, 62, 0.11);
    EXPECT_EQ(shape->Mode, KyObjectModeIdle);
    EXPECT_EQ(GroupsFrom(undo), 1U);
    EXPECT_EQ(KyInsertTool().Kind, 0);
  }
  // Without a held button nothing follows the cursor after the press.
  KyInsertTool().Kind = 9;
  KyInsertTool().Pending = true;
  mouse.MouseDown(TKyMouseButton::Left, 0, window_->XToPixel(60), window_->YToPixel(40));
  auto* rectangle = dynamic_cast<TRectangleObject*>(window_->Selection().Current());
  ASSERT_NE(rectangle, nullptr);
  const double right = rectangle->XMAX;
  mouse.MouseUp(TKyMouseButton::Left, 0, window_->XToPixel(60), window_->YToPixel(40));
  mouse.MouseMove(0, window_->XToPixel(90), window_->YToPixel(10), false);
  EXPECT_EQ(rectangle->XMAX, right);
}

TEST_F(InsertToolsTest, ABackgroundLineBecomesAnACLineAndARectangleASubstationEachInOneUndoStep) {
  PlaceBus(1, 20, 50);
  PlaceBus(2, 60, 50);
  auto* line = new TLine(window_.get(), KyObjectModeIdle, 0, 1, 0);
  line->Vertices = {{22, 50}, {40, 40}, {62, 50}};
  window_->Objects().Add(line, false);
  const int before = window_->Objects().Count();
  const std::size_t undo = UndoDepth();
  // Cancel in the new symbol's dialog keeps the line.
  KyInsertionHooks().SymbolDialog = [](TKyForm&, TScreenObject&) { return false; };
  window_->Selection().SelectOnly(line);
  EXPECT_EQ(ConvertBackgroundLineToACLine(*window_), nullptr);
  EXPECT_EQ(window_->Objects().Count(), before);
  EXPECT_EQ(UndoDepth(), undo);
  ASSERT_EQ(Symbols<TLine>().size(), 1U);

  // Yes to the breakers and pies: the line of the branch 1-2 gets both breakers and a pie.
  auto* branch = new TTRLine(ps_->GetBusByNumber(1), ps_->GetBusByNumber(2), "1", 1, 0);
  branch->SetElectricalData(TBranchRatings{}, 1, 0.01, 0.1, 0, 1, 0);
  ASSERT_TRUE(ps_->InsertBranch(branch));
  ps_->CreateBusConnections();
  KyInsertionHooks().SymbolDialog = {};
  window_->Selection().SelectOnly(line);
  sink_.sink.answers = {KyResultYes};
  auto* symbol = dynamic_cast<TACTransmissionLineObject*>(ConvertBackgroundLineToACLine(*window_));
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol->GetLinkedObject(), static_cast<TKyObject*>(branch));
  EXPECT_EQ(Symbols<TCBObject>().size(), 2U);
  EXPECT_EQ(Symbols<TLinePieChartObject>().size(), 1U);
  EXPECT_FALSE(symbol->PendingAutoInsertCBs);
  ASSERT_NE(symbol->GetLineBody(), nullptr);
  EXPECT_EQ(symbol->GetLineBody()->Vertices.size(), 3U);
  EXPECT_EQ(symbol->FromBus, 1);  // joined to the buses drawn at its ends
  EXPECT_EQ(symbol->ToBus, 2);
  EXPECT_TRUE(std::none_of(Symbols<TLine>().begin(), Symbols<TLine>().end(),
                           [](TLine* l) { return typeid(*l) == typeid(TLine); }));
  EXPECT_EQ(GroupsFrom(undo), 1U);
  window_->UndoLastGroup();
  EXPECT_TRUE(Symbols<TACTransmissionLineObject>().empty());
  EXPECT_TRUE(Symbols<TCBObject>().empty());

  auto* rectangle = new TRectangleObject(window_.get(), KyObjectModeIdle, 30, 80, 20, 10, 1, 0);
  window_->Objects().Add(rectangle, false);
  window_->Selection().SelectOnly(rectangle);
  const std::size_t depth = UndoDepth();
  const double width = rectangle->Width, height = rectangle->Height;
  auto* station = dynamic_cast<TSubstationObject*>(ConvertSelectedShapeToSubstation(*window_));
  ASSERT_NE(station, nullptr);
  EXPECT_DOUBLE_EQ(station->X, 30);
  EXPECT_DOUBLE_EQ(station->Y, 80);
  EXPECT_DOUBLE_EQ(station->Width, width);
  EXPECT_DOUBLE_EQ(station->Height, height);
  EXPECT_EQ(station->GetColor(), 0x808080);
  EXPECT_TRUE(Symbols<TRectangleObject>().empty());
  EXPECT_EQ(GroupsFrom(depth), 1U);
  window_->UndoLastGroup();
  EXPECT_EQ(Symbols<TRectangleObject>().size(), 1U);
  EXPECT_TRUE(Symbols<TSubstationObject>().empty());
}

TEST_F(InsertToolsTest, InsertConnectedOfAnAreaPlacesTheAreasTiedToItThatAreNotDrawn) {
  // Bus 3 in area 2 and bus 4 in area 3, each tied to bus 1 of area 1.
  for (const auto& [number, area] : {std::pair{3, 2}, std::pair{4, 3}}) {
    ps_->InsertBus(new TBus(ps_.get(), "B" + std::to_string(number), number, area, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0),
                   false);
    auto* branch = new TTRLine(ps_->GetBusByNumber(1), ps_->GetBusByNumber(number), "1", 1, 0);
    branch->SetElectricalData(TBranchRatings{}, 1, 0.01, 0.1, 0, 1, 0);
    ASSERT_TRUE(ps_->InsertBranch(branch));
  }
  ps_->CreateBusConnections();
  ps_->RelinkAreasAndZones(true, true, true);
  const auto areaSymbol = [this](std::int32_t number, double x, double y) {
    auto* symbol = new TAreaObject(window_.get(), number, x, y, 10, 20);
    window_->Objects().Add(symbol, false);
    symbol->LinkObject();
    return symbol;
  };
  TAreaObject* one = areaSymbol(1, 50, 50);
  areaSymbol(3, 10, 90);  // area 3 is drawn already
  ASSERT_NE(one->GetLinkedObject(), nullptr);
  window_->Selection().SelectOnly(one);
  const std::size_t undo = UndoDepth();
  ASSERT_EQ(InsertConnectedObjects(*window_, false, false), 1);
  EXPECT_EQ(GroupsFrom(undo), 1U);
  const std::vector<TAreaObject*> areas = Symbols<TAreaObject>();
  ASSERT_EQ(areas.size(), 3U);
  TAreaObject* two = areas.back();
  EXPECT_EQ(two->DeviceNumber, 2);
  EXPECT_NE(two->GetLinkedObject(), nullptr);
  // The only candidate at angle 0, at twice the larger side.
  EXPECT_NEAR(two->X, 50 + 2 * std::max(one->GetScaledWidth(), one->GetScaledHeight()), 1e-9);
  EXPECT_NEAR(two->Y, 50, 1e-9);
  // Nothing more to place: no symbols, no undo step.
  window_->Selection().SelectOnly(one);
  const std::size_t depth = UndoDepth();
  EXPECT_EQ(InsertConnectedObjects(*window_, false, false), 0);
  EXPECT_EQ(UndoDepth(), depth);
}

TEST_F(InsertToolsTest, TheMergedBusTakesThePlaceOfTheMergedSymbolsWithItsDevicesAndNoUndoStep) {
  TBusObject* first = PlaceBus(1, 20, 50);
  TBusObject* second = PlaceBus(2, 40, 50);
  auto* load = new TLoadObject(window_.get(), KyObjectModeIdle, 2, "1 ", 42, 45, 5.0, 7.5, 1, 1);
  window_->Objects().Add(load, false);
  window_->Selection().Clear();
  window_->Selection().Add(first, false);
  window_->Selection().Add(second, false);
  const TKyMergedBusPlace place = MeasureMergedBusSymbols(*window_);
  ASSERT_EQ(place.Numbers, (std::vector<std::int32_t>{1, 2}));
  EXPECT_DOUBLE_EQ(place.X, 30);
  EXPECT_DOUBLE_EQ(place.Y, 50);
  const double larger = std::max(first->GetScaledWidth(), first->GetScaledHeight());
  EXPECT_DOUBLE_EQ(place.Size, larger / 2);
  // Bus 1 stays (here the merge itself is left out): the symbols of both buses go, bus 1's
  // symbol comes at the mean place moved by half the size, with its generator.
  const std::size_t undo = UndoDepth();
  TBusObject* merged = InsertMergedBusSymbol(*window_, place, *ps_->GetBusByNumber(1));
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(UndoDepth(), undo);
  ASSERT_EQ(Symbols<TBusObject>().size(), 1U);
  EXPECT_EQ(Symbols<TBusObject>()[0], merged);
  EXPECT_TRUE(Symbols<TLoadObject>().empty());
  const TKyOffset shift = TapBusShift(merged->Orientation, place.Size);
  EXPECT_DOUBLE_EQ(merged->X, 30 + shift.DX);
  EXPECT_DOUBLE_EQ(merged->Y, 50 + shift.DY);
  ASSERT_EQ(Symbols<TGenObject>().size(), 1U);
  EXPECT_EQ(Symbols<TGenObject>()[0]->DeviceNumber, 1);
  EXPECT_EQ(InsertMergedBusSymbol(*window_, TKyMergedBusPlace{}, *ps_->GetBusByNumber(1)), nullptr);
}

}  // namespace
}  // namespace ky
