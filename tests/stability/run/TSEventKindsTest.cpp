// The event dialog's map between its controls and the kinds of events, both ways.
#include <gtest/gtest.h>

#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "stability/run/TSEventKinds.h"

namespace ky {
namespace {

using T = TTSEventObjectType;
using A = TTSEventAction;

// Takes each row through both functions: the controls must give the kind, and the kind must give
// back the same controls. A kind that two sets of controls of one object type shared would fail on
// the way back.
TEST(TSEventKinds, EveryKindOfTheDialogMapsToItsControlsAndBack) {
  struct Row {
    T type;
    const char* eventType;
    // Selects the variant within an event type: for "Apply Fault" 0 is solid, 1 impedance and 2
    // admittance; for "Ramp Values" and "Set Values" 0 is a value and 1 a percentage. The other
    // rows use 0.
    int subAction;
    A kind;
  };
  const Row rows[] = {
      {T::Bus, "Apply Fault", 0, A::SolidFault},         {T::Bus, "Apply Fault", 1, A::ImpedanceFault},
      {T::Bus, "Apply Fault", 2, A::AdmittanceFault},    {T::Bus, "Clear Fault", 0, A::ClearFault},
      {T::Line, "Apply Fault", 0, A::SolidFault},        {T::Line, "Apply Fault", 2, A::AdmittanceFault},
      {T::Line, "Clear Fault", 0, A::ClearFault},        {T::Line, "Open", 0, A::Open},
      {T::Line, "Close", 0, A::Close},                   {T::Generator, "Open", 0, A::Open},
      {T::Generator, "Close", 0, A::Close},              {T::Generator, "Ramp Values", 0, A::RampValue},
      {T::Generator, "Ramp Values", 1, A::RampPercent},  {T::Generator, "Set Values", 0, A::SetpointValue},
      {T::Generator, "Set Values", 1, A::SetpointPercent}, {T::Load, "Open", 0, A::Open},
      {T::Load, "Close", 0, A::Close},                   {T::SwitchedShunt, "Close", 0, A::Close},
      {T::DCLine, "Open", 0, A::Open},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(TSEventKindFromControls(r.type, r.eventType, r.subAction), r.kind) << r.eventType;
    std::string eventType;
    // Starts at -1, which no row expects, so a call that leaves it unwritten cannot pass as
    // sub-action 0.
    int sub = -1;
    // Stops the test on failure, as the two outputs compared next mean nothing unless the call
    // succeeded.
    ASSERT_TRUE(TSEventControlsOfKind(r.type, r.kind, eventType, sub)) << r.eventType;
    EXPECT_EQ(eventType, r.eventType);
    EXPECT_EQ(sub, r.subAction);
  }
}

// The two directions refuse differently: the lookup from controls returns A::None, the lookup from
// a kind returns false.
TEST(TSEventKinds, CombinationsTheDialogDoesNotOfferGiveNone) {
  // "Close" is a valid event type for a line but not for a DC line, so the answer depends on the
  // pair and not on the text alone.
  EXPECT_EQ(TSEventKindFromControls(T::DCLine, "Close", 0), A::None);
  EXPECT_EQ(TSEventKindFromControls(T::Bus, "Open", 0), A::None);
  EXPECT_EQ(TSEventKindFromControls(T::Generator, "Apply Fault", 0), A::None);
  EXPECT_EQ(TSEventKindFromControls(T::Bus, "", 0), A::None);
  EXPECT_EQ(TSEventKindFromControls(T::Simulation, "Open", 0), A::None);
  std::string eventType;
  int sub = 0;
  EXPECT_FALSE(TSEventControlsOfKind(T::Load, A::RampValue, eventType, sub));
  // This kind has a display name, checked at the end of the next test, yet no controls on a bus
  // lead to it.
  EXPECT_FALSE(TSEventControlsOfKind(T::Bus, A::OpenedForUnderVoltage, eventType, sub));
}

TEST(TSEventKinds, EachObjectTypeOffersItsEventTypesAndFields) {
  // Compared as vectors, so the order of the items is fixed as well as their content.
  EXPECT_EQ(TSEventTypeItems(T::Line), (std::vector<std::string>{"Apply Fault", "Clear Fault", "Open", "Close"}));
  EXPECT_EQ(TSEventTypeItems(T::DCLine), (std::vector<std::string>{"Open"}));
  EXPECT_TRUE(TSEventTypeItems(T::Simulation).empty());
  // "Open" of a line also offers one phase open; "Close" only the three ends.
  const auto open = TSEventActionFields(T::Line, "Open");
  // Checked with ASSERT because back() on an empty vector is undefined.
  ASSERT_EQ(open.size(), 4U);
  EXPECT_EQ(open.back().Field, KyTSFault1PhaseOpen);
  EXPECT_EQ(open.back().Location, 0);
  const auto close = TSEventActionFields(T::Line, "Close");
  ASSERT_EQ(close.size(), 3U);
  // The three entries share one field and differ only in location, 0 to 2.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(close[static_cast<std::size_t>(k)].Field, KyTSEventBranch);
    EXPECT_EQ(close[static_cast<std::size_t>(k)].Location, k);
  }
  const auto gen = TSEventActionFields(T::Generator, "Ramp Values");
  ASSERT_EQ(gen.size(), 1U);
  EXPECT_EQ(gen[0].Field, KyTSGenSBus);
  // The generator's single entry sits at location 1, unlike the line's, which start at 0.
  EXPECT_EQ(gen[0].Location, 1);
  EXPECT_EQ(TSEventActionFields(T::Bus, "Apply Fault").size(), 4U);
  EXPECT_TRUE(TSEventActionFields(T::Bus, "Clear Fault").empty());
  // Compares addresses: the answer must be the class object itself. Simulation, which offers no
  // event types either, has none and gives null.
  EXPECT_EQ(TSEventObjectTypeClass(T::Line), &TTRLine::StaticClass());
  EXPECT_EQ(TSEventObjectTypeClass(T::Simulation), nullptr);
  EXPECT_EQ(TSEventChooserDeviceKind(T::Generator), 1);
  EXPECT_EQ(TSEventKindName(A::OpenedForUnderVoltage), "Opened for UnderVoltage");
}

}  // namespace
}  // namespace ky
