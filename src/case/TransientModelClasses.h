// The case-side transient-stability model classes, by group: each group's list operation is
// installed by the stability records when they register, and ListTransientModelClasses
// appends every class group by group in a fixed order. The case's object-type registry and
// the model grids read them from here.
#pragma once

#include <vector>

namespace ky {

class TKyObjectClass;

enum class TTSModelClassGroup {
  Machine,
  Exciter,
  Governor,
  Stabilizer,
  OtherGenerator,  // compensators, excitation limiters and the like
  LoadCharacteristic,
  LoadRelay,
  DCLine,
};

// Appends the group's classes to the list.
using TTSModelClassLister = void (*)(std::vector<const TKyObjectClass*>& list);

// Installs the group's list operation (null removes it); answers the one it replaces.
TTSModelClassLister SetTransientModelClassLister(TTSModelClassGroup group, TTSModelClassLister lister);

// Appends every installed group's classes: machine models, exciters, governors, stabilizers,
// other generator models, load characteristic models, load relay models, DC line models.
void ListTransientModelClasses(std::vector<const TKyObjectClass*>& list);
// Appends the classes of one group (none while its list operation is not installed).
void ListTransientModelClassesOf(TTSModelClassGroup group, std::vector<const TKyObjectClass*>& list);

}  // namespace ky
