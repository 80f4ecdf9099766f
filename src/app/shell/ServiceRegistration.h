// The registration of the automation server on the session bus: the class keys of the
// server (class id, versioned and version-independent names, server path, version) in a
// small settings file of their own, and the bus's service files that start the program
// with -Embedding when a client asks for one of the two bus names. Several generations of
// the server may be registered side by side; the version-independent name follows the
// newest of them.
#pragma once

#include <string>
#include <vector>

namespace ky {

class IKyLogSink;
class TKyRegistry;

// Names of the server.
inline constexpr const char* KyServerClassName = "RemotixServer";
inline constexpr const char* KyServerProgID = "korvanto.RemotixServer";
inline constexpr const char* KyServerVersionedProgID = "korvanto.RemotixServer.14";
inline constexpr const char* KyServerClassId = "{8E3F4A21-6B7C-4D1E-9F20-3A5B7C9D1E42}";
inline constexpr const char* KyPreviousServerClassId = "{5C2D1B30-7A41-4E8B-A2C6-19F0D3B7E581}";
inline constexpr const char* KyServerTypeLibId = "{B47E2C19-3D5A-4F60-8C21-7E9A0B4D6F13}";
inline constexpr const char* KyBusName = "com.korvantine.korvanto.RemotixServer.v14";
inline constexpr const char* KyBusNameVersionIndependent = "com.korvantine.korvanto.RemotixServer";
inline constexpr const char* KyBusObjectPath = "/com/korvantine/korvanto/RemotixServer";

struct TKyServerPaths {
  // The class keys' file ($XDG_DATA_HOME or ~/.local/share, then "korvanto/classes.conf").
  std::string ClassStore;
  // The bus's service folder ($XDG_DATA_HOME or ~/.local/share, then "dbus-1/services").
  std::string ServiceFolder;
  static TKyServerPaths Default();
};

struct TKyClassVersion {
  int Major = 0;
  int Minor = 0;
  bool OlderThan(int major, int minor) const { return Major < major || (Major == major && Minor < minor); }
};

// The ProgID and version a class id is registered with (0.0 when missing or not a number).
TKyClassVersion ReadClassRegistration(const TKyRegistry& store, const std::string& classId, std::string* progId = nullptr);
// The version the version-independent name points at (0.0 unless its keys all exist).
TKyClassVersion ReadVersionIndependentRegistration(const TKyRegistry& store, const std::string& progId);

// Writes (removes) the keys and service files; the program's absolute path is given. False
// with the reason when a file could not be written or removed.
bool RegisterServer(const TKyServerPaths& paths, const std::string& programPath, std::string& errorText);
bool UnregisterServer(const TKyServerPaths& paths, std::string& errorText);
// True when the keys of this generation and its service file are present; otherwise one
// log line that names the cause and the fix (KyServerNotRegisteredText).
bool CheckServerRegistration(const TKyServerPaths& paths, IKyLogSink* log);
inline constexpr const char* KyServerNotRegisteredText =
    "The automation server is not registered for this user, so other programs cannot reach it: run "
    "\"Korvanto -REGSERVER\" once to register it.";

// The text of a service file that starts the program for the bus name.
std::string ServiceFileText(const std::string& busName, const std::string& programPath);

}  // namespace ky
