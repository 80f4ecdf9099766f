// The SUBDATA blocks of multi-terminal DC records: written blocks read back, the line rules
// of the reader and the bad lines it reports.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "network/dc/DCTestCase.h"
#include "objects/BasicObj.h"
#include "objects/SubDataLineSource.h"
#include "options/EnvironmentOptions.h"

namespace ky {
namespace mtdc_subdata_test {

// The key identifier style of written files, for its lifetime.
class TKeyStyle {
 public:
  // The member initializer reads the style in force before the body overwrites it, so the guard
  // has to be a named object that lives as long as the writing does.
  explicit TKeyStyle(int style) : saved_(KeyIdentifierChoice.load()) { KeyIdentifierChoice = style; }
  ~TKeyStyle() { KeyIdentifierChoice = saved_; }
  TKeyStyle(const TKeyStyle&) = delete;
  TKeyStyle& operator=(const TKeyStyle&) = delete;

 private:
  // The style found at construction. Nested guards unwind in reverse order, which brings the
  // outermost value back last; copying is deleted because a second owner would restore it twice.
  int saved_;
};

class MTDCSubDataTest : public test::DCCaseTest {
 protected:
  // Reads the lines (after the opening line) into the record's block of the class.
  bool ReadBlock(TMultiTerminalDC& record, const TKyObjectClass& cls,
                 const std::vector<std::string>& lines, char delimiter = ' ') {
    // The result tells whether the closing line was reached, while faults in single lines show up
    // just in log_. Tests therefore check both.
    TSubDataLineList source(lines);
    return record.ReadSubData(cls, source, delimiter, &log_);
  }

