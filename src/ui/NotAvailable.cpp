/*
 * Joins two looked-up text pieces around the command's caption and shows the result as an OK
 * notice.
 */
#include "ui/NotAvailable.h"

#include "foundation/CaptionLookup.h"
#include "ui/MessageSink.h"

namespace ky {

std::u16string NotAvailableText(std::u16string_view caption) {
  std::u16string name;
  // Each ampersand goes, a doubled one too: "&Save" becomes "Save".
  for (const char16_t c : caption)
    if (c != u'&') name += c;
  return GetMsgText("KyNotAvailable", "KYS_Msg_NotAvailableInThisBuild:1") + name +
         GetMsgText("KyNotAvailable", "KYS_Msg_NotAvailableInThisBuild:2");
}

void KyShowNotAvailable(std::u16string_view caption) { KyShowMessageOK(NotAvailableText(caption)); }

}  // namespace ky
