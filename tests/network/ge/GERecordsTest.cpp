// The GE records and the protocol between an element and its record: fields offered under
// "EPC File\" only with "Show GE Data In Grids" on, records made on demand by PutData, the
// additional owners, the authority levels and the stream form of the common part.
#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/ElementRecordReader.h"
#include "network/buses/Bus.h"
#include "network/facts/FactsDevice.h"
#include "network/ge/GEPEDRecord.h"
#include "network/ge/GERecords.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "options/EnvironmentOptions.h"

namespace ky {
namespace ge_records_test {

class GERecordsTest : public ::testing::Test {
 protected:
  void SetUp() override { shown_ = TTesEnvironmentOptions::getSEOShowGEDataInGrids(); }
  void TearDown() override { TTesEnvironmentOptions::setSEOShowGEDataInGrids(shown_); }
  bool shown_ = false;
};

TEST_F(GERecordsTest, ABusOffersItsGEFieldsOnlyWithTheOptionOn) {
  const TKyObjectClass& cls = TBus::StaticClass();
  int highest = 0;
  TTesEnvironmentOptions::setSEOShowGEDataInGrids(false);
  EXPECT_TRUE(cls.SGGetFieldAvail(1994, 0, highest, nullptr).empty());
  // Headers do not depend on the option.
  EXPECT_EQ(cls.SGGetColHeader(1994, 0, nullptr), FieldTypeCaption(1994));
  TTesEnvironmentOptions::setSEOShowGEDataInGrids(true);
  EXPECT_EQ(cls.SGGetFieldAvail(1994, 0, highest, nullptr), u"EPC File\\" + FieldTypeCaption(1994));
  EXPECT_EQ(cls.SGGetFieldAvail(1998, 1, highest, nullptr), u"EPC File\\" + FieldTypeCaption(1998) + u" Min");
  EXPECT_EQ(highest, 1);
  EXPECT_EQ(cls.SGGetFieldAvail(2001, 0, highest, nullptr).empty(), false);
  EXPECT_EQ(highest, 3);
  EXPECT_FALSE(TOwnerObject::StaticClass().SGGetFieldAvail(2027, 0, highest, nullptr).empty());
}

TEST_F(GERecordsTest, PutDataMakesTheRecordWithItsDefaults) {
  TOPFSystem ps("GE");
  TBus* bus = test::AddTestBus(ps, 1);
  ps.SetModified(false);
  ASSERT_TRUE(bus->PutData(1994, "3"));
  const TGEBus* ge = bus->GetGEBus();
  ASSERT_NE(ge, nullptr);
  EXPECT_EQ(ge->Level, 3);
  EXPECT_EQ(ge->DateIn.Text(), "400101");
  EXPECT_EQ(ge->DateOut.Text(), "391231");
  EXPECT_FLOAT_EQ(ge->VSched, 1.0F);
  EXPECT_TRUE(ps.GetModified());
  EXPECT_EQ(bus->SGGetField(1994, 0, 3, 0), "  3");
  EXPECT_EQ(bus->EnterAuthorityLevel(1994, 0), KyAuthorityEditable);
  // A date that is not a number keeps the date.
  EXPECT_TRUE(bus->PutData(1996, "ABC"));
  EXPECT_EQ(ge->DateIn.Text(), "400101");
  // An owner holds GE values only in a record it has.
  TOwnerObject* owner = ps.FindOrAddOwner(2);
  EXPECT_FALSE(owner->PutData(2027, "XY"));
  EXPECT_EQ(owner->GetGERecord(), nullptr);
  // A transaction makes its record; its mirror gets the ends exchanged.
  test::AddTestBus(ps, 2, test::TTestBus().InArea(2));
  TStudyTrans* t = ps.GetAreaByNumber(1)->AddStudyTransaction(ps.GetAreaByNumber(2), "A", 0.1, false);
  ASSERT_TRUE(t->PutData(2007, "b", 1));
  EXPECT_EQ(t->SGGetField(2007, 1, 2, 0), "b");
  EXPECT_EQ(t->GetMirror()->GetGERecord()->TypeFrom.Text(), "b");
  EXPECT_EQ(TStudyTrans::StaticClass().SGGetColHeader(2007, 1, nullptr), u"Element Type - To");

  // Removing all GE data leaves every element without a record.
  DiscardExtraEPCData(ps);
  EXPECT_EQ(bus->GetGEBus(), nullptr);
  EXPECT_EQ(t->GetGERecord(), nullptr);
  EXPECT_EQ(t->GetMirror()->GetGERecord(), nullptr);
}

TEST_F(GERecordsTest, AdditionalOwnersByLocation) {
  TGEBus record;
  ASSERT_TRUE(record.Put(2001, "7", 2));
  ASSERT_TRUE(record.ExtraOwners.has_value());
  ASSERT_EQ(record.ExtraOwners->size(), 1U);
  EXPECT_FLOAT_EQ((*record.ExtraOwners)[0].Fraction, 1.0F);
  ASSERT_TRUE(record.Put(2001, "9", 0));
  EXPECT_EQ((*record.ExtraOwners)[0].OwnerNumber, 9);
  // Not a number: refused, the owners unchanged.
  EXPECT_FALSE(record.Put(2001, "nine", 0));
  EXPECT_EQ((*record.ExtraOwners)[0].OwnerNumber, 9);
  record.AddExtraOwner(4, 0.5F);
  EXPECT_EQ(record.FieldText(2001, 3, 1, 0), "0");
  // The modification status is shown, never edited.
  EXPECT_EQ(record.Authority(3230), KyAuthorityNever);
  EXPECT_TRUE(record.Description(3230, 0).ends_with(u" (information only)"));
  EXPECT_FALSE(TGEReallyBasic::CheckForAuthorityLevel(3229, 0));
  EXPECT_TRUE(TGEReallyBasic::CheckForAuthorityLevel(2095, 0));
}

// The common part: no owner list writes the flag byte (0, or 2 for the delete mark) without
// a count; a stored date that is not a number reads as its default.
TEST_F(GERecordsTest, TheCommonStreamPart) {
  TGEBus record;
  record.FlaggedForDelete = true;
  TKyMemoryStream out;
  TElementRecordWriter w(out, nullptr, "");
  ASSERT_TRUE(record.Write(w, 156, nullptr));
  std::vector<std::uint8_t> bytes = out.Bytes();
  ASSERT_EQ(bytes.size(), 9U + 9U + 4U + 1U + 4U + 4U + 4U + 4U);
  EXPECT_EQ(bytes[22], 2);
  bytes[1] = 'A';
  bytes[2] = 'B';
  bytes[3] = 'C';
  bytes[0] = 3;
  TKyMemoryStream in(bytes);
  TElementRecordReader r(in, nullptr, "");
  TGEBus back;
  ASSERT_TRUE(back.Read(r, 156));
  EXPECT_EQ(back.DateIn.Text(), "400101");
  EXPECT_TRUE(back.FlaggedForDelete);
  // Cut short, the record fails instead of reading past its end.
  bytes.resize(20);
  TKyMemoryStream shortStream(bytes);
  TElementRecordReader shortReader(shortStream, nullptr, "");
  EXPECT_FALSE(TGEBus().Read(shortReader, 156));
}

// A FACTS device offers the fields of its power electronic device record at the top level
// with the option on; only a device that has the record keeps values put into them.
TEST_F(GERecordsTest, AFactsDeviceAnswersItsPowerElectronicDeviceRecord) {
  const TKyObjectClass& cls = TFactsDevice::StaticClass();
  int highest = 0;
  TTesEnvironmentOptions::setSEOShowGEDataInGrids(false);
  EXPECT_TRUE(cls.SGGetFieldAvail(2091, 0, highest, nullptr).empty());
  TTesEnvironmentOptions::setSEOShowGEDataInGrids(true);
  EXPECT_EQ(cls.SGGetFieldAvail(2091, 0, highest, nullptr), u"GE Power Setpoint MW");
  EXPECT_EQ(cls.SGGetFieldAvail(2092, 5, highest, nullptr), u"Shunt Current Base");
  EXPECT_EQ(highest, 7);
  EXPECT_EQ(cls.sgGetFieldDescription(2028, 1), u"GE Zone (information only)");

  TOPFSystem ps("GE");
  TFactsDeviceData data;
  data.Number = 1;
  TFactsDevice* device = ps.AddFactsDevice(std::make_unique<TFactsDevice>(&ps, data));
  EXPECT_FALSE(device->PutData(2091, "12.5", 0));
  EXPECT_EQ(device->GetGEPED(), nullptr);
  EXPECT_EQ(device->EnterAuthorityLevel(2091, 0), KyAuthorityNever);

  device->SetGEPED(std::make_unique<TGEPED>());
  const TGEPED& ped = *device->GetGEPED();
  for (float value : {ped.LossFactor, ped.AccelFactor, ped.SeriesVMag, ped.SeriesVBase, ped.SeriesIBase,
                      ped.ShuntVBase, ped.ShuntIBase, ped.MaxSeriesVInternal, ped.MaxShuntVInternal})
    EXPECT_FLOAT_EQ(value, 1.0F);
  EXPECT_EQ(ped.Status, 1);
  EXPECT_EQ(ped.NormalStatus, 1);
  EXPECT_EQ(ped.DateIn.Text(), "400101");
  EXPECT_EQ(ped.DateOut.Text(), "391231");
  EXPECT_TRUE(device->PutData(2091, "12.5", 0));
  EXPECT_EQ(device->SGGetField(2091, 0, 6, 1), "  12.5");
  EXPECT_TRUE(device->PutData(2090, "260"));
  EXPECT_EQ(ped.Status, 4);
  EXPECT_TRUE(device->PutData(2092, "x", 0));
  EXPECT_FLOAT_EQ(ped.SeriesVMag, 1.0F);
  bool valid = false;
  EXPECT_EQ(ped.Value(2028, 2, valid), 0);
  EXPECT_TRUE(valid);
  EXPECT_EQ(device->EnterAuthorityLevel(2091, 0), KyAuthorityEditable);
  DiscardExtraEPCData(ps);
  EXPECT_EQ(device->GetGEPED(), nullptr);
}

}  // namespace ge_records_test
}  // namespace ky
