// The notice of a command whose function this build does not have yet: the user is told so
// plainly (an information box through the message sink) instead of the command doing nothing.
#pragma once

#include <string>
#include <string_view>

namespace ky {

// The notice's text for a command caption ("&" access keys are dropped).
std::u16string NotAvailableText(std::u16string_view caption);
// Shows the notice (in automation mode it goes to the message lists only).
void KyShowNotAvailable(std::u16string_view caption);

}  // namespace ky