  // The block written, then read into the record (its opening line left out).
  void RoundTrip(TMultiTerminalDC& from, TMultiTerminalDC& to, const TKyObjectClass& cls,
                 char delimiter) {
    // The 3 is the indent: the opening and closing lines checked below start with three blanks.
    std::vector<std::string> lines = from.WriteSubData(cls, delimiter, 3);
    // An ASSERT in a helper leaves just this helper, not the calling test. It is fatal here
    // because front, back and erase on an empty vector would be undefined.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "   <SUBDATA " + cls.objectName() + ">");
    EXPECT_EQ(lines.back(), "   </SUBDATA>");
    // The closing line stays in the list, since the reader answers false when the input ends
    // without it.
    lines.erase(lines.begin());
    EXPECT_TRUE(ReadBlock(to, cls, lines, delimiter));
  }
};

TEST_F(MTDCSubDataTest, WrittenBlocksReadBackInBothDelimitersAndKeyStyles) {
  TMultiTerminalDC* source = TwoTerminalRecord();
  // The values set here differ from one another, so that a field lost or swapped between writer
  // and reader shows up in the comparisons below.
  rectifier_->SetAngle(15.0 * M_PI / 180);
  rectifier_->SetDCCurrent(1.2345);
  rectifier_->SetPQ(2.5, 0.75);
  rectifier_->SetMargin(0.15);
  rectifier_->SetModeSwitchVoltageOwn(0);
  inverter_->SetPQ(-2.4, 0.5);
  source->FindDCBus(2)->SetGroundResistance(0.25);
  for (const int style : {KyKeyIdentifierPrimary, KyKeyIdentifierSecondary}) {
    for (const char delimiter : {' ', ','}) {
      SCOPED_TRACE(std::to_string(style) + delimiter);
      const TKeyStyle keys(style);
      // Each pass reads into a fresh record, so the parts counted below come from the blocks and
      // not from an earlier pass.
      TMultiTerminalDC* target = test::AddRecord(ps_, KyMTDCModeBlocked, 0, 9);
      for (const TKyObjectClass* cls : TMultiTerminalDC::StaticClass().GetSubDataClasses())
        RoundTrip(*source, *target, *cls, delimiter);
      ASSERT_EQ(target->Buses().Count(), 2);
      ASSERT_EQ(target->Converters().Count(), 2);
      ASSERT_EQ(target->Lines().Count(), 1);
      EXPECT_EQ(target->Buses().GetItem(1)->GetACBus(), ps_.GetBusByNumber(2));
      EXPECT_EQ(target->Buses().GetItem(1)->GetGroundResistance(), 0.25);
      const TMTDCConverter* back = target->Converters().GetItem(0);
      EXPECT_NEAR(back->GetAngle(), 15.0 * M_PI / 180, 1e-9);
      EXPECT_NEAR(back->GetDCCurrent(), 1.2345, 1e-9);
      EXPECT_NEAR(back->GetP(), 2.5, 1e-9);
      EXPECT_NEAR(back->GetQ(), 0.75, 1e-9);
      EXPECT_NEAR(back->GetMargin(), 0.15, 1e-7);
      EXPECT_EQ(back->GetACBus(), ps_.GetBusByNumber(1));
      const TMTDCConverter* inverter = target->Converters().GetItem(1);
      EXPECT_EQ(inverter->GetType(), KyMTDCInverter);
      EXPECT_EQ(inverter->GetMargin(), 0);  // written as "" and read as 0
      EXPECT_DOUBLE_EQ(inverter->GetScheduledVoltage(), 500);
      EXPECT_EQ(target->Lines().GetItem(0)->GetR(), 10);
      // The log is not cleared between passes, so a message from any of the four style and
      // delimiter combinations fails here.
      EXPECT_TRUE(log_.lines.empty());
      // Frees the number and the connections of the target before the next pass adds a record with
      // the same arguments.
      ps_.DeleteMTDC(target);
    }
  }
}

TEST_F(MTDCSubDataTest, LineRulesOfTheReader) {
  TMultiTerminalDC* record = TwoTerminalRecord();
  TBus* alpha = Bus(7);
  alpha->SetName("ALPHA");
  // Name and voltage together must give the text ALPHA_138 used in the line below; with another kV
  // the look-up would have nothing to match.
  alpha->SetNomVolt(138);
  // A block replaces the former parts; an AC bus may be named by its name and kV.
  ASSERT_TRUE(ReadBlock(*record, TMTDCBus::StaticClass(),
                        {"5 \"Fifth bus name\" ALPHA_138 0.5 480 1 1 1", "</SUBDATA>"}));
  ASSERT_EQ(record->Buses().Count(), 1);
  const TMTDCBus* bus = record->Buses().GetItem(0);
  EXPECT_EQ(bus->GetNumber(), 5);
  // The quoted name has 14 characters, and the first eight, blank included, are kept.
  EXPECT_EQ(bus->GetName(), "Fifth bu");
  EXPECT_EQ(bus->GetACBus(), alpha);
  EXPECT_EQ(bus->GetBaseVoltage(), 1.0);

  // A converter's 24 values over three lines are one converter; a 25th is its mode switch
  // voltage.
  ASSERT_TRUE(ReadBlock(*record, TMTDCConverter::StaticClass(),
                        {"7 2 230 15 90 5 0 6.2 1 1 1 1.1 0.9",
                         "0.00625 1000 0.5 \"\" \"Rect\" 2000 \"Closed\"",
                         "0 1200 250 75 410", "</SUBDATA>"}));
  // The three lines hold 13 + 7 + 5 = 25 values, so the reader has to carry on across line ends
  // until a converter is full. Value 17 is the empty margin, and value 25, the 410, is the mode
  // switch voltage.
  ASSERT_EQ(record->Converters().Count(), 1);
  const TMTDCConverter* c = record->Converters().GetItem(0);
  EXPECT_EQ(c->GetACBus(), alpha);
  EXPECT_EQ(c->GetMargin(), 0);
  EXPECT_EQ(c->GetParticipationFactor(), 0.5);
  // Value 22 is in amperes and the field in kA: 1200 becomes 1.2. The MW value after it is divided
  // by the display base in the same way.
  EXPECT_NEAR(c->GetDCCurrent(), 1.2, 1e-12);
  EXPECT_NEAR(c->GetP(), 250 / GetDisplaySBase(), 1e-12);
  EXPECT_EQ(c->GetModeSwitchVoltageOwn(), 410);
  EXPECT_EQ(c->GetCode(), 0);

  // A DC line to bus -5 joins DC bus 5; an empty circuit is "1"; the record's status.
  record->SetStatusValue(0);
  // The status must be 0 before this read, because the line itself has no status value and comes
  // out open. DC bus 1 went away with the bus block read first, yet the line is kept without a
  // message.
  ASSERT_TRUE(ReadBlock(*record, TMTDCLine::StaticClass(), {"1 -5 \"\" 2.5 0.1", "</SUBDATA>"}));
  ASSERT_EQ(record->Lines().Count(), 1);
  const TMTDCLine* line = record->Lines().GetItem(0);
  EXPECT_EQ(line->GetToBusNumber(), 5);
  EXPECT_EQ(line->GetCircuit(), '1');
  EXPECT_TRUE(line->IsOpen());
  EXPECT_EQ(line->GetMeteredEnd(), 1);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(MTDCSubDataTest, BadLinesAreReportedAndSkipped) {
  TMultiTerminalDC* record = TwoTerminalRecord();
  struct Row {
    const TKyObjectClass* cls;
    std::vector<std::string> lines;
    int parts;
    const char* logged;
  };
  // A complete converter of 24 values. The row with bus 99 swaps its first character, and the last
  // row lets three stray values follow it, which start a second converter that never fills up.
  const std::string converter = "1 2 230 15 90 5 0 6.2 1 1 1 1.1 0.9 0.00625 1000 0 0 R 0 C 0 0 0 0";
  // In the first row the 7-value line is too short and the x is no number, but the third line is
  // still read, hence one part. A bad line costs that line and not the block.
  const Row rows[] = {
      {&TMTDCBus::StaticClass(), {"1 DC 1 0 500 1 1", "2 DC 2 x 500 1 1 1", "3 DC 0 0 0 1 1 1"}, 1,
       "doesnothave"},
      {&TMTDCBus::StaticClass(), {"2 DC 2 x 500 1 1 1"}, 0, "hasaninvalid"},
      {&TMTDCLine::StaticClass(), {"1 2 1 abc 0", "1 2"}, 0, "hasaninvalid"},
      {&TMTDCConverter::StaticClass(), {"99" + converter.substr(1)}, 0, "Bus not found in MTDCConverter"},
      {&TMTDCConverter::StaticClass(), {converter, "1 2 3"}, 1, "doesnothave"},
  };
  for (const Row& row : rows) {
    // Several rows expect the same message text, so a leftover from the previous row would let a
    // silent reader pass.
    log_.lines.clear();
    std::vector<std::string> lines = row.lines;
    lines.push_back("</SUBDATA>");
    EXPECT_TRUE(ReadBlock(*record, *row.cls, lines)) << row.logged;
    // The classes are told apart by address, which works as StaticClass hands out one object per
    // class.
    const int parts = row.cls == &TMTDCBus::StaticClass()        ? record->Buses().Count()
                      : row.cls == &TMTDCConverter::StaticClass() ? record->Converters().Count()
                                                                  : record->Lines().Count();
    EXPECT_EQ(parts, row.parts) << row.logged;
    EXPECT_TRUE(log_.Has(row.logged)) << row.logged;
  }
  // The end of the input inside a block.
  EXPECT_FALSE(ReadBlock(*record, TMTDCLine::StaticClass(), {"1 2 1 1 0"}));
  // Input that ends early makes the answer false, but the line read before the end stays in the
  // record: the count was 0 after the rows above.
  EXPECT_EQ(record->Lines().Count(), 1);
  // Another class reads nothing.
  EXPECT_FALSE(ReadBlock(*record, TDCLine::StaticClass(), {"</SUBDATA>"}));
  // A class that is no part of the record is refused even with a proper closing line, and writing
  // it gives no lines at all, not an empty block.
  EXPECT_TRUE(record->WriteSubData(TDCLine::StaticClass(), ' ', 3).empty());
}

}  // namespace mtdc_subdata_test
}  // namespace ky
