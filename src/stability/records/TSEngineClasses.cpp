/*
 * Keeps one process-wide table from class name to state count, state names and output count. The
 * functions share it under one mutex, so classes can be registered, removed and queried from
 * different threads.
 */
#include "stability/records/TSEngineClasses.h"

#include <map>
#include <mutex>
#include <utility>

namespace ky {

namespace {

struct TRegistry {
  std::mutex Lock;
  // The transparent comparison lets find take a string_view without building a string for the
  // lookup.
  std::map<std::string, TTxModelClassInfo, std::less<>> Classes;
};

TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

}  // namespace

void RegisterTxModelClass(std::string_view className, TTxModelClassInfo info) {
  TRegistry& r = Registry();
  const std::lock_guard<std::mutex> guard(r.Lock);
  r.Classes[std::string(className)] = std::move(info);
}

void UnregisterTxModelClass(std::string_view className) {
  TRegistry& r = Registry();
  const std::lock_guard<std::mutex> guard(r.Lock);
  if (auto it = r.Classes.find(className); it != r.Classes.end()) r.Classes.erase(it);
}

int TxModelStateCount(std::string_view className) {
  if (className.empty()) return 0;
  TRegistry& r = Registry();
  const std::lock_guard<std::mutex> guard(r.Lock);
  const auto it = r.Classes.find(className);
  return it == r.Classes.end() ? 0 : it->second.StateCount;
}

int TxModelOtherOutputCount(std::string_view className) {
  if (className.empty()) return 0;
  TRegistry& r = Registry();
  const std::lock_guard<std::mutex> guard(r.Lock);
  const auto it = r.Classes.find(className);
  return it == r.Classes.end() ? 0 : it->second.OtherOutputCount;
}

std::string TxModelStateName(std::string_view className, int index) {
  if (className.empty()) return {};
  // The naming function is copied under the lock and called after it is released: a callback that
  // asks this registry something would otherwise block on the mutex its own caller holds.
  std::function<std::string(int)> name;
  {
    TRegistry& r = Registry();
    const std::lock_guard<std::mutex> guard(r.Lock);
    const auto it = r.Classes.find(className);
    if (it == r.Classes.end() || index < 0 || index >= it->second.StateCount) return {};
    name = it->second.StateName;
  }
  return name ? name(index) : std::string();
}

}  // namespace ky
