// Cases read from the RAW samples, written as EPC in each version and read back into a fresh
// case: buses, areas, zones, owners, study transactions and lines come back equal (within the
// decimals the file keeps); long bus names are shortened in the file only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <streambuf>

#include "case/OPFSystem.h"
#include "formats/epc/EPCCaseFixture.h"
#include "formats/pti/RawSamples.h"
#include "network/branches/BranchOwners.h"
#include "network/branches/LineShunts.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Zone.h"

namespace ky {
namespace epc_round_trip_test {

class EPCRoundTripTest : public test::EPCCaseFixture {
 protected:
  // The name the file holds for a name of the version's width.
  static void ExpectSameCase(const TPowerSystem& a, const TPowerSystem& b, int width) {
    ASSERT_EQ(a.BusCount(), b.BusCount());
    for (const TBus* x : a.Buses()) {
      const TBus* y = b.GetBusByNumber(x->GetBusNum());
      ASSERT_NE(y, nullptr) << x->GetBusNum();
      if (static_cast<int>(TrimBlankView(x->GetName()).size()) <= width) {
        EXPECT_EQ(std::string(TrimBlankView(x->GetName())), y->GetName());
      }
      EXPECT_NEAR(x->GetNomVolt(), y->GetNomVolt(), 0.005);
      EXPECT_EQ(x->GetAreaNum(), y->GetAreaNum());
      EXPECT_EQ(x->GetZoneNum(), y->GetZoneNum());
      EXPECT_EQ(x->GetOwnerNum(), y->GetOwnerNum());
      if (x->GetBusTypeCode() != KyBusTypeDisconnected) {
        EXPECT_EQ(x->GetBusTypeCode(), y->GetBusTypeCode()) << x->GetBusNum();
        EXPECT_NEAR(x->GetVoltPU(), y->GetVoltPU(), 1e-6);
        EXPECT_NEAR(x->GetAngleRad(), y->GetAngleRad(), 1e-6);
      }
    }
    ASSERT_EQ(a.Areas().size(), b.Areas().size());
    for (const TArea* x : a.Areas()) {
      const TArea* y = b.GetAreaByNumber(x->GetNumber());
      ASSERT_NE(y, nullptr);
      EXPECT_EQ(std::string(TrimBlankView(x->GetName())).substr(0, 32), y->GetName());
      EXPECT_NEAR(x->GetUnspecifiedInterchange(), y->GetUnspecifiedInterchange(), 1e-3);
      EXPECT_NEAR(x->GetACETolerance(), y->GetACETolerance(), 1e-3);
      EXPECT_EQ(x->GetSlackBus() ? x->GetSlackBus()->GetBusNum() : 0,
                y->GetSlackBus() ? y->GetSlackBus()->GetBusNum() : 0);
      ASSERT_EQ(x->StudyTransactions().size(), y->StudyTransactions().size());
      for (const TStudyTrans* t : x->StudyTransactions()) {
        const TStudyTrans* u = y->FindStudyTransactionByKey(b.GetAreaByNumber(t->GetImportingArea()->GetNumber()), t->GetID());
        ASSERT_NE(u, nullptr) << t->GetID();
        EXPECT_NEAR(t->GetStoredMW(), u->GetStoredMW(), 1e-4);
      }
    }
    ASSERT_EQ(a.Zones().size(), b.Zones().size());
    for (const TZone* x : a.Zones()) {
      const TZone* y = b.GetZoneByNumber(x->GetNumber());
      ASSERT_NE(y, nullptr);
      EXPECT_EQ(std::string(TrimBlankView(x->GetName())).substr(0, 32), y->GetName());
    }
    ASSERT_EQ(a.Owners().Count(), b.Owners().Count());
    for (int i = 0; i < a.Owners().Count(); ++i) {
      const TOwnerObject* x = a.Owners().GetOwner(i);
      const TOwnerObject* y = b.GetOwnerByNumber(x->GetNumber());
      ASSERT_NE(y, nullptr);
      EXPECT_EQ(x->GetName().substr(0, 32), y->GetName());
    }
    int lines = 0;
    for (const TTRLine* x = a.FirstBranch(); x; x = x->NextBranch()) {
      if (x->IsTransformer()) continue;
      ++lines;
      const TTRLine* y = b.FindBranch(x->GetFromBus()->GetBusNum(), x->GetToBus()->GetBusNum(), x->GetCircuit());
      ASSERT_NE(y, nullptr) << x->GetFromBus()->GetBusNum() << "-" << x->GetToBus()->GetBusNum();
      EXPECT_EQ(x->GetFromBus()->GetBusNum(), y->GetFromBus()->GetBusNum());
      EXPECT_EQ(x->IsClosed(), y->IsClosed());
      EXPECT_NEAR(x->GetR(), y->GetR(), 6e-6);
      EXPECT_NEAR(x->GetX(), y->GetX(), 6e-6);
      EXPECT_NEAR(x->GetB(), y->GetB(), 6e-6);
      EXPECT_NEAR(x->GetLength(), y->GetLength(), 0.06);
      EXPECT_EQ(x->GetMeteredAtFrom(), y->GetMeteredAtFrom());
      for (std::size_t k = 0; k < 8; ++k) EXPECT_NEAR(x->GetRatings()[k], y->GetRatings()[k], 6e-4);
      EXPECT_EQ(GetBranchOwnerNumber(*x, 1), GetBranchOwnerNumber(*y, 1));
    }
    int linesB = 0;
    for (const TTRLine* y = b.FirstBranch(); y; y = y->NextBranch()) linesB += y->IsTransformer() ? 0 : 1;
    EXPECT_EQ(lines, linesB);
  }
};


// What a RAW case loses on its way through an EPC file (every version): the record forms
// keep MW and Mvar outputs to 2 decimals, limits to 1, loads to 3, svd blocks and susceptances
// to 3-4 decimals of per unit, transformer taps to 4 decimals and impedances to 5 on the
// transformer's base; a unit's voltage setpoint becomes its regulated bus's scheduled voltage
// (the bus's voltage without a GE record), its remote share keeps 2 decimals of a fraction
// and its Mvar output is kept within its limits as written; a bus's own fixed shunt comes back as a switched shunt "b " in Bus Shunt mode,
// line shunts take the IDs "f ", "t " (or their place at the end), an svd's band lies
// symmetrically around its regulated bus's scheduled voltage, a transformer's charging and
// its line shunts come back as its magnetizing admittance, a phase shifter without
// automatic control comes back as a fixed transformer. Version 14 besides loses the ratings
// and phase angles of three-winding secondaries and tertiaries and the units' capability
// curve flag.
struct TLosses {
  double MW = 0.006;      // MW and Mvar outputs, file units
  double Limit = 0.06;    // MW and Mvar limits
  double Load = 0.0006;   // load parts
  double Ratio = 6e-5;    // tap ratios
};

void ExpectSameDevices(const TPowerSystem& a, const TPowerSystem& b, int version) {
  const TLosses loss;
  const double base = 100;
  ASSERT_EQ(a.GenCount(), b.GenCount());
  for (const TGen* x : a.Gens()) {
    const TGen* y = b.GetGenByBusAndID(x->GetBus()->GetBusNum(), std::string(TrimBlankView(x->GetID())));
    ASSERT_NE(y, nullptr) << x->GetBus()->GetBusNum() << " " << x->GetID();
    EXPECT_EQ(x->GetGenStatus(), y->GetGenStatus());
    EXPECT_NEAR(x->GetMW(true) * base, y->GetMW(true) * base, loss.MW);
    // The reader keeps the Mvar output within the limits as written.
    double mvar = x->GetMvar() * base;
    if (x->GetAVR() || x->GetGenStatus() != 1 || x->GetBus()->GetBusStatus() == 0)
      mvar = std::clamp(mvar, x->GetMvarMin() * base, x->GetMvarMax() * base);
    EXPECT_NEAR(mvar, y->GetMvar() * base, loss.MW);
    EXPECT_NEAR(x->GetMWMax() * base, y->GetMWMax() * base, loss.Limit);
    EXPECT_NEAR(x->GetMWMin() * base, y->GetMWMin() * base, loss.Limit);
    if (x->GetAVR()) {
      EXPECT_NEAR(x->GetMvarMax() * base, y->GetMvarMax() * base, loss.Limit);
      EXPECT_NEAR(x->GetMvarMin() * base, y->GetMvarMin() * base, loss.Limit);
    }
    EXPECT_NEAR(x->GetMVABase(), y->GetMVABase(), 1e-4);
    if (x->GetGenStatus() == 1) {
      EXPECT_NEAR(x->GetVoltSetpoint(), y->GetVoltSetpoint(), 6e-6) << x->GetBus()->GetBusNum() << " " << x->GetID();
    }
    EXPECT_EQ(x->GetAVR(), y->GetAVR()) << x->GetBus()->GetBusNum() << " " << x->GetID();
    EXPECT_NEAR(x->GetRMPCT(), y->GetRMPCT(), 0.5);
    EXPECT_EQ(x->GetRegBus() ? x->GetRegBus()->GetBusNum() : 0, y->GetRegBus() ? y->GetRegBus()->GetBusNum() : 0);
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(x->GetImpedanceValue(k), y->GetImpedanceValue(k), 6e-4);
    EXPECT_EQ(x->GetOwnerNumber(1), y->GetOwnerNumber(1));
  }
  for (const TBus* bx : a.Buses()) {
    const TBus* by = b.GetBusByNumber(bx->GetBusNum());
    ASSERT_EQ(bx->Loads().size(), by->Loads().size()) << bx->GetBusNum();
    for (const TBusLoad* x : bx->Loads()) {
      const TBusLoad* y = by->FindLoadWithID(x->GetID());
      ASSERT_NE(y, nullptr) << bx->GetBusNum() << " " << x->GetID();
      EXPECT_EQ(x->GetLoadStatus(), y->GetLoadStatus());
      EXPECT_NEAR(x->GetSMW() * base, y->GetSMW() * base, loss.Load);
      EXPECT_NEAR(x->GetSMvar() * base, y->GetSMvar() * base, loss.Load);
      EXPECT_NEAR(x->GetIMW() * base, y->GetIMW() * base, loss.Load);
      EXPECT_NEAR(x->GetZMW() * base, y->GetZMW() * base, loss.Load);
      EXPECT_NEAR(x->GetZMvar() * base, y->GetZMvar() * base, loss.Load);
      EXPECT_EQ(x->GetOwnerNumber(), y->GetOwnerNumber());
    }
    // The fixed shunt admittance at the bus, however it is held.
    auto fixed = [](const TBus* bus, bool g) {
      double total = g ? bus->GetShuntG() : bus->GetShuntB();
      for (const TSwitchedSHunt* s : bus->SwitchedShunts())
        if (s->GetControlMode() == KySSModeBusShunt && s->GetStatusByte() == 1)
          total += g ? s->GetNominalMW() : s->GetNominalMvar();
      return total;
    };
    EXPECT_NEAR(fixed(bx, true), fixed(by, true), 6e-6) << bx->GetBusNum();
    EXPECT_NEAR(fixed(bx, false), fixed(by, false), 6e-6) << bx->GetBusNum();
    for (const TSwitchedSHunt* x : bx->SwitchedShunts()) {
      if (x->GetControlMode() == KySSModeBusShunt) continue;
      const TSwitchedSHunt* y = by->FindSwitchedShunt(x->GetID());
      ASSERT_NE(y, nullptr) << bx->GetBusNum() << " " << x->GetID();
      EXPECT_EQ(x->GetStatusByte(), y->GetStatusByte());
      EXPECT_NEAR(x->GetNominalMvar(), y->GetNominalMvar(), 6e-5);
      ASSERT_EQ(x->GetBlockCount(), y->GetBlockCount());
      for (int k = 0; k < x->GetBlockCount(); ++k) {
        EXPECT_EQ(x->GetBlock(k).Steps, y->GetBlock(k).Steps);
        EXPECT_NEAR(x->GetBlock(k).MvarPerStep, y->GetBlock(k).MvarPerStep, 6e-4);
      }
    }
  }
  int transformers = 0;
  for (const TTRLine* x = a.FirstBranch(); x; x = x->NextBranch()) {
    if (!x->IsTransformer()) continue;
    ++transformers;
    const TTRLine* y = b.FindBranch(x->GetFromBus()->GetBusNum(), x->GetToBus()->GetBusNum(), x->GetCircuit());
    ASSERT_NE(y, nullptr) << x->GetFromBus()->GetBusNum() << "-" << x->GetToBus()->GetBusNum();
    ASSERT_TRUE(y->IsTransformer());
    EXPECT_EQ(x->IsClosed(), y->IsClosed());
    const double xfBase = x->XFData()->GetMVABase() > 0 ? x->XFData()->GetMVABase() : base;
    const double zTolerance = 6e-6 * base / xfBase * std::max(1.0, x->GetTap() * x->GetTap());
    EXPECT_NEAR(x->GetR(), y->GetR(), zTolerance) << x->GetFromBus()->GetBusNum() << "-" << x->GetToBus()->GetBusNum();
    EXPECT_NEAR(x->GetX(), y->GetX(), zTolerance) << x->GetFromBus()->GetBusNum() << "-" << x->GetToBus()->GetBusNum();
    EXPECT_NEAR(x->GetTap(), y->GetTap(), loss.Ratio) << x->GetFromBus()->GetBusNum() << "-" << x->GetToBus()->GetBusNum();
    EXPECT_NEAR(x->GetPhase(), y->GetPhase(), 1e-4);
    EXPECT_EQ(x->GetThreeWindingXF() != nullptr, y->GetThreeWindingXF() != nullptr);
    const bool secondWinding = x->GetThreeWindingXF() && x->GetThreeWindingXF()->GetPrimary() != x;
    if (version > KyEPCVersion14 || !secondWinding) {
      for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(x->GetRatings()[k], y->GetRatings()[k], 6e-4);
    }
  }
  int transformersB = 0;
  for (const TTRLine* y = b.FirstBranch(); y; y = y->NextBranch()) transformersB += y->IsTransformer() ? 1 : 0;
  EXPECT_EQ(transformers, transformersB);
  EXPECT_EQ(a.ThreeWindingXFCount(), b.ThreeWindingXFCount());
}

// Every RAW sample in every version; the file ends "end" and holds an empty gcd section.
TEST_F(EPCRoundTripTest, RawSamplesComeBackEqualInEveryVersion) {
  const std::string dir = std::string(KY_TEST_DATA_DIR) + "/formats/raw/";
  for (const char* sample : {"ieee14_v32_andes.raw", "mp_case9_v33.raw", "mp_case118_v33.raw", "wecc240_v32.raw",
                             "mp_case_ACTIVSg2000_v33.raw"}) {
    TOPFSystem original("RAW");
    ASSERT_NO_FATAL_FAILURE(ReadRaw(dir + sample, original));
    for (int version : {KyEPCVersion17, KyEPCVersion15, KyEPCVersion14}) {
      SCOPED_TRACE(std::string(sample) + " version " + std::to_string(version));
      std::vector<std::string> names;
      for (const TBus* bus : original.Buses()) names.push_back(bus->GetName());
      const std::string text = WriteEPC(original, version);
      EXPECT_NE(text.find("\ngcd data  [   0]\ntransaction data"), std::string::npos);
      EXPECT_EQ(text.substr(text.size() - 4), "end\n");
      std::size_t i = 0;
      for (const TBus* bus : original.Buses()) EXPECT_EQ(bus->GetName(), names[i++]);
      TOPFSystem copy("EPC");
      TEPCReadOptions options;
      options.Version = version;
      options.VarLimitDeadband = -1;
      ASSERT_EQ(ReadEPC(text, copy, options), "");
      ExpectSameCase(original, copy, version == KyEPCVersion17 ? 12 : 8);
      ExpectSameDevices(original, copy, version);
    }
  }
}

// The hand-made RAW sample holds owners, a study transaction and a line with length and
// owner: they come back, and so do the GE values a second round trip carries.
TEST_F(EPCRoundTripTest, TransactionsOwnersAndGEValuesSurviveTwoRoundTrips) {
  TOPFSystem original("RAW");
  int warnings = 0;
  std::string error;
  const std::string raw = test::kRevision30;
  ASSERT_TRUE(ReadPTIRawCaseFile("case.raw", &raw, 30, original, &log_, warnings, error)) << error;
  TOPFSystem first("EPC");
  ASSERT_EQ(ReadEPC(WriteEPC(original), first), "");
  ExpectSameCase(original, first, 12);
  TStudyTrans* t = first.GetAreaByNumber(1)->FindStudyTransactionByKey(first.GetAreaByNumber(2), "T");
  ASSERT_NE(t, nullptr);
  EXPECT_NEAR(t->GetStoredMW(), 0.75, 1e-6);
  ASSERT_NE(t->GetGERecord(), nullptr);
  EXPECT_EQ(t->GetMirror()->GetGERecord()->IDFrom.Text(), " T");

  const std::string second = WriteEPC(first);
  TOPFSystem again("EPC");
  ASSERT_EQ(ReadEPC(second, again), "");
  EXPECT_EQ(WriteEPC(again), second);
}

// Names longer than the width are written shortened with "~1", "~2"; the case keeps its
// names, also when the stream fails in the middle of the write.
TEST_F(EPCRoundTripTest, LongNamesAreShortenedInTheFileOnly) {
  TOPFSystem ps("EPC");
  ASSERT_EQ(ReadEPC("bus data [2]\n"
                    "1 \"ABCDEFGHIJKLMNOPQRST\" 138.0 : 0\n"
                    "2 \"ABCDEFGHIJKLMNOPQRSX\" 138.0 : 1\n",
                    ps),
            "");
  // The reader takes the name as it stands.
  ASSERT_EQ(ps.GetBusByNumber(1)->GetName(), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_NE(WriteEPC(ps).find("\"ABCDEFGHIJ~1\""), std::string::npos);
  const std::string v15 = WriteEPC(ps, KyEPCVersion15);
  EXPECT_NE(v15.find("\"ABCDEF~1\""), std::string::npos);
  EXPECT_NE(v15.find("\"ABCDEF~2\""), std::string::npos);
  EXPECT_EQ(ps.GetBusByNumber(2)->GetName(), "ABCDEFGHIJKLMNOPQRSX");

  struct TFailingBuffer : std::streambuf {
    int room = 200;
    int overflow(int ch) override { return room-- > 0 ? ch : traits_type::eof(); }
  } buffer;
  std::ostream out(&buffer);
  EXPECT_THROW(WriteEPCFile(out, ps, {}), std::ios_base::failure);
  EXPECT_EQ(ps.GetBusByNumber(1)->GetName(), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(ps.GetBusByNumber(2)->GetName(), "ABCDEFGHIJKLMNOPQRSX");
}

}  // namespace epc_round_trip_test
}  // namespace ky
