// The DC line and multi-section line symbols of a case: linking by their keys in either
// orientation, their key and display fields, the section devices the drawing asks for,
// deletion and records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/LocaleSettings.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/dc/DCLine.h"
#include "oneline/Polyline.h"
#include "oneline/defaults/DDAnaType.h"
#include "oneline/casesymbols/CaseMultiLineFields.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "foundation/KyStream.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/casesymbols/OnelineMenus.h"
#include "case/MainWindowRequests.h"
#include "support/TestCaptions.h"
#include "oneline/fields/FieldFieldTypes.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;
using casesymbols_test::WriteAndReadBack;

// Fixture with buses 1 to 4, two DC lines from bus 1 to bus 2 told apart by their ID alone, and a
// two-section line from bus 1 over bus 3 to bus 4. No AC branch joins 1 and 2 and no DC line joins
// 1 and 3, so those pairs serve as keys that must not link.
class CaseMultiLineSymbol : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    for (int n : {1, 2, 3, 4})
      ps_.InsertBus(new TBus(&ps_, "B" + std::to_string(n), n, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true);
    // Both lines run between the same buses in the same direction, so a wrong pointer in a test
    // below can only come from the ID, never from the bus pair.
    first_ = new TDCLine(Bus(1), '1', Bus(2));
    second_ = new TDCLine(Bus(1), '2', Bus(2));
    ASSERT_GT(ps_.AddDCLine(first_, false), 0);
    ASSERT_GT(ps_.AddDCLine(second_, false), 0);
    // A multi-section line 1-3-4: a plain section, then a phase-shifting transformer.
    auto* line = new TTRLine(Bus(1), Bus(3), "1", 1, KyBranchDeviceLine);
    line->SetX(0.1);
    ASSERT_TRUE(ps_.InsertBranch(line));
    // The second section starts at bus 3, where the first ends. The from bus of the transformer is
    // therefore the middle of the line, which the section device test relies on.
    shifter_ = new TTRLine(Bus(3), Bus(4), "1", 1, KyBranchDeviceTransformer);
    shifter_->SetX(0.1);
    ASSERT_TRUE(ps_.InsertBranch(shifter_));
    // The type makes this section report style 3 in GetSectionDevice. One test later changes it to
    // LTC on the same object, so the pointer is kept in the fixture.
    shifter_->SetXFType(KyXFTypePhase);
    shifter_->SetXFData(
        std::make_unique<TXFormer>(KyXFTypePhase, shifter_, nullptr, 0.9, 1.1, 0.95, 1.05, 0.0125, 0.0F, 0.0F));
    // The multi-section line gets its two end buses and the intermediate bus at index 1 before
    // LinkSections runs, since the sections are looked up from these buses. The branches 1-3 and
    // 3-4 must already be in the case by then.
    auto ms = std::make_unique<TMSLine>(&ps_, nullptr, "1", "North");
    ms->SetFromBus(Bus(1));
    ms->SetToBus(Bus(4));
    ms->SetBus(1, Bus(3));
    // Ownership moves into the case here; ms_ is a plain pointer that stays usable only while the
    // case keeps the line.
    ms_ = ps_.AddMSLine(std::move(ms));
    ASSERT_TRUE(ms_->LinkSections());
    window_ = std::make_unique<TCaseWindow>(&ps_);
  }

  // Looks the bus up anew at each call, so the result follows the case: once a bus is renumbered,
  // its old number no longer finds it.
  TBus* Bus(int n) const { return ps_.GetBusByNumber(n); }

  TPowerSystem ps_{"dc and ms lines"};
  TDCLine* first_ = nullptr;
  TDCLine* second_ = nullptr;
  TTRLine* shifter_ = nullptr;
  TMSLine* ms_ = nullptr;
  // Declared after ps_, so it is destroyed first and the window never outlives the case it was
  // given.
  std::unique_ptr<TCaseWindow> window_;
};

TEST_F(CaseMultiLineSymbol, DCLineLinksByBusesAndFirstIDCharacter) {
  // One set of symbol keys and the line it should find. A null expected line means that LinkObject
  // must fail, and such a symbol also answers false to StartsAtFromBus.
  struct Row {
    std::int32_t from, to;
    const char* id;
    TDCLine* expected;
    bool startsAtRectifier;
  };
  for (const Row& row : {Row{1, 2, " ", first_, true}, Row{2, 1, "2", second_, false}, Row{1, 2, "12", first_, true},
                         Row{1, 2, "3", nullptr, false}, Row{1, 3, "1", nullptr, false}}) {
    TDCLineObject symbol(window_.get(), 0.0, 0.0, row.from, row.to, row.id);
    EXPECT_EQ(symbol.LinkObject(), row.expected != nullptr) << row.from << row.id;
    EXPECT_EQ(symbol.GetLinkedObject(), row.expected) << row.from << row.id;
    EXPECT_EQ(symbol.StartsAtFromBus(), row.startsAtRectifier) << row.from << row.id;
  }
}

