// Hint definitions: what the hint window of a diagram shows for a display object (an
// identifier line and an ordered list of fields of the element, each with a prefix, a
// number format and an optional unit) and the settings of the hint window (identifier
// style, font, delays and width). One THintValues object of the program holds a definition
// per kind of display object; it is kept with the other options in the settings file, in
// the native case file and offered to auxiliary files as "HintDefValues".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TKyObject;
class TKyObjectClass;
class TKyRegistry;
class TOnelineReader;
class TOnelineWriter;
class TSubDataLineSource;
class IKyLogSink;

// The case file version from which an item's prefix is stored as UTF-8.
inline constexpr int KyHintUtf8PrefixVersion = 183;
inline constexpr char KyHintTextSeparator = '@';

// One hint item: a field of the element with its text format.
struct THintObject {
  std::uint16_t FieldType = 0;
  std::int32_t Location = 0;
  std::int32_t Width = 6;
  std::int32_t Digits = 2;
  bool IncludeSuffix = true;
  std::string Prefix;

  // "variable@width@digits@suffix@prefix".
  std::string ToText() const;
  // Needs five parts; true exactly when the variable name parses. A part that is no integer
  // stops the reading of the parts after it, which keep their values.
  bool FromText(std::string_view text);
  // The field's caption for the class, or the text form without a class.
  std::string GetCaption(const TKyObjectClass* linkClass) const;
  void ReadFromStream(TOnelineReader& reader, int version);
  void WriteToStream(TOnelineWriter& writer, int version) const;
};

// The items of one definition in line order.
class THintObjectList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Null outside the list.
  const THintObject* GetItem(int index) const;
  void FreeAll() { items_.clear(); }
  // Appends unless an item of that field and location is there (then nothing, false).
  bool AddHint(std::uint16_t fieldType, std::int32_t location, std::int32_t width, std::int32_t digits,
               bool includeSuffix, std::string_view prefix);
  bool AddHint(const THintObject& item) {
    return AddHint(item.FieldType, item.Location, item.Width, item.Digits, item.IncludeSuffix, item.Prefix);
  }
  int IndexOfField(std::uint16_t fieldType, std::int32_t location) const;
  // Overwrites the item at Index, or appends one when there is none.
  void SetHint(int index, const THintObject& item);
  bool DeleteHint(int index);
  // Exchange two neighbours; false out of range.
  bool MoveUp(int index);
  bool MoveDown(int index);

  void ReadFromStream(TOnelineReader& reader, int version);
  void WriteToStream(TOnelineWriter& writer, int version) const;

  bool ShowObjectID = true;

 private:
  std::vector<THintObject> items_;
};

// The display classes that own a definition, named by class name.
namespace hint_class {
inline constexpr std::string_view Area = "TAreaObject";
inline constexpr std::string_view Bus = "TBusObject";
inline constexpr std::string_view Gen = "TGenObject";
inline constexpr std::string_view Interface = "TInterfaceObject";
inline constexpr std::string_view InterfacePie = "TInterfacePieObject";
inline constexpr std::string_view Load = "TLoadObject";
inline constexpr std::string_view ACLine = "TACTransmissionLineObject";
inline constexpr std::string_view LinePie = "TLinePieChartObject";
inline constexpr std::string_view MSLine = "TMSLineObject";
inline constexpr std::string_view MSLinePie = "TMSLinePieChartObject";
inline constexpr std::string_view Substation = "TSubstationObject";
inline constexpr std::string_view SuperArea = "TSuperAreaObject";
inline constexpr std::string_view SwitchedShunt = "TSwitchedShuntObject";
inline constexpr std::string_view Zone = "TZoneObject";
inline constexpr std::string_view BackgroundLine = "TLine";
}  // namespace hint_class

// One hint definition, for the display class of that class name (empty: not linked).
class THintOptionObject {
 public:
  explicit THintOptionObject(std::string_view className = {});

