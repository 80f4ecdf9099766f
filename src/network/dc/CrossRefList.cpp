/*
 * Translates numbers in either direction by a linear scan of the pairs in the order they were
 * added.
 */
#include "network/dc/CrossRefList.h"

namespace ky {

std::optional<std::int32_t> TCrossRefList::NewFromOriginal(std::int32_t original) const {
  for (const TCrossRef& item : items_)
    if (item.Original == original) return item.New;
  return std::nullopt;
}

std::optional<std::int32_t> TCrossRefList::OriginalFromNew(std::int32_t number) const {
  // With pairs (5, 1) then (7, 1), number 1 gives 5; 7 is unreachable.
  for (const TCrossRef& item : items_)
    if (item.New == number) return item.Original;
  return std::nullopt;
}

}  // namespace ky