TEST_F(CaseMultiLineSymbol, DCLineSymbolNamesItsLineAndNothingWhenUnlinked) {
  TDCLineObject linked(window_.get(), 0.0, 0.0, 2, 1, "2");
  ASSERT_TRUE(linked.LinkObject());
  // The symbol is drawn from 2 to 1, yet its text equals that of the record, so the description
  // comes from the linked line and not from the order of the symbol's own keys.
  EXPECT_EQ(linked.whoAmI(6, 0), second_->whoAmI(6, 0));
  EXPECT_NE(linked.whoAmI(6, 0).find("CKT 2"), std::string::npos);
  TDCLineObject unlinked(window_.get(), 0.0, 0.0, 1, 2, "3");
  ASSERT_FALSE(unlinked.LinkObject());
  EXPECT_EQ(unlinked.whoAmI(6, 0), "");
}

TEST_F(CaseMultiLineSymbol, DCLineKeyFields) {
  TDCLineObject symbol(window_.get(), 0.0, 0.0, 1, 2, "1");
  // The ID field holds one character: "AB" is cut to "A", and the blank entry after it is ignored,
  // leaving "A" in place.
  symbol.PutData(KyFieldTypeDCLID, "AB", "", 0);
  EXPECT_EQ(symbol.SGGetField(KyFieldTypeDCLID, 0, 0, 0), "A");
  symbol.PutData(KyFieldTypeDCLID, "  ", "", 0);
  EXPECT_EQ(symbol.SGGetField(KyFieldTypeDCLID, 0, 0, 0), "A");
  // Bus number 0 is answered with a message instead of a change. The sink replies OK and counts
  // the questions, so the test runs without a dialog and can check that exactly one was asked.
  casesymbols_test::TAnsweringSink sink(KyResultOK);
  IKyMessageSink* before = SetKyMessageSink(&sink);
  EXPECT_TRUE(symbol.PutData(KyFieldTypeBusNum, "0", "", 1));
  // The sink is a local object, so the previous one is put back as soon as the entry under test is
  // done.
  SetKyMessageSink(before);
  EXPECT_EQ(symbol.ToBus, 2);
  EXPECT_EQ(sink.Questions, 1);
  // The case has no bus 7. The key is accepted all the same, because entering a key does not look
  // the bus up; LinkObject is the step that would fail.
  EXPECT_TRUE(symbol.PutData(KyFieldTypeBusNum, "7", "", 1));
  EXPECT_EQ(symbol.ToBus, 7);
  // Locations 0 and 1 are the two ends of the line. Location 2 does not exist, so writing it
  // returns false and reading it gives 0, while the 7 stored at location 1 stays.
  EXPECT_FALSE(symbol.PutData(KyFieldTypeBusNum, "9", "", 2));
  bool valid = false;
  EXPECT_EQ(symbol.SGGetValue(KyFieldTypeBusNum, 2, 0, valid), 0);
  EXPECT_EQ(symbol.SGGetValue(KyFieldTypeBusNum, 1, 0, valid), 7);
  EXPECT_EQ(symbol.EnterAuthorityLevel(KyFieldTypeDCLID, 0), -1);
}

TEST_F(CaseMultiLineSymbol, DeletingThroughTheSymbolsRemovesTheRecords) {
  // Drawn against the line's direction, to show that deletion goes by the linked record. The
  // second line goes and the first remains at index 1, as DC lines are counted from 1.
  TDCLineObject dc(window_.get(), 0.0, 0.0, 2, 1, "2");
  ASSERT_TRUE(dc.LinkObject());
  EXPECT_TRUE(dc.DeleteLinkedRecord());
  EXPECT_EQ(ps_.DCLineCount(), 1);
  EXPECT_EQ(ps_.GetDCLine(1), first_);
  TMSLineObject ms(window_.get(), 0.0, 0.0, 4, 1, "1");
  ASSERT_TRUE(ms.LinkObject());
  EXPECT_TRUE(ms.DeleteLinkedRecord());
  EXPECT_EQ(ps_.MSLineCount(), 0);
  // The record is already gone at this point, and a repeated deletion still reports success
  // instead of failing.
  EXPECT_TRUE(ms.DeleteLinkedRecord());
}

