// The bus symbol of a case: linking, records and streams, the field protocol, field placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "network/buses/Bus.h"
#include "objects/SGFieldList.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/DynamicFormatting.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineTestSupport.h"
#include "oneline/casesymbols/CaseBusField.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/defaults/DDAnaType.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "ui/MessageSink.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// Keeps each message box request and answers it with OK, so a test can count the boxes. The three
// prompts return no value, which the callers see as a question left unanswered.
class TRecordingSink : public IKyMessageSink {
 public:
  int ShowMessageBox(const TKyMessageBoxRequest& request) override {
    Boxes.push_back(request);
    return KyResultOK;
  }
  std::optional<std::string> InputQuery(const WideString&, const WideString&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> InputString(const WideString&, const WideString&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<int> ThreeOptionDlg(const TKyThreeOptionRequest&) override { return std::nullopt; }
  std::vector<TKyMessageBoxRequest> Boxes;
};

// Installs a sink on construction and puts the previous one back on destruction. Declare the sink
// before the scope: locals go in reverse order, so the sink is still alive when it is taken out.
class TSinkScope {
 public:
  explicit TSinkScope(IKyMessageSink* sink) : previous_(SetKyMessageSink(sink)) {}
  ~TSinkScope() { SetKyMessageSink(previous_); }

 private:
  IKyMessageSink* previous_;
};

// One case with one bus, number 5, and one window on it. The case is declared before the window,
// so the window, which was given a pointer to the case, is destroyed first.
class CaseBusSymbol : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs before each test of the fixture, so the registration has to bear being repeated within
    // one program run.
    RegisterCaseBoundSymbolClasses();
    // The tests read these numbers back: number 5, name "North", voltage 1.02 pu and 138 kV.
    // Changing one of them breaks the byte offsets or values expected further down.
    bus_ = ps_.GetBus(ps_.InsertBus(new TBus(&ps_, "North", 5, 1, 1, KyBusTypeLoad, 1.02, 10.0, 138.0F, 0, 0), true));
    window_ = std::make_unique<TCaseWindow>(&ps_);
  }
  // Builds a symbol at (10, 20) that belongs to the caller and is not yet linked: a test calls
  // LinkObject itself or adds the symbol to the window. Bus 5 exists in the case; numbers such as
  // 6 or 99 give a symbol without an element.
  std::unique_ptr<TBusObject> NewBus(std::int32_t number, std::int16_t orientation = 1) {
    return std::make_unique<TBusObject>(window_.get(), KyObjectModeIdle, number, 10, 20, 0.2, 10, 1, orientation, 0);
  }

  TPowerSystem ps_{"Buses"};
  // Not owned here: the case deletes the bus, and from then on this pointer must not be followed.
  TBus* bus_ = nullptr;
  std::unique_ptr<TCaseWindow> window_;
};

const std::vector<std::uint8_t>& Bytes(const TKyMemoryStream& stream) { return stream.Bytes(); }

TEST_F(CaseBusSymbol, LinksByNumberAndTakesTheAbsoluteOrientation) {
  auto linked = NewBus(5, -2);
  EXPECT_EQ(linked->Orientation, 2);
  EXPECT_EQ(linked->HelpContext, 119);
  EXPECT_TRUE(linked->LinkObject());
  EXPECT_EQ(linked->LinkedBus(), bus_);
  // Starts at -1 so that the 0 expected below can only have been written by the call.
  float kv = -1;
  EXPECT_DOUBLE_EQ(linked->GetNominalVoltage(kv), 138.0);
  EXPECT_EQ(kv, 0.0F);
  // A bus symbol has one terminal, so the linked bus comes back as the first and the second stays
  // null.
  TKyObject *from = nullptr, *to = nullptr, *third = nullptr;
  linked->GetTerminalBuses(from, to, third);
  EXPECT_EQ(from, bus_);
  EXPECT_EQ(to, nullptr);

  // The case has no bus 6. Linking reports failure through its result, and the nominal voltage is
  // then 0 instead of a stale or undefined value.
  auto missing = NewBus(6);
  EXPECT_FALSE(missing->LinkObject());
  EXPECT_EQ(missing->LinkedBus(), nullptr);
  EXPECT_DOUBLE_EQ(missing->GetNominalVoltage(kv), 0.0);
}

