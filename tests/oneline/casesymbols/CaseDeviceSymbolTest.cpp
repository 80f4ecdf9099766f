// The device symbols of a case: linking by bus and ID, status, deletion and moves after a drag.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <optional>
#include <vector>

#include "case/OnelineRecordsRemoved.h"
#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/casesymbols/DeviceFieldPlacement.h"
#include "oneline/casesymbols/OnelineNotifier.h"
#include "oneline/OpenWindows.h"
#include "oneline/defaults/DDAnaType.h"
#include "oneline/OnelineWindow.h"
#include "network/events/TimedEvent.h"
#include "options/EnvironmentOptions.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "foundation/KyStream.h"
#include "oneline/OnelineRecord.h"
#include "ui/MessageSink.h"
#include "foundation/StringClass.h"

namespace ky {
namespace {

using casesymbols_test::TAnsweringSink;
using casesymbols_test::TCaseWindow;
using casesymbols_test::TRecordingUi;

// gtest builds a new fixture for each test, so a load moved or a generator added in one test does
// not show in the next. What does carry over is the process-wide state: the server mode, the
// message list, the installed services and the switches. Tests that change those put them back
// themselves.
class CaseDeviceSymbol : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    for (int number : {1, 2}) {
      // InsertBus gives a position, which GetBus turns into the pointer kept here. Bus number n
      // sits at index n - 1: buses_[0] is bus 1 at 138 kV, buses_[1] is bus 2 at 69 kV.
      buses_[number - 1] =
          ps_.GetBus(ps_.InsertBus(new TBus(&ps_, "B" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0, 0.0,
                                            number == 1 ? 138.0F : 69.0F, 0, 0),
                                   true));
    }
    // Load "1" at both buses; load "2" at bus 1 too.
    load1_ = buses_[0]->AddLoad(NewLoad("1", buses_[0]), false);
    buses_[0]->AddLoad(NewLoad("2", buses_[0]), false);
    // This load makes moving load "1" from bus 1 to bus 2 an ID collision, which the move tests
    // depend on. ID "2" is free at bus 2.
    buses_[1]->AddLoad(NewLoad("1", buses_[1]), false);
    window_ = std::make_unique<TCaseWindow>(&ps_);
    RemotixServerMode = true;
    // The message list is shared by the whole process; emptied here, the last message and the
    // count belong to the running test.
    GeneralMessageList().Clear();
  }
  // gtest calls this even when a failed ASSERT ended the test early, so the global server mode
  // does not reach the next test.
  void TearDown() override { RemotixServerMode = false; }
  static TBusLoad* NewLoad(const char* id, TBus* bus) {
    return new TBusLoad(id, 1, bus, 1, 1, 0.1F, 0.05F, 0, 0, 0, 0, 1, 1);
  }
  // A generator "1" at bus 1.
  TGen* AddGenAtBus1() {
    // Two steps are needed: InsertGen puts the generator in the case, and BusAddGen attaches it to
    // its bus.
    auto* gen = ps_.GetGen(ps_.InsertGen(new TGen("1", buses_[0], 1, 0.0F, 1.0F, -0.5F, 0.5F, 1.0F, 0.0F, 0.5F)));
    BusAddGen(*buses_[0], gen);
    return gen;
  }
  // The symbol belongs to the caller and is not added to the window. The result of LinkObject is
  // dropped on purpose: an ID without a record, such as "9", gives back an unlinked symbol, which
  // many tests use as their negative case.
  std::unique_ptr<TLoadObject> NewLoadSymbol(std::int32_t bus, const char* id) {
    auto symbol = std::make_unique<TLoadObject>(window_.get(), KyObjectModeIdle, bus, id, 0.0, 0.0, 1.0, 1.0,
                                                std::int16_t{1}, std::int16_t{4});
    symbol->LinkObject();
    return symbol;
  }

  // Declared before window_, so it is destroyed after it: members go in reverse order, and the
  // window was built on the address of this case.
  TPowerSystem ps_{"Devices"};
  TBus* buses_[2] = {};
  TBusLoad* load1_ = nullptr;
  std::unique_ptr<TCaseWindow> window_;
};

TEST_F(CaseDeviceSymbol, LinksByBusAndIDAndReadsTheRecordsStatus) {
  auto linked = NewLoadSymbol(1, "1");
  EXPECT_EQ(linked->GetLinkedObject(), load1_);
  EXPECT_TRUE(linked->IsDeviceClosed());
  // The status is changed on the record alone. The symbol must show it without being linked again,
  // so it cannot hold a copy taken at link time.
  load1_->SetStatus(0);
  EXPECT_FALSE(linked->IsDeviceClosed());
  float kv = -1;
  // The load has no voltage of its own here; 138 is the nominal voltage SetUp gave bus 1.
  EXPECT_DOUBLE_EQ(linked->GetNominalVoltage(kv), 138.0);
  TKyObject *from = nullptr, *to = nullptr, *third = nullptr;
  linked->GetTerminalBuses(from, to, third);
  EXPECT_EQ(from, buses_[0]);

  auto missing = NewLoadSymbol(1, "9");
  EXPECT_EQ(missing->GetLinkedObject(), nullptr);
  EXPECT_TRUE(missing->IsDeviceClosed()) << "unlinked draws closed";
  EXPECT_DOUBLE_EQ(missing->GetNominalVoltage(kv), 0.0);

  // A generator symbol finds its generator by trimmed ID.
  auto* gen = new TGen("1", buses_[1], 1, 0.0F, 1.0F, -0.5F, 0.5F, 1.0F, 0.0F, 0.5F);
  TGen* inserted = ps_.GetGen(ps_.InsertGen(gen));
  BusAddGen(*buses_[1], inserted);
  TGenObject genSymbol(window_.get(), KyObjectModeIdle, 2, "1 ", 0.0, 0.0, 1.0, 1.0, std::int16_t{1},
                       std::int16_t{1});
  EXPECT_TRUE(genSymbol.LinkObject());
  EXPECT_EQ(genSymbol.GetLinkedObject(), inserted);
  // Both sides are checked after this: the symbol's link is cleared, and the case no longer finds
  // the generator by bus and ID. The pointer in inserted is not used again.
  EXPECT_TRUE(genSymbol.DeleteLinkedRecord());
  EXPECT_EQ(genSymbol.GetLinkedObject(), nullptr);
  EXPECT_EQ(ps_.GetGenByBusAndID(2, "1"), nullptr);
}

