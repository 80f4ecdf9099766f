// The default drawing sets ("option objects"): one object per kind of oneline object and
// nominal-voltage level, read and written through the field protocol by grids, auxiliary
// files ("DefDrawBus" ...) and scripts, and kept in the settings.
//
// Entries are checked; while a person enters values (KyDDInteractiveEntry) a refused value
// shows its message, from a file or a script it is skipped silently. PutData answers true for
// every field the option knows, refused or not.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "objects/KyObject.h"
#include "oneline/defaults/DDAnaType.h"

namespace ky {

class TKyRegistry;
class TScreenObject;
class TDDObjectOptionList;

// The twelve kinds, in the store's order.
enum class TDDKind : int {
  Area,
  Zone,
  SuperArea,
  Background,
  Bus,
  Generator,
  Interface,
  LineXFMR,
  Load,
  Shunt,
  Substation,
  MSLine,
};
inline constexpr int KyDDKindCount = 12;

// Field types of the option objects.
inline constexpr std::uint16_t KyDDFieldNomKV = 5;
inline constexpr std::uint16_t KyDDFieldThickness = 230;
inline constexpr std::uint16_t KyDDFieldSize = 231;
inline constexpr std::uint16_t KyDDFieldWidth = 232;
inline constexpr std::uint16_t KyDDFieldHeight = 483;
inline constexpr std::uint16_t KyDDFieldOrientation = 484;
inline constexpr std::uint16_t KyDDFieldColor = 485;
inline constexpr std::uint16_t KyDDFieldFillColor = 486;
inline constexpr std::uint16_t KyDDFieldPosition = 487;
inline constexpr std::uint16_t KyDDFieldFontSize = 488;
inline constexpr std::uint16_t KyDDFieldData = 489;
inline constexpr std::uint16_t KyDDFieldType = 490;  // the kind of group symbol last placed
inline constexpr std::uint16_t KyDDFieldCBSize = 491;
inline constexpr std::uint16_t KyDDFieldPieSize = 492;
inline constexpr std::uint16_t KyDDFieldXFMRSize = 493;
inline constexpr std::uint16_t KyDDFieldStubSize = 494;
inline constexpr std::uint16_t KyDDFieldStubSpace = 495;
inline constexpr std::uint16_t KyDDFieldUseFillColor = 544;
inline constexpr std::uint16_t KyDDFieldVoltGaugeColor = 1180;
inline constexpr std::uint16_t KyDDFieldVoltGaugeMaxPU = 1182;
inline constexpr std::uint16_t KyDDFieldVoltGaugeMinPU = 1183;
inline constexpr std::uint16_t KyDDFieldVoltGaugeTargetPU = 1184;
inline constexpr std::uint16_t KyDDFieldLimitHighlightColor = 1353;
inline constexpr std::uint16_t KyDDFieldLimitHighlightingUsed = 1354;
inline constexpr std::uint16_t KyDDFieldLimitHighlightMagnification = 1355;
inline constexpr std::uint16_t KyDDFieldLineGaugeColor = 1446;
inline constexpr std::uint16_t KyDDFieldStyle = 1470;
inline constexpr std::uint16_t KyDDFieldPercent = 1485;

// True while a person enters values: not while a file, a script or a paste applies them.
bool KyDDInteractiveEntry();

// ---- The field dialog that a position's double click opens ----

enum class TDDFieldSpecResult { OK, Remove, Cancel };

// The kind's field option dialog, edited without an element: filled with an entry, run
// modally, and read back after OK.
class IDDFieldSpecification {
 public:
  virtual ~IDDFieldSpecification() = default;
  virtual void SetFieldSpecification(const TDDAnaType& entry) = 0;
  virtual TDDAnaType GetFieldSpecification() const = 0;
  virtual TDDFieldSpecResult Execute() = 0;
};

// Makes the dialog of a kind; installed by the front end (none: a double-click does nothing).
using TDDFieldSpecificationFactory = std::function<std::unique_ptr<IDDFieldSpecification>(TDDKind kind)>;
// Installs the factory and answers the one installed before.
TDDFieldSpecificationFactory SetDDFieldSpecificationFactory(TDDFieldSpecificationFactory factory);

// ---- The base of every kind ----

class TDDBaseOption : public TKyObject {
 public:
  explicit TDDBaseOption(TDDObjectOptionList* owner);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  virtual TDDKind Kind() const = 0;
  TDDObjectOptionList* Owner() const { return owner_; }
  void SetOwner(TDDObjectOptionList* owner) { owner_ = owner; }
  // The nominal kV of the level (0 for kinds with one set).
  float Key() const { return key_; }

