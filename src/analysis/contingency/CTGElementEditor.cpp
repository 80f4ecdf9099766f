// The rules of the contingency element dialog (see CTGElementEditor.h).
#include "analysis/contingency/CTGElementEditor.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGApply.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "grids/expressions/ExpressionServices.h"
#include "grids/expressions/ModelExpression.h"
#include "network/buses/Bus.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/KyLabels.h"
#include "objects/SGFieldList.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

using E = TCTGElementEditor;

// Keeps the state of a contingency action dialog and the rules that tie element type, action, unit
// and amount together. FromAction loads a stored action into the public fields, the setters change
// them and call FixUnit so that the checked unit stays usable, and ToAction checks everything
// before it writes the action back. Amounts are shown in percent, MW, Mvar, MVA or as a setpoint,
// but stored as fractions, per-unit values or plain setpoints. The texts typed for each value type
// are remembered, so switching between constant, field and model expression loses nothing. Code
// that sets the type, action or unit fields directly must call FixUnit itself.
constexpr std::string_view kCTGElementEditorSection = "CTGOpt2";
// Marks text that is not a number. The same number typed by the user is therefore refused as well.
constexpr double kUnreadable = -9999999.0;
// Indexed by TType, so the order must match the enum and each type needs its entry; both lookups
// between type and object kind rely on this.
constexpr std::uint8_t kKinds[] = {ctg_kind::Branch,        ctg_kind::Gen,         ctg_kind::Load,
                                   ctg_kind::Shunt,         ctg_kind::Bus,         ctg_kind::Interface,
                                   ctg_kind::InjectionGroup, ctg_kind::SeriesCap,  ctg_kind::DCLine,
                                   ctg_kind::PhaseShifter,  ctg_kind::ThreeWinding, ctg_kind::SolvePowerFlow,
                                   ctg_kind::Block};

// Percent amounts of these types are stored with quantity P, those of the others with PQ.
bool PercentUnitIsOne(E::TType type) { return type == E::Generator || type == E::DCLine || type == E::PhaseShifter; }

// Joins the first part of a message and a chosen second part, ":2" or ":3", with a line break.
std::u16string Pieces(std::string_view key, std::string_view second) {
  const std::string k(key);
  return GetMsgText(kCTGElementEditorSection, k + ":1") + u"\r\n" + GetMsgText(kCTGElementEditorSection, k + std::string(second));
}

// The unit button of a stored absolute unit code.
int UnitOfCode(std::uint8_t code) {
  // A code without a button gives -1, and FixUnit then picks a usable unit.
  switch (code) {
    case ctg_quantity::PQ: return E::UnitMVA;
    case ctg_quantity::P: return E::UnitMW;
    case ctg_quantity::Q: return E::UnitMvar;
    case ctg_quantity::Volt: return E::UnitSetpoint;
    default: return -1;
  }
}
// Reverses UnitOfCode. The default serves MVA; percent never arrives here, because ToAction
// handles it first.
std::uint8_t CodeOfUnit(int unit) {
  switch (unit) {
    case E::UnitMW: return ctg_quantity::P;
    case E::UnitMvar: return ctg_quantity::Q;
    case E::UnitSetpoint: return ctg_quantity::Volt;
    default: return ctg_quantity::PQ;
  }
}

}  // namespace

TCTGElementEditor::TCTGElementEditor(TPowerSystem& ps, bool allowOpenBreakers, bool allowBlocks)
    : ps_(ps), allowBlocks_(allowBlocks) {
  // Worked out once, at construction. Contingencies that already use Open Breakers keep the action
  // available even in a case without breakers, but the caller's refusal overrides both.
  openBreakersUsable_ = allowOpenBreakers && (ps.CountBranchesOfType(5) > 0 || CTGsHaveOpenCBS(ps));
  switchingDevices_ = ps.CountBranchesOfType(5) + ps.CountBranchesOfType(6) + ps.CountBranchesOfType(7) > 0;
  // This is a copy: a later choice reaches other dialogs only when it is assigned through
  // RememberedDeviceType().
  DeviceType = RememberedDeviceType();
}

