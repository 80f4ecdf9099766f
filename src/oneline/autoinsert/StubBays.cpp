/*
 * Puts branch ends and devices into the bays of bus and substation symbols while one command runs,
 * and saves each symbol's old geometry for undo before changing it. PlaceBranchEnd and PlaceDevice
 * both get the bays from BaysOf, which makes them on first use, and both go through
 * RecordGeometry, whose set keeps an object from being recorded twice. They also list what they
 * place, so that the destructor can take back the pointers into the bays. The free functions tell
 * symbol kinds apart and look up voltages and stub values for the placement and for its callers.
 */
#include "oneline/autoinsert/StubBays.h"

#include "network/groups/Substation.h"
#include "oneline/GraphicObject.h"
#include "oneline/casegroups/LinkedShapeText.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/OnelineWindow.h"
#include "oneline/defaults/AutoInsertRules.h"
#include "oneline/defaults/DDOptions.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/symbols/LineSymbols.h"

namespace ky {

// The 0 of an unlinked symbol is no error mark: callers such as UsesBays pass it on as a voltage
// like any other.
double SymbolNominalKV(const TScreenObject& symbol) {
  if (const auto* substation = dynamic_cast<const TSubstationObject*>(&symbol)) {
    const TSubstation* record = substation->LinkedSubstation();
    return record ? record->GetMaxNomKV() : 0;
  }
  const auto* bus = dynamic_cast<const TBusGenericObject*>(&symbol);
  float kv = 0;
  return bus ? bus->GetNominalVoltage(kv) : 0;
}

bool IsSubstationSymbol(const TScreenObject& symbol) {
  return dynamic_cast<const TSubstationGenericObject*>(&symbol) != nullptr;
}

const TLine* BranchBody(const TScreenObject& symbol) {
  const auto* line = dynamic_cast<const TTransmissionLineGenericObject*>(&symbol);
  return line ? line->GetLineBody() : nullptr;
}

TLine* BranchBody(TScreenObject& symbol) {
  auto* line = dynamic_cast<TTransmissionLineGenericObject*>(&symbol);
  return line ? line->GetLineBody() : nullptr;
}

// Members that do not apply to the object's class keep their zeros. Undo repeats the same casts,
// so those zeros are not written back; a class test changed here must change there too.
TUndoSymbolGeometry::TUndoSymbolGeometry(TNWin* window, const TScreenObject& object)
    : TUndoFormatGeneric(window), x_(object.X), y_(object.Y) {
  if (const auto* graphic = dynamic_cast<const TGraphicObject*>(&object)) {
    width_ = graphic->Width;
    height_ = graphic->Height;
  }
  if (const auto* poke = dynamic_cast<const TPokeObject*>(&object)) orientation_ = poke->Orientation;
  if (const TLine* body = BranchBody(object)) {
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
  // Without hasBody_ an object recorded without a line would have its vertices replaced by an
  // empty list.
  if (TLine* body = BranchBody(*object); body && hasBody_) {
    body->Vertices = vertices_;
    body->SetPokeRegion();
  }
  // The poke region is set again only once position, size, orientation and vertices are all back.
  if (auto* poke = dynamic_cast<TPokeObject*>(object)) poke->SetPokeRegion();
  return true;
}

// The vertices live outside the object, so their storage is added to its own size.
std::int64_t TUndoSymbolGeometry::GetMemorySize() const {
  return static_cast<std::int64_t>(sizeof(*this) + vertices_.size() * sizeof(TLinePoint));
}

// Size and space fall back separately: a level with a stub size but no stub space keeps its size
// and takes only the fallback space.
TStubValues StubValuesAt(const TDefaultDrawingValues& store, double kV, TStubValues fallback) {
  return {LineLevelValue(store, KyDDFieldStubSize, kV, static_cast<float>(fallback.Size)),
          LineLevelValue(store, KyDDFieldStubSpace, kV, static_cast<float>(fallback.Space))};
}

// This body runs before the members are destroyed, so the pointers are cleared while the bays
// still exist. The lists hold plain pointers, so the symbols placed must outlive this object. A
// branch placed at both ends is listed twice, which only clears it twice.
TKyCommandBays::~TKyCommandBays() {
  for (TBranchObject* branch : branches_) branch->FromBay = branch->ToBay = nullptr;
  for (TSwitchedBusObject* device : devices_) device->Bay = nullptr;
}

bool TKyCommandBays::UsesBays(const TGraphicObject& symbol) const {
  return IsSubstationSymbol(symbol) || SymbolGetsStubReset(store_, SymbolNominalKV(symbol));
}

// A substation symbol in another style takes branch ends but no devices; for a bus symbol the two
// answers agree.
bool TKyCommandBays::PlacesDevices(const TGraphicObject& symbol) const {
  if (IsSubstationSymbol(symbol)) return symbol.Style == KyShapeSubstationLayout;
  return UsesBays(symbol);
}

// The reference is to the map's own slot, so filling it stores the bays for the next call. The
// symbol's geometry is recorded before its bays are built.
TKyBusSymbolBays& TKyCommandBays::BaysOf(TGraphicObject& symbol) {
  auto& bays = bays_[&symbol];
  if (!bays) {
    RecordGeometry(symbol);
    if (auto* bus = dynamic_cast<TBusGenericObject*>(&symbol))
      bays = std::make_unique<TKyBusSymbolBays>(*bus);
    else
      bays = std::make_unique<TKyBusSymbolBays>(symbol, std::int16_t{symbol.Style});
  }
  return *bays;
}

void TKyCommandBays::RecordGeometry(TScreenObject& object) {
  // Only the first insertion counts. A second record, taken after a placement, would hold geometry
  // that the command had already changed.
  if (recorded_.insert(&object).second)
    window_.AddUndoRecord(&object, KyUndoFormat, std::make_unique<TUndoSymbolGeometry>(&window_, object));
}

bool TKyCommandBays::PlaceBranchEnd(TGraphicObject& bus, TScreenObject& branch, const TPokeObject& far,
                                    TStubValues stub, bool atFromEnd) {
  // Checked first, so that an object without a line leaves neither bays nor an undo record behind.
  TLine* body = BranchBody(branch);
  if (!body) return false;
  TKyBusSymbolBays& bays = BaysOf(bus);
  RecordGeometry(branch);
  auto* symbol = dynamic_cast<TBranchObject*>(&branch);
  // An object can have a line without being a TBranchObject; it is then placed with a null symbol
  // and has no bay pointers to clear.
  if (symbol) branches_.push_back(symbol);
  return bays.PlaceBranchEnd(*body, symbol, far, stub.Size, stub.Space, stub.Space, atFromEnd);
}

bool TKyCommandBays::PlaceDevice(TGraphicObject& bus, TSwitchedBusObject& device, double spacing) {
  TKyBusSymbolBays& bays = BaysOf(bus);
  RecordGeometry(device);
  // Listed before the placement, so its Bay is cleared at the end even when PlaceDevice returns
  // false.
  devices_.push_back(&device);
  return bays.PlaceDevice(device, spacing, spacing);
}

}  // namespace ky
