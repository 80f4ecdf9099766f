// The AC branch symbols of a case: linking by their keys in either orientation and records.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "oneline/Polyline.h"
#include "network/buses/Bus.h"
#include "objects/FieldTypeTable.h"
#include "oneline/OnelineRecord.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceFields.h"
#include "network/events/TimedEvent.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "support/TestCaptions.h"
#include "ui/MessageSink.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// The fixture holds two 138 kV buses, numbers 1 and 2, joined by one line of circuit "1", and a
// window made for that case. Several tests insert a second branch "2" between the same buses, so
// the circuit ID alone decides which branch a symbol finds. GoogleTest builds a new fixture for
// each test, so changed statuses, modes and voltages do not carry over.
class CaseBranchSymbol : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    // Bus number n is kept at index n - 1. Both buses must exist before the line, whose
    // constructor takes their pointers.
    for (int number : {1, 2})
      buses_[number - 1] = ps_.GetBus(
          ps_.InsertBus(new TBus(&ps_, "B" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0),
                        true));
    line_ = new TTRLine(buses_[0], buses_[1], "1", 1, KyBranchDeviceLine);
    line_->SetX(0.1);
    // A failure here leaves SetUp at once with window_ still null; GoogleTest then skips the test
    // body, so no test uses the null window.
    ASSERT_TRUE(ps_.InsertBranch(line_));
    window_ = std::make_unique<TCaseWindow>(&ps_);
  }

  // Members are destroyed in reverse order, so the window goes before the case whose address it
  // was given. Keep ps_ declared first.
  TPowerSystem ps_{"Branches"};
  TBus* buses_[2] = {};
  // Borrowed pointer: once the line is inserted, the tests change it but never delete it.
  TTRLine* line_ = nullptr;
  std::unique_ptr<TCaseWindow> window_;
};

TEST_F(CaseBranchSymbol, LinksByKeysInEitherOrientation) {
  TACTransmissionLineObject forward(window_.get(), 0.0, 0.0, 1, 2, "1");
  // Swapped buses and a trailing blank in the circuit must still lead to the same branch.
  TACTransmissionLineObject reversed(window_.get(), 0.0, 0.0, 2, 1, "1 ");
  // The bus pair exists but has no circuit "2", so matching the buses alone must not be enough.
  TACTransmissionLineObject otherCircuit(window_.get(), 0.0, 0.0, 1, 2, "2");
  EXPECT_TRUE(forward.LinkObject());
  EXPECT_EQ(forward.GetLinkedObject(), line_);
  EXPECT_TRUE(reversed.LinkObject());
  EXPECT_EQ(reversed.GetLinkedObject(), line_);
  EXPECT_FALSE(otherCircuit.LinkObject());
  // The breaker takes its from bus last: 2, 1 puts it at the from end of the line, and 1, 2 at the
  // to end.
  TCBObject breaker(window_.get(), KyObjectModeIdle, 0.0, 0.0, 1.0, 1, "1", 2, 1);
  EXPECT_TRUE(breaker.LinkObject());
  EXPECT_EQ(breaker.GetLinkedObject(), line_);
}

TEST_F(CaseBranchSymbol, EachClassRoundTripsUnderItsCode) {
  TACTransmissionLineObject line(window_.get(), 0.0, 0.0, 1, 2, "1");
  TTransformerObject transformer(window_.get(), 0.0, 0.0, 1, 2, "1");
  TSeriesCapacitorObject capacitor(window_.get(), 0.0, 0.0, 1, 2, "1");
  TCBObject breaker(window_.get(), KyObjectModeIdle, 3.0, 4.0, 1.0, 1, "1", 2, 1);
  // Pointers to the common base let the four classes share one loop. The numbers are the codes
  // expected at the head of the records, so a changed code fails here.
  const std::pair<TBranchObject*, std::int16_t> cases[] = {
      {&line, 10163}, {&transformer, 10167}, {&capacitor, 10215}, {&breaker, 10170}};
  for (const auto& [object, expected] : cases) {
    std::int16_t code = 0;
    auto read = casesymbols_test::WriteAndReadBack(*window_, *object, code);
    EXPECT_EQ(code, expected) << object->Class().ClassName();
    ASSERT_NE(read, nullptr) << code;
    // Comparing the class first is what makes the static_cast below valid.
    ASSERT_EQ(&read->Class(), &object->Class()) << code;
    auto& back = static_cast<TBranchObject&>(*read);
    EXPECT_EQ(back.FromBus, object->FromBus);
    EXPECT_EQ(back.ToBus, object->ToBus);
    EXPECT_EQ(back.Circuit, object->Circuit);
    // The written symbols were never linked, so the copy has to find the branch by its keys.
    // Transformer and capacitor symbols link here too, although line_ is a line device.
    EXPECT_TRUE(back.LinkObject()) << code;
  }
}

