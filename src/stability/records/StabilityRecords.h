// Start-up of the transient-stability model records: the readers of the generators' model
// blocks by family and the lists of model classes by group, which the case's object-type
// registry, the model choosers and the look-ups by model name read.
#pragma once

namespace ky {

// Installs them once; later calls do nothing.
void RegisterStabilityRecords();

}  // namespace ky
