// TKyDataObject, the base of every record of a case that a user can annotate (every
// power-system element, supplemental data records, contingency records ...). Besides the
// field protocol of TKyObject it carries the user's own data about the record:
//   - custom real, integer and text values, numbered from 0 (field types 351
//     "CustomSingle", 2488 "CustomInteger" and 1176 "CustomString", the location being the
//     number of the value);
//   - a memo (1115 "ObjectMemo"), whose line breaks are kept as CR LF and appear in field
//     texts as "<" for CR and ">" for LF;
//   - labels, kept by the label manager of the object's data model (865 "AllLabels",
//     867 "Label");
//   - the values of the bus-group calculated fields (1436 "BGCalcField").
// It saves them in the native case stream and reads them back for every case-file
// version, and shows them as present values, base-case values or differences when the
// case is in difference-flows mode (see BCKyObject.h).
//
// The descriptor of a data object type is a TKyDataObjectClass (or derived from it): it
// answers the class-level questions about these fields and whether the type keeps labels
// in case files.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TKyStream;
class TKyLabelObjectManager;
class TCustomFieldTypeDescriptionList;
class TBCKyDataObject;

// Field types of a data object (351, 1176, 2488 and 1115 are declared with the custom
// field descriptions, 867 with TKyObject).
inline constexpr std::uint16_t KyFieldTypeAllLabels = 865;
inline constexpr std::uint16_t KyFieldTypeBGCalcField = 1436;
inline constexpr std::uint16_t KyFieldTypeContainedInDiffFlowsBC = 3074;

// Case-file versions at which the user-data record changed.
inline constexpr int KyVersionOldMemoFlags = 65;     // 65-67: a flags byte announces a memo
inline constexpr int KyVersionOldFlags = 68;         // 68 on: flags byte first
inline constexpr int KyVersionCustomBlock = 74;      // 74 on: the custom-value block
inline constexpr int KyVersionDoubleReals = 132;     // 132 on: reals as doubles
inline constexpr int KyVersionUserDataBlock = 169;   // 169 on: written by SaveToStream
inline constexpr int KyVersionCustomIntegers = 178;  // 178 on: integers in the block
inline constexpr int KyVersionNetworkLabels = 42;    // 42-116: labels of network elements
inline constexpr int KyVersionAllLabels = 117;       // 117 on: labels of every type that keeps them

// The most custom values of one kind an object may hold (locations 0 to this minus 1).
inline constexpr int KyMaxCustomValueCount = 10000;
// The most values of one kind and the longest text a case stream can hold.
inline constexpr int KyMaxStreamCustomCount = 255;
inline constexpr std::size_t KyMaxStreamTextLength = 65535;

// ---- The program's custom field descriptions ----

// The process-wide descriptions of custom fields (made with the default entry on first
// use, kept for the life of the process).
TCustomFieldTypeDescriptionList& KyCustomFieldDescriptionList();

// ---- Bus-group calculated fields (defined by the filters and expressions subsystem) ----

class IKyBGCalculatedField {
 public:
  virtual ~IKyBGCalculatedField() = default;
  // The object type the field is defined for.
  virtual const TKyObjectClass* GetObjectClass() const = 0;
  virtual std::u16string GetCaption() const = 0;
  // The value for the object as text with width and decimals.
  virtual std::string GetText(const TKyObject& object, int width, int decimals) const = 0;
  // True with the value when it can be computed.
  virtual bool GetValue(const TKyObject& object, double& value) const = 0;
};

class IKyBGCalculatedFieldList {
 public:
  virtual ~IKyBGCalculatedFieldList() = default;
  virtual int Count() const = 0;
  // The field at Index; null outside 0..Count-1.
  virtual const IKyBGCalculatedField* Items(int index) const = 0;
};

// The program's list of calculated fields; null until it is installed.
IKyBGCalculatedFieldList* KyBGCalculatedFieldList();
// Installs the list (not owned; null removes it) and answers the one it replaces.
IKyBGCalculatedFieldList* SetKyBGCalculatedFieldList(IKyBGCalculatedFieldList* list);

// ---- Custom values ----

// The custom values of one object (or of one base-case record). Value number i (from 0) is
// the field's location. The vectors grow when a value beyond their end is set; clearing a
// value only resets its set flag.
class TCustomField {
 public:
  TCustomField() = default;

  int RealCount() const { return static_cast<int>(reals_.size()); }
  int IntegerCount() const { return static_cast<int>(integers_.size()); }
  int TextCount() const { return static_cast<int>(texts_.size()); }

  // The value when it is set; none when unset or beyond the vectors.
  std::optional<double> GetReal(int number) const;
  std::optional<std::int32_t> GetInteger(int number) const;
  // Empty when absent.
  std::string GetText(int number) const;
  // False (nothing stored) for a number below 0 or at KyMaxCustomValueCount and above.
  bool SetReal(int number, double value);
  bool SetInteger(int number, std::int32_t value);
  bool SetText(int number, std::string text);
  void ClearReal(int number);
  void ClearInteger(int number);

  bool RealIsSet(int number) const;
  bool IntegerIsSet(int number) const;

  // The reason why the values cannot be written in a case stream of the version (more
  // set values of one kind than a one-byte count holds, a text longer than a 16-bit length
  // holds); empty when they can.
  std::string CheckStreamLimits(int version) const;
  // Writes the custom-value block (versions 74 on; nothing for older ones). Refuses,
  // writing nothing, what CheckStreamLimits refuses.
  bool WriteToStream(TKyStream& stream, int version, std::string* errorText) const;
  // Reads a custom-value block; none (and the reason) when the stream ends inside it. The
  // descriptions of the type are told the counts found.
  static std::unique_ptr<TCustomField> CreateFromStream(TKyStream& stream,
                                                        const TKyObjectClass* cls, int version,
                                                        std::string* errorText);

