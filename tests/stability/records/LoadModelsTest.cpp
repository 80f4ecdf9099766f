// The load characteristic model records: the class sheet, the motor data, the case file's
// block of records with its owners, and damaged blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "stability/records/RelayModels.h"
#include "stability/records/LoadModels.h"
#include "stability/records/StabilityRecords.h"
#include "stability/records/TSSolution.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace load_models_test {

using Bytes = std::vector<std::uint8_t>;

// A case of bus 1 with load "1" (and, when asked, bus 2 without loads).
struct TLoadCase {
  TOPFSystem Ps{"Loads"};
  TBus* Bus1;
  TBusLoad* Load;
  explicit TLoadCase(bool withLoad = true) {
    RegisterStabilityRecords();
    Bus1 = test::AddTestBus(Ps, 1);
    test::AddTestBus(Ps, 2);
    Load = withLoad ? Bus1->AddLoad(new TBusLoad("1", 1, Bus1, 1, 1, 1, 0.5F, 0, 0, 0, 0, 1.0F, 1.0F), false)
                    : nullptr;
  }
  TTSGenericObject& Add(const TTSModelClass& cls, TKyObject* owner) {
    std::unique_ptr<TTSGenericObject> record = cls.Create(&Ps, true, owner);
    TTSGenericObject& made = *record;
    Ps.GetTSModelListOf(owner, cls)->Add(std::move(record));
    return made;
  }
  Bytes Block(int version) const {
    TKyMemoryStream s;
    std::string error;
    EXPECT_TRUE(WriteLoadCharacteristicModelsToCase(s, version, Ps, error)) << error;
    return Bytes(s.Memory(), s.Memory() + s.Size());
  }
  // Reads a block and attaches it; false with the reason.
  bool Read(const Bytes& bytes, int version, std::string& error) {
    TKyMemoryStream s(bytes);
    TTSLoadCharacteristicBlock block;
    if (!ReadLoadCharacteristicModelsFromCase(s, version, Ps, block, error)) return false;
    EXPECT_EQ(s.Position(), s.Size());
    ApplyLoadCharacteristicModels(Ps, block);
    return true;
  }
  std::vector<TTSGenericObject*> Records() const {
    std::vector<TTSGenericObject*> list;
    Ps.GetTSModelRecords(TTSGenericLoadCharacteristicModel::StaticClass(), list);
    return list;
  }
};

