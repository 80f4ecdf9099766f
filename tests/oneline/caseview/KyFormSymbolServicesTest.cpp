/*
 * Checks how a oneline window ties its symbols to the elements of a network case: which branch a
 * newly drawn line takes, which symbol lies nearest a point, and how keys follow when a line end
 * is dragged or a bus renumbered. The tests place symbols at chosen coordinates, call the form or
 * the symbol, and read back keys, links and recorded texts. A recording sink answers yes/no
 * questions and a choosing handler answers lists, so either must exist before the call that asks.
 * The list handler, the "do not ask again" flag and the drawing defaults outlive a single form, so
 * what a test changes there is put back.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/groups/Substation.h"
#include "network/dc/DCLine.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OpenWindows.h"
#include "oneline/Polyline.h"
#include "oneline/caseview/CaseViewTestSupport.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/defaults/DefaultDrawingValues.h"
#include "oneline/fields/ElementFieldKinds.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/symbols/LineSymbols.h"
#include "support/TestCaptions.h"

namespace ky::caseview_test {
namespace {

// Records the lists a window shows and picks the entry asked for.
class TChoosingEvents : public IKyCaseOnelineEvents {
 public:
  // Installs itself as the current handler and keeps the one it replaced, which the destructor
  // puts back. Nested instances must therefore end in reverse order of creation, as locals do.
  TChoosingEvents() { previous_ = SetCaseOnelineEvents(this); }
  ~TChoosingEvents() override { SetCaseOnelineEvents(previous_); }
  int ChooseFromList(TKyForm&, const std::u16string& caption, const std::u16string& explanation,
                     const std::vector<std::u16string>& choices) override {
    // Captions grows with each list shown, so its size counts the questions. Explanation and
    // Choices hold the latest list only.
    Captions.push_back(WideToUTF8(caption));
    Explanation = WideToUTF8(explanation);
    Choices.clear();
    for (const std::u16string& choice : choices) Choices.push_back(WideToUTF8(choice));
    return Pick;
  }
  test::TProgramCaptions captions;
  // An index into the offered choices, starting at 0; -1 reports that nothing was picked.
  int Pick = -1;
  std::vector<std::string> Captions;
  std::string Explanation;
  std::vector<std::string> Choices;

 private:
  IKyCaseOnelineEvents* previous_ = nullptr;
};

std::string Trimmed(const std::string& text) { return TrimBlank(text); }

// The symbol's from bus, to bus and circuit (trimmed).
void ExpectKeys(const TBranchObject& symbol, int from, int to, const char* circuit) {
  EXPECT_EQ(symbol.FromBus, from);
  EXPECT_EQ(symbol.ToBus, to);
  // Circuits occur padded on either side, as in "1 " and " 1", so the comparison ignores blanks.
  EXPECT_EQ(Trimmed(symbol.Circuit), circuit);
}

// Buses 1 to 3 with one line 1-2 (circuit 1) and two lines 1-3 (circuits 1 and 2).
struct TDrawingCase {
  // Member order matters: initializers run from top to bottom, and the form and the three lines
  // need the system. On destruction the form goes first, while the system it was made for still
  // exists.
  std::unique_ptr<TOPFSystem> System = SmallCase();
  std::unique_ptr<TKyForm> Form = NewForm(System.get());
  TTRLine* Line12 = Add(1, 2, "1");
  TTRLine* Line13a = Add(1, 3, "1");
  TTRLine* Line13b = Add(1, 3, "2");

  TTRLine* Add(int from, int to, const char* circuit) {
    // Both buses must already be in the system, since they are looked up by number here.
    auto* line = new TTRLine(System->GetBusByNumber(from), System->GetBusByNumber(to), circuit, 1, KyBranchDeviceLine);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a pointer.
    EXPECT_TRUE(System->InsertBranch(line));
    return line;
  }
  TBus* Bus(int number) const { return System->GetBusByNumber(number); }
  // The bar of each bus at x 40 (n - 1), y 10, 20 wide, linked to it.
  void AddBars(std::initializer_list<int> numbers) {
    // Bus 1 covers x 0 to 20, bus 2 x 40 to 60 and bus 3 x 80 to 100. The gaps of 20 between them
    // let a test drop a line end on no bus at all.
    for (int n : numbers) {
      auto* bar = new TBusGenericObject(Form.get(), 0, n, 40.0 * (n - 1), 10, 2, 20, 1, 1, 0);
      bar->SetLinkedObjectDirect(Bus(n));
      Form->Objects().Add(bar, false);
    }
  }
  // A line symbol on the window, unlinked until a branch is assigned.
  TBranchObject* NewSymbol(bool dc = false) {
    TBranchObject* symbol = dc ? static_cast<TBranchObject*>(new TDCLineGenericObject(Form.get(), 0, 0, 0, 0, "1"))
                               : new TBranchObject(Form.get(), 0, 0, 0, 1, 1, 1, 1, "", 0, 0);
    Form->Objects().Add(symbol, false);
    return symbol;
  }
  // Linking a symbol to the branch is what makes the form count that branch as drawn. The tests
  // use this to take a branch off the list of undrawn ones.
  TBranchObject* DrawnSymbolOf(TKyObject* branch) {
    TBranchObject* symbol = NewSymbol();
    symbol->SetLinkedObjectDirect(branch);
    return symbol;
  }
};

// With exactly one undrawn branch between the two buses there is nothing to decide, so neither the
// sink nor the list handler may be called.
TEST(KyFormNewLine, TakesTheOnlyUndrawnBranchWithoutAsking) {
  TRecordingSink sink;
  TChoosingEvents events;
  TDrawingCase c;
  TBranchObject* symbol = c.NewSymbol();
  // The buses are passed as 2 and 1, yet the symbol gets 1 and 2: its keys follow the branch as
  // stored in the case, not the direction of drawing.
  ASSERT_TRUE(c.Form->AssignBranchOfNewLine(*symbol, c.Bus(2), c.Bus(1)));
  ExpectKeys(*symbol, 1, 2, "1");
  EXPECT_EQ(symbol->GetLinkedObject(), c.Line12);
  EXPECT_TRUE(sink.Texts.empty());
  EXPECT_TRUE(events.Captions.empty());
  // The one undrawn of two lines is taken too.
  c.DrawnSymbolOf(c.Line13a);
  TBranchObject* second = c.NewSymbol();
  // Line13a now has a symbol, which leaves Line13b as the single candidate, so circuit 2 is taken
  // although circuit 1 comes first.
  ASSERT_TRUE(c.Form->AssignBranchOfNewLine(*second, c.Bus(1), c.Bus(3)));
  EXPECT_EQ(second->GetLinkedObject(), c.Line13b);
  EXPECT_TRUE(events.Captions.empty());
}

TEST(KyFormNewLine, SeveralUndrawnBranchesOfferTheirChoiceAndANewLine) {
  TRecordingSink sink;
  struct Row {
    int Pick;
    const char* Circuit;
    bool Linked;
  };
  // No pick takes the first entry; the last entry adds a line with the next free circuit.
  for (const Row& row : {Row{-1, "1", true}, Row{0, "1", true}, Row{1, "2", true}, Row{2, "3", false}}) {
    SCOPED_TRACE(row.Pick);
    // A fresh handler for each row starts with no captions, so the count of one below belongs to
    // this row alone.
    TChoosingEvents events;
    events.Pick = row.Pick;
    TDrawingCase c;
    TBranchObject* symbol = c.NewSymbol();
    ASSERT_TRUE(c.Form->AssignBranchOfNewLine(*symbol, c.Bus(1), c.Bus(3)));
    ASSERT_EQ(events.Captions.size(), 1U);
    EXPECT_EQ(events.Captions[0], "Choose the Circuit");
    ASSERT_EQ(events.Choices.size(), 3U);
    EXPECT_EQ(events.Choices[2], "Add a new line between Bus One (1) and Bus Three (3)");
    // rfind with position 0 matches only at the start of the text, so this is a test for a prefix.
    EXPECT_EQ(events.Explanation.rfind("2 lines not yet drawn", 0), 0U) << events.Explanation;
    EXPECT_NE(events.Explanation.find("\n    Bus One (1) and Bus Three (3).\n"), std::string::npos);
    ExpectKeys(*symbol, 1, 3, row.Circuit);
    // A new line has no branch in the case yet. Its symbol carries bus numbers and a circuit but
    // no linked object.
    EXPECT_EQ(symbol->GetLinkedObject() != nullptr, row.Linked);
    // A new line copies the first of the lines it was offered; a line taken copies none.
    ASSERT_EQ(symbol->TemplateBranch.has_value(), !row.Linked);
    if (!row.Linked) {
      EXPECT_EQ(symbol->TemplateBranch->From, 1);
      EXPECT_EQ(symbol->TemplateBranch->To, 3);
      EXPECT_EQ(Trimmed(symbol->TemplateBranch->Circuit), "1");
    }
    EXPECT_TRUE(sink.Texts.empty());
  }
}

// When each line between the buses already has a symbol, the window asks a yes/no question instead
// of showing a list. The answer decides between a new circuit and a second symbol for the same
// branch.
TEST(KyFormNewLine, ADrawnBranchAsksWhetherToAddAnother) {
  TChoosingEvents events;
  // The handler above lives across both answers, so its empty caption list shows that neither of
  // them led to a choice list.
  for (const int answer : {KyResultYes, KyResultNo}) {
    SCOPED_TRACE(answer);
    TRecordingSink sink;
    sink.Answer = answer;
    TDrawingCase c;
    c.DrawnSymbolOf(c.Line12);
    TBranchObject* symbol = c.NewSymbol();
    ASSERT_TRUE(c.Form->AssignBranchOfNewLine(*symbol, c.Bus(1), c.Bus(2)));
    ASSERT_EQ(sink.Texts.size(), 1U);
    EXPECT_EQ(sink.Texts[0].rfind("The transmission line between Bus One (1) and Bus Two (2) is already drawn on the "
                                  "oneline.\nWould you like to create a new transmission line?\n\n",
                                  0),
              0U)
        << sink.Texts[0];
    // Yes: the next free circuit for a new line; No: the drawn line gets a second symbol.
    EXPECT_EQ(Trimmed(symbol->Circuit), answer == KyResultYes ? "2" : "1");
    // After Yes the symbol stays unlinked with circuit 2, since 1 is taken. After No both symbols
    // point to the same Line12.
    EXPECT_EQ(symbol->GetLinkedObject(), answer == KyResultYes ? nullptr : c.Line12);
    // Yes: the new line copies the drawn one.
    ASSERT_EQ(symbol->TemplateBranch.has_value(), answer == KyResultYes);
    if (answer == KyResultYes) {
      EXPECT_EQ(symbol->TemplateBranch->To, 2);
    }
    EXPECT_TRUE(events.Captions.empty());
  }
  // Two drawn lines are counted in the question.
  TRecordingSink sink;
  sink.Answer = KyResultYes;
  TDrawingCase c;
  c.DrawnSymbolOf(c.Line13a);
  c.DrawnSymbolOf(c.Line13b);
  TBranchObject* symbol = c.NewSymbol();
  ASSERT_TRUE(c.Form->AssignBranchOfNewLine(*symbol, c.Bus(3), c.Bus(1)));
  ASSERT_EQ(sink.Texts.size(), 1U);
  // The question names the buses in the order they were passed, 3 then 1, although both lines are
  // stored from 1 to 3.
  EXPECT_EQ(sink.Texts[0].rfind("The 2 transmission lines between Bus Three (3) and Bus One (1) are already", 0), 0U)
      << sink.Texts[0];
  // Circuits 1 and 2 are in use between these buses, so the next free one is 3.
  EXPECT_EQ(Trimmed(symbol->Circuit), "3");
}

// One sink serves the whole test. The single text counted after the second DC line therefore also
// shows that the fresh AC line and the first DC line raised no question.
TEST(KyFormNewLine, NewLinesTakeTheNextFreeCircuitAndOpenEndsKeepTheOtherEnd) {
  TRecordingSink sink;
  TChoosingEvents events;
  TDrawingCase c;
  // Between buses without a line: circuit 1, nothing asked.
  TBranchObject* fresh = c.NewSymbol();
  ASSERT_TRUE(c.Form->AssignBranchOfNewLine(*fresh, c.Bus(2), c.Bus(3)));
  // With no stored branch to copy the order from, the keys are the buses as passed.
  ExpectKeys(*fresh, 2, 3, "1");
  EXPECT_FALSE(fresh->TemplateBranch) << "no line to copy";
  // A DC line: the first free character from "1"; with the DC line 2-3 "1" drawn, Yes
  // gives "2".
  TBranchObject* dc = c.NewSymbol(true);
  ASSERT_TRUE(c.Form->AssignBranchOfNewLine(*dc, c.Bus(2), c.Bus(3)));
  EXPECT_EQ(dc->Circuit, "1");
  // AddDCLine returns what GetDCLine needs to find the line again, so the test gets the stored
  // object and can link to it.
  TDCLine* existing = c.System->GetDCLine(c.System->AddDCLine(new TDCLine(c.Bus(2), '1', c.Bus(3)), false));
  ASSERT_NE(existing, nullptr);
  dc->SetLinkedObjectDirect(existing);
  sink.Answer = KyResultYes;
  TBranchObject* secondDC = c.NewSymbol(true);
  ASSERT_TRUE(c.Form->AssignBranchOfNewLine(*secondDC, c.Bus(2), c.Bus(3)));
  ASSERT_EQ(sink.Texts.size(), 1U);
  EXPECT_NE(sink.Texts[0].find("The DC transmission line between"), std::string::npos);
  EXPECT_EQ(secondDC->Circuit, "2");
  // An open end: the number of the end that touches a bus, 0 for the other.
  TBranchObject* open = c.NewSymbol();
  // A leftover number shows that the open end is really written: 9 must become 0 rather than
  // survive the call.
  open->FromBus = 9;
  ASSERT_TRUE(c.Form->AssignBranchOfNewLine(*open, nullptr, c.Bus(3)));
  EXPECT_EQ(open->FromBus, 0);
  EXPECT_EQ(open->ToBus, 3);
  // The same symbol is used again with the other end open, so the 3 stored by the previous call
  // has to be cleared too.
  ASSERT_TRUE(c.Form->AssignBranchOfNewLine(*open, c.Bus(2), nullptr));
  EXPECT_EQ(open->FromBus, 2);
  EXPECT_EQ(open->ToBus, 0);
  EXPECT_TRUE(events.Captions.empty());
}

TEST(KyFormSearches, ClosestBusMeasuresToTheBarAndMayAnswerAnUnlinkedSymbol) {
  auto system = SmallCase();
  auto form = NewForm(system.get());
  TBusGenericObject* symbol = nullptr;
  double distance = 0;
  // On an empty form the search gives no bus and no symbol, and the distance comes back as the
  // large starting value 1.0E10.
  EXPECT_EQ(form->FindClosestBus(false, symbol, distance, 5, 5), nullptr);
  EXPECT_EQ(symbol, nullptr);
  EXPECT_DOUBLE_EQ(distance, 1.0E10);
  // A bar drawn right from (10, 10) and an unlinked one drawn up from (40, 10).
  auto* linked = new TBusGenericObject(form.get(), 0, 1, 10, 10, 2, 20, 1, 1, 0);
  auto* unlinked = new TBusGenericObject(form.get(), 0, 3, 40, 10, 20, 2, 1, 2, 0);
  linked->SetLinkedObjectDirect(system->GetBusByNumber(1));
  form->Objects().Add(linked, false);
  form->Objects().Add(unlinked, false);
  // The first bar runs from x 10 to 30 at y 10. The point (25, 13) lies above its length, so the
  // distance is 13 - 10 = 3; measured to the corner (10, 10) it would be about 15.3.
  EXPECT_EQ(form->FindClosestBus(false, symbol, distance, 25, 13), system->GetBusByNumber(1));
  EXPECT_EQ(symbol, linked);
  EXPECT_NEAR(distance, 3, 1e-9);
  // Beside the upright bar: the unlinked symbol wins unless only linked ones count.
  EXPECT_EQ(form->FindClosestBus(false, symbol, distance, 42, 20), nullptr);
  // The symbol and the return value are separate answers: an unlinked bar can be the nearest
  // symbol while the bus is null, so a caller must check both.
  EXPECT_EQ(symbol, unlinked);
  EXPECT_NEAR(distance, 2, 1e-9);
  // With the flag set the upright bar, 2 away, is passed over, and the linked bar wins although
  // its near end (30, 10) is about 15.6 away.
  EXPECT_EQ(form->FindClosestBus(true, symbol, distance, 42, 20), system->GetBusByNumber(1));
  EXPECT_EQ(symbol, linked);
}

TEST(KyFormSearches, ClosestDevicesAnswerTheirBusAndID) {
  auto system = SmallCase();
  auto form = NewForm(system.get());
  TBasicPwrflowObject* symbol = nullptr;
  double distance = 0;
  EXPECT_EQ(form->FindClosestGenerator(symbol, distance, 0, 0), nullptr);
  // Device searches start from 1.0E100, not from the 1.0E10 of the bus search, so one limit cannot
  // be used to recognise "nothing found" in both.
  EXPECT_DOUBLE_EQ(distance, 1.0E100);
  // A linked generator symbol at (10, 10), an unlinked load drawn right from (30, 10) and an
  // unlinked shunt at (12, 10), which no search counts.
  auto* gen = new TGenGenericObject(form.get(), 0, 1, "1", 10, 10, 4, 4, 1, 0);
  gen->SetLinkedObjectDirect(system->GetBusByNumber(1));  // the search answers whatever it stands for
  auto* load = new TLoadGenericObject(form.get(), 0, 2, "ab", 30, 10, 4, 6, 1, 1);
  auto* shunt = new TSwitchedShuntGenericObject(form.get(), 0, 3, "7", 12, 10, 4, 4, 1, 0);
  for (TScreenObject* o : std::initializer_list<TScreenObject*>{gen, load, shunt}) form->Objects().Add(o, false);
  // Each search looks at its own kind of device. The point is 3 above the generator symbol, and
  // the nearby shunt symbol plays no part.
  EXPECT_EQ(form->FindClosestGenerator(symbol, distance, 10, 13), gen->GetLinkedObject());
  EXPECT_DOUBLE_EQ(distance, 3);
  EXPECT_EQ(form->FindClosestLoad(symbol, distance, 33, 12), nullptr) << "unlinked";
  EXPECT_EQ(symbol, load);
  // The point (33, 12) is above the load's bar at y 10, giving 2. To its starting point (30, 10)
  // it would be about 3.6.
  EXPECT_DOUBLE_EQ(distance, 2) << "measured to the bar";
  EXPECT_EQ(form->FindClosestSwitchedShunt(symbol, distance, 12, 10), nullptr);
  // Unlike the load, an unlinked shunt is not even returned as a symbol, although the point lies
  // exactly on it.
  EXPECT_EQ(symbol, nullptr);
  struct Row {
    int Kind;
    double X;
    const char* Bus;
    const char* ID;
  };
  // Bus texts are right-aligned in five characters and IDs padded on the right to two. Kind 2
  // answers "ab" for the unlinked load because the text comes from the symbol's own keys. Kind 3
  // finds only the unlinked shunt and kind 4 finds nothing, so both give zeros.
  for (const Row& row : {Row{1, 12, "    1", "1 "}, Row{2, 12, "    2", "ab"}, Row{3, 12, "    0", "0 "},
                         Row{4, 12, "    0", "0 "}}) {
    SCOPED_TRACE(row.Kind);
    EXPECT_EQ(form->ClosestDeviceBusText(row.Kind, row.X, 10), row.Bus);
    EXPECT_EQ(form->ClosestDeviceID(row.Kind, row.X, 10), row.ID);
  }
  EXPECT_EQ(form->ClosestBusText(false, 0, 0), "    0");
  auto* bus = new TBusGenericObject(form.get(), 0, 3, 40, 40, 2, 20, 1, 1, 0);
  form->Objects().Add(bus, false);
  // The unlinked bar still supplies its own number 3 here; asking for linked bars only leaves none
  // and gives 0.
  EXPECT_EQ(form->ClosestBusText(false, 0, 0), "    3");
  EXPECT_EQ(form->ClosestBusText(true, 0, 0), "    0");
}

TEST(KyFormSearches, BusesInterfacesAndBranchesUnderThePoint) {
  auto system = SmallCase();
  auto form = NewForm(system.get());
  TBusGenericObject* busSymbol = nullptr;
  // The form holds no symbols yet, so there is no bus to find.
  EXPECT_EQ(form->FindBusAt(busSymbol, 10, 10), nullptr);
  // Two overlapping bars: the later one in the list wins; one that cannot be linked gives
  // no bus.
  auto* first = new TBusGenericObject(form.get(), 0, 1, 0, 10, 2, 20, 1, 1, 0);
  auto* second = new TBusGenericObject(form.get(), 0, 2, 5, 10, 2, 20, 1, 1, 0);
  first->SetLinkedObjectDirect(system->GetBusByNumber(1));
  form->Objects().Add(first, false);
  form->Objects().Add(second, false);
  // The bars cover x 0 to 20 and 5 to 25, so x 10 is under both. The search stops at the topmost
  // one: being unlinked, it gives no bus, and the linked bar below it is not tried.
  EXPECT_EQ(form->FindBusAt(busSymbol, 10, 10.5), nullptr);
  EXPECT_EQ(busSymbol, second);
  second->SetLinkedObjectDirect(system->GetBusByNumber(2));
  EXPECT_EQ(form->FindBusAt(busSymbol, 10, 10.5), system->GetBusByNumber(2));
  // x 2 is left of the second bar, so only the first one is hit.
  EXPECT_EQ(form->FindBusAt(busSymbol, 2, 10.5), system->GetBusByNumber(1));
  EXPECT_EQ(busSymbol, first);
  EXPECT_EQ(form->FindBusAt(busSymbol, 100, 100), nullptr);
  // A miss also clears the symbol, so the one from the previous search does not linger.
  EXPECT_EQ(busSymbol, nullptr);
  // Two interfaces: the one whose line passes nearest wins.
  EXPECT_EQ(form->FindClosestInterface(0, 0), nullptr);
  auto* near = new TInterfaceGenericObject(form.get(), 0, 0, "Near");
  auto* far = new TInterfaceGenericObject(form.get(), 0, 0, "Far");
  near->GetLineBody()->AddPoint(0, 50);
  near->GetLineBody()->AddPoint(100, 50);
  far->GetLineBody()->AddPoint(0, 80);
  far->GetLineBody()->AddPoint(100, 80);
  form->Objects().Add(far, false);
  form->Objects().Add(near, false);
  // At y 60 the lines are 10 and 20 away, at y 70 they are 20 and 10 away. The two points give
  // different winners, which shows that distance decides and not the order in the list.
  EXPECT_EQ(form->FindClosestInterface(50, 60), near);
  EXPECT_EQ(form->FindClosestInterface(50, 70), far);
  // A line from (0, 30) to (100, 30) stored from bus 1 to 2, then one stored the other way
  // round: the angle turns past the middle, the side flips with the drawing direction.
  TTRLine* branch = new TTRLine(system->GetBusByNumber(1), system->GetBusByNumber(2), "1", 1, KyBranchDeviceLine);
  // Inserted before the symbol is linked, so that the symbol stands for a branch of the case.
  ASSERT_TRUE(system->InsertBranch(branch));
  TBranchObject* symbol = nullptr;
  double angle = 9;
  bool nearFrom = true;
  EXPECT_EQ(form->FindBranchUnderPoint(symbol, angle, nearFrom, 20, 30), nullptr);
  auto* line = new TACLineGenericObject(form.get(), 0, 0, 1, 2, "1");
  line->GetLineBody()->AddPoint(0, 30);
  line->GetLineBody()->AddPoint(100, 30);
  line->SetLinkedObjectDirect(branch);
  form->Objects().Add(line, false);
  struct Row {
    int From;
    double X;
    double Angle;
    bool NearFrom;
  };
  // The middle of the line is x 50. At 20 the angle is 0 and at 80 it is pi, whichever way the
  // branch is stored. nearFrom also depends on the keys: with the line stored from bus 2 to bus 1,
  // x 20 is near the to end.
  for (const Row& row : {Row{1, 20, 0, true}, Row{1, 80, std::numbers::pi, false}, Row{2, 20, 0, false},
                         Row{2, 80, std::numbers::pi, true}}) {
    SCOPED_TRACE(::testing::Message() << row.From << " " << row.X);
    line->FromBus = row.From;
    // 3 minus one of the buses 1 and 2 gives the other, so both keys are swapped together.
    line->ToBus = 3 - row.From;
    ASSERT_EQ(form->FindBranchUnderPoint(symbol, angle, nearFrom, row.X, 30), branch);
    EXPECT_EQ(symbol, line);
    EXPECT_NEAR(angle, row.Angle, 1e-9);
    EXPECT_EQ(nearFrom, row.NearFrom);
  }
  EXPECT_EQ(form->FindBranchUnderPoint(symbol, angle, nearFrom, 20, 30, true), nullptr) << "no multi-section line";
}

// One end vertex is dragged and the form is asked to reconnect. A move must reach the branch in
// the case, the line symbol and the fields that show the line, or their keys would no longer
// agree.
TEST(KyFormKeys, DraggingALineEndOntoAnotherBusMovesTheBranch) {
  test::TProgramCaptions captions;
  TRecordingSink sink;
  sink.Answer = KyResultYes;
  struct Row {
    const char* Name;
    double EndX;      // where the end vertex is dragged to (bus 2's bar at 40, bus 3's at 80)
    int Selector;
    bool Moved;
    int To;
    const char* Circuit;
  };
  // Bus 3 has circuits 1 and 2 from bus 1 already: the moved line takes circuit 3.
  for (const Row& row : {Row{"onto bus 3", 85, 0, true, 3, "3"}, Row{"left in place", 45, 0, false, 2, "1"},
                         Row{"off every bus", 70, 0, false, 2, "1"},
                         Row{"back onto its from bus", 10, 0, false, 2, "1"}, Row{"selector choice 1", 85, 1, false, 2, "1"}}) {
    // x 85 is on bar 3, 45 on bar 2, 70 in the gap between them and 10 on bar 1, the line's own
    // from bus. Only the first names a bus the line can move to. The last row repeats that drag
    // with a selector choice of 1, which holds the move back.
    SCOPED_TRACE(row.Name);
    TDrawingCase c;
    TBusGenericObject* bars[3] = {};
    for (int n = 1; n <= 3; ++n) {
      bars[n - 1] = new TBusGenericObject(c.Form.get(), 0, n, 40.0 * (n - 1), 10, 2, 20, 1, 1, 0);
      bars[n - 1]->SetLinkedObjectDirect(c.Bus(n));
      c.Form->Objects().Add(bars[n - 1], false);
    }
    auto* line = new TACLineGenericObject(c.Form.get(), 0, 0, 1, 2, "1");
    line->GetLineBody()->AddPoint(5, 10.5);
    line->GetLineBody()->AddPoint(45, 10.5);
    line->SetLinkedObjectDirect(c.Line12);
    // The end references say which buses the symbol was attached to before the drag; they are set
    // by hand here instead of being resolved from the bars.
    line->FromBusRef = c.Bus(1);
    line->ToBusRef = c.Bus(2);
    c.Form->Objects().Add(line, false);
    // A field near bus 2 and one near bus 1 of the same line.
    auto* nearTo = new TLineAnaGenericObject(c.Form.get(), 0, 0, "", 4, 0, 2, 1, "1 ");
    auto* nearFrom = new TLineAnaGenericObject(c.Form.get(), 0, 0, "", 4, 0, 1, 2, "1 ");
    for (auto* field : {nearTo, nearFrom}) {
      field->SetLinkedObjectDirect(c.Line12);
      c.Form->Objects().Add(field, false);
    }
    // Only the last vertex moves, and only in x, so the from end stays on bus 1.
    line->GetLineBody()->Vertices.back().X = row.EndX;
    c.Form->SelectorChoice = row.Selector;
    EXPECT_EQ(c.Form->ReconnectBranchEnds(*line), row.Moved);
    EXPECT_EQ(c.Line12->GetToBus()->GetBusNum(), row.To);
    EXPECT_EQ(Trimmed(c.Line12->GetCircuit()), row.Circuit);
    ExpectKeys(*line, 1, row.To, row.Circuit);
    // Each field keeps its side: the one near the to end changes its near bus, the other one its
    // far bus. For the move to bus 3 they read 3/1 and 1/3.
    EXPECT_EQ(nearTo->NearBus, row.To);
    EXPECT_EQ(nearTo->FarBus, 1);
    EXPECT_EQ(nearFrom->NearBus, 1);
    EXPECT_EQ(nearFrom->FarBus, row.To);
    EXPECT_EQ(Trimmed(nearTo->Circuit), row.Circuit);
    // The case asks before it moves the branch.
    EXPECT_EQ(sink.Texts.size(), row.Moved ? 1u : 0u);
    // The sink is shared by the rows, so its texts are dropped to let the next row count from
    // zero.
    sink.Texts.clear();
  }
}

// Bus bars 1 to 3 at x 0, 40 and 80 (y 10, 20 wide) and a symbol of line 1-2 from bus 1 to
// bus 2 whose end is then dragged to the point.
struct TDraggedLine {
  // Held as a member so that the case and its window outlive the raw Line pointer's use in a test.
  TDrawingCase Case;
  TACLineGenericObject* Line = nullptr;

  explicit TDraggedLine(double endX) {
    Case.AddBars({1, 2, 3});
    Line = new TACLineGenericObject(Case.Form.get(), 0, 0, 1, 2, "1");
    Line->GetLineBody()->AddPoint(5, 10.5);
    Line->GetLineBody()->AddPoint(45, 10.5);
    Line->SetLinkedObjectDirect(Case.Line12);
    Case.Form->Objects().Add(Line, false);
    // The ends have to be linked while the line still touches bars 1 and 2. Linked after the drag,
    // the symbol would have no earlier end to compare the new position with.
    Case.Form->LinkBranchEnds(*Line);
    Line->GetLineBody()->Vertices.back().X = endX;
  }
};

// Yes moves the branch, No leaves it for this time, and No to all also sets the flag that
// suppresses later questions. With the flag already set nothing is asked or moved, even though the
// sink would say Yes.
TEST(KyFormKeys, TheAnswerToTheMoveQuestionDecidesAndNoToAllStopsTheAsking) {
  test::TProgramCaptions captions;
  struct Row {
    const char* Name;
    int Answer;
    bool AlreadyIgnoring;
    bool Moved;
    std::size_t Questions;
    bool IgnoringAfter;
  };
  for (const Row& row : {Row{"yes", KyResultYes, false, true, 1, false}, Row{"no", KyResultNo, false, false, 1, false},
                         Row{"no to all", KyResultNoToAll, false, false, 1, true},
                         Row{"asked not to ask", KyResultYes, true, false, 0, true}}) {
    SCOPED_TRACE(row.Name);
    TRecordingSink sink;
    sink.Answer = row.Answer;
    // The flag is not part of the form, so each row sets its starting value before the drag and
    // resets it at the end.
    SetIgnoreOverlappingObject(row.AlreadyIgnoring);
    // x 85 is on bar 3, so each row offers the same move from bus 2 to bus 3.
    TDraggedLine d(85);
    // The symbol's own mouse-up check reaches the move through the window.
    d.Line->VerifyOverlappingObject();
    EXPECT_EQ(d.Case.Line12->GetToBus()->GetBusNum(), row.Moved ? 3 : 2);
    EXPECT_EQ(sink.Texts.size(), row.Questions);
    EXPECT_EQ(IgnoreOverlappingObject(), row.IgnoringAfter);
    SetIgnoreOverlappingObject(false);
  }
}

// A winding may leave its terminal for a spare bus, but not for a bus where the same transformer
// already has a terminal. A successful move must also update a second window on the same case.
TEST(KyFormKeys, AWindingMovesOnlyWhereItsTransformerHasNoTerminalAndEveryOnelineFollows) {
  test::TProgramCaptions captions;
  // Terminal buses 1, 2 and 3, star bus 4, a spare bus 5; windings from each terminal to the
  // star bus.
  std::unique_ptr<TOPFSystem> system = SmallCase();
  for (int n : {4, 5})
    system->InsertBus(new TBus(system.get(), "B" + std::to_string(n), n, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0),
                      false);
  TTRLine* windings[3] = {};
  for (int k = 0; k < 3; ++k) {
    // Winding k runs from bus k + 1 to bus 4, so windings[0], the one dragged below, starts at bus
    // 1.
    windings[k] = new TTRLine(system->GetBusByNumber(k + 1), system->GetBusByNumber(4), " 1", 1, KyBranchDeviceLine);
    windings[k]->SetX(0.1);
    ASSERT_TRUE(system->InsertBranch(windings[k]));
  }
  // From here on the three lines belong together as one transformer, which is what makes bus 2 a
  // forbidden target for the first winding.
  system->AddThreeWindingXF(std::make_unique<T3WXFormer>(windings[0], windings[1], windings[2], "1", T3WXFormerData{}));
  struct Row {
    const char* Name;
    int Target;  // the bus bar the winding's start is dragged onto
    bool Moved;
    int From;
    const char* Message;
  };
  for (const Row& row : {Row{"onto the spare bus", 5, true, 5, nullptr},
                         Row{"onto another terminal", 2, false, 1, "Three-winding transformer terminals"}}) {
    SCOPED_TRACE(row.Name);
    TRecordingSink sink;
    sink.Answer = KyResultYes;
    std::unique_ptr<TKyForm> forms[2] = {NewForm(system.get()), NewForm(system.get())};
    // Only the second form is registered. The first does the move itself, and the second can learn
    // of it only as an open window.
    RegisterOpenOnelineWindow(*forms[1], [] {});
    TACLineGenericObject* symbols[2] = {};
    TLineAnaGenericObject* fields[2] = {};
    for (int f = 0; f < 2; ++f) {
      for (int n : {1, 2, 4, 5}) {
        // Bars are 10 wide here and start at 20 (n - 1): bus 1 at x 0, bus 2 at 20, bus 4 at 60
        // and bus 5 at 80. The winding's ends at x 2 and 62 are on buses 1 and 4.
        auto* bar = new TBusGenericObject(forms[f].get(), 0, n, 20.0 * (n - 1), 10, 2, 10, 1, 1, 0);
        bar->SetLinkedObjectDirect(system->GetBusByNumber(n));
        forms[f]->Objects().Add(bar, false);
      }
      symbols[f] = new TACLineGenericObject(forms[f].get(), 0, 0, 1, 4, " 1");
      symbols[f]->GetLineBody()->AddPoint(2, 10.5);
      symbols[f]->GetLineBody()->AddPoint(62, 10.5);
      symbols[f]->SetLinkedObjectDirect(windings[0]);
      forms[f]->Objects().Add(symbols[f], false);
      forms[f]->LinkBranchEnds(*symbols[f]);
      fields[f] = new TLineAnaGenericObject(forms[f].get(), 0, 0, "", 4, 0, 1, 4, " 1");
      fields[f]->SetLinkedObjectDirect(windings[0]);
      forms[f]->Objects().Add(fields[f], false);
    }
    // Two units inside the target's bar: 20 x 4 + 2 = 82 for bus 5 and 20 x 1 + 2 = 22 for bus 2.
    // Only the first window's symbol is dragged.
    symbols[0]->GetLineBody()->Vertices.front().X = 20.0 * (row.Target - 1) + 2;
    EXPECT_EQ(forms[0]->ReconnectBranchEnds(*symbols[0]), row.Moved);
    EXPECT_EQ(windings[0]->GetFromBus()->GetBusNum(), row.From);
    EXPECT_EQ(windings[0]->GetToBus()->GetBusNum(), 4);
    // Either way exactly one text appears. In the refused row it is the one about the terminals,
    // so the Yes waiting in the sink changes nothing.
    ASSERT_EQ(sink.Texts.size(), 1u);
    if (row.Message) {
      EXPECT_NE(sink.Texts[0].find(row.Message), std::string::npos) << sink.Texts[0];
    }
    // The symbol and the field of the winding on both windows carry its keys and stay linked.
    for (int f = 0; f < 2; ++f) {
      SCOPED_TRACE(f);
      EXPECT_EQ(symbols[f]->FromBus, row.From);
      EXPECT_EQ(symbols[f]->GetLinkedObject(), windings[0]);
      EXPECT_EQ(fields[f]->NearBus, row.From);
      EXPECT_EQ(fields[f]->FarBus, 4);
      EXPECT_EQ(fields[f]->GetLinkedObject(), windings[0]);
    }
    // Must come before the forms are destroyed at the end of the row, or a destroyed window would
    // stay registered.
    UnregisterOpenOnelineWindow(*forms[1]);
    // Back where it was for the next row.
    if (row.Moved) system->ChangeBranchTerminals(windings[0], system->GetBusByNumber(1), nullptr, false, false, " 1",
                                                  system->GetBusByNumber(4));
  }
}

// Bus references follow the drawn direction, which can differ from the stored one. A recorded bus
// number, if it is one of the branch's ends, names the start outright; otherwise the bar nearest
// the first vertex does.
TEST(KyFormKeys, ALinkedLineResolvesItsEndsAndTheRecordedAnchorBusDecides) {
  struct Row {
    const char* Name;
    std::int32_t Recorded;  // the anchor bus number recorded on the symbol
    double StartX;          // the first vertex (bus 1's bar at x 0-20, bus 2's at 40-60)
    int Start;
    std::int32_t RecordedAfter;
  };
  for (const Row& row : {Row{"nearest bar decides", 0, 5, 1, 0}, Row{"drawn the other way", 0, 45, 2, 0},
                         Row{"recorded to bus", 2, 5, 2, 2}, Row{"recorded from bus", 1, 45, 1, 1},
                         Row{"recorded bus of neither end is cleared", 3, 45, 2, 0}}) {
    SCOPED_TRACE(row.Name);
    TDrawingCase c;
    c.AddBars({1, 2});
    auto* line = new TACLineGenericObject(c.Form.get(), 0, 0, 1, 2, "1");
    line->GetLineBody()->AddPoint(row.StartX, 10.5);
    // The last vertex goes to the bar the first one is not on, so a start at 45 gives a line drawn
    // from bus 2 to bus 1.
    line->GetLineBody()->AddPoint(row.StartX == 5 ? 45 : 5, 10.5);
    c.Form->Objects().Add(line, false);
    // Recorded before linking, because linking reads it. With 2 recorded and the line starting at
    // x 5, on bar 1, the start still resolves to bus 2.
    line->CachedBranchKey = row.Recorded;
    line->SetLinkedObjectDirect(c.Line12);
    // Linking the symbol resolves its ends through the window.
    ASSERT_TRUE(line->LinkObject());
    // Linking does not fill in a missing record: 0 stays 0. It does clear a wrong one, so 3
    // becomes 0 for a line between buses 1 and 2.
    EXPECT_EQ(line->CachedBranchKey, row.RecordedAfter);
    EXPECT_EQ(line->FromBusRef, c.Bus(row.Start));
    EXPECT_EQ(line->ToBusRef, c.Bus(3 - row.Start));
    // Writing the symbol records the bus at its from end.
    TKyMemoryStream stream;
    TOnelineWriter writer(stream);
    line->WriteToStream(writer, KyOnelineCurrentFormatIndex);
    // Writing changes the symbol as well as the stream: the key now holds the start bus, even in
    // the rows where linking left it at 0.
    EXPECT_EQ(line->CachedBranchKey, row.Start);
  }
}

// The symbol starts with no bus numbers and no circuit, so whatever it has after the edit came
// from the bars under its two ends.
TEST(KyFormNewLine, ADrawnLineTakesItsBranchAndEndsFromTheBusesUnderIt) {
  TRecordingSink sink;
  TDrawingCase c;
  c.AddBars({1, 2});
  auto* line = new TACLineGenericObject(c.Form.get(), 0, 0, 0, 0, "");
  line->GetLineBody()->AddPoint(45, 10.5);
  line->GetLineBody()->AddPoint(5, 10.5);
  c.Form->Objects().Add(line, false);
  // The mode is set first because EndEdit acts on the edit in progress; here it completes the line
  // as if it had just been drawn.
  line->SetMode(KyObjectModeResizing);
  line->EndEdit();
  ExpectKeys(*line, 1, 2, "1");
  EXPECT_EQ(line->GetLinkedObject(), c.Line12);
  // The line was drawn from bar 2 to bar 1, so the references run 2 to 1, while the keys keep the
  // stored order 1 to 2.
  EXPECT_EQ(line->FromBusRef, c.Bus(2));
  EXPECT_EQ(line->ToBusRef, c.Bus(1));
  EXPECT_TRUE(sink.Texts.empty());
}

TEST(KyFormKeys, ASubstationEndStandsForItsBusOfTheBranch) {
  TDrawingCase c;
  TSubstation* substation = c.System->AddSubstation(nullptr, 7, "", "Sub");
  ASSERT_NE(substation, nullptr);
  // Buses 2 and 3 share the substation and bus 1 stays outside. A branch from 1 to 3 therefore
  // meets the substation at bus 3, and one from 2 to 1 meets it at bus 2.
  for (int n : {2, 3}) c.System->SetBusSubstation(c.Bus(n), substation, 0);
  struct Row {
    const char* Name;
    TKyObject* Element;
    std::int32_t From, To;
    TKyObject* Bus;
  };
  // For a bus the numbers do not matter, hence the 9s. A line gives null even though 1 and 2 are
  // its own buses, because only a bus or a substation can stand for an end.
  for (const Row& row : {Row{"a bus is itself", c.Bus(1), 9, 9, c.Bus(1)},
                         Row{"the substation's bus of the to number", substation, 1, 3, c.Bus(3)},
                         Row{"the substation's bus of the from number", substation, 2, 1, c.Bus(2)},
                         Row{"no bus of the numbers", substation, 1, 9, nullptr},
                         Row{"neither bus nor substation", c.Line12, 1, 2, nullptr}}) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(c.Form->ResolveBusReference(row.Element, row.From, row.To), row.Bus);
  }
}

TEST(KyFormKeys, LineEndsResolveToTheBusWhoseSymbolsAreNearest) {
  struct Row {
    const char* Name;
    bool Bar1, Bar2;  // which bus bars are drawn (bus 1 at x 0-20, bus 2 at 40-60)
    double StartX, EndX;
    int Start;  // 0: unresolved
  };
  // One bar is enough: the line end nearer to it gets that bus and the other end gets the branch's
  // remaining bus. With only bus 2 drawn and the line running from x 5 to 45, the end is bus 2, so
  // the start is bus 1.
  for (const Row& row : {Row{"one to two", true, true, 5, 45, 1}, Row{"two to one", true, true, 45, 5, 2},
                         Row{"only bus 2 drawn, reached last", false, true, 5, 45, 1},
                         Row{"only bus 2 drawn, left first", false, true, 45, 5, 2},
                         Row{"no bar", false, false, 5, 45, 0}}) {
    SCOPED_TRACE(row.Name);
    TDrawingCase c;
    for (int n : {1, 2}) {
      if (!(n == 1 ? row.Bar1 : row.Bar2)) continue;
      auto* bar = new TBusGenericObject(c.Form.get(), 0, n, 40.0 * (n - 1), 10, 2, 20, 1, 1, 0);
      bar->SetLinkedObjectDirect(c.Bus(n));
      c.Form->Objects().Add(bar, false);
    }
    auto* line = new TACLineGenericObject(c.Form.get(), 0, 0, 1, 2, "1");
    line->GetLineBody()->AddPoint(row.StartX, 10.5);
    line->GetLineBody()->AddPoint(row.EndX, 10.5);
    line->SetLinkedObjectDirect(c.Line12);
    c.Form->Objects().Add(line, false);
    TBus* start = nullptr;
    TBus* end = nullptr;
    EXPECT_EQ(c.Form->ResolveLineEnds(*line, start, end), row.Start != 0);
    // Returns how many lines were resolved, which is 1 or 0 with a single line on the form.
    EXPECT_EQ(c.Form->ResolveAllLineEnds(), row.Start != 0 ? 1 : 0);
    if (row.Start == 0) {
      EXPECT_EQ(start, nullptr);
      EXPECT_EQ(line->FromBusRef, nullptr);
      // With no bar drawn there are no ends to compare, so the checks below do not apply.
      continue;
    }
    EXPECT_EQ(start, c.Bus(row.Start));
    EXPECT_EQ(end, c.Bus(3 - row.Start));
    EXPECT_EQ(line->FromBusRef, start);
    EXPECT_EQ(line->ToBusRef, end);
  }
}

TEST(KyFormSearches, BreakerAndPieSizesComeFromTheLineDefaultsOfTheLowerLevel) {
  TDrawingCase c;
  TBranchObject* symbol = c.NewSymbol();
  // Without a branch there is no voltage level to look up, so the fixed sizes 1 for breakers and
  // 10 for pies are used.
  EXPECT_EQ(c.Form->GetDefaultBreakerSize(*symbol), 1.0) << "unlinked";
  EXPECT_EQ(c.Form->GetDefaultPieSize(*symbol), 10.0);
  symbol->SetLinkedObjectDirect(c.Line12);
  // A reference to the shared defaults, not a copy, so the changes below are visible to the form.
  TDefaultDrawingValues& defaults = KyDefaultDrawingValues();
  const std::optional<TDDValue> cb = defaults.GetDefaultValue("TACTransmissionLineObject", KyDDFieldCBSize, 138);
  const std::optional<TDDValue> pie = defaults.GetDefaultValue("TACTransmissionLineObject", KyDDFieldPieSize, 138);
  // Checked before use, since both optionals are dereferenced when the old values are written
  // back.
  ASSERT_TRUE(cb && pie) << "the stock defaults hold both sizes";
  struct Row {
    double Value, Breaker, Pie;
  };
  // A size that is no positive number falls back.
  for (const Row& row : {Row{2.5, 2.5, 2.5}, Row{0, 1, 10}, Row{-3, 1, 10}}) {
    SCOPED_TRACE(row.Value);
    ASSERT_TRUE(defaults.SetDefaultValue("TACTransmissionLineObject", KyDDFieldCBSize, row.Value, 138));
    ASSERT_TRUE(defaults.SetDefaultValue("TACTransmissionLineObject", KyDDFieldPieSize, row.Value, 138));
    // 2.5 is used as it is for both sizes. 0 and -3 are stored without complaint and rejected only
    // on reading, where the breaker gets 1 and the pie 10.
    EXPECT_EQ(c.Form->GetDefaultBreakerSize(*symbol), row.Breaker);
    EXPECT_EQ(c.Form->GetDefaultPieSize(*symbol), row.Pie);
  }
  // Restores the values read at the start, so that later tests in the same process see the
  // defaults they expect.
  defaults.SetDefaultValue("TACTransmissionLineObject", KyDDFieldCBSize, *cb, 138);
  defaults.SetDefaultValue("TACTransmissionLineObject", KyDDFieldPieSize, *pie, 138);
}

TEST(KyFormKeys, RenumberingABusKeepsEachBranchFieldsSide) {
  auto system = SmallCase();
  auto form = NewForm(system.get());
  auto* nearField = new TLineAnaGenericObject(form.get(), 0, 0, "", 4, 0, 5, 3, "1 ");
  auto* farField = new TLineAnaGenericObject(form.get(), 0, 0, "", 4, 0, 3, 5, "1 ");
  auto* otherField = new TLineAnaGenericObject(form.get(), 0, 0, "", 4, 0, 3, 2, "1 ");
  auto* busField = new TBusAnaGenericObject(form.get(), 0, 0, "", 4, 0, 0);
  // The bus field refers to its bus through DeviceNumber, while the line fields use a near and a
  // far bus. Renumbering has to cover both forms.
  busField->DeviceNumber = 5;
  auto* line = new TBranchObject(form.get(), 0, 30, 30, 1, 1, 1, 1, "1", 5, 3);
  for (TScreenObject* object : std::initializer_list<TScreenObject*>{nearField, farField, otherField, busField, line})
    form->Objects().Add(object, false);
  // Four of the five symbols mention bus 5: two line fields, the bus field and the line. The field
  // for 3-2 does not and must be neither counted nor changed.
  EXPECT_EQ(form->BusNumberChanged(5, 7), 4);
  struct Row {
    TLineAnaGenericObject* Field;
    int Near, Far;
  };
  // The new number goes where the old one was, so 5/3 becomes 7/3 and 3/5 becomes 3/7. Swapping
  // the sides would make a field show the other end of the line.
  for (const Row& row : {Row{nearField, 7, 3}, Row{farField, 3, 7}, Row{otherField, 3, 2}}) {
    EXPECT_EQ(row.Field->NearBus, row.Near);
    EXPECT_EQ(row.Field->FarBus, row.Far);
  }
  EXPECT_EQ(busField->DeviceNumber, 7);
  // The line symbol was created with 5 and 3 but ends up as 3 and 7, smaller number first. Its
  // keys do not keep a side the way the fields do.
  EXPECT_EQ(line->FromBus, 3);
  EXPECT_EQ(line->ToBus, 7);
}

}  // namespace
}  // namespace ky::caseview_test
