// The SUBDATA blocks of generators (capability curve "ReactiveCapability" and bid curve
// "BidCurve") and of loads (benefit curve "BidCurve"): which classes an object takes, and
// the routing of a block to the curve's reader and writer.
//
// The curves' own writers give numbers that read back to the stored values, so that a
// block written and read again gives the same curve.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/GenVarLim.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

bool IsBidClass(const TKyObjectClass& cls) { return &cls == &TGenBid::StaticClass(); }
bool IsCapabilityClass(const TKyObjectClass& cls) { return &cls == &TGenVarLim::StaticClass(); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Generator

std::vector<const TKyObjectClass*> TGenClass::GetSubDataClasses() const {
  return {&TGenBid::StaticClass(), &TGenVarLim::StaticClass()};
}

int TGen::SubDataAcceptance(const TKyObjectClass& cls) const {
  return IsBidClass(cls) || IsCapabilityClass(cls) ? 2 : 1;
}

bool TGen::AcceptsSubData(const TKyObjectClass& cls) const {
  return SubDataAcceptance(cls) == 2;
}

std::vector<std::string> TGen::WriteSubData(const TKyObjectClass& cls, char delimiter,
                                            int indent) const {
  if (IsBidClass(cls)) return TGenBid::WriteSubData(bid_, indent, delimiter);
  if (IsCapabilityClass(cls))
    return capCurve_ ? capCurve_->WriteSubData(indent, delimiter) : std::vector<std::string>();
  return {};
}

bool TGen::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                       IKyLogSink* log, bool fromFile) {
  if (IsBidClass(cls)) {
    TGenBid::ReadSubData(this, bid_, log, GetDescription(2, true), source, delimiter);
    return true;
  }
  if (!IsCapabilityClass(cls)) return false;
  ClearCapabilityCurve();
  TGenVarLimList list;
  list.ReadSubData(this, log, GetDescription(2, false), source, delimiter);
  for (int i = 0; i < list.Count(); ++i) {
    const TGenVarLim* p = list.GetItem(i);
    AddCapabilityPoint(p->GetMvarMin(), p->GetMvarMax(), p->GetMW());
  }
  if (GetUseCapCurve()) EnsureCapabilityCurve();
  if (fromFile) UpdateReactiveLimits();
  return true;
}

// ---------------------------------------------------------------------------------------
// Load

std::vector<const TKyObjectClass*> TBusLoadClass::GetSubDataClasses() const {
  return {&TGenBid::StaticClass()};
}

int TBusLoad::SubDataAcceptance(const TKyObjectClass& cls) const {
  return IsBidClass(cls) ? 2 : 1;
}

bool TBusLoad::AcceptsSubData(const TKyObjectClass& cls) const {
  return SubDataAcceptance(cls) == 2;
}

std::vector<std::string> TBusLoad::WriteSubData(const TKyObjectClass& cls, char delimiter,
                                                int indent) const {
  if (!IsBidClass(cls)) return {};
  return TGenBid::WriteSubData(benefitCurve_, indent, delimiter);
}

bool TBusLoad::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source,
                           char delimiter, IKyLogSink* log) {
  if (!IsBidClass(cls)) return false;
  TGenBid::ReadSubData(this, benefitCurve_, log, GetDescription(2, true), source, delimiter);
  return true;
}

}  // namespace ky
