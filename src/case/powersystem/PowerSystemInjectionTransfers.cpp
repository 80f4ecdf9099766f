// Moving generation, load or switched-shunt injection from one bus to another, a fraction of
// what the source bus had when a contingency action was defined or an absolute amount: the
// arithmetic on the buses' devices that contingency actions (and a bus handing its load to
// another) use. All arithmetic is single precision.
#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"

namespace ky {

namespace {

constexpr int kKindBoth = 0;
constexpr int kKindMW = 1;
constexpr int kKindMvar = 2;

// The source bus counts as energized while a transfer runs.
class TEnergizedScope {
 public:
  explicit TEnergizedScope(TBus* bus) : bus_(bus), status_(bus->GetBusStatus()) {
    bus_->SetBusStatus(1);
  }
  ~TEnergizedScope() { bus_->SetBusStatus(status_); }
  TEnergizedScope(const TEnergizedScope&) = delete;
  TEnergizedScope& operator=(const TEnergizedScope&) = delete;

 private:
  TBus* bus_;
  std::uint8_t status_;
};

// The load MW scale of the bus's first load; 1 without a load, and 1 for a scale of 0 (a
// division by it would give no finite amount).
float MWScale(const TBus* bus) {
  const auto scale = static_cast<float>(bus->GetFirstLoadMWScale());
  return scale == 0.0F ? 1.0F : scale;
}

void AddLoad(TBus* bus, float smw, float imw, float zmw, float smvar, float imvar, float zmvar) {
  TBusLoadParts p;
  p.SMW = smw;
  p.IMW = imw;
  p.ZMW = zmw;
  p.SMvar = smvar;
  p.IMvar = imvar;
  p.ZMvar = zmvar;
  bus->AddToFirstLoad(false, p);
}

}  // namespace

void TPowerSystem::TransferLoad(TBus* source, TBus* target, std::uint8_t /*createdMarker*/,
                                const TStoredLoad& s, int kind, bool absolute, float amount) {
  if (!source || !target) return;
  TEnergizedScope energized(source);
  const float b = MWScale(source);
  const float c = MWScale(target);
  const float sp = s.SMW + s.IMW + s.ZMW;
  const float sq = s.SMvar + s.IMvar + s.ZMvar;
  if (!absolute) {
    const float f = amount;
    AddLoad(source, -f * s.SMW, -f * s.IMW, -f * s.ZMW, -f * s.SMvar, -f * s.IMvar, -f * s.ZMvar);
    AddLoad(target, b * f * s.SMW / c, b * f * s.IMW / c, b * f * s.ZMW / c, f * s.SMvar,
            f * s.IMvar, f * s.ZMvar);
  } else if (kind == kKindMW && sp != 0) {
    const float d = amount / sp;
    AddLoad(source, -s.SMW * d / b, -s.IMW * d / b, -s.ZMW * d / b, 0, 0, 0);
    AddLoad(target, s.SMW * d / c, s.IMW * d / c, s.ZMW * d / c, 0, 0, 0);
  } else if (kind == kKindMvar && sq != 0) {
    const float g = amount / sq;
    AddLoad(source, 0, 0, 0, -s.SMvar * g, -s.IMvar * g, -s.ZMvar * g);
    AddLoad(target, 0, 0, 0, s.SMvar * g, s.IMvar * g, s.ZMvar * g);
  } else if (kind == kKindBoth && sp != 0) {
    const float d = amount / sp;
    AddLoad(source, -s.SMW * d / b, -s.IMW * d / b, -s.ZMW * d / b, -s.SMvar * d / b,
            -s.IMvar * d / b, -s.ZMvar * d / b);
    AddLoad(target, s.SMW * d / c, s.IMW * d / c, s.ZMW * d / c, s.SMvar * d / b,
            s.IMvar * d / b, s.ZMvar * d / b);
  }
}

void TPowerSystem::TransferShunt(TBus* source, TBus* target, int selector, float storedMW,
                                 float storedMvar, int kind, bool absolute, float amount) {
  if (!source || !target) return;
  TEnergizedScope energized(source);
  // Selector 0: the buses' own switched shunts; otherwise the case's kept per-bus totals.
  auto add = [this, selector](TBus* bus, float mw, float mvar) {
    if (selector == 0) {
      bus->AddToSwitchedShuntTotal(mvar, mw);
      return;
    }
    auto& totals = SwitchedShuntTotals();
    const auto at = static_cast<std::size_t>(bus->GetTableIndex() - 1);
    if (bus->GetTableIndex() < 1 || at >= totals.size()) return;
    totals[at][0] += mw;
    totals[at][1] += mvar;
  };
  const float m = storedMW;
  const float q = storedMvar;
  if (!absolute) {
    add(source, -m * amount, -q * amount);
    add(target, m * amount, q * amount);
  } else if (kind == kKindMW && m != 0) {
    add(source, -amount, 0);
    add(target, amount, 0);
  } else if (kind == kKindMvar && q != 0) {
    add(source, 0, -amount);
    add(target, 0, amount);
  } else if (kind == kKindBoth && q != 0) {
    const float g = amount / q;
    add(source, -m * g, -q * g);
    add(target, m * g, q * g);
  }
}

void TPowerSystem::TransferGeneration(TBus* source, TBus* target, std::uint8_t createdMarker,
                                      float storedMW, float storedMvar, int kind, bool absolute,
                                      float amount) {
  if (!source || !target) return;
  TEnergizedScope energized(source);
  (void)createdMarker;
  const float m = storedMW;
  const float q = storedMvar;
  float percent = 0;
  bool moveMW = false;
  bool moveMvar = false;
  float x = 0;
  float y = 0;
  if (!absolute) {
    percent = 100 * amount;
    moveMW = moveMvar = true;
    x = m * amount;
    y = q * amount;
  } else if (kind == kKindMW && m != 0) {
    percent = amount / m * 100;
    moveMW = true;
    x = amount;
  } else if (kind == kKindMvar && q != 0) {
    percent = amount / q * 100;
    moveMvar = true;
    y = amount;
  } else if (kind == kKindBoth && m != 0) {
    percent = amount / m * 100;
    moveMW = moveMvar = true;
    x = amount;
    y = q * percent / 100;
  } else {
    return;
  }
  // Taken from the source's in-service units; nothing more happens when none changed.
  bool changed = false;
  for (TGen* gen : source->Generators()) {
    if (!gen->GetStatus()) continue;
    if (moveMW) {
      gen->ChangeMW(0, false, -1, -(percent / 100) * m);
      gen->SetAGC(false);
    }
    if (moveMvar) {
      gen->ChangeMvar(-(percent / 100) * q);
      gen->SetAVR(false);
    }
    changed = true;
  }
  if (!changed) return;
  // Given to the target's in-service units by their outputs, or as a negative load.
  if (!target->HasGens()) {
    AddLoad(target, -x, 0, 0, -y, 0, 0);
    return;
  }
  double sumMW = 0;
  double sumMvar = 0;
  for (const TGen* gen : target->Generators())
    if (gen->GetStatus()) {
      sumMW += gen->GetMW(true);
      sumMvar += gen->GetMvar(true);
    }
  for (TGen* gen : target->Generators()) {
    if (!gen->GetStatus()) continue;
    if (moveMW && sumMW != 0) {
      gen->ChangeMW(0, false, -1, x * gen->GetMW(true) / sumMW);
      gen->SetAGC(false);
    }
    if (moveMvar && sumMvar != 0) {
      gen->ChangeMvar(y * gen->GetMvar(true) / sumMvar);
      gen->SetAVR(false);
    }
  }
}

}  // namespace ky