TEST_F(CaseMultiLineSymbol, SectionDevicesFollowTheDrawingDirection) {
  TMSLineObject forward(window_.get(), 0.0, 0.0, 1, 4, "1");
  TMSLineObject backward(window_.get(), 0.0, 0.0, 4, 1, "1");
  ASSERT_TRUE(forward.LinkObject());
  ASSERT_TRUE(backward.LinkObject());
  EXPECT_EQ(forward.SectionCount, 2);
  EXPECT_TRUE(forward.StartsAtFromBus());
  EXPECT_FALSE(backward.StartsAtFromBus());
  // The outputs start at values that the expected results do not contain, so a call that left them
  // untouched would fail the checks below.
  int kind = -1, style = -1;
  bool a = true, b = true;
  forward.GetSectionDevice(1, kind, style, a, b);
  EXPECT_EQ(kind, 0);
  forward.GetSectionDevice(2, kind, style, a, b);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(style, 3);
  EXPECT_FALSE(b);  // the transformer's from bus is bus 3, not the start
  // Drawn from the to bus, the symbol's first section is the line's last.
  backward.GetSectionDevice(1, kind, style, a, b);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(style, 3);
  EXPECT_FALSE(b);
  window_->TransformerSymbolStyle = 2;
  // The type is changed after the symbol was linked, and the next call already reports it. The
  // device is read from the branch at each call, so no new link is needed. With the window's
  // transformer style at 2, an LTC transformer gives style 1.
  shifter_->SetXFType(KyXFTypeLTC);
  backward.GetSectionDevice(1, kind, style, a, b);
  EXPECT_EQ(style, 1);
  // Buses 1 and 2 are joined by DC lines alone, so this symbol finds no multi-section line. It
  // then has no sections, and asking for section 1 gives kind 0 instead of failing.
  TMSLineObject unlinked(window_.get(), 0.0, 0.0, 1, 2, "1");
  EXPECT_FALSE(unlinked.LinkObject());
  unlinked.GetSectionDevice(1, kind, style, a, b);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(unlinked.SectionCount, 0);
}

TEST_F(CaseMultiLineSymbol, SectionMarkFields) {
  TMSLineObject symbol(window_.get(), 0.0, 0.0, 1, 4, "1");
  // Switched on by hand first, so that the toggle below has something to clear.
  symbol.SectionsAtVertices = true;
  bool ask = false;
  std::u16string yes, no;
  // Off at location 0 clears the other two; they stay off while it is off.
  symbol.Toggle(KyFieldTypeSOShowSymbol, 0, false, false, ask, yes, no, "");
  EXPECT_FALSE(symbol.ShowSections || symbol.ShowSectionDevices || symbol.SectionsAtVertices);
  // Location 0 is ShowSections, 1 is ShowSectionDevices and 2 is SectionsAtVertices. With location
  // 0 off, neither a toggle nor a typed "YES" can switch on the other two.
  symbol.Toggle(KyFieldTypeSOShowSymbol, 1, false, false, ask, yes, no, "");
  symbol.PutData(KyFieldTypeSOShowSymbol, "YES", "", 2);
  EXPECT_FALSE(symbol.ShowSectionDevices || symbol.SectionsAtVertices);
  std::string reason;
  EXPECT_EQ(symbol.CheckValidity(0, KyFieldTypeSOShowSymbol, 1, reason), 255);
  EXPECT_EQ(reason, "Not showing buses");
  // Location 0 has to be on before the entry at location 2 can take effect. "Y" and "T" both count
  // as yes. Location 1 was not entered again, so it still reads "NO ", padded to three characters.
  symbol.PutData(KyFieldTypeSOShowSymbol, "Y", "", 0);
  symbol.PutData(KyFieldTypeSOShowSymbol, "T", "", 2);
  EXPECT_TRUE(symbol.ShowSections && symbol.SectionsAtVertices);
  EXPECT_EQ(symbol.SGGetField(KyFieldTypeSOShowSymbol, 1, 0, 0), "NO ");

  // A percentage is entered and a fraction kept: "15" gives 0.15. The rows share one symbol, so
  // "0", "100" and "x" must leave the 0.15 of the first row in place; both limits are excluded.
  // The comma expression writes the entry and then reads DeviceGap.
  for (const auto& [text, fraction] : {std::pair{"15", 0.15F}, std::pair{"0", 0.15F}, std::pair{"100", 0.15F},
                                       std::pair{"x", 0.15F}, std::pair{"40", 0.4F}})
    EXPECT_FLOAT_EQ((symbol.PutData(KyFieldTypeSOPercent, text, "", 0), symbol.DeviceGap), fraction) << text;
  // The last row left 0.4, so 15 is entered again before its text is checked.
  symbol.PutData(KyFieldTypeSOPercent, "15", "", 0);
  EXPECT_EQ(TrimBlank(symbol.SGGetField(KyFieldTypeSOPercent, 0, 6, 0)), "15");
  {
    // The text a file keeps has the dot whatever the locale; a person's entry may have its comma.
    TFormatSettings comma;
    comma.DecimalSeparator = ',';
    // Making the dot the thousands separator is the hard case: "12.5" must still mean 12.5
    // percent, or 0.125, and not 125. "17,5" with the locale's own comma gives 0.175.
    comma.ThousandSeparator = '.';
    const TScopedFormatSettings scoped(comma);
    for (const auto& [text, fraction] : {std::pair{"12.5", 0.125F}, std::pair{"17,5", 0.175F}})
      EXPECT_FLOAT_EQ((symbol.PutData(KyFieldTypeSOPercent, text, "", 0), symbol.DeviceGap), fraction) << text;
    // The last argument is 1 here and 0 in the call above. With 1 the text has the dot even though
    // the current separator is a comma.
    EXPECT_EQ(TrimBlank(symbol.SGGetField(KyFieldTypeSOPercent, 0, 6, 1)), "17.5");
    // Puts 0.15 back, which the numeric check after this block expects.
    symbol.PutData(KyFieldTypeSOPercent, "15", "", 0);
  }
  bool valid = false;
  // The numeric value of the field is the stored fraction 0.15, not the percentage 15 that its
  // text shows.
  EXPECT_FLOAT_EQ(static_cast<float>(symbol.SGGetValue(KyFieldTypeSOPercent, 0, 0, valid)), 0.15F);

  // Three vertices make two segments, so 2 is the highest segment that can be entered. The "3"
  // below is ignored and the earlier 2 stays.
  symbol.GetLineBody()->Vertices = {{0, 0}, {1, 0}, {2, 0}};
  symbol.PutData(KyFieldTypeSOSymbolSegment, "2", "", 0);
  EXPECT_EQ(symbol.FirstSectionVertex, 2);
  symbol.PutData(KyFieldTypeSOSymbolSegment, "3", "", 0);
  EXPECT_EQ(symbol.FirstSectionVertex, 2);
}

