// The bays of the bus and substation symbols one command works with. A bus symbol takes
// branch ends and devices in bays while its voltage level draws stubs (a stub size above 0);
// a substation symbol takes branch ends always and devices when drawn in its substation
// layout (their bays meet its edges). The bays last as long as the command: they are made
// empty when the command first places something on a symbol, and the bay references of the
// symbols placed are cleared when it ends, so no symbol keeps a reference into bays that are
// gone. Every symbol whose geometry the placement changes gets an undo record of its old
// geometry first, once.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "oneline/Polyline.h"
#include "oneline/UndoStack.h"
#include "oneline/layout/SymbolBays.h"

namespace ky {

class TBranchObject;
class TDefaultDrawingValues;
class TGraphicObject;
class TLine;
class TNWin;
class TPokeObject;
class TScreenObject;
class TSwitchedBusObject;

// The position, size and orientation of a symbol and, for a branch symbol, its vertices.
class TUndoSymbolGeometry : public TUndoFormatGeneric {
 public:
  TUndoSymbolGeometry(TNWin* window, const TScreenObject& object);
  bool Undo(TScreenObject*& object, std::string& error) override;
  std::int64_t GetMemorySize() const override;

 private:
  double x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  std::int16_t orientation_ = 0;
  bool hasBody_ = false;
  std::vector<TLinePoint> vertices_;
};

// The nominal kV of a bus symbol's bus or the highest of a substation symbol's buses; 0 for
// other and unlinked symbols.
double SymbolNominalKV(const TScreenObject& symbol);
// A substation symbol.
bool IsSubstationSymbol(const TScreenObject& symbol);

// The line of a branch symbol (AC, DC or multi-section line), or none.
TLine* BranchBody(TScreenObject& symbol);
const TLine* BranchBody(const TScreenObject& symbol);

// The stub size and stub space of the line and transformer level of a kV, with fallbacks.
struct TStubValues {
  double Size = 0;
  double Space = 0;
};
TStubValues StubValuesAt(const TDefaultDrawingValues& store, double kV, TStubValues fallback);

class TKyCommandBays {
 public:
  TKyCommandBays(TNWin& window, const TDefaultDrawingValues& store) : window_(window), store_(store) {}
  ~TKyCommandBays();
  TKyCommandBays(const TKyCommandBays&) = delete;
  TKyCommandBays& operator=(const TKyCommandBays&) = delete;

  // Whether a branch end at the bus or substation symbol goes into a bay.
  bool UsesBays(const TGraphicObject& symbol) const;
  // Whether a device there does.
  bool PlacesDevices(const TGraphicObject& symbol) const;
  // One end of the branch symbol's line onto the bus or substation symbol, the stub facing Far.
  bool PlaceBranchEnd(TGraphicObject& symbol, TScreenObject& branch, const TPokeObject& far, TStubValues stub,
                      bool atFromEnd);
  bool PlaceDevice(TGraphicObject& symbol, TSwitchedBusObject& device, double spacing);
  // An undo record of the object's geometry unless it has one in this command.
  void RecordGeometry(TScreenObject& object);
  // A symbol the command adds: its addition is undone, so it needs no geometry record.
  void MarkNew(const TScreenObject& object) { recorded_.insert(&object); }

 private:
  TKyBusSymbolBays& BaysOf(TGraphicObject& symbol);

  TNWin& window_;
  const TDefaultDrawingValues& store_;
  std::map<const TGraphicObject*, std::unique_ptr<TKyBusSymbolBays>> bays_;
  std::set<const TScreenObject*> recorded_;
  std::vector<TBranchObject*> branches_;
  std::vector<TSwitchedBusObject*> devices_;
};

}  // namespace ky