// The class sheet: counts, defaults in record order and the headers the edge cases name.
TEST(LoadModelsTest, ClassesAnswerTheirSheet) {
  struct TSheetCase {
    const TTSModelClass* Cls;
    const char* Type;
    int Id;
    int Integers;
    int Singles;
  };
  const TSheetCase cases[] = {
      {&TCIM5LoadCharacteristicModel::StaticClass(), "CIM5", 5015, 1, 19},
      {&TCIM6LoadCharacteristicModel::StaticClass(), "CIM6", 5020, 1, 23},
      {&TCIMWLoadCharacteristicModel::StaticClass(), "CIMW", 5025, 1, 21},
      {&TCLODLoadCharacteristicModel::StaticClass(), "CLOD", 5100, 0, 8},
      {&TEXTLLoadCharacteristicModel::StaticClass(), "EXTL", 5150, 0, 6},
      {&TIEELLoadCharacteristicModel::StaticClass(), "IEEL", 5200, 0, 14},
      {&TLDFRLoadCharacteristicModel::StaticClass(), "LDFR", 5250, 0, 4},
      {&TKyDLightLoadCharacteristicModel::StaticClass(), "DLIGHT", 5260, 0, 4},
      {&TGEWSCCLoadCharacteristicModel::StaticClass(), "WSCC", 5300, 0, 11},
      {&TMOTORWLoadCharacteristicModel::StaticClass(), "MOTORW", 5320, 0, 15},
      {&TBPATypeLA::StaticClass(), "BPA_Type_LA", 5400, 0, 10},
      {&TBPATypeLB::StaticClass(), "BPA_Type_LB", 5410, 0, 8},
      {&TBPAInductionMotorModelI::StaticClass(), "BPA_Induction_MotorI", 5420, 0, 13},
      {&TBPAInductionMotorModelL::StaticClass(), "BPA_Induction_MotorL", 5421, 1, 15},
  };
  std::vector<const TTSModelClass*> offered;
  ListLoadCharacteristicModelClasses(offered);
  ASSERT_EQ(offered.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const TSheetCase& c = cases[i];
    SCOPED_TRACE(c.Type);
    EXPECT_EQ(offered[i], c.Cls);
    EXPECT_EQ(c.Cls->ModelType(), c.Type);
    EXPECT_EQ(c.Cls->KyModelID(), c.Id);
    EXPECT_EQ(LoadCharacteristicClassOfId(c.Id), c.Cls);
    EXPECT_EQ(c.Cls->NumberOfIntegerParameters(), c.Integers);
    EXPECT_EQ(c.Cls->NumberOfSingleParameters(), c.Singles);
    EXPECT_EQ(c.Cls->ModelKindName(), "Load Characteristic");
    for (int k = 1; k <= c.Integers + c.Singles; ++k) {
      int sub = 0;
      int count = 0;
      const std::uint16_t field = c.Cls->ParameterByIndex(k, false, sub);
      EXPECT_EQ(c.Cls->HasParameter(field, sub, count), k) << k;
    }
  }
  // CIM is made for its id but not offered.
  EXPECT_EQ(LoadCharacteristicClassOfId(5010)->ModelType(), "CIM");
  EXPECT_EQ(LoadCharacteristicClassOfId(5011), nullptr);
  // CIM6 writes E (index 22) before C0 (index 23); WSCC 10 and 11 are lpd and lqd.
  const TTSModelClass& cim6 = TCIM6LoadCharacteristicModel::StaticClass();
  EXPECT_EQ(cim6.ParameterName(22), "E");
  EXPECT_EQ(cim6.ParameterName(23), "C0");
  EXPECT_EQ(cim6.ParameterName(17), "Ti(cycles)");
  EXPECT_EQ(TGEWSCCLoadCharacteristicModel::StaticClass().ParameterName(10), "lpd");
  EXPECT_EQ(TGEWSCCLoadCharacteristicModel::StaticClass().ParameterName(11), "lqd");
  // The induction motor records describe their drop-out voltage and delay as they stand.
  for (const TTSModelClass* cls : {&TCIM5LoadCharacteristicModel::StaticClass(), &cim6,
                                   &TCIMWLoadCharacteristicModel::StaticClass()}) {
    EXPECT_EQ(cls->ParameterDescription(16), "Per unit voltage for droping induction motor (after delay Ti")
        << cls->ModelType();
    EXPECT_EQ(cls->ParameterDescription(17), "Time delay for dropping induction motor, cycles") << cls->ModelType();
  }
  EXPECT_TRUE(TLDFRLoadCharacteristicModel::StaticClass().CanBeActiveWithOthers());
  EXPECT_TRUE(TMOTORWLoadCharacteristicModel::StaticClass().CanBeActiveWithOthers());
  EXPECT_FALSE(TCLODLoadCharacteristicModel::StaticClass().CanBeActiveWithOthers());

  TLoadCase c;
  const TTSGenericObject& cim6Record = c.Add(cim6, c.Load);
  const float cim6Defaults[] = {1, 0.012F, 0.06F, 4, 0.03F, 0.04F, 0.01F, 0.04F, 0, 0, 0, 0,
                                0, 1.25F, 1, 0.6F, 30, 0, 1, 0, 0, 0, 0, 0};
  for (int k = 1; k <= 24; ++k) EXPECT_EQ(cim6Record.GetParameterValue(k), cim6Defaults[k - 1]) << k;
  const TTSGenericObject& wscc = c.Add(TGEWSCCLoadCharacteristicModel::StaticClass(), c.Load);
  EXPECT_EQ(wscc.GetParameterValue(3), 1.0);  // q1
  EXPECT_EQ(wscc.GetParameterValue(4), 1.0);  // p2
}

