// Chosen records written as an EPC fragment: the sections of the record class with the
// chosen elements only, no header sections and no "end", names shortened in the file only,
// a three-winding transformer written once and detached only while its windings disagree.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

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
  void TearDown() override {
    RegisterEPCRecordWriter("shunt data", nullptr);
    RegisterEPCRecordWriter("transformer data", nullptr);
    test::EPCCaseFixture::TearDown();
  }

  static std::string Export(TPowerSystem& ps, const TKyObjectClass& cls, const std::vector<TKyObject*>& chosen,
                            int version = KyEPCVersion17) {
    std::ostringstream out;
    WriteEPCSelectedRecords(out, ps, cls, chosen, version, false);
    return out.str();
  }

  // A stand-in for a section written elsewhere: the header and the chosen elements' texts.
  static TEPCRecordWriter Recording(std::vector<std::vector<const TKyObject*>>& calls, const std::string& header) {
    return [&calls, header](TEPCWriteContext& c, const std::vector<const TKyObject*>& elements) {
      calls.push_back(elements);
      c.Line(header + " [" + std::to_string(elements.size()) + "]");
    };
  }
};

// Two chosen buses, one with a fixed shunt: two bus records and the shunt section with that
// bus alone; nothing of a whole case's file.
TEST_F(EPCExportTest, BusesWithTheirFixedShunts) {
  EXPECT_TRUE(IsEPCExportableClass(TBus::StaticClass()));
  EXPECT_FALSE(IsEPCExportableClass(TSubstation::StaticClass()));
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC("bus data [3]\n1 \"A\" 138 : 0\n2 \"B\" 138 : 1\n3 \"C\" 138 : 1\n", ps), "");
  ps.GetBusByNumber(2)->SetShuntBValue(0.1F);
  std::vector<std::vector<const TKyObject*>> shunts;
  RegisterEPCRecordWriter("shunt data", Recording(shunts, "shunt data"));
  const std::string text = Export(ps, TBus::StaticClass(), {ps.GetBusByNumber(1), ps.GetBusByNumber(2)});
  EXPECT_EQ(text.rfind("bus data  [2]", 0), 0U) << text;
  ASSERT_EQ(shunts.size(), 1U);
  EXPECT_EQ(shunts[0], (std::vector<const TKyObject*>{ps.GetBusByNumber(2)}));
  for (const char* word : {"title", "solution parameters", "comments", "\nend"})
    EXPECT_EQ(text.find(word), std::string::npos) << word;
}

// The windings of one three-winding transformer give one transformer record, from its first
// winding; windings that disagree are detached and written one by one, then owned again.
TEST_F(EPCExportTest, AThreeWindingTransformerIsWrittenOnceOrWindingByWinding) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC("bus data [4]\n1 \"A\" 138 : 0\n2 \"B\" 69 : 1\n3 \"C\" 13.8 : 1\n4 \"STAR\" 138 : 1\n", ps), "");
  std::array<TTRLine*, 3> w{};
  for (int k = 0; k < 3; ++k) {
    w[static_cast<std::size_t>(k)] = new TTRLine(ps.GetBusByNumber(k + 1), ps.GetBusByNumber(4), "1", 1, KyBranchDeviceLine);
    ps.InsertBranch(w[static_cast<std::size_t>(k)]);
  }
  T3WXFormer* xf = ps.AddThreeWindingXF(std::make_unique<T3WXFormer>(w[0], w[1], w[2], "1", T3WXFormerData{}));
  ASSERT_NE(xf, nullptr);
  std::vector<std::vector<const TKyObject*>> calls;
  std::vector<bool> attached;
  RegisterEPCRecordWriter("transformer data", [&](TEPCWriteContext&, const std::vector<const TKyObject*>& elements) {
    calls.push_back(elements);
    attached.push_back(w[1]->GetThreeWindingXF() != nullptr);
  });
  Export(ps, TTRLine::StaticClass(), {w[0], w[1], w[2]});
  ASSERT_EQ(calls.size(), 1U);
  EXPECT_EQ(calls[0], (std::vector<const TKyObject*>{w[0]}));

  w[2]->SetStatus(0);
  log_.Clear();
  Export(ps, T3WXFormer::StaticClass(), {xf});
  ASSERT_EQ(calls.size(), 2U);
  EXPECT_EQ(calls[1], (std::vector<const TKyObject*>{w[0], w[1], w[2]}));
  EXPECT_FALSE(attached[1]);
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
