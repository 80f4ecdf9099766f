// The symbols of the AC branches of the case: AC lines, transformers, series capacitors and
// circuit breakers, linked by from bus, to bus and circuit (either orientation). Their
// drawing, bodies and records come from the generic branch symbols.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/LineSymbols.h"
#include "oneline/symbols/SeriesSymbols.h"
#include "objects/KyPastedObject.h"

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
  // Lines, transformers and series capacitors; breakers have none.
  bool HasHint() const override { return true; }
  std::string GetHintText() const override { return CaseSymbolHintText(*this); }
  // The branch menu (a breaker keeps the generic handling).
  void RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;

 protected:
  TCaseBranchSymbol(const TCaseBranchSymbol&) = default;
};

using TCaseLineBase = TCaseBranchSymbol<TACLineGenericObject, TACLineSymbolKind>;
using TCaseTransformerBase = TCaseBranchSymbol<TTransformerGenericObject, TTransformerSymbolKind>;
using TCaseSeriesCapacitorBase = TCaseBranchSymbol<TACSeriesCapacitorGenericObject, TSeriesCapacitorSymbolKind>;
using TCaseBreakerBase = TCaseBranchSymbol<TCBGenericObject, TBreakerSymbolKind>;

extern template class TCaseBranchSymbol<TACLineGenericObject, TACLineSymbolKind>;
extern template class TCaseBranchSymbol<TTransformerGenericObject, TTransformerSymbolKind>;
extern template class TCaseBranchSymbol<TACSeriesCapacitorGenericObject, TSeriesCapacitorSymbolKind>;
extern template class TCaseBranchSymbol<TCBGenericObject, TBreakerSymbolKind>;

// The go-to hint's text of one end of a branch symbol (0 the first vertex's): the bus there,
// then its substation and its area, each as its type name, ": " and its identifier; empty
// when no such bus is in the case.
std::string CaseBranchEndText(const TMultiLineGenericObject& symbol, int end);

// The AC line of a case branch.
class TACTransmissionLineObject : public TCaseLineBase, public IKyPastedObject {
 public:
  using TCaseLineBase::TCaseLineBase;
  std::unique_ptr<TScreenObject> CreateCopy() const override {
    return std::unique_ptr<TScreenObject>(new TACTransmissionLineObject(*this));
  }
  // A symbol a grid paste made with fewer than two vertices may not stay.
  bool ValidateNewObject() override;
  std::string GetEndDescription(int end) const override;

 protected:
  TACTransmissionLineObject(const TACTransmissionLineObject&) = default;
  // The branch device type: the branch's own text, "Line" while unlinked.
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
};

// The two-winding transformer of a case branch.
class TTransformerObject : public TCaseTransformerBase, public IKyPastedObject {
 public:
  using TCaseTransformerBase::TCaseTransformerBase;
  std::unique_ptr<TScreenObject> CreateCopy() const override {
    return std::unique_ptr<TScreenObject>(new TTransformerObject(*this));
  }
  bool ValidateNewObject() override;
  std::string GetEndDescription(int end) const override;
  // The window's style (3 for a phase shifter); at-from when linked and the branch's from
  // bus is the symbol's start.
  int GetSymbolStyle(bool& fromAtStart) const override;
  // The transformer's automatic control is on (1).
  bool IsRegulating() const override;
  // 1 when the start is the low-voltage side (or both sides are equal), 0 when it is the
  // high-voltage side, 2 unlinked.
  int GetSideColorMode() const override;

 protected:
  TTransformerObject(const TTransformerObject&) = default;
};

// The series capacitor (or reactor) of a case branch. Formats below index 72 store twice
// its width; records older than 2005-10-18 read half the width stored.
class TSeriesCapacitorObject : public TCaseSeriesCapacitorBase, public IKyPastedObject {
 public:
  using TCaseSeriesCapacitorBase::TCaseSeriesCapacitorBase;
  std::unique_ptr<TScreenObject> CreateCopy() const override {
    return std::unique_ptr<TScreenObject>(new TSeriesCapacitorObject(*this));
  }
  bool ValidateNewObject() override;
  std::string GetEndDescription(int end) const override;
  bool IsNotBypassed() const override;
  // The branch's reactance is above 0.
  bool IsReactor() const override;
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  // The text form of a symbol read from a record older than 2005-10-18 gives twice its width
  // (the symbol keeps its own).
  double TextWidth() const override;

 protected:
  TSeriesCapacitorObject(const TSeriesCapacitorObject&) = default;
};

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
  bool HasHint() const override { return false; }
  std::string GetHintText() const override { return {}; }
  // Run mode on present or difference values: a closed breaker sends the branch's open
  // event (49), an open one its close event (14), except while the branch has a positive
  // return time. Answers whether an event was sent.
  bool RunModeClick();
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // After a move onto the line symbol of another branch, the case's question whether the
  // breaker should switch that branch; Yes takes its from bus, to bus and circuit (other
  // answers as for the fields, see AskFieldRelink).
  void VerifyOverlappingObject() override;

 protected:
  TCBObject(const TCBObject&) = default;
};

// Registers the four classes in the case diagram's file codes (10163, 10167, 10215, 10170).
void RegisterCaseBranchSymbolClasses();

}  // namespace ky
