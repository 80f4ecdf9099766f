// The extra EPC data file: its blocks attach GE records to the case's elements (buses,
// sections of multi-section lines by their number, converters with the fields a "Revision"
// line adds), ratings and limits in MW come in per unit, "end" in any case ends it, and a
// file that does not read leaves the case's GE data as it was.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "case/OPFSystem.h"
#include "formats/DamagedText.h"
#include "formats/epc/EPCCaseFixture.h"
#include "formats/epc/EPCContext.h"
#include "network/MixedCase.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/branches/LineShunts.h"
#include "network/branches/XFormer.h"
#include "network/buses/BusLoad.h"
#include "network/buses/SwitchedShunt.h"
#include "network/ge/GEMotor.h"
#include "network/buses/Gen.h"
#include "network/ge/GEDeviceRecords.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/ge/GEDCRecords.h"
#include "network/groups/OwnerObject.h"

namespace ky {
namespace epc_extra_data_test {

class EPCExtraDataTest : public test::EPCCaseFixture {
 protected:
  // Buses 1, 2 and 101, a line 1-2 of three sections and owner 4, with a GE record on bus 1.
  void Build(TPowerSystem& ps) {
    std::string branches;
    for (int section = 1; section <= 3; ++section)
      branches += "1 \"A\" 138 2 \"B\" 138 \"1\" " + std::to_string(section) + " \"\" : 1 0.0" +
                  std::to_string(section) + " 0.1 0.0 /\n0\n";
    ASSERT_EQ(ReadEPC("bus data [3]\n1 \"A\" 138 : 0\n2 \"B\" 138 : 1\n101 \"C\" 138 : 1\nbranch data [3]\n" + branches +
                          "owner data [1]\n4 \"FOUR\" \"F\" : 0 0 0 0 0\n",
                      ps),
              "");
    ps.GetBusByNumber(1)->EnsureGEBus().VSched = 0.97F;
  }