TEST_F(CaseMultiLineSymbol, RecordsReadBack) {
  // Both symbols are drawn against their record's direction, so the read-back also covers keys in
  // reversed order.
  TDCLineObject dc(window_.get(), 0.0, 0.0, 2, 1, "2");
  dc.GetLineBody()->Vertices = {{0, 0}, {5, 0}};
  TMSLineObject ms(window_.get(), 0.0, 0.0, 4, 1, "1");
  ms.GetLineBody()->Vertices = {{0, 0}, {5, 0}, {5, 5}};
  ms.DeviceGap = 0.25F;
  ms.SectionsAtVertices = true;
  std::int16_t code = 0;
  auto readDC = WriteAndReadBack(*window_, dc, code);
  ASSERT_NE(readDC, nullptr);
  EXPECT_EQ(code, 10164);
  auto* d = dynamic_cast<TDCLineObject*>(readDC.get());
  ASSERT_NE(d, nullptr);
  // The object read back is linked again by its keys. Finding the second line shows that both
  // buses and the ID came through the record.
  EXPECT_TRUE(d->LinkObject());
  EXPECT_EQ(d->GetLinkedObject(), second_);
  auto readMS = WriteAndReadBack(*window_, ms, code);
  ASSERT_NE(readMS, nullptr);
  EXPECT_EQ(code, 10168);
  auto* m = dynamic_cast<TMSLineObject*>(readMS.get());
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->LinkObject());
  EXPECT_FLOAT_EQ(m->DeviceGap, 0.25F);
  EXPECT_TRUE(m->SectionsAtVertices);
  EXPECT_EQ(m->GetLineBody()->VertexCount(), 3);
}

TEST_F(CaseMultiLineSymbol, LineKindFieldsLinkAndShowTheirCodes) {
  // A DC line field keyed "12" links ID 1; field 166 keeps one trimmed character.
  TDCLineAnaObject dc(window_.get(), 0.0, 0.0, 1, 2, "12", 4, 8, 1);
  ASSERT_TRUE(dc.LinkObject());
  EXPECT_EQ(dc.GetLinkedObject(), first_);
  dc.PutData(KyFieldTypeDCLID, " 7 ", "", 0);
  EXPECT_EQ(dc.SGGetField(KyFieldTypeDCLID, 0, 0, 0), "7");
  // No line with ID 7 joins the two buses, so linking again fails. The unit text checked next
  // therefore depends on the field's code alone and not on a linked line.
  EXPECT_FALSE(dc.LinkObject());
  dc.UpdateUnitSuffix();
  EXPECT_EQ(dc.Text, ExpandCaptionPlaceholdersAnsi("ppp"));
  std::uint16_t fieldType = 0;
  int location = -1;
  ASSERT_TRUE(dc.GetSGFieldTypeAndBusloc(fieldType, location));
  EXPECT_EQ(fieldType, 168);
  // The mapping works in both directions: code 4 was reported as field type 168 above, and setting
  // field type 171 turns the code into 3, whose unit is kV.
  dc.SetSGFieldTypeAndBusloc(171, 0);
  EXPECT_EQ(dc.ANATYPE, 3);
  dc.UpdateUnitSuffix();
  EXPECT_EQ(dc.Text, "kV");

  // A multi-section line field of code 4 at a bus of nominal kV 0 shows 0; code 0 the name.
  TMSLineAnaObject name(window_.get(), 0.0, 0.0, 4, 1, "1", 0, 8, 1);
  ASSERT_TRUE(name.LinkObject());
  EXPECT_EQ(name.FieldTextPlusSuffixText(), "North");
  Bus(4)->SetNomVolt(0.0F);
  TMSLineAnaObject amps(window_.get(), 0.0, 0.0, 4, 1, "1", 4, 8, 1);
  ASSERT_TRUE(amps.LinkObject());
  amps.UpdateValue();
  EXPECT_EQ(amps.Value, 0.0F);
  // Buses 1 and 2 carry no multi-section line, so a field keyed to them must stay unlinked.
  EXPECT_FALSE(TMSLineAnaObject(window_.get(), 0.0, 0.0, 1, 2, "1", 1, 8, 1).LinkObject());
}