// Without a user the case's question answers Yes and is kept in the message list.
TEST_F(CaseDeviceSymbol, LoadDroppedWhereItsIDIsTakenGetsANewIDAndTheSymbolFollows) {
  auto symbol = NewLoadSymbol(1, "1");
  TBusObject target(window_.get(), KyObjectModeIdle, 2, 50, 0, 0.2, 10, 1, 1, 0);
  target.LinkObject();
  // An anchored symbol has to change its anchor with the move; the check of GetAnchorObject below
  // depends on this.
  symbol->SetAnchored(true);
  TDeviceMoveRequest request;
  request.Several = true;
  ASSERT_TRUE(symbol->MoveToBus(*buses_[1], &target, request));
  EXPECT_EQ(request.Answer, KyResultYes);
  EXPECT_EQ(symbol->DeviceNumber, 2);
  EXPECT_NE(symbol->DeviceID, "1");
  EXPECT_EQ(symbol->GetLinkedObject(), load1_);
  EXPECT_EQ(load1_->GetBus(), buses_[1]);
  EXPECT_EQ(load1_->GetID(), symbol->DeviceID);
  EXPECT_EQ(symbol->GetAnchorObject(), &target);
  const std::string logged = GeneralMessageList().GetLastMessage(false);
  // rfind with start position 0 can match only at the beginning, so a result of 0 means the text
  // starts with these words.
  EXPECT_EQ(logged.rfind("Move load 1", 0), 0U) << logged;
  EXPECT_NE(logged.find("from bus 1 to bus 2 (load ID already exists"), std::string::npos) << logged;
  // target was declared after symbol and is destroyed before it, so the anchor is released while
  // both objects still exist.
  symbol->DetachAnchors();

  // An unlinked symbol moves nothing.
  auto missing = NewLoadSymbol(1, "9");
  // The request still holds the Yes of the first move, so the false comes from the missing link
  // and not from a refused question.
  EXPECT_FALSE(missing->MoveToBus(*buses_[1], &target, request));
}

// A load the case moves (its ID taken at the new bus) is re-keyed on every open oneline: its
// symbol takes the new bus and ID and hangs on that oneline's own symbol of the new bus, and
// its fields follow the keys, also one of the old key that had not linked yet.
TEST_F(CaseDeviceSymbol, AMovedLoadIsRekeyedAndReanchoredOnEveryOpenOneline) {
  InstallCaseOnelineNotifier();
  struct TOpen {
    std::unique_ptr<TCaseWindow> Window;
    TBusObject* Target = nullptr;
    TLoadObject* Symbol = nullptr;
    TLoadAnaObject* Field = nullptr;
    TLoadAnaObject* NotLinked = nullptr;
  };
  // Two windows show the same case, so the test fails if only the first registered oneline is told
  // of the move. The fixture's window_ is not registered and takes no part.
  std::vector<TOpen> open(2);
  for (TOpen& o : open) {
    o.Window = std::make_unique<TCaseWindow>(&ps_);
    RegisterOpenOnelineWindow(*o.Window, {});
    for (int number : {1, 2}) {
      // Target is overwritten in each pass and ends as this window's symbol of bus 2, the bus the
      // load moves to. The symbol of bus 1 stays on the window without a pointer here.
      o.Target = o.Window->AddObject(
          std::make_unique<TBusObject>(o.Window.get(), KyObjectModeIdle, number, 50.0 * number, 0, 0.2, 10, 1, 1, 0));
      o.Target->LinkObject();
    }
    o.Symbol = o.Window->AddObject(std::make_unique<TLoadObject>(o.Window.get(), KyObjectModeIdle, 1, "1", 0.0, 0.0,
                                                                 1.0, 1.0, std::int16_t{1}, std::int16_t{4}));
    o.Symbol->LinkObject();
    o.Symbol->SetAnchored(true);
    o.Field = o.Window->AddObject(std::make_unique<TLoadAnaObject>(o.Window.get(), 0.0, 5.0, 1, "1", 0, 6, 2, 1.0F));
    o.Field->LinkObject();
    // LinkObject is left out on purpose: this field knows the load only by the key bus 1, ID "1",
    // so it can follow the move only by its key and not by a record pointer.
    o.NotLinked = o.Window->AddObject(std::make_unique<TLoadAnaObject>(o.Window.get(), 0.0, 9.0, 1, "1", 0, 6, 2, 1.0F));
    ASSERT_EQ(o.Symbol->GetLinkedObject(), load1_);
  }
  // The move is made on the case and not through a symbol, so the symbols can learn of it only
  // through the installed notifier.
  ASSERT_TRUE(ps_.MoveLoad(buses_[1], load1_, false));
  // If the ID stayed "1", the checks below could not tell a symbol that took the new ID from one
  // that took only the new bus.
  ASSERT_NE(load1_->GetID(), "1");
  for (TOpen& o : open) {
    EXPECT_EQ(o.Symbol->DeviceNumber, 2);
    EXPECT_EQ(o.Symbol->DeviceID, load1_->GetID());
    EXPECT_EQ(o.Symbol->GetLinkedObject(), load1_);
    EXPECT_EQ(o.Symbol->GetAnchorObject(), o.Target);
    EXPECT_EQ(o.Field->DeviceNumber, 2);
    EXPECT_EQ(o.Field->GetLinkedObject(), load1_);
    EXPECT_EQ(o.NotLinked->DeviceNumber, 2);
    // Both sides are trimmed because a field may hold its ID padded with blanks, as "2 " in the
    // default fields test below.
    EXPECT_EQ(TrimBlank(o.NotLinked->DeviceID), TrimBlank(load1_->GetID()));
    // Relinking the whole oneline keeps the link: the keys are the record's own.
    o.Window->RelinkAllObjects();
    EXPECT_EQ(o.Symbol->GetLinkedObject(), load1_);
    EXPECT_EQ(o.Field->GetLinkedObject(), load1_);
    o.Symbol->DetachAnchors();
    // The window is destroyed together with the vector at the end of the test, so it has to leave
    // the list of open onelines first.
    UnregisterOpenOnelineWindow(*o.Window);
  }
  // The notifier is static and would outlive this test; an empty one is put back for the tests
  // that follow.
  TPowerSystem::SetOnelineNotifier({});
}

