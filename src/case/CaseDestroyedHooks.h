// Tools above the case that keep state beside a case add a hook here at their start (or at
// their first use); the case calls every hook from its destructor while its elements still
// exist, so the tool frees what it keeps for that case.
#pragma once

namespace ky {

class TPowerSystem;

using TCaseDestroyedHook = void (*)(const TPowerSystem* ps);

// Adds the hook once (a hook already added is not added again).
void AddCaseDestroyedHook(TCaseDestroyedHook hook);
void RunCaseDestroyedHooks(const TPowerSystem* ps);

}  // namespace ky
