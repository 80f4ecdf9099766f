// The object types that libraries above the case add to its registry (see CaseObjectTypes.h).
#include "case/CaseObjectTypes.h"

#include <algorithm>
#include <mutex>

namespace ky {

namespace {

struct TProviders {
  std::mutex Lock;
  std::vector<const ICaseObjectTypeProvider*> Items;
};

// The list is a local static, built on the first call, so a provider can be added during the
// start-up of another library whatever the order of initialization.
TProviders& Providers() {
  static TProviders providers;
  return providers;
}

}  // namespace

void AddCaseObjectTypeProvider(const ICaseObjectTypeProvider& provider) {
  TProviders& p = Providers();
  std::lock_guard<std::mutex> guard(p.Lock);
  // Providers are told apart by address, not by content.
  if (std::find(p.Items.begin(), p.Items.end(), &provider) == p.Items.end()) p.Items.push_back(&provider);
}

void ListProvidedObjectClasses(std::vector<const TKyObjectClass*>& list) {
  TProviders& p = Providers();
  std::lock_guard<std::mutex> guard(p.Lock);
  // The lock is held during the provider's call. The mutex is not recursive, so ListClasses, and
  // OwnsClass below, must not call back into these functions.
  for (const ICaseObjectTypeProvider* provider : p.Items) provider->ListClasses(list);
}

const ICaseObjectTypeProvider* FindCaseObjectTypeProvider(const TKyObjectClass& cls) {
  TProviders& p = Providers();
  std::lock_guard<std::mutex> guard(p.Lock);
  for (const ICaseObjectTypeProvider* provider : p.Items)
    if (provider->OwnsClass(cls)) return provider;
  return nullptr;
}

}  // namespace ky