// After the case deleted records (the external system here): asked to, the onelines of the
// case free the symbols whose records went, onelines of other cases keep theirs; otherwise
// every oneline only relinks.
TEST_F(CaseDeviceSymbol, DeletedRecordsLeaveTheCasesOnelinesOnlyWhenAsked) {
  InstallCaseOnelineNotifier();
  for (const bool deleteObjects : {true, false}) {
    SCOPED_TRACE(deleteObjects);
    // Each pass builds its own case, because removing the external system deletes records that the
    // next pass needs again.
    TPowerSystem ps("Equivalent");
    TPowerSystem other("Other");
    for (int number : {1, 2}) casesymbols_test::AddBus(ps, number);
    ps.GetBusByNumber(2)->AddLoad(NewLoad("1", ps.GetBusByNumber(2)), false);
    TCaseWindow window(&ps);
    TCaseWindow otherWindow(&other);
    RegisterOpenOnelineWindow(window, {});
    RegisterOpenOnelineWindow(otherWindow, {});
    // The order matters to the checks below: shown[0] is bus 1, which stays in the case, shown[1]
    // is bus 2 and shown[2] is the load at bus 2.
    std::vector<TScreenObject*> shown;
    for (int number : {1, 2}) {
      shown.push_back(window.AddObject(
          std::make_unique<TBusObject>(&window, KyObjectModeIdle, number, 50.0 * number, 0, 0.2, 10, 1, 1, 0)));
      shown.back()->LinkObject();
    }
    shown.push_back(window.AddObject(std::make_unique<TLoadObject>(&window, KyObjectModeIdle, 2, "1", 0.0, 0.0, 1.0,
                                                                   1.0, std::int16_t{1}, std::int16_t{4})));
    ASSERT_TRUE(shown.back()->LinkObject());
    // The other case has no buses, so this symbol has no record from the start. That it survives
    // shows that a missing record alone does not free a symbol: its oneline must also belong to
    // the case that was notified.
    otherWindow.AddObject(
        std::make_unique<TBusObject>(&otherWindow, KyObjectModeIdle, 2, 0, 0, 0.2, 10, 1, 1, 0));

    // The selected symbol is that of bus 1, whose record stays. An empty selection afterwards
    // therefore means the whole selection was cleared, not just the symbols that were freed.
    window.Selection().Add(shown[0], false);
    ps.GetBusByNumber(2)->SetExternal(true);
    ASSERT_EQ(ps.RemoveExternalSystem(), 1);
    NotifyOnelinesRecordsRemoved(ps, deleteObjects);
    // With deletion the symbols of bus 2 and of its load go, so 3 - 2 = 1 is left; without it all
    // three stay.
    EXPECT_EQ(window.Objects().Count(), deleteObjects ? 1 : 3);
    EXPECT_EQ(window.Selection().Count(), deleteObjects ? 0 : 1) << "deleting empties the selection";
    EXPECT_EQ(window.Objects().First()->Item, shown[0]);
    EXPECT_NE(shown[0]->GetLinkedObject(), nullptr);
    // Only this pass may read shown[1]: in the other one the symbol has been freed and the pointer
    // is dangling.
    if (!deleteObjects) {
      EXPECT_EQ(shown[1]->GetLinkedObject(), nullptr);
    }
    EXPECT_EQ(otherWindow.Objects().Count(), 1);
    UnregisterOpenOnelineWindow(window);
    UnregisterOpenOnelineWindow(otherWindow);
  }
  TPowerSystem::SetOnelineNotifier({});
  SetOnelineRecordsRemovedService(nullptr);
}

// Deleting the elements of selected symbols stops the diagrams' updates while it runs and
// leaves them as it found them: a caller that had stopped them keeps them stopped.
TEST_F(CaseDeviceSymbol, DeletingElementsLeavesTheUpdateSwitchAsItWas) {
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped);
    // Each pass deletes the record it works on, so the first takes load "1" and the second load
    // "2".
    TLoadObject* symbol = window_->AddObject(NewLoadSymbol(1, stopped ? "2" : "1"));
    ASSERT_NE(symbol->GetLinkedObject(), nullptr);
    window_->Selection().Clear();
    window_->Selection().Add(symbol, true);
    OnelineUpdatesStopped() = stopped;
    window_->DeleteElementsOfObjects(window_->Selection());
    EXPECT_EQ(OnelineUpdatesStopped(), stopped);
    // Updates are switched on again before the next check, so neither the second pass nor a later
    // test starts with them stopped.
    OnelineUpdatesStopped() = false;
    // Only the record is deleted. The symbol itself stays on the window, which is why it can still
    // be read here.
    EXPECT_EQ(symbol->GetLinkedObject(), nullptr);
  }
}