// Deleting the unlinked objects of a diagram takes the symbols whose element the case lacks
// (symbols are never taken for supplemental-data graphics) and keeps the linked ones.
// The case's formatting sets address the case diagram's classes: the case-bound symbols'
// element types may be named by a set of the case (and of a case diagram), not by a set of a
// plain diagram.
TEST_F(CaseBusSymbol, TheCasesFormattingSetsMayNameTheTypesOfTheCaseDiagram) {
  EXPECT_EQ(ps_.GetDisplayFormClass(), "TKyForm");
  // Classes are compared by address: a class has one descriptor object, so identity is the right
  // test and names play no part.
  const auto has = [](const std::vector<const TKyObjectClass*>& types, const TKyObjectClass& cls) {
    return std::find(types.begin(), types.end(), &cls) != types.end();
  };
  EXPECT_TRUE(has(ListFormattableObjectTypes("TKyForm"), TBus::StaticClass()));
  EXPECT_FALSE(has(ListFormattableObjectTypes("TNWin"), TBus::StaticClass()));
  // The way back, from an object type name and an element type to the symbol class that shows it
  // on a case diagram.
  EXPECT_EQ(FindScreenObjectClassOfType(TBusObject::StaticClass().objectName(), &TBus::StaticClass(), "TKyForm"),
            &TBusObject::StaticClass());
}

// The test links neither symbol by hand, so the window's own calls have to find bus 5 for the
// first one. The second names bus 6 and is the one object counted as deleted.
TEST_F(CaseBusSymbol, DeletingUnlinkedObjectsTakesSymbolsWithoutTheirElement) {
  // The window takes the ownership; the raw pointer stays valid because this symbol survives the
  // deletion below.
  TBusObject* kept = window_->AddObject(NewBus(5));
  window_->AddObject(NewBus(6));
  EXPECT_EQ(window_->DeleteUnlinkedObjects(nullptr), 1);
  ASSERT_EQ(window_->Objects().Count(), 1);
  EXPECT_EQ(window_->Objects().First()->Item, kept);
  EXPECT_TRUE(kept->HasValidLink());
}

// A case-bound symbol on a window without a case used to end the program: it now reports
// and stays unlinked (a generic window tells once).
TEST_F(CaseBusSymbol, WindowWithoutACaseReportsAndStaysUnlinked) {
  TRecordingSink sink;
  TSinkScope scope(&sink);
  // A case window whose case is null, as opposed to the generic window further down, which is of
  // another class and has no case to ask for.
  TCaseWindow caseWindow(nullptr);
  TBusObject onCaseWindow(&caseWindow, KyObjectModeIdle, 5, 0, 0, 0.2, 10, 1, 1, 0);
  EXPECT_FALSE(onCaseWindow.LinkObject());
  EXPECT_EQ(onCaseWindow.GetLinkedObject(), nullptr);
  // One box for both calls together: LinkObject reports, and asking for the linked object
  // afterwards adds nothing.
  EXPECT_EQ(sink.Boxes.size(), 1U);

  // Emptied so that the count below belongs to the generic window alone.
  sink.Boxes.clear();
  TKyFormGeneric bare({0, 100, 0, 100}, nullptr);
  TBusObject first(&bare, KyObjectModeIdle, 5, 0, 0, 0.2, 10, 1, 1, 0);
  // A second symbol on the same window: both links fail, yet the two share a single box.
  TBusObject second(&bare, KyObjectModeIdle, 5, 0, 0, 0.2, 10, 1, 1, 0);
  EXPECT_FALSE(first.LinkObject());
  EXPECT_FALSE(second.LinkObject());
  EXPECT_EQ(first.GetLinkedObject(), nullptr);
  ASSERT_EQ(sink.Boxes.size(), 1U);
  EXPECT_FALSE(sink.Boxes[0].Text.empty());
}