const char* TCTGElementEditor::DeviceTypeCaption(int item) {
  static constexpr const char* kCaptions[DeviceTypeCount] = {
      "All Branches", "Line, Transformer, Series Cap", "Line", "Transformer", "Series Cap", "Breaker",
      "Disconnector", "ZBR"};
  return item >= 0 && item < DeviceTypeCount ? kCaptions[item] : kCaptions[0];
}

std::uint8_t TCTGElementEditor::DeviceTypeSubKind(int item) {
  // Runs parallel to the captions: item 3, "Transformer", gives 10 and item 5, "Breaker", gives 5.
  // An item out of range falls back to "All Branches" in both tables.
  static constexpr std::uint8_t kSubKinds[DeviceTypeCount] = {255, 9, 0, 10, 1, 5, 6, 7};
  return item >= 0 && item < DeviceTypeCount ? kSubKinds[item] : kSubKinds[0];
}

// Returns a reference to one value shared by all editors until the program ends, so callers can
// read and set it.
int& TCTGElementEditor::RememberedDeviceType() {
  static int remembered = 0;
  return remembered;
}

std::uint8_t TCTGElementEditor::ChooserSubKind() const {
  switch (Type) {
    // A remembered "Breaker" must not narrow the chooser in a case that does not show the device
    // types, so item 0 is used there.
    case Branch: return DeviceTypeSubKind(DeviceTypeShown() ? DeviceType : 0);
    case Generator: return 1;
    case Load: return 2;
    case SwitchedShunt: return 3;
    case SeriesCapacitor: return 1;
    case PhaseShifter: return 4;
    default: return 0;
  }
}

std::uint8_t TCTGElementEditor::ObjectKindOfType(TType type) { return kKinds[type]; }

TCTGElementEditor::TType TCTGElementEditor::TypeOfObjectKind(std::uint8_t kind) {
  for (int t = 0; t < TypeCount; ++t)
    if (kKinds[t] == kind) return static_cast<TType>(t);
  return Branch;
}

// The result is indexed by action code, so the position in each list matters. For a bus, only Open
// and, when usable, Open Breakers are true.
std::array<bool, E::ActionCount> TCTGElementEditor::AllowedActions(TType type, bool openBreakersUsable) {
  // Open, Close, Move, Change By, Set To, Open Breakers.
  const bool cb = openBreakersUsable;
  switch (type) {
    case Generator:
    case Load:
    case SwitchedShunt: return {true, true, true, true, true, cb};
    case Bus: return {true, false, false, false, false, cb};
    case InjectionGroup:
    case DCLine: return {true, true, false, true, true, cb};
    case SeriesCapacitor: return {true, true, false, false, true, false};
    case PhaseShifter: return {false, false, false, true, true, false};
    case SolvePowerFlow:
    case Block: return {false, false, false, false, false, false};
    default: return {true, true, false, false, false, cb};
  }
}

// With Open checked, a change to a phase shifter gives Set To; with Move checked, a change to a
// bus gives Open.
int TCTGElementEditor::ReplacementAction(TType type) {
  switch (type) {
    case PhaseShifter: return ctg_action::Set;
    case SeriesCapacitor:
    case SolvePowerFlow:
    case Block:
    case Generator:
    case Load:
    case SwitchedShunt: return -1;
    default: return ctg_action::Open;
  }
}

// A refused Block changes nothing. Otherwise the action is settled before the unit, because the
// enabled units depend on it: a generator with Move that becomes a bus gets Open, its amount is
// disabled and no unit stays checked.
void TCTGElementEditor::SetElementType(TType type) {
  if (type == Block && !allowBlocks_) return;
  Type = type;
  // Asks with Open Breakers permitted, to test the type's own rule apart from the state of the
  // case.
  const auto allowed = AllowedActions(type, true);
  // A checked action the type does not allow gives way; Open Breakers that only the case
  // rules out keeps its check.
  if (Action >= 0 && Action < ActionCount && !allowed[Action]) {
    const int replacement = ReplacementAction(type);
    if (replacement >= 0) Action = replacement;
  }
  FixUnit();
}