TEST_F(CaseDeviceSymbol, BusNumberAndIDThroughTheFieldProtocol) {
  auto load = NewLoadSymbol(1, "1");
  // No generator "G" exists and the symbol is never linked, so the key fields have to work on the
  // symbol's own bus number and ID.
  TGenObject gen(window_.get(), KyObjectModeIdle, 2, "G", 1.0, 2.0, 1.0, 1.0, std::int16_t{1}, std::int16_t{2});
  struct Case {
    TBasicPwrflowObject* symbol;
    std::uint16_t idField;
  };
  for (const Case& c : {Case{load.get(), 70}, Case{&gen, 91}}) {
    const std::int32_t number = c.symbol->DeviceNumber;
    EXPECT_EQ(c.symbol->EnterAuthorityLevel(KyFieldTypeBusNum, 0), -1);
    EXPECT_EQ(c.symbol->EnterAuthorityLevel(c.idField, 0), -1);
    // The width of 3 pads on the left: bus 1 reads as two blanks and "1".
    EXPECT_EQ(c.symbol->SGGetField(KyFieldTypeBusNum, 0, 3, 0), "  " + std::to_string(number));
    GeneralMessageList().Clear();
    // PutData returns true for a refused value too. The refusal shows only in the unchanged number
    // and in the one new message.
    EXPECT_TRUE(c.symbol->PutData(KyFieldTypeBusNum, "-4"));
    EXPECT_EQ(c.symbol->DeviceNumber, number) << "a bus number stays above 0";
    EXPECT_EQ(GeneralMessageList().Count(), 1);
    const std::string before = c.symbol->DeviceID;
    EXPECT_TRUE(c.symbol->PutData(c.idField, "  "));
    EXPECT_EQ(c.symbol->DeviceID, before) << "a blank ID changes nothing";
    EXPECT_EQ(c.symbol->SGGetField(c.idField, 0, 0, 0), before);
    EXPECT_TRUE(c.symbol->PutData(c.idField, " ABC"));
    // Blanks are trimmed before the ID is cut to two characters: " ABC" becomes "ABC" and then
    // "AB". Cutting first would have left only "A".
    EXPECT_EQ(c.symbol->DeviceID, "AB");
  }
  EXPECT_EQ(std::string(DeviceSymbolMessages(TSwitchedShuntObject::StaticClass()).BadBusNumber),
            "KYS_Msg_AswitchedshuntmusthaveabusnumbergreaterthanzeroTry");
}

TEST_F(CaseDeviceSymbol, JavaAndThreeDRecordsCarryTheDevicePart) {
  auto load = NewLoadSymbol(1, "1");
  TKyMemoryStream common, java, threeD;
  load->WriteJavaStream(common, 0);
  load->WriteJavaStream(java, 1);
  load->Write3DStream(threeD);
  // These 19 bytes are the part common to the symbols. The longer record counts them again at its
  // end: with an ID of one character it has 4 + 1 + 1 + 1 + 4 + 4 + 19 = 34 bytes.
  ASSERT_EQ(common.Bytes().size(), 19U);
  // int32 bus, the ID as length and shifted characters, status, MW, Mvar, common part.
  const std::string& id = load1_->GetID();
  ASSERT_EQ(java.Bytes().size(), 4 + 1 + id.size() + 1 + 4 + 4 + 19);
  // The integer is written with its high byte first, so bus 1 shows in the fourth byte.
  EXPECT_EQ(java.Bytes()[3], 1);
  EXPECT_EQ(java.Bytes()[4], id.size());
  // The character '1' is 49, and 49 - 128 = -79, which is 177 as an unsigned byte.
  EXPECT_EQ(java.Bytes()[5], static_cast<std::uint8_t>('1' - 128));
  EXPECT_EQ(java.Bytes()[5 + id.size()], 1) << "closed";
  // The MW value in display units.
  std::uint32_t bits = 0;
  // The MW value starts after the bus (4 bytes), the length (1), the ID and the status (1), hence
  // at 6 + id.size(). Its four bytes are joined with the high byte first and then read as the bits
  // of a float.
  for (int i = 0; i < 4; ++i) bits = bits << 8 | java.Bytes()[6 + id.size() + i];
  bool valid = false;
  EXPECT_FLOAT_EQ(std::bit_cast<float>(bits), static_cast<float>(load1_->SGGetValue(71, 0, 0, valid)));
  ASSERT_EQ(threeD.Bytes().size(), 28 + 4 + 2 + id.size() + 1 + 4 + 4);

  auto missing = NewLoadSymbol(1, "9");
  TKyMemoryStream javaMissing, threeDMissing;
  missing->WriteJavaStream(javaMissing, 1);
  missing->Write3DStream(threeDMissing);
  // Without a record the device part is left out: 4 bytes of bus number and the 19 common bytes
  // remain, and in the 3D record 28 + 4 = 32.
  EXPECT_EQ(javaMissing.Bytes().size(), 23U);
  EXPECT_EQ(threeDMissing.Bytes().size(), 32U);

  TSwitchedShuntObject shunt(window_.get(), KyObjectModeIdle, 1, "S", 1.0, 2.0, 1.0, 1.0, std::int16_t{1},
                             std::int16_t{3});
  TKyMemoryStream shuntJava;
  shunt.WriteJavaStream(shuntJava, 1);
  EXPECT_EQ(shuntJava.Bytes().size(), 23U) << "unlinked shunt";
}

