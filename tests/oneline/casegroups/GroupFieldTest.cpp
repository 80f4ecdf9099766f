// Fields of areas, zones, super areas, owners and substations: values and texts by kind
// code, the whole case for number 0, the second group of the flow and schedule types, the
// Run-mode clicks, refused inputs, and records at the format indices where they change.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/CaptionList.h"
#include "foundation/KyStream.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "objects/SGFieldList.h"
#include "oneline/OnelineRecord.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casegroups/OwnerSubstationFields.h"
#include "oneline/casegroups/GroupSymbolsTestSupport.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "oneline/casesymbols/OnelineExport.h"
#include "oneline/fields/FieldFieldTypes.h"
#include "options/ApplicationOptions.h"
#include "foundation/StringClass.h"
#include "ui/MessageSink.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// Kept at namespace scope because the handler is passed as a plain function and has no test object
// to write to. Each entry is the message number and its first parameter.
std::vector<std::pair<std::uint32_t, std::intptr_t>> gMessages;
void RecordMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t) {
  gMessages.emplace_back(message, wParam);
}

// The case behind every test: bus 5 in area 1 carries 0.10 + j0.05 per unit, bus 6 in area 2
// carries 0.25, and both lie in zone 4. On screen these are 10 and 25 MW, so zone 4 and the whole
// case both show 35 MW.
class GroupField : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCaseBoundSymbolClasses();
    RegisterGroupFieldClasses();
    RegisterOwnerSubstationFieldClasses();
    ps_.AddArea(nullptr, 1, 0, 0, nullptr, 0, "One");
    ps_.AddArea(nullptr, 2, 0, 0, nullptr, 0, "Two");
    ps_.AddZone(nullptr, 4, true, "Hills");
    auto* a = ps_.GetBus(ps_.InsertBus(new TBus(&ps_, "A", 5, 1, 4, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
    auto* b = ps_.GetBus(ps_.InsertBus(new TBus(&ps_, "B", 6, 2, 4, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0), true));
    a->AddLoad(new TBusLoad("1", 1, a, 1, 1, 0.10F, 0.05F, 0, 0, 0, 0, 1, 1), false);
    b->AddLoad(new TBusLoad("1", 1, b, 1, 1, 0.25F, 0.00F, 0, 0, 0, 0, 1, 1), false);
    ps_.AddSuperArea(new TSuperArea(&ps_, "West"));
    window_ = std::make_unique<TCaseWindow>(&ps_);
    // Installed only once the case is built; the list is then cleared because it outlives the
    // fixture and may still hold entries from the test before.
    before_ = SetMainWindowMessageHandler(&RecordMessage);
    gMessages.clear();
  }
  // Runs even when an ASSERT ends a test early, so neither the recording handler nor the base-case
  // mode set by the AGC test is left behind.
  void TearDown() override {
    SetMainWindowMessageHandler(before_);
    ps_.SetModelMode(KyModelModePresent, false);
  }
  TArea* Area(int n) { return ps_.GetAreaByNumber(n); }

  template <class Field>
  static std::string Shown(Field& field) {
    field.LinkObject();
    field.UpdateUnitSuffix();
    field.UpdateValue();
    return field.FieldTextPlusSuffixText();
  }
  // Values take 6 characters with 2 decimals, so 35 is shown as " 35.00". The step is per unit:
  // 0.05 adds 5 MW a click, and the default 0 gives the field no step.
  std::unique_ptr<TAreaAnaObject> AreaField(std::int32_t number, std::int16_t code, float step = 0) {
    return std::make_unique<TAreaAnaObject>(window_.get(), 0, 0, number, code, 6, 2, step);
  }
  // Writes the object at the given format index and reads it back. The type code found in the
  // record comes back through code, which tests check even where they ignore the object.
  std::unique_ptr<TScreenObject> RoundTrip(TScreenObject& object, int formatIndex, std::int16_t& code,
                                           std::string* bytes = nullptr) {
    return groupsymbols_test::RoundTrip(*window_, object, formatIndex, code, bytes);
  }

  TPowerSystem ps_{"group fields"};
  std::unique_ptr<TCaseWindow> window_;
  TKyMainWindowMessageHandler before_ = nullptr;
};

TEST_F(GroupField, AreaNumberZeroShowsTheWholeCase) {
  struct Case {
    std::int16_t code;
    const char* text;
  };
  // Loads of 10 and 25 MW, 5 and 0 Mvar; no generation; ACE and flows have no case value.
  for (const Case& c : {Case{0, " 35.00 MW"}, Case{1, "  5.00 Mvar"}, Case{2, "  0.00 MW"}, Case{6, "  0.00 MW"},
                        Case{9, "  0.00 MW"}, Case{-2, "????"}, Case{-1, "????"}, Case{13, "????"}}) {
    auto whole = AreaField(0, c.code);
    EXPECT_EQ(Shown(*whole), c.text) << c.code;
    EXPECT_TRUE(whole->HasValidLink());
  }
  auto one = AreaField(1, 0);
  EXPECT_EQ(Shown(*one), " 10.00 MW");
  auto name = AreaField(2, -2);
  EXPECT_EQ(Shown(*name), "Two");
  // A number that names no area is unlinked.
  auto missing = AreaField(9, 0);
  EXPECT_EQ(Shown(*missing), "????");
  // Codes from 100 up hold a field type plus 100. Unlinked, these show five question marks, while
  // the area's own codes show four.
  missing->ANATYPE = 100 + 40;
  EXPECT_EQ(Shown(*missing), "?????");
}

TEST_F(GroupField, ScheduledFlowToAnotherAreaAndItsSpin) {
  // Transactions count between areas of one island.
  static int island = 0;
  // Both areas get the same pointer, which puts them on one island. It points at an int, so it
  // serves only as an identity and must not be read through.
  for (int n : {1, 2}) Area(n)->AddIsland(reinterpret_cast<TIsland*>(&island));
  Area(1)->AddStudyTransaction(Area(2), "T1", 0.25, false);
  // With no other area set, the field sums the area's scheduled transactions: 0.25 per unit gives
  // 25 MW.
  auto total = AreaField(1, 11);
  EXPECT_EQ(Shown(*total), " 25.00 MW");

  auto field = AreaField(1, 11, 0.05F);
  field->OtherAreaNumber = 2;
  // No transaction has this ID yet. The field shows zero rather than question marks and still
  // accepts clicks; the first click creates the transaction.
  field->TransactionID = "NEW";
  EXPECT_EQ(Shown(*field), "  0.00 MW");
  EXPECT_TRUE(field->AllowsIncrement());
  window_->SetMode(KyOnelineRunMode);
  ASSERT_TRUE(field->RunClick(+1));
  const TStudyTrans* made = Area(1)->FindStudyTransactionByKey(Area(2), "NEW");
  ASSERT_NE(made, nullptr);
  EXPECT_NEAR(made->GetScheduledMW(), 0.05, 1e-6);
  EXPECT_EQ(Shown(*field), "  5.00 MW");
  // A second click grows the same transaction.
  field->RunClick(+1);
  // Read through the pointer taken after the first click: had the second click made another
  // transaction, this one would still stand at 0.05.
  EXPECT_NEAR(made->GetScheduledMW(), 0.10, 1e-6);
  ASSERT_FALSE(gMessages.empty());
  EXPECT_EQ(gMessages.back().first, KyMsgRefreshAllDisplays);
  // The first parameter is 1 after a stepped value; the AGC click further down sends the same
  // message with 0.
  EXPECT_EQ(gMessages.back().second, 1);

  // The transaction ID is taken only when the areas hold it (trimmed, any case).
  ASSERT_TRUE(field->PutData(KyFieldTypeMWTRID, " t1 "));
  EXPECT_EQ(field->TransactionID, "T1");
  ASSERT_TRUE(field->PutData(KyFieldTypeMWTRID, "none"));
  EXPECT_EQ(field->TransactionID, "T1");
}

TEST_F(GroupField, OtherAreaNumberOnlyForFlowTypes) {
  auto load = AreaField(1, 0);
  std::string reason;
  // CheckValidity answers 0 for a refusal and fills in the reason, 1 for acceptance. PutData keeps
  // to the same rule, so the number below stays 0.
  EXPECT_EQ(load->CheckValidity(0, KyFieldTypeBGNum, 0, reason), 0);
  EXPECT_EQ(reason, "Field type does not require Other Area Number");
  load->PutData(KyFieldTypeBGNum, "2");
  EXPECT_EQ(load->OtherAreaNumber, 0);

  auto flow = AreaField(1, 9);
  reason.clear();
  EXPECT_EQ(flow->CheckValidity(0, KyFieldTypeBGNum, 0, reason), 1);
  flow->PutData(KyFieldTypeBGNum, "7");  // no area 7
  EXPECT_EQ(flow->OtherAreaNumber, 0);
  flow->PutData(KyFieldTypeBGNum, "2");
  // Accepting the number also sets the pointer to the other area, without a separate LinkObject
  // call.
  EXPECT_EQ(flow->OtherAreaNumber, 2);
  EXPECT_EQ(flow->OtherArea, Area(2));
  EXPECT_EQ(flow->SGGetField(KyFieldTypeSOID2, 0, 0, 0), "2");

  auto zone = std::make_unique<TZoneAnaObject>(window_.get(), 0, 0, 4, 2, 6, 2, 0.0F);
  reason.clear();
  EXPECT_EQ(zone->CheckValidity(0, KyFieldTypeBGNum, 0, reason), 0);
  EXPECT_EQ(reason, "Field type does not require Other Zone Number");
}

TEST_F(GroupField, AGCClickStepsTheStatusOnlyOnChangeableValues) {
  auto agc = AreaField(1, 13);
  EXPECT_EQ(Shown(*agc), Area(1)->GetAGCStatusName());
  // Taken before any click, so that the refused clicks can be compared with it as well as the one
  // that steps the status.
  const auto before = Area(1)->GetAGCStatus();
  // Edit mode and base-case values leave the status alone.
  EXPECT_FALSE(agc->RunClick(0));
  window_->SetMode(KyOnelineRunMode);
  ps_.SetModelMode(KyModelModeBaseCase, false);
  EXPECT_FALSE(agc->RunClick(0));
  EXPECT_EQ(Area(1)->GetAGCStatus(), before);
  // A refused click must not ask the displays to refresh either.
  EXPECT_TRUE(gMessages.empty());
  ps_.SetModelMode(KyModelModePresent, false);
  EXPECT_TRUE(agc->RunClick(0));
  EXPECT_NE(Area(1)->GetAGCStatus(), before);
  ASSERT_EQ(gMessages.size(), 1u);
  EXPECT_EQ(gMessages[0].first, KyMsgRefreshAllDisplays);
  EXPECT_EQ(gMessages[0].second, 0);
}

TEST_F(GroupField, RefusedGroupNumbersKeepTheOldOneAndSayWhy) {
  auto store = std::make_unique<TKyCaptionList>();
  // The refusal text checked below comes from this caption file. The store in use before is kept
  // and handed back at the end of the test.
  ASSERT_TRUE(LoadCaptionFile(std::string(KY_BIN_DIR) + "/KyLang_EN.BIN", *store).Ok);
  auto previous = SetCaptionStore(std::move(store));
  auto area = AreaField(1, 0);
  auto zone = std::make_unique<TZoneAnaObject>(window_.get(), 0, 0, 4, 2, 6, 2, 0.0F);
  // The message list is shared by the whole program, so the test counts from what it already
  // holds.
  const int messages = GeneralMessageList().Count();
  // Zero is a valid area number, as it stands for the whole case, but not a valid zone number.
  // Area -3 and zone 0 are therefore the two refusals counted below.
  EXPECT_TRUE(area->PutData(33, "0"));
  EXPECT_EQ(area->DeviceNumber, 0);
  EXPECT_TRUE(area->PutData(33, "-3"));
  EXPECT_EQ(area->DeviceNumber, 0);
  EXPECT_TRUE(zone->PutData(36, "0"));
  EXPECT_EQ(zone->DeviceNumber, 4);
  ASSERT_EQ(GeneralMessageList().Count(), messages + 2);
  // The zone's refusal came last and is found at position 0: the newest message stands first.
  EXPECT_NE(GeneralMessageList().Strings(0).find(u"zone number greater than zero"), WideString::npos)
      << WideToUTF8(GeneralMessageList().Strings(0));
  {
    // Values applied from files tell nothing.
    TShowPutDataMessagesOff quiet;
    zone->PutData(36, "-1");
  }
  EXPECT_EQ(GeneralMessageList().Count(), messages + 2);
  EXPECT_TRUE(zone->PutData(36, "4"));
  EXPECT_EQ(Shown(*zone), " 35.00 MW");
  SetCaptionStore(std::move(previous));
}

TEST_F(GroupField, ZoneRecordsAndTheOlderFormatsFieldRule) {
  auto zone = std::make_unique<TZoneAnaObject>(window_.get(), 3, 4, 4, 8, 6, 2, 0.0F);
  zone->OtherZoneNumber = 9;
  zone->SetSGFieldTypeAndBusloc(43, 2);  // a field type at a location: 100 + f
  ASSERT_EQ(zone->ANATYPE, 143);
  // 61 and 62 are the two sides of the format change; 92 checks a much later index.
  for (int index : {61, 62, 92}) {
    SCOPED_TRACE(index);
    std::int16_t code = 0;
    auto read = RoundTrip(*zone, index, code);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(code, 10190);
    auto* back = dynamic_cast<TZoneAnaObject*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->DeviceNumber, 4);
    EXPECT_EQ(back->OtherZoneNumber, 9);
    // Index 61 knows only the zone's own codes: the field comes back as a zone name field.
    EXPECT_EQ(back->ANATYPE, index <= 61 ? 0 : 143);
    if (index <= 61) {
      EXPECT_EQ(Shown(*back), "Hills");
    }
  }
  // Writing at index 61 replaces the code in the record only; the object written must keep its
  // own.
  EXPECT_EQ(zone->ANATYPE, 143);
}