  static std::string Read(TPowerSystem& ps, const std::string& text) {
    std::string error;
    ReadExtraEPCDataFile("extra.ecf", &text, ps, error);
    return error;
  }
};

TEST_F(EPCExtraDataTest, BlocksAttachTheirRecords) {
  TOPFSystem ps("EPC");
  Build(ps);
  ASSERT_NE(ps.FirstMSLine(), nullptr);
  TTRLine* second = ps.FirstMSLine()->GetSection(2);
  ASSERT_EQ(second->GetSectionNumber(), 2);
  ASSERT_EQ(Read(ps, "Bus 2\n"
                     "101 400101 391231 0 1.02 3\n"
                     "2 ABC 391231 5 1.01 1\n"
                     "Gen 1\n"
                     "101 '1' 400101\n"
                     "Branch 1\n"
                     "1 2 '1' 2 400101 391231 7 'SECOND' 0 0.3 1 0 0 0 0 0 '' 0 0 0 0 0 A B C D E 0 0 0 0 0 0 0 0 "
                     "0 0 0 0 0 100 0 0 0 0\n"
                     "Owner 1\n"
                     "4 'FR' 1 2 3 4 9\n"
                     "end\n"
                     "Bus 1\n"
                     "2 400101 391231 0 1.05 0\n"),
            "");
  const TGEBus* bus = ps.GetBusByNumber(101)->GetGEBus();
  ASSERT_NE(bus, nullptr);
  EXPECT_FLOAT_EQ(bus->VSched, 1.02F);
  EXPECT_EQ(bus->Level, 3);
  ASSERT_NE(ps.GetBusByNumber(2)->GetGEBus(), nullptr);
  EXPECT_EQ(ps.GetBusByNumber(2)->GetGEBus()->DateIn.Text(), "400101");
  // "end" ended the file before the second bus block.
  EXPECT_FLOAT_EQ(ps.GetBusByNumber(2)->GetGEBus()->VSched, 1.01F);
  // The file's records replace the case's: bus 1 has none in the file.
  EXPECT_EQ(ps.GetBusByNumber(1)->GetGEBus(), nullptr);
  ASSERT_NE(second->GetGEBranch(), nullptr);
  EXPECT_EQ(second->GetGEBranch()->LongID.Text(), "SECOND");
  EXPECT_EQ(second->GetGEBranch()->Conductor[4], "E");
  // Rating A was 0: 100 MVA from the file is 1.0 per unit.
  EXPECT_FLOAT_EQ(second->GetRatings()[0], 1.0F);
  ASSERT_NE(ps.GetOwnerByNumber(4)->GetGERecord(), nullptr);
  EXPECT_EQ(ps.GetOwnerByNumber(4)->GetGERecord()->ShortName.Text(), "FR");

  // A count larger than its lines reads the next keyword line as a record, whose number is
  // none: the read fails there and nothing of the file is taken.
  const auto* busRecord = ps.GetBusByNumber(101)->GetGEBus();
  EXPECT_EQ(Read(ps, "Owner 2\n4 'FR' 1 2 3 4 9\nBus 1\n101 400101 391231 0 9.99 3\n"),
            "extra.ecf, line 3: OWNER record, field 1: \"BUS\" is not a number.");
  EXPECT_EQ(ps.GetBusByNumber(101)->GetGEBus(), busRecord);
}

// A block another part keeps reads through its registered reader, whose change is made only
// once the whole file has read.
TEST_F(EPCExtraDataTest, RegisteredBlocksReadThroughTheirReaders) {
  TOPFSystem ps("EPC");
  Build(ps);
  std::vector<std::string> applied;
  RegisterExtraEPCDataReader("IntBranch", [&applied](TEPCExtraFields& f, TPowerSystem&, std::int32_t) {
    const std::int32_t bus = f.Int(0);
    const std::string key = std::to_string(bus) + "/" + f.Circuit();
    return std::function<void()>([&applied, key] { applied.push_back(key); });
  });
  EXPECT_NE(Read(ps, "IntBranch 1\n101 ' 1' 400101\nBus x\n"), "");
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(Read(ps, "IntBranch 1\n101 ' 1' 400101\nEnd\n"), "");
  EXPECT_EQ(applied, (std::vector<std::string>{"101/1 "}));
  RegisterExtraEPCDataReader("IntBranch", nullptr);
}

// The device blocks: "Gen" and "Load" records go to the generator and load of their bus and
// ID (bus numbers of the record named from the case, the flags 0 when the line ends with the
// owners); "XF" to the branch's transformer data (two more values after a "Revision" line);
// "Shunt" to a bus shunt or a line shunt; "SS" to a switched shunt not in bus shunt mode;
// "Motor" to a new motor of its bus.
struct TDeviceRow {
  const char* Name;
  const char* Text;
  std::function<void(const TGen*, const TBusLoad*, TPowerSystem&)> Check;
};

// A transformer 1-2 "1", a line 1-2 "2" with a line shunt, a bus shunt at bus 1 and an svd
// at bus 2.
const std::string kDevices =
    "branch data [1]\n1 \"B1\" 138.0 2 \"B2\" 69.0 \"2\" 1 \"\" : 1 0 0.1 0\n"
    "transformer data [1]\n1 \"B1\" 138.0 2 \"B2\" 69.0 \"1\" \"\" : 1 1 -1 \"\" 0 0 -1 \"\" 0 0 \"\" 0 1 1 100 "
    "0.001 0.1 0 0 0 0 0 0 0 0 0 0 100 100 0 0 0 1.1 0.9 1.1 0.9 0.00625 1.0 1 1 1\n"
    "shunt data [2]\n1 \"B1\" 138.0 \"s1\" 0 \"\" 0 \"1\" 1 \"\" : 1 1 1 0 0.05\n"
    "1 \"B1\" 138.0 \"f1\" 2 \"B2\" 69.0 \"2\" 1 \"\" : 1 1 1 0 0.05\n"
    "svd data [1]\n2 \"B2\" 69.0 \"1\" \"\" : 1 1 0 \"\" 0 1 1 0 0.5 0 0 0.02 0 0.5 400101 391231 0 1 0 0 0 0 0 0 0 0 /\n"
    " 2 0.25 0 0.5 1 -0.1\n";

TEST_F(EPCExtraDataTest, GeneratorAndLoadRecords) {
  const TDeviceRow rows[] = {
      {"a full generator record",
       "Gen 1\n1 '1' 20200101 20301231 7 'LONGGEN' 0.8 0.01 0.02 0 2 99 4 0.5 0 0.3 5 0.2 0 0 1 1 0 1 30 2\n",
       [](const TGen* g, const TBusLoad* l, TPowerSystem&) {
         const TGEGen* ge = g->GetGEGen();
         ASSERT_NE(ge, nullptr);
         EXPECT_EQ(l->GetGELoad(), nullptr);
         EXPECT_EQ(ge->DateIn.Text(), "20200101");
         EXPECT_EQ(ge->ProjectID, 7);
         EXPECT_EQ(ge->LongID.Text(), "LONGGEN");
         EXPECT_FLOAT_EQ(ge->RealPowerFactor, 0.8F);
         EXPECT_FLOAT_EQ(ge->CompensatingX, 0.02F);
         EXPECT_EQ(ge->NormalStatus, 0);
         EXPECT_EQ(ge->HighBus, 2);
         EXPECT_EQ(ge->HighBusName, "B2");
         EXPECT_FLOAT_EQ(ge->HighBusVolt, 69.0F);
         EXPECT_EQ(ge->TerminalBus, -1);
         ASSERT_TRUE(ge->ExtraOwners.has_value());
         ASSERT_EQ(ge->ExtraOwners->size(), 2U);
         EXPECT_EQ((*ge->ExtraOwners)[1].OwnerNumber, 5);
         EXPECT_EQ(std::vector<std::int32_t>({ge->GovernorFlag, ge->AGCFlag, ge->DispatchFlag, ge->BaseLoadFlag,
                                              ge->AirTemperature, ge->TurbineType}),
                   (std::vector<std::int32_t>{1, 1, 0, 1, 30, 2}));
       }},
      {"a generator line ending with the owners", "Gen 1\n1 ' 1' 400101 391231 0 '' 1 0 0 1 0 0 0 0 0 0 0 0 0 0\n",
       [](const TGen* g, const TBusLoad*, TPowerSystem&) {
         const TGEGen* ge = g->GetGEGen();
         ASSERT_NE(ge, nullptr);
         EXPECT_EQ(ge->HighBus, -1);
         EXPECT_EQ(ge->NormalStatus, 1);
         EXPECT_EQ(ge->AirTemperature, 0);
         EXPECT_EQ(ge->TurbineType, 0);
       }},
      {"a generator line ending early takes the defaults", "Gen 1\n1 '1' 400101 391231 0 '' 1 0 0 1 0 0 0 0 0 0 0 0 0 0 1\n",
       [](const TGen* g, const TBusLoad*, TPowerSystem&) {
         ASSERT_NE(g->GetGEGen(), nullptr);
         EXPECT_EQ(g->GetGEGen()->GovernorFlag, 1);
         EXPECT_EQ(g->GetGEGen()->AirTemperature, 15);
         EXPECT_EQ(g->GetGEGen()->TurbineType, 1);
       }},
      {"a generator the case lacks", "Gen 1\n1 '2' 400101 391231 0 'OTHER' 1\n",
       [](const TGen* g, const TBusLoad*, TPowerSystem&) { EXPECT_EQ(g->GetGEGen(), nullptr); }},
      {"a load record", "Load 2\n1 'L1' 400101 391231 3 'LD' 0\n2 'L1' 400101\n",
       [](const TGen* g, const TBusLoad* l, TPowerSystem&) {
         EXPECT_EQ(g->GetGEGen(), nullptr);
         const TGELoad* ge = l->GetGELoad();
         ASSERT_NE(ge, nullptr);
         EXPECT_EQ(ge->ProjectID, 3);
         EXPECT_EQ(ge->LongID.Text(), "LD");
         EXPECT_EQ(ge->NormalStatus, 0);
       }},
      {"a transformer record", "XF 1\n1 2 '1' 0 0 20200101 391231 4 'XFMR' 0 0.9 1 0 0 0 0 0 0 0 0 0 0 150 0 0 0 0 6 1\n",
       [](const TGen*, const TBusLoad*, TPowerSystem& ps) {
         const TGEXF* ge = ps.FindBranch(1, 2, "1")->XFData()->GetGEXF();
         ASSERT_NE(ge, nullptr);
         EXPECT_EQ(ge->LongID.Text(), "XFMR");
         EXPECT_FLOAT_EQ(ge->LossFactor, 0.9F);
         EXPECT_FALSE(ge->StepNotNegative);
         ASSERT_TRUE(ge->ExtraOwners.has_value());
         EXPECT_EQ(ge->ExtraOwners->size(), 1U);
       }},
      {"a transformer record after a revision line, by its alternative to bus",
       "Revision 1\nXF 1\n1 9 '1' 2 0 400101 391231 0 'ALT' 0 1 1 0 0 0 0 0 0 0 0 0 0 0 1\n",
       [](const TGen*, const TBusLoad*, TPowerSystem& ps) {
         const TGEXF* ge = ps.FindBranch(1, 2, "1")->XFData()->GetGEXF();
         ASSERT_NE(ge, nullptr);
         EXPECT_EQ(ge->LongID.Text(), "ALT");
         EXPECT_TRUE(ge->StepNotNegative);
       }},
      {"a bus shunt record", "Shunt 1\n1 0 's1' 1 400101 391231 3 'BSH' 0 2 0 0\n",
       [](const TGen*, const TBusLoad*, TPowerSystem& ps) {
         const TGEShunt* ge = ps.GetBusByNumber(1)->SwitchedShunts()[0]->GetGEShunt();
         ASSERT_NE(ge, nullptr);
         EXPECT_EQ(ge->ProjectID, 3);
         EXPECT_EQ(ge->NormalStatus, 0);
         EXPECT_EQ(ge->RegBus, -1);
         EXPECT_EQ(ge->RegBusName, "B2");
         EXPECT_EQ(ps.FindBranch(1, 2, "2")->LineShunts()[0]->GetGEShunt(), nullptr);
       }},
      {"a short line shunt record", "Shunt 1\n1 2 '2' 1 400101 391231 0 'LSH'\n",
       [](const TGen*, const TBusLoad*, TPowerSystem& ps) {
         const TGEShunt* ge = ps.FindBranch(1, 2, "2")->LineShunts()[0]->GetGEShunt();
         ASSERT_NE(ge, nullptr);
         EXPECT_EQ(ge->LongID.Text(), "LSH");
         EXPECT_EQ(ge->NormalStatus, 1);
         EXPECT_EQ(ps.GetBusByNumber(1)->SwitchedShunts()[0]->GetGEShunt(), nullptr);
       }},
      {"an svd record", "SS 1\n2 1 400101 391231 0 'SVD' 1 0 -50 80\n",
       [](const TGen*, const TBusLoad*, TPowerSystem& ps) {
         const TGESwitchedShunt* ge = ps.GetBusByNumber(2)->SwitchedShunts()[0]->GetGESwitchedShunt();
         ASSERT_NE(ge, nullptr);
         EXPECT_EQ(ge->OriginalMode, 1);
         EXPECT_FLOAT_EQ(ge->TotalSusceptanceMin, -50.0F);
         EXPECT_FLOAT_EQ(ge->TotalSusceptanceMax, 80.0F);
       }},
      {"an svd record at a bus with only a bus shunt", "SS 1\n1 1 400101 391231 0 'SVD' 1 0 -50 80\n",
       [](const TGen*, const TBusLoad*, TPowerSystem& ps) {
         EXPECT_EQ(ps.GetBusByNumber(1)->SwitchedShunts()[0]->GetGESwitchedShunt(), nullptr);
         EXPECT_EQ(ps.GetBusByNumber(2)->SwitchedShunts()[0]->GetGESwitchedShunt(), nullptr);
       }},
      {"motor records, one of a missing bus", "Motor 2\n1 400101 391231 0 'MOT' 'm1' 1 1 1 0 'IND' 1 10 5 2\n9 400101\n",
       [](const TGen*, const TBusLoad*, TPowerSystem& ps) {
         const TBus* bus = ps.GetBusByNumber(1);
         ASSERT_EQ(bus->GEMotors().size(), 1U);
         const TGEMotor& m = *bus->GEMotors()[0];
         EXPECT_EQ(m.Bus, bus);
         EXPECT_EQ(m.ID.Text(), "m1");
         EXPECT_EQ(m.MotorType.Text(), "IND");
         EXPECT_FLOAT_EQ(m.Values[TGEMotor::kBase], 10.0F);
         EXPECT_FLOAT_EQ(m.Values[TGEMotor::kQElec], 2.0F);
         EXPECT_EQ(m.NormalStatus, 1);
       }},
  };
  for (const TDeviceRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TOPFSystem ps("EPC");
    ASSERT_EQ(ReadEPC("bus data [2]\n1 \"B1\" 138.0 : 1 1.0 1.0 0 1 1\n2 \"B2\" 69.0 : 1 1.0 1.0 0 1 1\n"
                      "generator data [1]\n1 \"B1\" 138.0 \"1\" \"\" : 1 1 \"B1\" 138.0 0.5 0.5 1 1 50 100 0 7 5 10 "
                      "100 0 0 0 0.2 1 \"\" 0 1 \"\" 0 400101 391231 0 1\n"
                      "load data [1]\n1 \"B1\" 138.0 \"L1\" \"\" : 1 10 5\n" +
                          kDevices,
                      ps),
              "");
    const TGen* gen = ps.GetGenByBusAndID(1, "1");
    const TBusLoad* load = ps.GetLoadByBusAndID(1, "L1");
    ASSERT_NE(gen, nullptr);
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(Read(ps, std::string(row.Text) + "End\n"), "");
    row.Check(gen, load, ps);
  }
}

// A "DCConv" record after a "Revision" line holds four fields more.
TEST_F(EPCExtraDataTest, ConverterRecordsBeforeAndAfterARevisionLine) {
  TOPFSystem ps("EPC");
  test::BuildMixedNetwork(ps);
  test::AddMixedRecords(ps);
  TMultiTerminalDC* record = ps.MTDCRecords().GetItem(0);
  ASSERT_NE(record, nullptr);
  TMTDCConverter* first = record->Converters().GetItem(0);
  TMTDCConverter* second = record->Converters().GetItem(1);
  const std::string head = " 1 'DC' 500 '1' 400101 391231 0 '' 0 0 0 0 0 0 0 0 0 0 100 1 1 1 ";
  ASSERT_EQ(Read(ps, "DCConv 1\n" + std::to_string(first->GetACBus()->GetBusNum()) + head + "1.2 0.9 600 0.5\n" +
                         "Revision 1\nDCConv 1\n" + std::to_string(second->GetACBus()->GetBusNum()) + head +
                         "1.2 0.9 600 700 1.1 0.9 2000 0.5\n" + "End\n"),
            "");
  ASSERT_NE(first->GetGERecord(), nullptr);
  EXPECT_FLOAT_EQ(first->GetGERecord()->VoltMax, 1.2F);
  EXPECT_FLOAT_EQ(first->GetGERecord()->IRate, 600.0F);
  EXPECT_FLOAT_EQ(first->GetGERecord()->TapMax, 1.5F);
  ASSERT_NE(second->GetGERecord(), nullptr);
  EXPECT_FLOAT_EQ(second->GetGERecord()->TapMax, 1.2F);
  EXPECT_FLOAT_EQ(second->GetGERecord()->DCBaseKV, 700.0F);
  EXPECT_FLOAT_EQ(second->GetGERecord()->VoltMax, 1.1F);
  EXPECT_FLOAT_EQ(second->GetGERecord()->XSmooth, 0.5F);
}

// Damaged copies (a fixed seed) read or fail with the file and a line; a failed read leaves
// the case's GE data as it was.
TEST_F(EPCExtraDataTest, DamagedFilesReadOrFailAndAFailureKeepsTheGEData) {
  const std::string sample = "Revision 1\nBus 2\n101 400101 391231 0 1.02 3\n2 400101 391231 5 1.01 1\n"
                             "Branch 1\n1 2 '1' 2 400101 391231 7 'SECOND' 0 0.3 1\nOwner 1\n4 'FR' 1 2 3 4 9\nEnd\n";
  std::mt19937 random(62);
  for (int copy = 0; copy < 300; ++copy) {
    TOPFSystem ps("EPC");
    Build(ps);
    const std::string error = Read(ps, test::DamageText(sample, random));
    if (error.empty()) continue;
    EXPECT_EQ(error.rfind("extra.ecf, line ", 0), 0U) << error;
    ASSERT_NE(ps.GetBusByNumber(1)->GetGEBus(), nullptr);
    EXPECT_FLOAT_EQ(ps.GetBusByNumber(1)->GetGEBus()->VSched, 0.97F);
    EXPECT_FLOAT_EQ(ps.GetBusByNumber(101)->GetGEBus()->VSched, 1.0F);
  }
  // A count that is not a number fails the read.
  TOPFSystem ps("EPC");
  Build(ps);
  EXPECT_EQ(Read(ps, "Bus 1\n101 400101 391231 0 1.02 3\nOwner x\n").rfind("extra.ecf, line 3", 0), 0U);
  EXPECT_FLOAT_EQ(ps.GetBusByNumber(1)->GetGEBus()->VSched, 0.97F);
  EXPECT_FLOAT_EQ(ps.GetBusByNumber(101)->GetGEBus()->VSched, 1.0F);
}

}  // namespace epc_extra_data_test
}  // namespace ky
