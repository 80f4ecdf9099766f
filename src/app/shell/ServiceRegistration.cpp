#include "app/shell/ServiceRegistration.h"

#include <filesystem>

#include "foundation/KyRegistry.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "foundation/SystemHelpers.h"
#include "ui/LogSink.h"

namespace ky {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefault = "Default";

std::string ClassKey(const std::string& classId) { return "CLSID\\" + classId; }

std::string ServiceFile(const TKyServerPaths& paths, const std::string& busName) {
  return (fs::path(paths.ServiceFolder) / (busName + std::string(".service"))).string();
}

int NumberOr0(const std::string& text) {
  const std::string t(TrimBlankView(text));
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos || t.size() > 9) return 0;
  return std::stoi(t);
}

// The program path of a registered class, as its service file starts it.
std::string ServerPathOf(const TKyRegistry& store, const std::string& classId) {
  return store.ReadString(ClassKey(classId) + "\\LocalServer32", kDefault, "");
}

bool WriteServiceFile(const TKyServerPaths& paths, const std::string& busName, const std::string& programPath,
                      std::string& errorText) {
  std::error_code ec;
  fs::create_directories(paths.ServiceFolder, ec);
  if (ec) {
    errorText = "The service folder " + paths.ServiceFolder + " could not be made: " + ec.message();
    return false;
  }
  return WriteFileSafely(ServiceFile(paths, busName), ServiceFileText(busName, programPath), errorText);
}

bool RemoveServiceFile(const TKyServerPaths& paths, const std::string& busName, std::string& errorText) {
  std::error_code ec;
  fs::remove(ServiceFile(paths, busName), ec);
  if (ec) {
    errorText = "The service file " + ServiceFile(paths, busName) + " could not be removed: " + ec.message();
    return false;
  }
  return true;
}

bool OpenStore(TKyRegistry& store, const TKyServerPaths& paths, std::string& errorText) {
  std::error_code ec;
  fs::create_directories(fs::path(paths.ClassStore).parent_path(), ec);
  const TKyRegistryLoadResult loaded = store.Open(paths.ClassStore);
  if (!loaded.Ok) {
    errorText = "The class registrations could not be read: " + loaded.Error;
    return false;
  }
  return true;
}

bool Saved(TKyRegistry& store, std::string& errorText) {
  const std::string error = store.Save();
  if (error.empty()) return true;
  errorText = "The class registrations could not be written: " + error;
  return false;
}

}  // namespace

TKyServerPaths TKyServerPaths::Default() {
  const std::string base = UserDataFolder();
  TKyServerPaths paths;
  paths.ClassStore = (fs::path(base) / "korvanto" / "classes.conf").string();
  paths.ServiceFolder = (fs::path(base) / "dbus-1" / "services").string();
  return paths;
}

std::string ServiceFileText(const std::string& busName, const std::string& programPath) {
  std::string quoted = "\"";
  for (char c : programPath) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return "[D-BUS Service]\nName=" + busName + "\nExec=" + quoted + " -Embedding\n";
}

TKyClassVersion ReadClassRegistration(const TKyRegistry& store, const std::string& classId, std::string* progId) {
  TKyClassVersion version;
  const std::string key = ClassKey(classId);
  if (progId) *progId = store.KeyExists(key + "\\ProgID") ? store.ReadString(key + "\\ProgID", kDefault, "") : "";
  if (!store.KeyExists(key + "\\Version")) return version;
  const std::string text = store.ReadString(key + "\\Version", kDefault, "");
  const std::size_t dot = text.find('.');
  version.Major = NumberOr0(text.substr(0, dot));
  if (dot != std::string::npos) {
    const std::size_t next = text.find('.', dot + 1);
    version.Minor = NumberOr0(text.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1));
  }
  return version;
}

TKyClassVersion ReadVersionIndependentRegistration(const TKyRegistry& store, const std::string& progId) {
  if (!store.KeyExists(progId) || !store.KeyExists(progId + "\\CLSID") || !store.KeyExists(progId + "\\CurVer"))
    return {};
  return ReadClassRegistration(store, store.ReadString(progId + "\\CLSID", kDefault, ""));
}

