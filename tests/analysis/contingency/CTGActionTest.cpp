// Contingency actions: the text round trip over kinds, actions, quantities, units and key
// styles, the parser's rule messages, the amount units, make-up power shares and the look-up
// of the elements an action names.
#include <gtest/gtest.h>

#include "objects/PutDataRefusals.h"

#include <map>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/contingency/CTGActionCase.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/LocaleSettings.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "objects/KyObjectText.h"
#include "options/ApplicationOptions.h"
#include "ui/LogSink.h"

namespace ky {
namespace ctg_action_test {

using Cls = TCTGElementClassKind;

// GoogleTest builds the fixture anew for each test and each parameter row, so a test may switch
// the MVA base, make a bus the slack or book loads without touching the case of the next one.
// Settings that live outside the fixture, such as the decimal separator, the log and message
// sinks, the action text format and the criteria services, are not renewed this way, so a test
// that changes one has to put it back itself.
class CTGActionTest : public ::testing::Test {
 protected:
  // Parses a line that must give a linked action (no message).
  std::unique_ptr<TCTGElement> Parse(const std::string& line, Cls cls = Cls::Contingency) {
    std::string message;
    std::unique_ptr<TCTGElement> action;
    // The text is read in the interactive mode, not the file mode, and without a source of further
    // lines, so a COMPENSATION list cannot be read through this helper. The fifth argument is
    // false for block elements, as in the direct block calls further down.
    EXPECT_TRUE(ParseActionText(cls, c_.ps, line, false, cls != Cls::Block, false, nullptr, message,
                                action))
        << line;
    EXPECT_EQ(message, "") << line;
    EXPECT_TRUE(action) << line;
    if (action) {
      // A true result is not enough to show a linked action: a line that breaks a rule or names a
      // missing element also returns true, with a message and an action of kind Unlinked. That is
      // why the message and the kind are both checked.
      EXPECT_NE(action->ObjectKind, ctg_kind::Unlinked) << line;
    }
    return action;
  }

