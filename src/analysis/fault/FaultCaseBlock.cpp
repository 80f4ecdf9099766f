// The fault block of the native case file (from version 36): a presence byte; when 1, from
// version 37 the case's fault type (byte), resistance and reactance (singles); then the
// sequence data: generators, branches, loads, switched shunts and mutual couplings, each
// section an int32 count and its records (integers int32, reals single, circuits and IDs
// a length byte and two characters). Records whose elements the case lacks are skipped
// whole.
#include <algorithm>
#include <tuple>

#include "analysis/fault/FaultSolver.h"
#include "analysis/fault/OlderSequenceData.h"
#include "case/PowerSystem.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "stability/records/TSSequenceValues.h"

namespace ky {

namespace {

// Saves the per-element fault data of a case as one block of its native file and puts them back on
// load. RegisterFaultAnalysis hands WriteFaultBlock and ReadFaultBlock to the case-file code, and
// CaseHasSequenceData decides whether there is anything to save. Writer and reader walk the
// sections in one fixed order with no tags between them, so a field added on one side needs the
// same place and the same version test on the other. The reader looks elements up in the case, so
// buses, machines and branches must be loaded first. Couplings are written from the case's list
// but read back through a newly created solver, which is reset last.
constexpr int kFirstVersion = 36;
constexpr int kSettingsVersion = 37;
// From this version a generator record ends with one more byte, so it grows from 39 to 40 bytes.
// The reader's size check uses the same constant.
constexpr int kGroundedFlagVersion = 90;
constexpr int kOpenFlagVersion = 201;
constexpr int kShuntG0Version = 215;

// Takes three bytes whatever the text: "A" becomes 1, 'A', 0, and a text longer than two
// characters is cut. The fixed width is what lets the reader state a size for each record.
void WriteShortText(TKyStream& s, std::string_view text) {
  const std::string t(text.substr(0, 2));
  s.WriteValue(static_cast<std::uint8_t>(t.size()));
  char chars[2] = {0, 0};
  std::copy(t.begin(), t.end(), chars);
  s.WriteExact(chars, 2);
}

// Both characters are read even when the length is 0 or 1, to stay in step with the writer. A
// length byte above 2 is cut to 2, so the assignment cannot run past the array.
bool ReadShortText(TKyStream& s, std::string& text) {
  std::uint8_t length = 0;
  char chars[2] = {0, 0};
  if (!s.ReadValue(length) || !s.ReadExact(chars, 2)) return false;
  text.assign(chars, std::min<std::size_t>(length, 2));
  return true;
}

// The type named at the call fixes the width in the file. Left to deduction, a flag written as 1
// or 0 would go out as an int and shift everything after it.
template <class T>
void Put(TKyStream& s, T value) {
  s.WriteValue(value);
}

// Narrowing to single means a value held as double comes back with about seven significant digits.
void PutF(TKyStream& s, double value) { s.WriteValue(static_cast<float>(value)); }

// Stops at the first failed read and leaves the remaining values as the caller set them, so
// callers drop the whole record on false.
bool ReadFloats(TKyStream& s, float* values, int count) {
  for (int k = 0; k < count; ++k)
    if (!s.ReadValue(values[k])) return false;
  return true;
}

// Does the case keep anything this block stores?
bool CaseHasSequenceData(const TPowerSystem& ps) {
  // A solver alone is enough, even with no sequence data on any element: its settings are then
  // saved with empty sections. The message about what an older version leaves out uses this same
  // test.
  if (FaultSolverOf(ps) || ps.MutualImpedances().Count() > 0) return true;
  for (const TBus* bus : ps.Buses()) {
    if (bus->GetFaultLoadData() || bus->GetFaultShuntData()) return true;
    for (const TGen* gen : bus->Generators())
      if (gen->GetFaultRecord()) return true;
  }
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->GetSequenceData()) return true;
  return false;
}

bool WriteFaultBlock(TNativeCaseWriteContext& c) {
  TKyStream& s = c.Stream;
  TPowerSystem& ps = c.Case;
  const bool present = CaseHasSequenceData(ps);
  // With nothing to keep, the block is this single zero byte.
  Put<std::uint8_t>(s, present ? 1 : 0);
  if (!present) return true;
  TPowerSystemSC* solver = FaultSolverOf(ps);
  // The settings below are taken from the case, not from the solver, so the solver has to store
  // its own there first.
  if (solver) solver->StoreSettingsInCase();
  if (c.Version >= kSettingsVersion) {
    const TFaultCaseSettings& settings = ps.FaultSettings();
    Put<std::uint8_t>(s, static_cast<std::uint8_t>(settings.FaultType));
    PutF(s, settings.FaultR);
    PutF(s, settings.FaultX);
  }
  // Generators, by bus number and ID.
  std::vector<const TGen*> gens;
  for (const TBus* bus : ps.Buses())
    for (const TGen* gen : bus->Generators())
      if (gen->GetFaultRecord()) gens.push_back(gen);
  // Sorting makes the order in the file independent of the order in the bus lists. IDs are
  // compared with blanks trimmed, and the stable sort keeps list order where the keys are equal.
  std::stable_sort(gens.begin(), gens.end(), [](const TGen* a, const TGen* b) {
    return std::make_tuple(a->GetBus()->GetBusNum(), TrimBlank(a->GetID())) <
           std::make_tuple(b->GetBus()->GetBusNum(), TrimBlank(b->GetID()));
  });
  Put<std::int32_t>(s, static_cast<std::int32_t>(gens.size()));
  for (const TGen* gen : gens) {
    const TGenSC& r = *gen->GetFaultRecord();
    Put<std::int32_t>(s, gen->GetBus()->GetBusNum());
    WriteShortText(s, gen->GetID());
    // The first pair comes from the generator itself, not from entry 0 of the record. The reader
    // puts it back in both places.
    PutF(s, gen->GetImpedanceValue(0));
    PutF(s, gen->GetImpedanceValue(1));
    PutF(s, r.SeqR[1]);
    PutF(s, r.SeqX[1]);
    PutF(s, r.SeqR[2]);
    PutF(s, r.SeqX[2]);
    PutF(s, r.NeutralR);
    PutF(s, r.NeutralX);
    if (c.Version >= kGroundedFlagVersion) Put<std::uint8_t>(s, r.NeutralGrounded ? 1 : 0);
  }
  // Branches, by from bus, to bus and circuit.
  std::vector<const TTRLine*> branches;
  // Sorting and writing both use the two bus numbers, so a branch that lacks either end bus is
  // left out here.
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->GetSequenceData() && b->GetFromBus() && b->GetToBus()) branches.push_back(b);
  std::stable_sort(branches.begin(), branches.end(), [](const TTRLine* a, const TTRLine* b) {
    return std::make_tuple(a->GetFromBus()->GetBusNum(), a->GetToBus()->GetBusNum(), TrimBlank(a->GetCircuit())) <
           std::make_tuple(b->GetFromBus()->GetBusNum(), b->GetToBus()->GetBusNum(), TrimBlank(b->GetCircuit()));
  });
  Put<std::int32_t>(s, static_cast<std::int32_t>(branches.size()));
  for (const TTRLine* b : branches) {
    const TTRLineSequenceData& d = *b->GetSequenceData();
    Put<std::int32_t>(s, b->GetFromBus()->GetBusNum());
    Put<std::int32_t>(s, b->GetToBus()->GetBusNum());
    WriteShortText(s, b->GetCircuit());
    PutF(s, d.R0);
    PutF(s, d.X0);
    PutF(s, d.B0);
    // Up to version 200 the open flag travels in the from-end conductance.
    const bool folded = d.OpenInZeroSequence && c.Version < kOpenFlagVersion;
    // An open branch with a conductance of 0.25 is stored as 10.25. The reader takes a value above
    // 9 as flagged and subtracts 10 again.
    PutF(s, static_cast<float>(d.GFrom) + (folded ? 10.0F : 0.0F));
    PutF(s, d.BFrom);
    PutF(s, d.GTo);
    PutF(s, d.BTo);
    Put<std::uint8_t>(s, static_cast<std::uint8_t>(d.Configuration));
    if (c.Version >= kOpenFlagVersion) Put<std::uint8_t>(s, d.OpenInZeroSequence ? 1 : 0);
  }
  // Loads and switched shunts, by bus number.
  std::int32_t loads = 0;
  // The count precedes the records, so it needs a pass of its own. Both passes must use the same
  // test, or the count would not match what follows.
  for (const TBus* bus : ps.Buses()) loads += bus->GetFaultLoadData() ? 1 : 0;
  Put<std::int32_t>(s, loads);
  for (const TBus* bus : ps.Buses()) {
    const auto& d = bus->GetFaultLoadData();
    if (!d) continue;
    Put<std::int32_t>(s, bus->GetBusNum());
    // The file holds elements 0, 2, 1 and 3 of the array, in that order. The reader passes the
    // four values to SetFaultLoadData as they come, so the order here and the argument order there
    // belong together.
    PutF(s, (*d)[0]);
    PutF(s, (*d)[2]);
    PutF(s, (*d)[1]);
    PutF(s, (*d)[3]);
  }
  std::int32_t shunts = 0;
  for (const TBus* bus : ps.Buses()) shunts += bus->GetFaultShuntData() ? 1 : 0;
  Put<std::int32_t>(s, shunts);
  for (const TBus* bus : ps.Buses()) {
    const TSShuntSeqData* d = bus->GetFaultShuntData();
    if (!d) continue;
    Put<std::int32_t>(s, bus->GetBusNum());
    if (c.Version >= kShuntG0Version) PutF(s, d->G0);
    // The count is limited before it is written, so the byte agrees with the number of singles
    // after it. With three blocks and the G0 field a record takes 4 + 4 + 1 + 12 = 21 bytes.
    const int count = std::min<int>(d->BlockCount, 8);
    Put<std::uint8_t>(s, static_cast<std::uint8_t>(count));
    for (int j = 0; j < count; ++j) PutF(s, d->BlockB0[static_cast<std::size_t>(j)]);
  }
  // Mutual couplings, in list order: the case keeps them, with or without a fault solver.
  const TSCMutualImpList& mutuals = ps.MutualImpedances();
  const int mutualCount = mutuals.Count();
  Put<std::int32_t>(s, mutualCount);
  for (int k = 0; k < mutualCount; ++k) {
    const TMutualImpSC& m = *mutuals.GetItem(k);
    Put<std::int32_t>(s, m.Line1From);
    Put<std::int32_t>(s, m.Line1To);
    Put<std::int32_t>(s, m.Line2From);
    Put<std::int32_t>(s, m.Line2To);
    WriteShortText(s, m.Line1Circuit);
    WriteShortText(s, m.Line2Circuit);
    for (float v : {m.R, m.X, m.Range1Start, m.Range1End, m.Range2Start, m.Range2End}) PutF(s, v);
  }
  return true;
}