void TCTGElementEditor::SetAction(int action) {
  // An action that is out of range or not allowed is ignored and the present one stays.
  if (action >= 0 && action < ActionCount && Actions()[action]) Action = action;
  FixUnit();
}

std::array<bool, E::UnitCount> TCTGElementEditor::UnitsVisible() const {
  std::array<bool, UnitCount> visible{true, true, true, true, true};
  if (Type == SwitchedShunt) visible[UnitMVA] = false;
  if (Type == InjectionGroup) visible[UnitMVA] = visible[UnitMvar] = visible[UnitSetpoint] = false;
  if (Type == SeriesCapacitor) visible[UnitMW] = visible[UnitMvar] = false;
  return visible;
}

// Closing a DC line is the one Close that takes an amount.
bool TCTGElementEditor::AmountEnabled() const {
  if (Type == SolvePowerFlow || Type == Block) return false;
  return Action == ctg_action::Move || Action == ctg_action::Set || Action == ctg_action::Change ||
         (Action == ctg_action::Close && Type == DCLine);
}

bool TCTGElementEditor::MakeUpSourcesEnabled() const {
  const bool injection = Type == Generator || Type == Load || Type == SwitchedShunt || Type == InjectionGroup;
  return injection && Action != ctg_action::Move;
}

// Independent of visibility; a unit needs both. Setting a load allows MW, MVA, Mvar and percent,
// while closing a DC line leaves MW and Mvar.
std::array<bool, E::UnitCount> TCTGElementEditor::UnitsEnabled() const {
  std::array<bool, UnitCount> enabled{};
  if (!AmountEnabled()) return enabled;
  enabled[UnitMW] = Type != SeriesCapacitor;
  enabled[UnitMVA] = Type != Generator && Type != SwitchedShunt && Type != InjectionGroup && Type != SeriesCapacitor &&
                     Type != DCLine && Type != PhaseShifter;
  enabled[UnitMvar] = Type != Generator && Type != InjectionGroup && Type != SeriesCapacitor && Type != PhaseShifter;
  enabled[UnitSetpoint] = (Type == Generator || Type == SwitchedShunt || Type == SeriesCapacitor) &&
                          (Action == ctg_action::Set || Action == ctg_action::Change);
  enabled[UnitPercent] = !(Action == ctg_action::Close && Type == DCLine);
  return enabled;
}

void TCTGElementEditor::FixUnit() {
  const auto visible = UnitsVisible();
  const auto enabled = UnitsEnabled();
  if (Unit >= 0 && Unit < UnitCount && visible[Unit] && enabled[Unit]) return;
  // No unit stays checked when the action takes no amount. For a generator with Set To, MVA is
  // visible but disabled, so the search settles on percent.
  Unit = -1;
  for (int u = 0; u < UnitCount; ++u)
    if (visible[u] && enabled[u]) {
      Unit = u;
      break;
    }
}

void TCTGElementEditor::FromAction(const TCTGElement& action) {
  Criteria = action.ModelCriteria;
  Comment = action.Comment;
  Type = TypeOfObjectKind(action.ObjectKind);
  // A dialog without blocks shows such an action as a branch.
  if (Type == Block && !allowBlocks_) Type = Branch;
  // A code beyond the six buttons is shown as Open.
  Action = action.Action < ActionCount ? action.Action : 0;
  Element = action.TheObject;
  // Becomes null when the second object is not a bus.
  MoveToBus = dynamic_cast<TBus*>(action.SecondObject);
  if (!action.AmountField.empty()) {
    // A name that is no field is taken for a model expression.
    ValueType = FindFieldTypeByVariableName(action.AmountField) ? Field : ModelExpression;
    AmountText = action.AmountField;
    typedText_[ValueType] = AmountText;
  } else {
    ValueType = Constant;
    double factor = 100.0;
    // Turns the stored value into the shown one: 0.25 becomes 25 percent, 0.5 per unit on a base
    // of 100 becomes 50 MW, and a setpoint of 1.02 stays as it is. ToAction divides by the same
    // factors.
    if (action.AmountIsAbsolute) factor = action.Quantity == ctg_quantity::Volt ? 1.0 : GetSBase();
    // Seven digits hide the noise of the multiplication, such as 7.000000000000001 for 0.07 times
    // 100.
    AmountText = TrimCopy(FormatRealRoundTrip(RoundToSignificantDigits(7, action.Amount * factor)));
    typedText_[Constant] = AmountText;
  }
  if (Type == InjectionGroup) {
    // Injection groups know only MW and percent, so the stored quantity is not consulted.
    Unit = action.AmountIsAbsolute ? UnitMW : UnitPercent;
    MeritOrder = action.MeritOrder;
    MeritOrderOpen = action.MeritOrderOpen;
  } else {
    Unit = action.AmountIsAbsolute ? UnitOfCode(action.Quantity) : UnitPercent;
  }
  FixUnit();
}

