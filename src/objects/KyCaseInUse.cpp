#include "objects/KyCaseInUse.h"

#include <atomic>

#include "foundation/StringClass.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

std::atomic<int>& UseCount() {
  static std::atomic<int> count{0};
  return count;
}

}  // namespace

TKyCaseInUse::TKyCaseInUse() { ++UseCount(); }

TKyCaseInUse::~TKyCaseInUse() { --UseCount(); }

int KyCaseUseCount() { return UseCount().load(); }

bool RefusedWhileCaseInUse(std::string& errorText, bool tell) {
  if (!KyCaseInUse()) return false;
  errorText = "The case is in use by a running tool; stop the run first.";
  if (tell) KyMessageDlg(UTF8ToWide(errorText), KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
  return true;
}

}  // namespace ky
