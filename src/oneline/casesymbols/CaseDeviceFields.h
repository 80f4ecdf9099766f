// The fields of case generators and loads: one value of the device of a bus number and
// two-character ID (output, status, setpoint, or any field of the record by its field type
// + 100), read for the case's value kind. In Run mode their spin arrows change the device;
// a generator's AGC and AVR status fields toggle through a timed case event.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "oneline/fields/ElementFieldKinds.h"

namespace ky {

class TBusLoad;
class TEvent;
class TGen;
class TSwitchedSHunt;
class TSwitchedBusObject;

inline constexpr int KyHelpContextGenAnaObject = 127;
// The load field's constant power factor flag.
inline constexpr std::uint16_t KyFieldTypeUseConstantPF = 1713;
inline constexpr int KyHelpContextLoadAnaObject = 129;
inline constexpr int KyHelpContextShuntAnaObject = 141;

// Where the fields hand the case events of their clicks (the main window installs one; the
// default frees them unapplied). The receiver applies and frees the event, then refreshes
// every display when the event asks for it.
class IKyFieldCaseEvents {
 public:
  virtual ~IKyFieldCaseEvents() = default;
  virtual void SendEventToMainForm(std::unique_ptr<TEvent> event, bool refreshAllDisplays) = 0;
  // The simulation's present time, the time of the events made (the program's simulation
  // clock unless the receiver knows better).
  virtual long double PresentTime() const;
};
// Installs the receiver (not owned; null restores the default) and answers the one before.
IKyFieldCaseEvents* SetFieldCaseEvents(IKyFieldCaseEvents* events);
// The receiver installed (the default when none).
IKyFieldCaseEvents& FieldCaseEvents();

class TGenAnaObject : public TGenAnaGenericObject {
 public:
  TGenAnaObject(TNWin* window, double x, double y, std::int32_t busNumber, const std::string& id,
                std::int16_t code, std::int16_t digits, std::int16_t decimals, float step);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  // A key change of the kind's record at the field's bus and ID: the field follows it.
  bool MatchesRecord(const TOnelineKeyChange& change) override;

  bool LinkObject() override;
  TGen* LinkedGen() const;
  int GetHelpContext() const override { return KyHelpContextGenAnaObject; }
  void DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const override;
  void UpdateUnitSuffix() override;
  void UpdateValue() override;
  bool AllowsIncrement() const override { return ANATYPE == 0 || ANATYPE == 1 || ANATYPE == 4; }
  // The voltage setpoint's step is in per unit as typed.
  bool IncrementAsTyped() const override { return ANATYPE == 4; }
  std::string FieldTextPlusSuffixText() const override;
  bool GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const override;
  void SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) override;

  // A Run-mode click on the arrow (+1 up, -1 down, 0 none; Repeated: the button is held): false when the window, the case's value
  // kind or the link allow none.
  bool RunClick(int arrow, bool repeated);
  // Run mode: a left click on the field is a click of the arrow under it.
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // Run mode: the two-item menu of the field's options and the record's dialog.
  // After a move: a field dropped on another device symbol of its kind asks whether to take
  // that device's bus and ID (Yes relinks and re-anchors; see AskFieldRelink).
  void VerifyOverlappingObject() override;
  void VerifyOverlappingSymbol(TSwitchedBusObject* symbol);
  // The display filter; then hidden at Minimal detail (see the .cpp for the codes).
  void ApplyDisplayFilters() override;
  // Normal display: the value computed and drawn. While the window shows fault results see
  // the .cpp.
  void Draw(TKyCanvas& canvas, bool erase) override;
  bool RunModeRightClick(std::uint32_t shift) override;
  // Adds the delta (per unit) to the MW, the Mvar or the voltage setpoint of the code.
  void ApplySpinDelta(double delta);

 protected:
  TGenAnaObject(const TGenAnaObject&) = default;
};

class TLoadAnaObject : public TLoadAnaGenericObject {
 public:
  TLoadAnaObject(TNWin* window, double x, double y, std::int32_t busNumber, const std::string& id,
                 std::int16_t code, std::int16_t digits, std::int16_t decimals, float step);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  // A key change of the kind's record at the field's bus and ID: the field follows it.
  bool MatchesRecord(const TOnelineKeyChange& change) override;

