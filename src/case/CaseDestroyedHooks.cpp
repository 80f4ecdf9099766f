// The hooks of a case's destruction (see CaseDestroyedHooks.h).
#include "case/CaseDestroyedHooks.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace ky {

namespace {

struct THooks {
  std::mutex Lock;
  std::vector<TCaseDestroyedHook> Items;
};

THooks& Hooks() {
  static THooks hooks;
  return hooks;
}

}  // namespace

void AddCaseDestroyedHook(TCaseDestroyedHook hook) {
  THooks& h = Hooks();
  std::lock_guard<std::mutex> guard(h.Lock);
  if (hook && std::find(h.Items.begin(), h.Items.end(), hook) == h.Items.end()) h.Items.push_back(hook);
}

void RunCaseDestroyedHooks(const TPowerSystem* ps) {
  std::vector<TCaseDestroyedHook> hooks;
  {
    THooks& h = Hooks();
    std::lock_guard<std::mutex> guard(h.Lock);
    hooks = h.Items;
  }
  for (TCaseDestroyedHook hook : hooks) hook(ps);
}

}  // namespace ky
