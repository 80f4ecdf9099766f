// Base-case records: when the present case is stored as the base case for difference
// flows, every element is copied into a small record that keeps the values to compare
// with later. TBCKyObject is the root of these records and TBCKyDataObject the root of
// those that also keep the user data of a data object (its primary label, memo and custom
// values). A data object finds its record through GetBaseCaseRecord and shows base-case
// values or differences from it. A record whose element no longer exists in the present
// case stands for a removed element; the concrete records belong to the case tools.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "objects/KyDataObject.h"

namespace ky {

class TKyLabelObjectManager;

// Field type of the link status.
inline constexpr std::uint16_t KyFieldTypeLinkStatus = 233;

// The descriptor of a record type: the element type it copies (null here) names it and
// gives it its keys. Only the link status (233) is offered.
class TBCKyObjectClass : public TKyObjectClass {
 public:
  TBCKyObjectClass(TKyObjectClassSpec spec, const TKyObjectClass* elementClass = nullptr);

  // The type of the case objects the record copies; null for the roots.
  virtual const TKyObjectClass* GetElementClass() const { return elementClass_; }

  // "Removed" directly followed by the element type's name; the base's without one.
  std::string objectName() const override;
  // "Removed " followed by the element type's pretty name.
  std::u16string objectNamePretty() const override;
  // The path caption, or "Difference Flows".
  std::u16string objectPathPretty() const override;
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override;
  std::vector<TKyFieldAddress> GetSecondaryKeyFields() const override;
  std::optional<TSGFieldList> GetExtraKeyFieldList() const override;

  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;

 private:
  const TKyObjectClass* elementClass_;
};

class TBCKyObject : public TKyObject {
 public:
  TBCKyObject() = default;

  static const TBCKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // 0 when linked to its element; other codes belong to the concrete records (1 element
  // missing, 100 label missing ...).
  std::int32_t GetLinkStatus() const { return linkStatus_; }
  void SetLinkStatus(std::int32_t status) { linkStatus_ = status; }
  // The text of the link status ("valid", "No Bus" ...), given by every concrete record.
  virtual std::string GetLinkStatusText() const = 0;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;

 private:
  std::int32_t linkStatus_ = 0;
};

// The descriptor of records that keep user data: also offers the custom values (351, 1176,
// 2488, captions from the custom field descriptions of the record's type), the stored
// primary label (867) and the memo (1115).
class TBCKyDataObjectClass : public TBCKyObjectClass {
 public:
  using TBCKyObjectClass::TBCKyObjectClass;

  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
  bool AllowsAnyLocation(std::uint16_t fieldType) const override;
};

// A value a record keeps by field address: a number (per unit of the system MVA base when
// Scaled, shown times the display base) or, for fields shown as text, the text.
struct TBCKeptField {
  std::uint16_t Field = 0;
  int Location = 0;
  double Value = 0;
  bool Scaled = false;
};
struct TBCKeptText {
  std::uint16_t Field = 0;
  int Location = 0;
  std::string Text;
};

class TBCKyDataObject : public TBCKyObject {
 public:
  TBCKyDataObject() = default;
  ~TBCKyDataObject() override;

  // Values kept by field address, answered by SGGetField after the record's own fields: a
  // kept number formatted with the caller's width and decimals (an integer field without
  // decimals), a kept text as it was; a field kept at some location answers an empty text
  // at the others.
  std::vector<TBCKeptField> KeptValues;
  std::vector<TBCKeptText> KeptTexts;
  const TBCKeptField* FindKept(std::uint16_t field, int location) const;
  const TBCKeptText* FindKeptText(std::uint16_t field, int location) const;
  // What scaled kept values are multiplied by when shown (the display MVA base; the case
  // library installs it, 1 until then).
  static void SetKeptDisplayBase(double (*displayBase)());
  static double KeptDisplayBase();

  static const TBCKyDataObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // Copies the element's primary label (from the label manager; empty without one), memo
  // and custom values (none when the element has none) into the record.
  void CopyUserData(const TKyDataObject& element, TKyLabelObjectManager* labelManager);

  const std::string& GetLabelText() const { return label_; }
  const std::string& GetMemo() const { return memo_; }
  // Null when the element had no custom values.
  const TCustomField* CustomFields() const { return custom_.get(); }

  // The stored values; not valid or empty when absent.
  double GetCustomReal(int number, bool& valid) const;
  std::int32_t GetCustomInteger(int number, bool& valid) const;
  std::string GetCustomText(int number) const;
  std::string CustomRealText(int number, int width, int decimals) const;
  std::string CustomIntegerText(int number) const;

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;

 private:
  std::string label_;
  std::unique_ptr<TCustomField> custom_;
  std::string memo_;
};

}  // namespace ky
