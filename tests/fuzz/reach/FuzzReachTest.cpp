// The seeds of every fuzz target (fuzz/MakeSeeds.cpp) replayed through the target itself: the
// targets' sources are compiled into this program (fuzz/FuzzTarget.h), and each target tells
// which of its kinds its reader took from an input. Every kind a target names must be taken
// from at least one of its seeds, and a target reports no kind it does not name, so that a
// target whose inputs never reach its reader (a display file the reader refuses, a picture
// no decoder reads) fails here without a fuzz build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTargetList.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/MakeSeeds.h"
#include "support/TestTempPath.h"

namespace ky::fuzz::replay {
#define KY_DECLARE_FUZZ_TARGET(name)                            \
  int name##_entry(const std::uint8_t* data, std::size_t size); \
  const std::vector<std::string_view>& name##_kinds();
KY_FUZZ_TARGET_LIST(KY_DECLARE_FUZZ_TARGET)
#undef KY_DECLARE_FUZZ_TARGET
}  // namespace ky::fuzz::replay

namespace ky {
namespace fuzz_reach_test {

namespace fs = std::filesystem;

struct TReplayTarget {
  const char* Name;
  int (*Entry)(const std::uint8_t* data, std::size_t size);
  const std::vector<std::string_view>& (*Kinds)();
};
inline void PrintTo(const TReplayTarget& target, std::ostream* out) { *out << target.Name; }

const std::vector<TReplayTarget>& Targets() {
  static const std::vector<TReplayTarget> targets = {
#define KY_LIST_FUZZ_TARGET(name) {#name, &fuzz::replay::name##_entry, &fuzz::replay::name##_kinds},
      KY_FUZZ_TARGET_LIST(KY_LIST_FUZZ_TARGET)
#undef KY_LIST_FUZZ_TARGET
  };
  return targets;
}

std::set<std::string>& ReachedKinds() {
  static std::set<std::string> kinds;
  return kinds;
}

// The seeds, written once for every test of the program, in the process's folder.
const fs::path& SeedFolder() {
  static const fs::path folder = [] {
    const fs::path base = test::TestFolder() / "fuzz";
    // The targets work in a scratch folder of their own, which also holds their settings.
    ::setenv("KY_FUZZ_SCRATCH", (base / "scratch").c_str(), 1);
    const fs::path seeds = base / "seeds";
    if (fuzz::WriteFuzzSeeds(seeds.string()) <= 0) return fs::path();
    return seeds;
  }();
  return folder;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReachTest : public ::testing::TestWithParam<TReplayTarget> {
 protected:
  static void SetUpTestSuite() { (void)SeedFolder(); }
};

// Replays the target's seeds, in the order of their names, until every kind it names has
// been taken.
TEST_P(FuzzReachTest, SeedsReachEveryKindOfTheReader) {
  const TReplayTarget& target = GetParam();
  ASSERT_FALSE(SeedFolder().empty()) << "the seeds could not be written";
  const std::vector<std::string_view>& kinds = target.Kinds();
  ASSERT_FALSE(kinds.empty()) << target.Name << " names no kind";
  const std::set<std::string> named(kinds.begin(), kinds.end());

  std::vector<fs::path> seeds;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(SeedFolder() / target.Name, ec))
    if (entry.is_regular_file()) seeds.push_back(entry.path());
  std::sort(seeds.begin(), seeds.end());
  ASSERT_FALSE(seeds.empty()) << "no seeds for " << target.Name;

  ReachedKinds().clear();
  fuzz::ReachListener() = [](std::string_view kind) { ReachedKinds().insert(std::string(kind)); };
  for (const fs::path& seed : seeds) {
    const std::string bytes = ReadBytes(seed);
    target.Entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (std::includes(ReachedKinds().begin(), ReachedKinds().end(), named.begin(), named.end())) break;
  }
  fuzz::ReachListener() = nullptr;

  std::vector<std::string> unreached;
  std::set_difference(named.begin(), named.end(), ReachedKinds().begin(), ReachedKinds().end(),
                      std::back_inserter(unreached));
  std::vector<std::string> unnamed;
  std::set_difference(ReachedKinds().begin(), ReachedKinds().end(), named.begin(), named.end(),
                      std::back_inserter(unnamed));
  const auto joined = [](const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& kind : list) text += (text.empty() ? "\"" : ", \"") + kind + "\"";
    return text;
  };
  EXPECT_TRUE(unreached.empty()) << target.Name << ": no seed of " << seeds.size()
                                 << " reaches the reader of " << joined(unreached);
  EXPECT_TRUE(unnamed.empty()) << target.Name << " reports kinds it does not name: " << joined(unnamed);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReachTest, ::testing::ValuesIn(Targets()),
                         [](const ::testing::TestParamInfo<TReplayTarget>& row) { return std::string(row.param.Name); });

}  // namespace fuzz_reach_test
}  // namespace ky
