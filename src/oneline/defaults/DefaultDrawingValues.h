// The default drawing values store: for each of twelve kinds of oneline objects a list of
// default drawing sets, one per nominal-voltage level (or a single set), and the default font
// of new text. A new object takes the set of the highest level not above its element's
// nominal kV (the lowest set when every level is above it).
//
// There is one store per process (KyDefaultDrawingValues), filled from the settings at
// start-up and written back with the other options; ResetDefaultDrawingValues puts it and the
// process-wide switches back to their start values (tests).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "oneline/defaults/DDOptions.h"

namespace ky {

class TKyRegistry;
class TScreenObject;

// Process-wide switches: new text takes the store's font height (on at start), position
// changes on every level are no longer asked about once answered "Yes to all" (off at start).
extern bool UseDefaultFontSize;
extern bool ApplyToAllLevelsWithoutAsking;

// The sets of one kind, sorted by key (nominal kV) ascending; never empty.
class TDDObjectOptionList {
 public:
  explicit TDDObjectOptionList(TDDKind kind);
  TDDObjectOptionList(const TDDObjectOptionList&) = delete;
  TDDObjectOptionList& operator=(const TDDObjectOptionList&) = delete;

  TDDKind Kind() const { return kind_; }
  // The settings subkey name of the kind ("Bus", "LineXFMR" ...).
  std::string KindName() const;
  // False for the area, zone, super area, interface and background kinds.
  bool AllowsSeveral() const;
  bool CanRemove() const { return options_.size() > 1; }

  int Count() const { return static_cast<int>(options_.size()); }
  TDDBaseOption* GetOption(int index) const { return options_[static_cast<std::size_t>(index)].get(); }
  // 0 when added (the list sorted again), -1 when refused (a second set of a one-set kind,
  // with the message).
  int AddOption(std::unique_ptr<TDDBaseOption> option);
  // A new option (a copy of From's values when given) on the first free key, added; null
  // when refused.
  TDDBaseOption* AddNewOption(const TDDBaseOption* from);
  // Removes and frees the option unless it is the last (then the message and false).
  bool RemoveOption(TDDBaseOption* option);
  void Clear() { options_.clear(); }
  // The option with exactly that key.
  TDDBaseOption* FindOption(float kV) const;
  // The option of the highest key not above kV, else the first.
  TDDBaseOption* OptionForLevel(double kV) const;
  // True when every option gives the same value of the field.
  bool AllValuesAgree(std::uint16_t fieldType) const;
  // Sorts the list again after an option's key changed.
  void KeyChanged() { Sort(); }

  // One option (the area ... background, generator, interface, load and shunt kinds) or the
  // six factory levels.
  void SetFactoryDefaults();
  void ResetToSingle();
  // The options under the kind's subkey of the store key, when there are any.
  void LoadFromRegistry(const TKyRegistry& registry, const std::string& storeKey);
  void SaveToRegistry(TKyRegistry& registry, const std::string& storeKey) const;

 private:
  void Sort();
  TDDKind kind_;
  std::vector<std::unique_ptr<TDDBaseOption>> options_;
};

// The value of one field of a set: a real, an integer or a text by the field's kind.
using TDDValue = std::variant<double, std::int64_t, std::string>;

class TDefaultDrawingValues {
 public:
  TDefaultDrawingValues();

  // ---- The font of new text ----
  std::int16_t GetDefaultFontHeight() const { return fontHeight_; }
  void SetDefaultFontHeight(int height);
  // Bit 0 bold, 1 italic, 2 underline, 3 strikeout.
  std::uint8_t DefaultFontStyle = 0;
  std::string DefaultFontName = "Tahoma";
  std::int32_t DefaultFontColor = 0;

  // ---- Lists ----
  TDDObjectOptionList& GetList(TDDKind kind) { return *lists_[static_cast<std::size_t>(kind)]; }
  const TDDObjectOptionList& GetList(TDDKind kind) const { return *lists_[static_cast<std::size_t>(kind)]; }
  // The kind of a screen object class name ("TBusObject" ...; background lines, ellipses,
  // rectangles and DC line symbols take the background kind); none for other classes.
  static std::optional<TDDKind> KindOfObjectClass(std::string_view className);
  // The class whose defaults an existing screen object takes.
  static std::string DefaultDrawClassOf(const TScreenObject& object);
  // The option with exactly the key, or null.
  TDDBaseOption* FindOption(TDDKind kind, float kV) const;

  // ---- Values by object class ----
  std::optional<TDDValue> GetDefaultValue(std::string_view objectClass, std::uint16_t fieldType, double kV) const;
  std::optional<TDDValue> GetDefaultValueFor(const TScreenObject& object, std::uint16_t fieldType, double kV) const;
  bool SetDefaultValue(std::string_view objectClass, std::uint16_t fieldType, const TDDValue& value, double kV);
  bool AllValuesAgree(std::string_view objectClass, std::uint16_t fieldType) const;
  // Draws a new screen object with the set of its kind and level.
  void ApplyDefaults(TScreenObject& object, double kV) const;
  // The default fields of the level; null for an unknown class and the background kind.
  const TDDAnaTypeList* GetFieldPositions(std::string_view objectClass, double kV) const;

  // ---- Resets and the settings ----
  void ResetMultiLevel();
  void ResetSingleLevel();
  // The store's key is the root followed by "Default Draw". The user's store is read; when
  // it has no such key, the machine-wide one (when given).
  void LoadFromRegistry(const TKyRegistry& user, const TKyRegistry* machine, const std::string& root);
  void SaveToRegistry(TKyRegistry& user, const std::string& root) const;
  static std::string StoreKey(const std::string& root);

 private:
  std::int16_t fontHeight_ = 14;
  std::array<std::unique_ptr<TDDObjectOptionList>, KyDDKindCount> lists_;
};

// The process's store.
TDefaultDrawingValues& KyDefaultDrawingValues();
// A fresh store and the process-wide switches at their start values.
void ResetDefaultDrawingValues();

}  // namespace ky