// Stands in for the main form. It copies the numbers out of the event because the event is
// destroyed when the call returns. Refreshed keeps the value of the latest call, not a history.
class TRecordingBranchEvents : public IKyFieldCaseEvents {
 public:
  void SendEventToMainForm(std::unique_ptr<TEvent> event, bool refresh) override {
    Actions.push_back(event->Action);
    Kinds.push_back(event->Kind);
    Refreshed = refresh;
  }
  std::vector<int> Actions;
  std::vector<int> Kinds;
  bool Refreshed = false;
};

TEST_F(CaseBranchSymbol, BreakerStateFollowsStatusAndEnd) {
  TCBObject forward(window_.get(), KyObjectModeIdle, 0.0, 0.0, 1.0, 1, "1", 2, 1);
  TCBObject reversed(window_.get(), KyObjectModeIdle, 0.0, 0.0, 1.0, 1, "1", 1, 2);
  ASSERT_TRUE(forward.LinkObject());
  ASSERT_TRUE(reversed.LinkObject());
  EXPECT_FALSE(forward.AtToEnd);
  EXPECT_TRUE(reversed.AtToEnd);
  // Status: forward in service, reversed in service.
  const std::tuple<std::uint8_t, bool, bool> rows[] = {{0, false, false}, {1, true, true}, {2, true, false},
                                                       {3, false, true}};
  // Statuses 0 and 1 open and close both ends. Status 2 leaves the from end in service and 3 the
  // to end, so for 2 the forward breaker answers true and the reversed one false.
  for (const auto& [status, wantForward, wantReversed] : rows) {
    line_->SetStatus(status);
    EXPECT_EQ(forward.IsInService(), wantForward) << int(status);
    EXPECT_EQ(reversed.IsInService(), wantReversed) << int(status);
  }
  TCBObject unlinked(window_.get(), KyObjectModeIdle, 0.0, 0.0, 1.0, 1, "9", 2, 1);
  EXPECT_FALSE(unlinked.LinkObject());
  // With no branch to ask, a breaker counts as in service.
  EXPECT_TRUE(unlinked.IsInService());

  // A reversed breaker keeps its end through its record.
  std::int16_t code = 0;
  auto read = casesymbols_test::WriteAndReadBack(*window_, reversed, code);
  ASSERT_NE(read, nullptr);
  auto* back = dynamic_cast<TCBObject*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->AtToEnd);
  // The line itself runs from bus 1 to bus 2. The symbol keeps its own swapped order, and that
  // order places it at the to end.
  EXPECT_EQ(back->FromBus, 2);
}

TEST_F(CaseBranchSymbol, BreakerClicksSendOpenAndCloseEvents) {
  TRecordingBranchEvents events;
  // The handler is shared by the whole program and points at a local object here, so the previous
  // one is put back before the test ends.
  IKyFieldCaseEvents* before = SetFieldCaseEvents(&events);
  TCBObject breaker(window_.get(), KyObjectModeIdle, 0.0, 0.0, 1.0, 1, "1", 2, 1);
  ASSERT_TRUE(breaker.LinkObject());
  // Edit mode takes no clicks.
  EXPECT_FALSE(breaker.RunModeClick());
  window_->SetMode(KyOnelineRunMode);
  // The recorder notes events without acting on them, so the line's status never changes by itself
  // and is set by hand before the clicks.
  line_->SetStatus(1);
  EXPECT_TRUE(breaker.RunModeClick());
  line_->SetStatus(0);
  EXPECT_TRUE(breaker.RunModeClick());
  // An open breaker with a return time above 0 stays open.
  line_->SetReturnTime(5.0);
  EXPECT_FALSE(breaker.RunModeClick());
  ps_.SetModelMode(KyModelModeBaseCase, false);
  // The return time goes back to 0 so that the base case mode alone can explain the refused click.
  line_->SetReturnTime(0.0);
  EXPECT_FALSE(breaker.RunModeClick());
  ps_.SetModelMode(KyModelModePresent, false);
  SetFieldCaseEvents(before);
  // Five clicks were made but two were accepted: the one on the closed breaker sent action 49,
  // then the one on the open breaker sent 14. The refused clicks must leave no event behind.
  EXPECT_EQ(events.Actions, (std::vector<int>{49, 14}));
  EXPECT_EQ(events.Kinds, (std::vector<int>{6, 6}));
  EXPECT_TRUE(events.Refreshed);
}

