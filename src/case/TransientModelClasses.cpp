// The case-side transient-stability model classes by group (see TransientModelClasses.h).
#include "case/TransientModelClasses.h"

#include <array>
#include <atomic>

namespace ky {

namespace {

// DCLine must stay the last enumerator: the array is sized from it, and both functions that take a
// group index the array without a range check.
constexpr std::size_t kGroups = static_cast<std::size_t>(TTSModelClassGroup::DCLine) + 1;

// The array is made on the first call, so an installation during static initialization already
// finds it, with null in every slot.
std::array<std::atomic<TTSModelClassLister>, kGroups>& Listers() {
  static std::array<std::atomic<TTSModelClassLister>, kGroups> listers{};
  return listers;
}

}  // namespace

TTSModelClassLister SetTransientModelClassLister(TTSModelClassGroup group, TTSModelClassLister lister) {
  return Listers()[static_cast<std::size_t>(group)].exchange(lister);
}

void ListTransientModelClasses(std::vector<const TKyObjectClass*>& list) {
  for (const auto& lister : Listers())
    if (const TTSModelClassLister f = lister.load()) f(list);
}

void ListTransientModelClassesOf(TTSModelClassGroup group, std::vector<const TKyObjectClass*>& list) {
  if (const TTSModelClassLister f = Listers()[static_cast<std::size_t>(group)].load()) f(list);
}

}  // namespace ky
