#include "objects/KyCaseInUse.h"

#include <atomic>
#include <utility>

#include "foundation/StringClass.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

std::atomic<int>& UseCount() {
  static std::atomic<int> count{0};
  return count;
}

TKyCaseWindowWaitingCheck& WaitingCheck() {
  static TKyCaseWindowWaitingCheck check;
  return check;
}

}  // namespace

TKyCaseInUse::TKyCaseInUse() { ++UseCount(); }

TKyCaseInUse::~TKyCaseInUse() { --UseCount(); }

int KyCaseUseCount() { return UseCount().load(); }

bool RefusedWhileCaseInUse(std::string& errorText, bool tell) {
  if (KyCaseInUse()) {
    errorText = "The case is in use by a running tool; stop the run first.";
  } else if (const TKyCaseWindowWaitingCheck& waiting = WaitingCheck(); waiting && waiting()) {
    errorText = "A window of the case waits in a menu or dialog it opened; close that first.";
  } else {
    return false;
  }
  if (tell) KyMessageDlg(UTF8ToWide(errorText), KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
  return true;
}

TKyCaseWindowWaitingCheck SetKyCaseWindowWaitingCheck(TKyCaseWindowWaitingCheck check) {
  std::swap(WaitingCheck(), check);
  return check;
}

}  // namespace ky
