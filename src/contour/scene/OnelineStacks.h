// The stacks of the 3D oneline: the default stack option of each kind of 3D element object
// (generators, line pies, areas, zones, super areas, substations) with its slices, and the
// window's stacks as records of its display model ("Stack" and "StackSlice"), so that a
// display auxiliary file reads them back: a stack is found by its object type, a slice by its
// stack's object type and its priority (the position in the stack, made when missing). The
// window keeps its stacks with its 3D settings; a shown 3D view takes them again.
#pragma once

#include <functional>

namespace ky {

class T3DCylinderObjectOptionList;
class TKyFormGeneric;

// Appends the default options (scalar 1, opaque, switched off) with their coloured slices.
void FillDefaultCylinderOptions(T3DCylinderObjectOptionList& list);

// The window's stacks: the defaults with the window's kept 3D settings applied (made again
// whenever those settings changed since).
T3DCylinderObjectOptionList& WindowStackOptions(TKyFormGeneric& window);
// Writes the stacks into the window's kept 3D settings and tells the notice.
void KeepWindowStackOptions(TKyFormGeneric& window);

// What runs after a file changed a window's stacks (a shown 3D view takes them again).
using TStacksChangedNotice = std::function<void(TKyFormGeneric& window)>;
TStacksChangedNotice SetStacksChangedNotice(TStacksChangedNotice notice);

// Registers "Stack" and "StackSlice" as records of the case onelines' display models.
void RegisterThreeDStackRecords();

}  // namespace ky
