// The rows of the oneline object browser: the display objects of every open case diagram
// that the user keeps (generated bus and substation views never contribute), window by
// window in the order they were opened, each window's objects in list order.
#pragma once

#include <vector>

namespace ky {

class TKyObjectClass;
class TScreenObject;

// The objects whose linked class is exactly LinkClass (every object when null).
std::vector<TScreenObject*> BrowseOnelineObjects(const TKyObjectClass* linkClass);

}  // namespace ky
