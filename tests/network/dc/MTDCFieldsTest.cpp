// The field protocol of multi-terminal DC records and their parts: values and texts,
// entries with their rules, toggles, entry levels and the field lists.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "network/dc/DCTestCase.h"
#include "network/dc/MTDCFieldIds.h"
#include "network/groups/Zone.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {
namespace mtdc_fields_test {

namespace f = mtdcfield;

// Drives multi-terminal DC records and their parts through the generic field calls: text goes in
// by field id and location, and the result is read back through the members or as a shown value or
// text. Each test starts from a new two-terminal record with a spare DC bus. Refusals and
// corrections are counted in a message list shared by the whole program, so setup empties it and
// turns messages on. Within a test the entries build on each other, and their order matters. The
// last test asks the classes alone for their field lists.
class MTDCFieldsTest : public test::DCCaseTest {
 protected:
  void SetUp() override {
    // The base setup comes first so that the log is already being recorded when the record is
    // built; TwoTerminalRecord also fills rectifier_ and inverter_.
    DCCaseTest::SetUp();
    record_ = TwoTerminalRecord();
    // The third DC bus has no AC bus, which gives the tests a part whose AC side is empty.
    test::AddDCBus(*record_, 3, nullptr);
    GeneralMessageList().Clear();
    // The switch changes results as well as messages: with it on, a control bus without a
    // converter is refused, with it off it is taken.
    SetShowPutDataMessages(true);
  }

  double Value(const TKyObject& o, std::uint16_t field, int location = 0) {
    bool valid = false;
    const double v = static_cast<double>(o.SGGetValue(field, location, 0, valid));
    // An invalid value is reported as a failure, but the number is still returned and the test
    // goes on.
    EXPECT_TRUE(valid) << field << ":" << location;
    return v;
  }