TEST_F(GroupField, SuperAreaNameTravelsOnceAtEveryIndex) {
  TSuperAreaAnaObject field(window_.get(), 0, 0, "West", 0, 6, 2);
  // The other name must not contain "West", or the count of that name in the bytes below would be
  // wrong.
  field.OtherSuperAreaName = "East";
  for (int index : {81, 82, 92}) {
    SCOPED_TRACE(index);
    std::int16_t code = 0;
    std::string bytes;
    auto read = RoundTrip(field, index, code, &bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(code, 10195);
    std::size_t count = 0;
    for (std::size_t at = bytes.find("West"); at != std::string::npos; at = bytes.find("West", at + 1)) ++count;
    // Below index 82 in this record, from 82 in the text object's record.
    EXPECT_EQ(count, 1u);
    auto* back = dynamic_cast<TSuperAreaAnaObject*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->LinkName, "West");
    EXPECT_EQ(back->OtherSuperAreaName, "East");
    EXPECT_EQ(Shown(*back), "West");
  }
  TSuperAreaAnaObject unknown(window_.get(), 0, 0, "Nowhere", 1, 6, 2);
  EXPECT_EQ(Shown(unknown), "????");
}

TEST_F(GroupField, OwnerFieldsByNumberWithinSixteenBits) {
  ps_.Owners().FindOrAddOwner(4464, "Lowpoint", false);
  struct Case {
    std::int32_t number;
    std::int16_t code;
    const char* text;
  };
  // 70000 - 65536 = 4464, so a number cut to 16 bits would wrongly show "Lowpoint".
  for (const Case& c : {Case{4464, 1, "Lowpoint"}, Case{4464, 0, "4464"}, Case{12, 0, "????"}, Case{12, 2, "????"},
                        Case{12, 100 + 305, "?????"},
                        // 70000 would reach owner 4464 through 16 bits: it names no owner.
                        Case{70000, 1, "????"}}) {
    TOwnerAnaObject field(window_.get(), 0, 0, c.number, c.code, 6, 2);
    EXPECT_EQ(Shown(field), c.text) << c.number << " " << c.code;
  }
  TOwnerAnaObject field(window_.get(), 0, 0, 4464, 1, 6, 2);
  field.PutData(KyFieldTypeOwnerNum, "70000");
  EXPECT_EQ(field.DeviceNumber, 4464);
  field.PutData(KyFieldTypeOwnerNum, "0");
  EXPECT_EQ(field.DeviceNumber, 4464);
  // Owner 12 does not exist, yet the number is taken: the field checks the range, not whether such
  // an owner is there. 0 and 70000 fall outside it and leave 4464 in place.
  field.PutData(KyFieldTypeOwnerNum, "12");
  EXPECT_EQ(field.DeviceNumber, 12);
}

