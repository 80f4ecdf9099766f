// The OPF block of the native case file (see OPFSystem.h).
#include "case/OPFSystem.h"

#include <array>
#include <vector>

#include "case/LimitSet.h"
#include "foundation/KyStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"

namespace ky {

namespace {

// The six area flags in block order.
constexpr std::array<int, 6> kAreaFlags{TArea::OPFReservedA, TArea::OPFXFTaps,     TArea::OPFXFPhase,
                                        TArea::OPFReservedB, TArea::OPFBranchMVA, TArea::OPFBusVoltage};

// Stores the reason only when the caller passed a string, and answers false so that a failing read
// step can return this call directly.
bool OPFSystemFail(std::string* errorText, const char* reason) {
  if (errorText) *errorText = reason;
  return false;
}

// A byte count and that many bytes, skipped.
bool SkipExtension(TKyStream& stream, std::string* errorText) {
  std::uint8_t n = 0;
  if (!stream.ReadValue(n)) return OPFSystemFail(errorText, "the OPF block ends early");
  // The count is tested before the position moves, so a damaged count never carries the position
  // past the bytes left. With 2 bytes left a count of 3 fails, while a count of 2 ends exactly at
  // the end.
  if (n > stream.Remaining()) return OPFSystemFail(errorText, "an OPF record's extension runs past the block");
  stream.SetPosition(stream.Position() + n);
  return true;
}

}  // namespace

// Takes the counts as they stand now. Elements added or deleted afterwards do not show in the
// record counts until the next call.
void TOPFSystem::CreateOPFRecords() {
  opfAreas_ = AreaCount();
  opfBuses_ = BusCount();
  opfGens_ = GenCount();
}

// The reader and the writer of the block both ask this, so its answer decides which branches carry
// a marginal cost there. It depends on the branch's present loading and limits.
bool TOPFSystem::BranchAtOPFLimit(TTRLine& branch) const {
  if (!branch.IsEnergized()) return false;
  const TLimitSet* set = GetLimitSet(branch.GetLimitGroup());
  const int rating = set ? set->GetLineRateSet(0) : 1;
  // The negated comparison turns away a rating that is not a number as well as zero and negative
  // ones.
  if (!(branch.GetRatingMVA(rating) > 0)) return false;
  const double share = set ? set->GetLinePercent() : 1.0;
  // The share is a fraction: 0.9 lets the branch count from 90 percent loading upwards. Without a
  // limit set the threshold is 100 percent of rating 1.
  return branch.GetMaxPercentLoading(rating, UseDCApprox()) >= 100.0 * share;
}

// The block names no elements, so values go to areas, buses and branches purely by their order.
// The case's elements must be in place, in the order they had at writing, before this is called.
bool TOPFSystem::ReadOPFBlock(TKyStream& stream, std::string* errorText) {
  std::int16_t version = 0;
  if (!stream.ReadValue(version)) return OPFSystemFail(errorText, "the OPF block ends early");
  if (version > KyOPFBlockVersion) return OPFSystemFail(errorText, "the OPF block has an unknown version");
  if (version > 0) {
    std::uint8_t records = 0;
    if (!stream.ReadValue(records)) return OPFSystemFail(errorText, "the OPF block ends early");
    if (records != 0) {
      CreateOPFRecords();
      opfVariablesAvailable_ = true;
    }
  }
  // A negative version stands for a block that holds nothing after the version number, so the case
  // stays as it is.
  if (version < 0) return true;
  // The area part covers the case's areas (at most a 16-bit count of them).
  const int areas = std::min(AreaCount(), 0x7FFF);
  for (int k = 1; k <= areas; ++k) {
    TArea* area = GetArea(k);
    std::array<std::uint8_t, 8> bytes{};
    if (!stream.ReadExact(bytes.data(), bytes.size())) return OPFSystemFail(errorText, "the OPF block ends early");
    // The six flags sit in bytes 2 to 7, in the order of kAreaFlags. Bytes 0 and 1 are read only
    // to keep the position right.
    for (std::size_t f = 0; f < kAreaFlags.size(); ++f) area->SetOPFOption(kAreaFlags[f], bytes[f + 2]);
    if (version > 0) {
      float mc = 0;
      if (!stream.ReadValue(mc)) return OPFSystemFail(errorText, "the OPF block ends early");
      area->SetOPFMWMarginalCost(mc);
    }
    if (version > 1 && !SkipExtension(stream, errorText)) return false;
  }
  if (version <= 0) return true;
  for (TBus* bus : Buses()) {
    std::array<float, 3> mc{};
    if (!stream.ReadExact(mc.data(), sizeof(mc))) return OPFSystemFail(errorText, "the OPF block ends early");
    bus->SetMarginalCosts(mc[0], mc[1], mc[2]);
    if (version > 1 && !SkipExtension(stream, errorText)) return false;
  }
  // Generators have no values of their own here, but their extensions must be stepped over or the
  // branch part would start at the wrong byte.
  if (version > 1)
    for (int k = 0; k < GenCount(); ++k)
      if (!SkipExtension(stream, errorText)) return false;
  for (TTRLine* branch = FirstBranch(); branch; branch = branch->NextBranch()) {
    std::uint8_t inLP = 0;
    if (!stream.ReadValue(inLP)) return OPFSystemFail(errorText, "the OPF block ends early");
    if (inLP == 0 || !BranchAtOPFLimit(*branch)) {
      // The branch has no cost in the block, so one left from earlier is cleared.
      branch->SetMVAMarginalCost(0);
      continue;
    }
    float mc = 0;
    std::uint8_t skipped = 0;
    if (!stream.ReadValue(mc) || !stream.ReadValue(skipped)) return OPFSystemFail(errorText, "the OPF block ends early");
    branch->SetMVAMarginalCost(mc);
    if (version > 1 && !SkipExtension(stream, errorText)) return false;
  }
  return true;
}

// The order and the version tests must match ReadOPFBlock step for step, since the block has no
// markers by which a reader could find its place again.
void TOPFSystem::WriteOPFBlock(TKyStream& stream, std::int16_t version) const {
  stream.WriteValue(version);
  if (version > 0) stream.WriteValue(static_cast<std::uint8_t>(opfVariablesAvailable_ ? 1 : 0));
  if (version < 0) return;
  for (int k = 1; k <= std::min(AreaCount(), 0x7FFF); ++k) {
    const TArea* area = GetArea(k);
    std::array<std::uint8_t, 8> bytes{};
    // Bytes 0 and 1 stay zero from the array's initialisation.
    for (std::size_t f = 0; f < kAreaFlags.size(); ++f) bytes[f + 2] = area->GetOPFOption(kAreaFlags[f]);
    stream.WriteExact(bytes.data(), bytes.size());
    if (version > 0) stream.WriteValue(area->GetOPFMWMarginalCost());
    if (version > 1) stream.WriteValue(std::uint8_t{0});
  }
  if (version <= 0) return;
  for (const TBus* bus : Buses()) {
    const std::array<float, 3> mc{static_cast<float>(bus->GetMCMW()), static_cast<float>(bus->GetMCMvar()),
                                  static_cast<float>(bus->GetMCVolt())};
    stream.WriteExact(mc.data(), sizeof(mc));
    if (version > 1) stream.WriteValue(std::uint8_t{0});
  }
  if (version > 1)
    for (int k = 0; k < GenCount(); ++k) stream.WriteValue(std::uint8_t{0});
  for (TTRLine* branch = FirstBranch(); branch; branch = branch->NextBranch()) {
    const bool kept = BranchAtOPFLimit(*branch);
    stream.WriteValue(static_cast<std::uint8_t>(kept ? 1 : 0));
    if (!kept) continue;
    stream.WriteValue(branch->GetMVAMarginalCost());
    // This byte belongs to the branch record from version 1 on. The zero after it is the
    // extension's byte count, which only version 2 has.
    stream.WriteValue(std::uint8_t{0});
    if (version > 1) stream.WriteValue(std::uint8_t{0});
  }
}

}  // namespace ky
