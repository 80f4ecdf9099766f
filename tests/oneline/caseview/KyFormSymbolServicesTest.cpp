#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/branches/TRLine.h"
#include "network/dc/DCLine.h"
#include "oneline/caseview/CaseViewTestSupport.h"
#include "oneline/fields/ElementFieldKinds.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/LineSymbols.h"
#include "support/TestCaptions.h"

namespace ky::caseview_test {
namespace {

// Records the lists a window shows and picks the entry asked for.
class TChoosingEvents : public IKyCaseOnelineEvents {
 public:
  TChoosingEvents() { previous_ = SetCaseOnelineEvents(this); }
  ~TChoosingEvents() override { SetCaseOnelineEvents(previous_); }
  int ChooseFromList(TKyForm&, const std::u16string& caption, const std::u16string& explanation,
                     const std::vector<std::u16string>& choices) override {
    Captions.push_back(WideToUTF8(caption));
    Explanation = WideToUTF8(explanation);
    Choices.clear();
    for (const std::u16string& choice : choices) Choices.push_back(WideToUTF8(choice));
    return Pick;
  }
  test::TProgramCaptions captions;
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
  EXPECT_EQ(Trimmed(symbol.Circuit), circuit);
}

// Buses 1 to 3 with one line 1-2 (circuit 1) and two lines 1-3 (circuits 1 and 2).
struct TDrawingCase {
  std::unique_ptr<TOPFSystem> System = SmallCase();
  std::unique_ptr<TKyForm> Form = NewForm(System.get());
  TTRLine* Line12 = Add(1, 2, "1");
  TTRLine* Line13a = Add(1, 3, "1");
  TTRLine* Line13b = Add(1, 3, "2");

