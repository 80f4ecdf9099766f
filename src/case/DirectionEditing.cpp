/*
 * A save is checked in full before anything is written, so a refused one leaves the case
 * unchanged; after that the direction is either overwritten in place or built and handed over to
 * the case.
 */
#include "case/DirectionEditing.h"

#include <memory>
#include <optional>

#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"

namespace ky {

TDirection* SaveDirection(TPowerSystem& ps, const std::string& name, const std::string& numberText,
                          TKyObject* source, TKyObject* sink, bool include, std::string& message) {
  message.clear();
  if (name.empty()) {
    message = WideToUTF8(GetMsgText("DirecDlg", "KYS_Msg_Youmustgivethedirectionaname"));
    return nullptr;
  }
  // Two null ends compare equal too, so slack to slack is refused.
  if (source == sink) {
    message = WideToUTF8(GetMsgText("DirecDlg", "KYS_Msg_Thesourceandsinkmustbedifferent"));
    return nullptr;
  }
  const std::optional<int> parsed = WholeTextToInt(TrimBlankView(numberText));
  const int number = parsed ? *parsed : 0;
  int index = 0;
  if (TDirection* existing = ps.FindDirectionByName(name, index)) {
    existing->SetName(name);
    existing->SetNumber(number);
    existing->SetSource(source);
    existing->SetSink(sink);
    existing->SetInclude(include);
    return existing;
  }
  // The constructor takes sink before source; both are TKyObject pointers, so a swap would
  // compile.
  return ps.AddDirection(std::make_unique<TDirection>(name, &ps, include, sink, source, number));
}

}  // namespace ky
