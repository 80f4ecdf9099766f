// The model bases, the model factory, buses and groups, and the power system's angle
// reference.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "foundation/KyStream.h"
#include "stability/engine/Buses.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/SolutionObject.h"
#include "stability/engine/TxStreamBuilder.h"

namespace ky {
namespace {

using test::TTxStreamBuilder;

// A model of the given number of states and one other output; a bus-device record with
// one single parameter.
class TTestModel : public TTxDynamicBusShuntObject {
 public:
  TTestModel(TTxPowerSystem* ps, TTxGenericObject* owner, int states) : TTxDynamicBusShuntObject(ps, owner) {
    info_ = TTxClassInfo{9001, "TESTMODEL", "", states, 1, [](int i) { return "S" + std::to_string(i); },
                         [](int i) { return i == 1 ? std::string("Out") : std::string(); }, {}};
  }
  const TTxClassInfo& ClassInfo() const override { return info_; }
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxDynamicBusShuntObject::ReadRecord(reader, version);
    Gain = reader.Single("the gain");
    return reader.Ok();
  }
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override {
    TTxDynamicModelObject::Initialize(integrator, messages, attachOnly);
    RegisterOwnStates();
    for (int i = first_; i <= last_; ++i) integrator->SetState(i, 1.0);
    return true;
  }
  int ComputeDerivatives(TKyDVector& dx) override {
    for (int i = first_; i <= last_; ++i) dx.Put(i, 1.0);
    return 0;
  }
  double OtherOutputValue(int index) const override { return index == 1 ? 42.0 : 0.0; }
  TTxEventTimeObject* EventTimer() override { return &timer_; }
  std::int32_t SecondBusNumber() const override { return secondBus_; }
  std::string SecondDeviceId() const override { return secondId_; }

  float Gain = 0.0F;