namespace {

// The prompts stand in the amount text itself and are recognised by comparison, so they must never
// count as a field or expression name.
constexpr const char* kChooseField = "Choose a Field";
constexpr const char* kChooseModelExpression = "Choose a Model Expression";

void SortWithoutCase(std::vector<std::string>& names) {
  // Names that differ only in case keep their order in the list.
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return KyCompareTextNoCase(a, b) < 0; });
}

}  // namespace

std::vector<std::string> TCTGElementEditor::FieldNames(const TKyObjectClass& cls) {
  TSGFieldList fields;
  AddAllAvailableFields(cls, fields);
  std::vector<std::string> names;
  for (int k = 0; k < fields.Count(); ++k) {
    const std::string name(KyFieldCapRec(fields.GetField(k)->FieldType).VariableName);
    // Leaves out fields without a variable name and lists a name shared by several fields once.
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  SortWithoutCase(names);
  return names;
}

std::vector<std::string> TCTGElementEditor::ModelExpressionNames() const {
  std::vector<std::string> names;
  if (const TCustomExpressionObjectList* list = ModelExpressionsOf(ps_))
    for (int k = 0; k < list->Count(); ++k)
      if (const TCustomExpressionObject* e = list->Item(k)) names.push_back(e->Name());
  SortWithoutCase(names);
  return names;
}

// The second test keeps an action usable when it names an expression the case does not have:
// without it, the value type now in use would not be offered.
bool TCTGElementEditor::ModelExpressionOffered() const {
  const TCustomExpressionObjectList* list = ModelExpressionsOf(ps_);
  if (list && list->Count() > 0) return true;
  if (ValueType == Constant) return false;
  const std::string text = TrimCopy(AmountText);
  return !text.empty() && text != kChooseField && text != kChooseModelExpression &&
         !FindFieldTypeByVariableName(text);
}

void TCTGElementEditor::SwitchValueType(TValueType type, const std::vector<std::string>& names) {
  // Taken before the type changes, since a name valid in the new list is kept in place of the
  // remembered text.
  const std::string present = TrimCopy(AmountText);
  ValueType = type;
  if (type == Constant) {
    AmountText = typedText_[Constant];
    return;
  }
  const auto holds = [&names](const std::string& text) {
    // Compares without regard to case, but the amount keeps the spelling it had.
    return std::any_of(names.begin(), names.end(), [&text](const std::string& n) { return KyCompareTextNoCase(n, text) == 0; });
  };
  if (!present.empty() && holds(present)) {
    AmountText = present;
  } else if (!typedText_[type].empty()) {
    AmountText = typedText_[type];
  } else {
    AmountText = type == Field ? kChooseField : kChooseModelExpression;
  }
}

void TCTGElementEditor::SetAmountText(const std::string& text) {
  AmountText = text;
  const std::string trimmed = TrimCopy(text);
  // Filed under the present value type, so the type must be switched before the new text is set.
  if (trimmed != kChooseField && trimmed != kChooseModelExpression) typedText_[ValueType] = text;
}

// Works in two stages: the amount is checked and converted into local values, then the action is
// written. The editor's own fields stay unchanged.
bool TCTGElementEditor::ToAction(TCTGElement& action, std::u16string& message) const {
  message.clear();
  // Solving the power flow is the one type that acts on no object.
  if (Type != SolvePowerFlow && !Element) {
    message = GetMsgText(kCTGElementEditorSection, "KYS_Msg_NoElementHasBeenChosen");
    return false;
  }
  // The checks first, so that a refused action keeps its values.
  const bool amountNeeded = AmountEnabled() && Type != SolvePowerFlow;
  std::uint8_t quantity = 0;
  bool absolute = false;
  double amount = 0;
  std::string valueName;
  if (amountNeeded) {
    if (Type == InjectionGroup) {
      if (Unit != UnitPercent && Unit != UnitMW) {
        message = GetMsgText(kCTGElementEditorSection, "KYS_Msg_NoAmountHasBeenChosen");
        return false;
      }
      quantity = ctg_quantity::P;
      absolute = Unit == UnitMW;
    } else if (Unit == UnitPercent) {
      // Percent leaves the absolute flag false; that flag is how FromAction later tells the two
      // kinds apart.
      quantity = PercentUnitIsOne(Type) ? ctg_quantity::P : ctg_quantity::PQ;
    } else if (Unit >= 0) {
      absolute = true;
      quantity = CodeOfUnit(Unit);
    } else {
      message = GetMsgText(kCTGElementEditorSection, "KYS_Msg_NoAmountHasBeenChosen");
      return false;
    }
    const std::string text = TrimCopy(AmountText);
    if (ValueType == ModelExpression) {
      if (text.empty() || text == kChooseModelExpression) {
        message = Pieces("KYS_Msg_ErrorInCTGInvalidModelExp", ":2");
        return false;
      }
      valueName = text;
    } else if (ValueType == Field) {
      if (text.empty() || text == kChooseField || !FindFieldTypeByVariableName(text)) {
        message = Pieces("KYS_Msg_ErrorInCTGInvalidFieldAmount", ":2");
        return false;
      }
      valueName = text;
    } else {
      const bool setpoint = absolute && quantity == ctg_quantity::Volt;
      const double value = ShortStrToRealDef(text, kUnreadable);
      // A setpoint to be set must be positive, except for series capacitors. Change By may be zero
      // or negative, since it is a difference.
      if (value == kUnreadable ||
          (Action == ctg_action::Set && setpoint && Type != SeriesCapacitor && value <= 0)) {
        message = Pieces("KYS_Msg_ErrorInCTGInvalidAmount", setpoint ? ":2" : ":3");
        return false;
      }
      // A setpoint is stored as typed, 50 MW on a base of 100 as 0.5, and 25 percent as 0.25.
      amount = setpoint ? value : absolute ? value / GetSBase() : value / 100.0;
    }
  }
  // Nothing below can fail, so the action is never left half written.
  action.ObjectKind = ObjectKindOfType(Type);
  // Only the object kind changes here; the other values of the action stay as they were.
  if (Type == SolvePowerFlow) return true;
  action.SetModelCriteria(Criteria);
  action.Comment = Comment;
  // A block has no action buttons, so the checked one is ignored and Open is stored.
  action.Action = Type == Block ? ctg_action::Open : static_cast<std::uint8_t>(Action);
  action.TheObject = Element;
  // Clears what an earlier form of the action may have left, such as the target bus of a Move that
  // is now an Open.
  action.SecondObject = nullptr;
  action.AmountIsAbsolute = false;
  action.Quantity = 0;
  action.Amount = 0;
  action.AmountField.clear();
  if (!amountNeeded) return true;
  if (Action == ctg_action::Move && (Type == Generator || Type == Load || Type == SwitchedShunt))
    action.SecondObject = MoveToBus;
  action.AmountIsAbsolute = absolute;
  action.Quantity = quantity;
  action.Amount = amount;
  action.AmountField = valueName;
  if (Type == InjectionGroup) {
    action.MeritOrder = MeritOrder;
    // The open variant is stored only together with merit order itself.
    action.MeritOrderOpen = MeritOrder && MeritOrderOpen;
  }
  return true;
}

}  // namespace ky