 private:
  std::vector<bool> realSet_;
  std::vector<bool> integerSet_;
  std::vector<double> reals_;
  std::vector<std::int32_t> integers_;
  std::vector<std::string> texts_;
};

// ---- The descriptor ----

class TKyDataObjectClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;

  // Whether objects of the type keep labels in the case stream (asked without a stream
  // for the field list).
  virtual bool SupportsLabels(const TKyStream* stream, int version) const;
  // Whether the type is a network element (labels of case versions 42 to 116).
  virtual bool IsNetworkElement() const;

  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override;
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override;
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override;
  bool AllowsAnyLocation(std::uint16_t fieldType) const override;
};

// ---- The data object ----

class TKyDataObject : public TKyObject {
 public:
  TKyDataObject();
  ~TKyDataObject() override;

  static const TKyDataObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  // The descriptor as a data object descriptor (this type's when a descendant declared a
  // plain one).
  const TKyDataObjectClass& DataClass() const;

  // ---- Case stream ----

  // Writes the user-data record of case versions 169 on (nothing for older versions: the
  // element classes write WriteOldUserData there). Refuses, writing nothing, a memo or text
  // longer than 65535 bytes and more than 255 set values of one kind, with the reason.
  virtual bool SaveToStream(TKyStream& stream, int version, std::string* errorText) const;
  // The reading half of the stream constructor: reads the record SaveToStream writes for
  // the version. False with the reason when the stream ends inside it.
  bool CreateFromStream(TKyStream& stream, int version, std::string* errorText);
  // The record of case versions below 169.
  bool WriteOldUserData(TKyStream& stream, int version, std::string* errorText) const;
  bool ReadOldUserData(TKyStream& stream, int version, std::string* errorText);
  // The labels record, when the version carries labels for the type (see KeepsLabels).
  virtual bool WriteLabels(TKyStream& stream, int version, std::string* errorText) const;
  virtual bool ReadLabels(TKyStream& stream, int version, IKyObjectDataModel* model,
                          std::string* errorText);
  // Whether a stream of the version carries the labels record of this type.
  bool KeepsLabels(const TKyStream* stream, int version) const;

  // ---- Copies ----

  // Both copy the custom values of a data object that has them (not the memo, not the
  // labels); any other source changes nothing.
  virtual void AssignData(const TKyObject& source);
  void Assign(const TKyObject& source) { AssignData(source); }

  // ---- Custom values ----

  // The value by the mode: 0 present value, 1 the base-case record's value, 2 present
  // minus base case (not valid when either is not); an object without a base-case record
  // always answers the present value. Other modes give 0, valid.
  double GetCustomReal(int number, bool& valid, int mode) const;
  std::int64_t GetCustomInteger(int number, bool& valid, int mode) const;
  // Text with width and decimals ('.' as separator: field texts go to files); empty when
  // not valid.
  std::string CustomRealText(int number, int width, int mode, int decimals) const;
  std::string CustomIntegerText(int number, int mode) const;
  std::string GetCustomText(int number) const;
  // Setting a value at or beyond the stored count of its kind first tells the type's
  // descriptions the new count. False (nothing stored) outside 0..KyMaxCustomValueCount-1.
  bool SetCustomReal(int number, double value);
  bool SetCustomInteger(int number, std::int32_t value);
  bool SetCustomText(int number, const std::string& text);
  void ClearCustomReal(int number);
  void ClearCustomInteger(int number);
  // Null until the first value is set.
  const TCustomField* CustomFields() const { return custom_.get(); }

  // Empty for an object without a memo; only an object with one keeps its text.
  const std::string& GetMemo() const;
  void SetMemo(std::string memo);

  // ---- Labels and base case ----

  // The label manager of the object's data model; null without one.
  virtual TKyLabelObjectManager* GetLabelManager() const;
  // All labels, primary first, without the primary mark; empty without a label manager.
  std::string GetLabel() const override;
  virtual std::string GetLabelKeyText() const;
  // The stored base-case record of the object; null here.
  virtual const TBCKyDataObject* GetBaseCaseRecord() const;

  // ---- Protocol ----

  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool IsFreeTextField(std::uint16_t fieldType, int location) const override;
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  TCustomField& EnsureCustom();
  // Tells the type's descriptions that the kind has at least Count values.
  void NoteCount(std::uint16_t kindFieldType, int count) const;
  // The reason why the memo and custom values cannot be written for the version; empty
  // when they can.
  std::string CheckStreamLimits(int version) const;

  std::unique_ptr<TCustomField> custom_;
  std::unique_ptr<std::string> memo_;
};

// Marks, over a set of objects, which custom values and memo any of them holds: the
// object marks the memo when it has one and every not yet marked position for which it
// holds a value (a set flag, a non-empty text); the marks grow to take its values. False
// when a position still unmarked is unset here too, or the memo is still unmarked and the
// object has none; True when everything is marked.
bool KyNoteCustomFieldPresence(const TKyDataObject& object, std::vector<bool>& realMarks,
                               std::vector<bool>& integerMarks, bool& memoMark,
                               std::vector<bool>& textMarks);

}  // namespace ky
