// Value mappings: free texts of status fields turned into one of a few canonical words.
//
// Wherever a status arrives as text (grid edits and pastes, auxiliary files, scripts) "T",
// "yes", "Closed" and "1" all mean closed. A mapping holds an ordered list of (regular
// expression, value) pairs; the first expression that matches the text gives the value. Each
// mapping also claims the field types it serves in one process-wide table, which refuses a
// second mapping for a field (a programming error, reported with the names of both mappings).
//
// The expressions are PCRE2 patterns, compiled on first use; an empty match does not count.
// Mappings are made once and read-only afterwards, so several threads may map texts at once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

// The canonical status words, in this order: "Closed", "Open", "", "&Closed", "&Open",
// "Connected", "Disconnected". The mappings produce the first two.
inline constexpr std::array<std::string_view, 7> KyStatusWords = {
    "Closed", "Open", "", "&Closed", "&Open", "Connected", "Disconnected"};
inline constexpr std::string_view KyStatusClosed = KyStatusWords[0];
inline constexpr std::string_view KyStatusOpen = KyStatusWords[1];

class TSGMappingBase {
 public:
  TSGMappingBase();
  virtual ~TSGMappingBase();
  TSGMappingBase(const TSGMappingBase&) = delete;
  TSGMappingBase& operator=(const TSGMappingBase&) = delete;

  // The name of the mapping's kind in messages ("TSGStatusMapping").
  virtual std::string ClassName() const { return "TSGMappingBase"; }

  // The value of the first pattern that matches the text, into Value; Value is left as the
  // caller set it when none matches (an empty text matches nothing). False when a pattern
  // does not compile (ErrorText then names the offset of the fault); the patterns before it
  // were tried.
  bool MapText(std::string_view text, std::string& value, std::string* errorText = nullptr) const;

  int PatternCount() const { return static_cast<int>(patterns_.size()); }
  const std::string& Value(int index) const;

 protected:
  // Fills the pattern/value pairs; nothing in the base.
  virtual void DefineMappings() {}
  // Claims the served fields (RegisterField); nothing in the base.
  virtual void RegisterFields() {}

  void AddMapping(std::string pattern, std::string value);
  // Claims the field for this mapping; the registry refuses the mapping when another one
  // serves the field (TSGMappingRegistry::Add).
  void RegisterField(std::uint16_t fieldType);

 private:
  struct TPattern;
  friend class TSGMappingRegistry;

  std::vector<std::unique_ptr<TPattern>> patterns_;
  std::vector<std::string> values_;
  std::vector<std::uint16_t> claimed_;
};

// "^[TtYyCc1].*$" gives "Closed", ".*" gives "Open"; serves the branch, generator, load,
// switched shunt and connection status fields (LineStatus, NormLineStatus, GenStatus,
// LoadStatus, SSStatus, ConnStatusStatus).
class TSGStatusMapping : public TSGMappingBase {
 public:
  std::string ClassName() const override { return "TSGStatusMapping"; }

 protected:
  void DefineMappings() override;
  void RegisterFields() override;
};

// The same words for the bus status field (BusStatus).
class TSGBusStatusMapping : public TSGStatusMapping {
 public:
  std::string ClassName() const override { return "TSGBusStatusMapping"; }

 protected:
  void RegisterFields() override;
};

// The process-wide table of mappings: one entry per field type, and every mapping made. The
// status mapping and the bus status mapping are made with it on first use.
class TSGMappingRegistry {
 public:
  TSGMappingRegistry();
  ~TSGMappingRegistry();
  TSGMappingRegistry(const TSGMappingRegistry&) = delete;
  TSGMappingRegistry& operator=(const TSGMappingRegistry&) = delete;

  const TSGMappingBase& StatusMapping() const { return *status_; }
  const TSGMappingBase& BusStatusMapping() const { return *busStatus_; }
  // Inspection, for tests and diagnostics: the mapping that serves the field (null when none
  // does) and how many mappings were made.
  const TSGMappingBase* FieldMapping(std::uint16_t fieldType) const;
  int MappingCount() const;

  // Defines the mapping's pairs and claims its fields; the registry keeps it. A claim on a
  // field that another mapping serves refuses the whole mapping (none of its claims stay):
  // null with "Registering mapping %s to field %s when %s is already registered." filled
  // with the mapping's name, the field's variable name and the registered mapping's name.
  TSGMappingBase* Add(std::unique_ptr<TSGMappingBase> mapping, std::string* errorText);

 private:
  mutable std::mutex mutex_;
  std::vector<const TSGMappingBase*> fields_;
  std::vector<std::unique_ptr<TSGMappingBase>> all_;
  const TSGMappingBase* status_ = nullptr;
  const TSGMappingBase* busStatus_ = nullptr;
};

TSGMappingRegistry& KyValueMappings();

// Makes a mapping of type T and registers it (see TSGMappingRegistry::Add).
template <class T>
T* KyCreateMapping(std::string* errorText) {
  return static_cast<T*>(KyValueMappings().Add(std::make_unique<T>(), errorText));
}

// The status word of a text through the status mapping: "Closed" or "Open" ("Open" also for
// an empty text, whose mapped value stays empty).
std::string KyMapStatusText(std::string_view text);

}  // namespace ky