TEST_F(CaseMultiLineSymbol, RunModeClicksOnLineKindFieldsLeaveTheCaseUnmodified) {
  TDCLineAnaObject dc(window_.get(), 0.0, 0.0, 1, 2, "1", 1, 8, 1);
  TMSLineAnaObject ms(window_.get(), 0.0, 0.0, 1, 4, "1", 1, 8, 1);
  ASSERT_TRUE(dc.LinkObject() && ms.LinkObject());
  const double setpoint = first_->GetSetpointMagOf(0);
  window_->SetMode(KyOnelineRunMode);
  // The time is set to 0 just before the clicks, so a modification stamped during them would show,
  // while changes made by the setup do not count.
  ps_.SetLastModifiedTime(0);
  for (TScreenObject* field : {static_cast<TScreenObject*>(&dc), static_cast<TScreenObject*>(&ms)}) {
    // The press and the release fall on the same pixel, that of the field's own position, so
    // together they form a complete click on the field.
    field->MouseDown(TKyMouseButton::Left, 0, window_->XToPixel(field->X), window_->YToPixel(field->Y));
    field->MouseUp(TKyMouseButton::Left, 0, window_->XToPixel(field->X), window_->YToPixel(field->Y));
  }
  EXPECT_EQ(ps_.GetLastModifiedTime(), 0);
  EXPECT_EQ(first_->GetSetpointMagOf(0), setpoint);
}

TEST_F(CaseMultiLineSymbol, LineKindFieldRecordsStartAtTheirFormatIndices) {
  // A field, the lowest format index at which its record is written, and the code of that record.
  struct Row {
    std::unique_ptr<TScreenObject> field;
    int firstIndex;
    std::int16_t code;
  };
  // A plain array is used because the rows own their fields through unique_ptr and cannot be
  // copied out of an initializer list. The two fields have different codes, 5 and 3, so each row
  // checks its own value.
  Row rows[] = {{std::make_unique<TDCLineAnaObject>(window_.get(), 1.0, 2.0, 1, 2, "2", 5, 7, 2), 69, 10173},
                {std::make_unique<TMSLineAnaObject>(window_.get(), 1.0, 2.0, 1, 4, "1", 3, 7, 2), 67, 10169}};
  for (Row& row : rows) {
    TKyMemoryStream stream;
    TOnelineWriter writer(stream);
    // One index below the first, 68 for the DC field and 66 for the other, nothing at all may be
    // written, not even the code. The same field then has to read back at 69 and 67.
    window_->WriteObjectRecord(writer, *row.field, row.firstIndex - 1);
    EXPECT_EQ(stream.Size(), 0) << row.code;
    std::int16_t code = 0;
    auto read = WriteAndReadBack(*window_, *row.field, code, row.firstIndex);
    ASSERT_NE(read, nullptr) << row.code;
    EXPECT_EQ(code, row.code);
    auto* field = dynamic_cast<TKyAnalogGenericObject*>(read.get());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->ANATYPE, static_cast<const TKyAnalogGenericObject&>(*row.field).ANATYPE);
    EXPECT_TRUE(field->LinkObject()) << row.code;
  }
}

