// The engine input stream the case writes: checked by a decoder of its own here, by golden
// bytes where a record is made up by the writer, and by the engine's own intake.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/DCTestCase.h"
#include "network/groups/Island.h"
#include "stability/records/OptionTagWidth.h"
#include "stability/engine/GenOtherModels.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/SolutionObject.h"
#include "stability/records/DCLineModels.h"
#include "stability/records/LoadModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/OtherModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSEvents.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSSequenceValues.h"
#include "stability/records/TSSolution.h"

namespace ky {
namespace tx_input_stream_test {

using Bytes = std::vector<std::uint8_t>;

// ---- A decoder of the stream, written from its layout ----

class TDecoder {
 public:
  explicit TDecoder(const Bytes& bytes) : b_(bytes) {}
  bool Ok() const { return ok_; }
  bool AtEnd() const { return ok_ && at_ == b_.size(); }
  std::size_t At() const { return at_; }

  template <class T>
  T Get() {
    T v{};
    if (!ok_ || at_ + sizeof(T) > b_.size()) {
      ok_ = false;
      return v;
    }
    std::memcpy(&v, b_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return v;
  }
  std::uint16_t W() { return Get<std::uint16_t>(); }
  std::int32_t I() { return Get<std::int32_t>(); }
  float S() { return Get<float>(); }
  std::string T16() {
    const std::uint16_t n = W();
    if (!ok_ || at_ + n > b_.size()) {
      ok_ = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(b_.data() + at_), n);
    at_ += n;
    return s;
  }
  void Skip(std::size_t n) {
    if (at_ + n > b_.size()) ok_ = false;
    else at_ += n;
  }
  Bytes Take(std::size_t n) {
    if (!ok_ || at_ + n > b_.size()) {
      ok_ = false;
      return {};
    }
    Bytes out(b_.begin() + static_cast<std::ptrdiff_t>(at_), b_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
    at_ += n;
    return out;
  }
  // The next section's tag, read nothing.
  std::uint16_t PeekTag() const {
    std::uint16_t t = 0;
    if (ok_ && at_ + 2 <= b_.size()) std::memcpy(&t, b_.data() + at_, 2);
    return t;
  }
  // A section head: the tag must match; answers the count.
  std::int32_t Head(std::uint16_t tag) {
    const std::uint16_t t = W();
    const std::int32_t n = I();
    const std::uint16_t zero = W();
    if (t != tag || zero != 0) ok_ = false;
    return n;
  }

 private:
  const Bytes& b_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

struct TFramed {
  std::uint16_t Id = 0;
  Bytes Body;
};

struct TBusRow {
  std::int32_t Number = 0, Island = 0;
  std::uint16_t Flags2 = 0;
  std::vector<float> Sequence;  // the switched-shunt pair, then the bus-shunt pair
};
struct TGenRow {
  std::uint16_t Flags = 0, ModelFlags = 0;
  std::int32_t Bus = 0;
  std::vector<float> Sequence;
  std::vector<std::uint16_t> Records;
};
struct TLoadRow {
  std::int32_t Bus = 0;
  std::vector<std::uint16_t> Kinds;
  std::vector<TFramed> Records;
};
struct TShuntRow {
  std::uint16_t Flags = 0;
  std::int32_t Bus = 0;
  std::string Id;
  float G = 0, B = 0;
};
struct TBranchRow {
  std::uint8_t Present = 0, Extra = 0;
  std::vector<float> Sequence;
};
struct TDCRow {
  std::int32_t Rectifier = 0, Inverter = 0, TapOffsets[2] = {};
  std::uint16_t ModelFlags = 0, Record = 0;
  double Alpha = 0;
};

struct TMTDCConverterRow {
  std::uint16_t Flags = 0;
  std::int32_t Bus = 0;
  float P = 0, Q = 0;
};
struct TMTDCRow {
  std::uint16_t Flags = 0, Number = 0;
  std::vector<TMTDCConverterRow> Converters;
};

struct TDecoded {
  std::int32_t Version = 0, InitialiseOnly = -1;
  std::string Comment;
  std::vector<std::uint16_t> OptionTags;
  int SequenceOption = -1;  // the byte of option 4012
  std::vector<std::int32_t> IslandNumbers, IslandSlacks;
  std::vector<TBusRow> Buses;
  std::vector<TGenRow> Gens;
  std::vector<TLoadRow> Loads;
  std::vector<TShuntRow> Shunts;
  bool ShuntSection = false;
  std::vector<TBranchRow> Branches;
  std::vector<TDCRow> DCLines;
  std::vector<TMTDCRow> MTDC;
  std::int32_t Events = -1;
  std::vector<std::uint16_t> SelectionTags;
  bool Complete = false;  // every byte read, up to the final 0
};

TFramed Framed(TDecoder& d) {
  TFramed f;
  f.Id = d.W();
  const std::int32_t size = d.I();
  if (size < 0) return f;
  f.Body = d.Take(static_cast<std::size_t>(size));
  return f;
}

std::size_t OptionWidth(TDecoder& d, std::uint16_t tag) {
  return tag / 1000 == 6 ? d.W() : test::OptionTagWidth(tag);
}

std::vector<float> Singles(TDecoder& d, int n) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.push_back(d.S());
  return out;
}

// The events block is compared with the bytes given (by default an empty block).
TDecoded Decode(const Bytes& bytes, const Bytes& events = {0, 0, 0, 0, 0, 0}) {
  TDecoded r;
  TDecoder d(bytes);
  const Bytes magic = d.Take(4);
  if (magic != Bytes{0x3E, 0x5F, 0x61, 0x63}) return r;
  r.Version = d.I();
  r.InitialiseOnly = d.I();
  if (d.W() != 1) return r;
  r.Comment = d.T16();
  for (std::uint16_t tag = d.W(); d.Ok() && tag != 0; tag = d.W()) {
    r.OptionTags.push_back(tag);
    if (tag == 4012)
      r.SequenceOption = d.Get<std::uint8_t>();
    else
      d.Skip(OptionWidth(d, tag));
  }
  for (std::int32_t n = d.Head(50), i = 0; d.Ok() && i < n; ++i) {
    d.W();
    r.IslandNumbers.push_back(d.I());
    d.W();
    r.IslandSlacks.push_back(d.I());
  }
  for (std::uint16_t tag : {60, 70})
    for (std::int32_t n = d.Head(tag), i = 0; d.Ok() && i < n; ++i) d.Skip(8);
  for (std::int32_t n = d.Head(100), i = 0; d.Ok() && i < n; ++i) {
    TBusRow row;
    d.W();
    row.Number = d.I();
    d.T16();
    row.Island = d.I();
    d.Skip(8 + 12 + 16 + 8);
    row.Flags2 = d.W();
    row.Sequence = Singles(d, ((row.Flags2 & 2) != 0 ? 2 : 0) + ((row.Flags2 & 4) != 0 ? 2 : 0));
    r.Buses.push_back(row);
  }
  for (std::int32_t n = d.Head(110), i = 0; d.Ok() && i < n; ++i) {
    d.W();
    const std::int32_t a = d.I();
    if (!d.T16().empty() || d.I() != a) return r;
  }
  for (std::int32_t n = d.Head(200), i = 0; d.Ok() && i < n; ++i) {
    TGenRow g;
    g.Flags = d.W();
    g.Bus = d.I();
    d.T16();
    d.Skip(6 * 4);
    g.ModelFlags = d.W();
    if ((g.ModelFlags & 128) != 0) g.Sequence = Singles(d, 2);
    for (std::uint16_t bit : {1, 2, 4, 8})
      if ((g.ModelFlags & bit) != 0) g.Records.push_back(Framed(d).Id);
    if ((g.ModelFlags & 32) != 0)
      for (std::uint16_t k = d.W(), j = 0; d.Ok() && j < k; ++j) g.Records.push_back(Framed(d).Id);
    r.Gens.push_back(g);
  }
  for (std::int32_t n = d.Head(250), i = 0; d.Ok() && i < n; ++i) {
    TLoadRow l;
    d.W();
    l.Bus = d.I();
    d.T16();
    d.Skip(8);
    for (std::uint16_t kind = d.W(); d.Ok() && kind != 0; kind = d.W()) {
      l.Kinds.push_back(kind);
      l.Records.push_back(Framed(d));
    }
    r.Loads.push_back(l);
  }
  // The switched shunts' section only when the case has some.
  r.ShuntSection = d.PeekTag() == 260;
  for (std::int32_t n = r.ShuntSection ? d.Head(260) : 0, i = 0; d.Ok() && i < n; ++i) {
    TShuntRow row;
    row.Flags = d.W();
    row.Bus = d.I();
    row.Id = d.T16();
    row.G = d.S();
    row.B = d.S();
    r.Shunts.push_back(row);
  }
  for (std::int32_t n = d.Head(500), i = 0; d.Ok() && i < n; ++i) {
    TBranchRow row;
    d.Skip(2 + 8 + 3 + 12);
    row.Present = d.Get<std::uint8_t>();
    for (int bit = 0; bit < 7; ++bit)
      if ((row.Present & (1U << bit)) != 0) d.Skip(4);
    if ((row.Present & 128) != 0) d.Skip(1);
    row.Extra = d.Get<std::uint8_t>();
    d.Skip((row.Extra & 1) != 0 ? 8 : 0);
    if ((row.Extra & 4) != 0) row.Sequence = Singles(d, 8);
    r.Branches.push_back(row);
  }
  for (std::int32_t n = d.Head(600), i = 0; d.Ok() && i < n; ++i) {
    TDCRow row;
    d.W();
    row.Rectifier = d.I();
    row.Inverter = d.I();
    d.Skip(1 + 32);
    row.ModelFlags = d.W();
    d.Skip(1 + 20 + 1 + 4 + 24 + 8 + 8);  // mode .. taps
    row.TapOffsets[0] = d.I();
    row.TapOffsets[1] = d.I();
    d.Skip(8);
    row.Alpha = d.Get<double>();
    d.Skip(8 + 16);
    if ((row.ModelFlags & 1) != 0) row.Record = Framed(d).Id;
    r.DCLines.push_back(row);
  }
  for (std::int32_t n = d.Head(610), i = 0; d.Ok() && i < n; ++i) {
    TMTDCRow row;
    row.Flags = d.W();
    row.Number = d.W();
    for (std::uint16_t k = 0, count = d.W(); d.Ok() && k < count; ++k) {
      TMTDCConverterRow conv;
      conv.Flags = d.W();
      conv.Bus = d.I();
      conv.P = d.Get<float>();
      conv.Q = d.Get<float>();
      row.Converters.push_back(conv);
    }
    r.MTDC.push_back(row);
  }
  if (d.W() != 0) return r;
  if (d.W() != 1000) return r;
  const Bytes block = d.Take(events.size());
  if (block != events) return r;
  std::memcpy(&r.Events, block.data(), sizeof r.Events);
  for (std::uint16_t tag = d.W(); d.Ok() && tag != 0; tag = d.W()) {
    r.SelectionTags.push_back(tag);
    if (d.I() != 0 || d.W() != 0) return r;
  }
  r.Complete = d.AtEnd();
  return r;
}

// A stream that takes a given number of bytes and refuses the rest.
class TShortStream : public TKyMemoryStream {
 public:
  explicit TShortStream(std::size_t limit) : limit_(limit) {}
  std::size_t Write(const void* buffer, std::size_t count) override {
    if (static_cast<std::size_t>(Size()) + count > limit_) return 0;
    return TKyMemoryStream::Write(buffer, count);
  }

 private:
  std::size_t limit_;
};

// ---- The hand-built case ----
//
// Bus 1 (slack) alone; buses 2 and 4 joined by a plain line; bus 3 alone: three islands.
// Generators: bus 1 with GENROU (under "Slacks" an infinite bus), bus 2 with an exciter but
// no machine, bus 3 with GENCLS at H = D = 0, bus 4 with GENROU and an exciter. A load at
// bus 2 of 60 constant power and 40 constant current without a characteristic.
struct TStreamCase {
  TOPFSystem Ps{"Stream"};
  TGen* Gens[4] = {};
  TTSGenericObject* LoneExciter = nullptr;
  TBusLoad* Load = nullptr;

  explicit TStreamCase(bool withDevices = true) {
    RegisterStabilityRecords();
    TBus* b[4];
    for (int n = 1; n <= 4; ++n)
      b[n - 1] = test::AddTestBus(Ps, n, test::TTestBus().OfType(n == 1 ? KyBusTypeSlack : KyBusTypeLoad));
    if (withDevices) {
      for (int n = 0; n < 4; ++n) Gens[n] = test::AddTestGen(Ps, b[n], "1", 0.5F);
      AddModel(TGENROUMachineModel::StaticClass(), Gens[0]);
      LoneExciter = AddModel(TTSGenericExciter::StaticClass(), Gens[1]);
      static_cast<TGENCLSMachineModel*>(AddModel(TGENCLSMachineModel::StaticClass(), Gens[2]))->Values() = {};
      AddModel(TGENROUMachineModel::StaticClass(), Gens[3]);
      AddModel(TTSGenericExciter::StaticClass(), Gens[3]);
      Load = b[1]->AddLoad(new TBusLoad("1", 1, b[1], 1, 1, 60.0F, 0.0F, 40.0F, 0.0F, 0.0F, 0.0F, 1.0F, 1.0F), false);
      test::AddTestLine(Ps, b[1], b[3], 0.1);
    }
    Ps.DetermineIslands(false, false);
    // Own numbers that differ from the stream's 1, 2, 3.
    std::int32_t key = 41;
    for (TIsland* i = Ps.FirstIsland(); i != nullptr; i = i->NextIsland) i->IslandKey = key++;
  }
  TTSGenericObject* AddModel(const TTSModelClass& cls, TGen* gen) {
    std::unique_ptr<TTSGenericObject> record = cls.Create(&Ps, true, gen);
    TTSGenericObject* made = record.get();
    EXPECT_TRUE(gen->AddModel(std::move(record)));
    return made;
  }
  std::vector<std::int32_t> IslandKeys() const {
    std::vector<std::int32_t> keys;
    for (const TIsland* i = Ps.FirstIsland(); i != nullptr; i = i->NextIsland) keys.push_back(i->IslandKey);
    return keys;
  }
  Bytes Write(std::string* error = nullptr) {
    TKyMemoryStream s;
    std::string e;
    EXPECT_TRUE(Ps.TSSolution().WriteTxInputStream(s, 230, false, e)) << e;
    if (error != nullptr) *error = e;
    return s.Bytes();
  }
};

TEST(TxInputStreamTest, TheCaseDecodesSectionBySectionToTheLastByte) {
  TStreamCase c;
  c.Ps.TSSolution().Options().InfiniteBusModeling = 1;  // "Slacks"
  const std::vector<std::int32_t> keys = c.IslandKeys();
  ASSERT_EQ(keys.size(), 3U);
  const TDecoded d = Decode(c.Write());
  ASSERT_TRUE(d.Complete);
  EXPECT_EQ(d.Version, 230);
  EXPECT_EQ(d.InitialiseOnly, 0);
  EXPECT_EQ(d.Comment, "Transient Stability Development Format -- Not Supported");
  EXPECT_EQ(d.OptionTags.size(), 61U);
  EXPECT_EQ(d.SelectionTags, (std::vector<std::uint16_t>{1200, 1202, 1204, 1206, 1208, 1220, 1222}));
  EXPECT_EQ(c.Ps.TSSolution().Options().NetworkSolution, 1);

  // Islands 1-3 in list order, each bus under its island's stream number; the case keeps
  // its own numbers.
  EXPECT_EQ(d.IslandNumbers, (std::vector<std::int32_t>{1, 2, 3}));
  ASSERT_EQ(d.Buses.size(), 4U);
  int listed = 0;
  for (const TIsland* i = c.Ps.FirstIsland(); i != nullptr; i = i->NextIsland) {
    ++listed;
    for (const TBusRow& row : d.Buses) {
      if (c.Ps.GetBusByNumber(row.Number)->GetIsland() == i) {
        EXPECT_EQ(row.Island, listed) << row.Number;
      }
    }
  }
  EXPECT_EQ(d.Buses[1].Island, d.Buses[3].Island);
  EXPECT_EQ(c.IslandKeys(), keys);

  // The slack bus is an infinite bus; its generator has no model records.
  EXPECT_EQ(d.Buses[0].Flags2, 1);
  EXPECT_EQ(d.Buses[1].Flags2, 0);
  struct TGenCase {
    const char* What;
    std::uint16_t ModelFlags;
    std::vector<std::uint16_t> Records;
  };
  const std::uint16_t genrou = TGENROUMachineModel::StaticClass().KyModelID();
  const std::uint16_t esdc = static_cast<std::uint16_t>(c.LoneExciter->KyModelID());
  const TGenCase gens[] = {
      {"slack under Slacks", 0, {}},
      {"exciter without machine: a negative load", 16, {}},
      {"GENCLS with H = D = 0: an infinite machine", 64, {}},
      {"machine and exciter", 3, {genrou, esdc}},
  };
  ASSERT_EQ(d.Gens.size(), 4U);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(gens[i].What);
    EXPECT_EQ(d.Gens[i].ModelFlags, gens[i].ModelFlags);
    EXPECT_EQ(d.Gens[i].Records, gens[i].Records);
  }
  // The exciter left out of the stream is still active in the case.
  EXPECT_TRUE(c.LoneExciter->IsActive());

  // A plain line: nothing optional present, no transformer data.
  ASSERT_EQ(d.Branches.size(), 1U);
  EXPECT_EQ(d.Branches[0].Present, 0);
  EXPECT_EQ(d.Branches[0].Extra, 0);

  // No switched shunts, no section of them.
  EXPECT_FALSE(d.ShuntSection);

  // Without an unbalanced fault no sequence data anywhere.
  for (const TBusRow& row : d.Buses) EXPECT_EQ(row.Flags2 & 6, 0);
  for (const TGenRow& row : d.Gens) EXPECT_EQ(row.ModelFlags & 128, 0);
}

// The characteristic made up for a load without one under each default load model: golden
// bodies, with their true size.
TEST(TxInputStreamTest, LoadsWithoutACharacteristicGetTheDefaultModel) {
  // Owner part (kind 1, bus 2, load "1 "), header (active), owner block with 4, NI = 0.
  const Bytes head = {0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x31, 0x20, 0x01, 0x00, 0x02,
                      0x00, 0x00, 0x00, 0x02, 0x00, 0x31, 0x20, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00};
  const Bytes f0 = {0x00, 0x00, 0x00, 0x00}, f1 = {0x00, 0x00, 0x80, 0x3F};
  const Bytes f04 = {0xCD, 0xCC, 0xCC, 0x3E}, f06 = {0x9A, 0x99, 0x19, 0x3F};
  auto join = [&](std::initializer_list<Bytes> parts) {
    Bytes out = head;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const Bytes six = {0x06, 0x00, 0x00, 0x00};
  struct TRow {
    const char* Option;
    std::uint8_t Value;
    std::uint16_t Id;
    Bytes Body;
  };
  const TRow rows[] = {
      {"Impedance", 0, 5002, join({{0x00, 0x00, 0x00, 0x00}})},
      // Z P 0, Q 1 (no Mvar at all), I P 0.4, power P 0.6.
      {"ZIP", 1, 5004, join({six, f0, f1, f04, f0, f06, f0})},
      {"Current", 2, 5004, join({six, f0, f0, f1, f1, f0, f0})},
      {"PI, QZ", 3, 5004, join({six, f0, f1, f1, f0, f0, f0})},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Option);
    TStreamCase c;
    c.Ps.TSSolution().Options().DefaultLoadModel = row.Value;
    const TDecoded d = Decode(c.Write());
    ASSERT_TRUE(d.Complete);
    ASSERT_EQ(d.Loads.size(), 1U);
    EXPECT_EQ(d.Loads[0].Kinds, std::vector<std::uint16_t>{1});
    EXPECT_EQ(d.Loads[0].Records[0].Id, row.Id);
    EXPECT_EQ(d.Loads[0].Records[0].Body, row.Body);
  }
}

// A load's own records: a plain characteristic goes as it is; an EXTL record is replaced by
// the made-up 5150 record whose size counts the EXTL values behind the six fractions.
TEST(TxInputStreamTest, LoadCharacteristicsFoundForTheLoad) {
  struct TRow {
    const TTSModelClass* Class;
    std::uint16_t Id;
  };
  const TRow rows[] = {{&TCLODLoadCharacteristicModel::StaticClass(), 5100},
                       {&TEXTLLoadCharacteristicModel::StaticClass(), 5150}};
  for (const TRow& row : rows) {
    TStreamCase c;
    std::unique_ptr<TTSGenericObject> record = row.Class->Create(&c.Ps, true, c.Load);
    const TTSGenericObject& made = *record;
    c.Ps.GetTSModelListOf(c.Load, *row.Class)->Add(std::move(record));
    const TDecoded d = Decode(c.Write());
    ASSERT_TRUE(d.Complete);
    const TFramed& f = d.Loads[0].Records[0];
    EXPECT_EQ(f.Id, row.Id);
    if (row.Id == 5150) {
      EXPECT_EQ(f.Body.size(), 26U + 4U + 24U + 4U * made.SingleParameters().size());
    } else {
      EXPECT_EQ(static_cast<std::int64_t>(f.Body.size()), made.TxStreamRecordSize(230));
    }
  }
}

// A stream that refuses to take more: the writer fails with the reason at every cut, and
// the case is as before (island numbers, active models, records).
TEST(TxInputStreamTest, AFailedWriteLeavesTheCaseAsItWas) {
  TStreamCase c;
  const std::size_t full = c.Write().size();
  const std::vector<std::int32_t> keys = c.IslandKeys();
  for (std::size_t limit : {std::size_t{0}, std::size_t{3}, std::size_t{400}, full / 2, full - 1}) {
    SCOPED_TRACE(limit);
    TShortStream s(limit);
    std::string error;
    EXPECT_FALSE(c.Ps.TSSolution().WriteTxInputStream(s, 230, true, error));
    EXPECT_NE(error.find("could not be written"), std::string::npos) << error;
    EXPECT_EQ(c.IslandKeys(), keys);
    EXPECT_TRUE(c.LoneExciter->IsActive());
  }
}

// Installs a sequence-value source for the life of the guard.
struct TSourceGuard {
  explicit TSourceGuard(TTSSequenceValuesSource source) { SetTSSequenceValuesSource(std::move(source)); }
  ~TSourceGuard() { SetTSSequenceValuesSource({}); }
  TSourceGuard(const TSourceGuard&) = delete;
  TSourceGuard& operator=(const TSourceGuard&) = delete;
};

// The case's events block after adding a fault event (none for a null text).
Bytes AddFault(TStreamCase& c, const char* text, TBus* bus) {
  if (text == nullptr) return {0, 0, 0, 0, 0, 0};
  TTSEventAct act;
  std::string warning;
  EXPECT_TRUE(ParseTSEventText(text, &TBus::StaticClass(), warning, act)) << warning;
  auto event = std::make_unique<TTSEventObject>(&c.Ps.TSSolution().Events(), act.SubOption, act.SubCode, act.Action,
                                                bus, 1.0);
  for (int i = 1; i <= 3; ++i) event->SetValue(i, act.Values[i - 1]);
  EXPECT_TRUE(c.Ps.TSSolution().Events().InsertSorted(event));
  TKyMemoryStream block;
  EXPECT_TRUE(c.Ps.TSSolution().Events().SaveToStream(block, 230));
  return block.Bytes();
}

// Sequence data go into the stream only for a run with an unbalanced fault, which also asks
// the engine for its sequence network (option 4012): the values the installed source gives,
// each element's only where one of its values is not zero. A branch whose only entry is at
// its from end (a grounded winding there) still writes its eight values.
TEST(TxInputStreamTest, SequenceDataOnlyWithAnUnbalancedFault) {
  struct TRow {
    const char* Fault;  // null: no event
    bool Sequences;
  };
  for (const TRow& row : {TRow{nullptr, false}, TRow{"FAULT 3PB SOLID", false}, TRow{"FAULT SLG SOLID", true},
                          TRow{"FAULT DLG IMPEDANCE 0.01 0.1", true}, TRow{"FAULT LL SOLID", true}}) {
    SCOPED_TRACE(row.Fault != nullptr ? row.Fault : "no event");
    TStreamCase c;
    TBus* bus2 = c.Ps.GetBusByNumber(2);
    const TTRLine* line = c.Ps.FirstBranch();
    int asked = -1;
    TSourceGuard guard([&](TPowerSystem& ps, int sequence, TTSSequenceValues& v) {
      EXPECT_EQ(&ps, &c.Ps);
      asked = sequence;
      v.BusShunts[bus2] = {0.125, -2.0};
      v.SwitchedShunts[c.Ps.GetBusByNumber(3)] = {0, 0};
      v.Gens[c.Gens[3]] = {0.0625, -0.375};
      v.Gens[c.Gens[0]] = {0, 0};
      v.Branches[line] = {0, 0, 0, 0, 0, 0, 0.5, 1.0 / 3.0};
      return true;
    });
    const Bytes events = AddFault(c, row.Fault, bus2);
    const TDecoded d = Decode(c.Write(), events);
    ASSERT_TRUE(d.Complete);
    EXPECT_EQ(d.Events, row.Fault != nullptr ? 1 : 0);
    EXPECT_EQ(d.SequenceOption, row.Sequences ? 1 : 0);
    EXPECT_EQ(asked, row.Sequences ? KyTSSequenceZero : -1);
    ASSERT_EQ(d.Buses.size(), 4U);
    ASSERT_EQ(d.Gens.size(), 4U);
    ASSERT_EQ(d.Branches.size(), 1U);
    using Floats = std::vector<float>;
    for (const TBusRow& b : d.Buses) {
      SCOPED_TRACE(b.Number);
      const bool with = row.Sequences && b.Number == 2;
      EXPECT_EQ(b.Flags2 & 6, with ? 4 : 0);
      EXPECT_EQ(b.Sequence, with ? (Floats{0.125F, -2.0F}) : Floats{});
    }
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const bool with = row.Sequences && i == 3;
      EXPECT_EQ(d.Gens[i].ModelFlags & 128, with ? 128 : 0);
      EXPECT_EQ(d.Gens[i].Sequence, with ? (Floats{0.0625F, -0.375F}) : Floats{});
    }
    // The model records still follow the pair.
    EXPECT_EQ(d.Gens[3].Records.size(), 2U);
    EXPECT_EQ(d.Branches[0].Extra, row.Sequences ? 4 : 0);
    EXPECT_EQ(d.Branches[0].Sequence,
              row.Sequences ? (Floats{0, 0, 0, 0, 0, 0, 0.5F, static_cast<float>(1.0 / 3.0)}) : Floats{});
  }
}

// Without a source the stream carries the buses' stored shunt fault data alone: no stored
// generator or branch data, which are not the admittances the engine reads.
TEST(TxInputStreamTest, WithoutTheFaultAnalysisOnlyTheBusShuntDataGo) {
  TStreamCase c;
  TBus* bus2 = c.Ps.GetBusByNumber(2);
  bus2->SetFaultLoadData(0.5F, 0.25F, 0.125F, -2.0F);  // G2, B2, G0, B0
  TGenSC sc = TGenSC::DefaultsOf(*c.Gens[3]);
  sc.SeqR[2] = 0.0625;
  sc.SeqX[2] = 0.375;
  c.Gens[3]->SetFaultRecord(sc);
  TTRLineSequenceData seq;
  seq.R0 = 0.25;
  seq.X0 = 0.75;
  c.Ps.FirstBranch()->SetSequenceData(seq);
  const Bytes events = AddFault(c, "FAULT SLG SOLID", bus2);
  const TDecoded d = Decode(c.Write(), events);
  ASSERT_TRUE(d.Complete);
  EXPECT_EQ(d.SequenceOption, 1);
  for (const TBusRow& b : d.Buses)
    EXPECT_EQ(b.Sequence, b.Number == 2 ? (std::vector<float>{0.125F, -2.0F}) : std::vector<float>{});
  for (const TGenRow& g : d.Gens) EXPECT_EQ(g.ModelFlags & 128, 0);
  EXPECT_EQ(d.Branches[0].Extra, 0);
}

// The stream of a case, decoded (not complete when the writer failed).
TDecoded WriteAndDecode(TPowerSystem& ps) {
  TKyMemoryStream s;
  std::string error;
  if (!ps.TSSolution().WriteTxInputStream(s, 230, false, error)) {
    ADD_FAILURE() << error;
    return {};
  }
  return Decode(s.Bytes());
}

// A modelled generator with three active other models writes the count 3 and the three in
// list order; one not active is left out of the count and the records.
TEST(TxInputStreamTest, ActiveOtherModelsFollowTheirCount) {
  TStreamCase c;
  std::vector<std::uint16_t> expected = {static_cast<std::uint16_t>(TGENROUMachineModel::StaticClass().KyModelID()),
                                         static_cast<std::uint16_t>(c.LoneExciter->KyModelID())};
  for (const int id : {1805, 1815, 1900, 1920}) {
    const TTSModelClass* cls = OtherModelClassOfId(id);
    ASSERT_NE(cls, nullptr) << id;
    TTSGenericObject* made = c.AddModel(*cls, c.Gens[3]);
    if (id == 1920)
      made->SetActive(false);
    else
      expected.push_back(static_cast<std::uint16_t>(id));
  }
  ASSERT_EQ(c.Gens[3]->TSModels().Others.CountActiveExclusive(), 3);
  const TDecoded d = WriteAndDecode(c.Ps);
  ASSERT_TRUE(d.Complete);
  ASSERT_EQ(d.Gens.size(), 4U);
  EXPECT_EQ(d.Gens[3].ModelFlags, 3 | 32);
  EXPECT_EQ(d.Gens[3].Records, expected);
}

// A branch's optional values: one Present bit each, in bit order; transformer data sets the
// extra bit and adds the magnetizing pair.
TEST(TxInputStreamTest, BranchPresentBitsFollowItsValues) {
  struct TRow {
    const char* What;
    void (*Edit)(TTRLine&);
    std::uint8_t Present, Extra;
  };
  const TRow rows[] = {
      {"plain line", [](TTRLine&) {}, 0, 0},
      {"line G", [](TTRLine& l) { l.SetG(0.01); }, 1, 0},
      // A tap other than 1 makes the branch a transformer.
      {"tap and phase", [](TTRLine& l) { l.SetTap(1.05); l.SetPhase(10); }, 32 | 64, 1},
      {"bypassed series capacitor", [](TTRLine& l) { l.SetNotBypassed(false); }, 128, 0},
      {"transformer", [](TTRLine& l) { l.SetIsTransformer(true); }, 0, 1},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    TOPFSystem ps("Branch");
    RegisterStabilityRecords();
    TTRLine* line = test::AddTestLine(ps, test::AddTestBus(ps, 1), test::AddTestBus(ps, 2), 0.1);
    row.Edit(*line);
    const TDecoded d = WriteAndDecode(ps);
    ASSERT_TRUE(d.Complete);
    ASSERT_EQ(d.Branches.size(), 1U);
    EXPECT_EQ(d.Branches[0].Present, row.Present);
    EXPECT_EQ(d.Branches[0].Extra, row.Extra);
  }
}

// A DC line with an active model: its record, the model flag and the "always" flag, the
// set point at the rectifier, tap offsets 1, the firing angle in radians, then its model.
TEST(TxInputStreamTest, DCLineRecordCarriesItsModel) {
  TOPFSystem ps("DC");
  RegisterStabilityRecords();
  TDCLine* line = test::AddTestDCLine(ps, test::AddTestBus(ps, 1), test::AddTestBus(ps, 2));
  line->SetAlpha(0.25);
  std::unique_ptr<TTSGenericObject> model = TBPADDCLineModel::StaticClass().Create(&ps, true, line);
  const auto modelId = static_cast<std::uint16_t>(model->KyModelID());
  line->TSModels().Add(std::move(model));
  const TDecoded d = WriteAndDecode(ps);
  ASSERT_TRUE(d.Complete);
  ASSERT_EQ(d.DCLines.size(), 1U);
  const TDCRow& row = d.DCLines[0];
  EXPECT_EQ(row.Rectifier, 1);
  EXPECT_EQ(row.Inverter, 2);
  EXPECT_EQ(row.ModelFlags, line->GetSetpointAtRectifier() ? 5 : 7);
  EXPECT_EQ(row.TapOffsets[0], 1);
  EXPECT_EQ(row.TapOffsets[1], 1);
  EXPECT_EQ(row.Alpha, 0.25);
  EXPECT_EQ(row.Record, modelId);
}

// Multi-terminal DC records: in service or not, their number, and per converter whether its
// bus is connected, the bus number (0 without one) and its P and Q in per unit.
TEST(TxInputStreamTest, MultiTerminalRecordsListTheirConverters) {
  TStreamCase c;
  TMultiTerminalDC* open = test::AddRecord(c.Ps, KyMTDCModePower, 2, 7);
  open->SetStatusValue(0);
  TMTDCConverter* rectifier =
      test::AddConverter(*open, test::ConverterData(c.Ps.GetBusByNumber(2), KyMTDCRectifier, 100));
  rectifier->SetPQ(1.25, 0.5);
  test::AddConverter(*open, test::ConverterData(c.Ps.GetBusByNumber(4), KyMTDCInverter, 50))->SetPQ(-1.2, 0.25);
  test::AddConverter(*open, test::ConverterData(nullptr, KyMTDCInverter, 0));
  test::AddRecord(c.Ps, KyMTDCModePower, 3, 8);
  const TDecoded d = Decode(c.Write());
  ASSERT_TRUE(d.Complete);
  ASSERT_EQ(d.MTDC.size(), 2U);
  EXPECT_EQ(d.MTDC[0].Flags, 0);
  EXPECT_EQ(d.MTDC[0].Number, 7);
  ASSERT_EQ(d.MTDC[0].Converters.size(), 3U);
  EXPECT_EQ(d.MTDC[0].Converters[0].Flags, 1);
  EXPECT_EQ(d.MTDC[0].Converters[0].Bus, 2);
  EXPECT_EQ(d.MTDC[0].Converters[0].P, 1.25F);
  EXPECT_EQ(d.MTDC[0].Converters[0].Q, 0.5F);
  EXPECT_EQ(d.MTDC[0].Converters[1].Bus, 4);
  EXPECT_EQ(d.MTDC[0].Converters[1].P, -1.2F);
  // A converter without a bus: not connected, bus 0.
  EXPECT_EQ(d.MTDC[0].Converters[2].Flags, 0);
  EXPECT_EQ(d.MTDC[0].Converters[2].Bus, 0);
  EXPECT_EQ(d.MTDC[1].Flags, 1);
  EXPECT_EQ(d.MTDC[1].Number, 8);
  EXPECT_TRUE(d.MTDC[1].Converters.empty());
}

// The engine reads a stream the case wrote, every byte of it: buses, areas, zones, islands
// and the generators with their model records, each consumed to its size.
// Writes the case's stream (initialise only) into s and reads it into the engine.
bool ReadIntoEngine(TStreamCase& c, TKyMemoryStream& s, TTxSolutionObject& engine) {
  std::string error;
  EXPECT_TRUE(c.Ps.TSSolution().WriteTxInputStream(s, 230, true, error)) << error;
  s.SetPosition(0);
  int status = -1;
  return engine.ReadTxInputStream(s, status);
}

TEST(TxInputStreamTest, TheEngineReadsTheStreamToItsEnd) {
  for (bool withDevices : {false, true}) {
    SCOPED_TRACE(withDevices);
    TStreamCase c(withDevices);
    TKyMemoryStream s;
    TTxSolutionObject engine(nullptr);
    const bool read = ReadIntoEngine(c, s, engine);
    const std::string last = engine.Messages().empty() ? std::string() : engine.Messages().back();
    TTxPowerSystem& ps = engine.PowerSystemOf();
    for (const std::string& m : engine.Messages()) EXPECT_EQ(m.find("bytes of a record"), std::string::npos) << m;
    EXPECT_EQ(ps.Generators.Count(), withDevices ? 4 : 0);
    // The generic exciters are read as the engine's generic exciter: nothing is skipped.
    EXPECT_TRUE(engine.Messages().empty()) << last;
    ASSERT_TRUE(read) << last;
    EXPECT_EQ(s.Position(), s.Size());
    EXPECT_TRUE(engine.InitializeOnly);
    EXPECT_EQ(ps.Options.NetworkMethod, 1);
    ASSERT_EQ(ps.Buses.Count(), 4);
    if (withDevices) continue;
    ASSERT_EQ(ps.Islands.Count(), 4);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(ps.Islands.ByIndex(i)->Number, i);
    for (int n = 1; n <= 4; ++n) {
      const TTxBusObject* bus = ps.Buses.FindBus(n);
      ASSERT_NE(bus, nullptr);
      EXPECT_NE(bus->Island, nullptr);
    }
  }
}

// The switched shunts go in a section of their own, each with its state and the admittance
// it has when closed (the bus's shunt holds only the closed one); the engine reads them to
// the stream's end and finds each at its bus by its ID.
TEST(TxInputStreamTest, SwitchedShuntsCarryTheirStateAndAdmittanceToTheEngine) {
  TStreamCase c;
  TBus* bus = c.Ps.GetBusByNumber(2);
  const std::array<float, 10> mvar{};
  const std::array<std::int16_t, 10> steps{};
  for (const auto& [id, closed, b] : {std::tuple{"1", true, 0.25F}, std::tuple{"2", false, -0.125F}})
    TSwitchedShuntList(*bus).AddShunt(new TSwitchedSHunt(bus, bus, closed ? 1 : 0, KySSModeFixed, 0, 1.1F, 0.9F, b,
                                                         mvar, steps, false, id, KySSRegulatesVolt, 0.03125F, 0, 0));
  const TDecoded d = Decode(c.Write());
  ASSERT_TRUE(d.Complete);
  ASSERT_TRUE(d.ShuntSection);
  ASSERT_EQ(d.Shunts.size(), 2U);
  EXPECT_EQ(d.Shunts[0].Flags, 1);
  EXPECT_EQ(d.Shunts[1].Flags, 0);
  for (const TShuntRow& row : d.Shunts) {
    EXPECT_EQ(row.Bus, 2);
    EXPECT_EQ(row.G, 0.03125F);
  }
  EXPECT_EQ(d.Shunts[0].B, 0.25F);
  EXPECT_EQ(d.Shunts[1].B, -0.125F);

  TKyMemoryStream s;
  TTxSolutionObject engine(nullptr);
  ASSERT_TRUE(ReadIntoEngine(c, s, engine));
  EXPECT_EQ(s.Position(), s.Size());
  TTxPowerSystem& ps = engine.PowerSystemOf();
  ASSERT_EQ(ps.SwitchedShunts.size(), 2U);
  const TTxSwitchedShuntObject* second = ps.FindSwitchedShunt(2, " 2");
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->GetEnabled());
  EXPECT_EQ(second->B, -0.125);
  EXPECT_EQ(second->Bus, ps.BusByNumber(2));
  EXPECT_EQ(ps.FindSwitchedShunt(2, "1"), ps.SwitchedShunts[0].get());
  EXPECT_EQ(ps.FindSwitchedShunt(3, "1"), nullptr);
}

// The compensator, the limiters and the load controller the case writes are read by the
// engine to their sizes, the last of each family kept, with the parameters the case holds.
TEST(TxInputStreamTest, TheEngineKeepsTheOtherModelsOfTheCase) {
  TStreamCase c;
  TTSGenericObject* comp = nullptr;
  for (const int id : {1805, 1860, 1890, 1900, 1920}) {
    const TTSModelClass* cls = OtherModelClassOfId(id);
    ASSERT_NE(cls, nullptr) << id;
    TTSGenericObject* made = c.AddModel(*cls, c.Gens[3]);
    if (id == 1805) comp = made;
  }
  comp->SetParameterValue(1, 0.125);
  TKyMemoryStream s;
  TTxSolutionObject engine(nullptr);
  ASSERT_TRUE(ReadIntoEngine(c, s, engine));
  EXPECT_EQ(s.Position(), s.Size());
  for (const std::string& m : engine.Messages()) {
    EXPECT_EQ(m.find("bytes of a record"), std::string::npos) << m;
    EXPECT_EQ(m.find("compensator"), std::string::npos) << m;
    EXPECT_EQ(m.find("limiter"), std::string::npos) << m;
  }
  TTxGenObject* gen = nullptr;
  for (int i = 1; i <= engine.PowerSystemOf().Generators.Count(); ++i)
    if (engine.PowerSystemOf().Generators.ByIndex(i)->Compensator() != nullptr)
      gen = engine.PowerSystemOf().Generators.ByIndex(i);
  ASSERT_NE(gen, nullptr);
  const auto* kept = dynamic_cast<const TTxGenOther_Comp*>(gen->Compensator());
  ASSERT_NE(kept, nullptr);
  EXPECT_DOUBLE_EQ(kept->Zc.Im, 0.125);
  EXPECT_EQ(gen->Model(TTxGenModelPlace::UnderExcitationLimiter)->ModelName(), "MNLEX2");
  EXPECT_EQ(gen->Model(TTxGenModelPlace::OverExcitationLimiter)->ModelName(), "OEL1");
  EXPECT_EQ(gen->Model(TTxGenModelPlace::TurbineLoadController)->ModelName(), "LCFB1");
}

}  // namespace tx_input_stream_test
}  // namespace ky
