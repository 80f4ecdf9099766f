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

}  // namespace ky
