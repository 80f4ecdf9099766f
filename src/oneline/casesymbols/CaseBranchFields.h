// The fields of the case's AC branches: one value of the branch of a near bus, far bus and
// circuit, read at the near bus for the case's value kind. The line field shows flows,
// losses and the limit (and a DC line's values under its old codes); the transformer field
// the tap, phase, tap position and automatic control; the series capacitor field its bypass
// status and value. Codes above 100 show any field of the branch record (field type + 100).
// In Run mode the spin arrows change the limit, the tap or phase, cycle the automatic
// control or switch the bypass.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "oneline/fields/ElementFieldKinds.h"

namespace ky {

class TBus;
class TDCLine;
class TTRLine;

inline constexpr int KyHelpContextLineAnaObject = 131;
inline constexpr int KyHelpContextTransAnaObject = 137;
inline constexpr int KyHelpContextSeriesCapAnaObject = 139;

// A class code of a branch field: the field type it shows and its record kind (0 AC
// branch, 1 transformer data, 2 DC line).
struct TBranchFieldCode {
  int Code;
  int FieldType;
  int RecordKind;
};

class TLineAnaObject : public TLineAnaGenericObject {
 public:
  TLineAnaObject(TNWin* window, double x, double y, std::int32_t nearBus, std::int32_t farBus,
                 const std::string& circuit, std::int16_t code, std::int16_t digits, std::int16_t decimals, float step);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // Both buses by number; then the AC branch of the keys (codes 0-5, 8 and generic types;
  // a generic type takes the DC line when no AC branch is found) or the DC line (codes 6,
  // 7, 9, the circuit's first character as its ID). Unlinked when a bus is missing.
  bool LinkObject() override;
  TTRLine* LinkedBranch() const;
  TDCLine* LinkedDCLine() const;
  TBus* NearBusRecord() const { return nearBus_; }
  TBus* FarBusRecord() const { return farBus_; }
  // "Link error for analog: line/transformer from N to F circuitC not found".
  std::string LinkErrorMessage() const override;
  int GetHelpContext() const override { return KyHelpContextLineAnaObject; }
  void DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const override;
  void UpdateUnitSuffix() override;
  void UpdateValue() override;
  bool AllowsIncrement() const override { return ANATYPE == 8 || ANATYPE == 9; }
  std::string FieldTextPlusSuffixText() const override;
  bool GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const override;
  void SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) override;
  // New keys from the window: when only the far end moved onto the near number the ends
  // swap; the field relinks.
  void SetLinkKeys(std::int32_t nearBus, std::int32_t farBus, const std::string& circuit);
  // Replaces the near and far number where it equals the old one.
  void ChangeBusNumber(std::int32_t oldNumber, std::int32_t newNumber);

  // A Run-mode click on the arrow (+1 up, -1 down, 0 none; Repeated: the button is held):
  // false when the window, the case's value kind or the link allow none.
  virtual bool RunClick(int arrow, bool repeated);
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // Run mode: the field's options and the branch's information dialog (the transformer
  // field's on its "Transformer" page).
  // The display filter; then hidden at Minimal detail (see the .cpp for the codes).
  void ApplyDisplayFilters() override;
  // Normal display: the value computed and drawn. While the window shows fault results see
  // the .cpp.
  void Draw(TKyCanvas& canvas, bool erase) override;
  bool RunModeRightClick(std::uint32_t shift) override;
  // After a move: lying on another branch, or on its own branch nearer the far end and
  // away from the middle (outside 0.4..0.6 of its length), a field asks through the case's
  // question whether to show that branch from the bus nearer to it (see AskFieldRelink).
  void VerifyOverlappingObject() override;
  // Codes 0-2: the present MVA at the near bus reaching the positive rating of the limit
  // set shows the high-limit colour; code 3 the same in amps.
  std::int32_t GetFontColor() const override;

 protected:
  TLineAnaObject(const TLineAnaObject&) = default;
  // The class code's value (generic types not included).
  virtual double CodeValue(int kind) const;
  // The codes a descendant shows itself in place of the line field's (none here).
  virtual std::span<const TBranchFieldCode> OwnCodes() const { return {}; }
  // The row of a code (the class's own first), and of a field type (the line field's rows
  // only for codes the class does not take over).
  const TBranchFieldCode* FindCode(int code) const;
  const TBranchFieldCode* FindCodeOfFieldType(int fieldType) const;
  // Looks both buses up by number (kept in nearBus_ and farBus_) and answers the AC branch
  // of the keys between them (either orientation; null when a bus is missing).
  TTRLine* FindKeyedBranch();
  TBus* nearBus_ = nullptr;
  TBus* farBus_ = nullptr;
};

class TTransAnaObject : public TLineAnaObject {
 public:
  TTransAnaObject(TNWin* window, double x, double y, std::int32_t nearBus, std::int32_t farBus,
                  const std::string& circuit, std::int16_t code, std::int16_t digits, std::int16_t decimals,
                  float step);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // Both buses by number, then the AC branch of the keys (either orientation); unlinked
  // when a bus is missing.
  bool LinkObject() override;
  int GetHelpContext() const override { return KyHelpContextTransAnaObject; }
  void UpdateUnitSuffix() override;
  bool AllowsIncrement() const override { return ANATYPE == 0 || ANATYPE == 1; }
  std::string FieldTextPlusSuffixText() const override;
  // Codes 0 and 1 move the tap or phase by the delta, code 2 the tap by the transformer's
  // step, each while its automatic control may not act; code 3 (also without an arrow)
  // cycles the automatic control. Held buttons repeat the click.
  bool RunClick(int arrow, bool repeated) override;
  // Code 1 compares the phase, code 2 the tap with the regulation range: at or above its
  // maximum the high-limit colour, at or below its minimum the low-limit colour.
  std::int32_t GetFontColor() const override;
  // A field of code 0 or 1 read without a delta takes the transformer's tap step (its
  // phase step for a phase shifter) once linked; a saved delta is kept.
  void TakeTapStepAsDelta();
  // The spin arrows show on a tap position field whose transformer's automatic control may
  // not act now, and on any field but the control status one that has a delta. Asking
  // changes neither the transformer nor the log.
  bool ShowsSpinArrows() const;
  // The arrows as ShowsSpinArrows says, then the line field's drawing.
  void Draw(TKyCanvas& canvas, bool erase) override;

 protected:
  TTransAnaObject(const TTransAnaObject&) = default;
  double CodeValue(int kind) const override;
  std::span<const TBranchFieldCode> OwnCodes() const override;
};

class TSeriesCapAnaObject : public TLineAnaObject {
 public:
  TSeriesCapAnaObject(TNWin* window, double x, double y, std::int32_t nearBus, std::int32_t farBus,
                      const std::string& circuit, std::int16_t code, std::int16_t digits, std::int16_t decimals);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // As the transformer field.
  bool LinkObject() override;
  int GetHelpContext() const override { return KyHelpContextSeriesCapAnaObject; }
  void UpdateUnitSuffix() override;
  bool AllowsIncrement() const override { return false; }
  std::string FieldTextPlusSuffixText() const override;
  // Code 0 on a series capacitor switches it between in service and bypassed and asks for
  // every display to be refreshed.
  bool RunClick(int arrow, bool repeated) override;

 protected:
  TSeriesCapAnaObject(const TSeriesCapAnaObject&) = default;
  double CodeValue(int kind) const override;
  std::span<const TBranchFieldCode> OwnCodes() const override;
};

// Registers the three classes in the case diagram's file codes (10162, 10166, 10216).
void RegisterCaseBranchFieldClasses();

}  // namespace ky
