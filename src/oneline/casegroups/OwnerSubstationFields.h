// The fields of owners and substations on a diagram: one value of the owner or substation
// of a number (its number, name, load and generation, the substation's ID and nominal kV,
// or any field of the record by its field type + 100). They have no spin and no second
// group. Plain C++.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "oneline/fields/ElementFieldKinds.h"

namespace ky {

class TOwnerObject;
class TPowerSystem;
class TSubstation;

inline constexpr std::uint16_t KyFieldTypeOwnerNum = 304;
inline constexpr std::uint16_t KyFieldTypeOwnerName = 305;
inline constexpr std::uint16_t KyFieldTypeSubNum = 453;
inline constexpr int KyHelpContextOwnerAnaObject = 117;
// Owner numbers are 16-bit unsigned: a larger key names no owner.
inline constexpr std::int32_t KyHighestOwnerNumber = 65535;
// The case's owner of the key; null without a case or for a key outside 1 to
// KyHighestOwnerNumber (taken as 16 bits it would name another owner).
TOwnerObject* FindOwnerOfKey(TPowerSystem* system, std::int32_t key);

// The field base of the case's subsystems (owners): its Run-mode dialog is its options
// dialog.
class TPSSubsystemAnaObject : public TKyAnalogGenericObject {
 public:
  using TKyAnalogGenericObject::TKyAnalogGenericObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool AllowsIncrement() const override { return false; }

 protected:
  TPSSubsystemAnaObject(const TPSSubsystemAnaObject&) = default;
};

class TOwnerAnaObject : public TPSSubsystemAnaObject {
 public:
  TOwnerAnaObject(TNWin* window, double x, double y, std::int32_t ownerNumber, std::int16_t code,
                  std::int16_t digits, std::int16_t decimals);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // The owner of the number; numbers outside 1..65535 stay unlinked.
  bool LinkObject() override;
  TOwnerObject* LinkedOwner() const;
  int GetHelpContext() const override { return KyHelpContextOwnerAnaObject; }
  void DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const override;
  void UpdateUnitSuffix() override;
  void UpdateValue() override;
  std::string FieldTextPlusSuffixText() const override;
  bool GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const override;
  void SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) override;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

 protected:
  TOwnerAnaObject(const TOwnerAnaObject&) = default;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

class TSubstationAnaObject : public TSubstationAnaGenericObject {
 public:
  TSubstationAnaObject(TNWin* window, double x, double y, std::int32_t substationNumber, std::int16_t code,
                       std::int16_t digits, std::int16_t decimals);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  bool LinkObject() override;
  TSubstation* LinkedSubstation() const;
  void DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const override;
  void UpdateUnitSuffix() override;
  void UpdateValue() override;
  bool AllowsIncrement() const override { return false; }
  // Empty while unlinked.
  std::string FieldTextPlusSuffixText() const override;
  bool GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const override;
  void SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) override;
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  // Run mode: the field's options, then the substation's information dialog.
  bool RunModeRightClick(std::uint32_t shift) override;

 protected:
  TSubstationAnaObject(const TSubstationAnaObject&) = default;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

// Registers the two classes in the case diagram's file codes (10260 from format index 31,
// 10211 from 41).
void RegisterOwnerSubstationFieldClasses();

}  // namespace ky
