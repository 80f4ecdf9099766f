// The foreign case formats as the open and save dispatchers (files/CaseFileDispatch.h) see
// them: each format's registration adds its file types there.
#pragma once

namespace ky {

// Registers the readers and writers of every foreign case format built so far (the IEEE
// Common Format and the program's own text case, types 9 and 11), once at start-up; later
// calls do nothing.
void RegisterForeignCaseFormats();

}  // namespace ky