// Returns false so that a caller can set the message and fail in one statement.
bool Damaged(TNativeCaseReadContext& c, const char* what) {
  c.ErrorText = std::string("The fault analysis data are damaged (") + what + ").";
  return false;
}

// A count that the remaining bytes can hold at MinSize bytes a record.
bool ReadCount(TNativeCaseReadContext& c, std::int64_t minSize, std::int32_t& count) {
  // The product is formed in 64 bits, so a huge count cannot overflow it, and negative counts are
  // refused before it. With 100 bytes left and 40 a record, 2 passes (80) and 3 fails (120). This
  // bounds the loops that follow.
  if (!c.Stream.ReadValue(count) || count < 0 || count * minSize > c.Stream.Remaining()) return false;
  return true;
}

// Gives a missing bus a text too, so a warning can name both ends of a branch that was not found.
std::string BusText(const TPowerSystem& ps, int number) {
  const TBus* bus = ps.GetBusByNumber(number);
  return bus ? bus->GetDescription(0, false) : "Bus " + std::to_string(number) + " (missing)";
}

bool ReadFaultBlock(TNativeCaseReadContext& c) {
  TKyStream& s = c.Stream;
  TPowerSystem& ps = c.Case;
  // An empty block is accepted and leaves the case as it is.
  if (s.Remaining() == 0) return true;
  std::uint8_t present = 0;
  if (!s.ReadValue(present)) return Damaged(c, "presence");
  // A byte other than 1 counts as absent. The return comes before the clearing below, so existing
  // fault data stay.
  if (present != 1) return true;
  // The old solver and couplings go first; otherwise the couplings read below would be added to
  // those already in the list.
  ps.SetFaultSolver(nullptr);
  ps.MutualImpedances().Clear();
  if (c.Version >= kSettingsVersion) {
    std::uint8_t type = 0;
    float r = 0;
    float x = 0;
    if (!s.ReadValue(type) || !s.ReadValue(r) || !s.ReadValue(x)) return Damaged(c, "settings");
    ps.FaultSettings().FaultType = type;
    ps.FaultSettings().FaultR = r;
    ps.FaultSettings().FaultX = x;
  }
  // Made even when the sections turn out empty, since the saved case may have had a solver and
  // nothing else.
  TPowerSystemSC& solver = GetOrCreateFaultSolver(ps);
  std::int32_t count = 0;
  // Generators.
  const bool grounded = c.Version >= kGroundedFlagVersion;
  // 40 bytes are the bus number (4), the ID (3), eight singles (32) and the grounded flag (1).
  if (!ReadCount(c, grounded ? 40 : 39, count)) return Damaged(c, "generator count");
  for (std::int32_t k = 0; k < count; ++k) {
    std::int32_t busNumber = 0;
    std::string id;
    float v[8] = {};
    // Stays 1 when the version has no flag byte, so machines from those files count as grounded.
    std::uint8_t flag = 1;
    // The whole record is read before the machine is looked up, so skipping an unknown one leaves
    // the stream at the next record.
    if (!s.ReadValue(busNumber) || !ReadShortText(s, id) || !ReadFloats(s, v, 8) || (grounded && !s.ReadValue(flag)))
      return Damaged(c, "generator record");
    const TBus* bus = ps.GetBusByNumber(busNumber);
    TGen* gen = bus ? bus->FindGen(id) : nullptr;
    if (!gen) continue;
    gen->SetImpedanceValue(0, v[0]);
    gen->SetImpedanceValue(1, v[1]);
    TGenSC r;
    // The singles alternate between resistance and reactance: even positions go to SeqR, odd ones
    // to SeqX.
    r.SeqR = {v[0], v[2], v[4]};
    r.SeqX = {v[1], v[3], v[5]};
    r.NeutralR = v[6];
    r.NeutralX = v[7];
    r.NeutralGrounded = flag != 0;
    gen->SetFaultRecord(r);
  }
  // Branches.
  const bool openByte = c.Version >= kOpenFlagVersion;
  // 41 bytes are two bus numbers (8), the circuit (3), seven singles (28), the configuration and
  // the open flag.
  if (!ReadCount(c, openByte ? 41 : 40, count)) return Damaged(c, "branch count");
  for (std::int32_t k = 0; k < count; ++k) {
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::string circuit;
    float v[7] = {};
    std::uint8_t configuration = 0;
    std::uint8_t open = 0;
    if (!s.ReadValue(from) || !s.ReadValue(to) || !ReadShortText(s, circuit) || !ReadFloats(s, v, 7) ||
        !s.ReadValue(configuration) || (openByte && !s.ReadValue(open)))
      return Damaged(c, "branch record");
    TBus* fromBus = ps.GetBusByNumber(from);
    TBus* toBus = ps.GetBusByNumber(to);
    TTRLine* branch = fromBus && toBus ? fromBus->FindBranch(toBus, circuit) : nullptr;
    if (!branch) {
      // A branch not found is reported, whereas the other sections skip silently. The question
      // marks appear when an end bus is missing, not when just the circuit is.
      c.Warn(BusText(ps, from) + "   " + BusText(ps, to) + "   " + (fromBus && toBus ? "" : "????") + circuit);
      continue;
    }
    TTRLineSequenceData d;
    d.R0 = v[0];
    d.X0 = v[1];
    d.B0 = v[2];
    d.GFrom = v[3];
    d.BFrom = v[4];
    d.GTo = v[5];
    d.BTo = v[6];
    d.Configuration = configuration;
    d.OpenInZeroSequence = open != 0;
    // Undoes the writer's folding. The limit is 9 rather than 10 so that a slightly negative
    // conductance survives: -0.5 is stored as 9.5 and comes back as -0.5 with the flag set.
    if (!openByte && v[3] > 9) {
      d.GFrom = v[3] - 10.0F;
      d.OpenInZeroSequence = true;
    }
    branch->SetSequenceData(d);
  }
  // Loads.
  if (!ReadCount(c, 20, count)) return Damaged(c, "load count");
  for (std::int32_t k = 0; k < count; ++k) {
    std::int32_t busNumber = 0;
    float v[4] = {};
    if (!s.ReadValue(busNumber) || !ReadFloats(s, v, 4)) return Damaged(c, "load record");
    if (TBus* bus = ps.GetBusByNumber(busNumber)) bus->SetFaultLoadData(v[0], v[1], v[2], v[3]);
  }
  // Switched shunts.
  const bool shuntG0 = c.Version >= kShuntG0Version;
  // These are the sizes of a record with no blocks, so the check is a lower bound. The block
  // values are checked record by record below.
  if (!ReadCount(c, shuntG0 ? 9 : 5, count)) return Damaged(c, "switched shunt count");
  for (std::int32_t k = 0; k < count; ++k) {
    std::int32_t busNumber = 0;
    float g0 = 0;
    std::uint8_t blocks = 0;
    // The order of the tests matters: the block count must have been read before it is compared
    // with the bytes left. The check also comes before the vector is sized.
    if (!s.ReadValue(busNumber) || (shuntG0 && !s.ReadValue(g0)) || !s.ReadValue(blocks) ||
        blocks * 4LL > s.Remaining())
      return Damaged(c, "switched shunt record");
    // All values are read, even those beyond the eight that are kept. With 10 blocks, 40 bytes are
    // consumed and the last two values dropped, and the next record still starts in the right
    // place.
    std::vector<float> values(blocks);
    if (!ReadFloats(s, values.data(), blocks)) return Damaged(c, "switched shunt record");
    TBus* bus = ps.GetBusByNumber(busNumber);
    if (!bus || !bus->HasSwitchedShunts()) continue;
    TSShuntSeqData d;
    d.G0 = g0;
    d.BlockCount = static_cast<std::uint8_t>(std::min<int>(blocks, 8));
    for (int j = 0; j < d.BlockCount; ++j) d.BlockB0[static_cast<std::size_t>(j)] = values[static_cast<std::size_t>(j)];
    bus->SetFaultShuntData(&d);
  }
  // Mutual couplings.
  if (!ReadCount(c, 46, count)) return Damaged(c, "mutual coupling count");
  for (std::int32_t k = 0; k < count; ++k) {
    std::int32_t n[4] = {};
    std::string c1;
    std::string c2;
    float v[6] = {};
    for (std::int32_t& number : n)
      if (!s.ReadValue(number)) return Damaged(c, "mutual coupling record");
    if (!ReadShortText(s, c1) || !ReadShortText(s, c2) || !ReadFloats(s, v, 6))
      return Damaged(c, "mutual coupling record");
    // A coupling needs both of its lines in the case; one missing line drops it.
    if (!ps.FindBranch(n[0], n[1], c1) || !ps.FindBranch(n[2], n[3], c2)) continue;
    solver.AddMutualImpSC(n[0], n[1], c1, n[2], n[3], c2, v[0], v[1], v[2], v[3], v[4], v[5], false);
  }
  // Comes after the last section, when all elements and couplings are in place.
  solver.Reset();
  return true;
}

}  // namespace

void RegisterFaultAnalysis() {
  // The initialiser of a local static runs once, even if several threads make the first call
  // together. Later calls do nothing, so the block is not registered twice.
  static const bool registered = [] {
    // The case file's own blocks are registered before this one is added.
    RegisterNativeCaseFileBlocks();
    TNativeCaseBlock block;
    block.Id = native_case_block::FaultSolver;
    block.Name = "fault analysis data";
    block.FirstVersion = kFirstVersion;
    block.Write = WriteFaultBlock;
    block.Read = ReadFaultBlock;
    RegisterNativeCaseBlock(std::move(block));
    // Files before the block cannot keep the sequence data: a save says so.
    RegisterNativeCaseLeftOut(native_case_block::FaultSolver, [](TPowerSystem& ps) {
      return CaseHasSequenceData(ps) ? std::string("the fault sequence data and mutual impedances") : std::string();
    });
    // Transient-stability runs with an unbalanced fault take their sequence network from here.
    SetTSSequenceValuesSource(&SequenceValues);
    // The older sequence-data files load through the auxiliary file loader.
    InstallOlderSequenceDataReader();
    return true;
  }();
  (void)registered;
}

}  // namespace ky