 private:
  TTxClassInfo info_;
  TTxEventTimeObject timer_;
};

TEST(TxEngineObjectTest, ModelBaseEdgeCases) {
  TTxIntegrationSolutionObject owner;
  TTxIntegrationObject& in = owner.Integrator();
  TTxMessages log;
  TTxBusObject ownerDevice(nullptr, nullptr);
  ownerDevice.SetEnabled(true);
  TTestModel none(nullptr, nullptr, 0);
  TTestModel two(nullptr, &ownerDevice, 2);
  none.SetEnabled(true);
  two.SetEnabled(true);
  none.Initialize(&in, log, false);
  two.Initialize(&in, log, false);

  // No states: an empty range; field 2507 index 1 is its other output only.
  EXPECT_EQ(none.FirstStateIndex(), none.LastStateIndex() + 1);
  EXPECT_TRUE(none.ClassInfo().FieldAvailable(TxFieldStateVariable, 1));
  TTestModel bare(nullptr, nullptr, 0);
  TTxClassInfo noOutputs = bare.ClassInfo();
  noOutputs.NumberOfOtherOutputs = 0;
  EXPECT_FALSE(noOutputs.FieldAvailable(TxFieldStateVariable, 1));
  EXPECT_TRUE(none.Deactivate());
  EXPECT_EQ(in.GetState(1), 1.0) << "deactivating a model of no states touches no state";

  // Outputs: states, then the other outputs.
  EXPECT_EQ(two.FieldValue(TxFieldStateVariable, 3), 42.0);
  EXPECT_EQ(two.FieldValue(TxFieldStateVariable, 0), 0.0);
  EXPECT_EQ(two.FieldValue(TxFieldStateVariable, 1), 1.0);
  EXPECT_EQ(two.ClassInfo().OutputName(2), "S1");
  EXPECT_EQ(two.ClassInfo().OutputName(3), "Out");
  EXPECT_EQ(two.ClassInfo().OutputName(4), "");

  // Limits: at the upper limit LimitValue passes it, LimitValueWithStatus reports it.
  in.LogLimitViolations = true;
  EXPECT_EQ(two.LimitValue("Vr", 1.0, -1.0, 1.0), 1.0);
  EXPECT_TRUE(in.LimitViolations().empty());
  std::uint8_t status = 0;
  EXPECT_EQ(two.LimitValueWithStatus(status, "Vr", 1.0, -1.0, 1.0), 1.0);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(in.LimitViolations().size(), 1u);
  EXPECT_EQ(in.LimitViolations()[0].Text, "Vr");
  EXPECT_EQ(two.LimitValue("Vr", -3.0, -1.0, 1.0), -1.0);
  in.IgnoreLimits = true;
  EXPECT_EQ(two.LimitValue("Vr", -3.0, -1.0, 1.0), -3.0);
  in.IgnoreLimits = false;

  // A disabled owner makes the model inactive: its derivatives are 0 in every stage.
  ownerDevice.SetEnabled(false);
  EXPECT_FALSE(two.IsActive());
  TKyDVector dx = TKyDVector::CreateFilled(in.StateCount());
  in.EvaluateDerivatives(dx, in.States, in.AlgebraicFlags);
  EXPECT_EQ(dx.Get(two.FirstStateIndex()), 0.0);
  ownerDevice.SetEnabled(true);
  in.EvaluateDerivatives(dx, in.States, in.AlgebraicFlags);
  EXPECT_EQ(dx.Get(two.FirstStateIndex()), 1.0);

  // Deactivate: refused while disabled; clears the states once.
  two.SetEnabled(false);
  EXPECT_FALSE(two.Deactivate());
  EXPECT_EQ(in.GetState(two.FirstStateIndex()), 1.0);
  two.SetEnabled(true);
  EXPECT_TRUE(two.Deactivate());
  EXPECT_EQ(in.GetState(two.FirstStateIndex()), 0.0);
  EXPECT_EQ(in.GetState(two.LastStateIndex()), 0.0);

  // The event timer: -1 before it is marked; a second mark does not move it.
  EXPECT_EQ(two.SecondsSinceEventTime(TTxTime{500000, 0}), -1.0);
  two.MarkEventTime(TTxTime{100000, 0});
  two.MarkEventTime(TTxTime{300000, 0});
  EXPECT_DOUBLE_EQ(two.SecondsSinceEventTime(TTxTime{500000, 0}), 0.4);
  EXPECT_EQ(two.LimitStatusTextAt(two.FirstStateIndex()), "");
  EXPECT_EQ(TxFieldName(2845), "From End MW");
}

TEST(TxEngineObjectTest, ModelRecordsAreReadByIdAndSize) {
  RegisterTxEngineModel(9001, [](TTxPowerSystem* ps, TTxGenericObject* owner) {
    return std::make_unique<TTestModel>(ps, owner, 1);
  });
  // The bus-device part of the record at a version.
  auto body = [](int version, bool second) {
    TTxStreamBuilder b;
    b.I16(1).I32(5).TextI16("1 ");
    if (version > 180) {
      b.I16(second ? 1 : 0);
      if (second) b.I32(7).Utf8("G2");
      b.I32(0).I32(1);
    }
    b.Single(2.5F);
    return b.Bytes;
  };
  auto record = [](std::int16_t id, int version, const std::vector<std::uint8_t>& bytes, std::int64_t size) {
    TTxStreamBuilder b;
    b.I16(id);
    if (version < 230)
      b.I16(static_cast<std::int16_t>(size));
    else
      b.I32(static_cast<std::int32_t>(size));
    b.Bytes.insert(b.Bytes.end(), bytes.begin(), bytes.end());
    return b.Bytes;
  };
  struct TRow {
    const char* name;
    int version;
    std::vector<std::uint8_t> bytes;
    bool made;
    bool damaged;
    std::size_t logLines;
  };
  const std::vector<std::uint8_t> b180 = body(180, false);
  const std::vector<std::uint8_t> b181 = body(181, false);
  const std::vector<std::uint8_t> b229 = body(229, true);
  const std::vector<std::uint8_t> b230 = body(230, true);
  std::vector<std::uint8_t> twoUnknown = record(4321, 230, {1, 2, 3}, 3);
  const std::vector<std::uint8_t> again = record(4321, 230, {4, 5, 6}, 3);
  twoUnknown.insert(twoUnknown.end(), again.begin(), again.end());
  const std::vector<TRow> rows = {
      {"version 180 has no bus-device part", 180, record(9001, 180, b180, static_cast<std::int64_t>(b180.size())),
       true, false, 0},
      {"version 181 without a second device still has the counts", 181,
       record(9001, 181, b181, static_cast<std::int64_t>(b181.size())), true, false, 0},
      {"version 229: int16 size, a second device", 229,
       record(9001, 229, b229, static_cast<std::int64_t>(b229.size())), true, false, 0},
      {"version 230: int32 size", 230, record(9001, 230, b230, static_cast<std::int64_t>(b230.size())), true, false,
       0},
      {"size 0 reads by layout", 230, record(9001, 230, b230, 0), true, false, 0},
      {"a size larger than the layout resynchronises", 230,
       record(9001, 230, [&] { auto v = b230; v.push_back(0); return v; }(), static_cast<std::int64_t>(b230.size()) + 1),
       false, false, 1},
      {"a size smaller than the layout resynchronises", 230,
       [&] {
         auto v = record(9001, 230, b230, static_cast<std::int64_t>(b230.size()) - 4);
         v.resize(v.size() - 4);
         return v;
       }(),
       false, false, 1},
      {"an unknown id is skipped by its size", 230, twoUnknown, false, false, 1},
      {"a size beyond the stream", 230, record(9001, 230, b230, 1000), false, true, 0},
      {"a negative size", 229, record(9001, 229, b229, -2), false, true, 0},
      {"an unknown id without a size", 230, record(4321, 230, {}, 0), false, true, 0},
  };
  for (const TRow& r : rows) {
    TKyMemoryStream s;
    s.Write(r.bytes.data(), r.bytes.size());
    s.SetPosition(0);
    TTxReader reader(s);
    TTxMessages log;
    std::unique_ptr<TTxDynamicModelObject> model;
    while (reader.Ok() && reader.Left() > 0) {
      auto m = ReadTxModelRecord(reader, r.version, nullptr, nullptr, log);
      if (m) model = std::move(m);
    }
    EXPECT_EQ(model != nullptr, r.made) << r.name;
    EXPECT_EQ(reader.Failed(), r.damaged) << r.name;
    EXPECT_EQ(log.size(), r.logLines) << r.name;
    if (!r.damaged) {
      EXPECT_EQ(s.Position(), s.Size()) << r.name << ": every record consumed";
    }
    if (model) {
      auto* t = static_cast<TTestModel*>(model.get());
      EXPECT_EQ(t->Gain, 2.5F) << r.name;
      EXPECT_EQ(t->OwnerBusNumber, 5);
      EXPECT_EQ(t->OwnerId, "1 ");
      EXPECT_EQ(t->SecondBusNumber(), r.version >= 229 ? 7 : 0) << r.name;
      EXPECT_EQ(t->SecondDeviceId(), r.version >= 229 ? "G2" : "") << r.name;
    }
  }
  UnregisterTxEngineModel(9001);
}

TEST(TxEngineObjectTest, ModelIdsFallInTheirFamilies) {
  struct TRow {
    std::int16_t id;
    TTxModelFamily family;
  };
  const TRow rows[] = {
      {1000, TTxModelFamily::Machine},   {1005, TTxModelFamily::Machine},
      {1091, TTxModelFamily::Machine},   {1092, TTxModelFamily::None},
      {1001, TTxModelFamily::None},      {1310, TTxModelFamily::StaticVarCompensator},
      {1820, TTxModelFamily::Compensator}, {1855, TTxModelFamily::UnderExcitationLimiter},
      {1900, TTxModelFamily::OverExcitationLimiter}, {1920, TTxModelFamily::TurbineLoadController},
      {2979, TTxModelFamily::Exciter},   {3001, TTxModelFamily::None},
      {3946, TTxModelFamily::Governor},  {4360, TTxModelFamily::Stabilizer},
      {5100, TTxModelFamily::LoadModel}, {5422, TTxModelFamily::None},
      {7010, TTxModelFamily::DCLineModel}, {TxIdBus, TTxModelFamily::None},
  };
  for (const TRow& r : rows) EXPECT_EQ(TxModelFamilyOfId(r.id), r.family) << r.id;
  TTxBusObject bus(nullptr, nullptr);
  EXPECT_EQ(bus.ModelID(), 100);
  EXPECT_EQ(bus.ModelName(), "TXBusObject");
  const TTxClassInfo& freq = TTxBusFreqMeasModel::Class();
  EXPECT_EQ(freq.ModelID, 110);
  EXPECT_EQ(freq.Family(), "Bus Frequency");
  EXPECT_EQ(freq.StateNameAt(0), "Frequency");
  EXPECT_TRUE(freq.FieldAvailable(TxFieldStateVariable, 1));
  EXPECT_FALSE(freq.FieldAvailable(TxFieldStateVariable, 2));
}

// The bus frequency measurements are evaluated as one loop: each gives the derivative, the
// output and (out of service) the zero its own model gives, bit for bit.
TEST(TxBusTest, FrequencyMeasurementsInOneLoopMatchTheirModels) {
  TTxSolutionObject engine(nullptr);
  TTxPowerSystem& ps = engine.PowerSystemOf();
  TTxIslandObject island(&ps, nullptr);
  island.AngularPeriodFactor = 1.0 / (2.0 * 3.141592653589793 * 60.0);
  const double angles[] = {0.1, -2.9, 3.1, 0.7};
  for (int k = 0; k < 4; ++k) {
    auto bus = std::make_unique<TTxBusObject>(&ps, nullptr);
    bus->Number = k + 1;
    bus->Island = &island;
    bus->SetEnabled(true);
    bus->SetVoltage(ComplexFromPolar(1.0, angles[k]));
    auto model = std::make_unique<TTxBusFreqMeasModel>(&ps, nullptr);
    model->SetEnabled(true);
    bus->SetFrequencyModel(std::move(model));
    ps.Buses.Add(std::move(bus));
  }
  TTxIntegrationObject in(nullptr);
  TTxMessages log;
  ASSERT_TRUE(ps.Buses.InitializeFrequencyMeasurements(in, log));
  ASSERT_EQ(in.ModelCount(), 4);
  ps.Buses.ByIndex(3)->SetEnabled(false);
  for (int k = 1; k <= 4; ++k) {
    in.SetState(k, 0.001 * k);
    ps.Buses.ByIndex(k)->SetVoltage(ComplexFromPolar(0.98, angles[k - 1] + 0.01 * k));
  }
  TKyDVector dx = in.States;
  in.EvaluateDerivatives(dx, in.States, in.AlgebraicFlags);
  for (int k = 1; k <= 4; ++k) {
    TTxBusFreqMeasModel* m = ps.Buses.ByIndex(k)->FrequencyModel();
    const double output = m->Output();
    TKyDVector own = in.States;
    own.Put(k, 99.0);
    if (m->IsActive()) {
      m->UpdateAlgebraicStates(in.States, in.AlgebraicFlags);
      m->ComputeDerivatives(own);
    } else {
      m->ZeroDerivativeRange(own);
    }
    EXPECT_EQ(dx.Get(k), own.Get(k)) << "bus " << k;
    EXPECT_EQ(output, m->Output()) << "bus " << k;
    EXPECT_EQ(dx.Get(k) == 0.0, k == 3) << "bus " << k;
  }
}

// A bus's angle is kept from the voltage before and the turn between them: after every size
// of turn, across the negative real axis and from a zero voltage, it is the arctangent of
// the voltage to within a rounding of the angle (a series cut short by one term, where the
// turn is large enough for that term to count, is off by more), in (-pi, pi]; on the
// negative real axis itself either end of that range is the same direction.
TEST(TxBusTest, TheAngleKeptIsTheArctangentAfterEveryTurn) {
  struct TTurn {
    const char* Name;
    TComplex Before;
    double Turn;
  };
  const double pi = 3.141592653589793;
  const TTurn turns[] = {
      {"none", ComplexFromPolar(1.02, 0.3), 0.0},
      {"a tiny one", ComplexFromPolar(0.98, -1.1), 1e-9},
      {"a usual one", ComplexFromPolar(1.0, 0.5), -3e-4},
      {"just inside the short series", ComplexFromPolar(1.05, 2.0), 0.95 / 1024.0},
      {"just past the short series", ComplexFromPolar(1.05, 2.0), -1.05 / 1024.0},
      {"a large one", ComplexFromPolar(0.9, -2.5), 0.011},
      {"near the series' end", ComplexFromPolar(0.9, 1.0), 0.0155},
      {"beyond the series", ComplexFromPolar(1.0, 0.2), 0.2},
      {"across pi", ComplexFromPolar(1.0, pi - 1e-4), 3e-4},
      {"across -pi", ComplexFromPolar(1.0, -pi + 1e-4), -3e-4},
      {"onto the negative real axis from above", TComplex{-1.0, 1e-5}, 0.0},
      {"from a zero voltage", TComplex{0.0, 0.0}, 0.0},
  };
  for (const TTurn& c : turns) {
    SCOPED_TRACE(c.Name);
    TTxSolutionObject engine(nullptr);
    TTxBusObject bus(&engine.PowerSystemOf(), nullptr);
    bus.SetVoltage(c.Before);
    EXPECT_EQ(bus.Angle(), ComplexArg(c.Before));
    const TComplex after = c.Before.Re == 0.0 && c.Before.Im == 0.0
                               ? TComplex{0.7, -0.7}
                               : c.Turn == 0.0 && c.Before.Re < 0.0 ? TComplex{-1.0, -0.0}
                                                                    : ComplexMul(c.Before, ComplexFromPolar(1.0, c.Turn));
    bus.SetVoltage(after);
    const double angle = bus.Angle();
    EXPECT_NEAR(std::remainder(angle - ComplexArg(after), 2.0 * pi), 0.0, 1e-15);
    EXPECT_TRUE(angle > -pi && angle <= pi) << angle;
    EXPECT_EQ(bus.Angle(), angle);
  }
}

// The loop keeps each bus's angle from one evaluation to the next while no voltage is
// written: after each kind of change between two evaluations every measurement still gives
// what its own model gives at that moment, bit for bit.
TEST(TxBusTest, FrequencyMeasurementsFollowEveryChangeBetweenTwoEvaluations) {
  struct TChange {
    const char* Name;
    std::function<void(TTxPowerSystem&)> Apply;
  };
  const TChange changes[] = {
      {"nothing", [](TTxPowerSystem&) {}},
      // 3.1 less a pending turn of -0.1 wraps past pi: the unshifted angle takes a whole turn.
      {"a pending turn", [](TTxPowerSystem& ps) { ps.PendingTurn = -0.1; }},
      {"the turns taken", [](TTxPowerSystem& ps) { ps.TotalAngleShift = 0.25; }},
      {"a voltage written", [](TTxPowerSystem& ps) { ps.Buses.ByIndex(2)->SetVoltage(ComplexFromPolar(1.0, 0.4)); }},
      {"a voltage put without its magnitude",
       [](TTxPowerSystem& ps) { ps.Buses.ByIndex(4)->PutVoltage(ComplexFromPolar(1.0, -1.2)); }},
      {"a measurement switched on", [](TTxPowerSystem& ps) { ps.Buses.ByIndex(2)->FrequencyModel()->SetEnabled(true); }},
  };
  for (const TChange& c : changes) {
    SCOPED_TRACE(c.Name);
    TTxSolutionObject engine(nullptr);
    TTxPowerSystem& ps = engine.PowerSystemOf();
    TTxIslandObject island(&ps, nullptr);
    island.AngularPeriodFactor = 1.0 / (2.0 * 3.141592653589793 * 60.0);
    const double angles[] = {0.1, -2.9, 3.1, 0.7};
    for (int k = 0; k < 4; ++k) {
      auto bus = std::make_unique<TTxBusObject>(&ps, nullptr);
      bus->Number = k + 1;
      bus->Island = &island;
      bus->SetEnabled(true);
      bus->SetVoltage(ComplexFromPolar(1.0, angles[k]));
      auto model = std::make_unique<TTxBusFreqMeasModel>(&ps, nullptr);
      model->SetEnabled(k != 1);
      bus->SetFrequencyModel(std::move(model));
      ps.Buses.Add(std::move(bus));
    }
    TTxIntegrationObject in(nullptr);
    TTxMessages log;
    ASSERT_TRUE(ps.Buses.InitializeFrequencyMeasurements(in, log));
    for (int k = 1; k <= 4; ++k) in.SetState(k, 0.001 * k);
    TKyDVector dx = in.States;
    in.EvaluateDerivatives(dx, in.States, in.AlgebraicFlags);
    c.Apply(ps);
    in.EvaluateDerivatives(dx, in.States, in.AlgebraicFlags);
    for (int k = 1; k <= 4; ++k) {
      TTxBusFreqMeasModel* m = ps.Buses.ByIndex(k)->FrequencyModel();
      const double output = m->Output();
      TKyDVector own = in.States;
      own.Put(k, 99.0);
      if (m->IsActive()) {
        m->UpdateAlgebraicStates(in.States, in.AlgebraicFlags);
        m->ComputeDerivatives(own);
      } else {
        m->ZeroDerivativeRange(own);
      }
      EXPECT_EQ(dx.Get(k), own.Get(k)) << "bus " << k;
      EXPECT_EQ(output, m->Output()) << "bus " << k;
    }
  }
}

TEST(TxBusTest, BusEdgeCases) {
  TTxSolutionObject engine(nullptr);
  TTxPowerSystem& ps = engine.PowerSystemOf();
  TTxBusObject bus(&ps, nullptr);
  bus.Number = 14;
  bus.Name = "LAKE";
  bus.NominalKV = 13.8F;
  EXPECT_EQ(bus.ObjectText(2, 6), "LAKE (    14)");
  EXPECT_EQ(bus.ObjectText(4, 0), "LAKE_ 13.8");
  EXPECT_EQ(bus.ObjectText(7, 3), " 14 (LAKE_ 13.8)");
  EXPECT_EQ(bus.ObjectText(8, 3), "");

  bus.SetVoltage(ComplexFromPolar(1.02, 0.5));
  EXPECT_DOUBLE_EQ(bus.FieldValue(2230, 0), 0.5 * 57.29577951308232);
  EXPECT_DOUBLE_EQ(bus.FieldValue(2230, 1), 0.5);
  EXPECT_FLOAT_EQ(static_cast<float>(bus.FieldValue(2229, 0)), 1.02F);
  EXPECT_EQ(bus.FieldValue(1178, 0), 0.0) << "no frequency measurement";
  bus.InfiniteBus = true;
  bus.G = 0.5F;
  EXPECT_NEAR(bus.FieldValue(2603, 1), 100.0 * 0.5 * 1.02 * 1.02, 1e-4) << "MW form";
  EXPECT_NEAR(bus.FieldValue(2603, 0), 0.5 * 1.02 * 1.02, 1e-6);
  TTxBusObject b138(nullptr, nullptr);
  b138.NominalKV = 138.0F;
  EXPECT_NEAR(ps.CurrentBaseAmps(b138), 418.37, 0.005);

  // A line-to-line fault on a bus not faulted before: 1/(Zf + Z2).
  ps.SequenceImpedance = [](const TTxBusObject&, int kind, TComplex& z) {
    if (kind != 2) return false;
    z = TComplex{0.01, 0.2};
    return true;
  };
  bool accepted = false;
  bus.ApplyUnbalancedFault(1, accepted, 0.0, 0.05);
  ASSERT_TRUE(accepted);
  EXPECT_TRUE(bus.FaultFlag);
  const TComplex y = ComplexInvert(TComplex{0.01, 0.25});
  EXPECT_DOUBLE_EQ(bus.FaultAdmittance.Re, y.Re);
  EXPECT_DOUBLE_EQ(bus.FaultAdmittance.Im, y.Im);
  bus.ClearFault();
  bus.ApplyUnbalancedFault(0, accepted, 0.0, 0.05);
  EXPECT_FALSE(accepted) << "no zero-sequence impedance";
  EXPECT_FALSE(bus.FaultFlag);
  bus.ApplyFaultImpedance(0.0, 0.0);
  EXPECT_EQ(bus.FaultAdmittance.Im, -1e8) << "a zero impedance is a bolted fault";

  // Voltage extrapolation.
  TTxBusVector buses;
  buses.Add(std::make_unique<TTxBusObject>(nullptr, nullptr));
  TTxBusObject& b1 = *buses.ByIndex(1);
  TTxPSVoltageExtrapolationObject ex;
  const double mags[] = {1.00, 0.99, 0.97};
  for (int i = 0; i < 2; ++i) {
    b1.SetVoltage(ComplexFromPolar(mags[i], 0.1 * i));
    ex.Store(TTxTime{10000 * i, 0}, buses);
  }
  EXPECT_FALSE(ex.Extrapolate(TTxTime{30000, 0}, buses));
  EXPECT_FLOAT_EQ(b1.VMag, 0.99F) << "unchanged";
  b1.SetVoltage(ComplexFromPolar(mags[2], 0.2));
  ex.Store(TTxTime{20000, 0}, buses);
  ex.Store(TTxTime{5000, 0}, buses);
  EXPECT_EQ(ex.StoredCount(), 3);
  ASSERT_TRUE(ex.Extrapolate(TTxTime{30000, 0}, buses));
  EXPECT_NEAR(ComplexAbs(b1.V), 0.94, 1e-12);
  EXPECT_NEAR(ComplexArg(b1.V), 0.3, 1e-12);
  // Turned with the system, the history predicts in the turned frame.
  ex.ShiftAngle(-0.25);
  ASSERT_TRUE(ex.Extrapolate(TTxTime{30000, 0}, buses));
  EXPECT_NEAR(ComplexAbs(b1.V), 0.94, 1e-12);
  EXPECT_NEAR(ComplexArg(b1.V), 0.05, 1e-12);
}

TEST(TxPowerSystemTest, AngleReferenceEdgeCases) {
  struct TRow {
    const char* name;
    std::uint8_t reference;
    bool infiniteIsland;
  };
  for (const TRow& r : {TRow{"average without generators", 0, false}, TRow{"synchronous", 4, false},
                        TRow{"flagged island", 1, true}}) {
    TTxPowerSystem ps(nullptr);
    ps.AngleReference = r.reference;
    auto island = std::make_unique<TTxIslandObject>(&ps, nullptr);
    island->Number = 1;
    island->HasInfiniteBus = r.infiniteIsland;
    ps.Islands.Add(std::move(island));
    auto bus = std::make_unique<TTxBusObject>(&ps, nullptr);
    bus->V0 = ComplexFromPolar(1.0, 0.3);
    ps.Buses.Add(std::move(bus));
    ps.CompleteSetUp(true);
    EXPECT_EQ(ps.MultiIsland, r.infiniteIsland) << r.name;
    TTxIntegrationSolutionObject owner;
    TTxMessages log;
    ps.InitializeModels(owner.Integrator(), log);
    bool started = false;
    for (int i = 1; i <= 3; ++i) {
      ps.FinishStep(TTxTime{10000 * i, 0}, 0.01, TTxTime{}, started);
      EXPECT_EQ(ps.AngleShift, 0.0) << r.name;
    }
    EXPECT_EQ(ps.TotalAngleShift, 0.0) << r.name;
    EXPECT_DOUBLE_EQ(ComplexArg(ps.BusByIndex(1)->V), 0.3) << r.name;
  }
}

}  // namespace
}  // namespace ky
