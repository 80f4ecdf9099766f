// The program's settings store: a tree of keys holding named, typed values, kept in one
// readable UTF-8 text file under the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config, then "Korvanto/Korvanto.conf").
//
// Keys are paths of names separated by '\' ("\Software\Korvantine\Nim-X Ridorud 14\Form
// Settings"); leading, trailing and doubled separators do not matter. Key and value names
// are matched without regard to ASCII case and keep the spelling they were created with.
// A key exists when it was created or written to, or when a key below it exists.
//
// Values are integers (32-bit), texts, Booleans, reals and binary blocks. Reads take the
// caller's default for a value that is missing or of another type; an integer reads as a
// Boolean (not 0 = True) and a Boolean as an integer (1 or 0), an integer also as a real.
//
// Writes change the store in memory and save it at once (temporary file, then rename), unless
// an update is open (BeginUpdate / TKyRegistryUpdate): then the store is saved once when the
// outermost update ends. A store without a file (empty path) lives in memory only.
//
// File form (one key per section; '#' or ';' starts a comment line):
//   [Software\Korvantine\Nim-X Ridorud 14\Environment]
//   AppMode=int:0
//   FreeFloatingWindows=bool:false
//   LogFontName=str:"Tahoma"
//   Zoom=real:1.25
//   Layout=hex:0a1bff
// Texts are quoted with \\ \" \n \r \t and \xHH escapes; a name that is not plain is quoted
// the same way. Reals always use '.'. Lines that cannot be read are skipped and counted; the
// file as it was is then kept beside the new one (".bak") when the store is next saved.
//
// All operations are safe to call from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ky {

// The program's root key; option areas are its subkeys ("Environment", "Form Settings" ...).
inline constexpr const char* KyRegistryRootKey = "\\Software\\Korvantine\\Nim-X Ridorud 14\\";

enum class TKyRegDataType { None, Integer, String, Boolean, Real, Binary };

// The outcome of loading a settings file.
struct TKyRegistryLoadResult {
  bool Ok = true;            // False: the file exists but could not be read (store unchanged)
  std::string Error;         // why, when not Ok
  int SkippedLines = 0;      // lines that could not be read and were left out
};

class TKyRegistry {
 public:
  // A store for the given file (not read yet: call Load). An empty path: memory only.
  explicit TKyRegistry(std::string filePath = {});
  ~TKyRegistry();

  TKyRegistry(const TKyRegistry&) = delete;
  TKyRegistry& operator=(const TKyRegistry&) = delete;

  // $XDG_CONFIG_HOME (when absolute) or $HOME/.config, then "/Korvanto/Korvanto.conf".
  static std::string DefaultFilePath();
  // The machine-wide store, read when a user's store lacks the program's settings: the first
  // absolute folder of $XDG_CONFIG_DIRS (else /etc/xdg), then "/Korvanto/Korvanto.conf".
  static std::string SystemFilePath();

  std::string FilePath() const;
  // Points the store at another file (empty: memory only) and loads it.
  TKyRegistryLoadResult Open(const std::string& filePath);

  // Replaces the store's content with the file's. A missing file gives an empty store. While
  // the file exists but cannot be read, saving is refused so that it is not overwritten.
  TKyRegistryLoadResult Load();
  // Writes the whole store to its file (folders created as needed, then an atomic rename).
  // Empty text on success, else the reason. A memory-only store always succeeds.
  std::string Save();
  // Saves only when something changed since the last load or save.
  std::string SaveIfModified();
  bool Modified() const;
  // The reason the last automatic save failed (empty when it succeeded).
  std::string LastSaveError() const;

  // Opens an update: writes are saved once, when the outermost update ends.
  void BeginUpdate();
  // Ends an update; the outermost one saves when something changed. Empty text or the reason.
  std::string EndUpdate();

  // ---- Keys ----
  // "a\\b" + "c" -> "a\\b\\c" in the normal form (no leading or trailing separator).
  static std::string JoinKey(const std::string& key, const std::string& subKey);
  static std::string NormalizeKey(const std::string& key);

  bool KeyExists(const std::string& key) const;
  // Creates the key (and the keys above it). False for an empty key or a failed save.
  bool CreateKey(const std::string& key);
  // Removes the key with its values and every key below it. False when it did not exist
  // or the save failed.
  bool DeleteKey(const std::string& key);
  // Names of the keys directly below `key`, in their stored spelling, sorted without case.
  std::vector<std::string> GetKeyNames(const std::string& key) const;
  // Names of the values of `key`, in the order they were first written.
  std::vector<std::string> GetValueNames(const std::string& key) const;

  // ---- Values ----
  TKyRegDataType GetDataType(const std::string& key, const std::string& name) const;
  // False when the value did not exist or the save failed.
  bool DeleteValue(const std::string& key, const std::string& name);

  std::optional<std::int32_t> TryReadInteger(const std::string& key, const std::string& name) const;
  std::optional<std::string> TryReadString(const std::string& key, const std::string& name) const;
  std::optional<bool> TryReadBool(const std::string& key, const std::string& name) const;
  std::optional<double> TryReadReal(const std::string& key, const std::string& name) const;
  std::optional<std::vector<std::uint8_t>> TryReadBinary(const std::string& key,
                                                         const std::string& name) const;

  std::int32_t ReadInteger(const std::string& key, const std::string& name,
                           std::int32_t defaultValue) const;
  std::string ReadString(const std::string& key, const std::string& name,
                         const std::string& defaultValue) const;
  bool ReadBool(const std::string& key, const std::string& name, bool defaultValue) const;
  double ReadReal(const std::string& key, const std::string& name, double defaultValue) const;

  // Each write creates the key when needed and replaces a value of any type. False only when
  // the key is empty or the automatic save failed (the value is kept in memory then).
  bool WriteInteger(const std::string& key, const std::string& name, std::int32_t value);
  bool WriteString(const std::string& key, const std::string& name, const std::string& value);
  bool WriteBool(const std::string& key, const std::string& name, bool value);
  bool WriteReal(const std::string& key, const std::string& name, double value);
  bool WriteBinary(const std::string& key, const std::string& name,
                   const std::vector<std::uint8_t>& value);

  // Removes every key and value (saved like a write).
  bool Clear();

  // The file text of the store as Save writes it.
  std::string ToText() const;

  // ---- Inspection, for tests and diagnostics ----

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Keeps an update of the store open for its lifetime (saves once at the end).
class TKyRegistryUpdate {
 public:
  explicit TKyRegistryUpdate(TKyRegistry& registry) : registry_(registry) {
    registry_.BeginUpdate();
  }
  ~TKyRegistryUpdate() { registry_.EndUpdate(); }
  TKyRegistryUpdate(const TKyRegistryUpdate&) = delete;
  TKyRegistryUpdate& operator=(const TKyRegistryUpdate&) = delete;

 private:
  TKyRegistry& registry_;
};

// The program's store, created and loaded from TKyRegistry::DefaultFilePath() on first use.
TKyRegistry& KyRegistry();
// Points the program's store at another file and loads it (tests, a second configuration);
// an empty path goes back to the default file. Nothing is saved to the old file.
TKyRegistryLoadResult SetKyRegistryFilePath(const std::string& filePath);

}  // namespace ky