TEST_F(CaseDeviceSymbol, DeviceSymbolsRoundTripUnderTheirCodes) {
  auto load = NewLoadSymbol(1, "2");
  TGenObject gen(window_.get(), KyObjectModeIdle, 2, "G", 1.0, 2.0, 1.0, 1.0, std::int16_t{1}, std::int16_t{2});
  TSwitchedShuntObject shunt(window_.get(), KyObjectModeIdle, 1, "S", 1.0, 2.0, 1.0, 1.0, std::int16_t{1},
                             std::int16_t{3});
  // The three symbols have the orientations 4, 2 and 3, so a reader that fell back to one fixed
  // value would fail the comparison below.
  const std::pair<TBasicPwrflowObject*, std::int16_t> cases[] = {{load.get(), 10130}, {&gen, 10142}, {&shunt, 10120}};
  for (const auto& [object, expected] : cases) {
    std::int16_t code = 0;
    auto read = casesymbols_test::WriteAndReadBack(*window_, *object, code);
    EXPECT_EQ(code, expected);
    ASSERT_NE(read, nullptr) << code;
    // The class is asserted before the static_cast, which would be undefined for an object of an
    // unrelated class.
    ASSERT_EQ(&read->Class(), &object->Class()) << code;
    auto& back = static_cast<TBasicPwrflowObject&>(*read);
    EXPECT_EQ(back.DeviceNumber, object->DeviceNumber);
    EXPECT_EQ(back.DeviceID, object->DeviceID);
    EXPECT_EQ(back.Orientation, object->Orientation);
  }
}

// Records the toggle events and carries none of them out, so a generator or load keeps its status
// however often it is toggled. The event is freed when the call returns, which is why its numbers
// are copied. Refreshed keeps the value of the last event only.
class TRecordingToggles : public IKyFieldCaseEvents {
 public:
  void SendEventToMainForm(std::unique_ptr<TEvent> event, bool refresh) override {
    Kinds.push_back(event->Kind);
    Actions.push_back(event->Action);
    Refreshed = refresh;
  }
  std::vector<int> Kinds;
  std::vector<int> Actions;
  bool Refreshed = false;
};

TEST_F(CaseDeviceSymbol, BreakerSquareTogglesByEventAndTheOpenGeneratorGoesToMinimum) {
  TRecordingToggles events;
  // The receiver is a local object, so the previous one is kept and put back before the test ends.
  IKyFieldCaseEvents* before = SetFieldCaseEvents(&events);
  const bool option = TTesEnvironmentOptions::getSetGenMWToMinWhenOpenedFromOneline();
  TTesEnvironmentOptions::setSetGenMWToMinWhenOpenedFromOneline(true);
  // An open generator of 0.6 pu with a minimum of 0.2 pu.
  auto* gen = ps_.GetGen(ps_.InsertGen(new TGen("1", buses_[1], 0, 0.2F, 1.0F, -0.5F, 0.5F, 1.0F, 0.0F, 0.6F)));
  BusAddGen(*buses_[1], gen);
  TGenObject genSymbol(window_.get(), KyObjectModeIdle, 2, "1", 0.0, 0.0, 1.0, 1.0, std::int16_t{1}, std::int16_t{1});
  ASSERT_TRUE(genSymbol.LinkObject());
  auto load = NewLoadSymbol(1, "1");

  // Edit mode toggles nothing.
  EXPECT_FALSE(genSymbol.ToggleStatus(true));
  window_->SetMode(KyOnelineRunMode);
  // A poke of the open generator closes it without the minimum; a click sets it first.
  const double sx = genSymbol.StatusCenterX;
  const double sy = genSymbol.StatusCenterY;
  EXPECT_TRUE(genSymbol.Poke(sx, sy));
  EXPECT_NEAR(gen->GetGenMW(), 0.6, 1e-6);
  // The poke was only recorded, so the generator is still open and this call starts from the same
  // state. The difference lies in the output alone: 0.6 pu after the poke, 0.2 pu after the click.
  EXPECT_TRUE(genSymbol.ToggleStatus(true));
  EXPECT_NEAR(gen->GetGenMW(), 0.2, 1e-6);
  EXPECT_TRUE(load->ToggleStatus(true));
  // Base-case values toggle nothing; an unlinked symbol neither.
  ps_.SetModelMode(KyModelModeBaseCase, false);
  EXPECT_FALSE(load->ToggleStatus(true));
  ps_.SetModelMode(KyModelModePresent, false);
  EXPECT_FALSE(NewLoadSymbol(1, "9")->ToggleStatus(true));

  // The first two events are the generator's poke and click, the third is the load's click. The
  // refused toggles, in Edit mode, with base-case values and without a record, sent nothing.
  EXPECT_EQ(events.Kinds, (std::vector<int>{5, 5, 2}));
  EXPECT_EQ(events.Actions, (std::vector<int>{14, 14, 49}));
  EXPECT_TRUE(events.Refreshed);
  TTesEnvironmentOptions::setSetGenMWToMinWhenOpenedFromOneline(option);
  SetFieldCaseEvents(before);
}

