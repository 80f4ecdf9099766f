// Opening the generated views. When a view of the kind is open already, the program's
// setting decides whether another opens: Always, Never (the open one is reused), or Prompt,
// which asks (Yes, No, No to All, Yes to All; No to All and Yes to All change the setting).
// The view then shows the bus (or substation) and the main window brings its commands up to
// date.
#pragma once

#include <cstdint>

namespace ky {

class TBus;
class TBusViewOneLine;
class TKyObject;
class TPowerSystem;
class TSubstationViewOneLine;

// Without a bus, the bus of the first bus symbol selected on the active case diagram (none:
// the view opens on its no-bus page). Answers the view that shows it.
TBusViewOneLine* OpenBusView(TBus* bus, TPowerSystem& ps);
// A substation, or a bus that belongs to none (null: the empty page).
TSubstationViewOneLine* OpenSubstationView(TKyObject* substationOrBus, TPowerSystem& ps);

// Every open bus view and substation view takes the background colour and is built again.
// The number of views rebuilt.
int RebuildOpenViewsInBackground(std::int32_t colour);

// The grids' hooks and the main window's bus and substation view requests open the views
// (start-up; later calls change nothing).
void InstallViewOpeners();

}  // namespace ky
