/*
 * Replaces the bus hub shapes of a window within one undo group. The old shapes are deleted, the
 * positions of the bus symbols are summed per hub, and each hub with at least one symbol then gets
 * a shape around their mean position. The hub's list index joins the summing pass to the drawing
 * pass, so the indices are stored first and the hub list has to stay unchanged until the last
 * shape is made.
 */
#include "oneline/autoinsert/BusHubInsert.h"

#include <cmath>
#include <vector>

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/groups/BusHub.h"
#include "oneline/ScreenObjectList.h"
#include "oneline/casegroups/LinkedShapeText.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/caseview/KyForm.h"

namespace ky {

namespace {

std::uint8_t BusHubInsertShapeStyle(TBusHubInsertShape shape) {
  switch (shape) {
    case TBusHubInsertShape::Rectangle: return KyShapeRectangle;
    case TBusHubInsertShape::Triangle: return KyShapeTriangle;
    case TBusHubInsertShape::GenAndLoadPie: return KyShapePie;
    case TBusHubInsertShape::Oval: break;
  }
  return KyShapeEllipse;
}

// The shapes are gathered before any is deleted, because a deletion changes the list that ForEach
// walks.
int DeleteBusHubShapes(TKyForm& window) {
  std::vector<TScreenObject*> shapes;
  window.Objects().ForEach([&](TScreenObject* object) {
    if (dynamic_cast<TKyBusHubObject*>(object)) shapes.push_back(object);
  });
  // A shape that went with another (anchored to it) is not reached again.
  const auto listed = [&](const TScreenObject* object) {
    // Only pointer values are compared with the live list, so a shape that is already gone is
    // never dereferenced.
    for (const TScreenLListRec* link = window.Objects().First(); link; link = link->Next)
      if (link->Item == object) return true;
    return false;
  };
  int deleted = 0;
  for (TScreenObject* shape : shapes)
    if (listed(shape)) {
      window.DeleteObject(shape, true, true);
      ++deleted;
    }
  return deleted;
}

}  // namespace

TBusHubInsertCounts AutoInsertBusHubs(TKyForm& window, const TBusHubInsertOptions& options) {
  TBusHubInsertCounts counts;
  TPowerSystem* ps = window.GetPowerSystem();
  // The negated comparisons also turn away NaN, which a test for <= 0 would let through. Returning
  // here leaves no empty undo group.
  if (!ps || !(options.Weight > 0) || !(options.MinWidth > 0) || !(options.MinHeight > 0)) return counts;
  counts.Ran = true;
  window.BeginUndoGroup();
  counts.Deleted = DeleteBusHubShapes(window);
  TBusHubList& hubs = ps->BusHubs();
  hubs.StoreIndices();
  struct TSum {
    double X = 0, Y = 0;
    int Count = 0;
  };
  std::vector<TSum> sums(static_cast<std::size_t>(hubs.Count()));
  window.Objects().ForEach([&](TScreenObject* object) {
    // The class must match exactly: a symbol of a class derived from TBusObject does not count
    // towards the mean.
    if (!object || &object->Class() != &TBusObject::StaticClass()) return;
    const auto* bus = dynamic_cast<const TBus*>(object->GetLinkedObject());
    const TBusHub* hub = bus ? bus->GetHub() : nullptr;
    // The index subscripts sums below, so a hub without a valid place in this list is passed over.
    if (!hub || hub->GetListIndex() < 0 || hub->GetListIndex() >= hubs.Count()) return;
    TSum& sum = sums[static_cast<std::size_t>(hub->GetListIndex())];
    sum.X += object->X;
    sum.Y += object->Y;
    ++sum.Count;
  });
  TScreenLayer* layer = options.Layer.empty() ? nullptr : window.FindLayer(options.Layer, false);
  for (int i = 0; i < hubs.Count(); ++i) {
    const TSum& sum = sums[static_cast<std::size_t>(i)];
    if (sum.Count == 0) continue;
    TBusHub* hub = hubs.GetHub(i);
    const TPSSubsystem::TGenAndLoad totals = hub->GetGenAndLoadMW(0);
    const double total = totals.GenMW + totals.LoadMW;
    // The area grows in step with the MW: with a weight of 10 and a total of 40 the scale is 2, so
    // 10 by 10 becomes 20 by 20. A total below the weight, zero and negative ones included, gives
    // 1 and never reaches the square root.
    const double scale = options.Weight > total ? 1.0 : std::sqrt(total / options.Weight);
    const double width = options.MinWidth * scale, height = options.MinHeight * scale;
    const double cx = sum.X / sum.Count, cy = sum.Y / sum.Count;
    auto* shape = new TKyBusHubObject(&window, hub->GetNumber(), cx - width / 2, cy + height / 2, height, width);
    shape->SetShapeStyle(BusHubInsertShapeStyle(options.Shape));
    // Equal load and generation take the load colour.
    shape->FillColor = totals.LoadMW >= totals.GenMW ? options.LoadColor : options.GenColor;
    if (options.Shape == TBusHubInsertShape::GenAndLoadPie) {
      shape->FillColor = options.GenColor;
      shape->SetPieColor(options.LoadColor);
      // The slice is the load's share: 30 MW of generation and 10 MW of load give 0.25. A total of
      // 0 gives a full slice instead of a division by zero.
      shape->SetPieFraction(static_cast<float>(total > 0 ? totals.LoadMW / total : 1.0));
    }
    window.Objects().Add(shape, false);
    shape->LinkObject();
    if (layer) shape->SetLayer(0, layer);
    shape->SetPokeRegion();
    ++counts.Added;
  }
  window.EndUndoGroup();
  if (counts.Added > 0 || counts.Deleted > 0) window.Modified = true;
  window.RequestRepaint();
  return counts;
}

}  // namespace ky
