// What the open onelines do when the case removed records in bulk (an equivalent, the
// deletion of the external system). The oneline subsystem installs the service at start-up;
// without one nobody is told.
#pragma once

namespace ky {

class TPowerSystem;

// With DeleteObjects the open onelines of the case free their objects whose records went;
// otherwise every open oneline relinks its objects.
using TOnelineRecordsRemovedService = void (*)(TPowerSystem& ps, bool deleteObjects);
void SetOnelineRecordsRemovedService(TOnelineRecordsRemovedService service);
void NotifyOnelinesRecordsRemoved(TPowerSystem& ps, bool deleteObjects);

// The case's interface list changed as a whole (interfaces made automatically, read from a
// file, or the empty ones deleted): every open oneline links its interface symbols again by
// name, so a symbol finds an interface made under its name, and every open grid window
// reloads its records. The oneline subsystem installs the relink at start-up; without one
// only the grids hear of it.
using TOnelineInterfacesChangedService = void (*)(TPowerSystem& ps);
void SetOnelineInterfacesChangedService(TOnelineInterfacesChangedService service);
void NotifyInterfaceListChanged(TPowerSystem& ps);

}  // namespace ky
