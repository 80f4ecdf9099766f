// The GE records of DC equipment: captions and headers by location, the control flag's -1,
// ratings made on demand, and the stream forms (ratings by count, area and zone by version,
// the fields the stream does not hold coming back 0).
#include <gtest/gtest.h>

#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/ElementRecordReader.h"
#include "network/ge/GEDCRecords.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "options/EnvironmentOptions.h"

namespace ky {
namespace gedc_records_test {

template <class TRecord>
std::vector<std::uint8_t> Bytes(const TRecord& record, int version) {
  TKyMemoryStream out;
  TElementRecordWriter w(out, nullptr, "");
  EXPECT_TRUE(record.Write(w, version, nullptr));
  return out.Bytes();
}

template <class TRecord>
TRecord ReadBack(const std::vector<std::uint8_t>& bytes, int version) {
  TKyMemoryStream in(bytes);
  TElementRecordReader r(in, nullptr, "");
  TRecord record;
  EXPECT_TRUE(record.Read(r, version));
  EXPECT_EQ(in.Position(), static_cast<std::int64_t>(bytes.size()));
  return record;
}

TEST(GEDCRecordsTest, CaptionsAndTheControlFlag) {
  const TGEDCLine& line = TGEDCLine::Prototype();
  EXPECT_EQ(line.ColHeader(2048, 2), u"DC Line RatingC");
  EXPECT_EQ(line.Description(2048, 2), u"DC Line Rating C (information only)");
  int highest = 0;
  EXPECT_EQ(TGEDCBus::Prototype().FieldAvail(2028, 2, highest), u"GE Owner");
  EXPECT_EQ(highest, 2);
  EXPECT_EQ(TGEDCConverter::Prototype().ColHeader(2056, 1), u"GE XF X");
  EXPECT_EQ(TGEDCConverter::Prototype().FieldAvail(2056, 1, highest), u"GE Transformer Reactance");
  EXPECT_EQ(TGEDCConverter::Prototype().FieldAvail(2010, 3, highest), FieldTypeCaption(2010) + u" Max");
  EXPECT_EQ(highest, 4);

  TGEDCConverter converter;
  bool valid = false;
  EXPECT_TRUE(converter.Put(2053, "-1", 0));
  EXPECT_EQ(converter.Value(2053, 0, valid), -1);
  EXPECT_EQ(converter.FieldText(2053, 0, 0, 0), "-1");
  EXPECT_TRUE(converter.Put(2053, "7", 0));
  EXPECT_EQ(converter.ControlFlag, 1);
  EXPECT_TRUE(converter.Put(2010, "x", 3));
  EXPECT_FLOAT_EQ(converter.TapMax, 1.5F);
  EXPECT_FALSE(converter.Put(0, "1", 0));

  TGEDCLine record;
  EXPECT_EQ(record.Value(2048, 4, valid), 0);
  EXPECT_FALSE(record.Ratings.has_value());
  EXPECT_TRUE(record.Put(2048, "250", 4));
  ASSERT_TRUE(record.Ratings.has_value());
  EXPECT_FLOAT_EQ(record.Rating(5), 250.0F);
  EXPECT_FLOAT_EQ(record.Rating(1), 0.0F);
}

// Ratings are stored up to the last one above 0; an array of zeros stays an array; the area
// and zone only from version 129.
TEST(GEDCRecordsTest, TheStreamForms) {
  TGEDCLine line;
  line.Area = 3;
  line.Zone = 4;
  // The common part: two dates, the project, the flag byte and the long identifier.
  constexpr std::size_t common = 9 + 9 + 4 + 1 + 9;
  EXPECT_EQ(Bytes(line, 129).size(), common + 5 * 4 + 1 + 8);
  line.SetRating(1, 100);
  std::vector<std::uint8_t> bytes = Bytes(line, 129);
  ASSERT_EQ(bytes.size(), common + 5 * 4 + 1 + 1 + 4 + 8);
  EXPECT_EQ(bytes[common + 20], 1);
  EXPECT_EQ(bytes[common + 21], 1);
  EXPECT_FLOAT_EQ(ReadBack<TGEDCLine>(bytes, 129).Rating(1), 100.0F);
  line.SetRating(1, 0);
  const TGEDCLine zeros = ReadBack<TGEDCLine>(Bytes(line, 129), 129);
  EXPECT_TRUE(zeros.Ratings.has_value());
  EXPECT_EQ(zeros.Area, 3);
  const TGEDCLine old = ReadBack<TGEDCLine>(Bytes(line, 128), 128);
  EXPECT_EQ(old.Area, 0);
  EXPECT_EQ(old.Zone, 0);
  // A count beyond the eight ratings is a damaged record.
  bytes[common + 21] = 9;
  TKyMemoryStream damaged(bytes);
  TElementRecordReader r(damaged, nullptr, "");
  EXPECT_FALSE(TGEDCLine().Read(r, 129));

  TGEDCConverter converter;
  converter.XFX = 0.1F;
  converter.NormalStatus = 1;
  converter.DCBusName.Set("DCB");
  converter.CircuitID.Set("2");
  converter.TapMin = 0.8F;
  const TGEDCConverter back = ReadBack<TGEDCConverter>(Bytes(converter, 200), 200);
  EXPECT_EQ(back.XFX, 0.0F);
  EXPECT_EQ(back.NormalStatus, 0);
  EXPECT_EQ(back.DCBusName.Text(), "");
  EXPECT_EQ(back.CircuitID.Text(), "2");
  EXPECT_FLOAT_EQ(back.TapMin, 0.8F);
  TGEDCBus bus;
  bus.Name.Set("DC1");
  bus.VActual = 498;
  const TGEDCBus busBack = ReadBack<TGEDCBus>(Bytes(bus, 200), 200);
  EXPECT_EQ(busBack.DCBusType, 0);
  EXPECT_EQ(busBack.Name.Text(), "DC1");
  EXPECT_FLOAT_EQ(busBack.VActual, 498.0F);
}

// The parts of a multi-terminal record offer their GE record's fields with GE data shown
// (the headers always); a value put into one makes the record.
TEST(GEDCRecordsTest, MultiTerminalPartsAnswerTheirGERecords) {
  const bool shown = TTesEnvironmentOptions::getSEOShowGEDataInGrids();
  int highest = 0;
  TTesEnvironmentOptions::setSEOShowGEDataInGrids(false);
  EXPECT_TRUE(TMTDCBus::StaticClass().SGGetFieldAvail(2060, 1, highest, nullptr).empty());
  TTesEnvironmentOptions::setSEOShowGEDataInGrids(true);
  EXPECT_EQ(TMTDCBus::StaticClass().SGGetFieldAvail(2060, 1, highest, nullptr),
            u"EPC File\\" + FieldTypeCaption(2060) + u" - Actual");
  EXPECT_EQ(TMTDCConverter::StaticClass().SGGetColHeader(2056, 1, nullptr), u"GE XF X");
  EXPECT_EQ(TMTDCLine::StaticClass().sgGetFieldDescription(2048, 0), u"DC Line Rating A (information only)");
  TTesEnvironmentOptions::setSEOShowGEDataInGrids(shown);

  TOPFSystem ps("GE");
  TMultiTerminalDC* record = ps.AddMTDC(std::make_unique<TMultiTerminalDC>(&ps, 1, 0, 0, 0, 0, 1));
  TMTDCLine* line = record->AddLine(std::make_unique<TMTDCLine>(record, 1, 2, '1', 1.0, 0.0, 1));
  EXPECT_EQ(line->GetGERecord(), nullptr);
  EXPECT_TRUE(line->PutData(2048, "250", 2));
  ASSERT_NE(line->GetGERecord(), nullptr);
  EXPECT_FLOAT_EQ(line->GetGERecord()->Rating(3), 250.0F);
  EXPECT_EQ(line->SGGetField(2048, 2, 6, 1), " 250.0");
  EXPECT_EQ(line->EnterAuthorityLevel(2048, 2), KyAuthorityEditable);
}

}  // namespace gedc_records_test
}  // namespace ky