TEST_F(CaseBranchSymbol, BreakerMovedOntoAnotherBranchAsksToSwitchIt) {
  // Parallel to line_ and between the same buses, so a move from one to the other changes the
  // circuit.
  auto* second = new TTRLine(buses_[0], buses_[1], "2", 1, KyBranchDeviceLine);
  second->SetX(0.2);
  ASSERT_TRUE(ps_.InsertBranch(second));
  // The line symbols of circuits 1 (y 0) and 2 (y 5) from x 0 to x 10.
  casesymbols_test::AddLineSymbol(*window_, 0.0, "1");
  casesymbols_test::AddLineSymbol(*window_, 5.0, "2");
  // One row: where the breaker is placed, what the user answers, whether a question is expected
  // and which branch it must be linked to afterwards.
  struct Case {
    double y;
    int answer;
    bool asked;
    const TTRLine* linked;
  };
  const Case cases[] = {
      {0, KyResultYes, false, line_},  // on its own branch
      {5, KyResultYes, true, second},
      {5, KyResultNo, true, line_},
      {5, KyResultNoToAll, true, line_},
      // Without a user the question answers Yes.
      {5, casesymbols_test::kNoUser, false, second},
  };
  test::TProgramCaptions captions;
  IKyMessageSink* before = GetKyMessageSink();
  for (const Case& c : cases) {
    // The No to all answer sets this program-wide flag, which would silence the question in the
    // row after it.
    SetIgnoreOverlappingObject(false);
    casesymbols_test::TAnsweringSink sink(c.answer);
    // With no sink installed nothing can be counted, so the last row expects zero questions and
    // still a move to the second branch.
    SetKyMessageSink(c.answer == casesymbols_test::kNoUser ? nullptr : &sink);
    // Kept at the to end of circuit 1.
    TCBObject breaker(window_.get(), KyObjectModeIdle, 5.0, c.y, 1.0, 1, "1", 1, 2);
    ASSERT_TRUE(breaker.LinkObject());
    breaker.VerifyOverlappingObject();
    SCOPED_TRACE(testing::Message() << "y " << c.y << " answer " << c.answer);
    EXPECT_EQ(sink.Questions, c.asked ? 1 : 0);
    EXPECT_EQ(breaker.GetLinkedObject(), c.linked);
    // The ID is compared without its blanks, so padding does not matter.
    EXPECT_EQ(TrimBlankView(breaker.Circuit), c.linked == second ? "2" : "1");
    // No and No to all both stop further checks for this breaker. The next line shows that No to
    // all alone also sets the program-wide flag.
    EXPECT_EQ(breaker.SkipOverlapCheck, c.asked && c.answer != KyResultYes);
    EXPECT_EQ(IgnoreOverlappingObject(), c.answer == KyResultNoToAll);
    if (c.asked && c.answer == KyResultYes) {
      // The breaker was built at the to end, with bus 2 as its from bus. After the move its from
      // bus is 1, so the move sets the end anew and does not carry the old one over.
      EXPECT_EQ(breaker.FromBus, 1);
      EXPECT_EQ(breaker.ToBus, 2);
      // The question also lands in the message list, and it names the branch the breaker is
      // leaving, circuit 1.
      const std::string asked = GeneralMessageList().GetLastMessage(false);
      EXPECT_NE(asked.find("Move the circuit breaker of branch from bus 1 to bus 2 circuit 1"), std::string::npos)
          << asked;
    }
  }
  SetIgnoreOverlappingObject(false);
  // The sink last installed was a loop local or null, so the earlier one has to return before
  // other tests report messages.
  SetKyMessageSink(before);
}

TEST_F(CaseBranchSymbol, LineDeviceTypeTextAndPastedLinesOfOneVertex) {
  const auto deviceType = static_cast<std::uint16_t>(*FindFieldTypeByVariableName("BranchDeviceType"));
  TACTransmissionLineObject unlinked(window_.get(), 0.0, 0.0, 1, 2, "9");
  // The result is ignored on purpose: no circuit "9" exists, and the next line checks the text a
  // symbol gives without a branch.
  unlinked.LinkObject();
  EXPECT_EQ(unlinked.SGGetField(deviceType, 0, 0, 0), "Line");
  TACTransmissionLineObject linked(window_.get(), 0.0, 0.0, 1, 2, "1");
  ASSERT_TRUE(linked.LinkObject());
  // Once linked, the symbol must answer with the branch's own text and not with its fixed word.
  EXPECT_EQ(linked.SGGetField(deviceType, 0, 0, 0), line_->SGGetField(deviceType, 0, 0, 0));

  // A paste keeps a line of two vertices and refuses one of a single vertex.
  linked.GetLineBody()->AddPoint(0, 0);
  EXPECT_FALSE(linked.ValidateNewObject());
  linked.GetLineBody()->AddPoint(5, 0);
  EXPECT_TRUE(linked.ValidateNewObject());
}