  // Members are constructed in the order of declaration and destroyed in reverse, so the captions
  // are in place before the case is built and outlast it. Keep this order.
  test::TProgramCaptions captions_;
  test::TCTGActionCase c_;
};

// ---- The text round trip ----

struct TTextRow {
  // The line as a user may type it. It need not be in the normal form, so it can hold lower case,
  // comments, quotes and synonyms.
  const char* line;
  int style;  // 0 numbers, 1 names with kV, 2 labels
  // The exact text the action writes in the given style, which is also the input of the second
  // parse.
  const char* text;
};

const TTextRow kTextRows[] = {
    {"branch 5 6 1 open", 0, "BRANCH 5 6 1 OPEN"},
    {"BRANCH 5 6 '1' OPEN // outage", 0, "BRANCH 5 6 1 OPEN"},
    {"BRANCH 5 6 1 OPENCBS", 0, "BRANCH 5 6 1 OPENCBS"},
    {"BRANCH 5 6 1 CLOSE", 1, "BRANCH 'Five_230.00' 'Six_230.00' 1 CLOSE"},
    {"BRANCH 5 6 1 OPEN", 2, "BRANCH 'L56' OPEN"},
    {"BRANCH 'L56' CLOSE", 0, "BRANCH 5 6 1 CLOSE"},
    {"BRANCH 6 8 1 OPEN", 0, "BRANCH 6 7 M OPEN"},
    {"SERIESCAP 2 3 1 BYPASS", 0, "SERIESCAP 2 3 1 BYPASS"},
    {"SERIESCAP 2 3 1 INSERVICE", 0, "SERIESCAP 2 3 1 INSERVICE"},
    {"SERIESCAP 2 3 1 SET_X_TO 50 PERCENT", 0, "SERIESCAP 2 3 1 SET_X_TO 50 PERCENT"},
    {"SERIESCAP 2 3 1 SET_X_TO 0.05 PU", 0, "SERIESCAP 2 3 1 SET_X_TO 0.05 PU"},
    {"PHASESHIFTER 3 4 1 OPEN", 0, "BRANCH 3 4 1 OPEN"},
    {"PHASESHIFTER 3 4 1 SET_P_TO 20 MW", 0, "PHASESHIFTER 3 4 1 SET_P_TO 20 MW"},
    {"PHASESHIFTER 3 4 1 CHANGE_MW_BY -10 PERCENT", 0, "PHASESHIFTER 3 4 1 CHANGE_P_BY -10 PERCENT"},
    {"DCLINE 1 2 1 OPEN", 0, "DCLINE 1 2 1 OPEN"},
    {"DCLINE 1 2 1 CLOSE 100 MW", 0, "DCLINE 1 2 1 CLOSE 100 MW"},
    {"DCLINE 1 2 1 CLOSE 500 AMPS", 0, "DCLINE 1 2 1 CLOSE 500 Amps"},
    {"DCLINE 1 2 1 SET_I_TO 500 A", 0, "DCLINE 1 2 1 SET_I_TO 500 Amps"},
    {"DCLINE 1 2 1 CHANGE_P_BY 12.5 MW", 0, "DCLINE 1 2 1 CHANGE_P_BY 12.5 MW"},
    // Label-form amounts read back.
    {"DCLINE 1 2 1 SET_MW_TO 50 MW", 2, "DCLINE 'NL' SET_P_TO 50 MW"},
    {"3WXFORMER 1 2 3 7 OPEN", 0, "3WXFORMER 1 2 3 7 OPEN"},
    {"BUS 4 OPEN", 0, "BUS 4 OPEN"},
    {"BUS 4 OPENCBS", 2, "BUS 'BusFour' OPENCBS"},
    {"BUS 'BusFour' OPEN", 1, "BUS 'Four_230.00' OPEN"},
    {"SHUNT 7 OPEN", 0, "SHUNT 7 OPEN"},
    {"SHUNT 7 1 CLOSE", 0, "SHUNT 7 CLOSE"},
    {"GEN 7 OPEN", 0, "GEN 7 1 OPEN"},
    {"GEN 7 2 OPEN", 0, "GEN 7 2 OPEN"},
    {"GEN 7 2 OPEN", 1, "GEN 'O''Hare \"\"N\"\"_230.00' 2 OPEN"},
    {"GEN 7 SET_P_TO 150 MW", 0, "GEN 7 SET_P_TO 150 MW"},
    {"GEN 7 CHANGE_MW_BY -20 PERCENT", 0, "GEN 7 CHANGE_P_BY -20 PERCENT"},
    {"GEN 7 SET_VOLT_TO 1.02 PU", 0, "GEN 7 SET_VOLT_TO 1.02 PU"},
    {"GEN 7 MOVE_P_TO 5 40 MW", 0, "GEN 7 MOVE_P_TO 5 40 MW"},
    {"LOAD 3 OPEN", 0, "LOAD 3 1 OPEN"},
    {"LOAD 3 SET_P_TO LoadMW MW", 0, "LOAD 3 SET_P_TO 'LoadMW' MW"},
    {"LOAD 2 MOVE_MVA_TO 4 10 PERCENT", 0, "LOAD 2 MOVE_PQ_TO 4 10 PERCENT"},
    {"LOAD 2 CHANGE_MVR_BY -5 MVR", 0, "LOAD 2 CHANGE_Q_BY -5 MVR"},
    {"LOAD 4 SET_PQ_TO 60 MVA", 2, "LOAD 'BusFour' SET_PQ_TO 60 MW"},
    {"SHUNT 2 SET_Q_TO 30 MVR", 0, "SHUNT 2 SET_Q_TO 30 MVR"},
    {"SHUNT 2 SET_VOLT_TO 1.01 PU", 0, "SHUNT 2 SET_VOLT_TO 1.01 PU"},
    {"INJECTIONGROUP 'West' CHANGE_P_BY 5 PERCENTMERITORDEROPEN", 0,
     "INJECTIONGROUP 'West' CHANGE_P_BY 5 PERCENTMERITORDEROPEN"},
    {"INJECTIONGROUP 'West' SET_P_TO 80 MWMERITORDER", 0, "INJECTIONGROUP 'West' SET_P_TO 80 MWMERITORDER"},
    {"INJECTIONGROUP West OPEN", 0, "INJECTIONGROUP 'West' OPEN"},
    // Both quote characters of a group's name doubled in every form.
    {"INJECTIONGROUP 'O''Neil \"\"X\"\"' CHANGE_P_BY 5 MW", 0,
     "INJECTIONGROUP 'O''Neil \"\"X\"\"' CHANGE_P_BY 5 MW"},
    {"INTERFACE 'Tie ''A''' OPEN", 0, "INTERFACE 'Tie ''A''' OPEN"},
    {"CTGELEMENTBLOCK 'B1'", 0, "CTGELEMENTBLOCK 'B1'"},
    {"SOLVEPOWERFLOW now", 0, "SOLVEPOWERFLOW"},
};

class TextRoundTrip : public CTGActionTest, public ::testing::WithParamInterface<TTextRow> {};

// Parses the row, writes it, parses what was written and writes again. The first comparison fixes
// the wording, and the later ones show that nothing was lost on the way.
TEST_P(TextRoundTrip, TheWrittenTextParsesBackIntoTheSameActionAndText) {
  const TTextRow& row = GetParam();
  std::unique_ptr<TCTGElement> first = Parse(row.line);
  ASSERT_TRUE(first);
  const std::string text = first->GetFileText(row.style);
  EXPECT_EQ(text, row.text);
  std::unique_ptr<TCTGElement> again = Parse(text);
  ASSERT_TRUE(again);
  // Power flow actions name no element, and a list keeps several of them side by side instead of
  // treating them as duplicates, so they are left out of the equality check.
  if (first->ObjectKind != ctg_kind::SolvePowerFlow) {
    EXPECT_TRUE(first->SameAction(*again));
  }
  // The normal form has to be a fixed point: writing the reparsed action may not change the text
  // again, or a case would drift each time it is saved and loaded.
  EXPECT_EQ(again->GetFileText(row.style), text);
  // SameAction does not compare amounts, so the amount and its flags are checked one by one. The
  // comparison is exact: 12.5 MW is stored as 0.125 on the 100 MVA base, is written as 12.5 and
  // must come back as the same 0.125.
  EXPECT_EQ(again->Amount, first->Amount);
  EXPECT_EQ(again->AmountIsAbsolute, first->AmountIsAbsolute);
  EXPECT_EQ(again->MeritOrder, first->MeritOrder);
  EXPECT_EQ(again->MeritOrderOpen, first->MeritOrderOpen);
  EXPECT_EQ(again->AmountField, first->AmountField);
}

// No name generator is given, so the rows are reported by their index, and a row inserted in the
// middle shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Rows, TextRoundTrip, ::testing::ValuesIn(kTextRows));

// Which object an action points to depends on the action. Opening or closing refers to the device
// itself, while setting, changing or moving an amount refers to the bus, since the amount applies
// to what is connected there.
TEST_F(CTGActionTest, TheExamplesStoreWhatTheirTextsSay) {
  auto shunt = Parse("SHUNT 7 OPEN");
  // The line gives no ID, so the shunt with ID "1" is taken.
  EXPECT_EQ(shunt->TheObject, c_.Bus(7)->FindSwitchedShunt("1"));
  EXPECT_EQ(Parse("GEN 7 2 OPEN")->TheObject, c_.Bus(7)->FindGen("2"));
  auto field = Parse("LOAD 3 SET_P_TO LoadMW MW");
  // A word in place of the number is kept as a field name, to be resolved later, and the numeric
  // amount stays 0. Code that reads Amount alone would therefore take such an action for one of
  // zero MW.
  EXPECT_EQ(field->AmountField, "LoadMW");
  EXPECT_EQ(field->Amount, 0.0);
  EXPECT_EQ(field->TheObject, c_.Bus(3));
  auto group = Parse("INJECTIONGROUP 'West' CHANGE_P_BY 5 PERCENTMERITORDEROPEN");
  // The single unit word carries three facts: the units are taken in merit order, they are opened,
  // and the 5 is a percentage and not an absolute amount.
  EXPECT_TRUE(group->MeritOrder && group->MeritOrderOpen && !group->AmountIsAbsolute);
  auto move = Parse("GEN 7 MOVE_P_TO 5 40 MW");
  // For a move the first object is the bus that gives and the second the bus that receives.
  // Swapping them would reverse the transfer.
  EXPECT_EQ(move->TheObject, c_.Bus(7));
  EXPECT_EQ(move->SecondObject, c_.Bus(5));
  // A section of a multi-section line stands for the line: two sections are one action.
  EXPECT_TRUE(Parse("BRANCH 6 8 1 OPEN")->SameAction(*Parse("BRANCH 8 7 1 OPEN")));
  // The element is the same but the action differs, so equality has to look at both.
  EXPECT_FALSE(Parse("BRANCH 6 8 1 OPEN")->SameAction(*Parse("BRANCH 6 8 1 CLOSE")));
}

// A list refuses a second equal action (the first stays, amounts are not compared) but keeps
// every power flow.
TEST_F(CTGActionTest, AListKeepsTheFirstOfEqualActionsAndEveryPowerFlow) {
  TCTGElementList list(&c_.ps, nullptr, Cls::Contingency);
  TCTGElement* kept = nullptr;
  EXPECT_TRUE(list.AddUnique(Parse("GEN 7 SET_P_TO 50 MW"), &kept));
  TCTGElement* first = kept;
  // On a refusal the out parameter is set to the action already in the list, not to the rejected
  // one, so a caller can go on with a valid pointer in either case.
  EXPECT_FALSE(list.AddUnique(Parse("GEN 7 SET_P_TO 80 MW"), &kept));
  EXPECT_EQ(kept, first);
  // 50 MW on the 100 MVA base. The refused 80 MW would have shown as 0.8, so this proves that the
  // amounts were neither replaced nor added up.
  EXPECT_DOUBLE_EQ(first->Amount, 0.5);
  for (int k = 0; k < 2; ++k) EXPECT_TRUE(list.AddUnique(Parse("SOLVEPOWERFLOW")));
  // One generator action and two power flows. The refused action leaves no trace in the count.
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.CountKind(ctg_kind::SolvePowerFlow), 2);
  // Adding an action makes the list its owner, and the action is told so.
  EXPECT_EQ(first->Owner, &list);
}

// Files always use '.', whatever the program's decimal separator.
TEST_F(CTGActionTest, AmountsAreWrittenWithADot) {
  // The settings are shared by the whole program, so they are saved as a whole and put back before
  // the result is checked. The line is also parsed while the comma is in force, so reading the
  // "12.5" must ignore the separator as well as writing it.
  TFormatSettings saved = LocaleFormatSettings();
  LocaleFormatSettings().DecimalSeparator = ',';
  const std::string text = Parse("GEN 7 SET_P_TO 12.5 MW")->GetFileText(0);
  LocaleFormatSettings() = saved;
  EXPECT_EQ(text, "GEN 7 SET_P_TO 12.5 MW");
}

// Reactive power changes of generators have no text: nothing is written as an action line.
TEST_F(CTGActionTest, AReactiveChangeOfAGeneratorWritesNoText) {
  // The action is set up by hand because the parser refuses a line such as GEN 7 CHANGE_Q_BY 10
  // MVR (see the GenReactive rule row), so this state cannot be reached from text.
  auto action = TCTGElement::New(Cls::Contingency, &c_.ps);
  action->SetupAction(ctg_kind::Gen, nullptr, ctg_quantity::Q, false, false, true, "", 10,
                      ctg_action::Change, nullptr, c_.Bus(7));
  EXPECT_EQ(action->GetFileText(0), "");
}

// ---- Make-up power sources ----

TEST_F(CTGActionTest, MakeUpSourcesFollowCompensationAndShareByContribution) {
  // The first three lines belong to the compensation list. The fourth is a marker: it stands for
  // the next action of a file and must still be unread when the parser returns.
  std::vector<std::string> lines = {"BUS 3 1", "  BUS 5 3.0", "END", "GEN 1 OPEN"};
  std::size_t next = 0;
  // The parser pulls lines one at a time and an empty optional means that there are no more. The
  // position is held by reference, so the test can see how far the parser read.
  TCTGLineSource source = [&]() -> std::optional<std::string> {
    if (next >= lines.size()) return std::nullopt;
    return lines[next++];
  };
  std::string message;
  std::unique_ptr<TCTGElement> action;
  ASSERT_TRUE(ParseActionText(Cls::Contingency, c_.ps, "GEN 1 OPEN COMPENSATION", true, true, true, &source,
                              message, action));
  EXPECT_EQ(next, 3U);  // the lines up to END
  ASSERT_TRUE(action->MakeUpSources);
  // The action's own text carries only the keyword. The sources are written separately below it by
  // WriteText, which takes the indent as its argument and does not write the closing END.
  EXPECT_EQ(action->GetFileText(0), "GEN 1 1 OPEN COMPENSATION");
  EXPECT_EQ(action->MakeUpSources->WriteText("  "), "  BUS      3    1.0000\r\n  BUS      5    3.0000\r\n");
  // A loss of 100 MW is picked up 25 / 75.
  action->MakeUpSources->SetShares(1.0);
  // Shares are the total split by contribution: the contributions are 1 and 3, so the first source
  // gets 1 / (1 + 3) = 0.25 of the 1.0 per unit and the second 0.75.
  EXPECT_FLOAT_EQ(action->MakeUpSources->Get(0).Share, 0.25F);
  EXPECT_FLOAT_EQ(action->MakeUpSources->Get(1).Share, 0.75F);
  // Applied: the first online unit of bus 7 picks up its share (AGC off); bus 2 has no unit and
  // lowers its load; bus 6 has neither and gets a load "1" of the negative share; bus 99 is
  // not in the case.
  TCtgDispatchList sources;
  // Four equal sources divide 0.4, so each share is 0.1. Bus 99 counts in the division although it
  // does not exist, and its 0.1 is not passed on to the others.
  for (int bus : {7, 2, 6, 99}) sources.Add(bus, 1);
  sources.SetShares(0.4);
  TGen* unit = c_.Bus(7)->FindGen("1");
  // Turned on first so that the later check shows a real change and not just the default state.
  unit->SetAGC(true);
  const float unitMW = unit->GetGenMW();
  const float loadMW = c_.Bus(2)->Loads().front()->GetSMW();
  sources.ApplyAll(c_.ps);
  EXPECT_FLOAT_EQ(unit->GetGenMW(), unitMW + 0.1F);
  EXPECT_FALSE(unit->GetAGC());
  // The second unit keeps its 0.25: the share goes to one unit of the bus and is not spread over
  // the units there.
  EXPECT_FLOAT_EQ(c_.Bus(7)->FindGen("2")->GetGenMW(), 0.25F);
  EXPECT_FLOAT_EQ(c_.Bus(2)->Loads().front()->GetSMW(), loadMW - 0.1F);
  ASSERT_EQ(c_.Bus(6)->Loads().size(), 1U);
  // The ID is compared without blanks, so the test does not depend on how IDs are padded.
  EXPECT_EQ(TrimCopy(c_.Bus(6)->Loads().front()->GetID()), "1");
  EXPECT_FLOAT_EQ(c_.Bus(6)->Loads().front()->GetSMW(), -0.1F);
  // The linear form books the shares as injection changes and leaves the case alone; the
  // slack bus and a bus the case lacks get nothing.
  std::map<int, double> booked;
  // With a sink the amounts go to the callback and not into generators or loads. They are summed
  // by bus number, so a bus booked twice would show up as a doubled value.
  const TCtgDispatchRecord::TInjectionSink book = [&booked](TBus& bus, double amount) {
    booked[bus.GetBusNum()] += amount;
  };
  TCtgDispatchList linear;
  // Bus 3 becomes the slack only now, after the tests above that changed the case. Its share, 0.3
  // / 3 = 0.1, is then dropped, and bus 2 still receives just its own 0.1.
  c_.Bus(3)->SetBusType(KyBusTypeSlack);
  for (int bus : {3, 2, 99}) linear.Add(bus, 1);
  linear.SetShares(0.3);
  const float before = c_.Bus(2)->Loads().front()->GetSMW();
  linear.ApplyAllTo(c_.ps, &book);
  // Comparing whole maps also proves that buses 3 and 99 have no entry at all, not even a zero.
  // The expected value is the float 0.1F because the share is a float widened to double, and the
  // double 0.1 would not compare equal.
  EXPECT_EQ(booked, (std::map<int, double>{{2, 0.1F}}));
  EXPECT_FLOAT_EQ(c_.Bus(2)->Loads().front()->GetSMW(), before);
  // When the contributions add up to zero there is nothing to divide by. The shares must then be
  // 0, since a plain division would give NaN and spread it into the case.
  TCtgDispatchList zero;
  zero.Add(3, 0);
  zero.Add(5, 0);
  zero.SetShares(1.0);
  EXPECT_EQ(zero.Get(0).Share, 0.0F);
  EXPECT_EQ(zero.Get(1).Share, 0.0F);
}

// ---- Amount units ----

TEST_F(CTGActionTest, AmountsAreKeptInPerUnitFractionsOrAsGivenAndKeepTheirMWOnABaseChange) {
  // 50 MW is divided by the 100 MVA base and 50 percent by 100, so both are stored as 0.5 and
  // AmountIsAbsolute alone tells them apart. A voltage is already in per unit and is stored as
  // given.
  auto mw = Parse("GEN 7 SET_P_TO 50 MW");
  auto percent = Parse("GEN 7 SET_P_TO 50 PERCENT");
  auto volt = Parse("GEN 7 SET_VOLT_TO 1.02 PU");
  EXPECT_DOUBLE_EQ(mw->Amount, 0.5);
  EXPECT_TRUE(mw->AmountIsAbsolute);
  EXPECT_DOUBLE_EQ(percent->Amount, 0.5);
  EXPECT_FALSE(percent->AmountIsAbsolute);
  EXPECT_DOUBLE_EQ(volt->Amount, 1.02);
  // Going from 100 to 200 MVA multiplies a power by 100 / 200, so 0.5 becomes 0.25 and is still 50
  // MW. A fraction of the present output and a voltage do not depend on the base, and scaling them
  // would change what the action does.
  for (TCTGElement* a : {mw.get(), percent.get(), volt.get()}) a->RescaleAmount(100, 200);
  EXPECT_DOUBLE_EQ(mw->Amount, 0.25);
  EXPECT_DOUBLE_EQ(percent->Amount, 0.5);
  EXPECT_DOUBLE_EQ(volt->Amount, 1.02);
}

// Checks the same rule through the case: a change of base has to reach the actions of the
// contingencies, their stored results and the actions inside the blocks. An owner left out would
// silently double or halve its MW.
TEST_F(CTGActionTest, ABaseChangeOfTheCaseKeepsTheMWOfEveryContingencyAction) {
  TCtgRec* ctg = c_.ps.CTGSet().Add(std::make_unique<TCtgRec>("C", &c_.ps));
  ctg->Actions().AddUnique(Parse("GEN 7 SET_P_TO 50 MW"));
  // A stored result in per unit, not an action. It must be rescaled too, from 0.5 to 0.25.
  ctg->LoadMWLost = 0.5F;
  c_.b1->Actions().AddUnique(Parse("LOAD 3 CHANGE_P_BY 20 MW", Cls::Block));
  ASSERT_TRUE(c_.ps.ChangeSystemMVABase(200));
  EXPECT_DOUBLE_EQ(ctg->Actions().Items(0)->Amount, 0.25);
  EXPECT_FLOAT_EQ(ctg->LoadMWLost, 0.25F);
  // The text is computed back with the new base, 0.25 x 200 = 50, so it reads the same as before
  // the change.
  EXPECT_EQ(ctg->Actions().Items(0)->GetFileText(0), "GEN 7 SET_P_TO 50 MW");
  EXPECT_EQ(c_.b1->Actions().Items(0)->GetFileText(0), "LOAD 3 CHANGE_P_BY 20 MW");
  // Going back restores the first value, so the rescaling leaves no remainder behind.
  ASSERT_TRUE(c_.ps.ChangeSystemMVABase(100));
  EXPECT_DOUBLE_EQ(ctg->Actions().Items(0)->Amount, 0.5);
}

// ---- Rule messages ----

struct TRuleRow {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  const char* line;
  // Chooses the opening words of the message: "Error in line" for typed text, "Incorrect
  // contingency file format" for a file.
  bool fileMode;
  bool succeeds;  // with an unlinked action
  const char* message;
};

// There are two degrees of failure. A line with a known keyword that breaks a rule or names
// something missing is kept as an unlinked action, so its text is not lost. A blank line, an
// unknown keyword or too few words gives no action at all. The strings are compared character by
// character, including line breaks and double spaces, so a change of wording in the parser has to
// be made here too.
const TRuleRow kRuleRows[] = {
    {"BusClose", "BUS 4 CLOSE", false, true,
     "Error in line \"BUS 4 CLOSE\": The only BUS contingency allowed is OPEN."},
    {"BusCloseInAFile", "BUS 4 CLOSE", true, true,
     "Incorrect contingency file format in line containing \"BUS 4 CLOSE\": \r\nThe only BUS contingency "
     "allowed is OPEN."},
    {"BranchAmount", "BRANCH 5 6 1 SET_P_TO 5 MW", false, true,
     "Error in line \"BRANCH 5 6 1 SET_P_TO 5 MW\": Branch contingencies must involve either an OPEN or a "
     "CLOSE."},
    {"SeriesCapMove", "SERIESCAP 2 3 1 CLOSED", false, true,
     "Error in line \"SERIESCAP 2 3 1 CLOSED\": SeriesCap contingencies must involve either a BYPASS, an "
     "INSERVICE, or SET_X_TO."},
    {"DCLineUnit", "DCLINE 1 2 1 SET_P_TO 5 KV", false, true,
     "Error in line \"DCLINE 1 2 1 SET_P_TO 5 KV\": DCLINE SET_TO contingencies must specify whether the "
     "amount of the modification is expressed in MW, AMPS, or PERCENT."},
    {"ThreeWindingMove", "3WXFORMER 1 2 3 7 BYPASS", false, true,
     "Error in line \"3WXFORMER 1 2 3 7 BYPASS\": 3-Winding Transformer contingencies must involve either "
     "an OPEN or a CLOSE."},
    {"GenReactive", "GEN 7 CHANGE_Q_BY 10 MVR", false, true,
     "Error in line \"GEN 7 CHANGE_Q_BY 10 MVR\": \r\nGEN SET_TO and GEN  CHANGE_BY contingencies must be "
     "done based on MW or Setpoint Voltage."},
    {"GroupReactive", "INJECTIONGROUP West SET_Q_TO 10 MVR", true, true,
     "Incorrect contingency file format in line containing \"INJECTIONGROUP West SET_Q_TO 10 MVR\": \r\n"
     "INJECTIONGROUP SET_TO and INJECTIONGROUP  CHANGE_BY contingencies must be done based on MW."},
    {"GroupMove", "INJECTIONGROUP West MOVE_P_TO 4 5 MW", false, true,
     "Error in line \"INJECTIONGROUP West MOVE_P_TO 4 5 MW\": \r\nINJECTIONGROUP MOVE contingencies are "
     "not allowed."},
    {"ShuntConstantPF", "SHUNT 2 SET_PQ_TO 5 MW", false, true,
     "Error in line \"SHUNT 2 SET_PQ_TO 5 MW\": \r\nSWITCHED SHUNT contingencies cannot be done based on "
     "Mvar (const pf)."},
    {"LoadUnit", "LOAD 3 SET_P_TO 5 KW", false, true,
     "Error in line \"LOAD 3 SET_P_TO 5 KW\": LOAD SET_TO contingencies must specify whether the amount of "
     "the modification is expressed in MW or PERCENT."},
    {"IDWithoutSwitching", "GEN 7 2 MOVE", false, true,
     "Error in line \"GEN 7 2 MOVE\": GEN contingencies that specify an ID must involve either an OPEN or a "
     "CLOSE."},
    {"InterfaceAction", "INTERFACE 'Tie ''A''' SET", false, true,
     "Error in line \"INTERFACE 'Tie ''A''' SET\": Interface contingencies must involve either an OPEN or a "
     "CLOSE."},
    {"UnknownInterface", "INTERFACE 'Nope' OPEN", false, true,
     "Unknown interface name in line containing \"INTERFACE 'Nope' OPEN\"."},
    {"UnknownGroup", "INJECTIONGROUP 'Nope' OPEN", false, true,
     "Unknown injectiongroup name in line containing \"INJECTIONGROUP 'Nope' OPEN\"."},
    {"UnknownBlock", "CTGELEMENTBLOCK 'Nope'", false, true,
     "Unknown contingency block name in line containing \"CTGELEMENTBLOCK 'Nope'\"."},
    {"DeviceNotFound", "GEN 5 FOO OPEN", false, true,
     "Element \"GEN 5 FOO OPEN\" not found: Device not found at the specified bus"},
    {"BranchNotFound", "BRANCH 5 4 9 OPEN", false, true,
     "Element \"BRANCH 5 4 9 OPEN\" not found: Branch not found at the specified buses and ID"},
    {"Blank", "  // nothing", false, false, "Warning: A blank action was specified"},
    {"UnknownWord", "TRANSFORMER 1 2 1 OPEN", false, false, "Warning: Invalid action - TRANSFORMER 1 2 1 OPEN"},
    {"TooFew", "DCLINE 1 2 1 CLOSE", false, false, "Error in line \"DCLINE 1 2 1 CLOSE\"."},
    {"TooFewBus", "BUS 4", false, false, "Error in line \"BUS 4\"."},
};

class RuleMessages : public CTGActionTest, public ::testing::WithParamInterface<TRuleRow> {};

TEST_P(RuleMessages, AreWordedExactly) {
  const TRuleRow& row = GetParam();
  std::string message;
  std::unique_ptr<TCTGElement> action;
  // The result says whether an action was made, not whether the line was right: most of the rows
  // that return true carry an error message.
  EXPECT_EQ(ParseActionText(Cls::Contingency, c_.ps, row.line, row.fileMode, true, false, nullptr, message,
                            action),
            row.succeeds);
  EXPECT_EQ(message, row.message);
  if (row.succeeds) {
    // Stops this row if there is no action, since the checks below use it.
    ASSERT_TRUE(action);
    EXPECT_FALSE(action->TheObject);
    // An unknown block name is the exception: the action keeps the kind Block and just has no
    // object, whereas the other failed lines turn into kind Unlinked.
    if (action->ObjectKind != ctg_kind::Block) {
      EXPECT_EQ(action->ObjectKind, ctg_kind::Unlinked);
      // The original line is kept word for word, so it can be shown, written back or linked later.
      EXPECT_EQ(action->UnlinkedText, row.line);
    }
  } else {
    EXPECT_FALSE(action);
  }
}

// The names make a failing row easy to find and to run alone with a test filter.
INSTANTIATE_TEST_SUITE_P(Rows, RuleMessages, ::testing::ValuesIn(kRuleRows),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// A file line with too few tokens is an error the file reader reports, never a read past the
// tokens.
TEST_F(CTGActionTest, AShortFileLineRaisesTheInvalidFormatError) {
  // Each line stops at a different place: before the amount, the second bus, the action, the unit
  // and the third bus. In the interactive mode the first of them only returns false with a message
  // (row TooFew), but in file mode an exception is thrown.
  for (const char* line : {"DCLINE 1 2 1 CLOSE", "BRANCH 5", "GEN 7", "LOAD 3 MOVE_P_TO 4 10", "3WXFORMER 1 2"}) {
    std::string message;
    std::unique_ptr<TCTGElement> action;
    try {
      ParseActionText(Cls::Contingency, c_.ps, line, true, true, false, nullptr, message, action);
      // Reached only if nothing was thrown, which would mean that the short line was accepted or
      // quietly skipped.
      ADD_FAILURE() << line;
    } catch (const ECtgInvalidFormat& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("Incorrect contingency file format in line containing \"") + line + "\".");
    }
    // The exception must leave no half-built action in the out parameter.
    EXPECT_FALSE(action);
  }
}

// Two limits of block elements, treated differently: a call to another block is refused with a
// message and no object, while OPENCBS is turned into OPEN with a warning and the action stays
// usable.
TEST_F(CTGActionTest, BlocksCannotCallBlocksAndOnlyContingenciesOpenBreakers) {
  std::string message;
  std::unique_ptr<TCTGElement> action;
  EXPECT_TRUE(ParseActionText(Cls::Block, c_.ps, "CTGELEMENTBLOCK 'B1'", false, false, false, nullptr, message,
                              action));
  EXPECT_EQ(message,
            "Error in line \"CTGELEMENTBLOCK 'B1'\".  A call to a contingency block from another block is not "
            "allowed.");
  EXPECT_FALSE(action->TheObject);
  test::TRecordingLog log;
  // The log is a local object, so the previous sink has to be back before the function ends, or
  // later messages would go to a destroyed object.
  IKyLogSink* previous = SetKyLogSink(&log);
  // The warning goes to the log and not into the message, which is why Parse, which demands an
  // empty message, can be used here.
  auto open = Parse("BUS 4 OPENCBS", Cls::Block);
  SetKyLogSink(previous);
  EXPECT_EQ(open->Action, ctg_action::Open);
  // The number of lines is asserted first because the checks below read the first entry.
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_EQ(log.colors[0], 255);
  EXPECT_EQ(log.lines[0],
            "Warning: Action Type \"OPENCBS\" is not allowed with a Contingency Block Element.  Action Type "
            "changed to \"OPEN\" for : BUS 4 OPENCBS");
  // The same words in a contingency keep the breaker action, so the change above comes from the
  // block and not from the parser in general.
  EXPECT_EQ(Parse("BUS 4 OPENCBS")->Action, ctg_action::OpenCBs);
}

// ---- Finding the elements ----

struct TFindRow {
  const char* name;
  std::uint8_t kind;
  std::uint8_t action;
  // Bus numbers, with 0 for one that is not given. The first element is then looked up by the text
  // in fromText.
  int from, to, third;
  const char* fromText;
  const char* circuit;
  const char* expect;  // "l56", "gen1" ... or "" for none
  // The expected return value. It may be false with an empty message, so the message alone cannot
  // tell a failure.
  bool found;
  const char* message;
};

// The rows cover three outcomes: found, failed with a reason, and failed without one. The silent
// failures are for branches that exist but are of the wrong type, such as a plain line asked for
// as a phase shifter. Circuits are compared without blanks (" 1" finds "1"), an empty circuit
// takes the first match, and the order of the buses does not matter, neither for 6-5 nor for the
// three-winding transformer asked for as 2-1-3.
const TFindRow kFindRows[] = {
    {"EmptyCircuitFindsTheFirstBranch", ctg_kind::Branch, ctg_action::Open, 5, 6, 0, "", "", "l56", true, ""},
    {"PaddedCircuitIsTheSame", ctg_kind::Branch, ctg_action::Open, 5, 6, 0, "", " 1", "l56", true, ""},
    {"ReversedBuses", ctg_kind::Branch, ctg_action::Open, 6, 5, 0, "", "1", "l56", true, ""},
    {"BranchByItsLabelAlone", ctg_kind::Branch, ctg_action::Open, 0, 0, 0, "L56", "", "l56", true, ""},
    {"SectionOfAMultiSectionLine", ctg_kind::Branch, ctg_action::Open, 6, 7, 0, "", "M", "section", true, ""},
    {"GenWithoutIDIsGen1", ctg_kind::Gen, ctg_action::Open, 7, 0, 0, "", "", "gen71", true, ""},
    {"LoadWithoutIDIsTheFirstLoad", ctg_kind::Load, ctg_action::Open, 3, 0, 0, "", "", "load3", true, ""},
    {"ShuntByBusName", ctg_kind::Shunt, ctg_action::Close, 0, 0, 0, "Two_230.00", "1", "shunt2", true, ""},
    {"DCLineByAnyCircuit", ctg_kind::DCLine, ctg_action::Open, 1, 2, 0, "", "", "dc", true, ""},
    {"PhaseShifterOnAPlainBranchFailsSilently", ctg_kind::PhaseShifter, ctg_action::Set, 5, 6, 0, "", "1", "",
     false, ""},
    {"SeriesCapOnAPlainBranchFailsSilently", ctg_kind::SeriesCap, ctg_action::Open, 5, 6, 0, "", "1", "", false,
     ""},
    {"PhaseShifter", ctg_kind::PhaseShifter, ctg_action::Set, 3, 4, 0, "", "1", "shifter", true, ""},
    {"NoFromBus", ctg_kind::Branch, ctg_action::Open, 99, 6, 0, "", "1", "", false,
     "From bus or label of the Branch not found"},
    {"NoToBus", ctg_kind::DCLine, ctg_action::Open, 1, 99, 0, "", "1", "", false,
     "To bus or label of the DC Line not found"},
    {"MoveNeedsBothBuses", ctg_kind::Load, ctg_action::Move, 2, 99, 0, "", "", "", false,
     "One of the buses involved does not exist"},
    {"ChangeNeedsTheBus", ctg_kind::Gen, ctg_action::Change, 99, 0, 0, "", "", "", false,
     "The bus involved in the change or set does not exist"},
    {"NoBus", ctg_kind::Bus, ctg_action::Open, 99, 0, 0, "", "", "", false, "The bus involved does not exist"},
    {"ThreeWinding", ctg_kind::ThreeWinding, ctg_action::Open, 2, 1, 3, "", "7", "xf", true, ""},
    {"ThreeWindingWithoutPrimary", ctg_kind::ThreeWinding, ctg_action::Open, 99, 1, 3, "", "7", "", false,
     "Primary bus of the three-winding transformer not found"},
    {"ThreeWindingOfOtherCircuit", ctg_kind::ThreeWinding, ctg_action::Open, 1, 2, 3, "", "8", "", false,
     "Three-winding transformer not found"},
};

class FindElements : public CTGActionTest, public ::testing::WithParamInterface<TFindRow> {};

// Calls the look-up directly, without the parser, so the identifiers can be combined in ways that
// are awkward to write as a line.
TEST_P(FindElements, ResolveTheIdentifiersOfAnAction) {
  const TFindRow& row = GetParam();
  TCTGFindRequest request;
  request.Kind = row.kind;
  request.Action = row.action;
  request.FromNumber = row.from;
  request.ToNumber = row.to;
  request.ThirdNumber = row.third;
  request.FromText = row.fromText;
  request.Circuit = row.circuit;
  if (row.action == ctg_action::Move) request.ToNumber = row.to;
  TCTGFindResult result;
  EXPECT_EQ(FindActionElement(c_.ps, request, result), row.found);
  EXPECT_EQ(result.Message, row.message);
  const std::string expect = row.expect;
  // Stays null for rows that expect nothing, so the last check also proves that a failed look-up
  // hands back no element.
  const TKyObject* wanted = nullptr;
  if (expect == "l56") wanted = c_.l56;
  // The look-up gives a section of the line and not the multi-section line itself. Turning a
  // section into its line is left to the action, as the row BRANCH 6 8 1 in the text table shows.
  if (expect == "section") wanted = c_.msLine->GetSection(1);
  if (expect == "gen71") wanted = c_.Bus(7)->FindGen("1");
  if (expect == "load3") wanted = c_.Bus(3)->Loads().front();
  if (expect == "shunt2") wanted = c_.Bus(2)->FindSwitchedShunt("1");
  if (expect == "dc") wanted = c_.dc;
  if (expect == "shifter") wanted = c_.shifter34;
  if (expect == "xf") wanted = c_.xf;
  EXPECT_EQ(result.Element, wanted);
}

INSTANTIATE_TEST_SUITE_P(Rows, FindElements, ::testing::ValuesIn(kFindRows),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// A given object restricts the look-up: other elements the identifiers name are not taken.
TEST_F(CTGActionTest, ARestrictingObjectIsTheOnlyOneFound) {
  std::string message;
  std::unique_ptr<TCTGElement> action;
  ASSERT_TRUE(ParseActionText(Cls::Contingency, c_.ps, "BRANCH 5 6 1 OPEN", false, true, false, nullptr, message,
                              action, c_.l56));
  EXPECT_EQ(action->TheObject, c_.l56);
  ASSERT_TRUE(ParseActionText(Cls::Contingency, c_.ps, "BRANCH 5 6 1 OPEN", false, true, false, nullptr, message,
                              action, c_.l45));
  EXPECT_EQ(action->ObjectKind, ctg_kind::Unlinked);
}

// ---- Descriptions and the exchange-format text ----

struct TDescriptionRow {
  // The line is parsed once and both texts are taken from the same action.
  const char* line;
  const char* description;  // element style 6
  const char* pti;          // buses by number
};

const TDescriptionRow kDescriptionRows[] = {
    {"BRANCH 5 6 1 OPEN", "OPEN Line Five_230.0 (5)  TO  Six_230.0 (6) CKT 1",
     "OPEN LINE FROM BUS      5 TO BUS      6 CIRCUIT 1"},
    {"BRANCH 6 8 1 CLOSE", "CLOSE MultiSectionLine Six_230.0 (6)  TO  O'Hare \"N\"_230.0 (7) CKT M",
     "CLOSE LINE FROM BUS      6 TO BUS      8 CIRCUIT 1"},
    {"DCLINE 1 2 1 CLOSE 100 MW", "CLOSE DC Line Rec: One_230.0 (1); Inv : Two_230.0 (2) CKT 1 AT 100 MW", ""},
    {"GEN 7 2 OPEN", "OPEN Gen O'Hare \"N\"_230.0 (7) #2", "REMOVE MACHINE 2 FROM BUS      7"},
    {"GEN 7 SET_P_TO 50 MW", "SET GENERATION AT BUS O'Hare \"N\"_230.0 (7) TO 50 MW ",
     "SET BUS      7 GENERATION TO 50.00 MW "},
    {"LOAD 2 MOVE_P_TO 4 10 PERCENT", "MOVE 10 % of present MW LOAD AT BUS Two_230.0 (2) TO BUS Four_230.0 (4)",
     "MOVE 10.0 PERCENT LOAD FROM BUS      2 TO BUS     4"},
    {"INJECTIONGROUP 'West' CHANGE_P_BY 5 PERCENTMERITORDEROPEN",
     "CHANGE INJECTION GROUP West BY 5 % of present MW in merit order by opening", ""},
    {"SHUNT 2 SET_VOLT_TO 1.01 PU", "SET SWITCHED SHUNT VOLTAGE AT BUS Two_230.0 (2) TO 1.01 PU ",
     "SET BUS      2 SHUNT SETPOINT VOLTAGE TO 1.01000 PU "},
    {"BUS 4 OPENCBS", "OPEN BREAKERS TO ISOLATE Bus Four_230.0 (4)", ""},
    {"3WXFORMER 1 2 3 7 OPEN", "OPEN 3WXFormer PRI One_230.0 (1) SEC Two_230.0 (2) TER Three_230.0 (3) CKT 7",
     "OPEN THREEWINDING AT BUS      1 TO BUS      2 TO BUS      3 CIRCUIT 7"},
};

class Descriptions : public CTGActionTest, public ::testing::WithParamInterface<TDescriptionRow> {};

TEST_P(Descriptions, SayWhatTheActionDoes) {
  const TDescriptionRow& row = GetParam();
  auto action = Parse(row.line);
  EXPECT_EQ(action->GetDescriptionText(6), row.description);
  // Both flags are off here, which gives buses by number. The next test covers the name forms.
  EXPECT_EQ(action->GetPTIText(false, false), row.pti);
}

INSTANTIATE_TEST_SUITE_P(Rows, Descriptions, ::testing::ValuesIn(kDescriptionRows));

TEST_F(CTGActionTest, TheExchangeTextNamesBusesByNameAndKV) {
  EXPECT_EQ(Parse("BRANCH 5 6 1 OPEN")->GetPTIText(true, false),
            "OPEN LINE FROM BUS 'Five         230' TO BUS 'Six          230' CIRCUIT 1");
  // The second flag shortens the quoted bus from 16 characters to 12. The kV value stays at the
  // right end, so the room for the name shrinks and the columns still line up.
  EXPECT_EQ(Parse("BRANCH 5 6 1 OPEN")->GetPTIText(true, true),
            "OPEN LINE FROM BUS 'Five     230' TO BUS 'Six      230' CIRCUIT 1");
  // The grid shows the exchange text, or why there is none.
  SetActionTextFormat(2);
  EXPECT_EQ(Parse("BUS 4 OPEN")->SGGetField(499, 0, 0, 0), "OPEN BUS      4");
  // An action without exchange text shows the reason and its description instead of an empty cell.
  // Here the bus is described without its kV, unlike in element style 6 above.
  EXPECT_EQ(Parse("BUS 4 OPENCBS")->SGGetField(499, 0, 0, 0),
            "Event not allowed in PTI: OPEN BREAKERS TO ISOLATE Bus Four (4)");
  // The format is not kept in the action, so it would outlast this test. It goes back to 0 for the
  // tests that read field 499 afterwards.
  SetActionTextFormat(0);
}

// ---- Fields ----

struct TFieldRow {
  const char* line;
  const char* bus0;
  const char* bus1;
  const char* id;
};

// The ID column depends on what the action refers to. A switched device shows its own ID, an
// amount at a bus shows none because it concerns the bus, and an injection group shows its name
// there and has no buses. A block call shows nothing in any of the three.
const TFieldRow kFieldRows[] = {
    {"BRANCH 5 6 1 OPEN", "5", "6", "1"},
    {"GEN 5 CHANGE_P_BY 10 MW", "5", "", ""},
    {"GEN 7 2 OPEN", "7", "", "2"},
    {"INJECTIONGROUP 'West' OPEN", "", "", "West"},
    {"DCLINE 1 2 1 OPEN", "1", "2", "1"},
    {"CTGELEMENTBLOCK 'B1'", "", "", ""},
};

class Fields : public CTGActionTest, public ::testing::WithParamInterface<TFieldRow> {};

TEST_P(Fields, NameTheBusesAndTheIDOfTheObject) {
  const TFieldRow& row = GetParam();
  auto action = Parse(row.line);
  EXPECT_EQ(action->SGGetField(1, 0, 0, 0), row.bus0);
  // The second argument picks the bus: 0 for the first and 1 for the second, which is empty for
  // elements at a single bus.
  EXPECT_EQ(action->SGGetField(1, 1, 0, 0), row.bus1);
  EXPECT_EQ(action->SGGetField(1712, 0, 0, 0), row.id);
  // With 1 as its second argument, field 499 gives the file text with bus numbers.
  EXPECT_EQ(action->SGGetField(499, 1, 0, 0), action->GetFileText(0));
}

INSTANTIATE_TEST_SUITE_P(Rows, Fields, ::testing::ValuesIn(kFieldRows));

TEST_F(CTGActionTest, TheStatusIsSetByItsFirstLetterAndTogglesRound) {
  auto action = Parse("BUS 4 OPEN");
  EXPECT_EQ(action->objectName(), "ContingencyElement");
  // The status may be edited, while the bus fields are fixed by the element the action refers to.
  EXPECT_EQ(action->EnterAuthorityLevel(789, 0), KyAuthorityEditable);
  EXPECT_EQ(action->EnterAuthorityLevel(1, 0), KyAuthorityNever);
  // Leading blanks and lower case are accepted, and the field then shows the word in its normal
  // form.
  EXPECT_TRUE(action->PutData(789, " always"));
  EXPECT_EQ(action->SGGetField(789, 0, 0, 0), "ALWAYS");
  // Another word is no status: refused, naming the words, and the status stays.
  TakeKyValueRefusal();
  // The refusal was taken just before and thrown away, so the text checked next can only come from
  // this call.
  EXPECT_FALSE(action->PutData(789, "X"));
  EXPECT_EQ(TakeKyValueRefusal(), "the field takes \"CHECK\", \"ALWAYS\", \"NEVER\" or \"POSTCHECK\"");
  EXPECT_EQ(action->ActionStatus, ctg_status::Always);
  std::vector<std::string> seen;
  bool ask = true;
  std::u16string yes, no;
  // Four steps from ALWAYS pass through the other three states and end where they began, which
  // shows both the order and that the cycle closes.
  for (int k = 0; k < 4; ++k) {
    action->Toggle(789, 0, false, false, ask, yes, no, "");
    seen.push_back(action->SGGetField(789, 0, 0, 0));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"NEVER", "POSTCHECK", "CHECK", "ALWAYS"}));
  EXPECT_EQ(WideToUTF8(yes), "NEVER");  // what the next toggle gives
}