  TMultiTerminalDC* record_ = nullptr;
};

TEST_F(MTDCFieldsTest, RecordValuesAndTexts) {
  rectifier_->SetDCCurrent(1.2);
  inverter_->SetDCCurrent(-1.2);
  rectifier_->SetPQ(2.5, 0.5);
  inverter_->SetPQ(-2.4, 0.25);
  struct Row {
    std::uint16_t field;
    int location;
    double expected;
  };
  // Powers are kept per unit and shown times this base, so the expected values are built from it
  // and hold for whatever base is set.
  const double base = GetDisplaySBase();
  // One field id covers several values, chosen by location: the count field gives converters at 0,
  // DC buses at 1 and lines at 2. For power, location 0 is the rectifier's P and location 3 the
  // inverter's Q.
  for (const Row& r : {Row{f::MTDCCount, 0, 2}, Row{f::MTDCCount, 1, 3}, Row{f::MTDCCount, 2, 1},
                       Row{f::MTDCConvIDC, 0, 1200}, Row{f::MTDCConvPQ, 0, 2.5 * base},
                       Row{f::MTDCConvPQ, 3, 0.25 * base}, Row{f::MTDCNum, 0, 1}})
    EXPECT_NEAR(Value(*record_, r.field, r.location), r.expected, 1e-9) << r.field;
  EXPECT_EQ(record_->SGGetField(f::MTDCMode, 0, 0, 0), "Power (MW)");
  EXPECT_EQ(record_->SGGetField(f::MTDCStatus, 0, 0, 0), "Closed");
  EXPECT_EQ(record_->SGGetField(f::MTDCControlBus, 0, 0, 0), ps_.GetBusByNumber(2)->whoAmI(2, 0));
  const std::string flow = record_->SGGetField(f::BusPout, 131, 0, 0);
  // Searching backwards from position 0 can match only there, so this tests that the text starts
  // with the phrase.
  EXPECT_EQ(flow.rfind(" INTO MTDC Network       ", 0), 0u);
  EXPECT_NE(flow.find(" (MTDC Conv. Terminal)"), std::string::npos);

  // The difference view compares with the base-case snapshot.
  TBCMTDCRecord snapshot;
  snapshot.Mode = KyMTDCModeBlocked;
  snapshot.Status = 0;
  record_->SetBaseCaseRecord(&snapshot);
  ps_.SetModelMode(KyModelModeDifference, false);
  // The present value stands before the bar and the snapshot's after it. Open is padded to the six
  // characters of Closed.
  EXPECT_EQ(record_->SGGetField(f::MTDCMode, 0, 0, 0), "Power (MW)|Blocked");
  EXPECT_EQ(record_->SGGetField(f::MTDCStatus, 0, 0, 0), "Closed|Open  ");
  ps_.SetModelMode(KyModelModeBaseCase, false);
  EXPECT_EQ(record_->SGGetField(f::MTDCStatus, 0, 0, 0), "Open  ");
  ps_.SetModelMode(KyModelModePresent, false);
  // The snapshot is a local of this test while the record lives on in the fixture, so it is taken
  // away before the test ends.
  record_->SetBaseCaseRecord(nullptr);
  record_->SetControlBus(nullptr);
  EXPECT_EQ(record_->SGGetField(f::MTDCControlBus, 0, 0, 0), "      0");
}

TEST_F(MTDCFieldsTest, EntriesFollowTheirRules) {
  // Starting from blocked makes the first row's change to power mode visible; the second row then
  // relies on power mode being left in place.
  record_->SetModeValue(KyMTDCModeBlocked);
  struct Row {
    const char* what;
    TKyObject* object;
    std::uint16_t field;
    int location;
    const char* text;
    // These getters capture the fixture, which a plain function pointer could not hold.
    std::function<double()> get;
    double expected;
    int messages;
  };
  const Row rows[] = {
      {"P into the mode of a blocked record", record_, f::MTDCMode, 0, " p",
       [this] { return double(record_->GetMode()); }, KyMTDCModePower, 0},
      {"x into the mode leaves it", record_, f::MTDCMode, 0, "x",
       [this] { return double(record_->GetMode()); }, KyMTDCModePower, 0},
      {"margin 1.5 gives 1", rectifier_, f::MTDCConvMargin, 0, "1.5",
       [this] { return rectifier_->GetMargin(); }, 1, 1},
      {"margin -0.2 gives 0", rectifier_, f::MTDCConvMargin, 0, "-0.2",
       [this] { return rectifier_->GetMargin(); }, 0, 1},
      {"2500 A is 2.5 kA", rectifier_, f::MTDCConvIDC, 0, "2500",
       [this] { return rectifier_->GetDCCurrent(); }, 2.5, 0},
      {"angle 10 degrees", rectifier_, f::MTDCConvAngMxMn, 0, "10",
       [this] { return Value(*rectifier_, f::MTDCConvAngMxMn, 0); }, 10, 0},
      {"a DC base at ratio 1 sets the AC base", rectifier_, f::MTDCConvDCBase, 0, "250",
       [this] { return rectifier_->GetBaseAC(); }, 250, 0},
      {"the setpoint sets both", rectifier_, f::MTDCConvSetVL, 0, "800",
       [this] { return rectifier_->GetSetpoint(false); }, 800, 0},
      {"ratio below 0.01 is 1", inverter_, f::MTDCConvXFRat, 0, "0",
       [this] { return inverter_->GetRatio(); }, 1, 0},
      {"P in the display unit", inverter_, f::MTDCConvPQ, 0, "-200",
       [this] { return inverter_->GetP() * GetDisplaySBase(); }, -200, 0},
      {"status O opens", inverter_, f::MTDCConvStatus, 0, "open",
       [this] { return double(inverter_->GetStatusValue()); }, 0, 0},
      {"type I", rectifier_, f::MTDCConvType, 0, "inv",
       [this] { return double(rectifier_->GetType() == KyMTDCInverter); }, 1, 0},
  };
  // The rows run in order on the same objects. The margin rows must come before the one that turns
  // the rectifier into an inverter, since an inverter takes no margin.
  for (const Row& r : rows) {
    GeneralMessageList().Clear();
    // True means that the field was handled, not that the text was accepted as it stood: an
    // ignored x and a corrected margin of 1.5 return it too.
    EXPECT_TRUE(r.object->PutData(r.field, r.text, r.location)) << r.what;
    EXPECT_NEAR(r.get(), r.expected, 1e-9) << r.what;
    EXPECT_EQ(GeneralMessageList().Count(), r.messages) << r.what;
  }
  // A DC base away from ratio 1 moves the ratio.
  inverter_->SetRatio(0.8);
  // With the ratio away from 1 the AC base is kept and the ratio gives way: 250 / 500 = 0.5.
  inverter_->SetBaseAC(500);
  ASSERT_TRUE(inverter_->PutData(f::MTDCConvDCBase, "250"));
  EXPECT_NEAR(inverter_->GetRatio(), 0.5, 1e-7);
  EXPECT_EQ(inverter_->GetBaseAC(), 500);
  // The inverter shows no margin and takes none.
  EXPECT_EQ(inverter_->SGGetField(f::MTDCConvMargin, 0, 8, 4), "");
  EXPECT_EQ(inverter_->EnterAuthorityLevel(f::MTDCConvMargin, 0), KyAuthorityNever);
  // The entry level depends on the location within a field: the tap field is a key at location 0
  // and editable at 2.
  EXPECT_EQ(rectifier_->EnterAuthorityLevel(f::MTDCConvTapVals, 0), KyAuthorityKeyField);
  EXPECT_EQ(rectifier_->EnterAuthorityLevel(f::MTDCConvTapVals, 2), KyAuthorityEditable);
}

TEST_F(MTDCFieldsTest, ControlBusEntries) {
  TBus* plain = Bus(9);
  // A bus without a converter of the record: refused with the message while messages show.
  ASSERT_TRUE(record_->PutData(f::MTDCControlBus, "9"));
  EXPECT_EQ(record_->GetControlBus(false), ps_.GetBusByNumber(2));
  EXPECT_EQ(GeneralMessageList().Count(), 1);
  {
    // Messages are off only while this object lives; the end of the block turns them on again for
    // the entries below.
    const TShowPutDataMessagesOff quiet;
    ASSERT_TRUE(record_->PutData(f::MTDCControlBus, "9"));
    EXPECT_EQ(record_->GetControlBus(false), plain);
    EXPECT_EQ(record_->GetControlBus(true), plain);
  }
  // The long identity text, the same form in which the field shows the bus, is accepted as an
  // entry, not just a number.
  ASSERT_TRUE(record_->PutData(f::MTDCControlBus, ps_.GetBusByNumber(1)->whoAmI(2, 0)));
  EXPECT_EQ(record_->GetControlBus(false), ps_.GetBusByNumber(1));
  ASSERT_TRUE(record_->PutData(f::MTDCControlBus, "no such bus"));
  EXPECT_EQ(record_->GetControlBus(false), ps_.GetBusByNumber(1));
  // Control has moved to bus 1, so the rectifier now shows Voltage, and the inverter, no longer in
  // control, shows the record's mode.
  EXPECT_EQ(rectifier_->SGGetField(f::MTDCMode, 0, 0, 0), "Voltage");
  EXPECT_EQ(inverter_->SGGetField(f::MTDCMode, 0, 0, 0), "Power (MW)");
}

TEST_F(MTDCFieldsTest, BusAndLineEntries) {
  TMTDCBus* bus = record_->FindDCBus(1);
  ps_.AddZone(nullptr, 4, false, "Four");
  ASSERT_TRUE(bus->PutData(f::ZoneNum, "4"));
  EXPECT_EQ(bus->GetZoneNum(), 4);
  EXPECT_EQ(bus->GetAreaNum(), 1);
  EXPECT_EQ(bus->SGGetField(f::ZoneName, 0, 0, 0), "Four");
  ASSERT_TRUE(bus->PutData(f::AreaNum, "77"));
  EXPECT_EQ(bus->GetAreaNum(), 1);
  // This is the only message since setup: the existing zone 4 was taken silently, while the
  // unknown area 77 was refused and area 1 kept.
  EXPECT_EQ(GeneralMessageList().Count(), 1);
  ASSERT_TRUE(bus->PutData(f::BusName, "  LongerThanEight  "));
  // Outer blanks go first, then the name is cut to eight characters.
  EXPECT_EQ(bus->GetName(), "LongerTh");
  EXPECT_EQ(bus->EnterAuthorityLevel(f::BusName, 1), KyAuthorityNever);
  // Starting from true proves that the call itself clears the flag.
  bool valid = true;
  record_->FindDCBus(3)->SGGetValue(f::BusNum, 1, 0, valid);
  EXPECT_FALSE(valid);  // no AC bus
  EXPECT_EQ(record_->FindDCBus(3)->SGGetField(f::BusName, 1, 0, 0), "");

  TMTDCLine* line = record_->Lines().GetItem(0);
  ASSERT_TRUE(line->PutData(f::DCLMeter, "to"));
  EXPECT_EQ(line->GetMeteredEnd(), 0);
  ASSERT_TRUE(line->PutData(f::DCLMeter, ""));
  EXPECT_EQ(line->SGGetField(f::DCLMeter, 0, 0, 0), "To");
  ASSERT_TRUE(line->PutData(f::MTDCLineStatus, "0"));
  EXPECT_EQ(line->SGGetField(f::MTDCLineStatus, 0, 0, 0), "Open");
  ASSERT_TRUE(line->PutData(f::MTDCLineStatus, "Closed"));
  EXPECT_TRUE(line->IsClosed());
  // Location 1 is the line's to end: DC bus 1 was renamed above, so the name DC can only come from
  // bus 2.
  EXPECT_EQ(line->SGGetField(f::BusName, 1, 0, 0), "DC");

  bool ask = false;
  std::u16string yes;
  std::u16string no;
  ASSERT_TRUE(line->Toggle(f::DCLMeter, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(line->GetMeteredEnd(), 1);
  EXPECT_EQ(yes, u"From");
  ASSERT_TRUE(rectifier_->Toggle(f::MTDCConvStatus, 0, false, false, ask, yes, no, ""));
  EXPECT_FALSE(rectifier_->IsClosed());
  ASSERT_TRUE(record_->Toggle(f::MTDCStatus, 0, false, true, ask, yes, no, ""));
  EXPECT_EQ(record_->GetStatusValue(), 0);
  // The yes text is a choice to offer, not the new state: it says Closed although the record has
  // just been opened.
  EXPECT_EQ(yes, u"&Closed");
}

TEST_F(MTDCFieldsTest, FieldLists) {
  struct Row {
    const TKyObjectClass* cls;
    int keys;
    int required;
    int fileFormat;
    bool extraKey;
  };
  for (const Row& r : {Row{&TMultiTerminalDC::StaticClass(), 1, 3, 6, false},
                       Row{&TMTDCBus::StaticClass(), 2, 4, 7, false},
                       Row{&TMTDCConverter::StaticClass(), 3, 16, 28, false},
                       Row{&TMTDCLine::StaticClass(), 3, 2, 9, true}}) {
    // The table fixes the sizes of the lists, not their contents, so adding or removing a field in
    // one of them means changing its number here.
    EXPECT_EQ(static_cast<int>(r.cls->GetPrimaryKeyFields().size()), r.keys) << r.cls->objectName();
    EXPECT_EQ(r.cls->NewRequiredFieldList().Count(), r.required) << r.cls->objectName();
    TSGFieldList list;
    r.cls->addFileFormatFields(list);
    EXPECT_EQ(list.Count(), r.fileFormat) << r.cls->objectName();
    EXPECT_EQ(r.cls->GetExtraKeyFieldList().has_value(), r.extraKey) << r.cls->objectName();
  }
  EXPECT_EQ(TMultiTerminalDC::StaticClass().GetSubDataClasses().size(), 3u);
}

}  // namespace mtdc_fields_test
}  // namespace ky