// Classification and the motor data: CLOD by its motor shares, MOTORW's default circuit
// (single cage), a CIM record's own values, and a MOTORW whose circuit has no finite answer.
TEST(LoadModelsTest, MotorAnswers) {
  TLoadCase c;
  auto& clod = static_cast<TTSLoadCharacteristicRecord&>(c.Add(TCLODLoadCharacteristicModel::StaticClass(), c.Load));
  clod.SetParameterValue(1, 0);
  clod.SetParameterValue(2, 0);
  EXPECT_FALSE(clod.HasMotorPart());
  clod.SetParameterValue(1, 0.1);
  EXPECT_TRUE(clod.HasMotorPart());
  EXPECT_FALSE(clod.IsMotorModel());
  TTSInductionMotorData data;
  data.Ra = 7;
  EXPECT_FALSE(clod.GetInductionMotorData(data));
  EXPECT_EQ(data.MotorType, 1);
  EXPECT_EQ(data.LoadScalar, 1);
  EXPECT_EQ(data.Ra, 0);

  auto& motorw = static_cast<TMOTORWLoadCharacteristicModel&>(
      c.Add(TMOTORWLoadCharacteristicModel::StaticClass(), c.Bus1));
  ASSERT_TRUE(motorw.GetInductionMotorData(data));
  EXPECT_NEAR(data.Xa, 0.12, 1e-6);
  EXPECT_NEAR(data.Xm, 3.08, 1e-6);
  EXPECT_NEAR(data.X1, 1 / (1 / 0.03 - 1 / 3.08), 1e-6);
  EXPECT_NEAR(data.X1, 0.030295, 1e-6);
  EXPECT_EQ(data.R2, 0);
  EXPECT_EQ(data.X2, 0);
  EXPECT_TRUE(motorw.IsMotorModel());
  // Double cage (Lpp 0.1): finite second-cage values.
  motorw.SetParameterValue(12, 0.1);
  ASSERT_TRUE(motorw.GetInductionMotorData(data));
  EXPECT_NEAR(data.Xa, 0.08, 1e-6);
  EXPECT_GT(data.X2, 0);
  EXPECT_GT(data.R2, 0);
  // Tpo 0: no finite circuit.
  motorw.SetParameterValue(5, 0);
  EXPECT_FALSE(motorw.GetInductionMotorData(data));
  EXPECT_TRUE(std::isfinite(data.R1));
  // A GE record without position 12 gives Lpp the value of Lp.
  motorw.SetParameterValue(3, 0.2);
  motorw.GEDYD_SetMissingParameterDefault(12);
  EXPECT_EQ(motorw.GetParameterValue(12), 0.2F);

  auto& cim5 = static_cast<TTSLoadCharacteristicRecord&>(
      c.Add(TCIM5LoadCharacteristicModel::StaticClass(), c.Load));
  ASSERT_TRUE(cim5.GetInductionMotorData(data));
  EXPECT_EQ(data.D, 1);
  EXPECT_EQ(data.E, 2.0F);
  EXPECT_EQ(data.LoadScalar, 1.25F);
  EXPECT_EQ(data.Xm, 4);
}

// One active model per list: an active CLOD and an active MOTORW both stay (MOTORW may
// coexist); of two active plain characteristics the second is made not active and logged.
TEST(LoadModelsTest, OneActiveCharacteristicBesideMotors) {
  TLoadCase c;
  TTSGenericObject& clod = c.Add(TCLODLoadCharacteristicModel::StaticClass(), c.Load);
  TTSGenericObject& motor = c.Add(TMOTORWLoadCharacteristicModel::StaticClass(), c.Load);
  TTSGenericObjectList& list = c.Load->TSLoadModels().Characteristics;
  list.EnforceOneActive(true, nullptr);
  EXPECT_TRUE(clod.IsActive());
  EXPECT_TRUE(motor.IsActive());
  TTSGenericObject& extl = c.Add(TEXTLLoadCharacteristicModel::StaticClass(), c.Load);
  extl.SetActive(true);
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  list.EnforceOneActive(true, nullptr);
  SetKyLogSink(previous);
  EXPECT_TRUE(clod.IsActive());
  EXPECT_TRUE(motor.IsActive());
  EXPECT_FALSE(extl.IsActive());
  EXPECT_EQ(log.Count("Disconnecting"), 1);
}

