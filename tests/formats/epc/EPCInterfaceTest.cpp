// Interfaces in EPC files: interface records with their MW limits, branch records resolved
// after all sections into elements (the sign of the factor reverses and meters), and the
// records written back from branches, multi-section lines and area-to-area elements.
#include <gtest/gtest.h>

#include <string>

#include "case/OPFSystem.h"
#include "formats/epc/EPCCaseFixture.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/groups/Area.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"

namespace ky {
namespace epc_interface_test {

class EPCInterfaceTest : public test::EPCCaseFixture {
 protected:
  // Buses 1 and 2 in area 1, 3 and 4 in area 2; a line 1-2, a line 3-4 of two sections and
  // ties 1-3, 2-4, 1-4.
  static std::string Network() {
    auto branch = [](int from, int to, int section) {
      return std::to_string(from) + " \"B" + std::to_string(from) + "\" 138 " + std::to_string(to) + " \"B" +
             std::to_string(to) + "\" 138 \"1\" " + std::to_string(section) + " \"\" : 1 0.01 0.1 0.0 /\n0\n";
    };
    return "bus data [4]\n1 \"B1\" 138 : 0 1 1 0 1 1\n2 \"B2\" 138 : 1 1 1 0 1 1\n"
           "3 \"B3\" 138 : 1 1 1 0 2 1\n4 \"B4\" 138 : 1 1 1 0 2 1\nbranch data [7]\n" +
           branch(1, 2, 1) + branch(3, 4, 1) + branch(3, 4, 2) + branch(1, 3, 1) + branch(2, 4, 1) + branch(1, 4, 1);
  }
};

// Limits come in MW over the MVA base; an empty name takes the number; a record without
// its first rating makes nothing; a known name takes the record's number.
TEST_F(EPCInterfaceTest, InterfaceRecordsTakeTheirLimitsAndNames) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC("interface data [3]\n7 \"\" 0 0 100 200\n8 \"NOLIMIT\" 0 0\n9 \"7\" 0 0 50\n", ps), "");
  EXPECT_EQ(ps.FindInterfaceByName("NOLIMIT"), nullptr);
  const TInterface* seven = ps.FindInterfaceByName("7");
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven->GetNumber(), 9);
  EXPECT_FLOAT_EQ(seven->GetLimit(1), 0.5F);
  EXPECT_FLOAT_EQ(seven->GetLimit(2), 0.0F);
  EXPECT_TRUE(seven->HasGEData());
  EXPECT_EQ(ps.InterfaceCount(), 1);
}

// Branch records after the sections: the to bus first with factor -0.5 reverses and meters
// the element; factor 0 gives weight 0 unmetered; a multi-section line by its end buses is
// one element; missing branches and interfaces are logged. Written back, the same records.
TEST_F(EPCInterfaceTest, BranchRecordsBecomeElementsAndWriteBackTheSame) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC("interface branch data [5]\n"
                    "      2 \"B2\" 138.00       1 \"B1\" 138.00 \"1 \"   :      1    -0.500\n"
                    "3 \"B3\" 138 4 \"B4\" 138 \"1\" : 1 0\n"
                    "1 \"B1\" 138 9 \"X\" 138 \"1\" : 1 1.0\n"
                    "1 \"B1\" 138 2 \"B2\" 138 \"1\" : 5 1.0\n" +
                        Network() + "interface data [2]\n1 \"ONE\" 0 0 100\n2 \"TWO\" 0 0 10000 20\n",
                    ps),
            "");
  const TInterface* one = ps.FindInterfaceByNumber(1);
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(one->ElementCount(), 2);
  const TInterfaceElement* line = one->GetElement(0);
  EXPECT_EQ(line->GetElementType(), KyIntElemBranch);
  EXPECT_EQ(line->GetElement(), ps.FindBranch(1, 2, "1"));
  EXPECT_TRUE(line->GetDirection());
  EXPECT_TRUE(line->GetMeasureFarEnd());
  EXPECT_FLOAT_EQ(line->GetWeight(), 0.5F);
  const TInterfaceElement* sections = one->GetElement(1);
  EXPECT_EQ(sections->GetElementType(), KyIntElemMSLine);
  EXPECT_EQ(sections->GetElement(), ps.FirstMSLine());
  EXPECT_FLOAT_EQ(sections->GetWeight(), 0.0F);
  EXPECT_FALSE(sections->GetMeasureFarEnd());
  EXPECT_TRUE(log_.Has("Interface branch 1 9 circuit 1 does not exist"));
  EXPECT_TRUE(log_.Has("Interface 5 referenced by branch from 1 to 2 circuit 1 not found"));

  const std::string text = WriteEPC(ps);
  EXPECT_NE(text.find("interface branch data  [    2]"), std::string::npos) << text;
  EXPECT_NE(text.find("      2 \"B2          \" 138.00       1 \"B1          \" 138.00 \"1 \"   :      1    -0.500\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("      3 \"B3          \" 138.00       4 \"B4          \" 138.00 \"1 \"   :      1     0.000\n"),
            std::string::npos);
  EXPECT_NE(text.find("    2 \"TWO                             \"    0.000    0.000 10000.0    20.0     0.0"),
            std::string::npos);

  TOPFSystem back("EPC");
  ASSERT_EQ(ReadEPC(text, back), "");
  const TInterfaceElement* again = back.FindInterfaceByNumber(1)->GetElement(0);
  EXPECT_TRUE(again->GetDirection());
  EXPECT_TRUE(again->GetMeasureFarEnd());
  EXPECT_FLOAT_EQ(again->GetWeight(), 0.5F);

  // A branch listed twice: the last record counts, with one warning.
  log_.Clear();
  TOPFSystem twice("EPC");
  ASSERT_EQ(ReadEPC(Network() + "interface data [1]\n1 \"ONE\" 0 0 100\ninterface branch data [2]\n"
                                "1 \"B1\" 138 2 \"B2\" 138 \"1\" : 1 0.3\n1 \"B1\" 138 2 \"B2\" 138 \"1\" : 1 0.7\n",
                    twice),
            "");
  ASSERT_EQ(twice.FindInterfaceByNumber(1)->ElementCount(), 1);
  EXPECT_FLOAT_EQ(twice.FindInterfaceByNumber(1)->GetElement(0)->GetWeight(), 0.7F);
  EXPECT_EQ(log_.Count("is listed multiple times"), 1);
}

// An area-to-area element writes one record per tie line between the two areas.
TEST_F(EPCInterfaceTest, AnAreaToAreaElementWritesItsTieLines) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC(Network(), ps), "");
  TInterface* interface = ps.AddInterface(std::make_unique<TInterface>(&ps, 3, "AREAS"));
  ASSERT_NE(interface->AddElement(KyIntElemArea, ps.GetAreaByNumber(1), ps.GetAreaByNumber(2), false, true, 1.0F),
            nullptr);
  const std::string text = WriteEPC(ps);
  EXPECT_NE(text.find("interface branch data  [    3]"), std::string::npos) << text;
  int records = 0;
  for (std::size_t at = text.find(":      3     1.000\n"); at != std::string::npos;
       at = text.find(":      3     1.000\n", at + 1))
    ++records;
  EXPECT_EQ(records, 3);
}

}  // namespace epc_interface_test
}  // namespace ky
