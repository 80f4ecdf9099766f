/*
 * Shows a fault point part way along a branch on the open diagrams and takes it away again. A
 * registry keeps one store per window, and each store tracks two lists: the branch symbols it has
 * pushed down the stack and the temporary symbols it has added. ShowFaultPointOnDiagrams finds the
 * two halves, makes the stores and has them hide the branch and draw a bar with two half lines.
 * Destroying a store that still has its window undoes the display, which is how FreeStore and
 * EndFaultDisplayOnDiagrams work. A closing window makes its store forget everything first, so
 * nothing is undone there.
 */
#include "oneline/casegroups/FaultDisplayStore.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "oneline/OnelineWindow.h"
#include "oneline/OpenWindows.h"
#include "oneline/Polyline.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casesymbols/CaseBranchFields.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/defaults/DDAnaType.h"

namespace ky {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The stores by window; a window that closes drops its store (its objects go with it).
class TStoreRegistry : public IKyOnelineWindowListener {
 public:
  TStoreRegistry() { AddOnelineWindowListener(this); }
  ~TStoreRegistry() override { RemoveOnelineWindowListener(this); }
  void OnelineWindowClosing(TNWin& window) override {
    auto it = stores.find(&window);
    if (it == stores.end()) return;
    // The window frees its objects itself: nothing is to be put back.
    std::unique_ptr<TWinStoreFaultSpecificObjects> store = std::move(it->second);
    stores.erase(it);
    // Forget clears window_, so the destructor that runs when the local pointer goes out of scope
    // skips RestoreAll on the closing window.
    store->Forget();
  }
  std::map<const TNWin*, std::unique_ptr<TWinStoreFaultSpecificObjects>> stores;
};

// Built on the first call, which is also when the registry starts listening for closing windows.
TStoreRegistry& Registry() {
  static TStoreRegistry registry;
  return registry;
}

// A null record matches nothing; without that test every unlinked object would count as linked to
// it.
bool LinkedTo(const TScreenObject& object, const TKyObject* record) {
  return record && object.GetLinkedObject() == record;
}

// The symbol kinds that stand for a branch on a diagram and go while a fault splits it, with
// the kinds made from them (line flow arrows are line pies, transformer and series capacitor
// fields line fields).
bool IsBranchDisplay(const TScreenObject& object) {
  return dynamic_cast<const TACTransmissionLineObject*>(&object) || dynamic_cast<const TLinePieChartObject*>(&object) ||
         dynamic_cast<const TCBObject*>(&object) || dynamic_cast<const TLineAnaObject*>(&object);
}

}  // namespace

// A negative size means that end has no bus symbol. With both ends the bar is half their mean size
// and the mean thickness rounded up: sizes 8 and 4 with thicknesses 2 and 3 give 3 and 3. One end
// gives half its size and its own thickness; none gives a tenth of the line's length and thickness
// 1.
TFaultBarSize FaultBarSize(double firstSize, int firstThickness, double secondSize, int secondThickness,
                           double lineLength) {
  TFaultBarSize bar;
  if (firstSize >= 0 && secondSize >= 0) {
    bar.Size = (firstSize + secondSize) / 4;
    bar.Thickness = (firstThickness + secondThickness + 1) / 2;
  } else if (firstSize >= 0 || secondSize >= 0) {
    bar.Size = (firstSize >= 0 ? firstSize : secondSize) / 2;
    bar.Thickness = firstSize >= 0 ? firstThickness : secondThickness;
  } else {
    bar.Size = lineLength / 10;
    bar.Thickness = 1;
  }
  return bar;
}

TWinStoreFaultSpecificObjects::~TWinStoreFaultSpecificObjects() {
  if (window_) RestoreAll();
}

void TWinStoreFaultSpecificObjects::Forget() {
  window_ = nullptr;
  hidden_.clear();
  added_.clear();
}

// True when the window holds an object of any kind linked to the branch, and then a store exists
// afterwards. A store already there is kept, since replacing it would end the display it holds.
bool TWinStoreFaultSpecificObjects::StoreForLine(TNWin& window, const TTRLine& branch) {
  bool shown = false;
  window.Objects().ForEach([&](TScreenObject* object) { shown = shown || LinkedTo(*object, &branch); });
  if (shown && !StoreOf(window))
    Registry().stores[&window] = std::make_unique<TWinStoreFaultSpecificObjects>(&window);
  return shown;
}

const TDDAnaTypeList& FaultLineFields() {
  static const TDDAnaTypeList list = [] {
    TDDAnaTypeList fields;
    // The entries differ only in position, 3 and 9; the list is built once and shared by all half
    // lines.
    for (std::int16_t position : {3, 9}) {
      TDDAnaType entry;
      entry.TotalDigits = 5;
      entry.Decimals = 1;
      entry.Position = position;
      fields.SetPosition(entry);
    }
    return fields;
  }();
  return list;
}

