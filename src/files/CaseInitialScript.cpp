// The case's initial event script (see CaseInitialScript.h).
#include "files/CaseInitialScript.h"

#include <mutex>

namespace ky {

namespace {

std::mutex gMutex;
std::string gText;
TInitialScriptHandler gHandler;

}  // namespace

// Returns a reference to the stored text itself, so a later SetCaseInitialScript changes what a
// holder sees.
const std::string& CaseInitialScript() { return gText; }

void SetCaseInitialScript(std::string text) { gText = std::move(text); }

void SetInitialScriptHandler(TInitialScriptHandler handler) {
  const std::lock_guard lock(gMutex);
  gHandler = std::move(handler);
}

void RunCaseInitialScript(TPowerSystem& ownerCase, const std::string& text) {
  if (text.empty()) return;
  TInitialScriptHandler handler;
  {
    const std::lock_guard lock(gMutex);
    // Copied under the lock but called after its release, so a handler may itself call
    // SetInitialScriptHandler without deadlocking on the non-recursive mutex.
    handler = gHandler;
  }
  if (handler) handler(ownerCase, text);
}

}  // namespace ky
