// The further models a generator may carry beside its machine, exciter, governor and
// stabilizer: a voltage compensator, an under- and an over-excitation limiter and a turbine
// load controller. The compensator gives the exciter and the stabilizers the voltage they
// regulate on; the limiters and the load controller keep their parameters with the
// generator and take no part in the run. None of them owns states.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "stability/engine/EngineHelpers.h"
#include "stability/engine/Generators.h"

namespace ky {

// The base of every compensator: without an override there is no compensation.
class TTxGenericCompensatorModel : public TTxDynamicGenObject {
 public:
  using TTxDynamicGenObject::TTxDynamicGenObject;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }

  // The magnitude of the compensated voltage at terminal voltage vt, with the generator's
  // terminal current (machine base; 0 when it is out of service or there is none).
  double CompensatedVoltage(const TComplex& vt) const;
  virtual double CompensatedVoltage(const TComplex& vt, const TComplex& it) const;
};

class TTxGenericUELModel : public TTxDynamicGenObject {
 public:
  using TTxDynamicGenObject::TTxDynamicGenObject;
};

class TTxGenericOELModel : public TTxDynamicGenObject {
 public:
  using TTxDynamicGenObject::TTxDynamicGenObject;
};

class TTxGenericTurbineLoadControlModel : public TTxDynamicGenObject {
 public:
  using TTxDynamicGenObject::TTxDynamicGenObject;
};

// What a further model's class answers: its names and id, and its parameter counts.
struct TTxGenOtherClass {
  TTxClassInfo Info;
  int Integers = 0;
  int Reals = 0;
};
// The class of a further model's id; the compensator base's for an id it does not know.
const TTxGenOtherClass& GenOtherClass(std::int16_t id);

// A further model that reads its parameters after the model header as 4-byte values, the
// integers (int32) first, then the reals (float32), and keeps them as read.
template <class TBase, std::int16_t Id>
class TTxKeptParameterModel : public TBase {
 public:
  using TBase::TBase;
  static const TTxClassInfo& Class() { return GenOtherClass(Id).Info; }
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override {
    TBase::ReadRecord(reader, version);
    const TTxGenOtherClass& c = GenOtherClass(Id);
    Integers.clear();
    Reals.clear();
    for (int k = 0; k < c.Integers; ++k) Integers.push_back(reader.I32("an integer parameter of a generator model"));
    for (int k = 0; k < c.Reals; ++k) Reals.push_back(reader.Single("a parameter of a generator model"));
    return reader.Ok();
  }

  std::vector<std::int32_t> Integers;
  std::vector<float> Reals;
};

// |Vt + sign·Zc·It|; |Vt| when Zc is zero.
double CompensatedMagnitude(const TComplex& vt, const TComplex& it, const TComplex& zc, double sign);

// The compensators with an impedance: COMP (Zc = j·Xe, |Vt - Zc·It|) and IEEEVC
// (Zc = Rc + j·Xc, |Vt + Zc·It|).
template <std::int16_t Id>
class TTxImpedanceCompensator : public TTxKeptParameterModel<TTxGenericCompensatorModel, Id> {
 public:
  using TTxKeptParameterModel<TTxGenericCompensatorModel, Id>::TTxKeptParameterModel;
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxKeptParameterModel<TTxGenericCompensatorModel, Id>::ReadRecord(reader, version);
    const std::vector<float>& r = this->Reals;
    if (Id == 1805 && r.size() == 1) Zc = TComplex{0.0, r[0]};
    if (Id != 1805 && r.size() == 2) Zc = TComplex{r[0], r[1]};
    return reader.Ok();
  }
  using TTxGenericCompensatorModel::CompensatedVoltage;
  double CompensatedVoltage(const TComplex& vt, const TComplex& it) const override {
    return CompensatedMagnitude(vt, it, Zc, Id == 1805 ? -1.0 : 1.0);
  }
  TComplex Zc;
};

using TTxGenOther_Comp = TTxImpedanceCompensator<1805>;
using TTxGenOther_IEEEVC = TTxImpedanceCompensator<1815>;
// Kept as read: the cross-current and remote compensators regulate on |Vt|.
using TTxGenOther_CompCC = TTxKeptParameterModel<TTxGenericCompensatorModel, 1810>;
using TTxGenOther_REMCMP = TTxKeptParameterModel<TTxGenericCompensatorModel, 1820>;
using TTxGenOther_MNLEX1 = TTxKeptParameterModel<TTxGenericUELModel, 1855>;
using TTxGenOther_MNLEX2 = TTxKeptParameterModel<TTxGenericUELModel, 1860>;
using TTxGenOther_MNLEX3 = TTxKeptParameterModel<TTxGenericUELModel, 1865>;
using TTxGenOther_MAXEX1 = TTxKeptParameterModel<TTxGenericOELModel, 1885>;
using TTxGenOther_MAXEX2 = TTxKeptParameterModel<TTxGenericOELModel, 1890>;
using TTxGenOther_OEL1 = TTxKeptParameterModel<TTxGenericOELModel, 1900>;
using TTxGenOther_LCFB1 = TTxKeptParameterModel<TTxGenericTurbineLoadControlModel, 1920>;

// Makes a further model (compensator, limiter, load controller) by its id; null for another id.
std::unique_ptr<TTxDynamicGenObject> MakeGenOtherModel(std::int16_t id, TTxPowerSystem* powerSystem, TTxGenObject* gen);

}  // namespace ky