TWinStoreFaultSpecificObjects* TWinStoreFaultSpecificObjects::StoreOf(const TNWin& window) {
  auto& stores = Registry().stores;
  auto it = stores.find(&window);
  return it == stores.end() ? nullptr : it->second.get();
}

bool TWinStoreFaultSpecificObjects::FreeStore(TNWin& window) {
  auto& stores = Registry().stores;
  auto it = stores.find(&window);
  if (it == stores.end()) return false;
  // The store is taken out of the map before it dies, so its destructor restores the diagram at
  // the return, when StoreOf no longer finds it.
  std::unique_ptr<TWinStoreFaultSpecificObjects> store = std::move(it->second);
  stores.erase(it);
  return true;
}

void TWinStoreFaultSpecificObjects::ShowInlineFault(const TTRLine& faulted, const TBus& dummyBus,
                                                    const TTRLine& firstHalf, const TTRLine& secondHalf,
                                                    double fraction) {
  if (!window_) return;
  // Hiding must come first: AddFaultObjects takes the line symbols to split from hidden_.
  HideBranchObjects(faulted);
  AddFaultObjects(firstHalf, secondHalf, fraction, dummyBus);
}

void TWinStoreFaultSpecificObjects::HideBranchObjects(const TTRLine& branch) {
  if (!window_) return;
  window_->Objects().ForEach([&](TScreenObject* object) {
    if (!LinkedTo(*object, &branch) || !IsBranchDisplay(*object)) return;
    // An object already listed is not shifted again, because RestoreHidden adds the shift back
    // only once.
    if (std::find(hidden_.begin(), hidden_.end(), object) != hidden_.end()) return;
    hidden_.push_back(object);
    // The object stays in the window with its link; only its level drops. The shift is relative,
    // so adding the same constant brings the old level back.
    object->StackLevel = static_cast<std::int16_t>(object->StackLevel - KyFaultHiddenStackShift);
  });
}

void TWinStoreFaultSpecificObjects::AddFaultObjects(const TTRLine& firstHalf, const TTRLine& secondHalf,
                                                    double fraction, const TBus& dummyBus) {
  if (!window_) return;
  // Each drawn line of the branch gets its own bar and halves. Hidden pies, breakers and fields
  // have no line body and are passed over.
  const std::vector<TScreenObject*> hidden = hidden_;
  for (TScreenObject* object : hidden) {
    auto* line = dynamic_cast<TACTransmissionLineObject*>(object);
    const TLine* body = line ? line->GetLineBody() : nullptr;
    if (!body || body->Vertices.empty()) continue;
    double px = 0, py = 0, dx = 1, dy = 0;
    body->GetPointAtFraction(fraction, px, py, dx, dy);

    const TBusObject* from = FirstBusSymbolOfNumber(*window_, line->FromBus);
    const TBusObject* to = FirstBusSymbolOfNumber(*window_, line->ToBus);
    auto sizeOf = [](const TBusObject* bus) { return bus ? std::max(bus->Width, bus->Height) : -1.0; };
    const TFaultBarSize bar = FaultBarSize(sizeOf(from), from ? from->Thickness.Value() : 1, sizeOf(to),
                                           to ? to->Thickness.Value() : 1, body->GetLength());
    // The bar's short side: thickness 3 gives 0.3. Its long side is bar.Size, and the start is
    // moved back by half of that to centre the bar on the point.
    const double dimension = bar.Thickness / 10.0;
    // A line closer to horizontal gets an upright bar, others a level one.
    const bool upright = dx != 0 && std::fabs(std::atan(dy / dx)) < kPi / 4;
    std::unique_ptr<TBusObject> faultBus =
        upright ? std::make_unique<TBusObject>(window_, KyOnelineRunMode, dummyBus.GetBusNum(), px, py + bar.Size / 2,
                                               bar.Size, dimension, 1, 4, 0)
                : std::make_unique<TBusObject>(window_, KyOnelineRunMode, dummyBus.GetBusNum(), px - bar.Size / 2, py,
                                               dimension, bar.Size, 1, 1, 0);
    faultBus->SetSelected(true);
    faultBus->LinkObject();
    faultBus->SetPokeRegion();
    added_.push_back(window_->AddObject(std::move(faultBus)));

    // The vertices before the point.
    const double total = body->GetLength();
    // k ends as the index of the first vertex at or beyond the fraction of the length. For (0,0),
    // (10,0), (10,10) and 0.25, the total is 20 and vertex 1 lies at 0.5, so k is 1: the first
    // half is vertex 0 and the point, the second the point and vertices 1 and 2. A line of zero
    // length leaves k at 0.
    std::size_t k = 0;
    double covered = 0;
    while (k < body->Vertices.size() && total > 0) {
      if (k > 0) {
        const TLinePoint& a = body->Vertices[k - 1];
        const TLinePoint& b = body->Vertices[k];
        covered += std::hypot(b.X - a.X, b.Y - a.Y);
      }
      if (covered / total >= fraction) break;
      ++k;
    }
    auto makeHalf = [&](const TTRLine& half, std::vector<TLinePoint> points) {
      auto halfBody = std::make_unique<TLine>(window_, KyOnelineRunMode, 0, body->Thickness, body->Color);
      for (const TLinePoint& p : points) halfBody->AddPoint(p.X, p.Y);
      auto symbol = std::make_unique<TACTransmissionLineObject>(
          window_, line->X, line->Y, half.GetFromBus() ? half.GetFromBus()->GetBusNum() : 0,
          half.GetToBus() ? half.GetToBus()->GetBusNum() : 0, half.GetCircuit(), std::move(halfBody));
      symbol->SetMode(KyOnelineRunMode);
      symbol->SetAnchorFromList();
      symbol->LinkObject();
      symbol->SetPokeRegion();
      TACTransmissionLineObject* added = window_->AddObject(std::move(symbol));
      added_.push_back(added);
      // Fields are added through the window's copy of the pointer, as symbol has been moved from.
      // They are not put in added_; RemoveAdded reaches them through the record they link to.
      added->AddFields(FaultLineFields(), true);
    };
    std::vector<TLinePoint> first(body->Vertices.begin(),
                                  body->Vertices.begin() + static_cast<std::ptrdiff_t>(std::min(k, body->Vertices.size())));
    // The fault point ends one half and starts the other, so the two meet at the bar.
    first.push_back({px, py});
    std::vector<TLinePoint> second{{px, py}};
    second.insert(second.end(), body->Vertices.begin() + static_cast<std::ptrdiff_t>(std::min(k, body->Vertices.size())),
                  body->Vertices.end());
    makeHalf(firstHalf, first);
    makeHalf(secondHalf, second);
  }
}

