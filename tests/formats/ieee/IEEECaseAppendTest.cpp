/*
 * Appends small IEEE Common Format texts to an open 14-bus case and checks what changes and what
 * stays. Each test starts from a freshly read ps_. Append writes the text to a temporary file and
 * lets AppendIEEECommonFormatFile read it into that case, which is why errors can be checked
 * against path_. The records are built with MW and Mvar values while the case holds values per
 * unit of the MVA base, so with base 100 a load of 30 MW is expected as 0.3.
 */
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "formats/ieee/IEEECaseFixtures.h"
#include "formats/ieee/IEEECaseLines.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ieee_case_append_test {

using test::TBranchLine;
using test::TBusLine;

// GoogleTest makes a new object of this class for each test, so no test sees the case or the file
// of another.
class IEEECaseAppendTest : public test::IEEECaseTest {
 protected:
  void SetUp() override {
    IEEECaseTest::SetUp();
    // ReadPublished reports through ASSERT, which leaves only that helper. The macro passes the
    // failure on, so SetUp stops here when the case does not load.
    ASSERT_NO_FATAL_FAILURE(ReadPublished("ieee14cdf", ps_));
  }
  void TearDown() override {
    // The result is ignored, because a test that never called Append has no file to remove.
    std::remove(path_.c_str());
    IEEECaseTest::TearDown();
  }

  // Appends the text through a file, as the script command does.
  bool Append(const std::string& text, std::string& error) {
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
    // file closed before the reader opens it. Binary mode keeps each "\n" as one byte.
    std::ofstream(path_, std::ios::binary) << text;
    int warnings = 0;
    return AppendIEEECommonFormatFile(path_, ps_, nullptr, warnings, error);
  }

  TOPFSystem ps_{"Open"};
  std::string path_ = test::UniqueTempPath("append.cf").string();
};

// Buses the case holds keep their own values; only load "1" and generator "1" take the
// file's; new buses, branches and areas are added, and the file's areas become External.
TEST_F(IEEECaseAppendTest, ExistingElementsAreUpdatedAndNewOnesAdded) {
  TBus* bus2 = ps_.GetBusByNumber(2);
  // The second load shows that the file's 30 MW goes to load "1" alone: load "2" must still hold
  // 0.05 per unit afterwards.
  bus2->AddLoad(new TBusLoad("2", 1, bus2, 1, 0, 0.05F, 0.01F, 0, 0, 0, 0, 1, 1), true);
  TBusLine changed;  // bus 2 with other values throughout
  changed.number = 2;
  changed.name = "Renamed";
  changed.area = "3";
  changed.zone = 4;
  changed.type = 2;
  changed.volt = 0.95;
  changed.angle = 12;
  changed.loadMW = 30;
  changed.loadMvar = 6;
  changed.genMW = 55;
  changed.genMvar = 7;
  changed.desired = 1.03;
  changed.maxMvar = 60;
  changed.minMvar = -30;
  changed.b = 0.4;
  TBusLine added;
  added.number = 15;
  added.name = "New";
  added.area = "3";
  added.zone = 4;
  added.loadMW = 10;
  TBranchLine updated;  // 1-2 circuit 1 exists: updated, not doubled
  updated.r = 0.03;
  updated.x = 0.09;
  TBranchLine newBranch;
  newBranch.from = 2;
  newBranch.to = 15;
  std::string interchange = " 1    2";
  test::PutLeft(interchange, 38, "APPEND");
  std::string newArea = " 3    0";
  test::PutLeft(newArea, 38, "THIRD");
  const std::string text = "APPENDED CASE\nBUS DATA FOLLOWS\n" + changed.Text() + "\n" +
                           added.Text() + "\n-999\nBRANCH DATA FOLLOWS\n" + updated.Text() +
                           "\n" + newBranch.Text() +
                           "\n-999\nINTERCHANGE DATA FOLLOWS\n" + interchange + "\n" + newArea +
                           "\n-9\nEND OF DATA\n";
  // Taken before the append, to be compared with the angle after it; the 12 degrees of the changed
  // record must not arrive.
  const double angleBefore = bus2->GetAngleRad();
  std::string error;
  ASSERT_TRUE(Append(text, error)) << error;

  // The same object must still stand for bus 2, so pointers to it taken before the append stay
  // valid.
  EXPECT_EQ(ps_.GetBusByNumber(2), bus2);
  EXPECT_EQ(bus2->GetName(), "Bus 2");
  EXPECT_DOUBLE_EQ(bus2->GetVoltPU(), 1.045);
  EXPECT_DOUBLE_EQ(bus2->GetAngleRad(), angleBefore);
  EXPECT_EQ(bus2->GetArea()->GetNumber(), 1);
  EXPECT_EQ(bus2->GetZone()->GetNumber(), 1);
  EXPECT_FLOAT_EQ(bus2->GetShuntB(), 0);
  ASSERT_EQ(bus2->Loads().size(), 2u);
  EXPECT_FLOAT_EQ(bus2->FindLoadWithID("1")->GetSMW(), 0.3F);
  EXPECT_FLOAT_EQ(bus2->FindLoadWithID("1")->GetSMvar(), 0.06F);
  EXPECT_FLOAT_EQ(bus2->FindLoadWithID("2")->GetSMW(), 0.05F);
  ASSERT_EQ(bus2->Generators().size(), 1u);
  const TGen* gen = bus2->FindGen("1");
  EXPECT_FLOAT_EQ(gen->GetGenMW(), 0.55F);
  EXPECT_FLOAT_EQ(gen->GetMvar(), 0.07F);
  EXPECT_FLOAT_EQ(gen->GetVoltSetpoint(), 1.03F);
  EXPECT_FLOAT_EQ(gen->GetMvarMax(), 0.6F);
  EXPECT_FLOAT_EQ(gen->GetMvarMin(), -0.3F);

  const TBus* bus15 = ps_.GetBusByNumber(15);
  ASSERT_NE(bus15, nullptr);
  EXPECT_EQ(bus15->GetArea()->GetNumber(), 3);
  EXPECT_EQ(bus15->GetZone()->GetNumber(), 4);
  // The 14 buses of the case and bus 15 make 15. The 20 branches and 2-15 make 21, which would be
  // 22 if 1-2 were doubled.
  EXPECT_EQ(ps_.BusCount(), 15);
  EXPECT_EQ(ps_.BranchCount(), 21);
  const TTRLine* line12 = ps_.GetBusByNumber(1)->FindBranch(bus2, "1");
  EXPECT_FLOAT_EQ(line12->GetR(), 0.03F);
  EXPECT_NE(bus2->FindBranch(bus15, "1"), nullptr);

  EXPECT_EQ(ps_.GetAreaByNumber(1)->GetName(), "APPEND");
  EXPECT_TRUE(ps_.GetAreaByNumber(1)->GetExternal());
  EXPECT_EQ(ps_.GetAreaByNumber(3)->GetName(), "THIRD");
  EXPECT_TRUE(ps_.GetAreaByNumber(3)->GetExternal());
  // The file's title goes in front of the one line that the case already had.
  EXPECT_EQ(ps_.Description().front(), "APPENDED CASE");
  EXPECT_EQ(ps_.Description().size(), 2u);
  EXPECT_TRUE(ps_.GetModified());
}

