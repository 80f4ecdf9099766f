// Every exciter record the case side makes, each on a machine of its own and followed by a
// compensator record, written into the engine input stream and read by the engine: every
// record is consumed to its size, each model the engine has becomes that model (the
// compensator after it too), and the one record that names no engine class (EXST1 in its GE
// form) is skipped and counted in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "support/FuzzFindings.h"
#include "network/CaseBuilder.h"
#include "network/buses/Gen.h"
#include "stability/engine/ExciterModels.h"
#include "stability/engine/SolutionObject.h"
#include "stability/records/ExciterRecords.h"
#include "stability/records/MachineModels.h"
#include "stability/records/OtherModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSSolution.h"

namespace ky {
namespace exciter_stream_test {

TEST(ExciterStreamTest, TheEngineReadsEveryExciterRecordToItsSize) {
  RegisterStabilityRecords();
  TOPFSystem ps("Exciters");
  std::vector<int> ids;
  for (int id = 2000; id < 3000; ++id)
    if (ExciterClassOfId(id) != nullptr) ids.push_back(id);
  int n = 0;
  for (const int id : ids) {
    ++n;
    TBus* bus = test::AddTestBus(ps, n, test::TTestBus().OfType(n == 1 ? KyBusTypeSlack : KyBusTypeLoad));
    TGen* gen = test::AddTestGen(ps, bus, "1", 50.0F);
    ASSERT_TRUE(gen->AddModel(TGENROUMachineModel::StaticClass().Create(&ps, true, gen)));
    ASSERT_TRUE(gen->AddModel(ExciterClassOfId(id)->Create(&ps, true, gen))) << id;
    ASSERT_TRUE(gen->AddModel(TTSGenOther_Comp::StaticClass().Create(&ps, true, gen)));
  }
  EXPECT_EQ(ids.size(), 97U);
  ps.DetermineIslands(false, false);
  TKyMemoryStream s;
  std::string error;
  ASSERT_TRUE(ps.TSSolution().WriteTxInputStream(s, 230, false, error)) << error;
  s.SetPosition(0);
  TTxSolutionObject engine(nullptr);
  int status = -1;
  ASSERT_TRUE(engine.ReadTxInputStream(s, status));
  EXPECT_EQ(s.Position(), s.Size());
  std::string messages;
  for (const std::string& m : engine.Messages()) messages += m + "\n";
  EXPECT_EQ(messages.find("bytes of a record"), std::string::npos) << messages;
  const std::vector<int> later = {2311};
  EXPECT_EQ(messages, std::to_string(later.size()) +
                          " generator exciter record(s) of models this engine does not simulate were skipped; their "
                          "machines hold their initial field voltage and mechanical power\n");
  TTxPowerSystem& system = engine.PowerSystemOf();
  ASSERT_EQ(system.GeneratorCount(), static_cast<int>(ids.size()));
  for (int i = 1; i <= system.GeneratorCount(); ++i) {
    const int id = ids[static_cast<std::size_t>(i - 1)];
    const TTxGenericExciterModel* exciter = system.GeneratorByIndex(i)->ExciterModel();
    const bool skipped = std::find(later.begin(), later.end(), id) != later.end();
    EXPECT_EQ(exciter == nullptr, skipped) << id;
    if (exciter != nullptr) {
      EXPECT_EQ(exciter->ModelID(), id);
      EXPECT_EQ(exciter->ModelName().empty(), false);
    }
    EXPECT_NE(system.GeneratorByIndex(i)->Compensator(), nullptr) << id;
  }
}

// A switch or code the stream stores as a single but no whole number holds (a found stream's
// CSWITCH of 2.7e23) is refused where it is read: the exciter's record is skipped, saying which
// field held what, and the rest of the stream reads on.
TEST(ExciterStreamTest, AStoredCodeNoWholeNumberHoldsSkipsItsRecordAndSaysWhy) {
  const std::string bytes = test::ReadFuzzFinding(KY_TEST_DATA_DIR "/fuzz/txstream/txstream-exciter-switch-beyond-int.bin");
  ASSERT_FALSE(bytes.empty());
  TKyMemoryStream s;
  s.Write(bytes.data(), bytes.size());
  s.SetPosition(0);
  TTxSolutionObject engine(nullptr);
  int status = -1;
  engine.ReadTxInputStream(s, status);
  std::string messages;
  for (const std::string& m : engine.Messages()) messages += m + "\n";
  EXPECT_NE(messages.find("read only in part (CSWITCH holds "), std::string::npos) << messages;
  EXPECT_NE(messages.find("which is no code"), std::string::npos) << messages;
}

}  // namespace exciter_stream_test
}  // namespace ky