// The Java-compatible records of the line kinds after the header, byte for byte as their
// tables lay them out: a DC line symbol writes its body (thickness, colour, fill colour,
// whether it fills, the 16-bit vertex count, the vertices as singles) and the MW at the
// rectifier, at the inverter and at the rectifier again, zeros while no start bus is
// attached; a multi-section line symbol has no record of its own after its code; a
// multi-section line field writes the text object's record.
TEST_F(CaseMultiLineSymbol, JavaRecordsOfTheLineKindsByteForByte) {
  using Bytes = std::vector<std::uint8_t>;
  // The flows below are per unit, and the megawatts expected in the records hold for this base
  // alone.
  ASSERT_EQ(GetSBase(), 100.0F);
  // 150 MW leave the rectifier's bus and 125 MW reach the inverter's, as a stability run left them.
  first_->SetMode(KyDCLineModePower);
  // On the base of 100, 1.5 becomes 150 MW and -1.25 becomes -125 MW. The second and fourth
  // numbers do not enter the expected records.
  first_->SetFlows({1.5, 0.2, -1.25, 0.3});
  ps_.SetShowsTransientStabilityValues(true);
  auto java = [this] { return casesymbols_test::JavaOnelineBytes(*window_); };
  // Measured while the window is still empty. Whatever follows this length later is the record of
  // the one object that was added.
  const std::size_t header = java().size();
  // These are the bytes of the line that withBody sets up below; a change to the vertices,
  // thickness or colours there has to be made here as well.
  const Bytes body = {0x00, 0x02, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x02,
                      0x3F, 0x80, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x40, 0x80, 0x00, 0x00};
  const Bytes mw150 = {0x43, 0x16, 0x00, 0x00};
  const Bytes mwMinus125 = {0xC2, 0xFA, 0x00, 0x00};
  const auto join = casesymbols_test::JoinBytes;
  // Takes the owning pointer by value and hands it back, so one helper can prepare DC line and
  // multi-section line symbols inside the table.
  auto withBody = [](auto symbol) {
    TLine* line = symbol->GetLineBody();
    line->Vertices = {{1, 2}, {3, 4}};
    line->Thickness = 2;
    line->Color = 0x0000FF;
    line->FillColor = -1;
    return symbol;
  };
  auto attached = withBody(std::make_unique<TDCLineObject>(window_.get(), 0.0, 0.0, 1, 2, "1"));
  // The start bus is attached by hand. The second row leaves it out and expects twelve zero bytes
  // in place of the three four-byte megawatt values.
  attached->FromBusRef = Bus(1);
  auto northField = std::make_unique<TMSLineAnaObject>(window_.get(), 1.5, 0.0, 1, 4, "1", 0, 8, 1);
  northField->YMIN = -2.0;
  northField->FontSize = 12;
  northField->FontStyle = 1;
  northField->Color = 0;
  northField->FillColor = -1;
  struct TRow {
    const char* Name;
    std::unique_ptr<TScreenObject> Object;
    Bytes Record;  // the code and the record
  };
  TRow rows[] = {
      {"DC line with its start bus", std::move(attached), join({{0x27, 0xB4}, body, mw150, mwMinus125, mw150})},
      {"DC line without a start bus", withBody(std::make_unique<TDCLineObject>(window_.get(), 0.0, 0.0, 1, 2, "1")),
       join({{0x27, 0xB4}, body, Bytes(12, 0)})},
      {"multi-section line", withBody(std::make_unique<TMSLineObject>(window_.get(), 0.0, 0.0, 1, 4, "1")),
       {0x27, 0xB8}},
      {"multi-section line field", std::move(northField),
       {0x27, 0xB9, 0x3F, 0xC0, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x01, 0x00, 0x0C, 0x01,
        0x05, 0xCE, 0xEF, 0xF2, 0xF4, 0xE8}},
  };
  for (TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // The window takes over the object, and the plain pointer it returns is kept so that the
    // object can be deleted at the end of the turn.
    TScreenObject* object = window_->AddObject(std::move(row.Object));
    const Bytes bytes = java();
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(header), bytes.end()), row.Record);
    // Without this the next row's bytes would come after those of this object and no longer start
    // right behind the header.
    window_->DeleteObject(object, true, false);
  }
  // An unlinked DC line symbol is left out.
  window_->AddObject(withBody(std::make_unique<TDCLineObject>(window_.get(), 0.0, 0.0, 1, 2, "3")));
  EXPECT_EQ(java().size(), header);
}

}  // namespace
}  // namespace ky

