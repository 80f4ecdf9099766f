// The keyword tables of the older event-script format (see EventKeywords.h).
#include "network/events/EventKeywords.h"

#include <algorithm>

namespace ky {

namespace {

template <std::size_t N>
int Find(const std::array<std::string_view, N>& table, std::string_view text) {
  // Short texts of at most 30 characters; entry 0 is the "not found" text.
  if (text.empty() || text.size() > 30) return 0;
  const auto it = std::find(table.begin() + 1, table.end(), text);
  return it == table.end() ? 0 : static_cast<int>(it - table.begin());
}

}  // namespace

int FindEventObjectKeyword(std::string_view text) { return Find(KyEventObjectKeywords, text); }
int FindEventActionKeyword(std::string_view text) { return Find(KyEventActionKeywords, text); }

}  // namespace ky
