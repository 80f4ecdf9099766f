/*
 * Turns the user's answer about unsaved changes into whether the window may close.
 */
#include "oneline/caseview/OnelineClose.h"

#include "foundation/StringClass.h"
#include "oneline/caseview/KyForm.h"
#include "ui/MessageSink.h"

namespace ky {

bool OnelineMayClose(const TKyForm& form, const std::function<bool()>& save) {
  if (!form.Modified) return true;
  const WideString text = u"The oneline " + UTF8ToWide(form.Caption()) + u" has changed. Save the changes?";
  const int answer = KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultNo, false);
  // An empty save function counts as a failed save, so the window stays open.
  if (answer == KyResultYes) return save && save();
  return answer != KyResultCancel;
}

}  // namespace ky