  // The bus by number, then its load by ID (an empty ID, or two blanks on a bus with one
  // load, gives the first load).
  bool LinkObject() override;
  TBusLoad* LinkedLoad() const;
  // BusNum takes a number above 0 only (see PutPositiveBusNumber); the rest as the base.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  int GetHelpContext() const override { return KyHelpContextLoadAnaObject; }
  void DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const override;
  void UpdateUnitSuffix() override;
  void UpdateValue() override;
  bool AllowsIncrement() const override { return ANATYPE == 0; }
  std::string FieldTextPlusSuffixText() const override;
  bool GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const override;
  void SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) override;

  // Nothing while the window shows fault results (codes 0 and above).
  void Draw(TKyCanvas& canvas, bool erase) override;
  bool RunClick(int arrow, bool repeated);
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // Run mode: the two-item menu of the field's options and the record's dialog.
  // After a move: a field dropped on another device symbol of its kind asks whether to take
  // that device's bus and ID (Yes relinks and re-anchors; see AskFieldRelink).
  void VerifyOverlappingObject() override;
  void VerifyOverlappingSymbol(TSwitchedBusObject* symbol);
  // The display filter; then hidden at Minimal detail (see the .cpp for the codes).
  void ApplyDisplayFilters() override;
  bool RunModeRightClick(std::uint32_t shift) override;
  // Code 0 of a load the OPF may dispatch (its AGC on, load MW control not disabled, its
  // area on OPF control dispatching loads): the present MW at or above the load's maximum
  // shows the high-limit colour, at or below its minimum the low-limit colour.
  std::int32_t GetFontColor() const override;
  // UseConstantPF: "YES" or "NO " for a field of code 0 (empty for other codes), set from a
  // text for code 0 only; a toggle or check for another code is refused with "Field type
  // does not require constant PF option".
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;
  // Moves the MW (code 0) or Mvar (code 1) by the delta (per unit) over the load's
  // constant-power, -current and -impedance parts; with the constant-PF flag the Mvar
  // follows the MW at the load's ratio.
  void ApplySpinDelta(double delta);

 protected:
  TLoadAnaObject(const TLoadAnaObject&) = default;
};

class TShuntAnaObject : public TShuntAnaGenericObject {
 public:
  TShuntAnaObject(TNWin* window, double x, double y, std::int32_t busNumber, const std::string& id,
                  std::int16_t code, std::int16_t digits, std::int16_t decimals, float step);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  // A key change of the kind's record at the field's bus and ID: the field follows it.
  bool MatchesRecord(const TOnelineKeyChange& change) override;

  // The bus by number, then its switched shunt by ID (the first one for an empty or blank ID).
  bool LinkObject() override;
  TSwitchedSHunt* LinkedShunt() const;
  // BusNum takes a number above 0 only (see PutPositiveBusNumber); the rest as the base.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  int GetHelpContext() const override { return KyHelpContextShuntAnaObject; }
  void DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const override;
  void UpdateUnitSuffix() override;
  void UpdateValue() override;
  bool AllowsIncrement() const override { return ANATYPE == 0; }
  std::string FieldTextPlusSuffixText() const override;
  bool GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const override;
  void SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) override;

  // Code 0 switches the shunt by one block (the delta is not used). A first click makes the
  // shunt Fixed and steps away from zero for the up arrow (towards it for the down arrow);
  // a held button steps up or down by the arrow, and only while the shunt is Fixed. A Bus
  // Shunt ignores clicks.
  // The limit colours in Run mode (see the .cpp); otherwise the field's own.
  std::int32_t GetFontColor() const override;
  // Nothing while the window shows fault results (codes 0 and above).
  void Draw(TKyCanvas& canvas, bool erase) override;
  bool RunClick(int arrow, bool repeated);
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // Run mode: the two-item menu of the field's options and the record's dialog.
  // After a move: a field dropped on another device symbol of its kind asks whether to take
  // that device's bus and ID (Yes relinks and re-anchors; see AskFieldRelink).
  void VerifyOverlappingObject() override;
  void VerifyOverlappingSymbol(TSwitchedBusObject* symbol);
  // The display filter; then hidden at Minimal detail (see the .cpp for the codes).
  void ApplyDisplayFilters() override;
  bool RunModeRightClick(std::uint32_t shift) override;

 protected:
  TShuntAnaObject(const TShuntAnaObject&) = default;
};

// Registers the three classes in the case diagram's file codes (10113, 10114, 10115).
void RegisterCaseDeviceFieldClasses();

}  // namespace ky