// Writes one symbol, reads its type code, then lets the window build an object from the rest.
// Nothing may remain in the stream, since a reader that takes too few bytes would throw off the
// record that follows it in a real diagram.
TEST_F(CaseBusSymbol, RecordRoundTripsAtTheCurrentFormatUnderItsCode) {
  auto bus = NewBus(5, 3);
  // Differs from the style 0 a new symbol starts with, so a record that dropped the style would be
  // noticed.
  bus->Style = 1;
  bus->Thickness = 4;
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  window_->WriteObjectRecord(writer, *bus, KyOnelineCurrentFormatIndex);
  stream.SetPosition(0);
  TOnelineReader reader(stream);
  // The code comes first in the record and is consumed here; CreateObjectFromStream expects it as
  // an argument and continues behind it.
  const std::int16_t code = reader.Int16();
  EXPECT_EQ(code, KyCodeBusObject);
  bool cont = true;
  auto read = window_->CreateObjectFromStream(reader, code, cont);
  ASSERT_NE(read, nullptr);
  ASSERT_FALSE(reader.Failed());
  EXPECT_EQ(stream.Remaining(), 0U);
  // The exact class is checked before the static_cast below, which would be undefined for an
  // object of another class.
  ASSERT_EQ(&read->Class(), &TBusObject::StaticClass());
  auto& back = static_cast<TBusObject&>(*read);
  EXPECT_EQ(back.DeviceNumber, 5);
  EXPECT_EQ(back.Orientation, 3);
  EXPECT_EQ(back.Style, 1);
  EXPECT_EQ(back.Thickness, 4);
  // Compared without a tolerance: position and size must survive the record unchanged.
  EXPECT_DOUBLE_EQ(back.X, bus->X);
  EXPECT_DOUBLE_EQ(back.Y, bus->Y);
  EXPECT_DOUBLE_EQ(back.Width, bus->Width);
  EXPECT_DOUBLE_EQ(back.Height, bus->Height);
  EXPECT_EQ(back.HelpContext, 119);
  EXPECT_TRUE(back.LinkObject());
  // The object type of files and scripts follows the linked class.
  EXPECT_EQ(TBusObject::StaticClass().objectName(), "DisplayBus");
}

TEST_F(CaseBusSymbol, OwnFieldsReadAndWriteThroughTheFieldProtocol) {
  auto bus = NewBus(5, 4);
  bus->LinkObject();
  // The third argument is the width: 4 gives the number right-aligned as three blanks and a 5.
  EXPECT_EQ(bus->SGGetField(KyFieldTypeBusNum, 0, 4, 0), "   5");
  EXPECT_EQ(bus->SGGetField(KyFieldTypeSOOrientation, 0, 0, 0), "Down");
  EXPECT_EQ(bus->SGGetField(KyFieldTypeSOStyle, 0, 0, 0), "Rectangle");
  EXPECT_EQ(bus->EnterAuthorityLevel(KyFieldTypeBusNum, 0), -1);

  // One text put into a field, with the orientation and style expected afterwards. The rows run in
  // order on the same symbol, so each row starts from the state the one before left behind.
  struct Case {
    std::uint16_t field;
    const char* text;
    int orientation;
    int style;
  };
  // Traced: the symbol starts at orientation 4; "up" makes it 2, "x" and the empty text leave 2,
  // "3" is taken as a number, "Down" gives 4. Then "e" picks style 1, "?" leaves it and "R"
  // returns to 0. Letter case does not matter and a first letter is enough for a style.
  const Case cases[] = {
      {KyFieldTypeSOOrientation, "up", 2, 0},  {KyFieldTypeSOOrientation, "x", 2, 0},
      {KyFieldTypeSOOrientation, "", 2, 0},    {KyFieldTypeSOOrientation, "3", 3, 0},
      {KyFieldTypeSOOrientation, "Down", 4, 0}, {KyFieldTypeSOStyle, "e", 4, 1},
      {KyFieldTypeSOStyle, "?", 4, 1},         {KyFieldTypeSOStyle, "R", 4, 0},
  };
  for (const Case& c : cases) {
    // PutData returns true even for a text it does not understand; the sign of a refusal is the
    // unchanged value, not the result.
    EXPECT_TRUE(bus->PutData(c.field, c.text)) << c.text;
    EXPECT_EQ(bus->Orientation, c.orientation) << c.text;
    EXPECT_EQ(bus->Style, c.style) << c.text;
  }

  // A bus number must stay above 0.
  EXPECT_TRUE(bus->PutData(KyFieldTypeBusNum, "0"));
  // Zero is swallowed in the same way: the call succeeds and the number stays 5.
  EXPECT_EQ(bus->DeviceNumber, 5);
  EXPECT_TRUE(bus->PutData(KyFieldTypeBusNum, "12"));
  EXPECT_EQ(bus->DeviceNumber, 12);
}

