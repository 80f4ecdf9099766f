/*
 * Finds the branch symbol closest to a point by one pass over the window's objects, then derives
 * the near end and the key texts from the winner. Objects of other classes, of the wrong kind or
 * without a drawn body are passed over.
 */
#include "oneline/casesymbols/NearestBranch.h"

#include <cstdio>

#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/OnelineWindow.h"
#include "oneline/symbols/LineSymbols.h"
#include "oneline/symbols/SeriesSymbols.h"

namespace ky {

namespace {

// A null or non-bus object gives "     0". Numbers are padded to six characters, not cut: 1234567
// takes seven.
std::string BusText(const TKyObject* bus) {
  const auto* b = dynamic_cast<const TBus*>(bus);
  char text[16];
  std::snprintf(text, sizeof text, "%6d", b ? static_cast<int>(b->GetObjectNumber()) : 0);
  return text;
}

bool IsCandidate(const TMultiLineGenericObject& symbol, const TKyNearestBranchQuery& query) {
  switch (query.Kind) {
    case TKyNearestBranchKind::DCLine: return symbol.IsDCLine();
    case TKyNearestBranchKind::MultiSectionLine: return symbol.IsMSLine();
    case TKyNearestBranchKind::AC: break;
  }
  // The two filters below add up: with both set, a symbol must pass both casts.
  if (symbol.IsDCLine() || symbol.IsMSLine()) return false;
  if (query.OnlyTransformers && !dynamic_cast<const TTransformerGenericObject*>(&symbol)) return false;
  if (query.OnlySeriesCapacitors && !dynamic_cast<const TACSeriesCapacitorGenericObject*>(&symbol)) return false;
  return true;
}

}  // namespace

TKyNearestBranch FindNearestBranch(const TNWin& window, double x, double y, const TKyNearestBranchQuery& query) {
  TKyNearestBranch found;
  if (query.FillTexts) {
    found.NearBusText = found.FarBusText = "     0";
    found.CircuitText = "  1";
  }
  // Also a ceiling: a symbol 1e10 or more world units away is not found.
  double best = 1e10;
  window.Objects().ForEach([&](TScreenObject* object) {
    auto* symbol = dynamic_cast<TMultiLineGenericObject*>(object);
    if (!symbol || !IsCandidate(*symbol, query)) return;
    const TLine* body = symbol->GetLineBody();
    if (!body || body->VertexCount() < 1) return;
    const TLine::TNearest nearest = body->GetNearestPoint(x, y);
    if (!(nearest.Distance < best)) return;
    best = nearest.Distance;
    found.Symbol = symbol;
    found.Position = nearest.LineFraction;
    found.Branch = symbol->GetLinkedObject();
  });
  if (!found.Symbol) return found;
  const TMultiLineGenericObject& symbol = *found.Symbol;
  // A point exactly half way takes the from end as the near one.
  const bool toIsNear = found.Position > 0.5;
  TKyObject* nearBus = toIsNear ? symbol.ToBusRef : symbol.FromBusRef;
  TKyObject* farBus = toIsNear ? symbol.FromBusRef : symbol.ToBusRef;
  // NearBus is the attached bus only. With from bus 101, no to bus, a branch ending at 205 and
  // Position 0.7, NearBus stays null while NearBusText becomes "   205".
  found.NearBus = nearBus;
  if (!query.FillTexts) return found;
  found.NearBusText = BusText(nearBus);
  found.FarBusText = BusText(farBus);
  // A symbol attached only at its from end names the branch's other terminal for the to end.
  if (symbol.FromBusRef && !symbol.ToBusRef && found.Branch) {
    const auto* branch = dynamic_cast<const TTRLine*>(found.Branch);
    const auto* from = dynamic_cast<const TBus*>(symbol.FromBusRef);
    if (branch && from) (toIsNear ? found.NearBusText : found.FarBusText) = BusText(branch->GetOtherBus(from));
  }
  found.CircuitText = symbol.Circuit;
  return found;
}

}  // namespace ky
