// What other parts of the program add to every diagram window: listeners told of every
// display object DeleteObject takes out, before it goes (the object palettes keep their
// lists by them), and the selection menu's "Set Selected Field to YES". Main thread only.
#pragma once

#include <functional>

namespace ky {

class TNWin;
class TScreenObject;

using TOnelineObjectRemovedListener = std::function<void(TNWin& window, TScreenObject& object)>;
// Adds a listener and answers its id for RemoveOnelineObjectRemovedListener.
int AddOnelineObjectRemovedListener(TOnelineObjectRemovedListener listener);
void RemoveOnelineObjectRemovedListener(int id);
void NotifyOnelineObjectRemoved(TNWin& window, TScreenObject& object);

// The selection menu's command that sets the Selected field of the records the selection
// shows (none installed: the command says it is not available).
using TOnelineSelectedFieldCommand = std::function<void(TNWin& window)>;
void SetOnelineSelectedFieldCommand(TOnelineSelectedFieldCommand command);

}  // namespace ky
