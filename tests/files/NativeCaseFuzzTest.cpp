// Damaged copies of a saved case: cut at every byte, bytes changed, counts inflated. Each is
// read without a crash and without an allocation beyond what a small file can need; a
// refused file leaves the present case and the program's settings and lists as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "files/CaseFileDispatch.h"
#include "files/NativeCaseFixture.h"
#include "foundation/KyStream.h"
#include "network/MixedCase.h"
#include "network/branches/TRLine.h"
#include "objects/CaseRecordFakes.h"
#include "objects/GridLayoutContainer.h"
#include "objects/KyDataModelHolder.h"
#include "options/SolutionOptions.h"
#include "support/TestLogSinks.h"

// The largest single allocation while a damaged file is read. The replacement of the
// allocation functions covers this test program only.
namespace native_case_fuzz_allocations {
std::atomic<std::size_t> gLargestAllocation{0};
thread_local bool gWatching = false;

void* Allocate(std::size_t size) {
  if (gWatching) {
    std::size_t seen = gLargestAllocation.load();
    while (size > seen && !gLargestAllocation.compare_exchange_weak(seen, size)) {
    }
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
}  // namespace native_case_fuzz_allocations

using native_case_fuzz_allocations::Allocate;

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace ky {
namespace native_case_fuzz_test {

constexpr std::size_t kMostAllocation = 4u << 20;  // a case file of a few kilobytes

using native_case_fuzz_allocations::gLargestAllocation;
using native_case_fuzz_allocations::gWatching;

class TWatchAllocations {
 public:
  TWatchAllocations() {
    gLargestAllocation = 0;
    gWatching = true;
  }
  ~TWatchAllocations() { gWatching = false; }
};

// "what at: value", for the failure messages.
std::string Where(const char* what, std::size_t at, long long value) {
  std::string text(what);
  text += ' ';
  text += std::to_string(at);
  text += ": ";
  text += std::to_string(value);
  return text;
}

// Reads the bytes; fails the test on a result no reader gives.
void ReadDamaged(const std::vector<std::uint8_t>& bytes, const std::string& what) {
  int buses = 0;
  const TNativeCaseReadResult result = test::ReadIntoFreshCase(bytes, &buses);
  EXPECT_LE(buses, KyMaxBuses) << what;
  EXPECT_EQ(result.Code == KyCaseReadOK, result.ErrorText.empty()) << what;
}

// A saved case to damage: how it is built and the version it is saved in.
struct TFuzzCase {
  const char* Name;
  void (*Build)(TPowerSystem&);
  int Version;
};

// DC lines, multi-terminal DC, FACTS devices and injection groups.
void BuildDCAndGroupsCase(TPowerSystem& ps) {
  test::BuildMixedNetwork(ps);
  test::AddMixedRecords(ps);
}

// Every kind of element and case record, with a user-defined display of the program.
void BuildEveryKindWithDisplayCase(TPowerSystem& ps) {
  test::BuildEveryKindCase(ps);
  KyUserDefinedDisplays().AddUserDefinedDisplay("Heavy lines", &TTRLine::StaticClass(), nullptr);
}

// Every kind with a three-winding transformer, a multi-section line and contingencies that
// open them.
void BuildCompositeCase(TPowerSystem& ps) {
  test::BuildEveryKindCase(ps);
  test::AddCompositeBranches(ps);
}

// The data grids' layouts are read through a stand-in factory.
class NativeCaseFuzzTest : public ::testing::TestWithParam<TFuzzCase> {
 protected:
  void SetUp() override {
    formerFactory_ = SetKyGridLayoutFactory(&layouts_);
    GetParam().Build(source_);
    TKyMemoryStream stream;
    std::string error;
    ASSERT_TRUE(WriteBinaryCase(stream, source_, GetParam().Version, TNativeCaseForm::Standard, error))
        << error;
    bytes_ = stream.Bytes();
  }
  void TearDown() override {
    KyUserDefinedDisplays().ClearUserDefinedDisplays();
    SetKyGridLayoutFactory(formerFactory_);
  }
  test::TFakeLayoutFactory layouts_;
  IKyGridLayoutFactory* formerFactory_ = nullptr;
  TOPFSystem source_{"Source"};
  std::vector<std::uint8_t> bytes_;
};

TEST_P(NativeCaseFuzzTest, EveryCutIsRefused) {
  const TWatchAllocations watch;
  for (std::size_t cut = 0; cut < bytes_.size(); ++cut) {
    const std::vector<std::uint8_t> shortFile(bytes_.begin(), bytes_.begin() + static_cast<long>(cut));
    const TNativeCaseReadResult result = test::ReadIntoFreshCase(shortFile);
    EXPECT_EQ(result.Code, KyCaseReadFailed) << "cut at " << cut;
    EXPECT_FALSE(result.ErrorText.empty()) << "cut at " << cut;
  }
  EXPECT_LT(gLargestAllocation.load(), kMostAllocation);
}

TEST_P(NativeCaseFuzzTest, ChangedBytesAndInflatedCountsAreReadSafely) {
  const TWatchAllocations watch;
  int reads = 0;
  for (std::size_t at = 0; at < bytes_.size(); ++at) {
    for (std::uint8_t value : {std::uint8_t(bytes_[at] ^ 0xFF), std::uint8_t{0x80}}) {
      std::vector<std::uint8_t> damaged = bytes_;
      damaged[at] = value;
      ReadDamaged(damaged, Where("byte", at, value));
      ++reads;
    }
    if (at + 4 > bytes_.size()) continue;
    for (std::int32_t count : {std::int32_t{0x7FFFFFFF}, std::int32_t{-1}, std::int32_t{65536}}) {
      std::vector<std::uint8_t> damaged = bytes_;
      std::memcpy(damaged.data() + at, &count, sizeof count);
      ReadDamaged(damaged, Where("int32 at", at, count));
      ++reads;
    }
  }
  std::mt19937 random(20240229);
  for (int k = 0; k < 1000; ++k) {
    std::vector<std::uint8_t> damaged = bytes_;
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int c = 0; c < changes; ++c)
      damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
    ReadDamaged(damaged, Where("random change", static_cast<std::size_t>(k), changes));
    ++reads;
  }
  EXPECT_GT(reads, 5000);
  EXPECT_LT(gLargestAllocation.load(), kMostAllocation);
}

// Through the open dispatcher: a damaged file changes neither the present case nor the
// program's settings.
TEST_P(NativeCaseFuzzTest, ARefusedFileLeavesThePresentCaseAndTheSettings) {
  std::string message;
  ASSERT_TRUE(TTesSolutionOptions::setSBase(50, message));
  TKyMemoryStream withFifty;
  std::string error;
  ASSERT_TRUE(WriteBinaryCase(withFifty, source_, GetParam().Version, TNativeCaseForm::Standard, error));
  ASSERT_TRUE(TTesSolutionOptions::setSBase(100, message));

  auto present = std::make_unique<TOPFSystem>("Present");
  test::BuildEveryKindCase(*present);
  TPowerSystem* installed = present.get();
  TKyMemoryStream before;
  ASSERT_TRUE(WriteBinaryCase(before, *installed, KyCaseFileVersion, TNativeCaseForm::Standard, error));
  SetModelAt(std::move(present), KyFullCaseSlot);

  int refused = 0;
  const std::vector<std::uint8_t>& bytes = withFifty.Bytes();
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    std::vector<std::uint8_t> damaged = bytes;
    damaged[at] ^= 0xFF;
    TKyMemoryStream stream(damaged);
    TCaseOpenRequest request;
    request.Stream = &stream;
    test::TCountingLog log;
    request.Log = &log;
    TCaseOpenResult result;
    if (OpenCaseDispatch(request, result)) {
      // A change the reader cannot tell from data: the opened case is the present one now.
      installed = GetPowerSystem();
      ASSERT_TRUE(TTesSolutionOptions::setSBase(100, message));
      before.SetSize(0);
      before.SetPosition(0);
      ASSERT_TRUE(WriteBinaryCase(before, *installed, KyCaseFileVersion, TNativeCaseForm::Standard, error));
      continue;
    }
    ++refused;
    ASSERT_EQ(GetPowerSystem(), installed) << "byte " << at;
    ASSERT_EQ(TTesSolutionOptions::getSBase(), 100.0F) << "byte " << at;
    TKyMemoryStream after;
    ASSERT_TRUE(WriteBinaryCase(after, *installed, KyCaseFileVersion, TNativeCaseForm::Standard, error));
    ASSERT_EQ(after.Bytes(), before.Bytes()) << "byte " << at;
  }
  EXPECT_GT(refused, 100);
  FreeModelAt(KyFullCaseSlot);
}

INSTANTIATE_TEST_SUITE_P(Cases, NativeCaseFuzzTest,
                         ::testing::Values(TFuzzCase{"EveryKind230", BuildEveryKindWithDisplayCase,
                                                     KyCaseFileVersion},
                                           TFuzzCase{"EveryKind42", test::BuildEveryKindCase, 42},
                                           TFuzzCase{"DCAndGroups230", BuildDCAndGroupsCase, KyCaseFileVersion},
                                           TFuzzCase{"Composite230", BuildCompositeCase, KyCaseFileVersion},
                                           TFuzzCase{"Composite103", BuildCompositeCase, 103}),
                         [](const ::testing::TestParamInfo<TFuzzCase>& param) { return param.param.Name; });

}  // namespace native_case_fuzz_test
}  // namespace ky
