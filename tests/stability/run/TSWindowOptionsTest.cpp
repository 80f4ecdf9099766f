// What the option pages of the transient-stability window compute and store, and the
// window's input and results files, on the shared nine-bus pair.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/KyStream.h"
#include "network/TSResultInput.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/TSResults.h"
#include "stability/run/Case9RunFixture.h"
#include "stability/run/TSRunCaseServices.h"
#include "stability/run/TSRunSetup.h"
#include "stability/run/TSStudy.h"
#include "stability/run/TSWindowOptions.h"
#include "support/TestTempPath.h"

namespace ky {
namespace {

namespace fs = std::filesystem;
using Case9 = test::Case9RunFixture;

// Opened in binary mode so that no newline translation alters the bytes compared with a stream. A
// file that cannot be opened gives an empty string rather than an error.
std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(TSWindowOptions, TheTimeStepIsShownAndStoredInItsUnit) {
  // One row per unit change. The stored step is in microseconds when cycles is false and in
  // thousandths of a cycle when it is true, so 20000 is 0.02 s and 1200 is 1.2 cycles. The changes
  // field is the result expected from the unit change, and shown and decimals describe the display
  // afterwards.
  struct Case {
    std::int32_t stored;
    bool cycles;
    double frequency;
    bool toCycles;
    bool changes;
    double shown;
    int decimals;
    std::int32_t storedAfter;
  };
  // 0.02 s at 60 Hz is 1.2 cycles (1200 millicycles) and back; the unit already stored changes
  // nothing; at 50 Hz a step of 0.0123 s rounds to 0.615 cycles.
  const Case cases[] = {
      {20000, false, 60, true, true, 1.2, 3, 1200},    {1200, true, 60, false, true, 0.02, 6, 20000},
      {20000, false, 60, false, false, 0.02, 6, 20000}, {12300, false, 50, true, true, 0.615, 3, 615},
  };
  for (const Case& c : cases) {
    TTSOptionValues o;
    o.TimeStep = c.stored;
    o.UseCyclesForTimeStep = c.cycles;
    const double before = TSShownTimeStep(o).Value;
    // Starts as the present display, so the row that changes nothing still has a value and
    // decimals to compare.
    TTSShownTimeStep shown = TSShownTimeStep(o);
    EXPECT_EQ(TSChangeTimeStepUnit(o, c.toCycles, before, c.frequency, shown), c.changes) << c.stored;
    // The store receives only the options and a number, no unit, so it comes after the unit
    // change. In the first row 1.2 is stored as 1200 with the cycles flag set.
    if (c.changes) TSStoreShownTimeStep(o, shown.Value);
    EXPECT_NEAR(shown.Value, c.shown, 1e-12) << c.stored;
    EXPECT_EQ(shown.Decimals, c.decimals) << c.stored;
    EXPECT_EQ(o.TimeStep, c.storedAfter) << c.stored;
    EXPECT_EQ(o.UseCyclesForTimeStep, c.changes ? c.toCycles : c.cycles) << c.stored;
  }
}

TEST(TSWindowOptions, TheToleranceIsShownOnTheSystemBaseAndABaseOfZeroDividesNothing) {
  // 0.001 per unit on a base of 100 is shown as 0.1. The margin allows for 0.001F not being
  // exactly 0.001.
  EXPECT_NEAR(TSToleranceShown(0.001F, 100.0), 0.1, 1e-7);
  EXPECT_FLOAT_EQ(TSToleranceStored(0.1, 100.0), 0.001F);
  // Without a base the per-unit value is shown and stored as it stands (no division by 0).
  EXPECT_FLOAT_EQ(TSToleranceShown(0.001F, 0.0), 0.001F);
  EXPECT_FLOAT_EQ(TSToleranceStored(0.5, 0.0), 0.5F);
  EXPECT_TRUE(std::isfinite(TSToleranceStored(0.5, 0.0)));
}

TEST_F(Case9, SaveSpecifiedResultsAfterSaveAllClearsEverySelection) {
  TTSSolution& solution = Ps.TSSolution();
  TGen* gen = Ps.Gens().front();
  // A selection of a single field, made before the options change, shows that option 0 adds the
  // save-all flag and leaves this one, while option 1 clears both.
  gen->SetResultSavingFlag(KyFieldTypeTSSaveGenDelta, true);
  // Starting from 1 makes the following call a real change, which is what its true result reports.
  solution.Options().SaveResultsOption = 1;
  EXPECT_TRUE(TSSetSaveResultsOption(solution, 0));
  for (TGen* g : Ps.Gens()) EXPECT_TRUE(g->GetResultSavingFlag(KyFieldTypeTSSaveAll));
  for (TBus* b : Ps.Buses()) EXPECT_TRUE(b->GetResultSavingFlag(KyFieldTypeTSSaveAll));
  EXPECT_TRUE(gen->GetResultSavingFlag(KyFieldTypeTSSaveGenDelta));
  EXPECT_FALSE(TSSetSaveResultsOption(solution, 0));  // the item already stored
  EXPECT_TRUE(TSSetSaveResultsOption(solution, 1));
  EXPECT_EQ(solution.Options().SaveResultsOption, 1);
  for (TGen* g : Ps.Gens())
    for (std::uint16_t field : {KyFieldTypeTSSaveAll, KyFieldTypeTSSaveGenDelta})
      EXPECT_FALSE(g->GetResultSavingFlag(field));
  for (TBus* b : Ps.Buses()) EXPECT_FALSE(b->GetResultSavingFlag(KyFieldTypeTSSaveAll));
}

TEST_F(Case9, TheAngleReferenceDefaultsToTheSlackUnitOfTheLargestIsland) {
  TTSSolution& solution = Ps.TSSolution();
  // Number 0 stands for no stored generator, the case in which the default is chosen.
  solution.Options().AngleRefGenNum = 0;
  TSDefaultAngleReferenceGen(solution);
  const TGen* chosen = TSAngleReferenceGen(solution);
  ASSERT_NE(chosen, nullptr);
  // Bus type 3 is the slack bus.
  EXPECT_EQ(chosen->GetBus()->GetBusType(), 3);
  // A stored generator stays.
  TGen* other = Ps.Gens().back();
  TSSetAngleReferenceGen(solution, other);
  TSDefaultAngleReferenceGen(solution);
  EXPECT_EQ(TSAngleReferenceGen(solution), other);
}

TEST_F(Case9, TheInputFileIsTheEngineInputStreamAndAFailedCheckWritesNothing) {
  AddFaultAtBus8();
  TTSRunSetup setup(Ps.TSSolution());
  TTSRunCaseServices services(setup);
  InstallCasePowerFlow(setup, services);
  const fs::path folder = ky::test::TestFolder() / "ts_window_input_files";
  // Files left by an earlier run would spoil the later check that the refused file does not exist.
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path file = folder / "case9.kyx";
  std::string error;
  ASSERT_TRUE(TSSaveInputFile(setup, services, file.string(), error)) << error;
  TKyMemoryStream stream;
  // The expected bytes come straight from the case's own writer, so the saved file may add nothing
  // before or after the stream.
  ASSERT_TRUE(Ps.TSSolution().WriteTxInputStream(stream, 230, false, error)) << error;
  const std::string expected(reinterpret_cast<const char*>(stream.Bytes().data()), static_cast<std::size_t>(stream.Size()));
  // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
  EXPECT_TRUE(FileBytes(file) == expected);

  // Without an active machine the checks before a run fail: nothing is written, the old
  // file stays.
  for (TGen* g : Ps.Gens())
    if (TTSGenericObject* machine = g->TSModels().Machines.GetActiveModel()) machine->SetActive(false);
  // A new name shows that a failed check creates no file; the second attempt, on the existing
  // name, shows that the earlier file is neither emptied nor replaced.
  const fs::path refused = folder / "refused.kyx";
  EXPECT_FALSE(TSSaveInputFile(setup, services, refused.string(), error));
  EXPECT_FALSE(Ps.TSSolution().Errors().empty());
  EXPECT_FALSE(fs::exists(refused));
  EXPECT_FALSE(TSSaveInputFile(setup, services, file.string(), error));
  EXPECT_TRUE(FileBytes(file) == expected);
}

TEST_F(Case9, AResultsFileReplacesTheStoreAndAMissingOrDamagedOneKeepsIt) {
  Ps.TSSolution().Options().EndTime = SecondsToMinuteMicros(0.2);
  for (TGen* g : Ps.Gens()) g->SetResultSavingFlag(KyFieldTypeTSSaveGenDelta, true);
  std::string error;
  ASSERT_TRUE(RunTransientStabilityStudy(Ps.TSSolution(), -1, {}, error)) << error;
  const fs::path folder = ky::test::TestFolder() / "ts_window_result_files";
  fs::create_directories(folder);
  const fs::path file = folder / "case9.kyz";
  ASSERT_TRUE(Ps.TSSolution().Results()->SaveToFile(file.string(), error)) << error;
  // The text is taken before any load, because a successful load replaces the store and the
  // earlier pointer can then no longer be read. The pointer serves only to show that the failed
  // loads kept the same object.
  const std::string table = TSResultsTableText(*Ps.TSSolution().Results());
  const TTSResults* before = Ps.TSSolution().Results();

  EXPECT_FALSE(TSLoadResultsFile(Ps.TSSolution(), (folder / "none.kyz").string(), error));
  EXPECT_EQ(Ps.TSSolution().Results(), before);
  // The temporary stream closes at the end of this statement, so the damaged file is complete on
  // disk before it is loaded.
  std::ofstream((folder / "damaged.kyz").string(), std::ios::binary) << "no results";
  EXPECT_FALSE(TSLoadResultsFile(Ps.TSSolution(), (folder / "damaged.kyz").string(), error));
  EXPECT_EQ(Ps.TSSolution().Results(), before);

  ASSERT_TRUE(TSLoadResultsFile(Ps.TSSolution(), file.string(), error)) << error;
  ASSERT_NE(Ps.TSSolution().Results(), nullptr);
  // Equality of the table text, not of the address, shows that the run's results survive the way
  // through the file.
  EXPECT_EQ(TSResultsTableText(*Ps.TSSolution().Results()), table);
}

}  // namespace
}  // namespace ky