// The owner part of a record on load "1" at bus 1: before 214 a length byte and 2
// characters; from 214 a 16-bit length, and the owner block after the header.
TEST(LoadModelsTest, OwnerPartsAt213And214MatchHandBuiltBytes) {
  TLoadCase c;
  c.Add(TLDFRLoadCharacteristicModel::StaticClass(), c.Load);
  for (const int version : {213, 214}) {
    SCOPED_TRACE(version);
    // The load's ID as the case keeps it: "1 ".
    Bytes body = {1, 0, 1, 0, 0, 0};  // kind 1, bus 1
    if (version < 214) body.insert(body.end(), {2, '1', ' '});
    else body.insert(body.end(), {2, 0, '1', ' '});
    body.insert(body.end(), {1, 0});  // active
    if (version >= 214) body.insert(body.end(), {1, 0, 0, 0, 2, 0, '1', ' ', 0, 0});
    body.insert(body.end(), {0, 0, 0, 0, 4, 0, 0, 0});  // NI 0, NS 4
    body.insert(body.end(), 16, 0);                     // four zero singles
    Bytes expected = {1, 0, 0, 0, 0x82, 0x14, static_cast<std::uint8_t>(body.size()), 0};
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(c.Block(version), expected);

    TLoadCase target;
    std::string error;
    ASSERT_TRUE(target.Read(expected, version, error)) << error;
    ASSERT_EQ(target.Load->TSLoadModels().Characteristics.GetCount(), 1);
    EXPECT_EQ(target.Block(version), expected);
  }
}

// A record on zone 1: owner kind 4 and the zone number without an ID; from 214 the zone
// number again with an empty ID after the header.
TEST(LoadModelsTest, ZoneOwnerPartMatchesHandBuiltBytes) {
  TLoadCase c;
  TZone* zone = c.Ps.GetZoneByNumber(1);
  ASSERT_NE(zone, nullptr);
  c.Add(TLDFRLoadCharacteristicModel::StaticClass(), zone);
  for (const int version : {213, 214}) {
    SCOPED_TRACE(version);
    Bytes body = {4, 0, 1, 0, 0, 0, 1, 0};  // kind 4, zone 1, active
    if (version >= 214) body.insert(body.end(), {1, 0, 0, 0, 0, 0, 0, 0});
    body.insert(body.end(), {0, 0, 0, 0, 4, 0, 0, 0});
    body.insert(body.end(), 16, 0);
    Bytes expected = {1, 0, 0, 0, 0x82, 0x14, static_cast<std::uint8_t>(body.size()), 0};
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(c.Block(version), expected);
    TLoadCase target;
    std::string error;
    ASSERT_TRUE(target.Read(expected, version, error)) << error;
    EXPECT_NE(target.Ps.GetZoneByNumber(1)->TSLoadModels().Characteristics.FindByModelType("LDFR"), nullptr);
  }
}