  TTRLine* Add(int from, int to, const char* circuit) {
    auto* line = new TTRLine(System->GetBusByNumber(from), System->GetBusByNumber(to), circuit, 1, KyBranchDeviceLine);
    EXPECT_TRUE(System->InsertBranch(line));
    return line;
  }
  TBus* Bus(int number) const { return System->GetBusByNumber(number); }
  // A line symbol on the window, unlinked until a branch is assigned.
  TBranchObject* NewSymbol(bool dc = false) {
    TBranchObject* symbol = dc ? static_cast<TBranchObject*>(new TDCLineGenericObject(Form.get(), 0, 0, 0, 0, "1"))
                               : new TBranchObject(Form.get(), 0, 0, 0, 1, 1, 1, 1, "", 0, 0);
    Form->Objects().Add(symbol, false);
    return symbol;
  }
  TBranchObject* DrawnSymbolOf(TKyObject* branch) {
    TBranchObject* symbol = NewSymbol();
    symbol->SetLinkedObjectDirect(branch);
    return symbol;
  }
};

TEST(KyFormNewLine, TakesTheOnlyUndrawnBranchWithoutAsking) {
  TRecordingSink sink;
  TChoosingEvents events;
  TDrawingCase c;
  TBranchObject* symbol = c.NewSymbol();
  ASSERT_TRUE(c.Form->AssignBranchOfNewLine(*symbol, c.Bus(2), c.Bus(1)));
  ExpectKeys(*symbol, 1, 2, "1");
  EXPECT_EQ(symbol->GetLinkedObject(), c.Line12);
  EXPECT_TRUE(sink.Texts.empty());
  EXPECT_TRUE(events.Captions.empty());
  // The one undrawn of two lines is taken too.
  c.DrawnSymbolOf(c.Line13a);
  TBranchObject* second = c.NewSymbol();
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
    TChoosingEvents events;
    events.Pick = row.Pick;
    TDrawingCase c;
    TBranchObject* symbol = c.NewSymbol();
    ASSERT_TRUE(c.Form->AssignBranchOfNewLine(*symbol, c.Bus(1), c.Bus(3)));
    ASSERT_EQ(events.Captions.size(), 1U);
    EXPECT_EQ(events.Captions[0], "Choose the Circuit");
    ASSERT_EQ(events.Choices.size(), 3U);
    EXPECT_EQ(events.Choices[2], "Add a new line between Bus One (1) and Bus Three (3)");
    EXPECT_EQ(events.Explanation.rfind("2 lines not yet drawn", 0), 0U) << events.Explanation;
    EXPECT_NE(events.Explanation.find("\n    Bus One (1) and Bus Three (3).\n"), std::string::npos);
    ExpectKeys(*symbol, 1, 3, row.Circuit);
    EXPECT_EQ(symbol->GetLinkedObject() != nullptr, row.Linked);
    EXPECT_TRUE(sink.Texts.empty());
  }
}

TEST(KyFormNewLine, ADrawnBranchAsksWhetherToAddAnother) {
  TChoosingEvents events;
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
    EXPECT_EQ(symbol->GetLinkedObject(), answer == KyResultYes ? nullptr : c.Line12);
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
  EXPECT_EQ(sink.Texts[0].rfind("The 2 transmission lines between Bus Three (3) and Bus One (1) are already", 0), 0U)
      << sink.Texts[0];
  EXPECT_EQ(Trimmed(symbol->Circuit), "3");
}

TEST(KyFormNewLine, NewLinesTakeTheNextFreeCircuitAndOpenEndsKeepTheOtherEnd) {
  TRecordingSink sink;
  TChoosingEvents events;
  TDrawingCase c;
  // Between buses without a line: circuit 1, nothing asked.
  TBranchObject* fresh = c.NewSymbol();
  ASSERT_TRUE(c.Form->AssignBranchOfNewLine(*fresh, c.Bus(2), c.Bus(3)));
  ExpectKeys(*fresh, 2, 3, "1");
  // A DC line: the first free character from "1"; with the DC line 2-3 "1" drawn, Yes
  // gives "2".
  TBranchObject* dc = c.NewSymbol(true);
  ASSERT_TRUE(c.Form->AssignBranchOfNewLine(*dc, c.Bus(2), c.Bus(3)));
  EXPECT_EQ(dc->Circuit, "1");
  TDCLine* existing = c.System->CreateDCLine(c.Bus(2), '1', c.Bus(3), false);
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
  open->FromBus = 9;
  ASSERT_TRUE(c.Form->AssignBranchOfNewLine(*open, nullptr, c.Bus(3)));
  EXPECT_EQ(open->FromBus, 0);
  EXPECT_EQ(open->ToBus, 3);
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
  EXPECT_EQ(form->FindClosestBus(false, symbol, distance, 5, 5), nullptr);
  EXPECT_EQ(symbol, nullptr);
  EXPECT_DOUBLE_EQ(distance, 1.0E10);
  // A bar drawn right from (10, 10) and an unlinked one drawn up from (40, 10).
  auto* linked = new TBusGenericObject(form.get(), 0, 1, 10, 10, 2, 20, 1, 1, 0);
  auto* unlinked = new TBusGenericObject(form.get(), 0, 3, 40, 10, 20, 2, 1, 2, 0);
  linked->SetLinkedObjectDirect(system->GetBusByNumber(1));
  form->Objects().Add(linked, false);
  form->Objects().Add(unlinked, false);
  EXPECT_EQ(form->FindClosestBus(false, symbol, distance, 25, 13), system->GetBusByNumber(1));
  EXPECT_EQ(symbol, linked);
  EXPECT_NEAR(distance, 3, 1e-9);
  // Beside the upright bar: the unlinked symbol wins unless only linked ones count.
  EXPECT_EQ(form->FindClosestBus(false, symbol, distance, 42, 20), nullptr);
  EXPECT_EQ(symbol, unlinked);
  EXPECT_NEAR(distance, 2, 1e-9);
  EXPECT_EQ(form->FindClosestBus(true, symbol, distance, 42, 20), system->GetBusByNumber(1));
  EXPECT_EQ(symbol, linked);
}

TEST(KyFormKeys, RenumberingABusKeepsEachBranchFieldsSide) {
  auto system = SmallCase();
  auto form = NewForm(system.get());
  auto* nearField = new TLineAnaGenericObject(form.get(), 0, 0, "", 4, 0, 5, 3, "1 ");
  auto* farField = new TLineAnaGenericObject(form.get(), 0, 0, "", 4, 0, 3, 5, "1 ");
  auto* otherField = new TLineAnaGenericObject(form.get(), 0, 0, "", 4, 0, 3, 2, "1 ");
  auto* busField = new TBusAnaGenericObject(form.get(), 0, 0, "", 4, 0, 0);
  busField->DeviceNumber = 5;
  auto* line = new TBranchObject(form.get(), 0, 30, 30, 1, 1, 1, 1, "1", 5, 3);
  for (TScreenObject* object : std::initializer_list<TScreenObject*>{nearField, farField, otherField, busField, line})
    form->Objects().Add(object, false);
  EXPECT_EQ(form->BusNumberChanged(5, 7), 4);
  struct Row {
    TLineAnaGenericObject* Field;
    int Near, Far;
  };
  for (const Row& row : {Row{nearField, 7, 3}, Row{farField, 3, 7}, Row{otherField, 3, 2}}) {
    EXPECT_EQ(row.Field->NearBus, row.Near);
    EXPECT_EQ(row.Field->FarBus, row.Far);
  }
  EXPECT_EQ(busField->DeviceNumber, 7);
  EXPECT_EQ(line->FromBus, 3);
  EXPECT_EQ(line->ToBus, 7);
}

}  // namespace
}  // namespace ky::caseview_test
