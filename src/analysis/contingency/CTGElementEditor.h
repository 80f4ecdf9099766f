// The rules of the contingency element dialog: the element type, the action, the unit and
// the value of one contingency action as the dialog shows them, which actions and units each
// element type allows, and the reading and writing of the action with its checks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ky {

class TBus;
class TCTGElement;
class TKyObject;
class TKyObjectClass;
class TPowerSystem;

class TCTGElementEditor {
 public:
  // The element types in the order the dialog lists them.
  enum TType {
    Branch,
    Generator,
    Load,
    SwitchedShunt,
    Bus,
    Interface,
    InjectionGroup,
    SeriesCapacitor,
    DCLine,
    PhaseShifter,
    ThreeWinding,
    SolvePowerFlow,
    Block,
    TypeCount
  };
  // The action buttons carry the action codes: Open 0, Close 1, Move 2, Change By 3, Set To
  // 4, Open Breakers 5.
  static constexpr int ActionCount = 6;
  // The unit buttons by tag.
  enum TUnit { UnitMVA, UnitPercent, UnitMW, UnitMvar, UnitSetpoint, UnitCount };
  enum TValueType { Constant, Field, ModelExpression };

  TCTGElementEditor(TPowerSystem& ps, bool allowOpenBreakers, bool allowBlocks);

  // The items of "Branch Device Type" in their order and the chooser sub-kind of each.
  static constexpr int DeviceTypeCount = 8;
  static const char* DeviceTypeCaption(int item);
  static std::uint8_t DeviceTypeSubKind(int item);
  // The device type last chosen in any dialog ("All Branches" at first).
  static int& RememberedDeviceType();
  // The device types are offered for branches in a case with breakers, disconnectors or
  // ZBRs; otherwise "All Branches" holds.
  bool DeviceTypeShown() const { return Type == Branch && switchingDevices_; }
  // The element chooser's sub-kind: by device type for branches, the kind of injection for
  // generators, loads and shunts, series capacitors and phase shifters among branches.
  std::uint8_t ChooserSubKind() const;
  bool MoveToBusShown() const { return Action == 2; }

  static std::uint8_t ObjectKindOfType(TType type);
  // An unknown kind gives Branch.
  static TType TypeOfObjectKind(std::uint8_t kind);
  // The actions an element type allows (Open Breakers also needs OpenBreakersUsable).
  static std::array<bool, ActionCount> AllowedActions(TType type, bool openBreakersUsable);
  // The action that replaces a checked action the type does not allow; -1: none (the check
  // stays).
  static int ReplacementAction(TType type);

  // Whether Open Breakers may be chosen: the case has breakers or a contingency uses such
  // actions (and the caller allows them).
  bool OpenBreakersUsable() const { return openBreakersUsable_; }
  void SetElementType(TType type);
  void SetAction(int action);
  std::array<bool, ActionCount> Actions() const { return AllowedActions(Type, openBreakersUsable_); }
  std::array<bool, UnitCount> UnitsVisible() const;
  std::array<bool, UnitCount> UnitsEnabled() const;
  bool AmountEnabled() const;
  // "Make-up Power Sources ..." serves generators, loads, switched shunts and injection
  // groups with any action but Move.
  bool MakeUpSourcesEnabled() const;
  // After a change: a checked unit that is hidden or disabled gives way to the visible,
  // enabled unit of the lowest tag.
  void FixUnit();

  // ---- The amount's value type ----
  // The field variable names of the element class, sorted without regard to case.
  static std::vector<std::string> FieldNames(const TKyObjectClass& cls);
  // The names of the case's model expressions, sorted without regard to case.
  std::vector<std::string> ModelExpressionNames() const;
  // Model Expression is offered when the case has model expressions or when the amount
  // names a value that is neither a model expression nor a field.
  bool ModelExpressionOffered() const;
  // Changes the value type; Names is the new type's list (none for a constant). The amount
  // keeps its text when the list holds it, else shows the text last typed for that type,
  // else "Choose a Field" or "Choose a Model Expression"; a constant shows the last constant.
  void SwitchValueType(TValueType type, const std::vector<std::string>& names);
  // A typed or chosen amount: remembered for the present type (the two prompts are not).
  void SetAmountText(const std::string& text);

  // The action's values into the fields.
  void FromAction(const TCTGElement& action);
  // The fields into the action; false with the message (the dialog stays open).
  bool ToAction(TCTGElement& action, std::u16string& message) const;

  TType Type = Branch;
  int Action = 0;
  int Unit = -1;  // none checked
  TValueType ValueType = Constant;
  std::string AmountText = "0.0";
  TKyObject* Element = nullptr;
  TBus* MoveToBus = nullptr;
  TKyObject* Criteria = nullptr;
  std::string Comment;
  bool MeritOrder = false;
  bool MeritOrderOpen = false;
  int DeviceType = 0;

 private:
  TPowerSystem& ps_;
  bool allowBlocks_;
  bool openBreakersUsable_ = false;
  bool switchingDevices_ = false;
  // The text last typed for each value type.
  std::array<std::string, 3> typedText_{"0.0", "", ""};
};

}  // namespace ky
