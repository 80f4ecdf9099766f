#include "oneline/io/DisplayAuxFile.h"

#include <algorithm>
#include <vector>

#include "files/AuxFileLoader.h"
#include "oneline/OnelineWindow.h"

namespace ky {

namespace {

TNWin*& LastActive() {
  static TNWin* window = nullptr;
  return window;
}

}  // namespace

bool LoadDisplayAuxFile(const std::string& fileName, TNWin& window, std::uint8_t createMode, IKyLogSink* log) {
  TScreenLList& objects = window.Objects();
  TScreenLListRec* last = objects.Last();
  const TScreenObject* lastObject = last ? last->Item : nullptr;
  TKyGenericDataModel* model = window.GetDisplayModel();
  const bool ok = LoadAuxFileWithMessages(fileName, model, log, nullptr, createMode, false);
  window.Refresh();
  // The added objects, in the order their stack levels give, after the old ones.
  TScreenLListRec* first = lastObject ? objects.FindRecord(lastObject) : nullptr;
  first = first ? first->Next : (lastObject ? nullptr : objects.First());
  std::vector<TScreenObject*> added;
  for (TScreenLListRec* r = first; r;) {
    added.push_back(r->Item);
    r = objects.UnlinkRecord(r);
  }
  std::stable_sort(added.begin(), added.end(),
                   [](const TScreenObject* a, const TScreenObject* b) { return a->StackLevel < b->StackLevel; });
  const bool recording = window.UndoRecording;
  window.UndoRecording = false;
  for (TScreenObject* o : added) objects.Add(o, false);
  window.UndoRecording = recording;
  if (!added.empty()) window.RequestRepaint();
  return ok;
}

TNWin* GetLastActiveDiagramWindow() { return LastActive(); }

void SetLastActiveDiagramWindow(TNWin* window) { LastActive() = window; }

}  // namespace ky