// The case keeps its MVA base; the file's per-unit values are taken to it.
TEST_F(IEEECaseAppendTest, AFileOfAnotherBaseIsConvertedToTheCasesBase) {
  TBusLine added;
  added.number = 20;
  added.loadMW = 10;
  added.b = 0.2;  // per unit of 50 MVA
  TBranchLine branch;
  branch.from = 14;
  branch.to = 20;
  branch.r = 0.02;
  branch.x = 0.2;
  branch.b = 0.04;
  branch.rateA = 50;
  std::string error;
  ASSERT_TRUE(Append("BASE 50\nBUS DATA FOLLOWS\n" + added.Text() +
                         "\n-999\nBRANCH DATA FOLLOWS\n" + branch.Text() + "\n-999\nEND\n",
                     error))
      << error;
  EXPECT_DOUBLE_EQ(GetSBase(), 100);
  const TBus* bus20 = ps_.GetBusByNumber(20);
  // The load is in MW, so only the case's base counts: 10 / 100 = 0.1. The shunt is per unit of
  // the file's base: 0.2 * 50 / 100 = 0.1.
  EXPECT_FLOAT_EQ(bus20->Loads()[0]->GetSMW(), 0.1F);
  EXPECT_FLOAT_EQ(bus20->GetShuntB(), 0.1F);
  const TTRLine* added20 = ps_.GetBusByNumber(14)->FindBranch(bus20, "1");
  // Impedances grow with the base, 0.02 * 100 / 50 = 0.04, while charging shrinks, 0.04 * 50 / 100
  // = 0.02. The rating is in MVA: 50 / 100 = 0.5.
  EXPECT_FLOAT_EQ(added20->GetR(), 0.04F);
  EXPECT_FLOAT_EQ(added20->GetX(), 0.4F);
  EXPECT_FLOAT_EQ(added20->GetB(), 0.02F);
  EXPECT_FLOAT_EQ(added20->GetRatingMVA(1), 0.5F);
}

// Bus 30 is a valid record ahead of the refused one, so the equal dumps show that records read
// before the error do not stay in the case either.
TEST_F(IEEECaseAppendTest, AFailedAppendLeavesTheCaseAsItWas) {
  const std::string before = test::DumpCase(ps_);
  TBusLine added;
  added.number = 30;
  TBusLine broken;
  broken.number = 31;
  broken.type = 6;
  std::string error;
  EXPECT_FALSE(Append("BROKEN\nBUS DATA FOLLOWS\n" + added.Text() + "\n" + broken.Text() +
                          "\n-999\nEND\n",
                      error));
  EXPECT_NE(error.find(path_ + ", line 4: the bus type 6"), std::string::npos) << error;
  EXPECT_EQ(test::DumpCase(ps_), before);
  // A text without any data section must be refused too, again with the case unchanged.
  EXPECT_FALSE(Append("UNREADABLE", error));
  EXPECT_EQ(test::DumpCase(ps_), before);
}

}  // namespace ieee_case_append_test
}  // namespace ky
