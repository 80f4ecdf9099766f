/*
 * Keeps the refusals noted while loading in a per-thread list, which taking them moves out and
 * empties.
 */
#include "objects/ClassLoadRefusals.h"

#include <utility>

namespace ky {

namespace {
thread_local std::vector<std::string> tRefusals;
}  // namespace

void NoteKyClassLoadRefusal(std::string text) { tRefusals.push_back(std::move(text)); }

std::vector<std::string> TakeKyClassLoadRefusals() { return std::exchange(tRefusals, {}); }

}  // namespace ky
