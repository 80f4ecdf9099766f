// What the case-side model records ask of the transient-stability engine's model classes:
// the number of integration states of a class and the name of each state. The engine
// registers its classes here when it is built; a class nobody registered has no states and
// no state names.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ky {

struct TTxModelClassInfo {
  int StateCount = 0;
  // The name of a state by its 0-based index (empty outside 0 .. StateCount - 1).
  std::function<std::string(int index)> StateName;
  // Outputs the class gives besides its states.
  int OtherOutputCount = 0;
};

// Registers (or replaces) the class of that name.
void RegisterTxModelClass(std::string_view className, TTxModelClassInfo info);
// Removes the class (for tests and for an engine that goes away).
void UnregisterTxModelClass(std::string_view className);

// 0 for an empty name or a class nobody registered.
int TxModelStateCount(std::string_view className);
// 0 for an empty name or a class nobody registered.
int TxModelOtherOutputCount(std::string_view className);
// Empty for an empty name, an unregistered class or an index outside its states.
std::string TxModelStateName(std::string_view className, int index);

}  // namespace ky
