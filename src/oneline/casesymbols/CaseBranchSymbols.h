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
using TCaseBreakerBase = TCaseBranchSymbol<TCBGenericObject, TBreakerSymbolKind>;

extern template class TCaseBranchSymbol<TACLineGenericObject, TACLineSymbolKind>;
extern template class TCaseBranchSymbol<TTransformerGenericObject, TTransformerSymbolKind>;
extern template class TCaseBranchSymbol<TACSeriesCapacitorGenericObject, TSeriesCapacitorSymbolKind>;
extern template class TCaseBranchSymbol<TCBGenericObject, TBreakerSymbolKind>;

// The breaker of a case branch. Its from bus may be the branch's to bus (the symbol is then
// reversed and sits at the to end).
class TCBObject : public TCaseBreakerBase {
 public:
  using TCaseBreakerBase::TCaseBreakerBase;
  std::unique_ptr<TScreenObject> CreateCopy() const override {
    return std::unique_ptr<TScreenObject>(new TCBObject(*this));
  }
  // Links as any branch symbol; reversed when the branch's from bus is not the symbol's.
  bool LinkObject() override;
  // Unlinked: true. Linked, by the branch's status for the case's value kind: 0 open, 2
  // closed unless reversed, 3 closed only when reversed, others closed.
  bool IsInService() const override;
  // Run mode on present or difference values: a closed breaker sends the branch's open
  // event (49), an open one its close event (14), except while the branch has a positive
  // return time. Answers whether an event was sent.
  bool RunModeClick();
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;

 protected:
  TCBObject(const TCBObject&) = default;
};

// Registers the four classes in the case diagram's file codes (10163, 10167, 10215, 10170).
void RegisterCaseBranchSymbolClasses();

}  // namespace ky