TEST_F(CaseBranchSymbol, TransformerStyleSidesAndRegulation) {
  // A transformer in parallel with line_, under circuit "2", so the symbols below cannot link to
  // the line by mistake.
  auto* xf = new TTRLine(buses_[0], buses_[1], "2", 1, KyBranchDeviceTransformer);
  xf->SetX(0.1);
  ASSERT_TRUE(ps_.InsertBranch(xf));
  xf->SetXFType(KyXFTypeLTC);
  xf->SetXFData(std::make_unique<TXFormer>(KyXFTypeLTC, xf, nullptr, 0.9, 1.1, 0.95, 1.05, 0.0125, 0.0F, 0.0F));
  xf->XFData()->SetXFAuto(KyXFAutoNo);
  buses_[1]->SetNomVolt(69.0F);  // from 138 kV to 69 kV
  TTransformerObject fromHigh(window_.get(), 0.0, 0.0, 1, 2, "2");
  TTransformerObject fromLow(window_.get(), 0.0, 0.0, 2, 1, "2");
  TTransformerObject unlinked(window_.get(), 0.0, 0.0, 1, 2, "7");
  ASSERT_TRUE(fromHigh.LinkObject());
  ASSERT_TRUE(fromLow.LinkObject());
  unlinked.LinkObject();
  // The mode tells which side the symbol's from end is on: 0 for the higher voltage, 1 for the
  // lower, 2 when there is no branch to compare.
  EXPECT_EQ(fromHigh.GetSideColorMode(), 0);
  EXPECT_EQ(fromLow.GetSideColorMode(), 1);
  EXPECT_EQ(unlinked.GetSideColorMode(), 2);
  // Starts false so that the true expected below must come from the call. The second call then has
  // to turn it back to false.
  bool atFrom = false;
  const int plain = fromHigh.GetSymbolStyle(atFrom);
  EXPECT_TRUE(atFrom);
  fromLow.GetSymbolStyle(atFrom);
  EXPECT_FALSE(atFrom);
  EXPECT_NE(plain, 3);
  // Style 3 follows the transformer type at the time of the call, with no new link. Regulation
  // follows the automatic control setting instead, so the phase shifter does not regulate until
  // that is switched on.
  xf->SetXFType(KyXFTypePhase);
  EXPECT_EQ(fromHigh.GetSymbolStyle(atFrom), 3);
  EXPECT_FALSE(fromHigh.IsRegulating());
  xf->XFData()->SetXFAuto(KyXFAutoYes);
  EXPECT_TRUE(fromHigh.IsRegulating());
  EXPECT_FALSE(unlinked.IsRegulating());
}