  // Reads the values present under the key, and writes them all.
  virtual void LoadFromRegistry(const TKyRegistry& registry, const std::string& key);
  virtual void SaveToRegistry(TKyRegistry& registry, const std::string& key) const;
  // The kind's own defaults (the key stays).
  virtual void SetFactoryDefaults();
  // Sets the key when no other option of the owner list has exactly that key; otherwise
  // false, with the message when asked.
  bool SetKey(bool showMessages, float kV);
  // To an option of the same kind: copies the values; to a new symbol: draws it with them.
  void ApplyTo(TKyObject& target) const;
  // The default fields (none for the background kind).
  virtual TDDAnaTypeList* GetFieldPositions() { return nullptr; }
  const TDDAnaTypeList* GetFieldPositions() const { return const_cast<TDDBaseOption*>(this)->GetFieldPositions(); }
  // Kinds with one set per level carry the key as their Nom kV field.
  virtual bool HasLevels() const { return false; }

  // The field protocol.
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  // An entry a set does not take keeps the old value; from a file it is passed over.
  bool PassesOverRefusedFileValue(std::uint16_t, int, std::string_view) const override { return true; }
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;

  std::int32_t Thickness = 1;
  std::int32_t Color = 0;
  // 0 or more: the fill in use; negative: no fill (-1, or minus the remembered colour).
  std::int32_t FillColor = -1;
  std::int32_t FontSize = 14;
  std::int32_t LimitHighlightColor = 255;
  // Above 0: highlighting used with that factor; 0 or below: not used.
  std::int32_t LimitHighlightMagnification = 0;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  // Copies the kind's values into another option of the same kind.
  virtual void CopyTo(TDDBaseOption& target) const;
  // Draws a new symbol of the kind (thickness and colours, then the kind's sizes).
  virtual void ApplyToSymbol(TScreenObject& symbol) const;
  // Thickness, colour, second colour and, for kinds with fill, the fill.
  void ApplyColours(TScreenObject& symbol) const;
  // Whether the kind uses a fill colour.
  virtual bool HasFill() const { return true; }
  // Shows the message of the key during interactive entry.
  static void Refuse(const char* messageKey);
  float key_ = 0;

 private:
  TDDObjectOptionList* owner_;
};

// A kind with default fields.
class TDDBaseAnaTypesOption : public TDDBaseOption {
 public:
  using TDDBaseOption::TDDBaseOption;
  static const TKyObjectClass& StaticClass();
  TDDAnaTypeList* GetFieldPositions() override { return &positions_; }
  virtual int PositionCount() const = 0;
  // The name table of grids and files, and of the settings.
  virtual int NameTable() const = 0;
  virtual int RegistryNameTable() const { return NameTable(); }
  // The entry a double-click on an empty position starts from.
  virtual TDDAnaType DefaultEntry() const = 0;

  // True when every level of the kind has no entry at the position, or one of the same field
  // type and location as the first level's.
  bool AllLevelsSameAt(int position) const;
  // Set or remove a position on this level, or on all levels (see the design notes).
  void SetPosition(bool ask, const TDDAnaType& entry);
  void RemovePosition(bool ask, int position);
  // "- - -" removes the position; another text is parsed with the kind's table.
  void SetPositionFromText(bool ask, int position, const std::string& text);
  // The text of a position, " - - - " when it is empty.
  std::string GetPositionText(int position) const;

  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  void CopyTo(TDDBaseOption& target) const override;
  void LoadPositions(const TKyRegistry& registry, const std::string& key);
  void SavePositions(TKyRegistry& registry, const std::string& key) const;
  TDDAnaTypeList positions_;

 private:
  // The options whose position changes: all levels, or this one.
  std::vector<TDDBaseAnaTypesOption*> ChangedLevels(bool ask, int position);
};

// Orientation codes: 1 Right, 2 Up, 3 Left, 4 Down.
std::string DDOrientationText(int orientation);

// A new option of the kind, owned by the list (its factory defaults set, its key not yet
// made unique).
std::unique_ptr<TDDBaseOption> NewDDOption(TDDKind kind, TDDObjectOptionList* owner);
// The descriptor of the kind's option class.
const TKyObjectClass& DDOptionClass(TDDKind kind);
// The kind whose option class the descriptor is, or none.
std::optional<TDDKind> DDKindOfOptionClass(const TKyObjectClass& cls);

}  // namespace ky