// The result has three values: 1 for an action that would apply, 0 for one that is held back by a
// setting, and -1 for one whose reference is missing or whose settings contradict each other. The
// reason is given for the last two.
TEST_F(CTGActionTest, ValidityTellsWhyAnActionWouldNotApply) {
  std::string reason;
  std::string message;
  std::unique_ptr<TCTGElement> unlinked;
  // Buses 1 and 9 both exist, but no branch between them has circuit 5, so the action is kept
  // unlinked.
  ParseAction(Cls::Contingency, c_.ps, "BRANCH 1 9 5 OPEN", false, message, unlinked);
  EXPECT_EQ(unlinked->CheckValidity(0, 718, 0, reason), -1);
  EXPECT_EQ(reason, "The element this action references is not in the case");
  auto never = Parse("BUS 4 OPEN");
  never->ActionStatus = ctg_status::Never;
  EXPECT_EQ(never->CheckValidity(0, 499, 0, reason), 0);
  EXPECT_EQ(reason, "The status for this element is set to NEVER.");
  auto call = Parse("CTGELEMENTBLOCK 'B1'");
  // The block is skipped only after the call was parsed. The check therefore has to look at the
  // block's present state and not at what held when the action was made.
  c_.b1->Skip = true;
  EXPECT_EQ(call->CheckValidity(0, 499, 0, reason), 0);
  EXPECT_EQ(reason, "The contingency block this references is set to be skipped.");
  auto pending = Parse("BUS 4 OPEN");
  // A name without an object, as it remains when the criteria is not defined yet. The field shows
  // it with a prefix so that it is not mistaken for a linked one.
  pending->UnlinkedCriteriaName = "Peak";
  EXPECT_EQ(pending->SGGetField(659, 0, 0, 0), "Unlinked: Peak");
  EXPECT_EQ(pending->CheckValidity(0, 659, 0, reason), -1);
  EXPECT_EQ(reason, "This Model Criteria is not defined.");
  // Emptied so that the text of the check before cannot be mistaken for a reason given for the
  // valid action.
  reason.clear();
  EXPECT_EQ(Parse("BUS 4 OPEN")->CheckValidity(0, 499, 0, reason), 1);
  EXPECT_EQ(reason, "");
}

