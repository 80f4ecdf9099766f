// The symbols of the AC branches of the case: AC lines, transformers, series capacitors and
// circuit breakers, linked by from bus, to bus and circuit (either orientation). Their
// drawing, bodies and records come from the generic branch symbols.
#pragma once

#include <cstdint>
#include <memory>

#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/LineSymbols.h"
#include "oneline/symbols/SeriesSymbols.h"

namespace ky {

struct TACLineSymbolKind;
struct TTransformerSymbolKind;
struct TSeriesCapacitorSymbolKind;
struct TBreakerSymbolKind;

template <class Base, class Kind>
class TCaseBranchSymbol : public Base {
 public:
  using Base::Base;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  std::int64_t GetInstanceSize() const override { return sizeof(TCaseBranchSymbol); }
  std::unique_ptr<TScreenObject> CreateCopy() const override {
    return std::unique_ptr<TScreenObject>(new TCaseBranchSymbol(*this));
  }
  // The branch of the keys in the window's case, in either orientation; unlinked when missing.
  bool LinkObject() override;

 protected:
  TCaseBranchSymbol(const TCaseBranchSymbol&) = default;
};

using TACTransmissionLineObject = TCaseBranchSymbol<TACLineGenericObject, TACLineSymbolKind>;
using TTransformerObject = TCaseBranchSymbol<TTransformerGenericObject, TTransformerSymbolKind>;
using TSeriesCapacitorObject = TCaseBranchSymbol<TACSeriesCapacitorGenericObject, TSeriesCapacitorSymbolKind>;
using TCBObject = TCaseBranchSymbol<TCBGenericObject, TBreakerSymbolKind>;

extern template class TCaseBranchSymbol<TACLineGenericObject, TACLineSymbolKind>;
extern template class TCaseBranchSymbol<TTransformerGenericObject, TTransformerSymbolKind>;
extern template class TCaseBranchSymbol<TACSeriesCapacitorGenericObject, TSeriesCapacitorSymbolKind>;
extern template class TCaseBranchSymbol<TCBGenericObject, TBreakerSymbolKind>;

// Registers the four classes in the case diagram's file codes (10163, 10167, 10215, 10170).
void RegisterCaseBranchSymbolClasses();

}  // namespace ky
