/*
 * Collects a window's display objects that have no linked record, optionally narrowed by a filter,
 * and prepares the columns and count text for showing them. Deletion works from the same collected
 * list, while counting is left to the window itself. The window is changed only by the deletion,
 * apart from a flag held during the walk.
 */
#include "oneline/geography/UnlinkedObjects.h"

#include "objects/KyObject.h"
#include "objects/FieldTypeTable.h"
#include "objects/SGFieldList.h"
#include "oneline/OnelineWindow.h"
#include "oneline/ScreenObject.h"
#include "oneline/SelectionGroup.h"

namespace ky {

std::vector<TScreenObject*> UnlinkedObjects(TNWin& window, const TKyObject* filter) {
  std::vector<TScreenObject*> out;
  // Relinking is on for the whole walk and then put back to its earlier value, so a caller that
  // had already set it still finds it set.
  const bool was = window.Relinking;
  window.Relinking = true;
  window.Objects().ForEach([&](TScreenObject* o) {
    if (o->IsSupplementalDataLink() || o->LinkObject()) return;
    if (filter && !o->MeetsFilter(filter, false)) return;
    out.push_back(o);
  });
  window.Relinking = was;
  return out;
}

int CountUnlinkedObjects(TNWin& window, const TKyObject* filter) { return window.CountUnlinkable(filter); }

int DeleteUnlinkedObjectsUndoable(TNWin& window, const TKyObject* filter) {
  // The list is complete before the first deletion, so the objects are not removed while they are
  // being walked.
  const std::vector<TScreenObject*> doomed = UnlinkedObjects(window, filter);
  if (doomed.empty()) return 0;
  window.Selection().Clear();
  window.BeginUndoGroup();
  for (TScreenObject* o : doomed) window.DeleteObject(o, true, true);
  window.EndUndoGroup();
  window.RequestRepaint();
  return static_cast<int>(doomed.size());
}

TSGFieldList UnlinkedObjectColumns() {
  TSGFieldList list;
  for (const char* name : {"SOClass", "SOX", "SOY", "SOID1", "SOID2", "SOIDString", "SLName", "SLShown",
                           "SelectableInEditMode", "SOZoomCond", "SOZoomLow", "SOZoomHigh", "SOAnchored",
                           "SOFontSize"}) {
    // A name without a known field type is skipped, so the list can have fewer columns than names.
    if (const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(name))
      list.AddFieldWithFormat(*field, 0, 8, std::string_view(name) == "SOIDString" ? 5 : 3);
  }
  return list;
}

// 42 gets three leading spaces; 123456 is already longer than 5 and comes back whole, not cut.
std::string UnlinkedCountText(int count) {
  std::string text = std::to_string(count);
  return text.size() < 5 ? std::string(5 - text.size(), ' ') + text : text;
}

}  // namespace ky