// The colour of a row shows after how many power flows it is applied, which depends on the rows
// before it. The actions therefore have to be in a list, and their order matters.
TEST_F(CTGActionTest, RowColoursShowTheSolutionStages) {
  std::string message;
  // Goes to the parser directly and leaves out the checks of Parse, since only the order and
  // colour of the rows matter here.
  auto line = [&](Cls cls, const char* text) {
    std::unique_ptr<TCTGElement> action;
    ParseActionText(cls, c_.ps, text, false, cls != Cls::Block, false, nullptr, message, action);
    return action;
  };
  TCTGElementList list(&c_.ps, nullptr, Cls::Contingency);
  for (const char* text : {"GEN 1 OPEN", "BUS 4 OPEN", "CTGELEMENTBLOCK 'B1'", "LOAD 3 OPEN"})
    list.Append(line(Cls::Contingency, text));
  // Without a power flow there is just one stage, so nothing needs to be told apart and -1 stands
  // for no special colour.
  EXPECT_EQ(list.Items(1)->GetFieldColor(499), -1);  // no stages at all
  // A power flow after the first action, and one inside the block.
  list.Append(line(Cls::Contingency, "SOLVEPOWERFLOW"));
  // Remove hands ownership back to the caller. The power flow was appended last and is taken out
  // so that it can be put in second place in a new list.
  std::unique_ptr<TCTGElement> solve = list.Remove(list.Items(4));
  TCTGElementList ordered(&c_.ps, nullptr, Cls::Contingency);
  ordered.Append(list.Remove(list.Items(0)));
  ordered.Append(std::move(solve));
  while (list.Count() > 0) ordered.Append(list.Remove(list.Items(0)));
  // A power flow inside the block counts as a stage for the list that calls the block.
  c_.b1->Actions().Append(line(Cls::Block, "SOLVEPOWERFLOW"));
  std::vector<std::int32_t> colours;
  for (int k = 0; k < ordered.Count(); ++k) colours.push_back(ordered.Items(k)->GetFieldColor(499));
  // The constants hold red in the lowest byte, so yellow is 0x00FFFF and aqua is 0xFFFF00.
  const std::int32_t window = TCTGElement::KyWindowColor, yellow = 0x00FFFF, aqua = 0xFFFF00;
  // GEN, SOLVEPOWERFLOW, BUS, the block call, LOAD.
  EXPECT_EQ(colours, (std::vector<std::int32_t>{window, window, yellow, aqua, window}));
  // Field 0 has no stage colour, even in a list that has stages.
  EXPECT_EQ(ordered.Items(0)->GetFieldColor(0), -1);
}