// Records of every owner kind read back to their owners at every version of the block; an
// unknown id between two known records is skipped exactly; N = 0 reads nothing more.
TEST(LoadModelsTest, BlockReadsBackToItsOwners) {
  TLoadCase source;
  TTSGenericObject& clod = source.Add(TCLODLoadCharacteristicModel::StaticClass(), source.Load);
  clod.SetParameterValue(3, 12.5);
  clod.SetActive(false);
  source.Add(TCIM6LoadCharacteristicModel::StaticClass(), source.Bus1).SetParameterValue(1, 2);
  source.Add(TEXTLLoadCharacteristicModel::StaticClass(), nullptr).SetParameterValue(6, 0.7);
  for (const int version : {208, 213, 214, 229, 230}) {
    SCOPED_TRACE(version);
    const Bytes bytes = source.Block(version);
    TLoadCase target;
    std::string error;
    ASSERT_TRUE(target.Read(bytes, version, error)) << error;
    const TTSGenericObject* back = target.Load->TSLoadModels().Characteristics.FindByModelType("CLOD");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetParameterValue(3), 12.5);
    EXPECT_FALSE(back->IsActive());
    ASSERT_NE(target.Bus1->TSLoadModels().Characteristics.FindByModelType("CIM6"), nullptr);
    EXPECT_EQ(target.Bus1->TSLoadModels().Characteristics.FindByModelType("CIM6")->GetParameterValue(1), 2);
    ASSERT_NE(target.Ps.SystemTSLoadModels().Characteristics.FindByModelType("EXTL"), nullptr);
    EXPECT_EQ(target.Block(version), bytes);
  }

  // An unknown id between CLOD and CIM6, its owner part (of every kind, in the form of the
  // version) inside its size: the skip ends exactly where CIM6 begins.
  struct TUnknown {
    int Version;
    const char* Kind;
    Bytes Owner;
  };
  const TUnknown unknowns[] = {
      {230, "system", {0, 0}},
      {230, "load", {1, 0, 1, 0, 0, 0, 2, 0, '1', ' '}},
      {213, "load", {1, 0, 1, 0, 0, 0, 2, '1', ' '}},
      {230, "bus", {2, 0, 1, 0, 0, 0}},
      {230, "owner", {3, 0, 1, 0, 0, 0}},
      {213, "zone", {4, 0, 1, 0, 0, 0}},
      {230, "area", {5, 0, 1, 0, 0, 0}},
      {230, "an owner kind no record has", {9, 0, 1, 0, 0, 0}},
  };
  for (const TUnknown& u : unknowns) {
    SCOPED_TRACE(std::string(u.Kind) + " " + std::to_string(u.Version));
    const Bytes bytes = source.Block(u.Version);
    const std::size_t sizeWidth = u.Version < 230 ? 2 : 4;
    std::int32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    ASSERT_EQ(count, 3);
    Bytes unknown = {0x38, 0x18};  // model id 6200
    Bytes body = u.Owner;
    body.insert(body.end(), {1, 0, 9, 9, 9});  // a header and bytes no reader knows
    const auto size = static_cast<std::uint32_t>(body.size());
    for (std::size_t k = 0; k < sizeWidth; ++k) unknown.push_back(static_cast<std::uint8_t>(size >> (8 * k)));
    unknown.insert(unknown.end(), body.begin(), body.end());
    Bytes withUnknown = {4, 0, 0, 0};
    std::size_t at = 4;
    for (int record = 0; record < 3; ++record) {
      std::uint32_t recordSize = 0;
      std::memcpy(&recordSize, bytes.data() + at + 2, sizeWidth);
      const std::size_t end = at + 2 + sizeWidth + recordSize;
      withUnknown.insert(withUnknown.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(end));
      at = end;
      if (record == 0) withUnknown.insert(withUnknown.end(), unknown.begin(), unknown.end());
    }
    ASSERT_EQ(at, bytes.size());
    test::TRecordingLog log;
    IKyLogSink* previous = SetKyLogSink(&log);
    TLoadCase target;
    std::string error;
    EXPECT_TRUE(target.Read(withUnknown, u.Version, error)) << error;
    SetKyLogSink(previous);
    EXPECT_EQ(target.Records().size(), 3U);
    EXPECT_EQ(target.Block(u.Version), bytes);
    EXPECT_TRUE(log.Has("Unknown load characteristic model found with Model ID  6200.  Please contact "
                        "Korvantine for assistance."));
  }

  TLoadCase empty;
  std::string error;
  for (const std::int32_t n : {0, -5}) {
    Bytes none(4);
    std::memcpy(none.data(), &n, 4);
    EXPECT_TRUE(empty.Read(none, 230, error)) << n;
  }
  EXPECT_TRUE(empty.Records().empty());
}

// A record whose load the case lacks goes to the system-wide list, not active, with a line.
TEST(LoadModelsTest, MissingOwnerGoesSystemWideNotActive) {
  TLoadCase source;
  source.Add(TCLODLoadCharacteristicModel::StaticClass(), source.Load);
  TLoadCase target(false);
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  std::string error;
  const bool read = target.Read(source.Block(230), 230, error);
  SetKyLogSink(previous);
  ASSERT_TRUE(read) << error;
  const TTSGenericObject* clod = target.Ps.SystemTSLoadModels().Characteristics.FindByModelType("CLOD");
  ASSERT_NE(clod, nullptr);
  EXPECT_FALSE(clod->IsActive());
  EXPECT_TRUE(log.Has("Load Characteristic: CLOD of load '1' at bus 1: the case has no such element; "
                      "kept in the system-wide list, not active"))
      << (log.lines.empty() ? "" : log.lines.back());
}

