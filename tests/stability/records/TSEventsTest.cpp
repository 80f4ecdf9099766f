// Transient-stability events: the action-text parser and writer, the event order, the
// event record at every version, and the events block of the case file section.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "foundation/LocaleSettings.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSSolution.h"

namespace ky {
namespace ts_events_test {

using Bytes = std::vector<std::uint8_t>;
using A = TTSEventAction;

// Buses 1 and 2, line 1-2 circuit "1", generator "1" at bus 1, load "1" at bus 2.
struct TEventCase {
  // The case holds the network and, through TSSolution(), the event list. The pointers below refer
  // to elements of this case, and the tests compare them with an event's Element, so an event only
  // matches the elements of the case it was made or read in.
  TOPFSystem Ps{"Events"};
  TBus* Bus1;
  TBus* Bus2;
  TTRLine* Line;
  TGen* Gen;
  TBusLoad* Load;
  TEventCase() {
    // Some tests build several of these cases in one process, so the registration has to bear
    // being repeated.
    RegisterStabilityRecords();
    Bus1 = test::AddTestBus(Ps, 1);
    Bus2 = test::AddTestBus(Ps, 2);
    Line = test::AddTestLine(Ps, Bus1, Bus2, 0.1);
    Gen = test::AddTestGen(Ps, Bus1, "1", 0.5F);
    Load = Bus2->AddLoad(new TBusLoad("1", 1, Bus2, 1, 1, 1, 0.5F, 0, 0, 0, 0, 1.0F, 1.0F), false);
  }
  // Parses the text against the element's own class and builds an event from the result. The event
  // is not in the case's list yet: the caller passes it to InsertSorted. A failed parse is
  // reported with EXPECT_TRUE, since the fatal ASSERT macros cannot be used in a function that
  // returns a value; an event is then still built from whatever act holds.
  std::unique_ptr<TTSEventObject> Event(TKyObject* element, const std::string& text, double seconds) {
    TTSEventAct act;
    std::string warning;
    EXPECT_TRUE(ParseTSEventText(text, &element->Class(), warning, act)) << text << ": " << warning;
    auto event = std::make_unique<TTSEventObject>(&Ps.TSSolution().Events(), act.SubOption, act.SubCode,
                                                  act.Action, element, seconds);
    // The event counts its values from 1, the parse result from 0.
    for (int i = 1; i <= 3; ++i) event->SetValue(i, act.Values[i - 1]);
    return event;
  }
};

// Every word an action takes at a place, short form or full word, is taken there, and the
// refusal of a word it does not take lists them all.
TEST(TSEventsTest, ARefusedWordListsEveryWordTheActionTakesThere) {
  // Before and After complete the text around the one word under test, so that word alone decides
  // whether the parser accepts it. For the fault type the text is "FAULT 20 <word> SOLID", for the
  // unit "SET 20 <word>".
  struct TPlace {
    TTSEventWordPlace Place;
    const TKyObjectClass* Class;
    std::string Before, After;
  };
  const TPlace places[] = {
      {TTSEventWordPlace::FaultType, &TTRLine::StaticClass(), "FAULT 20 ", " SOLID"},
      {TTSEventWordPlace::FaultImpedance, &TBus::StaticClass(), "FAULT 3PB ", " 0 0.1"},
      {TTSEventWordPlace::BranchEnd, &TTRLine::StaticClass(), "OPEN ", ""},
      {TTSEventWordPlace::Unit, &TGen::StaticClass(), "SET 20 ", ""},
  };
  int words = 0;
  for (const TPlace& p : places) {
    TTSEventAct act;
    std::string refusal;
    EXPECT_FALSE(ParseTSEventText(p.Before + "NOSUCHWORD" + p.After, p.Class, refusal, act));
    // The words between "(must be [either] " and "):", apart at ", " and " or ".
    const std::size_t open = refusal.find("(must be ");
    // Fatal, because without the opening phrase open is npos and the substr below would start at a
    // meaningless position.
    ASSERT_NE(open, std::string::npos) << refusal;
    // 9 is the length of "(must be ". The list runs from there up to the "):" that closes the
    // parenthesis.
    std::string list = refusal.substr(open + 9, refusal.find("):") - open - 9);
    // "either " is optional and 7 characters long: the fault type warning has it, the one for the
    // units, "(must be MW, % or PERCENT)", does not.
    if (list.rfind("either ", 0) == 0) list = list.substr(7);
    std::vector<std::string> listed;
    // Cuts the list at whichever separator comes next. In "MW, % or PERCENT" the first cut is at
    // ", " and gives "MW", the second at " or " and gives "%", and the rest is "PERCENT". The loop
    // leaves at the break once no separator remains.
    for (std::size_t at = 0; at <= list.size();) {
      const std::size_t comma = list.find(", ", at);
      const std::size_t orWord = list.find(" or ", at);
      // npos is the largest size_t, so min picks the separator that was found, and gives npos only
      // when neither was.
      const std::size_t end = std::min(comma, orWord);
      std::string w = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
      // In ", or 1Phase" the comma comes first and takes the blank with it, so the next piece
      // starts with "or " and not with the " or " searched for. Without this step the last word
      // would be listed as "or 1Phase".
      if (w.rfind("or ", 0) == 0) w = w.substr(3);
      listed.push_back(w);
      if (end == std::string::npos) break;
      // Steps over the separator just used: 2 characters for ", " and 4 for " or ".
      at = end + (end == comma ? 2 : 4);
    }
    // Compares whole vectors, so the order of the words counts too, not just which ones are there.
    // This ties the warning to TSEventWordsAt, whose words the loop below then feeds to the
    // parser.
    EXPECT_EQ(listed, TSEventWordsAt(p.Place)) << refusal;
    for (const std::string& word : TSEventWordsAt(p.Place)) {
      SCOPED_TRACE(p.Before + word + p.After);
      // (A solid fault takes no values.)
      const std::string after = word == "SOLID" ? "" : p.After;
      std::string warning;
      EXPECT_TRUE(ParseTSEventText(p.Before + word + after, p.Class, warning, act)) << warning;
      ++words;
    }
  }
  // A floor under the number of accepted words, so that empty or shortened word lists cannot let
  // the loops above pass without testing much. The warnings quoted in ParserCases list 10 fault
  // types, 3 impedance words, 5 branch ends and 3 units, 21 in all.
  EXPECT_GE(words, 19);
}

// The parser over its cases: result, action, sub-code, option, values, warning.
TEST(TSEventsTest, ParserCases) {
  const TKyObjectClass* bus = &TBus::StaticClass();
  const TKyObjectClass* branch = &TTRLine::StaticClass();
  const TKyObjectClass* gen = &TGen::StaticClass();
  // Action, SubCode, Option and the three values are compared only when Ok is true. In a refused
  // row just the result and the warning count, whatever the other columns hold.
  struct TCase {
    const char* Text;
    const TKyObjectClass* Class;
    bool Ok;
    A Action;
    std::uint16_t SubCode;
    std::int32_t Option;
    double V1, V2, V3;
    const char* Warning;  // without the text, which every warning ends with
  };
  // What the values mean depends on the element. On a branch V1 is the fault location and V2 and
  // V3 the impedance or admittance; on a bus, without a location, these move up to V1 and V2; for
  // RAMP V1 is the target and V2 the end time. A location is limited to 0 .. 100, so 150 gives 100
  // and -5 gives 0. The order of the checks shows too: "FAULT x 3PB" is refused for its missing
  // word before the unreadable location is looked at, while "FAULT x 3PB SOLID" is refused for the
  // location.
  const TCase cases[] = {
      {"FAULT 150 3PB SOLID", branch, true, A::SolidFault, 2839, 0, 100, 0, 0, ""},
      {"FAULT -5 3PB SOLID", branch, true, A::SolidFault, 2839, 0, 0, 0, 0, ""},
      {"FAULT x 3PB SOLID", branch, false, A::None, 0, 0, 0, 0, 0,
       "Warning: invalid location specified for action : "},
      {"FAULT x 3PB", branch, false, A::None, 0, 0, 0, 0, 0, "Warning: not enough parameters for action : "},
      {"fault slg impedance 0.01 0.1", bus, true, A::ImpedanceFault, 2840, 0, 0.01, 0.1, 0, ""},
      {"FAULT 50 DLG ADMITTANCE 2 -3", branch, true, A::AdmittanceFault, 2842, 0, 50, 2, -3, ""},
      {"FAULT 1PhaseOpen SOLID", bus, false, A::None, 0, 0, 0, 0, 0,
       "Warning: fault type 1PhaseOpen is not allowed for buses: "},
      // Each word is taken whole, as its short form or its full word; a word that only starts
      // like one is refused.
      {"FAULT 20 SINGLE SOLID", branch, true, A::SolidFault, 2840, 0, 20, 0, 0, ""},
      {"fault double impedance 0 0.1", bus, true, A::ImpedanceFault, 2842, 0, 0, 0.1, 0, ""},
      {"FAULT LINE ADMITTANCE 1 -2", bus, true, A::AdmittanceFault, 2841, 0, 1, -2, 0, ""},
      {"FAULT 3Phase SOLID", bus, true, A::SolidFault, 2839, 0, 0, 0, 0, ""},
      {"FAULT 40 1Phase SOLID", branch, true, A::SolidFault, 2843, 0, 40, 0, 0, ""},
      {"OPEN 1PhaseOpen", branch, true, A::Open, 2843, 0, 0, 0, 0, ""},
      {"FAULT SINGEL SOLID", bus, false, A::None, 0, 0, 0, 0, 0,
       "Warning: invalid fault type parameter for action (must be either 3PB, 3PHASE, SLG, SINGLE, LL, LINE, DLG, DOUBLE, "
       "1PhaseOpen, or 1Phase): "},
      {"FAULT SLX SOLID", bus, false, A::None, 0, 0, 0, 0, 0,
       "Warning: invalid fault type parameter for action (must be either 3PB, 3PHASE, SLG, SINGLE, LL, LINE, DLG, DOUBLE, "
       "1PhaseOpen, or 1Phase): "},
      {"FAULT 3PX SOLID", bus, false, A::None, 0, 0, 0, 0, 0,
       "Warning: invalid fault type parameter for action (must be either 3PB, 3PHASE, SLG, SINGLE, LL, LINE, DLG, DOUBLE, "
       "1PhaseOpen, or 1Phase): "},
      {"FAULT 3PB SOLDI", bus, false, A::None, 0, 0, 0, 0, 0,
       "Warning: invalid fault impedance parameter for action (must be either SOLID, IMPEDANCE, or ADMITTANCE): "},
      {"FAULT 3PB IMPEDENCE 0 0.0001", bus, false, A::None, 0, 0, 0, 0, 0,
       "Warning: invalid fault impedance parameter for action (must be either SOLID, IMPEDANCE, or ADMITTANCE): "},
      {"OPEN FRM", branch, false, A::None, 0, 0, 0, 0, 0,
       "Warning: invalid second parameter for action (must be either BOTH, FROM, TO, 1Phase, or 1PhaseOpen): "},
      {"open to", branch, true, A::Open, 2786, 2, 0, 0, 0, ""},
      // A word more than the action takes is refused with the form it takes.
      {"FAULT 3PB IMPEDANCE 0 0.0001 7", bus, false, A::None, 0, 0, 0, 0, 0,
       "Warning: too many parameters for action (it takes FAULT, the fault type and SOLID, or IMPEDANCE and R and X, "
       "or ADMITTANCE and G and B): "},
      {"FAULT 50 3PB SOLID 7", branch, false, A::None, 0, 0, 0, 0, 0,
       "Warning: too many parameters for action (it takes FAULT, the location, the fault type and SOLID, or IMPEDANCE "
       "and R and X, or ADMITTANCE and G and B): "},
      {"OPEN BOTH NOW", branch, false, A::None, 0, 0, 0, 0, 0,
       "Warning: too many parameters for action (it takes OPEN or CLOSE and one of BOTH, FROM, TO, 1Phase or "
       "1PhaseOpen): "},
      {"CLEARFAULT 1", bus, false, A::None, 0, 0, 0, 0, 0, "Warning: too many parameters for action (it takes CLEARFAULT alone): "},
      {"OPEN NOW", gen, false, A::None, 0, 0, 0, 0, 0, "Warning: too many parameters for action (it takes OPEN or CLOSE alone): "},
      {"SET 20 MW 5", gen, false, A::None, 0, 0, 0, 0, 0,
       "Warning: too many parameters for action (it takes SET, the value and MW, % or PERCENT): "},
      {"RAMP 50 % 2.5 3", gen, false, A::None, 0, 0, 0, 0, 0,
       "Warning: too many parameters for action (it takes RAMP, the target, MW, % or PERCENT and the end "
       "time): "},
      {"FAULT 20 Q SOLID", branch, false, A::None, 0, 0, 0, 0, 0,
       "Warning: invalid fault type parameter for action (must be either 3PB, 3PHASE, SLG, SINGLE, LL, LINE, DLG, DOUBLE, "
       "1PhaseOpen, or 1Phase): "},
      {"FAULT LL Z", bus, false, A::None, 2841, 0, 0, 0, 0,
       "Warning: invalid fault impedance parameter for action (must be either SOLID, IMPEDANCE, or ADMITTANCE): "},
      {"FAULT LL IMPEDANCE r 1", bus, false, A::ImpedanceFault, 2841, 0, 0, 0, 0,
       "Warning: invalid R/G value for action : "},
      {"FAULT 3PB SOLID // a comment", bus, true, A::SolidFault, 2839, 0, 0, 0, 0, ""},
      {"FAULT 3PB SOLID", gen, false, A::None, 0, 0, 0, 0, 0,
       "Warning: not an action of this element (it takes OPEN, CLOSE, SET or RAMP): "},
      {"CLEARFAULT", branch, true, A::ClearFault, 0, 0, 0, 0, 0, ""},
      {"OPEN", branch, false, A::Open, 0, 0, 0, 0, 0, "Warning: not enough parameters for action : "},
      {"OPEN FROM", branch, true, A::Open, 2786, 1, 0, 0, 0, ""},
      {"CLOSE 1Phase", branch, true, A::Close, 2843, 0, 0, 0, 0, ""},
      {"OPEN SIDEWAYS", branch, false, A::Open, 0, 0, 0, 0, 0,
       "Warning: invalid second parameter for action (must be either BOTH, FROM, TO, 1Phase, or 1PhaseOpen): "},
      {"OPEN", gen, true, A::Open, 0, 0, 0, 0, 0, ""},
      {"OPEN", bus, false, A::None, 0, 0, 0, 0, 0, "Warning: not an action of this element (it takes FAULT or CLEARFAULT): "},
      {"CLEARFAULT", gen, false, A::None, 0, 0, 0, 0, 0,
       "Warning: not an action of this element (it takes OPEN, CLOSE, SET or RAMP): "},
      {"SET 20 MW", branch, false, A::None, 0, 0, 0, 0, 0,
       "Warning: not an action of this element (it takes FAULT, CLEARFAULT, OPEN or CLOSE): "},
      {"RAMP 50 % 2.5", gen, true, A::RampPercent, 2763, 0, 50, 2.5, 0, ""},
      {"RAMP 50 MW 2.5", gen, true, A::RampValue, 2763, 0, 50, 2.5, 0, ""},
      {"RAMP 50 MW", gen, false, A::None, 0, 0, 0, 0, 0, "Warning: not enough parameters for action : "},
      {"RAMP 50 KV 2", gen, false, A::None, 0, 0, 0, 0, 0,
       "Warning: invalid units specified for action (must be MW, % or PERCENT): "},
      {"SET 20 PERCENT", gen, true, A::SetpointPercent, 2763, 0, 20, 0, 0, ""},
      {"SET x MW", gen, false, A::None, 0, 0, 0, 0, 0, "Warning: invalid value specified for action : "},
      // Misspelt or unknown words are refused, never taken as an event that does nothing.
      {"TRIP 1", bus, false, A::None, 0, 0, 0, 0, 0, "Warning: not an action of this element (it takes FAULT or CLEARFAULT): "},
      {"CLEARFALT", bus, false, A::None, 0, 0, 0, 0, 0,
       "Warning: not an action of this element (it takes FAULT or CLEARFAULT): "},
      {"OPN BOTH", branch, false, A::None, 0, 0, 0, 0, 0,
       "Warning: not an action of this element (it takes FAULT, CLEARFAULT, OPEN or CLOSE): "},
      {"   ", bus, false, A::None, 0, 0, 0, 0, 0, "Warning: A blank action was specified"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TTSEventAct act;
    std::string warning;
    EXPECT_EQ(ParseTSEventText(c.Text, c.Class, warning, act), c.Ok);
    if (c.Ok) {
      EXPECT_EQ(act.Action, c.Action);
      EXPECT_EQ(act.SubCode, c.SubCode);
      EXPECT_EQ(act.SubOption, c.Option);
      EXPECT_DOUBLE_EQ(act.Values[0], c.V1);
      EXPECT_DOUBLE_EQ(act.Values[1], c.V2);
      EXPECT_DOUBLE_EQ(act.Values[2], c.V3);
    }
    // Three cases: no warning stays empty, the blank-action warning stands alone, and any other
    // gets the parsed text appended as it was written. "FAULT x 3PB SOLID" thus expects "Warning:
    // invalid location specified for action : FAULT x 3PB SOLID".
    const std::string expected = *c.Warning == '\0' ? std::string()
                                 : std::string(c.Warning) == "Warning: A blank action was specified"
                                     ? std::string(c.Warning)
                                     : std::string(c.Warning) + c.Text;
    // Checked for accepted rows as well: a successful parse must leave the warning empty.
    EXPECT_EQ(warning, expected);
  }
}

// The action text of every action and sub-code parses back to the same event, also under a
// comma-decimal locale.
TEST(TSEventsTest, ActionTextsParseBackToTheSameEvent) {
  TEventCase c;
  // The text must be in the exact form the writer produces, because it is compared as a string and
  // not only parsed. SINGLE and SLG parse to the same sub-code, for example, but the writer gives
  // SLG, so a row with SINGLE would fail.
  struct TRow {
    TKyObject* Element;
    const char* Text;
  };
  // The two blanks in "FAULT LL  ADMITTANCE 2 3" belong to the writer's form and must stay; the
  // parser accepts them as one gap between words.
  const TRow rows[] = {
      {c.Bus1, "FAULT 3PB SOLID"},          {c.Bus1, "FAULT SLG IMPEDANCE 0.01 0.1"},
      {c.Bus1, "FAULT LL  ADMITTANCE 2 3"}, {c.Bus1, "FAULT DLG SOLID"},
      {c.Line, "FAULT 37.5 1PhaseOpen SOLID"}, {c.Line, "FAULT 100 SLG IMPEDANCE 0.5 1.25"},
      {c.Line, "FAULT 0 3PB ADMITTANCE 1 -2"}, {c.Bus1, "CLEARFAULT"},
      {c.Line, "CLEARFAULT"},               {c.Line, "OPEN BOTH"},
      {c.Line, "OPEN FROM"},                {c.Line, "CLOSE TO"},
      {c.Line, "CLOSE 1Phase"},             {c.Gen, "OPEN"},
      {c.Load, "CLOSE"},                    {c.Gen, "RAMP 50 MW 2.5"},
      {c.Gen, "RAMP 12.25 % 3"},            {c.Gen, "SET 80 MW"},
      {c.Gen, "SET 95 %"},
  };
  // The same under a comma-decimal locale: the texts keep '.'.
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  // The thousand separator is '.', the very character the action texts use as their decimal point.
  // A reader or writer that followed the current settings would turn 37.5 into something else.
  comma.ThousandSeparator = '.';
  for (const TRow& row : rows) {
    for (const bool inComma : {false, true}) {
      SCOPED_TRACE(row.Text);
      SCOPED_TRACE(inComma);
      // Optional, so that the comma settings apply in just the second pass. It is declared at the
      // level of the loop body and thus covers building the event, writing its text and parsing it
      // back, and ends before the next pass.
      std::optional<TScopedFormatSettings> scoped;
      if (inComma) scoped.emplace(comma);
      const std::unique_ptr<TTSEventObject> event = c.Event(row.Element, row.Text, 1.0);
      const std::string text = event->ActionText();
      // The string comparison fixes the wording; the comparisons below then show that the text
      // carries the whole action, with sub-code, option and three values.
      EXPECT_EQ(text, row.Text);
      TTSEventAct back;
      std::string warning;
      ASSERT_TRUE(ParseTSEventText(text, &row.Element->Class(), warning, back)) << warning;
      EXPECT_EQ(back.Action, event->Action);
      EXPECT_EQ(back.SubCode, event->SubCode);
      EXPECT_EQ(back.SubOption, event->SubOption);
      for (int i = 1; i <= 3; ++i) EXPECT_DOUBLE_EQ(back.Values[i - 1], event->GetValue(i)) << i;
    }
  }
  // An element of another kind than the action's gives no text.
  TTSEventObject odd(nullptr, 0, 0, A::RampValue, c.Bus1, 0);
  EXPECT_EQ(odd.ActionText(), "");
}

// The vector: sorted insertion, no equal twins, compatible actions in FindEvent.
TEST(TSEventsTest, VectorKeepsTheEventOrder) {
  TEventCase c;
  TTSEventObjectVector& events = c.Ps.TSSolution().Events();
  // Made in the reverse of the expected order (1.1 s, 1.0, 1.0, 0.5), so a vector that merely
  // appended would fail the checks below.
  std::vector<std::unique_ptr<TTSEventObject>> made;
  made.push_back(c.Event(c.Line, "CLEARFAULT", 1.1));
  made.push_back(c.Event(c.Line, "FAULT 50 3PB SOLID", 1.0));
  made.push_back(c.Event(c.Bus1, "FAULT 3PB SOLID", 1.0));
  made.push_back(c.Event(c.Gen, "OPEN", 0.5));
  // InsertSorted takes the unique_ptr by reference, without std::move, so the loop variable has to
  // be a non-const reference.
  for (auto& event : made) EXPECT_TRUE(events.InsertSorted(event));
  // Fatal, because the lines below dereference the results of Get(1) to Get(3). Positions count
  // from 1.
  ASSERT_EQ(events.Count(), 4);
  EXPECT_EQ(events.Get(1)->Element, c.Gen);
  // At the same time by the element's type name: "Branch" before "Bus".
  EXPECT_EQ(c.Line->Class().objectName(), "Branch");
  EXPECT_EQ(events.Get(2)->Element, c.Line);
  EXPECT_EQ(events.Get(3)->Element, c.Bus1);
  EXPECT_TRUE(events.IsSorted());
  // Same time, element and action as the event at position 3. InsertSorted answers false and the
  // count stays at 4.
  auto twin = c.Event(c.Bus1, "FAULT 3PB SOLID", 1.0);
  EXPECT_FALSE(events.InsertSorted(twin));
  EXPECT_EQ(events.Count(), 4);
  // An impedance fault finds the solid fault of the same bus and time, since fault kinds are
  // compatible. A clearing is not a fault and finds nothing, and 1.00001 s, ten microseconds
  // later, is another time.
  EXPECT_EQ(events.FindEvent(c.Bus1, A::ImpedanceFault, 1.0), events.Get(3));
  EXPECT_EQ(events.FindEvent(c.Bus1, A::ClearFault, 1.0), nullptr);
  EXPECT_EQ(events.FindEvent(c.Bus1, A::SolidFault, 1.00001), nullptr);
  // Both faults in the list are 3PB, the balanced kind.
  EXPECT_FALSE(events.HasUnbalancedFault());
  EXPECT_TRUE(events.IsElementUsed(c.Gen));
}

// Records at every version: the fields each version carries come back; a branch event named
// from its to end stores the to bus negated; 61.5 s is 1 minute and 1,500,000 microseconds;
// an element the case lacks leaves the event unlinked; the section reopens with its events.
TEST(TSEventsTest, RecordsReadBackAtEveryVersion) {
  TEventCase c;
  // "OPEN TO" gives sub-code 2786 and option 2, and neither of them is zero, so both can be seen
  // in the bytes expected below.
  auto fromTo = c.Event(c.Line, "OPEN TO", 61.5);
  fromTo->NamedFromToBus = true;
  fromTo->Enabled = false;
  TKyMemoryStream one;
  ASSERT_TRUE(fromTo->SaveToStream(one, 230));
  Bytes bytes(one.Memory(), one.Memory() + one.Size());
  Bytes expected = {0, 0};  // flags: not enabled
  // The time goes out as two 32-bit integers, the microseconds before the minutes: 61.5 s is
  // 1500000, then 1.
  const std::int32_t head[] = {1500000, 1};
  // Copies the integers in the machine's own byte order, while the other expected bytes are
  // spelled low byte first, so the comparison presumes a little-endian machine.
  expected.insert(expected.end(), reinterpret_cast<const std::uint8_t*>(head),
                  reinterpret_cast<const std::uint8_t*>(head) + 8);
  // The element's kind, then bus 1 and bus 2 as 32-bit integers, then the circuit as a 16-bit
  // length with its text, and one byte for the action. FE FF FF FF is -2: the to bus is negated
  // because NamedFromToBus is set.
  expected.insert(expected.end(), {5, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, '1', 5});
  // The three values as 8-byte doubles, all zero for an OPEN.
  expected.insert(expected.end(), 24, 0);
  // The sub-code in two bytes, 0x0AE2 = 2786, then the option 2 in four.
  expected.insert(expected.end(), {0xE2, 0x0A, 2, 0, 0, 0});
  EXPECT_EQ(bytes, expected);

  TTSEventObjectVector& events = c.Ps.TSSolution().Events();
  std::vector<std::unique_ptr<TTSEventObject>> made;
  made.push_back(std::move(fromTo));
  made.push_back(c.Event(c.Bus1, "FAULT SLG IMPEDANCE 0.01 0.1", 0.1));
  made.push_back(c.Event(c.Gen, "RAMP 50 % 2.5", 2));
  made.push_back(c.Event(c.Load, "OPEN", 3));
  for (auto& event : made) ASSERT_TRUE(events.InsertSorted(event));
  // The versions lie on both sides of the format's changes: the enabled flag is kept from 207 on
  // and the sub-code and option from 211 on, while 214 and 230 lie on either side of the change in
  // the generator quantity tested further down.
  for (const int version : {206, 207, 211, 214, 230}) {
    SCOPED_TRACE(version);
    TKyMemoryStream out;
    ASSERT_TRUE(events.SaveToStream(out, version));
    TKyMemoryStream in(Bytes(out.Memory(), out.Memory() + out.Size()));
    TTSEventObjectVector back;
    std::string error;
    // Reads against the same case the events were written from, so the elements can be compared as
    // pointers in the loop below.
    ASSERT_TRUE(back.ReadFromStream(in, c.Ps, version, error)) << error;
    ASSERT_EQ(back.Count(), 4);
    for (int i = 1; i <= 4; ++i) {
      const TTSEventObject& a = *events.Get(i);
      const TTSEventObject& b = *back.Get(i);
      EXPECT_EQ(b.Element, a.Element) << i;
      EXPECT_EQ(b.EventTime.Minutes, a.EventTime.Minutes) << i;
      EXPECT_EQ(b.EventTime.Micros, a.EventTime.Micros) << i;
      EXPECT_EQ(b.Action, a.Action) << i;
      EXPECT_EQ(b.NamedFromToBus, a.NamedFromToBus) << i;
      // The line event is the disabled one. A version 206 record cannot say so, and it comes back
      // enabled.
      EXPECT_EQ(b.Enabled, version >= 207 ? a.Enabled : true) << i;
      const bool subCodes = version >= 211;
      EXPECT_EQ(b.SubOption, subCodes ? a.SubOption : 0) << i;
      // Before 211 a fault gets the three-phase sub-code.
      const std::uint16_t sub = subCodes ? a.SubCode : (a.Action == A::ImpedanceFault ? 2839 : 0);
      EXPECT_EQ(b.SubCode, sub) << i;
      for (int k = 1; k <= 3; ++k) EXPECT_EQ(b.GetValue(k), a.GetValue(k)) << i;
    }
    EXPECT_EQ(back.Get(1)->EventTime.Micros, 100000);
  }

  // Up to 214 files stored the generator quantity of SET and RAMP as 561.
  for (const auto& [version, subCode] : {std::pair{211, 2763}, std::pair{214, 2763}, std::pair{230, 561}}) {
    SCOPED_TRACE(version);
    TTSEventObject old(nullptr, 0, 561, A::SetpointValue, c.Gen, 1);
    TKyMemoryStream out;
    ASSERT_TRUE(old.SaveToStream(out, version));
    TKyMemoryStream in(Bytes(out.Memory(), out.Memory() + out.Size()));
    std::string error;
    // Reads one record without an owning list. The case is still needed, to find the generator the
    // record names.
    const std::unique_ptr<TTSEventObject> back = TTSEventObject::CreateFromStream(in, nullptr, c.Ps, version, error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->SubCode, subCode);
    EXPECT_EQ(back->Element, c.Gen);
  }

  // The section of the case file reopens with its events.
  TKyMemoryStream section;
  std::string error;
  ASSERT_TRUE(c.Ps.TSSolution().WriteTSOptions(section, 230, error)) << error;
  const Bytes sectionBytes(section.Memory(), section.Memory() + section.Size());
  // A second case with the same buses, line, generator and load. The events must link to its own
  // elements, found by their numbers and ids, and not to those of the first case.
  TEventCase target;
  TKyMemoryStream in(sectionBytes);
  ASSERT_TRUE(target.Ps.TSSolution().ReadTSOptions(in, 230, error)) << error;
  ASSERT_EQ(target.Ps.TSSolution().Events().Count(), 4);
  EXPECT_EQ(target.Ps.TSSolution().Events().Get(4)->Element, target.Line);
  TKyMemoryStream again;
  ASSERT_TRUE(target.Ps.TSSolution().WriteTSOptions(again, 230, error));
  // Writing the reopened case again must give the same bytes, which also catches a field that the
  // comparisons above do not look at.
  EXPECT_EQ(Bytes(again.Memory(), again.Memory() + again.Size()), sectionBytes);

  // A load the case lacks leaves its event unlinked.
  TEventCase other;
  ASSERT_TRUE(other.Bus2->DeleteLoad(other.Load));
  TKyMemoryStream in2(sectionBytes);
  // The missing load does not make the read fail. Event 3, the load's OPEN at 3 s, keeps its place
  // in the list with a null Element, and with no element to choose the wording its text is empty.
  ASSERT_TRUE(other.Ps.TSSolution().ReadTSOptions(in2, 230, error)) << error;
  EXPECT_EQ(other.Ps.TSSolution().Events().Get(3)->Element, nullptr);
  EXPECT_EQ(other.Ps.TSSolution().Events().Get(3)->ActionText(), "");
}

// Events named by their three key texts, as auxiliary files and scripts name them: found,
// added in order, given the parsed action when they match, or not found for each key that
// does not read.
TEST(TSEventsTest, EventsAreFoundAndAddedByTheirKeyTexts) {
  TEventCase c;
  TTSEventObjectVector& events = c.Ps.TSSolution().Events();
  TTSEventObject* fault = events.FindOrAddByText(c.Ps, "1.0", "Bus 1", "FAULT 3PB SOLID");
  ASSERT_NE(fault, nullptr);
  EXPECT_TRUE(fault->Enabled);
  EXPECT_EQ(fault->Element, c.Bus1);
  TTSEventObject* ramp = events.FindOrAddByText(c.Ps, "0.5", "Gen 1 '1'", "RAMP 50 % 2.5");
  ASSERT_NE(ramp, nullptr);
  EXPECT_EQ(ramp->Element, c.Gen);
  ASSERT_EQ(events.Count(), 2);
  // The ramp was added second but lies at 0.5 s, so it stands before the fault at 1 s.
  EXPECT_EQ(events.Get(1), ramp);

  struct TRow {
    const char* Time;
    const char* Element;
    const char* Action;
    bool Found;
  };
  // Key texts are compared by what they mean: "1" finds the event added as "1.0". The last row
  // asks for a ramp in MW and finds the one in percent, as ramps are compatible with each other
  // just like faults.
  const TRow rows[] = {
      {"1", "Bus 1", "FAULT SLG IMPEDANCE 0.01 0.1", true},  // a fault finds a fault of another kind
      {"1.000001", "Bus 1", "FAULT 3PB SOLID", false},        // another microsecond
      {"x", "Bus 1", "FAULT 3PB SOLID", false},
      {"1", "Bus 99", "FAULT 3PB SOLID", false},
      {"1", "Bus 1", "OPEN", false},  // no action for a bus
      {"1", "Bus 1", "CLEARFAULT", false},
      {"0.5", "Gen 1 '1'", "RAMP 10 MW 1", true},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::string(row.Time) + " " + row.Element + " " + row.Action);
    TTSEventObject* found = events.FindByText(c.Ps, row.Time, row.Element, row.Action);
    EXPECT_EQ(found != nullptr, row.Found);
  }
  // FindByText never adds an event, not even for a row that finds none.
  EXPECT_EQ(events.Count(), 2);

  // A match takes the parsed action, sub-code and values; a miss adds a new event.
  EXPECT_EQ(events.FindOrAddByText(c.Ps, "1", "Bus 1", "FAULT SLG IMPEDANCE 0.01 0.1"), fault);
  EXPECT_EQ(fault->Action, A::ImpedanceFault);
  EXPECT_EQ(fault->SubCode, KyTSFaultSLG);
  EXPECT_EQ(fault->GetValue(1), 0.01);
  EXPECT_EQ(fault->GetValue(2), 0.1);
  // And the other way round: the impedance fault is found as a solid or admittance fault.
  EXPECT_EQ(events.FindByText(c.Ps, "1", "Bus 1", "FAULT 3PB SOLID"), fault);
  EXPECT_EQ(events.FindByText(c.Ps, "1", "Bus 1", "FAULT LL ADMITTANCE 1 2"), fault);
  // CLEARFAULT is a valid action for a bus, so it is the unreadable time alone that stops an event
  // from being added.
  EXPECT_EQ(events.FindOrAddByText(c.Ps, "x", "Bus 1", "CLEARFAULT"), nullptr);
  // Asked not to replace (a script's TSAddEvent): the same text finds its event, another fault
  // of the bus at that time is refused with both texts, and neither changes the events.
  {
    std::string reason;
    EXPECT_EQ(events.FindOrAddByText(c.Ps, "1", "Bus 1", "FAULT SLG IMPEDANCE 0.01 0.1", &reason, true), fault);
    // Each text differs from the existing fault in another way: the first in kind and fault type,
    // the second just in X (0.2 against 0.1), the third in fault type, kind and values. A
    // difference in one value is enough for a refusal.
    for (const char* other : {"FAULT 3PB SOLID", "FAULT SLG IMPEDANCE 0.01 0.2", "FAULT DLG ADMITTANCE 1 2"}) {
      EXPECT_EQ(events.FindOrAddByText(c.Ps, "1", "Bus 1", other, &reason, true), nullptr) << other;
      EXPECT_NE(reason.find(std::string("\"") + other + "\""), std::string::npos) << reason;
      EXPECT_NE(reason.find("\"FAULT SLG IMPEDANCE 0.01 0.1\""), std::string::npos) << reason;
    }
    EXPECT_EQ(events.Count(), 2);
    // The refused calls must not have passed their parsed action on to the event they matched.
    EXPECT_EQ(fault->SubCode, KyTSFaultSLG);
    EXPECT_EQ(fault->GetValue(2), 0.1);
  }
  // A misspelt action adds nothing; the reason names the text and the element's actions.
  for (const auto& [element, action, takes] :
       {std::tuple{"Branch 1 2 '1'", "OPN BOTH", "FAULT, CLEARFAULT, OPEN or CLOSE"},
        std::tuple{"Bus 1", "CLEARFALT", "FAULT or CLEARFAULT"}, std::tuple{"Bus 1", "EXPLODE", "FAULT or CLEARFAULT"}}) {
    std::string reason;
    // There is no event at 1.5 s, so a text wrongly accepted here would add one and show in the
    // count below.
    EXPECT_EQ(events.FindOrAddByText(c.Ps, "1.5", element, action, &reason), nullptr) << action;
    EXPECT_NE(reason.find(std::string("\"") + action + "\""), std::string::npos) << reason;
    EXPECT_NE(reason.find(takes), std::string::npos) << reason;
  }
  EXPECT_EQ(events.Count(), 2);
  TTSEventObject* clear = events.FindOrAddByText(c.Ps, "1.1", "Bus 1", "CLEARFAULT");
  ASSERT_NE(clear, nullptr);
  ASSERT_EQ(events.Count(), 3);
  EXPECT_EQ(events.Get(3), clear);
  EXPECT_TRUE(events.IsSorted());

  // A person's time under a comma-decimal locale.
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  // Stays in force to the end of the test, so checks that need the default settings belong above
  // it.
  const TScopedFormatSettings scoped(comma);
  EXPECT_EQ(events.FindByText(c.Ps, "1,1", "Bus 1", "CLEARFAULT"), clear);
  // '.' is the thousand separator here, yet "1.1" still has to be read as 1.1 s and not as 11.
  EXPECT_EQ(events.FindByText(c.Ps, "1.1", "Bus 1", "CLEARFAULT"), clear);
}

// Damaged event blocks (cut at every byte, hostile counts and text lengths) are refused and
// the case keeps its events.
TEST(TSEventsTest, DamagedBlocksChangeNothing) {
  TEventCase c;
  auto event = c.Event(c.Gen, "SET 80 MW", 1);
  ASSERT_TRUE(c.Ps.TSSolution().Events().InsertSorted(event));
  TKyMemoryStream out;
  std::string error;
  ASSERT_TRUE(c.Ps.TSSolution().WriteTSOptions(out, 230, error)) << error;
  const Bytes bytes(out.Memory(), out.Memory() + out.Size());
  TEventCase target;
  // An event unlike the one in the written section, in element, action and time, so that the check
  // at the end can tell whether the target's list was replaced.
  auto kept = target.Event(target.Bus1, "CLEARFAULT", 5);
  ASSERT_TRUE(target.Ps.TSSolution().Events().InsertSorted(kept));
  // Tries each shorter length, from nothing to one byte less than the whole. The same target
  // serves throughout, so a single read that changed the list before it failed would show at the
  // end.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    TKyMemoryStream in(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_FALSE(target.Ps.TSSolution().ReadTSOptions(in, 230, error)) << cut;
  }
  // The event block sits before the final tag: count, two bytes, then the record.
  const std::size_t blockEnd = bytes.size() - 2;
  // Size of the one record: flags 2, time 8, kind 1, buses 8, length 2, id "1" 1, action 1, values
  // 24, sub-code and option 6, together 53 bytes. The offsets below hold for this event with its
  // id of one character; another event needs another sum.
  const std::size_t record = blockEnd - (2 + 8 + 1 + 8 + 2 + 1 + 1 + 24 + 6);
  struct THostile {
    const char* Name;
    std::size_t At;
    std::vector<std::uint8_t> Value;
  };
  // The 4-byte count starts 6 bytes before the record, with two more bytes between them. It is set
  // to 2147483647 and to -1. Within the record the kind is at offset 10, after flags and time, and
  // the text length at 19, after the kind and the two buses; FF FF there claims far more text than
  // the block holds.
  for (const THostile& h : {THostile{"count", record - 6, {0xFF, 0xFF, 0xFF, 0x7F}},
                            THostile{"negative count", record - 6, {0xFF, 0xFF, 0xFF, 0xFF}},
                            THostile{"text length", record + 2 + 8 + 1 + 8, {0xFF, 0xFF}},
                            THostile{"kind", record + 2 + 8, {9}}}) {
    SCOPED_TRACE(h.Name);
    // A fresh copy for each row, so that just one field is damaged at a time.
    Bytes damaged = bytes;
    std::copy(h.Value.begin(), h.Value.end(), damaged.begin() + static_cast<std::ptrdiff_t>(h.At));
    TKyMemoryStream in(damaged);
    EXPECT_FALSE(target.Ps.TSSolution().ReadTSOptions(in, 230, error));
    EXPECT_FALSE(error.empty());
  }
  // After all the refused reads the target still has its own single event, the CLEARFAULT at bus
  // 1.
  ASSERT_EQ(target.Ps.TSSolution().Events().Count(), 1);
  EXPECT_EQ(target.Ps.TSSolution().Events().Get(1)->Element, target.Bus1);
}

}  // namespace ts_events_test
}  // namespace ky
