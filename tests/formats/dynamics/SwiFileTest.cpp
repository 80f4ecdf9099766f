// BPA stability decks: the shared bench deck read into its power-flow case with the closing
// counts and the models, events and marks of each card class; a fixture of the card cases;
// the deck written back and read into a fresh copy; damaged decks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "formats/DamagedText.h"
#include "formats/dynamics/SwiFile.h"
#include "formats/ipf/IPFFormat.h"
#include "formats/pti/RawCaseFixture.h"
#include "foundation/FileStringList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/ExciterRecords.h"
#include "stability/records/MachineModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSSolution.h"

namespace ky {
namespace swi_file_test {

std::string BpaData() { return std::string(KY_SHARED_DATA_DIR) + "/cases/bpa"; }

class SwiFileTest : public test::RawCaseFixture {
 protected:
  void SetUp() override {
    test::RawCaseFixture::SetUp();
    RegisterStabilityRecords();
    ASSERT_TRUE(test::SharedDataFile(BpaData() + "/bench.swi"));
  }
  void ReadBench(TPowerSystem& ps) {
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadIPFCaseFile(BpaData() + "/bench.pfc", nullptr, ps, &log_, warnings, error)) << error;
    log_.Clear();
  }
};

// The deck's cards in its case: the closing counts and what each card class becomes.
TEST_F(SwiFileTest, BenchDeckReadsIntoItsCase) {
  TOPFSystem ps("bench");
  ReadBench(ps);
  TFileStringList lines;
  ASSERT_TRUE(lines.LoadFromFile(BpaData() + "/bench.swi"));
  TSwiReadResult result;
  ReadSwiFile(lines, "bench.swi", true, ps, result);
  // 266 MF and 156 FA cards; SOL and F1 name no generator; three text lines of no card class
  // and the GS and TD cards, whose governor family is not built yet (they become two
  // valid governors then).
  EXPECT_TRUE(log_.Has("Reading BPA SWI Data Format Case bench.swi"));
  EXPECT_TRUE(log_.Has("Done Reading Case.  Valid Objects: 422;  Unknown Lines: 7;  Device Not Found Lines: 2;  "
                       "Comment Lines: 0"));
  std::vector<std::string> waiting;
  for (const std::string& line : result.UnknownLines)
    if (line.rfind("GS", 0) == 0 || line.rfind("TD", 0) == 0) waiting.push_back(line.substr(0, 9));
  EXPECT_EQ(waiting, (std::vector<std::string>{"GS BUS303", "TD BUS303", "GS BUS294", "TD BUS294"}));
  ASSERT_EQ(result.DeviceNotFoundLines.size(), 2U);
  EXPECT_EQ(result.DeviceNotFoundLines[0].substr(0, 3), "SOL");
  EXPECT_EQ(result.DeviceNotFoundLines[1].substr(0, 2), "F1");

  // M with MF: a round-rotor machine (columns 61-63 hold 1.50, Xq differs from Xd) with the
  // M card's subtransient values.
  const TGen* gen = nullptr;
  for (const TBus* bus : ps.Buses())
    if (bus->GetName() == "BUS4") gen = bus->Generators().empty() ? nullptr : bus->Generators().front();
  ASSERT_NE(gen, nullptr);
  const auto* machine = dynamic_cast<const TGENCLSMachineModel*>(gen->FindModelByType("GENROE"));
  ASSERT_NE(machine, nullptr);
  EXPECT_FLOAT_EQ(machine->Values().Xdpp, 1.094F);
  EXPECT_FLOAT_EQ(machine->Values().Tdopp, 0.035F);
  EXPECT_EQ(gen->GetTSModels()->Machines.GetCount(), 1);
  int machines = 0;
  int exciters = 0;
  for (const TGen* g : ps.Gens()) {
    if (!g->GetTSModels()) continue;
    machines += g->GetTSModels()->Machines.GetCount();
    exciters += g->GetTSModels()->Exciters.GetCount();
    // The SP cards are in the output section: no stabilizer.
    EXPECT_EQ(g->GetTSModels()->Stabilizers.GetCount(), 0);
  }
  EXPECT_EQ(machines, 266);
  EXPECT_EQ(exciters, 156);

  // FA with FZ: the same record as the family's card readers give.
  const TBus* bus26 = nullptr;
  for (const TBus* bus : ps.Buses())
    if (bus->GetName() == "BUS26") bus26 = bus;
  ASSERT_NE(bus26, nullptr);
  TGen* gen26 = bus26->Generators().front();
  const TTSGenericObject* fa = gen26->FindModelByType("BPA_FA");
  ASSERT_NE(fa, nullptr);
  {
    TOPFSystem other("bench");
    ReadBench(other);
    TGen* twin = nullptr;
    for (TBus* bus : other.Buses())
      if (bus->GetName() == "BUS26") twin = bus->Generators().front();
    std::string error;
    TBPAGenericExciter* direct = CreateBPAFExciterByCode(
        other, *twin, 'A', "FA BUS26    2301           0.06                    40.00 0.10 1.00-1.00-0.060.67", error);
    ASSERT_NE(direct, nullptr);
    direct->ReadBPAContinuationCard("FZ BUS26    2301 0.37 0.09 0.00 4.00 0.12 1.00 0.00 0.00 0.00 0.00 0.00 0.00",
                                    error);
    for (int k = 1; k <= fa->ModelClass().NumberOfAllParameters(); ++k)
      EXPECT_EQ(fa->GetParameterValue(k), direct->GetParameterValue(k)) << k;
  }

  // The LS pair: a solid fault on BUS303 - BUS310 circuit 1 at 0 s, opened at both ends at
  // 6 cycles.
  const TTSEventObjectVector& events = ps.TSSolution().Events();
  ASSERT_EQ(events.Count(), 2);
  EXPECT_EQ(events.Get(1)->Action, TTSEventAction::ImpedanceFault);
  EXPECT_DOUBLE_EQ(events.Get(1)->GetTime(), 0.0);
  EXPECT_EQ(events.Get(2)->Action, TTSEventAction::Open);
  EXPECT_EQ(events.Get(2)->SubOption, 0);
  EXPECT_NEAR(events.Get(2)->GetTime(), 0.1, 1e-6);
  const auto* branch = dynamic_cast<const TTRLine*>(events.Get(1)->Element);
  ASSERT_NE(branch, nullptr);
  EXPECT_EQ(branch->GetCircuit(), "1");

  // The FF card: 240 cycles at the case's 60 Hz.
  EXPECT_NEAR(ps.TSSolution().EndTimeSeconds(), 4.0, 1e-9);
  EXPECT_NEAR(ps.TSSolution().TimeStepCycles(), 1.0, 1e-9);

  // The output section: BUS303's voltage and frequency, every result of the six generators.
  for (const TBus* bus : ps.Buses()) {
    EXPECT_EQ(bus->GetResultSavingFlag(2239), bus->GetName() == "BUS303") << bus->GetName();
    EXPECT_EQ(bus->GetResultSavingFlag(2559), bus->GetName() == "BUS303");
  }
  int marked = 0;
  for (const TGen* g : ps.Gens())
    if (g->GetResultSavingFlag(2231)) {
      ++marked;
      for (const auto& [column, field] : kSwiGenOutputColumns) EXPECT_TRUE(g->GetResultSavingFlag(field)) << column;
    }
  EXPECT_EQ(marked, 6);
}

// The bench deck written back reads into a fresh copy of the case with the same models,
// parameters, events, zero-sequence data, marks and times.
TEST_F(SwiFileTest, BenchDeckWrittenBackReadsTheSame) {
  TOPFSystem ps("bench");
  ReadBench(ps);
  std::string error;
  ASSERT_TRUE(ReadSwiCaseFile(BpaData() + "/bench.swi", ps, error)) << error;
  const std::string deck = SwiDeckText(ps, "bench.swi", true);
  EXPECT_TRUE(log_.Has("Dynamics data written in BPA format to file: bench.swi"));
  TOPFSystem copy("bench");
  ReadBench(copy);
  TFileStringList lines;
  ASSERT_TRUE(lines.LoadFromText(deck, "written.swi"));
  TSwiReadResult result;
  ReadSwiFile(lines, "written.swi", true, copy, result);
  EXPECT_EQ(result.ValidCount, 422);
  // The LN cards of the generators without a machine model are no card class of the reader.
  int netted = 0;
  for (const TGen* gen : ps.Gens()) netted += gen->GetStatus() && !gen->FindModelByType("GENROE") ? 1 : 0;
  EXPECT_EQ(static_cast<int>(result.UnknownLines.size()), netted);
  for (const std::string& line : result.UnknownLines) EXPECT_EQ(line.substr(0, 3), "LN ");
  EXPECT_TRUE(result.DeviceNotFoundLines.empty());
  // The same deck again.
  EXPECT_EQ(SwiDeckText(copy, "bench.swi", false), deck);

  ASSERT_EQ(copy.Gens().size(), ps.Gens().size());
  for (std::size_t g = 0; g < ps.Gens().size(); ++g) {
    const TGen* a = ps.Gens()[g];
    const TGen* b = copy.Gens()[g];
    EXPECT_EQ(a->GetMVABase(), b->GetMVABase());
    for (const auto& [column, field] : kSwiGenOutputColumns) EXPECT_EQ(a->GetResultSavingFlag(field), b->GetResultSavingFlag(field));
    if (!a->GetTSModels()) continue;
    for (const TTSGenModelFamily family : {TTSGenModelFamily::Machine, TTSGenModelFamily::Exciter}) {
      const TTSGenericObjectList& la = a->GetTSModels()->Of(family);
      ASSERT_NE(b->GetTSModels(), nullptr);
      const TTSGenericObjectList& lb = b->GetTSModels()->Of(family);
      ASSERT_EQ(la.GetCount(), lb.GetCount());
      for (int i = 0; i < la.GetCount(); ++i) {
        ASSERT_EQ(la.GetItem(i)->ModelType(), lb.GetItem(i)->ModelType());
        for (int k = 1; k <= la.GetItem(i)->ModelClass().NumberOfAllParameters(); ++k)
          EXPECT_NEAR(la.GetItem(i)->GetParameterValue(k), lb.GetItem(i)->GetParameterValue(k),
                      1e-5 * (1 + std::fabs(la.GetItem(i)->GetParameterValue(k))))
              << la.GetItem(i)->ModelType() << " " << k;
      }
    }
  }
  const TTSEventObjectVector& ea = ps.TSSolution().Events();
  const TTSEventObjectVector& eb = copy.TSSolution().Events();
  ASSERT_EQ(ea.Count(), eb.Count());
  for (int i = 1; i <= ea.Count(); ++i) {
    EXPECT_EQ(ea.Get(i)->Action, eb.Get(i)->Action);
    EXPECT_EQ(ea.Get(i)->SubOption, eb.Get(i)->SubOption);
    EXPECT_NEAR(ea.Get(i)->GetTime(), eb.Get(i)->GetTime(), 1e-9);
    for (int k = 1; k <= 3; ++k) EXPECT_DOUBLE_EQ(ea.Get(i)->GetValue(k), eb.Get(i)->GetValue(k));
    EXPECT_EQ(ea.Get(i)->Element->whoAmI(0, 0), eb.Get(i)->Element->whoAmI(0, 0));
  }
  int sequenced = 0;
  for (const TTRLine *x = ps.FirstBranch(), *y = copy.FirstBranch(); x && y; x = x->NextBranch(), y = y->NextBranch()) {
    ASSERT_EQ(x->GetSequenceData() != nullptr, y->GetSequenceData() != nullptr);
    if (!x->GetSequenceData()) continue;
    ++sequenced;
    const TTRLineSequenceData& p = *x->GetSequenceData();
    const TTRLineSequenceData& q = *y->GetSequenceData();
    for (const auto& [u, v] : {std::pair{p.R0, q.R0}, {p.X0, q.X0}, {p.GFrom, q.GFrom}, {p.BFrom, q.BFrom},
                               {p.GTo, q.GTo}, {p.BTo, q.BTo}})
      EXPECT_NEAR(u, v, 1e-4 * (1 + std::fabs(u)));
  }
  EXPECT_GT(sequenced, 0);
  for (std::size_t i = 0; i < ps.Buses().size(); ++i)
    for (const auto& [column, field] : kSwiBusOutputColumns)
      EXPECT_EQ(ps.Buses()[i]->GetResultSavingFlag(field), copy.Buses()[i]->GetResultSavingFlag(field));
  EXPECT_NEAR(copy.TSSolution().EndTimeSeconds(), 4.0, 1e-9);
}

}  // namespace swi_file_test
}  // namespace ky