TEST_F(CaseDeviceSymbol, ServiceDrawValuesAndTheSlackFlag) {
  auto load = NewLoadSymbol(1, "1");
  EXPECT_TRUE(load->IsInService());
  load1_->SetStatus(0);
  EXPECT_FALSE(load->IsInService());
  EXPECT_TRUE(NewLoadSymbol(1, "9")->IsInService());
  load1_->SetStatus(1);
  bool valid = false;
  EXPECT_DOUBLE_EQ(load->GetRecordValue(71, 0), static_cast<double>(load1_->SGGetValue(71, 0, 0, valid)));
  EXPECT_NE(load->GetRecordValue(71, 0), 0.0);
  EXPECT_EQ(load->GetRecordValue(93, 0), 0.0) << "not a load's drawing field";
  EXPECT_EQ(NewLoadSymbol(1, "9")->GetRecordValue(71, 0), 0.0);

  auto* gen = ps_.GetGen(ps_.InsertGen(new TGen("1", buses_[0], 1, 0.0F, 1.0F, -0.5F, 0.5F, 1.0F, 0.0F, 0.5F)));
  BusAddGen(*buses_[0], gen);
  // The voltage is set on the bus, not on the generator. The generator symbol must return these
  // two numbers as fields 3 and 6, reading them through its record's bus.
  buses_[0]->SetVoltPolar(1.02, 0.1);
  TGenObject genSymbol(window_.get(), KyObjectModeIdle, 1, "1", 0.0, 0.0, 1.0, 1.0, std::int16_t{1}, std::int16_t{1});
  ASSERT_TRUE(genSymbol.LinkObject());
  EXPECT_NEAR(genSymbol.GetRecordValue(3, 0), 1.02, 1e-9);
  EXPECT_NEAR(genSymbol.GetRecordValue(6, 0), 0.1, 1e-9);
  EXPECT_FALSE(genSymbol.GetRecordFlag(KyFieldBusSlack, 0));
  buses_[0]->SetBusType(KyBusTypeSlack);
  EXPECT_TRUE(genSymbol.GetRecordFlag(KyFieldBusSlack, 0));
}

TEST_F(CaseDeviceSymbol, KeyChangesFollowTheRecord) {
  auto load = NewLoadSymbol(1, "2");
  TBusLoad* second = buses_[0]->FindLoad("2");
  // The record is the symbol's own, but the old key names bus 2 while the symbol stands at bus 1,
  // so the change is not taken.
  EXPECT_FALSE(load->MatchesRecord(TOnelineKeyChange{second, 2, "2", 2, "7"}));
  EXPECT_FALSE(load->MatchesRecord(TOnelineKeyChange{buses_[0], 1, "2", 2, "7"})) << "another class";
  second->SetID("7");
  // A match does more than compare: the symbol also takes the new key, so its ID is "7" afterwards
  // without a separate call. The record was renamed beforehand, so key and record agree again.
  EXPECT_TRUE(load->MatchesRecord(TOnelineKeyChange{second, 1, "2", 1, "7"}));
  EXPECT_EQ(load->DeviceID, "7");
  EXPECT_EQ(load->GetLinkedObject(), second);
}

TEST_F(CaseDeviceSymbol, NoToAllStopsTheDragQuestionsEverywhere) {
  // In server mode the question would be answered Yes without reaching the sink, so the mode is
  // switched off before the sink is installed.
  RemotixServerMode = false;
  TAnsweringSink sink(KyResultNoToAll);
  IKyMessageSink* before = SetKyMessageSink(&sink);
  SetIgnoreOverlappingObject(false);
  auto first = NewLoadSymbol(1, "1");
  TBusObject target(window_.get(), KyObjectModeIdle, 2, 50, 0, 0.2, 10, 1, 1, 0);
  target.LinkObject();
  TDeviceMoveRequest request;
  EXPECT_FALSE(first->VerifyOverlappingBus(&target, request));
  EXPECT_EQ(request.Answer, KyResultNoToAll);
  EXPECT_TRUE(IgnoreOverlappingObject());
  EXPECT_EQ(load1_->GetBus(), buses_[0]);

  // A symbol on another window asks nothing more.
  TCaseWindow other(&ps_);
  // Load "2" is still at bus 1, so dropping it on bus 2 would be a move to ask about. Only the
  // global switch, set by the first answer, keeps the question away.
  TLoadObject second(&other, KyObjectModeIdle, 1, "2", 0.0, 0.0, 1.0, 1.0, std::int16_t{1}, std::int16_t{4});
  second.LinkObject();
  TDeviceMoveRequest again;
  EXPECT_FALSE(second.VerifyOverlappingBus(&target, again));
  // The count of 1 shows that the second refusal came from the switch and not from a second answer
  // of No to all.
  EXPECT_EQ(sink.Questions, 1);
  SetIgnoreOverlappingObject(false);
  SetKyMessageSink(before);
}

TEST_F(CaseDeviceSymbol, WhoAmIIsTheLinkedRecordsOwn) {
  auto load = NewLoadSymbol(1, "2");
  auto missingLoad = NewLoadSymbol(1, "9");
  TBusObject bus(window_.get(), KyObjectModeIdle, 2, 0, 0, 0.2, 10, 1, 1, 0);
  TBusObject missingBus(window_.get(), KyObjectModeIdle, 77, 0, 0, 0.2, 10, 1, 1, 0);
  ASSERT_TRUE(bus.LinkObject());
  const std::pair<const TScreenObject*, const TKyObject*> cases[] = {
      {load.get(), load->GetLinkedObject()}, {&bus, buses_[1]}, {missingLoad.get(), nullptr}, {&missingBus, nullptr}};
  for (const auto& [symbol, record] : cases) {
    for (int style : {0, 2, 3}) {
      // A symbol without a record names nothing: it returns an empty text and not its own bus
      // number or ID.
      EXPECT_EQ(symbol->whoAmI(style, 0), record ? record->whoAmI(style, 0) : std::string());
      if (record) {
        EXPECT_FALSE(symbol->whoAmI(style, 0).empty());
      }
    }
  }
  // A load symbol not linked yet links first and names its record.
  TLoadObject notLinked(window_.get(), KyObjectModeIdle, 1, "2", 0.0, 0.0, 1.0, 1.0, std::int16_t{1}, std::int16_t{4});
  ASSERT_EQ(notLinked.GetLinkedObject(), nullptr);
  EXPECT_EQ(notLinked.whoAmI(2, 0), load->GetLinkedObject()->whoAmI(2, 0));
  EXPECT_EQ(notLinked.GetLinkedObject(), load->GetLinkedObject());
}

