#include "case/MatrixSaveFileNames.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace ky {

namespace {
std::mutex namesLock;
std::map<const TPowerSystem*, TMatrixSaveFileNames>& Names() {
  static std::map<const TPowerSystem*, TMatrixSaveFileNames> names;
  return names;
}
}  // namespace

TMatrixSaveFileNames& MatrixSaveFileNames(const TPowerSystem& ps) {
  const std::lock_guard<std::mutex> guard(namesLock);
  auto [it, added] = Names().try_emplace(&ps);
  if (added) {
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).generic_string();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    it->second = {folder + "YBus.m", folder + "Jacobian.m", folder + "JacID.Txt"};
  }
  return it->second;
}

void MatrixSaveFileNamesCaseDestroyed(const TPowerSystem* ps) {
  const std::lock_guard<std::mutex> guard(namesLock);
  Names().erase(ps);
}

}  // namespace ky