// Damaged blocks (cut at every byte, hostile counts and sizes) are refused and attach
// nothing; the section as a whole leaves the case as it was.
TEST(LoadModelsTest, DamagedBlocksAttachNothing) {
  TLoadCase source;
  source.Add(TCLODLoadCharacteristicModel::StaticClass(), source.Load);
  source.Add(TEXTLLoadCharacteristicModel::StaticClass(), source.Bus1);
  const Bytes bytes = source.Block(230);
  TLoadCase target;
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    std::string error;
    EXPECT_FALSE(target.Read(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)), 230, error))
        << cut;
    EXPECT_FALSE(error.empty()) << cut;
  }
  struct THostile {
    const char* Name;
    std::size_t At;
    std::int32_t Value;
  };
  for (const THostile& h : {THostile{"count", 0, 0x7FFFFFFF}, THostile{"size", 6, 0x7FFFFFF0},
                            THostile{"negative size", 6, -8}, THostile{"size one less", 6, -1}}) {
    SCOPED_TRACE(h.Name);
    Bytes damaged = bytes;
    std::int32_t value = h.Value;
    if (std::string(h.Name) == "size one less") {
      std::memcpy(&value, damaged.data() + h.At, 4);
      --value;
    }
    std::memcpy(damaged.data() + h.At, &value, 4);
    std::string error;
    EXPECT_FALSE(target.Read(damaged, 230, error));
  }
  EXPECT_TRUE(target.Records().empty());

  // The whole section: its load block reads, a later part does not: nothing is attached.
  TKyMemoryStream out;
  std::string error;
  ASSERT_TRUE(source.Ps.TSSolution().WriteTSOptions(out, 230, error)) << error;
  Bytes section(out.Memory(), out.Memory() + out.Size());
  section.resize(section.size() - 2);
  TKyMemoryStream in(section);
  EXPECT_FALSE(target.Ps.TSSolution().ReadTSOptions(in, 230, error));
  EXPECT_TRUE(target.Records().empty());
}

// An owner's records counted by model id over both lists: active and not active apart, ids
// beyond the vectors skipped, earlier counts kept.
TEST(LoadModelsTest, OwnerCountsItsLoadModelsByType) {
  TLoadCase c;
  TOwnerObject* owner = c.Ps.Owners().FindOrAddOwner(7, "Seven", false);
  c.Add(TCLODLoadCharacteristicModel::StaticClass(), owner);
  c.Add(TEXTLLoadCharacteristicModel::StaticClass(), owner).SetActive(false);
  TTSGenericObject& relay = c.Add(TDLSHLoadRelayModel::StaticClass(), owner);
  const auto relayId = static_cast<std::size_t>(relay.KyModelID());
  struct TRow {
    std::size_t Length;
    int Clod, ExtlInactive, Relay;  // -1: beyond the vectors
  };
  for (const TRow& row : {TRow{relayId, 1, 1, 1}, TRow{5150, 1, 1, -1}, TRow{5149, 1, -1, -1}}) {
    SCOPED_TRACE(row.Length);
    std::vector<const TTSModelClass*> classes(row.Length, nullptr);
    std::vector<int> active(row.Length, 0), inactive(row.Length, 0);
    active[5099] = 10;  // counts add up
    owner->CountLoadModelsByType(classes, active, inactive);
    EXPECT_EQ(classes[5099], &TCLODLoadCharacteristicModel::StaticClass());
    EXPECT_EQ(active[5099], 10 + row.Clod);
    EXPECT_EQ(inactive[5099], 0);
    if (row.ExtlInactive > 0) {
      EXPECT_EQ(inactive[5149], 1);
      EXPECT_EQ(active[5149], 0);
    }
    if (row.Relay > 0) {
      EXPECT_EQ(classes[relayId - 1], &TDLSHLoadRelayModel::StaticClass());
      EXPECT_EQ(active[relayId - 1], 1);
    }
    int total = 0;
    for (std::size_t k = 0; k < row.Length; ++k) total += active[k] + inactive[k];
    EXPECT_EQ(total, 10 + row.Clod + std::max(row.ExtlInactive, 0) + std::max(row.Relay, 0));
  }
}

}  // namespace load_models_test
}  // namespace ky