TEST_F(GroupField, SubstationFieldTextsAndTheStepThatIsNone) {
  // An unlinked substation field shows an empty text, unlike the question marks of the other
  // groups. It is tried before substation 3 is added.
  TSubstationAnaObject unlinked(window_.get(), 0, 0, 3, 0, 6, 2);
  EXPECT_EQ(Shown(unlinked), "");
  ps_.AddSubstation(nullptr, 3, "S3", "Ridge");
  TSubstationAnaObject name(window_.get(), 0, 0, 3, 0, 6, 2);
  // The suffix is empty here, but including it still adds the separating space.
  name.IncludeSuffix = true;
  EXPECT_EQ(Shown(name), "Ridge ");
  name.IncludeSuffix = false;
  EXPECT_EQ(Shown(name), "Ridge");

  // The step per click is no field of theirs: a file's value changes nothing, and it is not
  // among their file format fields.
  EXPECT_TRUE(name.PutData(KyFieldTypeIncrementValue, "5"));
  EXPECT_EQ(name.IncrementValue, 0.0F);
  TOwnerAnaObject owner(window_.get(), 0, 0, 1, 0, 6, 2);
  EXPECT_TRUE(owner.PutData(KyFieldTypeIncrementValue, "5"));
  EXPECT_EQ(owner.IncrementValue, 0.0F);
  for (const TKyObjectClass* cls : {&TOwnerAnaObject::StaticClass(), &TSubstationAnaObject::StaticClass()}) {
    TSGFieldList list;
    cls->addFileFormatFields(list);
    EXPECT_LT(list.IndexOfFieldType(KyFieldTypeIncrementValue), 0) << cls->ClassName();
  }
  // The area field is the contrast: its transaction ID must be among the file format fields.
  TSGFieldList areaList;
  TAreaAnaObject::StaticClass().addFileFormatFields(areaList);
  EXPECT_GE(areaList.IndexOfFieldType(KyFieldTypeMWTRID), 0);
}

