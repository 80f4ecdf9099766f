// The case's swap lists in auxiliary files: "BusNumberSwap" and "BusGroupSwapRec" DATA
// sections read into a case, written, and read back into another case.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "case/tools/BusGroupSwap.h"
#include "case/tools/BusNumberSwap.h"
#include "case/OPFSystem.h"
#include "files/CustomAuxFileData.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky::test {
namespace swap_list_aux_test {

// A failed ASSERT in a helper leaves only the helper, not the calling test. The callers therefore
// check the record counts themselves before they index into a list.
void Load(TKyGenericDataModel& model, const std::string& text, TRecordingLog& log) {
  std::string error;
  TKyGenericDataModel* target = &model;
  ASSERT_TRUE(LoadAuxDataText(text, target, error, &log)) << error << "\n" << text;
}

std::string Write(TKyGenericDataModel& model, const TKyObjectClass& cls) {
  std::ostringstream out;
  std::string error;
  // If the model offers no list for the class, an empty one is written, so a missing list shows up
  // as missing records after the reload.
  const std::vector<TKyObject*> objects = model.GetObjectList(cls).value_or(std::vector<TKyObject*>());
  EXPECT_TRUE(TCustomAuxFileData::WriteDataSection(out, model, error, TAuxWriteOptions{}, objects,
                                                   nullptr, cls))
      << error;
  return out.str();
}

TEST(SwapListAuxTest, BusNumberSwapSectionsRoundTrip) {
  TProgramCaptions captions;
  TOPFSystem first("First");
  TRecordingLog log;
  // The two rows exchange numbers, 5 to 6 and 6 to 5. Records are kept by present number, so a new
  // number equal to another row's present number is no clash.
  Load(first, R"(DATA (BusNumberSwap, [SwapPresentNum SwapNewNum SwapName SwapAreaName SwapNomVolt SwapYesNo])
{
5 6 "FIVE" "WEST" 138.0 YES
6 5 "SIX" "WEST" 69.0 NO
}
)", log);
  // A reference into the first case, compared with the second case after the reload, so the first
  // case must stay alive until then.
  TBusNumberSwapList& list = first.BusSwapList();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0)->NewNumber, 6);
  EXPECT_TRUE(list.Get(0)->Swap);
  EXPECT_EQ(list.Get(1)->AreaName, "WEST");
  EXPECT_FLOAT_EQ(list.Get(1)->NomKV, 69.0F);

  const std::string written = Write(first, TBusNumberSwap::StaticClass());
  EXPECT_NE(written.find("DATA (BusNumberSwap,"), std::string::npos) << written;
  TOPFSystem second("Second");
  // The second case sees only what the writer produced, so a field lost in writing shows up in the
  // comparison below.
  Load(second, written, log);
  ASSERT_EQ(second.BusSwapList().Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const TBusNumberSwap& a = *list.Get(i);
    const TBusNumberSwap& b = *second.BusSwapList().Get(i);
    EXPECT_EQ(b.PresentNumber, a.PresentNumber);
    EXPECT_EQ(b.NewNumber, a.NewNumber);
    EXPECT_EQ(b.Name, a.Name);
    EXPECT_EQ(b.AreaName, a.AreaName);
    EXPECT_FLOAT_EQ(b.NomKV, a.NomKV);
    EXPECT_EQ(b.Swap, a.Swap);
  }
  // A second read updates the record of its present number.
  Load(second, "DATA (BusNumberSwap, [SwapPresentNum SwapNewNum])\n{\n5 50\n}\n", log);
  // Present number 5 is already listed, so its new number goes from 6 to 50 and the count stays at
  // 2.
  EXPECT_EQ(second.BusSwapList().Count(), 2);
  EXPECT_EQ(second.BusSwapList().FindByPresentNumber(5)->NewNumber, 50);
}

// Kind and number together form the key: area 1 and zone 1 are separate records with new numbers 2
// and 5.
TEST(SwapListAuxTest, BusGroupSwapSectionsRoundTripByKindAndNumber) {
  TProgramCaptions captions;
  TOPFSystem first("First");
  TRecordingLog log;
  Load(first, R"(DATA (BusGroupSwapRec, [SwapObjectType SwapPresentNum SwapNewNum SwapName])
{
"Area" 1 2 "North"
"Zone" 1 5 "Middle"
"Substation" 17 170 "Plant"
}
)", log);
  // A record of a kind that cannot be swapped is refused, and its section fails.
  std::string error;
  TKyGenericDataModel* target = &first;
  EXPECT_FALSE(LoadAuxDataText(
      "DATA (BusGroupSwapRec, [SwapObjectType SwapPresentNum SwapNewNum SwapName])\n{\n\"Owner\" 3 4 \"Refused\"\n}\n",
      target, error, &log));
  // Matched at the start of the text only: the message has to open with the class and both key
  // values.
  EXPECT_EQ(error.rfind("Could not create BusGroupSwapRec 'Owner' '3'", 0), 0u) << error;
  TBusGroupSwapList& list = first.BusGroupSwapList();
  // The refused row adds nothing, and the three records read before it are still there.
  ASSERT_EQ(list.Count(), 3);
  // The record was read as "Zone" and is found as "ZONE", so the kind is matched without regard to
  // case.
  EXPECT_EQ(list.FindRecord("ZONE", 1)->NewNumber, 5);

  TOPFSystem second("Second");
  Load(second, Write(first, TBusGroupSwapRec::StaticClass()), log);
  ASSERT_EQ(second.BusGroupSwapList().Count(), 3);
  EXPECT_EQ(second.BusGroupSwapList().FindRecord("Substation", 17)->Name, "Plant");
  EXPECT_EQ(second.BusGroupSwapList().FindRecord("Area", 1)->NewNumber, 2);
}

}  // namespace swap_list_aux_test
}  // namespace ky::test
