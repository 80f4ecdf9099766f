// Participation points: one device taking part in an injection group with a participation
// factor. The device is a generator, a load, a switched shunt or another injection group. A
// point whose device the case lacks stays in its group as an unlinked point that keeps the
// text it was read from.
//
// TPartPoint is the base and the class of every unlinked point; TSpecificClassPartPoint and
// its four leaves are the linked points, which also show every field of their device. The
// injection group owns its points; a linked point registers with its device, so that the
// device's end removes it from the group.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "network/NamedElementClass.h"

namespace ky {

class TInjectionGroup;
class TKyStream;
class TPowerSystem;

// Point types; a set of types is a byte whose bit k stands for type k, 0 meaning every type.
inline constexpr std::uint8_t KyPointGen = 0;
inline constexpr std::uint8_t KyPointLoad = 1;
inline constexpr std::uint8_t KyPointUnlinkedGen = 2;
inline constexpr std::uint8_t KyPointUnlinkedLoad = 3;
inline constexpr std::uint8_t KyPointShunt = 4;
inline constexpr std::uint8_t KyPointUnlinkedShunt = 5;
inline constexpr std::uint8_t KyPointGroup = 6;
inline constexpr std::uint8_t KyPointUnlinkedGroup = 7;
using TPointTypeSet = std::uint8_t;
inline constexpr TPointTypeSet KyPointsAll = 0;
constexpr TPointTypeSet PointTypes(std::initializer_list<std::uint8_t> types) {
  TPointTypeSet set = 0;
  for (std::uint8_t t : types) set = static_cast<TPointTypeSet>(set | (1U << t));
  return set;
}
constexpr bool PointTypeInSet(std::uint8_t type, TPointTypeSet set) {
  return set == 0 || ((set >> type) & 1U) != 0;
}
// Unlinked types 2, 3, 5, 7.
constexpr bool IsUnlinkedPointType(std::uint8_t type) {
  return type == KyPointUnlinkedGen || type == KyPointUnlinkedLoad ||
         type == KyPointUnlinkedShunt || type == KyPointUnlinkedGroup;
}

// Initial-value kinds of the factor.
inline constexpr std::uint8_t KyPFSpecified = 0;
inline constexpr std::uint8_t KyPFMaxGenInc = 1;
inline constexpr std::uint8_t KyPFMaxGenDec = 2;
inline constexpr std::uint8_t KyPFMaxGenMW = 3;
inline constexpr std::uint8_t KyPFLoadMW = 4;
inline constexpr std::uint8_t KyPFMaxShuntInc = 5;
inline constexpr std::uint8_t KyPFMaxShuntDec = 6;
inline constexpr std::uint8_t KyPFMaxShuntMvar = 7;
// The "none" of NextInitialValueKind.
inline constexpr std::uint8_t KyPFNone = 255;

// Field type ids of points.
inline constexpr std::uint16_t KyFieldPPntType = 292;
inline constexpr std::uint16_t KyFieldPPntID = 293;
inline constexpr std::uint16_t KyFieldPPntParFac = 294;
inline constexpr std::uint16_t KyFieldPPntPFInit = 371;
inline constexpr std::uint16_t KyFieldPPntUseFixedParFac = 373;

// Native record versions of points.
inline constexpr int KyPointVersionBusNumber = 19;
inline constexpr int KyPointVersionFixed = 20;
inline constexpr int KyPointVersionGroupName = 152;
inline constexpr int KyPointVersionUnlinked = 161;

// "GEN", "LOAD", "SHUNT", "INJECTIONGROUP", with " UNLINKED" for an unlinked type; empty
// for other codes.
std::string PartPointTypeText(std::uint8_t type);
// 0, 1, 4 or 6 for a keyword (upper-cased); none for any other text, unlinked ones too.
std::optional<std::uint8_t> PartPointTypeFromText(std::string_view text);
// "SPECIFIED" ... "MAX SHUNT MVAR"; empty outside 0..7.
std::string PartPointKindText(std::uint8_t kind);
// The kind of a keyword (upper-cased, trimmed); SPECIFIED for anything else.
std::uint8_t PartPointKindFromText(std::string_view text);

class TPartPointClass : public TNamedObjectClass {
 public:
  using TNamedObjectClass::TNamedObjectClass;
  TSGFieldList NewRequiredFieldList() const override;
  std::optional<TSGFieldList> GetExtraKeyFieldList() const override;
  void addFileFormatFields(TSGFieldList& list) const override;
};

class TPartPoint : public TKyObject {
 public:
  // The initial (working) factor starts equal to the factor; the point registers with the
  // device when there is one.
  TPartPoint(TPSElement* device, double factor, std::uint8_t type, std::uint8_t kind, bool fixed,
             TInjectionGroup* group);
  ~TPartPoint() override;

  static const TPartPointClass& StaticClass();
  const TKyObjectClass& Class() const override;
  IKyObjectDataModel* GetDataModel() const override;

  // ---- Values ----