namespace ky {
namespace {

// Collects the caption keys of the top level in menu order. Separators appear as "-", and the
// items of submenus are not included.
std::vector<std::string> MenuKeys(const std::vector<TKyCaseMenuItem>& items) {
  std::vector<std::string> keys;
  for (const TKyCaseMenuItem& item : items) keys.push_back(item.CaptionKey);
  return keys;
}

TEST_F(CaseMultiLineSymbol, MenusOfAMultiSectionLineAndADCLine) {
  test::TProgramCaptions captions;
  // Requests to the main window are recorded in a shared list instead of being carried out. The
  // previous handler is kept and put back at the end of the test.
  const TKyMainWindowMessageHandler before = SetMainWindowMessageHandler(
      [](std::uint32_t message, std::intptr_t w, std::intptr_t l) {
        casesymbols_test::SentRequests().push_back({message, w, l});
      });
  // Picks the bus view requests out of everything sent and returns their bus numbers in the order
  // of sending.
  auto shownBuses = [] {
    std::vector<std::int32_t> shown;
    for (const auto& sent : casesymbols_test::SentRequests())
      if (sent.Message == KyMsgShowBusView) shown.push_back(static_cast<std::int32_t>(sent.WParam));
    return shown;
  };
  // Drawn from the line's to bus: the buses still go from the line's from bus.
  TMSLineObject ms(window_.get(), 0.0, 0.0, 4, 1, "1");
  ASSERT_TRUE(ms.LinkObject());
  for (const int mode : {KyMenuModeEdit, KyMenuModeRun}) {
    const std::vector<TKyCaseMenuItem> items = MSLineMenuItems(ms, mode);
    const std::vector<std::string> keys = MenuKeys(items);
    // Ends the test if the menu is shorter than five items, since the comparison below takes the
    // first five by iterator.
    ASSERT_GE(keys.size(), 5U);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 5),
              (std::vector<std::string>{"KYS_PMI_MultiSectionLineInformationDialog", "KYS_PMI_BusInformation",
                                        "KYS_PMI_LineSectionInformation", "KYS_PMI_ShowLongLineVoltageProfile", "-"}))
        << mode;
    // Edit mode ends with the graphic commands, reversing the vertices among them.
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "KYS_PMI_Reverseverticesin") != keys.end(), mode == KyMenuModeEdit);
    const TKyCaseMenuItem& buses = items[1];
    ASSERT_EQ(buses.SubItems.size(), 3U);
    EXPECT_EQ(buses.SubItems[1].Caption,
              GetPmiText("frmPwrFlowOneline", "KYS_PMI_Bus") + u" " + UTF8ToWide(Bus(3)->whoAmI(3, 0)) +
                  GetPmiText("frmPwrFlowOneline", "KYS_PMI_BusView"));
    // The recorded list is shared and the loop runs once per mode, so the requests of the previous
    // turn have to go before the new ones are counted.
    casesymbols_test::SentRequests().clear();
    // Running each item's action shows that it asks for its own bus: 1, 3 and 4 in line order,
    // although the symbol runs from 4 to 1.
    for (const TKyCaseMenuItem& item : buses.SubItems) item.Action();
    EXPECT_EQ(shownBuses(), (std::vector<std::int32_t>{1, 3, 4}));
    const TKyCaseMenuItem& sections = items[2];
    ASSERT_EQ(sections.SubItems.size(), 2U);
    EXPECT_NE(sections.SubItems[1].Caption.find(UTF8ToWide(shifter_->whoAmI(3, 0))), std::u16string::npos);
  }
  // A line without intermediate buses has neither submenu.
  ms_->ClearBuses();
  EXPECT_EQ(MenuKeys(MSLineMenuItems(ms, KyMenuModeRun)).at(1), "KYS_PMI_ShowLongLineVoltageProfile");

  TDCLineObject dc(window_.get(), 0.0, 0.0, 2, 1, "2");
  ASSERT_TRUE(dc.LinkObject());
  const std::vector<std::string> run = MenuKeys(DCLineMenuItems(dc, KyMenuModeRun));
  EXPECT_EQ(run, (std::vector<std::string>{"KYS_PMI_DCLineInformationDialog", "-", "KYS_PMI_ShowShapefileFields"}));
  const std::vector<std::string> edit = MenuKeys(DCLineMenuItems(dc, KyMenuModeEdit));
  EXPECT_EQ(edit.back(), "KYS_PMI_Reverseverticesin");
  EXPECT_NE(std::find(edit.begin(), edit.end(), "KYS_PMI_AddNewFieldsAround"), edit.end());
  SetMainWindowMessageHandler(before);
}

// The window's hook places the default fields of a multi-section line as its own fields,
// codes 1-6 near the symbol's from end and 7-10 near its to end, in either drawing direction.
TEST_F(CaseMultiLineSymbol, DefaultFieldsOfAMultiSectionLineAreItsFields) {
  TDDAnaTypeList list;
  TDDAnaType entry;
  entry.FieldType = 1;
  entry.TotalDigits = 6;
  // Three positions are entered and two fields expected: code 2 belongs to the from end, code 8 to
  // the to end, and code 0 places none.
  for (int code : {2, 8, 0}) {
    entry.Position = static_cast<std::int16_t>(code);
    list.SetPosition(entry);
  }
  struct Row {
    int From, To;
    double Start;  // X of the end code 2 sits at
  };
  for (const Row& row : {Row{1, 4, 0}, Row{4, 1, 20}}) {
    SCOPED_TRACE(row.From);
    auto* symbol = new TMSLineObject(window_.get(), 0.0, 0.0, row.From, row.To, "1");
    symbol->GetLineBody()->AddPoint(0, 0);
    symbol->GetLineBody()->AddPoint(20, 0);
    window_->Objects().Add(symbol, false);
    const int before = window_->Objects().Count();
    // Called before LinkObject on purpose: without a linked line there is nothing the fields could
    // refer to, so the object count must not change.
    window_->AddMultiSectionLineFields(*symbol, list, false);
    EXPECT_EQ(window_->Objects().Count(), before) << "unlinked";
    ASSERT_TRUE(symbol->LinkObject());
    ASSERT_EQ(symbol->GetLinkedObject(), ms_);
    window_->AddMultiSectionLineFields(*symbol, list, true);
    std::vector<TMSLineAnaObject*> fields;
    // The window keeps the first row's symbol and fields during the second row. Comparing the
    // anchor picks out just the fields that belong to the current symbol.
    window_->Objects().ForEach([&](TScreenObject* o) {
      if (auto* f = dynamic_cast<TMSLineAnaObject*>(o); f && f->GetAnchorObject() == symbol) fields.push_back(f);
    });
    ASSERT_EQ(fields.size(), 2U) << "code 0 places nothing";
    // The field of code 2 comes first and has the symbol's from bus near; that of code 8 has the
    // two buses the other way round.
    EXPECT_EQ(fields[0]->NearBus, row.From);
    EXPECT_EQ(fields[0]->FarBus, row.To);
    EXPECT_EQ(fields[1]->NearBus, row.To);
    EXPECT_EQ(fields[1]->FarBus, row.From);
    EXPECT_TRUE(fields[0]->LinkObject());
    // Code 2 lies left of the end it belongs to, code 8 left of the other end.
    EXPECT_LT(fields[0]->X, row.Start);
    EXPECT_LT(fields[1]->X, 20 - row.Start);
  }
}

