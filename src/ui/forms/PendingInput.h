// Whether the user asks for attention while a long computation runs on the window thread.
//
// The window system's input that has arrived is taken in (timers and sockets wait) and held
// back instead of being delivered: the computation learns of it and gives way, and the held
// input then reaches its windows, in its order, once the computation has returned to the
// event loop. Redraws that come in meanwhile wait for that too, so no window paints inside
// the computation.
#pragma once

class QWidget;

namespace ky {

// True when a key was pressed (a shortcut included), the mouse wheel turned, or, while
// Dragging, the mouse moved over the widget (or a child of it) since the computation began,
// and that input has not been delivered yet. A call made while another is taking input in
// answers what was seen so far.
bool KyUserInputPending(const QWidget* window, bool dragging);

// The same held input, for loops that look at it more closely (the input that arrived is
// taken in first; what they leave is delivered afterwards as above):
// every mouse event waiting (moves, presses, releases, double clicks, the wheel) is dropped;
void KyFlushMouseMessages();
// whether a release of the left (right) button waits; it stays and is delivered;
bool KyLeftButtonUpPending();
bool KyRightButtonUpPending();
// the key events waiting are dropped one by one up to and with a press of the key (a Qt key
// code; any key for 0): true when such a press was met, false (every waiting key event
// dropped) when none was.
bool KyKeyDownPending(int key);

}  // namespace ky