  const std::string& ClassName() const { return className_; }
  // The pretty name of the class: the registered display class's, else the built-in one;
  // "Unlinked" without class.
  std::string PrettyName() const;
  THintObjectList& GetHints() { return hints_; }
  const THintObjectList& GetHints() const { return hints_; }
  bool GetShowObjectID() const { return hints_.ShowObjectID; }
  bool GetHintItem(int index, THintObject& item) const;
  // The factory items of the class, with the identifier line.
  void SetDefaultHints();
  // No items and no identifier line.
  void ClearHints();
  // Class, identifier switch and copies of every item.
  void AssignTo(THintOptionObject& target) const;

  void ReadFromStream(TOnelineReader& reader, int version);
  void WriteToStream(TOnelineWriter& writer, int version) const;
  void ReadFromRegistry(const TKyRegistry& registry, const std::string& key);
  void WriteToRegistry(TKyRegistry& registry, const std::string& key) const;

  // The "HintObject" SUBDATA block.
  std::vector<std::string> WriteSubData(int indent) const;
  void ReadSubData(TSubDataLineSource& source, IKyLogSink* log);

 private:
  friend class THintValues;
  std::string className_;
  THintObjectList hints_;
};

// Where a display class takes its hints from: a definition class and a pie-chart definition
// class (empty when there is none).
struct THintClassMapping {
  std::string Definition;
  std::string Pie;
};

class THintValues {
 public:
  // The fifteen definitions with their factory items.
  THintValues();
  virtual ~THintValues() = default;

  int Count() const { return static_cast<int>(items_.size()); }
  THintOptionObject* GetItem(int index) const;
  THintOptionObject* FindByClass(std::string_view className) const;
  THintOptionObject* GetOrAdd(std::string_view className);
  // The definition whose class's pretty name equals Name (trimmed, without case).
  THintOptionObject* FindByPrettyName(std::string_view name) const;

  static THintClassMapping MapHintClass(const TKyObjectClass& displayClass);
  bool GetShowObjectIDOfClass(std::string_view className) const;
  bool GetShowObjectID(const TKyObjectClass& displayClass) const;
  // Starts Item at field 0, location 0, width 8, digits 2, suffix on, no prefix; false when
  // the class has no definition or the definition no such item.
  bool GetHintOfClass(std::string_view className, int index, THintObject& item) const;
  bool GetHintSettings(const TKyObjectClass& displayClass, int index, bool usePieHints, THintObject& item) const;
  bool GetHintListsForClass(const TKyObjectClass& displayClass, THintOptionObject*& primary,
                            THintOptionObject*& pie) const;
  void ResetAllToDefaults();
  void ClearAll();

  // The lines of the hint of a display object of the class for its element (null: the
  // object is not linked), joined with CR LF.
  std::string BuildHintText(const TKyObjectClass& displayClass, const TKyObject* element, bool usePieHints) const;

  // ---- Font ----
  // The platform's hint font, given by the front end (the core cannot ask for it).
  static void SetPlatformHintFont(std::string_view name, int size, std::uint8_t style);
  void SetFontSize(int size);
  void SetFontName(std::string_view name);
  void SetFontStyle(std::uint8_t style);
  int GetFontSize() const { return fontSize_; }
  const std::string& GetFontName() const { return fontName_; }
  std::uint8_t GetFontStyle() const { return fontStyle_; }
  void SetUseSystemHintFont(bool value);
  bool GetUseSystemHintFont() const { return useSystemHintFont_; }

  // ---- Storage ----
  // The key BasePath + "Default Hints" of the user's settings; System stands in when the
  // user's settings lack the key.
  void ReadFromRegistry(const TKyRegistry& user, const TKyRegistry* system, const std::string& basePath);
  void WriteToRegistry(TKyRegistry& registry, const std::string& basePath) const;
  // The case file record; reading clears every definition first.
  void ReadFromStream(TOnelineReader& reader, int version);
  void WriteToStream(TOnelineWriter& writer, int version) const;

  std::uint8_t HintType = 2;
  std::int32_t ShowHintDelay = 300;
  std::int32_t HideHintDelay = 6000;
  std::int32_t MaxHintWidth = 200;

 private:
  std::vector<std::unique_ptr<THintOptionObject>> items_;
  std::string fontName_;
  int fontSize_ = 9;
  std::uint8_t fontStyle_ = 0;
  bool useSystemHintFont_ = true;
};

// The program's hint values (made on first use).
THintValues& KyHintValues();

}  // namespace ky