// After a bus of the multi-section line changed, its symbols take the line's keys and each
// field keeps its side: the one near the changed end (old number 9) is near the from bus.
TEST_F(CaseMultiLineSymbol, RefreshedKeysFollowTheMultiSectionLine) {
  // The keys 9 and "x" match nothing in the case, as they would after the line's bus had changed
  // underneath its symbols.
  auto* symbol = new TMSLineObject(window_.get(), 0.0, 0.0, 9, 4, "x");
  auto* nearOld = new TMSLineAnaObject(window_.get(), 0, 0, 9, 4, "x", 0, 6, 2);
  auto* nearTo = new TMSLineAnaObject(window_.get(), 0, 0, 4, 9, "x", 0, 6, 2);
  auto* other = new TMSLineAnaObject(window_.get(), 0, 0, 9, 4, "x", 0, 6, 2);
  for (TScreenObject* o : std::initializer_list<TScreenObject*>{symbol, nearOld, nearTo, other}) {
    // The link is set directly because a lookup by these outdated keys would find no line. The
    // field called other gets the same keys but no link, and serves as the counter-example.
    if (o != other) o->SetLinkedObjectDirect(ms_);
    window_->Objects().Add(o, false);
  }
  // The second argument is the old bus number. The count of 3 covers the symbol and the two linked
  // fields, not the unlinked one.
  EXPECT_EQ(window_->RefreshMultiSectionSymbolKeys(*ms_, 9), 3);
  EXPECT_EQ(symbol->FromBus, 1);
  EXPECT_EQ(symbol->ToBus, 4);
  EXPECT_EQ(symbol->Circuit, ms_->GetCircuit());
  struct Row {
    TMSLineAnaObject* Field;
    int Near, Far;
  };
  // The number 9 is replaced by 1 on whichever side it stood: 9, 4 becomes 1, 4 and 4, 9 becomes
  // 4, 1. The unlinked field keeps 9, 4.
  for (const Row& row : {Row{nearOld, 1, 4}, Row{nearTo, 4, 1}, Row{other, 9, 4}}) {
    EXPECT_EQ(row.Field->NearBus, row.Near);
    EXPECT_EQ(row.Field->FarBus, row.Far);
  }
  EXPECT_EQ(other->Circuit, "x") << "not linked to the line";
}

// Renumbering a bus of the case: the diagram's symbols and fields linked to its branches and
// to their multi-section line take their element's keys, whichever way they were drawn; a
// field keeps its side.
TEST_F(CaseMultiLineSymbol, RenumberingABusRekeysTheSymbolsOfItsLinesFromTheirElements) {
  auto* reversed = new TMSLineObject(window_.get(), 0.0, 0.0, 4, 1, "1");
  auto* nearOld = new TMSLineAnaObject(window_.get(), 0, 0, 1, 4, "1", 0, 6, 2);
  auto* section = new TBranchObject(window_.get(), 0, 30, 30, 1, 1, 1, 1, "1", 3, 1);
  reversed->SetLinkedObjectDirect(ms_);
  nearOld->SetLinkedObjectDirect(ms_);
  // The branch is looked up by its old numbers, so this has to come before the renumbering.
  section->SetLinkedObjectDirect(ps_.FindBranch(1, 3, "1"));
  for (TScreenObject* o : std::initializer_list<TScreenObject*>{reversed, nearOld, section})
    window_->Objects().Add(o, false);
  // The case is renumbered first and the window told afterwards. The symbols copy the keys of
  // their elements, which must already carry the number 11 at that moment.
  ps_.RenumberBus(Bus(1), 11, nullptr);
  EXPECT_GT(window_->BusNumberChanged(1, 11), 0);
  // The symbol was drawn from 4 to 1 and now reads 11 to 4: it takes over the line's own order and
  // not its former one with the number exchanged.
  EXPECT_EQ(reversed->FromBus, 11);
  EXPECT_EQ(reversed->ToBus, 4);
  EXPECT_EQ(nearOld->NearBus, 11);
  EXPECT_EQ(nearOld->FarBus, 4);
  EXPECT_EQ(section->FromBus, 11);
  EXPECT_EQ(section->ToBus, 3);
}

}  // namespace
}  // namespace ky