void TWinStoreFaultSpecificObjects::RemoveAdded() {
  if (!window_) return;
  std::vector<const TKyObject*> records;
  for (TScreenObject* object : added_)
    if (const TKyObject* record = object->GetLinkedObject()) records.push_back(record);
  // Only what the window still holds is touched: the temporary symbols (also when their
  // records went first, which unlinks them) and every object linked to their records.
  std::vector<TScreenObject*> doomed;
  // Objects are collected first and deleted after the walk, so the window's list does not change
  // under ForEach. One matching both tests is still listed once.
  window_->Objects().ForEach([&](TScreenObject* object) {
    const TKyObject* record = object->GetLinkedObject();
    const bool ofRecord = record && std::find(records.begin(), records.end(), record) != records.end();
    const bool own = std::find(added_.begin(), added_.end(), object) != added_.end();
    if (ofRecord || own) doomed.push_back(object);
  });
  for (TScreenObject* object : doomed) window_->DeleteObject(object, true, false);
  added_.clear();
}

void TWinStoreFaultSpecificObjects::RestoreHidden() {
  if (!window_) return;
  // Walks the window's objects instead of hidden_, so a symbol deleted in the meantime is not
  // touched.
  window_->Objects().ForEach([&](TScreenObject* object) {
    if (std::find(hidden_.begin(), hidden_.end(), object) != hidden_.end())
      object->StackLevel = static_cast<std::int16_t>(object->StackLevel + KyFaultHiddenStackShift);
  });
  hidden_.clear();
}

void ShowFaultPointOnDiagrams(const TTRLine& faulted, const TBus& point, double fraction) {
  // The halves: the branch from the faulted branch's from bus, and the other one.
  const TTRLine* firstHalf = nullptr;
  const TTRLine* secondHalf = nullptr;
  // The order of the connections does not matter. For a fault on 1-2 with point 99, branch 1-99
  // becomes the first half and 99-2 the second, whichever way round each is defined. The faulted
  // branch itself is skipped if it is still connected, and without both halves nothing is drawn.
  for (const TConnection& connection : point.Connections()) {
    const TTRLine* branch = connection.GetBranch();
    if (!branch || branch == &faulted) continue;
    const bool atFrom = branch->GetFromBus() == faulted.GetFromBus() || branch->GetToBus() == faulted.GetFromBus();
    if (atFrom && !firstHalf)
      firstHalf = branch;
    else if (!secondHalf)
      secondHalf = branch;
  }
  if (!firstHalf || !secondHalf) return;
  for (TNWin* window : OpenOnelineWindows()) {
    if (!dynamic_cast<TKyForm*>(window)) continue;
    if (!TWinStoreFaultSpecificObjects::StoreForLine(*window, faulted)) continue;
    if (TWinStoreFaultSpecificObjects* store = TWinStoreFaultSpecificObjects::StoreOf(*window))
      store->ShowInlineFault(faulted, point, *firstHalf, *secondHalf, fraction);
  }
}

void EndFaultDisplayOnDiagrams() {
  // The windows are gathered first because FreeStore erases from the map, which would invalidate
  // the iterator of a loop over it.
  std::vector<TNWin*> windows;
  for (const auto& [window, store] : Registry().stores) windows.push_back(store->Window());
  for (TNWin* window : windows)
    if (window) TWinStoreFaultSpecificObjects::FreeStore(*window);
  Registry().stores.clear();
}

}  // namespace ky