  std::uint8_t GetType() const { return type_; }
  TPSElement* GetDevice() const { return device_; }
  TInjectionGroup* GetGroup() const { return group_; }
  TInjectionGroup* GetNormalizingGroup() const { return normalizingGroup_; }
  void SetNormalizingGroup(TInjectionGroup* group) { normalizingGroup_ = group; }
  std::uint8_t GetKind() const { return kind_; }
  void SetKind(std::uint8_t kind) { kind_ = kind; }
  bool GetFixed() const { return fixed_; }
  void SetFixed(bool fixed) { fixed_ = fixed; }
  // The stored factor, as it stands.
  double GetFactor() const { return factor_; }
  void SetFactor(double factor) { factor_ = factor; }
  // The injection group's working factor (the initial factor of the record).
  double GetWorkingFactor() const { return workingFactor_; }
  void SetWorkingFactor(double value) { workingFactor_ = value; }
  // Texts of an unlinked point: 0 the whole text as read, 1 bus number, 2 bus name,
  // 3 bus name_kV, 4 the ID.
  const std::string& GetText(int index) const;
  void SetText(int index, std::string_view text);
  // The delimiter of the line text 0 was read from (a blank unless the line came from a
  // comma-delimited section).
  char GetTextDelimiter() const { return textDelimiter_; }
  void SetTextDelimiter(char delimiter) { textDelimiter_ = delimiter; }
  // An unlinked point becomes a linked point of the type for the device and registers with
  // it; it stays the same object and keeps its texts.
  void LinkTo(TPSElement* device, std::uint8_t type);

  // The factor as the kind computes it (the stored factor when fixed and not forced),
  // stored and returned; times the display MVA base for the computed kinds.
  double GetParFac(bool forced);
  // The point's normalised factor in percent as its normalising group sees it; 0 without
  // one.
  double GetNormalizedParFac() const;
  // The kind that follows Current for the type.
  static std::uint8_t NextInitialValueKind(std::uint8_t type, std::uint8_t current);
  // Removes the point from its device's list of points.
  void Unregister();

  // ---- Native case file ----

  // The record of a point of the type for the version: linked points link their device in
  // the case (a group point whose group is missing becomes unlinked); unlinked points parse
  // their text. Null with the reason for a damaged record.
  static std::unique_ptr<TPartPoint> CreateFromStream(TKyStream& stream, std::uint8_t type,
                                                      TInjectionGroup* group, int version,
                                                      TPowerSystem* ownerCase,
                                                      std::string* errorText);
  // Writes the point's record. An unlinked point is written only from version 161 with the
  // SaveUnlinked option (false otherwise, nothing written).
  bool WriteToStream(TKyStream& stream, int version, std::string* errorText) const;
  // Whether WriteToStream writes the point at the version.
  bool IsWritten(int version) const;

  // ---- Texts and checks ----

  std::string whoAmI(int style, int width) const override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;

  // ---- Field protocol ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;
  // The fields the point answers itself (the specific points hand the others on).
  static bool IsPointField(std::uint16_t fieldType);
  void MarkModified() const;

 private:
  // The device's bus, number, name and ID as the point shows them.
  struct TKeyParts {
    const TKyObject* Bus = nullptr;
    std::string BusNumber;
    std::string BusName;
    std::string ID;
  };
  TKeyParts KeyParts() const;

  double factor_ = 0;
  double workingFactor_ = 0;
  bool fixed_ = false;
  TInjectionGroup* group_ = nullptr;
  TInjectionGroup* normalizingGroup_ = nullptr;
  std::uint8_t type_ = 0;
  TPSElement* device_ = nullptr;
  std::uint8_t kind_ = KyPFSpecified;
  std::array<std::string, 5> texts_;
  char textDelimiter_ = ' ';
};

// The delimiter of a stored SUBDATA line of unknown origin: a comma when one stands outside
// double quotes, else a blank.
char GuessPointTextDelimiter(std::string_view text);

// The descriptor of a linked point type: its own fields and every field of its device
// class, those captioned with the device class's pretty name in front.
class TSpecificClassPartPointClass : public TPartPointClass {
 public:
  TSpecificClassPartPointClass(TKyObjectClassSpec spec, std::string typeName,
                               std::u16string prettyName, const TKyObjectClass* deviceClass,
                               std::uint8_t pointType);
  const TKyObjectClass* DeviceClass() const { return deviceClass_; }
  std::uint8_t PointType() const { return pointType_; }
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;

 private:
  const TKyObjectClass* deviceClass_;
  std::uint8_t pointType_;
};

// A linked point: it answers its own fields and hands every other one to its device.
class TSpecificClassPartPoint : public TPartPoint {
 public:
  TSpecificClassPartPoint(TPSElement* device, TInjectionGroup* group, bool fixed,
                          std::uint8_t kind, double factor, std::uint8_t pointType);

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  // Where a field goes: the point itself, or the device at the location returned.
  bool ToDevice(std::uint16_t fieldType, int location, int& deviceLocation) const;
};

// The four leaves: a point of one device class.
template <std::uint8_t Type>
class TPartPointOf : public TSpecificClassPartPoint {
 public:
  TPartPointOf(TPSElement* device, TInjectionGroup* group, bool fixed, std::uint8_t kind,
               double factor)
      : TSpecificClassPartPoint(device, group, fixed, kind, factor, Type) {}
  static const TSpecificClassPartPointClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
};

using TGenPartPoint = TPartPointOf<KyPointGen>;
using TLoadPartPoint = TPartPointOf<KyPointLoad>;
using TSShuntPartPoint = TPartPointOf<KyPointShunt>;
using TInjectionGroupPartPoint = TPartPointOf<KyPointGroup>;

template <>
const TSpecificClassPartPointClass& TGenPartPoint::StaticClass();
template <>
const TSpecificClassPartPointClass& TLoadPartPoint::StaticClass();
template <>
const TSpecificClassPartPointClass& TSShuntPartPoint::StaticClass();
template <>
const TSpecificClassPartPointClass& TInjectionGroupPartPoint::StaticClass();

}  // namespace ky
