/*
 * Finds device symbols on a oneline by bus number and ID, and clears display objects whose records
 * are gone. The finders and the drawn check share one template that walks the window's object
 * list, so they agree on what counts as the same device. The cleanup goes over the open windows
 * instead and skips those that are not case onelines.
 */
#include "oneline/caseview/OnelineUtilities.h"

#include "foundation/StringClass.h"
#include "oneline/OnelineWindow.h"
#include "oneline/OpenWindows.h"
#include "oneline/SelectionGroup.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/ScreenObjectList.h"
#include "oneline/symbols/DeviceSymbols.h"

namespace ky {

namespace {

// The first symbol of class T in the window's object order of the bus's device with the
// trimmed id, passing over `except`.
template <class T>
T* OnelineUtilitiesFirstDevice(const TNWin* window, std::int32_t busNumber, std::string_view id,
                               const TScreenObject* except = nullptr) {
  if (!window) return nullptr;
  // Both IDs are trimmed before comparing, so "1 " finds "1"; letter case still counts.
  const std::string_view key = TrimBlankView(id);
  // By the object's own type: a group of such symbols answers InheritsFromClass for them.
  for (const TScreenLListRec* link = window->Objects().First(); link; link = link->Next)
    if (auto* device = dynamic_cast<T*>(link->Item); device && link->Item != except)
      if (device->DeviceNumber == busNumber && TrimBlankView(device->DeviceID) == key) return device;
  return nullptr;
}

}  // namespace

TLoadGenericObject* FindLoadSymbol(TNWin* window, std::int32_t busNumber, std::string_view id) {
  return OnelineUtilitiesFirstDevice<TLoadGenericObject>(window, busNumber, id);
}

TSwitchedShuntGenericObject* FindSwitchedShuntSymbol(TNWin* window, std::int32_t busNumber, std::string_view id) {
  return OnelineUtilitiesFirstDevice<TSwitchedShuntGenericObject>(window, busNumber, id);
}

bool DeviceSymbolDrawn(const TNWin& window, int kind, std::int32_t busNumber, std::string_view id,
                       const TScreenObject* except) {
  if (kind == 1) return OnelineUtilitiesFirstDevice<TGenGenericObject>(&window, busNumber, id, except) != nullptr;
  if (kind == 2) return OnelineUtilitiesFirstDevice<TLoadGenericObject>(&window, busNumber, id, except) != nullptr;
  // Any kind other than 1 or 2 ends up here and is searched as a switched shunt.
  return OnelineUtilitiesFirstDevice<TSwitchedShuntGenericObject>(&window, busNumber, id, except) != nullptr;
}

int RemoveUnlinkedFromCaseOnelines(const TPowerSystem* ofCase) {
  int removed = 0;
  for (TNWin* window : OpenOnelineWindows())
    if (TKyForm* form = AsKyForm(window); form && (!ofCase || form->GetPowerSystem() == ofCase)) {
      // Emptied before the deletion, so the selection cannot go on referring to objects that are
      // about to be deleted.
      form->Selection().Clear();
      removed += form->DeleteUnlinkedObjects(nullptr);
    }
  return removed;
}

}  // namespace ky