// The count is taken relative to the generic bus class, so fields added there do not break this
// test. The bus symbol itself adds exactly one, the orientation.
TEST_F(CaseBusSymbol, RecordsApplyTheOrientationFirst) {
  const TSGFieldList extra = TBusObject::StaticClass().NewExtraFieldList();
  EXPECT_GE(extra.IndexOfField(KyFieldTypeSOOrientation, 0), 0);
  EXPECT_EQ(extra.Count(), TBusGenericObject::StaticClass().NewExtraFieldList().Count() + 1);
}

// With both force flags set, Toggle just names the next state in its yes text; with neither set it
// also makes the change. The first loop covers the question, the second part the change.
TEST_F(CaseBusSymbol, ToggleOffersTheNextOrientationAndStyle) {
  // Orientations 4 and 5 both lead to "Right", which is orientation 1 as the real toggle below
  // shows.
  const std::pair<int, const char16_t*> orientations[] = {{1, u"Up"}, {3, u"Down"}, {4, u"Right"}, {5, u"Right"}};
  for (const auto& [orientation, next] : orientations) {
    auto bus = NewBus(5, static_cast<std::int16_t>(orientation));
    bool ask = true;
    std::u16string yes, no;
    EXPECT_TRUE(bus->Toggle(KyFieldTypeSOOrientation, 0, true, true, ask, yes, no, ""));
    EXPECT_EQ(yes, next) << orientation;
    EXPECT_EQ(bus->Orientation, orientation) << "both force flags change nothing";
  }
  auto bus = NewBus(5, 4);
  bool ask = true;
  std::u16string yes, no;
  EXPECT_TRUE(bus->Toggle(KyFieldTypeSOOrientation, 0, false, false, ask, yes, no, ""));
  // From 4 the cycle wraps round to 1 instead of going on to 5.
  EXPECT_EQ(bus->Orientation, 1);
  EXPECT_TRUE(bus->Toggle(KyFieldTypeSOStyle, 0, false, false, ask, yes, no, ""));
  EXPECT_EQ(yes, u"Ellipse");
  EXPECT_EQ(bus->Style, 1);
}

TEST_F(CaseBusSymbol, AcceptsTheFieldCodesOfBusFields) {
  auto bus = NewBus(5);
  // Samples on both sides of each boundary: -2 and 14 are taken while -3 and 15 are not, and 101
  // is taken while 100 is not.
  const std::pair<int, bool> codes[] = {{-3, false}, {-2, true}, {0, true}, {14, true},
                                        {15, false}, {100, false}, {101, true}};
  for (const auto& [code, accepted] : codes) EXPECT_EQ(bus->AcceptsFieldTypeCode(code), accepted) << code;
}