TEST_F(CaseDeviceSymbol, HintsNameTheLinkedRecord) {
  // The default hint settings show the identifier of buses and loads.
  auto load = NewLoadSymbol(1, "2");
  TBusObject bus(window_.get(), KyObjectModeIdle, 2, 0, 0, 0.2, 10, 1, 1, 0);
  bus.LinkObject();
  const std::pair<const TScreenObject*, const TKyObject*> linked[] = {{load.get(), load->GetLinkedObject()},
                                                                     {&bus, buses_[1]}};
  for (const auto& [symbol, record] : linked) {
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(symbol->HasHint());
    const std::string hint = symbol->GetHintText();
    EXPECT_EQ(hint.rfind(WideToUTF8(record->Class().objectNamePretty()) + ": ", 0), 0U) << hint;
    // The 2 stands for the colon and the blank, so the hint must hold some text after the class
    // name.
    EXPECT_GT(hint.size(), WideToUTF8(record->Class().objectNamePretty()).size() + 2) << hint;
  }
  EXPECT_EQ(NewLoadSymbol(1, "9")->GetHintText(), "");
}

TEST_F(CaseDeviceSymbol, MenusByKindAndMode) {
  TRecordingUi ui;
  IKyCaseObjectUi* before = SetCaseObjectUi(&ui);
  AddGenAtBus1();
  TGenObject genSymbol(window_.get(), KyObjectModeIdle, 1, "1", 0.0, 0.0, 1.0, 1.0, std::int16_t{1}, std::int16_t{1});
  ASSERT_TRUE(genSymbol.LinkObject());
  auto keys = [](const std::vector<TKyCaseMenuItem>& items) {
    std::vector<std::string> out;
    for (const TKyCaseMenuItem& item : items) out.push_back(item.CaptionKey);
    return out;
  };
  EXPECT_EQ(keys(genSymbol.MenuItems()),
            (std::vector<std::string>{"KYS_PMI_GeneratorInformationDialog", "KYS_PMI_AreaSupplyCurve"}));
  auto load = NewLoadSymbol(1, "1");
  load->RightButtonDown(TKyMouseButton::Right, 0, 0, 0);
  EXPECT_EQ(keys(ui.Items), (std::vector<std::string>{"KYS_PMI_LoadInformationDialog"}));
  // In Edit mode the menu item opens the dialog of the symbol, recorded in SymbolDialogOf. In Run
  // mode, below, the dialog is that of the load record, recorded in DialogOf.
  ui.Items[0].Action();
  EXPECT_EQ(ui.SymbolDialogOf, load.get());

  window_->SetMode(KyOnelineRunMode);
  EXPECT_EQ(genSymbol.MenuItems().size(), 8u);
  EXPECT_EQ(genSymbol.MenuItems()[1].CaptionKey, "KYS_PMI_InputOutputCurve");
  // A load's right click in Run mode opens its dialog at once.
  ui.Items.clear();
  load->RightButtonDown(TKyMouseButton::Right, 0, 0, 0);
  EXPECT_TRUE(ui.Items.empty());
  EXPECT_EQ(ui.DialogOf, load1_);
  SetCaseObjectUi(before);
}

// The generator's curve items name the generator the symbol is linked to when they run: a
// menu item run after the generator left the case opens nothing.
TEST_F(CaseDeviceSymbol, TheCurveItemsFindTheGeneratorWhenTheyRun) {
  TRecordingUi ui;
  IKyCaseObjectUi* before = SetCaseObjectUi(&ui);
  TGen* gen = AddGenAtBus1();
  TGenObject genSymbol(window_.get(), KyObjectModeIdle, 1, "1", 0.0, 0.0, 1.0, 1.0, std::int16_t{1}, std::int16_t{1});
  ASSERT_TRUE(genSymbol.LinkObject());
  window_->SetMode(KyOnelineRunMode);
  // The items are built once and kept past the deletion of the generator, like a menu that is
  // still open while the case changes.
  std::vector<TKyCaseMenuItem> items = genSymbol.MenuItems();
  ASSERT_EQ(items.size(), 8u);
  const auto runCurves = [&items] {
    // Item 0 is the information dialog and is skipped. Items 1 to 7 give the seven entries
    // expected in CurvesOf.
    for (std::size_t i = 1; i <= 7; ++i) items[i].Action();  // the curves and area curves
  };
  runCurves();
  EXPECT_EQ(ui.CurvesOf, std::vector<TKyObject*>(7, gen));
  ui.CurvesOf.clear();
  ASSERT_TRUE(ps_.DeleteGen(gen));
  runCurves();
  EXPECT_TRUE(ui.CurvesOf.empty());
  SetCaseObjectUi(before);
}