// Criteria services of a test: a model filter and a model condition of one name.
namespace criteria {
// Plain objects are enough, because the services below recognise them by their address alone.
TKyObject filter;
TKyObject condition;
// Both objects answer to the same name, and only the flag decides which one is returned. This
// ambiguity is what makes the program ask the user.
TKyObject* Find(TPowerSystem&, std::string_view name, bool isCondition) {
  if (TrimCopy(name) != "Peak") return nullptr;
  return isCondition ? &condition : &filter;
}
// Gives the name from the object, which is what lets an action remember its criteria by name once
// the object is gone.
std::string NameOf(const TKyObject* object) {
  return object == &filter || object == &condition ? "Peak" : "";
}
bool IsCriteria(const TKyObject* object) { return object == &filter || object == &condition; }
// The table holds only the address of each function, and the third entry is left null.
const TKyCTGCriteriaServices kServices{&Find, &NameOf, nullptr, &IsCriteria};
}  // namespace criteria

TEST_F(CTGActionTest, ACriteriaNameOfAFilterAndAConditionAsksTheUserWhichOne) {
  const TKyCTGCriteriaServices* previous = SetCTGCriteriaServices(&criteria::kServices);
  auto action = Parse("BUS 4 OPEN");
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previousSink = SetKyMessageSink(&sink);
  // The answers are used in order, one per question: No takes the condition, Cancel leaves it in
  // place and Yes takes the filter. Cancel comes second on purpose, since it needs a criteria
  // already set to show that nothing changed.
  sink.answers = {KyResultNo, KyResultCancel, KyResultYes};
  action->PutData(659, "Peak");
  EXPECT_EQ(action->ModelCriteria, &criteria::condition);
  action->PutData(659, "Peak");
  EXPECT_EQ(action->ModelCriteria, &criteria::condition);  // Cancel keeps it
  action->PutData(659, "Peak");
  EXPECT_EQ(action->ModelCriteria, &criteria::filter);
  // One box for each of the three calls: the question is asked again even if the action already
  // has a criteria of this name.
  ASSERT_EQ(sink.boxes.size(), 3U);
  EXPECT_EQ(sink.boxes[0].Buttons, KyBtnYes | KyBtnNo | KyBtnCancel);
  EXPECT_EQ(WideToUTF8(sink.boxes[0].Text),
            "A model filter and a model condition both exist with this name.\r\nYes: use the model filter. "
            "No: use the model condition.\r\nCancel: leave the action as it is.");
  // Read from a file: the filter, without a question; without a user: the default, the filter.
  action->SetModelCriteria(&criteria::condition);
  {
    // The messages are off only while this object lives, so the braces set the span in which the
    // call behaves like reading a file.
    TShowPutDataMessagesOff reading;
    action->PutData(659, "Peak");
  }
  EXPECT_EQ(action->ModelCriteria, &criteria::filter);
  // Still three, so the filter was chosen without asking.
  EXPECT_EQ(sink.boxes.size(), 3U);
  SetKyMessageSink(nullptr);
  // Set to the condition first, so that ending up with the filter shows that a choice was made.
  action->SetModelCriteria(&criteria::condition);
  action->PutData(659, "Peak");
  EXPECT_EQ(action->ModelCriteria, &criteria::filter);
  SetKyMessageSink(previousSink);
  EXPECT_EQ(action->SGGetField(659, 0, 0, 0), "Peak");
  action->ActionStatus = ctg_status::Always;
  std::string reason;
  // A status of ALWAYS and a model criteria contradict each other, so the criteria field is
  // reported as invalid although the criteria itself is defined.
  EXPECT_EQ(action->CheckValidity(0, 659, 0, reason), -1);
  EXPECT_EQ(reason, "Status for element is ctgeleALWAYS");
  // The criteria go away: the action keeps their name and links them again by it.
  TCtgRec* ctg = c_.ps.CTGSet().Add(std::make_unique<TCtgRec>("C", &c_.ps));
  // The action moves into a contingency of the case because the set can only reach actions it
  // holds. The returned pointer stays usable after the move.
  TCTGElement* kept = ctg->Actions().Append(std::move(action));
  // Only announces the deletion. The filter is a static object and goes on existing, but the
  // action must drop its pointer as if it did not.
  c_.ps.CTGSet().ObjectDeleted(&criteria::filter);
  EXPECT_FALSE(kept->ModelCriteria);
  EXPECT_EQ(kept->UnlinkedCriteriaName, "Peak");
  // Linking goes by name alone: the name was left by the filter, yet the condition called "Peak"
  // is accepted in its place.
  c_.ps.CTGSet().RelinkUnlinkedActions(&criteria::condition);
  EXPECT_EQ(kept->ModelCriteria, &criteria::condition);
  SetCTGCriteriaServices(previous);
}

}  // namespace ctg_action_test
}  // namespace ky
