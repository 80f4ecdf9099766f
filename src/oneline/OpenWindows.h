// The diagram windows open on the screen and what is done to all of them at once: relinking
// their objects to the case, unlinking a deleted record, finding the objects that show a
// record and bringing one of them into view. The front end registers a window when it shows
// it (with how to bring its form to the front) and unregisters it when the form goes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ky {

class TKyObject;
class TKyObjectClass;
class TNWin;
class TScreenObject;

void RegisterOpenOnelineWindow(TNWin& window, std::function<void()> bringToFront);
void UnregisterOpenOnelineWindow(const TNWin& window);
// In the order they were opened.
std::vector<TNWin*> OpenOnelineWindows();
// A number naming the window while it stays registered (0 when it is not); the number of a
// window that went is never given again, so code holding one finds the window it meant or
// none.
std::uint64_t OpenOnelineWindowToken(const TNWin& window);
TNWin* OpenOnelineWindowOfToken(std::uint64_t token);

// The three operations below do nothing while many records change at once
// (KyBulkRecordChangeActive); the code that changes them relinks the windows at its end.
// Every object of every window linked again, with the window's relink switch set to Enabled
// meanwhile.
void RelinkAllOnelines(bool enabled);
// The same for the objects whose link class is the class.
void RelinkClassInAllOnelines(const TKyObjectClass& cls, bool enabled);
// Clears the link of every object linked to the record (relinking off meanwhile).
void UnlinkRecordFromAllOnelines(const TKyObject* record);

// The objects of the open windows linked to the record (a display object of an open window
// first of all itself), each with its entry text: the window's file name and the object's
// type joined by " : ".
std::vector<std::pair<std::string, TScreenObject*>> OnelineObjectsLinkedTo(const TKyObject* record);
// For a display object of an open window: its window comes to the front, the object becomes
// the only one selected, the view is centred on it and repainted. False for anything else.
bool PanToScreenObject(TKyObject* object);

// Whether the window blinks by conditional formatting: a set of its case's formatting list,
// or of its own display model's list, is active and blinks.
bool WindowWantsConditionalBlink(const TNWin& window);
// Sets every open window's conditional-blink flag so (the answer to the formatting sets'
// blink notice).
void UpdateConditionalBlinking();

}  // namespace ky