TEST_F(CaseDeviceSymbol, MenusAddTheBusItemsAndTheWindowsCommonItemsOfTheirKind) {
  TRecordingUi ui;
  IKyCaseObjectUi* before = SetCaseObjectUi(&ui);
  TGen* gen = AddGenAtBus1();
  TGenObject genSymbol(window_.get(), KyObjectModeIdle, 1, "1", 0.0, 0.0, 1.0, 1.0, std::int16_t{1}, std::int16_t{1});
  ASSERT_TRUE(genSymbol.LinkObject());
  auto load = NewLoadSymbol(1, "1");
  auto missing = NewLoadSymbol(1, "9");
  struct Case {
    TBasicPwrflowObject* symbol;
    int mode;
    TKyObject* busItems;
    TKyObject* element;
    const char* kind;
  };
  const Case cases[] = {
      {&genSymbol, KyObjectModeIdle, buses_[0], gen, "KYS_PMI_Generator"},
      {&genSymbol, KyOnelineRunMode, buses_[0], gen, "KYS_PMI_Generator"},
      {load.get(), KyObjectModeIdle, buses_[0], load1_, "KYS_PMI_Load"},
      {missing.get(), KyObjectModeIdle, nullptr, nullptr, "KYS_PMI_Load"},
  };
  for (const Case& c : cases) {
    window_->SetMode(c.mode);
    // Cleared before each click, so a pointer left by the previous case cannot pass for the result
    // of this one. The unlinked load, which expects null, depends on it.
    ui.BusItemsOf = ui.CommonElement = nullptr;
    c.symbol->RightButtonDown(TKyMouseButton::Right, 0, 0, 0);
    EXPECT_EQ(ui.BusItemsOf, c.busItems) << c.kind << " " << c.mode;
    EXPECT_EQ(ui.CommonElement, c.element) << c.kind << " " << c.mode;
    EXPECT_EQ(ui.CommonKind, c.kind);
    EXPECT_EQ(ui.CommonMode, c.mode == KyOnelineRunMode ? 1 : 0);
  }
  window_->SetMode(KyObjectModeIdle);
  SetCaseObjectUi(before);
}

TEST_F(CaseDeviceSymbol, DefaultFieldsGoToTheirSlotsKeyedToTheDevice) {
  auto load = NewLoadSymbol(1, "2");  // orientation Down
  TDDAnaTypeList list;
  TDDAnaType mw;
  mw.FieldType = 0;
  mw.Position = 3;
  mw.TotalDigits = 6;
  mw.Decimals = 1;
  mw.DeltaPerClick = 0.01F;
  // Copied from mw, so both fields share the digits and the step of 0.01; only the type and the
  // position differ.
  TDDAnaType mvar = mw;
  mvar.FieldType = 1;
  mvar.Position = 10;  // beyond the table: slot 1
  list.SetPosition(mw);
  list.SetPosition(mvar);
  EXPECT_TRUE(NewLoadSymbol(1, "9")->AddDeviceFields(list).empty()) << "unlinked: nothing";
  const auto fields = load->AddDeviceFields(list);
  ASSERT_EQ(fields.size(), 2u);
  const double r = 1.5 * TNWin::SizeFromPixels(std::abs(window_->GetFontHeight()));
  double dx = 0, dy = 0;
  load->GetTopLeftOffset(dx, dy);
  // Each pair is the index of a field and its slot: position 3 leads to slot 7 for this
  // orientation, and position 10 falls back to slot 1.
  const std::pair<int, int> slots[] = {{0, 7}, {1, 1}};
  for (const auto& [index, slot] : slots) {
    double px = 0, py = 0;
    DeviceFieldSlotPoint(slot, 4, load->X, load->Y, load->GetScaledWidth(), load->GetScaledHeight(), dx, dy, r, px, py);
    auto* field = dynamic_cast<TLoadAnaObject*>(fields[static_cast<std::size_t>(index)]);
    ASSERT_NE(field, nullptr);
    EXPECT_DOUBLE_EQ(field->X, px) << slot;
    EXPECT_DOUBLE_EQ(field->Y, py) << slot;
    EXPECT_EQ(field->DeviceNumber, 1);
    // The field pads the ID to two characters, while the symbol was given "2". The link is found
    // all the same.
    EXPECT_EQ(field->DeviceID, "2 ");
    EXPECT_EQ(field->LinkedLoad(), buses_[0]->FindLoad("2"));
    EXPECT_EQ(field->GetAnchorObject(), load.get());
    EXPECT_FLOAT_EQ(field->IncrementValue, 0.01F);
  }
  EXPECT_EQ(dynamic_cast<TLoadAnaObject*>(fields[1])->ANATYPE, 1);
  // The fields hang on load, which is destroyed at the end of this test, so they are released
  // while it still exists.
  for (auto* field : fields) field->DetachAnchors();
}

// Texts keep their size on the screen, so the rows of the fields of a symbol drawn at another
// zoom are as far apart on the screen as at zoom 1.
TEST_F(CaseDeviceSymbol, DefaultFieldRowsFollowTheTextAtTheZoom) {
  auto load = NewLoadSymbol(1, "2");  // orientation Down: positions 3 and 4 are rows 1 and 2 below
  TDDAnaTypeList list;
  TDDAnaType mw;
  mw.FieldType = 0;
  mw.Position = 3;
  TDDAnaType mvar = mw;
  mvar.FieldType = 1;
  mvar.Position = 4;
  list.SetPosition(mw);
  list.SetPosition(mvar);
  // Measured before the first SetZoom, so it stays the fixed reference for every zoom in the loop.
  const double atZoom1 = 1.5 * TNWin::SizeFromPixels(std::abs(window_->GetFontHeight()));
  for (const double zoom : {1.0, 0.1, 4.0}) {
    window_->SetZoom(false, false, zoom, false);
    const auto fields = load->AddDeviceFields(list);
    ASSERT_EQ(fields.size(), 2u);
    // Coordinates are in diagram units, so a constant distance on the screen means dividing by the
    // zoom: ten times the distance at 0.1, a quarter at 4. The difference is positive because the
    // first row lies above the second and Y grows upwards.
    EXPECT_NEAR(fields[0]->Y - fields[1]->Y, atZoom1 / zoom, 1e-9) << zoom;
    for (auto* field : fields) field->DetachAnchors();
  }
}

}  // namespace
}  // namespace ky
