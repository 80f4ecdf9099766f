// The native case file block of the market power line marks: an int16 written as 0, an int32
// count n, then one byte per branch in chain order (1 marked, 0 not).
#include <cstdint>
#include <vector>

#include "analysis/economics/MarketPower.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "network/branches/TRLine.h"

namespace ky {

namespace {

constexpr int kFirstVersion = 221;

bool AnyMark(const TPowerSystem& ps) {
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->GetMarketPowerSelected()) return true;
  return false;
}

bool WriteMarks(TNativeCaseWriteContext& c) {
  const auto* analysis = dynamic_cast<const TKyMarketPowerAnalysisObject*>(c.Case.GetMarketPower());
  // Nothing is written when the analysis is not initialised and no branch is marked; ReadMarks
  // accepts the resulting empty stream. An initialised analysis without marks still writes its
  // block, with a 0 for each branch.
  if (!(analysis && analysis->Initialized()) && !AnyMark(c.Case)) return true;
  std::vector<std::uint8_t> marks;
  for (const TTRLine* b = c.Case.FirstBranch(); b; b = b->NextBranch())
    marks.push_back(b->GetMarketPowerSelected() ? 1 : 0);
  bool ok = c.Stream.WriteValue(static_cast<std::int16_t>(0)) &&
            c.Stream.WriteValue(static_cast<std::int32_t>(marks.size()));
  for (std::uint8_t m : marks) ok = ok && c.Stream.WriteValue(m);
  if (!ok) c.ErrorText = "The stream did not take the market power marks.";
  return ok;
}

bool ReadMarks(TNativeCaseReadContext& c) {
  if (c.Stream.Remaining() == 0) return true;
  std::int16_t reserved = 0;
  std::int32_t count = 0;
  // A mark takes one byte, so a count above the bytes left means damage. The test comes before the
  // vector is sized, so a bad count cannot cause a huge allocation.
  if (!c.Stream.ReadValue(reserved) || !c.Stream.ReadValue(count) || count < 0 ||
      count > c.Stream.Remaining()) {
    c.ErrorText = "the market power marks are damaged";
    return false;
  }
  std::vector<std::uint8_t> marks(static_cast<std::size_t>(count));
  for (std::uint8_t& m : marks)
    if (!c.Stream.ReadValue(m)) {
      c.ErrorText = "the market power marks are damaged";
      return false;
    }
  TPowerSystem* ps = &c.Case;
  // The marks move into a callback, which walks the branch chain when it runs rather than here.
  // Branches beyond the list are unmarked: 3 marks on 5 branches set the last two to false.
  // Surplus marks are ignored.
  c.AfterRead([ps, marks = std::move(marks)] {
    KyCaseMarketPower(*ps).Initialize();
    std::size_t i = 0;
    for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch(), ++i)
      b->SetMarketPowerSelected(i < marks.size() && marks[i] != 0);
  });
  return true;
}

}  // namespace

void RegisterMarketPowerCaseBlock() {
  // The initialiser of a static local runs once, so repeated calls register the block a single
  // time.
  static const bool registered = [] {
    RegisterNativeCaseFileBlocks();
    TNativeCaseBlock block;
    block.Id = native_case_block::MarketPowerMarks;
    block.Name = "market power marks";
    block.FirstVersion = kFirstVersion;
    block.Write = WriteMarks;
    block.Read = ReadMarks;
    RegisterNativeCaseBlock(std::move(block));
    return true;
  }();
  (void)registered;
}

}  // namespace ky
