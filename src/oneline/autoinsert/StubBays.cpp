#include "oneline/autoinsert/StubBays.h"

#include "oneline/GraphicObject.h"
#include "oneline/OnelineWindow.h"
#include "oneline/defaults/AutoInsertRules.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/symbols/LineSymbols.h"

namespace ky {

TLine* BranchBody(TScreenObject& symbol) {
  auto* line = dynamic_cast<TTransmissionLineGenericObject*>(&symbol);
  return line ? line->GetLineBody() : nullptr;
}

TUndoSymbolGeometry::TUndoSymbolGeometry(TNWin* window, const TScreenObject& object)
    : TUndoFormatGeneric(window), x_(object.X), y_(object.Y) {
  if (const auto* graphic = dynamic_cast<const TGraphicObject*>(&object)) {
    width_ = graphic->Width;
    height_ = graphic->Height;
  }
  if (const auto* poke = dynamic_cast<const TPokeObject*>(&object)) orientation_ = poke->Orientation;
  if (const TLine* body = BranchBody(const_cast<TScreenObject&>(object))) {
    hasBody_ = true;
    vertices_ = body->Vertices;
  }
}

bool TUndoSymbolGeometry::Undo(TScreenObject*& object, std::string& error) {
  if (!object) {
    error = "No object";
    return false;
  }
  object->X = x_;
  object->Y = y_;
  if (auto* graphic = dynamic_cast<TGraphicObject*>(object)) {
    graphic->Width = width_;
    graphic->Height = height_;
  }
  if (auto* poke = dynamic_cast<TPokeObject*>(object)) poke->Orientation = orientation_;
  if (TLine* body = BranchBody(*object); body && hasBody_) {
    body->Vertices = vertices_;
    body->SetPokeRegion();
  }
  if (auto* poke = dynamic_cast<TPokeObject*>(object)) poke->SetPokeRegion();
  return true;
}

std::int64_t TUndoSymbolGeometry::GetMemorySize() const {
  return static_cast<std::int64_t>(sizeof(*this) + vertices_.size() * sizeof(TLinePoint));
}

TStubValues StubValuesAt(const TDefaultDrawingValues& store, double kV, TStubValues fallback) {
  return {LineLevelValue(store, KyDDFieldStubSize, kV, static_cast<float>(fallback.Size)),
          LineLevelValue(store, KyDDFieldStubSpace, kV, static_cast<float>(fallback.Space))};
}

TKyCommandBays::~TKyCommandBays() {
  for (TBranchObject* branch : branches_) branch->FromBay = branch->ToBay = nullptr;
  for (TSwitchedBusObject* device : devices_) device->Bay = nullptr;
}

bool TKyCommandBays::UsesBays(const TBusGenericObject& bus) const {
  float kv = 0;
  return SymbolGetsStubReset(store_, bus.GetNominalVoltage(kv));
}

TKyBusSymbolBays& TKyCommandBays::BaysOf(TBusGenericObject& bus) {
  auto& bays = bays_[&bus];
  if (!bays) {
    RecordGeometry(bus);
    bays = std::make_unique<TKyBusSymbolBays>(bus);
  }
  return *bays;
}

void TKyCommandBays::RecordGeometry(TScreenObject& object) {
  if (recorded_.insert(&object).second)
    window_.AddUndoRecord(&object, KyUndoFormat, std::make_unique<TUndoSymbolGeometry>(&window_, object));
}

bool TKyCommandBays::PlaceBranchEnd(TBusGenericObject& bus, TScreenObject& branch, const TPokeObject& far,
                                    TStubValues stub, bool atFromEnd) {
  TLine* body = BranchBody(branch);
  if (!body) return false;
  TKyBusSymbolBays& bays = BaysOf(bus);
  RecordGeometry(branch);
  auto* symbol = dynamic_cast<TBranchObject*>(&branch);
  if (symbol) branches_.push_back(symbol);
  return bays.PlaceBranchEnd(*body, symbol, far, stub.Size, stub.Space, stub.Space, atFromEnd);
}

bool TKyCommandBays::PlaceDevice(TBusGenericObject& bus, TSwitchedBusObject& device, double spacing) {
  TKyBusSymbolBays& bays = BaysOf(bus);
  RecordGeometry(device);
  devices_.push_back(&device);
  return bays.PlaceDevice(device, spacing, spacing);
}

}  // namespace ky
