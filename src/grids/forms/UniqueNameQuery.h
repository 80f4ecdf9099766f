// The name question of the save-as and rename commands of the named-definition dialogs
// (filters, model conditions and filters, model expressions, calculated fields).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "objects/KyObjectText.h"
#include "ui/MessageSink.h"

namespace ky {

// Asks for a name, starting from Start, until Refused lets one through: Refused tells the
// user why it refuses a name and answers true, and the question is asked again. The trimmed
// name; none when the user cancels, or when the name is empty (Empty tells the user first).
inline std::optional<std::string> AskForUniqueName(const WideString& caption, const WideString& prompt,
                                                   const std::string& start, const std::function<void()>& empty,
                                                   const std::function<bool(const std::string&)>& refused) {
  for (;;) {
    const std::optional<std::string> answer = KyInputQuery(caption, prompt, start);
    if (!answer) return std::nullopt;
    std::string name = TrimCopy(*answer);
    if (name.empty()) {
      empty();
      return std::nullopt;
    }
    if (!refused(name)) return name;
  }
}

}  // namespace ky