// Detail 0 writes the 19 common bytes. Detail 1 puts the bus part in front of them, which for an
// unlinked symbol is four zero bytes: 4 + 19 = 23.
TEST_F(CaseBusSymbol, JavaRecordHoldsTheBusPartOnlyWithDetail) {
  auto unlinked = NewBus(6);
  unlinked->LinkObject();
  TKyMemoryStream common, detailed;
  unlinked->WriteJavaStream(common, 0);
  unlinked->WriteJavaStream(detailed, 1);
  ASSERT_EQ(Bytes(common).size(), 19U);
  ASSERT_EQ(Bytes(detailed).size(), 23U);
  // The number written is 0 and not the 6 the symbol carries, so a reader can tell that no bus
  // follows.
  EXPECT_EQ(std::vector<std::uint8_t>(Bytes(detailed).begin(), Bytes(detailed).begin() + 4),
            (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(std::vector<std::uint8_t>(Bytes(detailed).begin() + 4, Bytes(detailed).end()), Bytes(common));
  // The common part: orientation byte, then X most significant byte first.
  EXPECT_EQ(Bytes(common)[0], 1);
  // 10.0F has the bits 0x41200000, so byte 1 of the record is 0x41 and byte 4 is 0. This fixes the
  // byte order whatever the machine's own order is.
  const std::uint32_t x = std::bit_cast<std::uint32_t>(10.0F);
  EXPECT_EQ(Bytes(common)[1], x >> 24);
  EXPECT_EQ(Bytes(common)[4], x & 0xFF);

  auto linked = NewBus(5);
  linked->LinkObject();
  TKyMemoryStream full;
  linked->WriteJavaStream(full, 1);
  const auto& b = Bytes(full);
  // int32 5, the name "North" as a length and each code minus 128, voltage, kV, common part.
  ASSERT_EQ(b.size(), 4U + 1 + 5 + 4 + 4 + 19);
  // 'N' is 78, and 78 - 128 is -50, which as an unsigned byte is 206; adding 256 keeps the
  // expected value in the byte's range.
  EXPECT_EQ((std::vector<std::uint8_t>(b.begin(), b.begin() + 6)), (std::vector<std::uint8_t>{0, 0, 0, 5, 5, 'N' - 128 + 256}));
  const std::uint32_t kv = std::bit_cast<std::uint32_t>(138.0F);
  // The kV starts at 4 + 1 + 5 + 4 = 14. That offset depends on the five letters of "North".
  EXPECT_EQ(b[14], kv >> 24);
  EXPECT_EQ(b[17], kv & 0xFF);
}

// Here the common 28 bytes come first and the 16 bytes of the bus part follow, the reverse of the
// Java record.
TEST_F(CaseBusSymbol, ThreeDRecordAddsTheBusPartFromDetailOne) {
  auto linked = NewBus(5);
  linked->LinkObject();
  TKyMemoryStream plain, full;
  linked->Write3DStream(plain, 0);
  linked->Write3DStream(full, 1);
  ASSERT_EQ(Bytes(plain).size(), 28U);
  ASSERT_EQ(Bytes(full).size(), 44U);
  std::int32_t number = 0;
  float kv = 0, volt = 0;
  // Copied with memcpy because a byte buffer promises no alignment for an int or a float. The
  // values are read in the machine's own byte order, without the swap the Java record needs.
  std::memcpy(&number, Bytes(full).data() + 28, 4);
  std::memcpy(&kv, Bytes(full).data() + 32, 4);
  std::memcpy(&volt, Bytes(full).data() + 36, 4);
  EXPECT_EQ(number, 5);
  EXPECT_EQ(kv, 138.0F);
  EXPECT_FLOAT_EQ(volt, 1.02F);

  auto unlinked = NewBus(6);
  TKyMemoryStream zeros;
  unlinked->Write3DStream(zeros, 1);
  ASSERT_EQ(Bytes(zeros).size(), 44U);
  // Begins at 32, behind the number at 28, so the check covers the values a bus would supply and
  // leaves the number open.
  for (std::size_t i = 32; i < 44; ++i) EXPECT_EQ(Bytes(zeros)[i], 0) << i;
}

TEST_F(CaseBusSymbol, DeletingTheLinkedBusUnlinksTheSymbol) {
  auto bus = NewBus(5);
  bus->LinkObject();
  // Deletes the bus from the case itself, not just the link, so the fixture's bus_ must not be
  // used afterwards.
  EXPECT_TRUE(bus->DeleteLinkedRecord());
  EXPECT_EQ(bus->GetLinkedObject(), nullptr);
  EXPECT_EQ(ps_.GetBusByNumber(5), nullptr);
  EXPECT_TRUE(bus->DeleteLinkedRecord()) << "unlinked: nothing to delete";
}

TEST_F(CaseBusSymbol, ABusDeletedUnderSymbolsAndFieldsOnTwoWindowsLeavesNonePointingAtIt) {
  // Declared before the symbol and the field that are placed on it, so it outlives both of them.
  TCaseWindow second(&ps_);
  auto onFirst = NewBus(5);
  TBusObject onSecond(&second, KyObjectModeIdle, 5, 0, 0, 0.2, 10, 1, 1, 0);
  TBusAnaObject field(&second, 0, 0, 5, 0, 6, 3, 0.0F);
  ASSERT_TRUE(onFirst->LinkObject());
  ASSERT_TRUE(onSecond.LinkObject());
  ASSERT_TRUE(field.LinkObject());
  // The case deletes the bus by itself (not through a symbol).
  ps_.DeleteBus(bus_);
  // Cleared because the case has just deleted the bus it pointed to.
  bus_ = nullptr;
  EXPECT_EQ(onFirst->GetLinkedObject(), nullptr);
  EXPECT_EQ(onSecond.GetLinkedObject(), nullptr);
  EXPECT_EQ(field.GetLinkedObject(), nullptr);
  // The text is worked out afresh from the missing link, so no old value of the deleted bus is
  // left on show.
  EXPECT_EQ(field.FieldTextPlusSuffixText(), "?????");
  TKyMemoryStream stream;
  onSecond.WriteJavaStream(stream, 1);
  EXPECT_EQ(Bytes(stream).size(), 23U) << "written as unlinked";
}

// Three fields are asked for, and two come back: code 15 is one the symbol refuses. The positions
// of the others are checked against BusFieldFrame with the row step of the window's font.
TEST_F(CaseBusSymbol, AddsAcceptedFieldsAtTheirPositionsAnchoredAndLinked) {
  auto bus = NewBus(5);
  TDDAnaTypeList list;
  TDDAnaType name;
  name.FieldType = -2;
  name.Position = 1;
  TDDAnaType refused = name;
  refused.FieldType = 15;
  refused.Position = 6;
  TDDAnaType voltage = name;
  voltage.FieldType = 0;
  voltage.Position = 5;
  voltage.TotalDigits = 6;
  voltage.Decimals = 3;
  list.SetPosition(name);
  list.SetPosition(refused);
  list.SetPosition(voltage);
  // The list is complete, but without a linked bus there is nothing the fields could show.
  EXPECT_TRUE(bus->AddBusFields(list).empty()) << "unlinked: nothing";
  bus->LinkObject();
  const std::vector<TBusAnaObject*> fields = bus->AddBusFields(list);
  ASSERT_EQ(fields.size(), 2U);
  // One row is one and a half times the font height. The absolute value is needed because a font
  // height can be negative.
  const double r = 1.5 * TNWin::SizeFromPixels(std::abs(window_->GetFontHeight()));
  const TBusFieldFrame frame = BusFieldFrame(1, bus->X, bus->Y, bus->GetScaledWidth(), bus->GetScaledHeight(), r);
  // Position 1 is the top of the left column, three row steps left of the frame; position 5 is the
  // top of the right column, at the frame's far end.
  EXPECT_DOUBLE_EQ(fields[0]->X, frame.Left - 3 * r);
  EXPECT_DOUBLE_EQ(fields[0]->Y, frame.Top);
  EXPECT_DOUBLE_EQ(fields[1]->X, frame.Left + frame.Extent);
  EXPECT_EQ(fields[1]->ANATYPE, 0);
  EXPECT_EQ(fields[1]->Digits, 6);
  for (TBusAnaObject* field : fields) {
    EXPECT_EQ(field->GetAnchorObject(), bus.get());
    EXPECT_TRUE(field->IsAnchored());
    EXPECT_EQ(field->GetLinkedObject(), bus_);
  }
  EXPECT_EQ(fields[1]->Text, "pu");
  // The fields leave the anchor's list before the symbol goes.
  for (TBusAnaObject* field : fields) field->DetachAnchors();
}

using casesymbols_test::SentRequests;

// Checks the menu in edit mode, unlinked and in run mode, then the right click. Building the items
// also tells the UI object the kind, mode and element for the common items, so those are read
// right after each MenuItems call.
TEST_F(CaseBusSymbol, MenuByModeSendsItsRequestsAndEndsWithTheWindowsCommonItems) {
  casesymbols_test::TRecordingUi ui;
  IKyCaseObjectUi* uiBefore = SetCaseObjectUi(&ui);
  TKyMainWindowMessageHandler handlerBefore = SetMainWindowMessageHandler(
      [](std::uint32_t message, std::intptr_t w, std::intptr_t l) { SentRequests().push_back({message, w, l}); });
  // The list outlives a single test, so requests left by another one are dropped first.
  SentRequests().clear();
  // Marks disabled items with " (off)", so one comparison covers the order, the captions and the
  // state.
  auto keys = [](const std::vector<TKyCaseMenuItem>& items) {
    std::vector<std::string> out;
    for (const TKyCaseMenuItem& item : items) out.push_back(item.CaptionKey + (item.Enabled ? "" : " (off)"));
    return out;
  };
  auto linked = NewBus(5);
  ASSERT_TRUE(linked->LinkObject());
  auto unlinked = NewBus(99);
  const auto editItems = linked->MenuItems();
  EXPECT_EQ(keys(editItems),
            (std::vector<std::string>{"KYS_PMI_BusInformationDialog", "KYS_PMI_BusView", "KYS_PMI_QuickPowerFlowList",
                                      "KYS_PMI_BusPalette", "KYS_PMI_InsertConnectedBuses", "KYS_PMI_MoveEquipment",
                                      "KYS_PMI_SplitBus"}));
  EXPECT_EQ(ui.CommonKind, "KYS_PMI_Bus");
  EXPECT_EQ(ui.CommonMode, 0);
  EXPECT_EQ(ui.CommonElement, bus_);
  EXPECT_EQ(keys(editItems[4].SubItems),
            (std::vector<std::string>{"KYS_PMI_BusesOnly", "KYS_PMI_ThenAutoInsertLines",
                                      "KYS_PMI_ThenAutoInsertLinesGensLoadsShunts", "KYS_PMI_AutoInsertOptions"}));
  editItems[4].SubItems[2].Action();
  EXPECT_EQ(ui.InsertThen, 2);
  editItems[0].Action();
  EXPECT_EQ(ui.SymbolDialogOf, linked.get());
  editItems[1].Action();
  editItems[5].Action();
  editItems[6].Action();
  ASSERT_EQ(SentRequests().size(), 3u);
  const auto busParameter = reinterpret_cast<std::intptr_t>(bus_);
  const auto windowParameter = reinterpret_cast<std::intptr_t>(window_.get());
  EXPECT_EQ(SentRequests()[0].Message, 1024u + 147);
  // This request carries the bus number, while the next two carry the bus and the window as
  // pointers.
  EXPECT_EQ(SentRequests()[0].WParam, 5);
  EXPECT_EQ(SentRequests()[1].Message, 1024u + 165);
  EXPECT_EQ(SentRequests()[2].Message, 1024u + 168);
  for (int k : {1, 2}) {
    EXPECT_EQ(SentRequests()[k].WParam, busParameter);
    EXPECT_EQ(SentRequests()[k].LParam, windowParameter);
  }
  // Unlinked: every item that needs the bus is off and sends nothing.
  SentRequests().clear();
  const auto offItems = unlinked->MenuItems();
  EXPECT_EQ(keys(offItems),
            (std::vector<std::string>{"KYS_PMI_BusInformationDialog", "KYS_PMI_BusView (off)",
                                      "KYS_PMI_QuickPowerFlowList (off)", "KYS_PMI_BusPalette",
                                      "KYS_PMI_InsertConnectedBuses", "KYS_PMI_MoveEquipment (off)",
                                      "KYS_PMI_SplitBus (off)"}));
  for (const TKyCaseMenuItem& item : offItems)
    if (!item.Enabled) item.Action();
  EXPECT_TRUE(SentRequests().empty());
  EXPECT_EQ(ui.CommonElement, nullptr);

  // Run mode: the fault, off on the temporary bus of a fault along a line.
  window_->SetMode(KyOnelineRunMode);
  // The items depend on the window's mode when they are built, so they are asked for again after
  // the switch.
  auto runItems = linked->MenuItems();
  EXPECT_EQ(keys(runItems), (std::vector<std::string>{"KYS_PMI_BusInformationDialog", "KYS_PMI_BusView",
                                                      "KYS_PMI_QuickPowerFlowList", "KYS_PMI_Fault"}));
  EXPECT_EQ(ui.CommonMode, 1);
  runItems[3].Action();
  ASSERT_EQ(SentRequests().size(), 1u);
  EXPECT_EQ(SentRequests()[0].Message, 1024u + 157);
  EXPECT_EQ(SentRequests()[0].WParam, 0);
  EXPECT_EQ(SentRequests()[0].LParam, busParameter);
  auto solver = std::make_unique<casesymbols_test::TPhaseVoltages>();
  solver->FaultPoint = 4;
  // The case takes the solver over below; this pointer lets the test move the fault point and is
  // valid until the solver is replaced.
  casesymbols_test::TPhaseVoltages* results = solver.get();
  ps_.SetFaultSolver(std::move(solver));
  EXPECT_TRUE(linked->MenuItems()[3].Enabled) << "another bus is the fault point";
  results->FaultPoint = 5;
  // The symbol is bus 5, now the fault point. The items are built anew, because Enabled is settled
  // when an item is made.
  EXPECT_FALSE(linked->MenuItems()[3].Enabled);
  ps_.SetFaultSolver(nullptr);

  // The right click shows the items.
  linked->RightButtonDown(TKyMouseButton::Right, 0, 3, 4);
  // Captions and states are compared, since the actions cannot be compared for equality.
  EXPECT_EQ(keys(ui.Items), keys(linked->MenuItems()));
  SetMainWindowMessageHandler(handlerBefore);
  SetCaseObjectUi(uiBefore);
}

// BusFieldFrame gives the corner and length the fields are laid out around, and BusFieldPoint
// turns a position code from 1 to 8 into a point on it.
TEST(BusFieldPlacement, EightPositionCodesAroundEachOrientation) {
  const double r = 3;  // row step; column 9
  struct Case {
    int orientation;
    double left, top, extent;
  };
  // A bar at (10, 20), width 8, height 2.
  const Case frames[] = {{1, 10, 25.5, 8}, {2, 6, 22, 8}, {3, 2, 25.5, 8},
                         {4, 6, 20, 8},    {5, 6, 25.5, 8}, {0, 10, 20, 8}};
  for (const Case& c : frames) {
    const TBusFieldFrame frame = BusFieldFrame(c.orientation, 10, 20, 8, 2, r);
    EXPECT_DOUBLE_EQ(frame.Left, c.left) << c.orientation;
    EXPECT_DOUBLE_EQ(frame.Top, c.top) << c.orientation;
    EXPECT_DOUBLE_EQ(frame.Extent, c.extent) << c.orientation;
  }
  // Orientation 5 taller than wide gets no extra row.
  EXPECT_DOUBLE_EQ(BusFieldFrame(5, 10, 20, 2, 8, r).Top, 24);

  const TBusFieldFrame frame{0, 0, 8};
  // Codes 1 to 4 run down the left column at 0 - 3 * 3 = -9, codes 5 to 8 down the right one at 0
  // + 8. Each row is 3 lower, so code 7 is at (8, -6).
  const std::array<std::array<double, 2>, 8> points{{{-9, 0}, {-9, -3}, {-9, -6}, {-9, -9},
                                                     {8, 0}, {8, -3}, {8, -6}, {8, -9}}};
  for (int code = 1; code <= 8; ++code) {
    double x = 100, y = 100;
    ASSERT_TRUE(BusFieldPoint(frame, code, r, x, y));
    EXPECT_DOUBLE_EQ(x, points[code - 1][0]) << code;
    EXPECT_DOUBLE_EQ(y, points[code - 1][1]) << code;
  }
  double x = 1, y = 2;
  // Codes outside 1 to 8 are refused and leave both coordinates as they were, which is why x and y
  // are checked again below.
  EXPECT_FALSE(BusFieldPoint(frame, 9, r, x, y));
  EXPECT_FALSE(BusFieldPoint(frame, 0, r, x, y));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
}

}  // namespace
}  // namespace ky
