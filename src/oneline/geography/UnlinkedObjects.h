// Unlinked display objects: the objects of a diagram that stand for a case record the case
// does not have (objects that link to supplemental data are never counted). They are
// listed, counted with and without a filter, and deleted all at once or only those that
// meet the filter, as one undo step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/SGFieldList.h"

namespace ky {

class TKyObject;
class TNWin;
class TScreenObject;

// The unlinked objects (those that meet the filter when one is given), in drawing order.
std::vector<TScreenObject*> UnlinkedObjects(TNWin& window, const TKyObject* filter);
int CountUnlinkedObjects(TNWin& window, const TKyObject* filter);
// Deletes them (only those that meet the filter when given) in one undo group; the
// selection loses them first. Answers how many went.
int DeleteUnlinkedObjectsUndoable(TNWin& window, const TKyObject* filter);

// The list's columns: class, position, keys, layer and zoom settings, font size.
TSGFieldList UnlinkedObjectColumns();
// The count as the window shows it: right-aligned in 5 characters.
std::string UnlinkedCountText(int count);

}  // namespace ky
