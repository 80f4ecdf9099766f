// The undo steps of the case pies' and gauges' options dialogs: the changes of one OK form one
// undo group of the window, with a record of each member the dialog changes. Plain C++.
#pragma once

#include <memory>

#include "oneline/OnelineWindow.h"
#include "oneline/UndoStack.h"

namespace ky {

// Undo records of the object's members, in the window's open undo group (none while the
// window does not record undo).
template <class T, class... C, class... V>
void RecordCasePieUndo(T& object, V C::*... members) {
  TNWin* window = object.Window;
  if (!window || !window->UndoRecording) return;
  (window->AddUndoRecord(&object, KyUndoFormat,
                         std::make_unique<TUndoFieldValue<T, V>>(window, object, static_cast<V T::*>(members))),
   ...);
}

// The changes of one OK form one undo group of the window.
class TCasePieUndoGroup {
 public:
  explicit TCasePieUndoGroup(TNWin* window) : window_(window) {
    if (window_) window_->BeginUndoGroup();
  }
  ~TCasePieUndoGroup() {
    if (window_) window_->EndUndoGroup();
  }
  TCasePieUndoGroup(const TCasePieUndoGroup&) = delete;
  TCasePieUndoGroup& operator=(const TCasePieUndoGroup&) = delete;

 private:
  TNWin* window_;
};

}  // namespace ky
