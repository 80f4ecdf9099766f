// Chosen records written as an EPC fragment: the sections of the record class with the
// chosen elements only, no header sections and no "end", names shortened in the file only,
// a three-winding transformer written once and detached only while its windings disagree.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "formats/epc/EPCCaseFixture.h"
#include "formats/epc/EPCContext.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"

namespace ky {
namespace epc_export_test {

class EPCExportTest : public test::EPCCaseFixture {
 protected:
  static std::string Export(TPowerSystem& ps, const TKyObjectClass& cls, const std::vector<TKyObject*>& chosen,
                            int version = KyEPCVersion17) {
    std::ostringstream out;
    WriteEPCSelectedRecords(out, ps, cls, chosen, version, false);
    return out.str();
  }

  static std::size_t Count(const std::string& text, const std::string& word) {
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
  }

  // The lines after the section's header up to the next header (or the end).
  static std::vector<std::string> SectionLines(const std::string& text, const std::string& header) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
      if (line.find(" data ") != std::string::npos && line.find('[') != std::string::npos) {
        inside = line.rfind(header, 0) == 0;
        continue;
      }
      if (inside) lines.push_back(line);
    }
    return lines;
  }
};

// Two chosen buses, one with a fixed shunt: two bus records and one shunt record, that
// bus's own; nothing of a whole case's file.
TEST_F(EPCExportTest, BusesWithTheirFixedShunts) {
  EXPECT_TRUE(IsEPCExportableClass(TBus::StaticClass()));
  EXPECT_FALSE(IsEPCExportableClass(TSubstation::StaticClass()));
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC("bus data [3]\n1 \"A\" 138 : 0\n2 \"B\" 138 : 1\n3 \"C\" 138 : 1\n", ps), "");
  ps.GetBusByNumber(2)->SetShuntBValue(0.1F);
  ps.GetBusByNumber(3)->SetShuntBValue(0.2F);
  const std::string text = Export(ps, TBus::StaticClass(), {ps.GetBusByNumber(1), ps.GetBusByNumber(2)});
  EXPECT_EQ(text.rfind("bus data  [2]", 0), 0U) << text;
  EXPECT_EQ(SectionLines(text, "bus data").size(), 2U) << text;
  EXPECT_NE(text.find("shunt data  [   1]"), std::string::npos) << text;
  const std::vector<std::string> shunts = SectionLines(text, "shunt data");
  ASSERT_EQ(shunts.size(), 1U) << text;
  EXPECT_EQ(shunts[0].rfind("       2 \"B ", 0), 0U) << shunts[0];
  EXPECT_NE(shunts[0].find("\"b \""), std::string::npos) << shunts[0];
  for (const char* word : {"title", "solution parameters", "comments", "\nend"})
    EXPECT_EQ(text.find(word), std::string::npos) << word;
}

// The windings of one three-winding transformer with one status give one transformer record,
// from its first winding; windings that disagree are detached and written one by one, then
// owned again.
TEST_F(EPCExportTest, AThreeWindingTransformerIsWrittenOnceOrWindingByWinding) {
  TOPFSystem ps("EPC");
  std::string buses = "bus data [3]\n";
  for (int n = 1; n <= 3; ++n)
    buses += std::to_string(n) + " \"B" + std::to_string(n) + "\" 138.0 : 1 1.0 1.0 0 1 1\n";
  // A three-winding record: star bus 9001 "STAR", tertiary bus 3, pair reactances 0.1, 0.2, 0.15.
  const std::string record =
      "1 \"B1\" 138.0 2 \"B2\" 138.0 \"1\" \"\" : 1 1 -1 \"\" 0 0 9001 \"STAR\" 0 3 \"B3\" 138.0 1 1 100 0 "
      "0.1 0 0.2 0 0.15 138 138 138 0 0 0 100 100 0 0 0 1.1 0.9 1.1 0.9 0.00625 0 1 1 1\n";
  ASSERT_EQ(ReadEPC(buses + "transformer data [1]\n" + record, ps), "");
  ASSERT_EQ(ps.ThreeWindingXFCount(), 1);
  T3WXFormer* xf = ps.GetThreeWindingXF(0);
  const std::array<TTRLine*, 3> w{xf->GetPrimary(), xf->GetSecondary(), xf->GetTertiary()};
  ASSERT_NE(w[2], nullptr);

  const std::string once = Export(ps, TTRLine::StaticClass(), {w[0], w[1], w[2]});
  EXPECT_EQ(once.rfind("transformer data  [   1]", 0), 0U) << once;
  EXPECT_EQ(Count(once, "\"STAR "), 1U) << once;
  EXPECT_NE(once.find(" 0.00000 0.10000 0.00000 0.20000 0.00000 0.15000  /"), std::string::npos) << once;

  w[2]->SetStatus(0);
  log_.Clear();
  const std::string apart = Export(ps, T3WXFormer::StaticClass(), {xf});
  EXPECT_EQ(apart.rfind("transformer data  [   3]", 0), 0U) << apart;
  EXPECT_EQ(Count(apart, "\"STAR "), 3U) << apart;
  EXPECT_TRUE(log_.Has("The following three-winding transformers will be written out as two-winding transformers:"));
  for (const TTRLine* winding : w) EXPECT_EQ(winding->GetThreeWindingXF(), xf);
}

// Long names are shortened in the fragment only; an interface writes its records and its
// branch records, a chosen element its branch record alone.
TEST_F(EPCExportTest, InterfacesAndShortenedNames) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC("bus data [2]\n1 \"A VERY LONG NAME ONE\" 138 : 0\n2 \"A VERY LONG NAME TWO\" 138 : 1\n"
                    "branch data [1]\n1 \"A\" 138 2 \"B\" 138 \"1\" 1 \"\" : 1 0.01 0.1 0.0 /\n0\n"
                    "interface data [1]\n4 \"GATE\" 0 0 100\n"
                    "interface branch data [1]\n1 \"A\" 138 2 \"B\" 138 \"1\" : 4 1.0\n",
                    ps),
            "");
  TInterface* gate = ps.FindInterfaceByName("GATE");
  ASSERT_NE(gate, nullptr);
  const std::string both = Export(ps, TInterface::StaticClass(), {gate}, KyEPCVersion15);
  EXPECT_NE(both.find("interface data  [   1]"), std::string::npos) << both;
  EXPECT_NE(both.find("interface branch data  [    1]"), std::string::npos);
  EXPECT_NE(both.find("\"A VERY~1\""), std::string::npos);
  EXPECT_EQ(ps.GetBusByNumber(1)->GetName(), "A VERY LONG NAME ONE");
  const std::string element = Export(ps, TInterfaceElement::StaticClass(), {gate->GetElement(0)});
  EXPECT_EQ(element.find("interface data"), std::string::npos);
  EXPECT_EQ(element.rfind("interface branch data  [    1]", 0), 0U) << element;
}

}  // namespace epc_export_test
}  // namespace ky
