/*
 * Keeps one process-wide list of registered windows, each with a callback that raises its form and
 * a number of its own, and runs the operations that reach all of them. Walks that call into the
 * windows go over a copy of the pointers, so a callee that registers or unregisters a window does
 * not upset the loop. The relinking operations share one helper that sets each window's relink
 * switch and puts it back. The list holds plain pointers and owns nothing, so a window has to be
 * unregistered before it is destroyed.
 */
#include "oneline/OpenWindows.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "objects/ModeFlags.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/DynamicFormatting.h"
#include "oneline/NWinDataModel.h"
#include "oneline/OnelineWindow.h"
#include "oneline/SelectionGroup.h"

namespace ky {

namespace {

struct TOpenWindow {
  TNWin* Window;
  std::function<void()> BringToFront;
  // Never given twice, so a window opened where a closed one stood is not taken for it.
  std::uint64_t Token;
};

// Counting starts at 1, which leaves 0 free to mean a window that is not registered.
std::uint64_t NextToken() {
  static std::uint64_t last = 0;
  return ++last;
}

std::vector<TOpenWindow>& Registry() {
  static std::vector<TOpenWindow> windows;
  return windows;
}

// The answer points into the vector, so it holds only until the next registration or removal.
TOpenWindow* FindOpen(const TNWin* window) {
  for (TOpenWindow& open : Registry())
    if (open.Window == window) return &open;
  return nullptr;
}

// Runs the action on every open window with its relink switch set meanwhile; nothing while
// many records change at once (whoever changes them relinks the windows when done).
template <class F>
void ForEachWindowRelinking(bool enabled, F&& action) {
  if (KyBulkRecordChangeActive()) return;
  for (TNWin* window : OpenOnelineWindows()) {
    // Windows may differ in their switch, so each one's own value is kept and restored.
    const bool saved = window->RelinkEnabled;
    window->RelinkEnabled = enabled;
    action(*window);
    window->RelinkEnabled = saved;
  }
}

}  // namespace

void RegisterOpenOnelineWindow(TNWin& window, std::function<void()> bringToFront) {
  // Registering a window again replaces its callback only; its token and its place in the order
  // stay.
  if (TOpenWindow* open = FindOpen(&window))
    open->BringToFront = std::move(bringToFront);
  else
    Registry().push_back({&window, std::move(bringToFront), NextToken()});
}

void UnregisterOpenOnelineWindow(const TNWin& window) {
  // A window that was never registered is simply not found, and the list stays as it is.
  std::erase_if(Registry(), [&window](const TOpenWindow& open) { return open.Window == &window; });
}

std::uint64_t OpenOnelineWindowToken(const TNWin& window) {
  const TOpenWindow* open = FindOpen(&window);
  return open ? open->Token : 0;
}

TNWin* OpenOnelineWindowOfToken(std::uint64_t token) {
  for (const TOpenWindow& open : Registry())
    if (token != 0 && open.Token == token) return open.Window;
  return nullptr;
}

std::vector<TNWin*> OpenOnelineWindows() {
  std::vector<TNWin*> windows;
  for (const TOpenWindow& open : Registry()) windows.push_back(open.Window);
  return windows;
}

void RelinkAllOnelines(bool enabled) {
  ForEachWindowRelinking(enabled, [](TNWin& window) { window.RelinkAllObjects(); });
}

void RelinkClassInAllOnelines(const TKyObjectClass& cls, bool enabled) {
  ForEachWindowRelinking(enabled, [&cls](TNWin& window) { window.RelinkObjectsOfClass(cls); });
}

void UnlinkRecordFromAllOnelines(const TKyObject* record) {
  if (!record) return;
  ForEachWindowRelinking(false, [record](TNWin& window) {
    window.Objects().ForEach([record](TScreenObject* object) {
      // Both sides let go: the record no longer tells the object when it goes away.
      if (object && object->LinkedObject == record) object->SetLinkedObjectDirect(nullptr);
    });
  });
}

std::vector<std::pair<std::string, TScreenObject*>> OnelineObjectsLinkedTo(const TKyObject* record) {
  std::vector<std::pair<std::string, TScreenObject*>> entries;
  if (!record) return entries;
  const auto entry = [](TScreenObject* object) {
    return std::make_pair(object->SGGetField(KyFieldTypeMainOneLineFile, 0, 0, 0) + " : " +
                              object->SGGetField(KyFieldTypeSOClass, 0, 0, 0),
                          object);
  };
  // A display object shows itself.
  if (auto* screen = dynamic_cast<TScreenObject*>(const_cast<TKyObject*>(record));
      screen && screen->Window && FindOpen(screen->Window))
    entries.push_back(entry(screen));
  for (TNWin* window : OpenOnelineWindows())
    window->Objects().ForEach([&](TScreenObject* object) {
      if (object && object->GetLinkedObject() == record) entries.push_back(entry(object));
    });
  return entries;
}

bool PanToScreenObject(TKyObject* object) {
  auto* screen = dynamic_cast<TScreenObject*>(object);
  if (!screen || !screen->Window) return false;
  // The object's window must still be registered; otherwise the answer is false before any
  // selection has changed.
  TOpenWindow* open = FindOpen(screen->Window);
  if (!open) return false;
  // The callback may be empty: the object is then selected and focused without raising a form.
  if (open->BringToFront) open->BringToFront();
  TNWin& window = *screen->Window;
  // Selecting without a redraw is enough here, because the repaint requested below shows the new
  // selection.
  window.Selection().SelectOnlyNoRedraw(screen);
  window.FocusObject(screen, false);
  window.RequestRepaint();
  return true;
}

namespace {

// No model, no list and a list of another type all count as not blinking, since the cast of a null
// pointer is null too.
bool ListBlinks(const TKyGenericDataModel* model) {
  const auto* list = model ? dynamic_cast<const TConditionalDynamicFormattingList*>(model->DynamicFormats()) : nullptr;
  return list && list->AnyBlinking();
}

}  // namespace

bool WindowWantsConditionalBlink(const TNWin& window) {
  return ListBlinks(window.CaseModelReference()) || ListBlinks(window.GetDisplayModel());
}

void UpdateConditionalBlinking() {
  // The flag is written for every window and not only for blinking ones, so that it also goes off
  // again when the last blinking set ends.
  for (TNWin* window : OpenOnelineWindows()) window->SetConditionalBlinkActive(WindowWantsConditionalBlink(*window));
}

}  // namespace ky
