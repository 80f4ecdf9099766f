// The keys of charts bound to an AC branch (near bus, far bus, circuit): how a circuit typed
// in a dialog or given through a field write is stored, how it matches a branch, and whether
// a drop next to a branch asks to move the chart's near end.
#pragma once

#include <optional>
#include <string>

namespace ky {

// A dialog's circuit: cut to 2 characters and right-justified with blanks ("1" gives " 1").
std::string DialogCircuit(const std::string& text);
// A field write's circuit: trimmed and cut to 2 characters; nothing for an empty text (the
// key stays).
std::optional<std::string> PutDataCircuit(const std::string& text);
// Circuits compare trimmed and without case.
bool CircuitsMatch(const std::string& key, const std::string& branchCircuit);

// What a drop found: the nearest branch symbol's branch, its bus at the nearer end and the
// drop's position along it (0 at one end, 1 at the other).
struct TBranchDropContext {
  bool BusViewOneline = false;
  bool Linked = false;
  bool BranchFound = false;
  bool NearerBusFound = false;
  bool NearBusKnown = false;
  bool SameBranch = false;
  bool NearerBusIsNearBus = false;
  double RelativePosition = 0;
};
// Whether to ask to relink; a drop in the middle fifth of the linked branch never asks, and
// an unlinked chart is never relinked by a drop.
bool ShouldAskBranchRelink(const TBranchDropContext& drop);

}  // namespace ky