TEST_F(CaseBranchSymbol, ALinkedLineStartsAtTheBusItsFirstVertexIsDrawnAt) {
  // Bus 1's bar at x 0-20, bus 2's at 40-60; the transformer's record runs from bus 1 to 2.
  for (int number : {1, 2}) {
    auto* bar = window_->AddObject(std::make_unique<TBusObject>(window_.get(), KyObjectModeIdle, number,
                                                                40.0 * (number - 1), 10.0, 1, 20, 1, 1, 0));
    bar->LinkObject();
  }
  auto* xf = new TTRLine(buses_[0], buses_[1], "2", 1, KyBranchDeviceTransformer);
  xf->SetX(0.1);
  ASSERT_TRUE(ps_.InsertBranch(xf));
  // Start is the number of the bus at the first vertex. The other bus is buses_[2 - Start]: Start
  // 1 gives index 1, which is bus 2, and Start 2 gives index 0, which is bus 1.
  struct Row {
    const char* Name;
    double StartX, EndX;
    int Start;
    bool FromAtStart;
  };
  for (const Row& row : {Row{"drawn from bus 1", 5, 45, 1, true}, Row{"drawn from bus 2", 45, 5, 2, false}}) {
    SCOPED_TRACE(row.Name);
    // The keys are 1, 2 in both rows, so the order of the drawn points is the sole difference.
    TTransformerObject symbol(window_.get(), 0.0, 0.0, 1, 2, "2");
    // The vertices must be in place before LinkObject, because linking decides from them which bus
    // becomes the from end. x 5 lies within bus 1's bar and x 45 within bus 2's.
    symbol.GetLineBody()->AddPoint(row.StartX, 10);
    symbol.GetLineBody()->AddPoint(row.EndX, 10);
    ASSERT_TRUE(symbol.LinkObject());
    EXPECT_EQ(symbol.FromBusRef, buses_[row.Start - 1]);
    EXPECT_EQ(symbol.ToBusRef, buses_[2 - row.Start]);
    // Preset to the wrong answer, so the check passes only if GetSymbolStyle writes the flag.
    bool atFrom = !row.FromAtStart;
    symbol.GetSymbolStyle(atFrom);
    EXPECT_EQ(atFrom, row.FromAtStart);
    // The go-to hint of each end names the bus drawn there (then its substation and area).
    for (const int end : {0, 1}) {
      const TBus* bus = end == 0 ? buses_[row.Start - 1] : buses_[2 - row.Start];
      // rfind with position 0 returns 0 exactly when the text begins with the given prefix; what
      // follows the bus is left unchecked.
      EXPECT_EQ(symbol.GetEndDescription(end).rfind(WideToUTF8(bus->Class().objectNamePretty()) + ": " + bus->whoAmI(6, 0), 0),
                0U)
          << symbol.GetEndDescription(end);
    }
  }
}

TEST_F(CaseBranchSymbol, SeriesCapacitorWidthRoundTripsAtEveryFormat) {
  TSeriesCapacitorObject capacitor(window_.get(), 0.0, 0.0, 1, 2, "1");
  capacitor.SetScaledWidth(0.4);
  // The stored width is read back instead of assuming 0.4, since the setter may scale its
  // argument.
  const double width = capacitor.Width;
  for (const int index : {71, 72, KyOnelineCurrentFormatIndex}) {
    std::int16_t code = 0;
    auto read = casesymbols_test::WriteAndReadBack(*window_, capacitor, code, index);
    ASSERT_NE(read, nullptr) << index;
    auto* back = dynamic_cast<TSeriesCapacitorObject*>(read.get());
    ASSERT_NE(back, nullptr) << index;
    EXPECT_DOUBLE_EQ(back->Width, width) << index;
    EXPECT_DOUBLE_EQ(capacitor.Width, width) << "the symbol keeps its width after writing at " << index;
  }
  // The text form doubles the width of symbols from records older than 2005-10-18 only.
  const std::pair<std::int32_t, double> texts[] = {{OnelineVersionFromDate(2005, 10, 17), 2 * width},
                                                   {OnelineVersionFromDate(2005, 10, 18), width}};
  for (const auto& [version, written] : texts) {
    capacitor.VersionCode = version;
    std::vector<std::string> lines;
    capacitor.WriteText(lines);
    const std::string expected = OnelineTextLine("WIDTH: ", FormatRealWithDecimalsDot(9, 3, written));
    // The count must be exactly 1: a missing line and a doubled one both fail.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1) << version;
    EXPECT_DOUBLE_EQ(capacitor.Width, width);
  }
  // Line for line the older text is the newer one of a symbol twice as wide.
  std::vector<std::string> older, wider;
  capacitor.VersionCode = OnelineVersionFromDate(2005, 10, 17);
  capacitor.WriteText(older);
  capacitor.VersionCode = OnelineVersionFromDate(2005, 10, 18);
  // Newer text at twice the width must equal older text at the plain width, which shows that the
  // version changes nothing else in the text.
  capacitor.Width = 2 * width;
  capacitor.WriteText(wider);
  capacitor.Width = width;
  EXPECT_EQ(older, wider);
  // Bypass and reactor answers come from the branch.
  ASSERT_TRUE(capacitor.LinkObject());
  EXPECT_TRUE(capacitor.IsNotBypassed());
  // The fixture's reactance of 0.1 is positive, which makes the branch a reactor. At -0.05 below
  // it is none, and the symbol reports this without being linked again.
  EXPECT_TRUE(capacitor.IsReactor());
  line_->SetNotBypassed(false);
  line_->SetX(-0.05);
  EXPECT_FALSE(capacitor.IsNotBypassed());
  EXPECT_FALSE(capacitor.IsReactor());
}

}  // namespace
}  // namespace ky
