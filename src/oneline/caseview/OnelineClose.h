// Whether a case oneline the user closes may go: one without changes goes at once; for one
// with changes the message sink asks "The oneline <caption> has changed. Save the changes?"
// (Yes, No, Cancel). Yes saves through Save and lets the window go only when it wrote; No
// (or any other answer) drops the changes; Cancel keeps the window. Without a user the
// answer is No, so that a run without one closes as the script command does.
#pragma once

#include <functional>

namespace ky {

class TKyForm;

bool OnelineMayClose(const TKyForm& form, const std::function<bool()>& save);

}  // namespace ky