bool RegisterServer(const TKyServerPaths& paths, const std::string& programPath, std::string& errorText) {
  TKyRegistry store;
  if (!OpenStore(store, paths, errorText)) return false;
  const std::string cls = ClassKey(KyServerClassId);
  store.BeginUpdate();
  store.WriteString(cls, kDefault, "");
  store.WriteString(cls + "\\LocalServer32", kDefault, programPath);
  const bool moveName = ReadVersionIndependentRegistration(store, KyServerProgID).OlderThan(14, 0);
  if (moveName) {
    store.WriteString(KyServerProgID, kDefault, "");
    store.WriteString(std::string(KyServerProgID) + "\\CLSID", kDefault, KyServerClassId);
    store.WriteString(std::string(KyServerProgID) + "\\CurVer", kDefault, KyServerVersionedProgID);
  }
  store.WriteString(KyServerVersionedProgID, kDefault, "");
  store.WriteString(std::string(KyServerVersionedProgID) + "\\CLSID", kDefault, KyServerClassId);
  store.WriteString(cls + "\\ProgID", kDefault, KyServerVersionedProgID);
  store.WriteString(cls + "\\Version", kDefault, "14.0");
  store.WriteString(cls + "\\TypeLib", kDefault, KyServerTypeLibId);
  store.WriteString(cls + "\\VersionIndependentProgID", kDefault, KyServerProgID);
  store.EndUpdate();
  if (!Saved(store, errorText)) return false;
  if (!WriteServiceFile(paths, KyBusName, programPath, errorText)) return false;
  return !moveName || WriteServiceFile(paths, KyBusNameVersionIndependent, programPath, errorText);
}

bool UnregisterServer(const TKyServerPaths& paths, std::string& errorText) {
  TKyRegistry store;
  if (!OpenStore(store, paths, errorText)) return false;
  const std::string cls = ClassKey(KyServerClassId);
  store.BeginUpdate();
  for (const char* sub : {"\\VersionIndependentProgID", "\\TypeLib", "\\Version", "\\ProgID"}) store.DeleteKey(cls + sub);
  store.DeleteKey(KyServerVersionedProgID);
  bool removeName = false;
  std::string newestPath;
  const TKyClassVersion named = ReadVersionIndependentRegistration(store, KyServerProgID);
  if (named.OlderThan(14, 1)) {
    // The name goes back to the newest generation still registered, or goes.
    std::string newestId, newestProgId;
    TKyClassVersion best;
    for (const char* id : {KyPreviousServerClassId, KyServerClassId}) {
      std::string progId;
      const TKyClassVersion v = ReadClassRegistration(store, id, &progId);
      if (best.OlderThan(v.Major, v.Minor)) {
        best = v;
        newestId = id;
        newestProgId = progId;
      }
    }
    if (best.Major <= 0) {
      store.DeleteKey(KyServerProgID);
      removeName = true;
    } else {
      store.WriteString(KyServerProgID, kDefault, "");
      store.WriteString(std::string(KyServerProgID) + "\\CLSID", kDefault, newestId);
      store.WriteString(std::string(KyServerProgID) + "\\CurVer", kDefault, newestProgId);
      newestPath = ServerPathOf(store, newestId);
    }
  }
  store.DeleteKey(cls);
  store.EndUpdate();
  if (!Saved(store, errorText)) return false;
  if (!RemoveServiceFile(paths, KyBusName, errorText)) return false;
  if (removeName) return RemoveServiceFile(paths, KyBusNameVersionIndependent, errorText);
  if (!newestPath.empty()) return WriteServiceFile(paths, KyBusNameVersionIndependent, newestPath, errorText);
  return true;
}

bool CheckServerRegistration(const TKyServerPaths& paths, IKyLogSink* log) {
  TKyRegistry store;
  std::string error;
  std::error_code ec;
  const bool good = OpenStore(store, paths, error) && store.KeyExists(ClassKey(KyServerClassId)) &&
                    store.KeyExists(ClassKey(KyServerClassId) + "\\LocalServer32") &&
                    store.KeyExists(KyServerProgID) && store.KeyExists(KyServerVersionedProgID) &&
                    [&] {
                      const TKyClassVersion v = ReadClassRegistration(store, KyServerClassId);
                      return v.Major == 14 && v.Minor == 0;
                    }() &&
                    fs::is_regular_file(ServiceFile(paths, KyBusName), ec);
  if (good) return true;
  // One line with the cause and the fix: the program was never registered on this account
  // (or the registration is another generation's).
  const WideString text = UTF8ToWide(KyServerNotRegisteredText);
  if (log) log->AddLine(text, true);
  else AddMessageToLog(text, true);
  return false;
}

}  // namespace ky