TEST_F(GroupField, OwnerFieldCodeFromIndex31AndRecordsReadBack) {
  ps_.Owners().FindOrAddOwner(8, "Eight", false);
  TOwnerAnaObject owner(window_.get(), 1, 2, 8, 1, 6, 2);
  std::int16_t code = 0;
  auto read = RoundTrip(owner, 31, code);
  EXPECT_EQ(code, 10260);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Shown(*dynamic_cast<TOwnerAnaObject*>(read.get())), "Eight");
  // Only the code matters here: at index 30 the owner field must not be written under 10260.
  RoundTrip(owner, 30, code);
  EXPECT_NE(code, 10260);

  auto area = AreaField(1, 11);
  area->OtherAreaNumber = 2;
  area->TransactionID = "T9";
  read = RoundTrip(*area, KyOnelineCurrentFormatIndex, code);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(code, 10180);
  auto* back = dynamic_cast<TAreaAnaObject*>(read.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->DeviceNumber, 1);
  EXPECT_EQ(back->ANATYPE, 11);
  EXPECT_EQ(back->OtherAreaNumber, 2);
  EXPECT_EQ(back->TransactionID, "T9");
}

// The Java-compatible oneline carries the group fields as text records and the combined area
// and zone symbol as a linked shape; the newer symbols have no code there, and a field that
// links nothing is left out.
TEST_F(GroupField, JavaRecordsOfTheFieldsAndTheCombinedSymbol) {
  // SetUp registers only the field classes; the area and zone symbols used here need their own
  // registration.
  RegisterAreaZoneSymbolClasses();
  auto javaBytes = [this] { return casesymbols_test::JavaOnelineBytes(*window_); };
  // Measured while the window is still empty, so the object records start at this offset.
  const std::size_t header = javaBytes().size();
  TAreaAnaObject* load = window_->AddObject(AreaField(0, 0));
  load->SetPrefix(u"L ");
  load->X = 2.5;
  load->YMIN = -1.5;
  load->FontSize = 11;
  load->Color = 0x123456;
  // Shown leaves the prefix out, so it is added by hand.
  const std::string loadText = "L " + Shown(*load);
  auto* symbol = window_->AddObject(std::make_unique<TAreaZoneObject>(window_.get(), 1, 4.0, 5.0, 1.0, 2.0, KyLinkKindArea));
  // This symbol and the super area field after it must leave no record: the first has no code in
  // this format, the second links nothing.
  window_->AddObject(std::make_unique<TAreaObject>(window_.get(), 1, 0.0, 0.0, 1.0, 1.0));
  window_->AddObject(std::make_unique<TSuperAreaAnaObject>(window_.get(), 0, 0, "Nowhere", 1, 6, 2));
  symbol->Style = KyShapeEllipse;

  const std::vector<std::uint8_t> bytes = javaBytes();
  std::size_t at = header;
  // Reads big-endian, so the bytes 00 0B give 11. It stops at the end of the data, and a short
  // record then fails the comparisons instead of reading past the buffer.
  auto take = [&](std::size_t n) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < n && at < bytes.size(); ++i) v = (v << 8) | bytes[at++];
    return v;
  };
  // A length byte, then the characters shifted by 128: 'L' (76) is stored as 204, and 204 + 128 =
  // 332 becomes 76 again when cut to a char.
  auto text = [&] {
    std::string t(take(1), ' ');
    for (char& c : t) c = static_cast<char>(take(1) + 128);
    return t;
  };
  std::vector<std::int16_t> codes;
  while (at + 2 <= bytes.size()) {
    const auto code = static_cast<std::int16_t>(take(2));
    codes.push_back(code);
    // The reads must follow the record's layout exactly, as each moves the shared position; one
    // wrong width would shift all that comes after.
    if (code == 10180) {
      EXPECT_FLOAT_EQ(std::bit_cast<float>(take(4)), 2.5F);
      EXPECT_FLOAT_EQ(std::bit_cast<float>(take(4)), -1.5F);
      EXPECT_EQ(take(1), 1u | 2u) << "a colour and no fill";
      EXPECT_EQ(take(2), 11u);
      EXPECT_EQ(take(1), load->FontStyle);
      EXPECT_EQ(take(4), 0x123456u);
      EXPECT_EQ(text(), loadText);
    } else if (code == 10175) {
      EXPECT_EQ(take(1), static_cast<std::uint32_t>(KyLinkKindArea + 2)) << "an ellipse adds 2";
      EXPECT_FLOAT_EQ(std::bit_cast<float>(take(4)), 4.0F);
      // Skips 20 bytes that this test does not check.
      at += 4 * 3 + 4 + 4;
      ASSERT_EQ(take(1), 0u) << "its own font";
      at += 2 + 4 + 1;
      EXPECT_EQ(text(), "One");
    } else {
      // The length of an unexpected record is not known, so reading cannot go on to the next one.
      ADD_FAILURE() << "code " << code;
      break;
    }
  }
  // Every byte after the header must be accounted for, so an extra or longer record shows up here.
  EXPECT_EQ(at, bytes.size());
  // Sorted so that the test does not depend on the order in which the window writes its objects.
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (std::vector<std::int16_t>{10175, 10180}));
}

}  // namespace
}  // namespace ky
