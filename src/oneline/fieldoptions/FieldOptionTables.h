// The option dialogs of the case diagram's fields, without their widgets: for each kind of
// field the "Type of Field" items and their codes, how a code picks an item, when the delta
// per mouse click is offered and how it is shown and read back, and the dialog's state as
// the field-definition mode fills and reads it. The Qt dialogs only copy their controls
// into a TFieldDialogState and back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ky {

class TKyObjectClass;
class TPowerSystem;

enum class TFieldDialogKind {
  Bus,
  Generator,
  Load,
  Shunt,
  Line,
  MSLine,
  DCLine,
  Transformer,
  SeriesCap,
  Area,
  Zone,
  SuperArea,
  Owner,
  Substation,
  Interface,
};
inline constexpr int KyFieldDialogKindCount = 15;

// How the dialog names its element.
enum class TFieldDialogIdentity { Bus, Device, Branch, AreaGroup, ZoneGroup, NamedGroup, Owner, Substation };

// Where and how the delta per mouse click box is offered.
enum class TFieldDeltaRule {
  None,         // no delta box (read back as 0)
  BusDevice,    // bus, generator, load, switched shunt (see FieldDeltaEnabled)
  Never,        // shown, never enabled, read back as 0 (the line kinds)
  Transformer,  // tap ratio and phase angle only, the object's own delta
  Group,        // area and zone: the items the kind names
};

struct TFieldDialogItem {
  // The caption; "ppp", "qqq" and "$$$" are the power unit and currency words.
  const char* Caption;
  int Code;
};

struct TFieldDialogInfo {
  TFieldDialogKind Kind;
  const char* Caption;
  int HelpTopic;
  bool HasSpecificationMode;
  TFieldDialogIdentity Identity;
  TFieldDeltaRule Delta;
  // The items in order; the last is "Select a Field:" (code -10000 here) where the kind has one.
  std::vector<TFieldDialogItem> Items;
  // The element class whose fields the list offers (empty: no list).
  const char* OtherFieldsClass;
  // The code whose delta the definition shows unscaled with 4 decimals (-1000: none),
  // and the code read back unscaled (-1000: none).
  int UnscaledShownCode = -1000;
  int UnscaledReadCode = -1000;
  // The delta box of the definition mode: decimals and width, and whether it is shown
  // times the display base (GetDisplaySBase) or the system base (GetSBase).
  int DeltaDecimals = 1;
  int DeltaWidth = 6;
  bool DeltaInSystemBase = false;
};

const TFieldDialogInfo& FieldDialogInfo(TFieldDialogKind kind);
// The element class the field list of the kind offers (null: none).
const TKyObjectClass* FieldDialogOtherClass(TFieldDialogKind kind);

// The index of the "Select a Field:" item, -1 when the kind has none.
int FieldDialogSelectItem(TFieldDialogKind kind);
// The item a code picks (SetFieldType): a code of another field gives the "Select a Field:"
// item; codes the kind does not list pick the kind's fallback ("Bus Name" for buses, "MW
// Flow" for lines, the item at the code's position for the others).
int FieldDialogItemOfCode(TFieldDialogKind kind, int code);
// The code of an item other than "Select a Field:".
int FieldDialogCodeOfItem(TFieldDialogKind kind, int item);
// Whether a code names another field (100 + its field type) in the kind.
bool FieldDialogIsOtherFieldCode(TFieldDialogKind kind, int code);

// The item's caption with the unit words in place.
std::string FieldDialogItemCaption(TFieldDialogKind kind, int item);

// Whether the delta box is enabled for the item: EditMode is KyIsEditMode(case, real time
// counted) (true without a case); Enabled is its state before, kept where the rule leaves it.
bool FieldDeltaEnabled(TFieldDialogKind kind, int item, bool editMode, bool enabled);
// Whether the load's constant power factor box is enabled for the item.
bool FieldConstantPFEnabled(TFieldDialogKind kind, int item, bool editMode);

// A field as its dialog edits it (the definition of a field to be made later).
struct TFieldSpecification {
  std::int16_t Code = 0;
  std::int32_t Location = 0;
  std::u16string Prefix;
  bool IncludeSuffix = true;
  float Delta = 0;
  std::int32_t TotalDigits = 5;
  std::int32_t Decimals = 0;
  bool operator==(const TFieldSpecification&) const = default;
};

// The controls of the dialog as texts and flags.
struct TFieldDialogState {
  int Item = 0;
  // The chosen entry of the field list (empty: none).
  std::u16string OtherField;
  std::string Width;
  std::string Digits;
  std::string Delta;
  bool DeltaEdited = false;
  bool DeltaEnabled = true;
  bool IncludeSuffix = true;
  std::u16string Prefix;
};

// The caption of the field type at the location in the kind's field list (empty when the
// list holds none).
std::u16string FieldDialogOtherCaption(TFieldDialogKind kind, int fieldType, int location, const TPowerSystem* ps);
// The code and location of the list entry: 100 + its field type (100 - 999 = -899 when no
// entry matches) and its location.
int FieldDialogOtherCode(TFieldDialogKind kind, const std::u16string& caption, const TPowerSystem* ps, int& location);

// The delta as the definition mode shows it.
std::string FieldDialogDeltaText(TFieldDialogKind kind, int code, float delta);
// Fills the state from a definition (the delta box's enabling by the kind's rule in the
// case's mode; without a case, Edit mode).
TFieldDialogState FieldSpecificationToState(TFieldDialogKind kind, const TFieldSpecification& spec,
                                            const TPowerSystem* ps);
// Reads the state back over the given definition: texts that do not read keep the given
// values; a disabled delta box gives 0; an edited delta is divided by the base (the code
// read unscaled excepted); an unreadable delta keeps the given one.
void FieldStateToSpecification(TFieldDialogKind kind, const TFieldDialogState& state, const TPowerSystem* ps,
                               TFieldSpecification& spec);
// The code the state's item names (with its location; the location stays for own codes).
int FieldDialogStateCode(TFieldDialogKind kind, const TFieldDialogState& state, const TPowerSystem* ps,
                         int& location);

// Right-aligned in the width.
std::string FieldDialogNumberText(std::int32_t value, int width);
// The whole number a text holds, trimmed; none when it holds none.
std::optional<std::int32_t> FieldDialogInteger(const std::string& text);
// The first integer in the text ("12 (North)" gives 12); none when there is none.
std::optional<std::int32_t> FieldDialogFirstInteger(const std::string& text);

}  // namespace ky
