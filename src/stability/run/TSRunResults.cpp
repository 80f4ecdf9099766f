/*
 * Reads a results block into the store held or into a new one, which replaces the old only on
 * success.
 */
#include "stability/run/TSRunResults.h"

namespace ky {

bool TTSRunResults::ReadResults(TKyStream& stream, bool newStore, std::string& errorText) {
  if (!newStore && results_ != nullptr) return results_->AppendBlock(stream, errorText);
  auto created = TTSResults::CreateFromEngine(stream, case_, solution_, errorText);
  if (created == nullptr) return false;
  results_ = std::move(created);
  return true;
}

}  // namespace ky
