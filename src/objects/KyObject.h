// TKyObject, the root of every object that has fields, and TKyObjectClass, the one
// descriptor per object type.
//
// Grids, auxiliary files, scripts, dialogs, filters and the automation interface read and
// write any field of any object through one protocol: a field is addressed by a field
// type (see FieldTypeTable.h) and a location; its caption, header and description are
// class-level questions answered by the type's descriptor without an instance; its value
// text, numeric value and authority level are asked of an instance, and values are
// written back from text.
//
// A type describes its fields as data: the descriptor holds a table of TKyFieldDef rows
// (field type, highest location, authority level, accessors), inherits its parent's rows
// and answers the protocol from them. A type overrides the virtual operations only for
// what the table cannot say.
//
// A descendant type declares its descriptor as a function-local static (by convention a
// static ClassInfo() building a TKyObjectClassSpec with Parent = the parent's descriptor),
// overrides Class() to return it, and overrides SGGetFieldText / PutDataText (not the
// public SGGetField / PutData, which mask secret fields) for what its rows cannot say.
//
// Services of later subsystems (data models, custom expressions, advanced filters, display
// objects and their conditional formats) are reached through the small interfaces in
// KyObjectHooks.h, which those subsystems implement.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObjectHooks.h"
#include "objects/SGFieldList.h"
#include "ui/Persistent.h"

namespace ky {

class TKyObject;
class TKyObjectClass;
class TKyEquipmentTransferList;

// Field types the root answers itself.
inline constexpr std::uint16_t KyFieldTypeNone = 0;
inline constexpr std::uint16_t KyFieldTypeCustomSingle = 351;
inline constexpr std::uint16_t KyFieldTypeCustomExpression = 436;
inline constexpr std::uint16_t KyFieldTypeSelected = 505;
inline constexpr std::uint16_t KyFieldTypeLabel = 867;

// Field types that several families read of records they do not own.
inline constexpr std::uint16_t KyFieldLoadMW = 71;
inline constexpr std::uint16_t KyFieldLoadMVR = 72;
inline constexpr std::uint16_t KyFieldGenMW = 93;
inline constexpr std::uint16_t KyFieldGenMVR = 96;
inline constexpr std::uint16_t KyFieldSSMaxMVR = 283;
inline constexpr std::uint16_t KyFieldSSMinMVR = 284;
inline constexpr std::uint16_t KyFieldObjectType = 469;
inline constexpr std::uint16_t KyFieldTypeWhoAmI = 499;
inline constexpr std::uint16_t KyFieldTypeVariableName = 655;

// Authority levels (EnterAuthorityLevel): a caller writes a field when the field's level is
// at least the caller's level.
inline constexpr int KyAuthorityNever = -1;
inline constexpr int KyAuthorityKeyField = 10;
inline constexpr int KyAuthorityEditable = 1000;
inline constexpr int KyAuthorityAlways = 10000;

// The text that stands for the value of a secret field (password, digest, credentials) in
// every text output of the protocol.
inline constexpr std::string_view KySecretFieldMask = "********";

// The Toggle rule of a Boolean field: both forces set keep the value, one force sets it,
// neither inverts it.
bool KyToggledBoolean(bool value, bool forceOn, bool forceOff);
// Both forces set only ask whether the field toggles (a grid drawing its toggle cells, a menu
// naming its toggle items): the answer changes nothing, the case's modified mark included.
inline bool KyToggleIsQuery(bool forceOn, bool forceOff) { return forceOn && forceOff; }

// ---- Field rows of a descriptor ----

// How a row's value is stored and shown.
enum class TKyFieldValueType : std::uint8_t { Real, Integer, Text, Boolean };

// The scale that the shown numbers of single fields are most often times (the display MVA
// base), for the round-trip texts of SGGetField; the program installs it at start-up (1 until
// then).
void SetKySingleFieldScale(double (*scale)());
// That scale now (1 while none is installed).
double KySingleFieldScale();

// One field type that a class offers, with its accessors. The accessors receive the object
// as TKyObject; the helpers below (KyRealField ...) cast it to the declaring type.
struct TKyFieldDef {
  std::uint16_t FieldType = 0;
  TKyFieldValueType ValueType = TKyFieldValueType::Text;
  // Locations 0 to HighestLocation are offered.
  int HighestLocation = 0;
  // Locations above HighestLocation are accepted too (custom fields).
  bool AllowsAnyLocation = false;
  // Offered only while KyOfferRestrictedFields() is on (left out of caption lists).
  bool Restricted = false;
  // The answer of EnterAuthorityLevel; -1 for read-only fields.
  int AuthorityLevel = KyAuthorityEditable;
  // Readers (the one of ValueType is set).
  std::function<double(const TKyObject&, int)> GetReal;
  std::function<std::int64_t(const TKyObject&, int)> GetInteger;
  std::function<std::string(const TKyObject&, int)> GetText;
  std::function<bool(const TKyObject&, int)> GetBoolean;
  // Writers; none for a read-only field (PutData then answers False).
  std::function<void(TKyObject&, int, double)> SetReal;
  std::function<void(TKyObject&, int, std::int64_t)> SetInteger;
  std::function<void(TKyObject&, int, const std::string&)> SetText;
  std::function<void(TKyObject&, int, bool)> SetBoolean;
};

// Row builders from data members of T (a TKyObject descendant).
template <class T>
TKyFieldDef KyRealField(std::uint16_t fieldType, double T::*member,
                        int level = KyAuthorityEditable) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Real;
  d.AuthorityLevel = level;
  d.GetReal = [member](const TKyObject& o, int) { return static_cast<const T&>(o).*member; };
  if (level != KyAuthorityNever)
    d.SetReal = [member](TKyObject& o, int, double v) { static_cast<T&>(o).*member = v; };
  return d;
}

template <class T, class I>
TKyFieldDef KyIntegerField(std::uint16_t fieldType, I T::*member,
                           int level = KyAuthorityEditable) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Integer;
  d.AuthorityLevel = level;
  d.GetInteger = [member](const TKyObject& o, int) {
    return static_cast<std::int64_t>(static_cast<const T&>(o).*member);
  };
  // A value outside the member's range keeps the old value, like a text that is no number.
  if (level != KyAuthorityNever)
    d.SetInteger = [member](TKyObject& o, int, std::int64_t v) {
      if constexpr (std::numeric_limits<I>::is_signed) {
        if (v < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
            v > static_cast<std::int64_t>(std::numeric_limits<I>::max()))
          return;
      } else {
        if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<I>::max()) return;
      }
      static_cast<T&>(o).*member = static_cast<I>(v);
    };
  return d;
}

template <class T>
TKyFieldDef KyTextField(std::uint16_t fieldType, std::string T::*member,
                        int level = KyAuthorityEditable) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Text;
  d.AuthorityLevel = level;
  d.GetText = [member](const TKyObject& o, int) { return static_cast<const T&>(o).*member; };
  if (level != KyAuthorityNever)
    d.SetText = [member](TKyObject& o, int, const std::string& v) {
      static_cast<T&>(o).*member = v;
    };
  return d;
}

template <class T>
TKyFieldDef KyBooleanField(std::uint16_t fieldType, bool T::*member,
                           int level = KyAuthorityEditable) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Boolean;
  d.AuthorityLevel = level;
  d.GetBoolean = [member](const TKyObject& o, int) { return static_cast<const T&>(o).*member; };
  if (level != KyAuthorityNever)
    d.SetBoolean = [member](TKyObject& o, int, bool v) { static_cast<T&>(o).*member = v; };
  return d;
}

// ---- The descriptor ----

// What a class declares about itself: its name ("T" + object name), its parent, its
// field rows and its key fields. Descriptors are constant singletons (one per object
// type, usually a function-local static) and are never copied.
struct TKyObjectClassSpec {
  std::string ClassName;
  const TKyObjectClass* Parent = nullptr;
  std::vector<TKyFieldDef> Fields;
  std::vector<TKyFieldAddress> PrimaryKeyFields;
  std::vector<TKyFieldAddress> SecondaryKeyFields;
};

// The class-level half of the protocol: everything that can be asked of an object type
// without an instance. Each object type has exactly one descriptor; each instance answers
// its descriptor through TKyObject::Class().
class TKyObjectClass {
 public:
  explicit TKyObjectClass(TKyObjectClassSpec spec);
  virtual ~TKyObjectClass();
  TKyObjectClass(const TKyObjectClass&) = delete;
  TKyObjectClass& operator=(const TKyObjectClass&) = delete;

  // ---- Identity ----
  const std::string& ClassName() const { return className_; }
  const TKyObjectClass* Parent() const { return parent_; }
  bool IsRootClass() const { return parent_ == nullptr; }
  // True for this class and its descendants.
  bool InheritsFrom(const TKyObjectClass& other) const;
  // True when this class or one of its ancestors has the class name (for types that are
  // named before their code exists).
  bool InheritsFromNamed(std::string_view className) const;

  // The class name without its first character ("Bus" for "TBus").
  virtual std::string objectName() const;
  virtual std::u16string objectNamePretty() const;
  // The pretty-name caption kept for objectName; empty when there is none.
  virtual std::u16string objectPathPretty() const;

  // ---- Creation ----
  // A new object of this type, or null for types that cannot be made without an owner.
  virtual std::unique_ptr<TKyObject> NewInstance() const;
  // A new object of this type with the source's Selected flag (null like NewInstance).
  virtual std::unique_ptr<TKyObject> CreateCopy(const TKyObject& source) const;

  // ---- Field rows ----
  // The row of a field type, own or inherited (the nearest class's row wins), or null.
  const TKyFieldDef* FindFieldDef(std::uint16_t fieldType) const;
  // The class that declares the row of a field type (its objectName keys the captions).
  const TKyObjectClass* FieldDeclaringClass(std::uint16_t fieldType) const;

  // ---- Field description ----
  // The caption of a field that the type offers (empty when it does not), and the highest
  // location offered for the field type. A row's caption, header and description are the
  // caption store's texts under the declaring class's objectName and the variable name,
  // or the field-type table's caption when the store has none.
  virtual std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location,
                                         int& highestLocation,
                                         const IKyObjectDataModel* model) const;
  virtual std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                        const IKyObjectDataModel* model) const;
  virtual std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const;
  virtual void NormalizeFieldType(std::uint16_t& fieldType, int& location) const;
  // The field whose column header equals the text without regard to case.
  virtual bool FieldTypeFromHeader(std::u16string_view text, std::uint16_t& fieldType,
                                   const IKyObjectDataModel* model, int& location) const;
  virtual bool AllowsAnyLocation(std::uint16_t fieldType) const;
  // The upper-cased, trimmed captions of every offered field with their fields.
  virtual void FillFieldCaptionObjects(const IKyObjectDataModel* model,
                                       TKyFieldCaptionList& list) const;
  virtual void GetUniqueKeyFieldList(TSGFieldList& list, std::string& message) const;
  virtual void GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const;
  virtual void addFileFormatFields(TSGFieldList& list) const;

  // ---- Keys and required fields ----
  // The key fields the class declares, or its parent's when it declares none.
  virtual std::vector<TKyFieldAddress> GetPrimaryKeyFields() const;
  virtual std::vector<TKyFieldAddress> GetSecondaryKeyFields() const;
  // Further key fields after the primary ones; none when null.
  virtual std::optional<TSGFieldList> GetExtraKeyFieldList() const;
  // The fields that auxiliary data must carry to create an object besides its keys.
  virtual TSGFieldList NewRequiredFieldList() const;
  // The fields applied before all others when a record is read.
  virtual TSGFieldList NewExtraFieldList() const;

  // ---- Filters and related classes ----
  virtual bool UsesAreaZoneFilter() const;
  virtual void AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const;
  virtual bool HasRelatedClasses() const;
  virtual std::u16string DescribeAdvancedFilterLink(const TKyObjectClass& filterClass) const;
  virtual std::u16string DescribeDeviceFilterLink(const TKyObjectClass& filterClass) const;

  // ---- Sub-data, displays, labels ----
  // The classes of the type's SUBDATA blocks (none here).
  virtual std::vector<const TKyObjectClass*> GetSubDataClasses() const;
  virtual bool NotifyDisplaysOnDestroy() const;
  virtual bool ExcludedFromLabels() const;

 private:
  struct FieldIndex;
  const FieldIndex& Index() const;

  std::string className_;
  const TKyObjectClass* parent_;
  std::vector<TKyFieldDef> fields_;
  std::vector<TKyFieldAddress> primaryKeys_;
  std::vector<TKyFieldAddress> secondaryKeys_;
  mutable std::once_flag indexOnce_;
  mutable std::unique_ptr<FieldIndex> index_;
};

// The result of parsing a field variable text ("Name", "Name:loc", "Name:loc:width:dec").
struct TKyParsedFieldVariable {
  bool Ok = false;
  std::uint16_t FieldType = 0;
  int Location = 0;
  int Width = -1;
  int Decimals = -1;
};

// ---- The root object ----

// The lock interface of an object: keeps it stable while another thread reads it.
class IKyObjectLock {
 public:
  virtual ~IKyObjectLock() = default;
  virtual void LockAcquire() = 0;
  virtual void LockRelease() = 0;
  // True when the lock was taken within the time (milliseconds; negative waits forever).
  virtual bool LockWait(int timeoutMilliseconds) = 0;
};

// The reference-notification interface of an object.
class IKyReferenceNotification {
 public:
  virtual ~IKyReferenceNotification() = default;
  virtual void Subscribe(IReferenceNotificationSubscriber* subscriber) = 0;
  virtual void Unsubscribe(IReferenceNotificationSubscriber* subscriber) = 0;
};

class TKyObject : public TKyPersistentObject,
                  public IKyObjectLock,
                  public IKyReferenceNotification {
 public:
  TKyObject();
  ~TKyObject() override;
  TKyObject(const TKyObject&) = delete;
  TKyObject& operator=(const TKyObject&) = delete;

  // The descriptor of the root type, and of this object's type.
  static const TKyObjectClass& StaticClass();
  virtual const TKyObjectClass& Class() const;
  std::string objectName() const { return Class().objectName(); }

  // ---- Interfaces ----
  void LockAcquire() override;
  void LockRelease() override;
  bool LockWait(int timeoutMilliseconds) override;
  void Subscribe(IReferenceNotificationSubscriber* subscriber) override;
  void Unsubscribe(IReferenceNotificationSubscriber* subscriber) override;
  // Made on first ask, with the record of what few objects hold.
  TReferenceNotificationPublisher& Publisher() { return Attachments().Publisher; }
  // Whether the object holds that record (subscribers, displays or formats were given).
  bool HoldsAttachments() const { return attachments_ != nullptr; }
  // True once the lock was used (the lock is made on first use).
  bool HasLock() const { return lock_.load(std::memory_order_acquire) != nullptr; }

  // ---- Selected ----
  bool GetSelected() const { return selected_; }
  void SetSelected(bool value) { selected_ = value; }

  // ---- Model ----
  // The data model that holds the object; null for objects outside a model.
  virtual IKyObjectDataModel* GetDataModel() const;
  // 0 present values, 1 base-case values, 2 differences; 0 without a model.
  virtual int GetModelMode() const;

  // ---- Values ----
  // The field's value text with width and decimals. A secret field gives the mask (or an
  // empty text when it holds nothing); see SecretFieldAccess.h for the one exception. With
  // KyRoundTripDecimals a field the table marks single (KyFieldCapRec(...).Single) gives the
  // shortest text that reads back to its single (FormatShownSingleRoundTrip).
  std::string SGGetField(std::uint16_t fieldType, int location, std::uint8_t width,
                         std::uint8_t decimals, int reserved = 0) const;
  // The same for grids that show extended texts; masked like SGGetField.
  std::string SGGetFieldExtended(std::uint16_t fieldType, int location, std::uint8_t width,
                                 std::uint8_t decimals, int reserved = 0) const;
  // The field's numeric value; Valid is False for fields without one.
  virtual long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                                 bool& valid) const;
  // Writes the field from text; True when the field was handled. A secret field given its
  // own mask keeps its value (a masked file read back does not overwrite the secret).
  bool PutData(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
               int location);
  bool PutData(std::uint16_t fieldType, const std::string& value, int location = 0) {
    return PutData(fieldType, value, std::string(), location);
  }
  virtual int EnterAuthorityLevel(std::uint16_t fieldType, int location) const;
  // Toggles a Boolean field. Ask is cleared and the captions set to "&Yes" and "&No".
  virtual bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                      bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                      const std::string& text);
  // 1 (valid) with an empty reason; overrides answer 0 or -1 with the reason.
  virtual int CheckValidity(int mode, std::uint16_t fieldType, int location,
                            std::string& reason) const;
  virtual bool IsFreeTextField(std::uint16_t fieldType, int location) const;
  virtual bool GetFieldFlag(std::uint16_t fieldType, int location) const;
  virtual const TKyObjectClass* GetFieldObject(std::uint16_t fieldType, int location) const;
  // The object that a field at a location stands for (the bus of a matrix column); null in
  // the root.
  virtual TKyObject* GetFieldObjectInstance(std::uint16_t fieldType, int location) const;
  // Writes the object's row of a matrix field at once: SetCell gets, for every stored
  // element, the grid column (the element's column plus FirstColumn) and the formatted value,
  // or an empty text when Blank. Nothing in the root.
  virtual void FillGridColumns(std::uint16_t fieldType, int firstColumn, bool blank, int width,
                               int decimals,
                               const std::function<void(int column, const std::string& text)>&
                                   setCell) const;
  virtual TKyObject* GetFieldBus(std::uint16_t fieldType, int location) const;
  // What the locations of a field index: 2 an open list of values (the points of a curve),
  // -1 nothing particular (the root's answer).
  virtual int FieldLocationKind(std::uint16_t fieldType) const;
  // True when an empty text is a value of the field (a grid then applies an emptied cell
  // instead of discarding it). False in the root.
  virtual bool AcceptsBlankEntry(std::uint16_t fieldType, int location) const;
  // True when a grid shall colour the field's value as a limit violation. False in the root.
  virtual bool IsFieldAtLimit(std::uint16_t fieldType, int location) const;
  // Called once pasted or loaded values were applied to the object. Nothing in the root.
  virtual void AfterValuesApplied();
  // True when the value a file gives the field, which the object does not take, is passed
  // over by the field's own rule (the rest of the record stands and the value is logged)
  // instead of refusing the record. False in the root.
  virtual bool PassesOverRefusedFileValue(std::uint16_t fieldType, int location, std::string_view value) const;
  // True when the field takes the value and shows another by its own rule (a display option
  // set's negative fill colour is its "no fill", shown as white): a record, statement or call
  // that gives it is taken, not refused for what the field shows. False in the root.
  virtual bool ShowsTakenValueOtherwise(std::uint16_t fieldType, int location, std::string_view value) const;
  // What keeps the object, as a record has just set its values, from being used as a whole
  // (a formula that does not compile over the variables the record defines): the reason, with
  // the field at fault in FieldType and Location; empty when it can be used. A record that
  // leaves it so (a DATA record, SetData, CreateData, a call of the automation interface) is
  // refused and its values go back. Empty in the root.
  virtual std::string AppliedValuesProblem(std::uint16_t& fieldType, int& location) const;
  // The names the object keeps as they were given that find nothing now (an option naming a
  // filter the program lacks), one text each, starting with the field's variable name and a
  // blank, then the name and what it names. A file
  // load says them once it is read, since an option may stand before what it names. Empty
  // in the root.
  virtual std::vector<std::string> NamesFindingNothing() const;

  // ---- Identification ----
  virtual std::string GetIdentifierText() const;
  virtual std::string GetDescription(int style, bool withTypeName) const;
  std::string DescribeForMessage(bool withTypeName, int style) const;
  virtual std::string whoAmI(int style, int width) const;
  virtual std::string whoAmIDirected(bool fromEnd, int style, int width) const;
  virtual std::string GetLabel() const;
  // Upper-cases the text in place; finds nothing here (Found null, result null).
  virtual TKyObject* FindByDescription(std::string& text, TKyObject*& found,
                                       IKyObjectDataModel* model) const;
  // -1, 0 or 1: by objectName, then by the integers of the style-1 descriptions.
  virtual int CompareTo(const TKyObject& other) const;

  std::string BuildTaggedKeyText(bool withTypeName) const;
  std::string GetTaggedKeyTextWithName() const { return BuildTaggedKeyText(true); }
  std::string BuildTaggedSecondaryKeyText(bool withTypeName) const;
  std::string GetTaggedSecondaryKeyTextWithName() const {
    return BuildTaggedSecondaryKeyText(true);
  }
  std::string GetKeyText() const;
  std::string GetIdentifierTextDroppingExtraKeys(int count) const;
  std::string GetLabelIdentifier() const;
  std::string GetCompactDescription(int style, bool withTypeName) const;
  std::string GetCompactStyle4Description() const { return GetCompactDescription(4, true); }

  // ---- Filters ----
  virtual bool MeetsAreaZoneFilter() const;
  // Makes the object pass the area/zone display filter (Include) by switching its area and
  // zone on; nothing in the root.
  virtual void IncludeInDisplayFilter(bool include);
  // Filter: an advanced filter (IKyAdvancedFilter), another object (True only for this
  // object itself) or none (the area/zone filter).
  virtual bool MeetsFilter(const TKyObject* filter, bool flag) const;
  virtual void SetFilter(TKyObject* filter);
  virtual TKyObject* GetFilter() const;
  // Adds every value of a field that holds several numbers at once (a real-list field);
  // false, adding nothing, for a field the object does not report that way.
  virtual bool AddFieldValuesToVector(std::uint16_t fieldType, int location,
                                      std::vector<double>& values) const;

  // ---- Sub-data ----
  virtual bool AcceptsSubData(const TKyObjectClass& cls) const;

  // ---- Geography ----
  struct TGeographicPosition {
    bool Found = false;
    int Own = 0;
    int SecondFlag = 1;
    double X = 0;
    double Y = 0;
  };
  virtual TGeographicPosition GetGeographicPosition(int projectionKind,
                                                    const TKyObject* asking) const;
  virtual TGeographicPosition GetCentroidPosition(int projectionKind,
                                                  const TKyObject* asking) const;
  virtual void ExpandToElements();

  // ---- Equipment transfer ----
  virtual void MoveToBus(TKyObject* origin, TKyObject* destination, int option, double percent);
  virtual bool CanMovePartially() const;
  virtual int CheckTransfer(TKyObject* origin, TKyObject* destination) const;
  // Lists the devices that a transfer may move from this object (a bus) into the list.
  virtual void TransferEquipment(int mode, TKyEquipmentTransferList& transferList);
  virtual int GetTerminalIndex(const TKyObject* bus) const;

  // ---- XML ----
  void WriteXML(std::vector<std::string>& lines, std::string_view version,
                std::string_view buildDate, bool withDeclaration, std::string_view xmlVersion,
                std::string_view encoding) const;
  virtual void AddXMLLines(std::vector<std::string>& lines) const;

  // ---- Displays and conditional formats ----
  // Display objects showing this object (linked) and further attached display objects.
  void AddLinkedDisplay(IKyLinkedDisplay* display);
  void RemoveLinkedDisplay(IKyLinkedDisplay* display);
  void AddAttachedDisplay(IKyFormattingSource* display);
  void RemoveAttachedDisplay(IKyFormattingSource* display);
  // Null until a display was added (the formats: until they were built).
  const std::vector<IKyLinkedDisplay*>* LinkedDisplays() const {
    return attachments_ ? attachments_->LinkedDisplays.get() : nullptr;
  }
  const std::vector<IKyFormattingSource*>* AttachedDisplays() const {
    return attachments_ ? attachments_->AttachedDisplays.get() : nullptr;
  }
  const std::vector<IKyFormattingSource*>* ApplicableFormats() const {
    return attachments_ ? attachments_->ApplicableFormats.get() : nullptr;
  }
  virtual void FreeAttachedLists();
  virtual void GetFormattingTargets(std::vector<IKyFormattingSource*>& list,
                                    std::uint16_t fieldType, int location) const;
  virtual void RebuildConditionalFormats(bool fill);
  virtual void FreeConditionalFormats();
  // The first applicable format that defines the attribute gives it; False (answer left
  // unset) when none does. The fill-colour query first sets its answer to -1.
  bool ConditionalFormatAttribute(TKyFormatAttribute attribute, int& value) const;

  // ---- Destruction ----
  // Tells the linked displays that the element is lost (unless the class's
  // NotifyDisplaysOnDestroy is False) and the data model that the object goes away (when
  // the model asks for it). Runs once. The root destructor runs it as a fall-back, but by
  // then only the root's answers are reachable (no data model, the root's display rule):
  // a type that has a data model or its own display rule calls it first in its own
  // destructor, or its owner calls it before deleting the object.
  void BeforeDestruction();

  // ---- Unit flag ----
  // True from start-up; the routines that apply whole lists of values turn it off while
  // they apply (use TKyUnknownValueMessagesOff).
  static bool EnableUnknownValueMessages();
  static void SetEnableUnknownValueMessages(bool value);

  // ---- Non-virtual helpers of the protocol (class level) ----
  static TKyParsedFieldVariable ParseFieldVariable(const TKyObjectClass& cls,
                                                   std::string_view text);
  static TKyParsedFieldVariable VariableNameToFieldType(const TKyObjectClass& cls,
                                                        std::string_view text);
  static bool IsFieldCommonlyUsed(const TKyObjectClass& cls, std::uint16_t fieldType,
                                  int location);
  static bool HasRequiredFields(const TKyObjectClass& cls, const TSGFieldList& list);
  static void ListMissingRequiredFields(const TKyObjectClass& cls, const TSGFieldList& list,
                                        std::vector<std::string>& missing);
  static const TKyObjectClass* FindSubDataClassByName(const TKyObjectClass& cls,
                                                      std::string_view name);
  // The order vector of the extra fields (1-based, element k+1 holds a field index; none
  // when the class has no extra fields); clears key fields out of the list by the mode.
  static std::optional<std::vector<int>> MapFieldListToExtraFields(const TKyObjectClass& cls,
                                                                   TSGFieldList& list, int mode);

  // ---- Dialog helpers ----
  // Enabled with no hint when CheckValidity answers more than 0; otherwise disabled with
  // the reason as its shown hint.
  static void EnableControlByValidity(const TKyObject& object, IKyValidityControl& control,
                                      int mode, std::uint16_t fieldType, int location);
  static void EnableControlPairByValidity(const TKyObject& object, IKyValidityControl& label,
                                          IKyValidityControl& control, int mode,
                                          std::uint16_t fieldType, int location);

  // ---- Applying values ----
  static std::string ExpandValueReference(const TKyObject& object, const std::string& text);
  // True when at least one field was written.
  static bool PutDataFromLists(TKyObject& object, const TSGFieldList& list,
                               const std::vector<std::string>& values,
                               const std::vector<std::string>* extraTexts, int minimumLevel,
                               bool allowKeyFields, const std::vector<int>* order);
  static bool PutDataFromListsAll(TKyObject& object, const TSGFieldList& list,
                                  const std::vector<std::string>& values, int minimumLevel);
  static bool PutDataFromListsWithExtra(TKyObject& object, const TSGFieldList& list,
                                        const std::vector<std::string>& values,
                                        int minimumLevel,
                                        const std::vector<std::string>& extraTexts);

 protected:
  // The overridable halves of SGGetField, SGGetFieldExtended and PutData. They see secret
  // values in clear; only the public wrappers mask.
  virtual std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                     std::uint8_t decimals, int reserved) const;
  virtual std::string SGGetFieldExtendedText(std::uint16_t fieldType, int location,
                                             std::uint8_t width, std::uint8_t decimals,
                                             int reserved) const;
  virtual bool PutDataText(std::uint16_t fieldType, const std::string& value,
                           const std::string& extraText, int location);


 private:
  friend std::string KyReadSecretFieldText(const TKyObject&, std::uint16_t, int);

  std::recursive_timed_mutex& Lock();

  // What few objects of a case have: subscribers to their going away, displays showing them
  // and the conditional formats that apply to them. Made on the first write of any of them;
  // every answer without it is the one of an object that has none.
  struct TAttachments {
    explicit TAttachments(TKyPersistentObject* controller) : Publisher(controller) {}
    TReferenceNotificationPublisher Publisher;
    std::unique_ptr<std::vector<IKyLinkedDisplay*>> LinkedDisplays;
    std::unique_ptr<std::vector<IKyFormattingSource*>> AttachedDisplays;
    std::unique_ptr<std::vector<IKyFormattingSource*>> ApplicableFormats;
  };
  TAttachments& Attachments();

  bool selected_ = false;
  bool beforeDestructionDone_ = false;
  std::atomic<std::recursive_timed_mutex*> lock_{nullptr};
  std::unique_ptr<TAttachments> attachments_;
};

// True while a record that refuses a written value may show its error text itself; code
// that writes many records at once (a paste, a column fill) turns it off meanwhile.
extern std::atomic<bool> ShowPutDataErrors;

// Turns ShowPutDataErrors off for its lifetime and restores the former value, also when the
// guarded code leaves early or throws.
class TKyPutDataErrorsOff {
 public:
  TKyPutDataErrorsOff() : saved_(ShowPutDataErrors.exchange(false)) {}
  ~TKyPutDataErrorsOff() { ShowPutDataErrors = saved_; }
  TKyPutDataErrorsOff(const TKyPutDataErrorsOff&) = delete;
  TKyPutDataErrorsOff& operator=(const TKyPutDataErrorsOff&) = delete;

 private:
  bool saved_;
};

// Turns EnableUnknownValueMessages off for its lifetime and restores the former value,
// also when the guarded code leaves early.
class TKyUnknownValueMessagesOff {
 public:
  TKyUnknownValueMessagesOff();
  ~TKyUnknownValueMessagesOff();
  TKyUnknownValueMessagesOff(const TKyUnknownValueMessagesOff&) = delete;
  TKyUnknownValueMessagesOff& operator=(const TKyUnknownValueMessagesOff&) = delete;

 private:
  bool saved_;
};

// The variable name of a field: the name of the field-type table, with ":" and the
// location when the location is not 0.
std::string KyObjectFieldVariableName(std::uint16_t fieldType, int location);

// The class through which an element tests a filter on the objects it relates to: the
// class of an object used as a filter, or the object class of an advanced filter when the
// object's own class is not (nor descends from) it. Null without a filter, and for an
// advanced filter that the object answers itself.
const TKyObjectClass* KyRelatedFilterClass(const TKyObject& object, const TKyObject* filter);

// True when no filter is given and the area/zone filter is not asked for; otherwise the
// object's MeetsFilter.
bool ObjectMeetsFilter(const TKyObject& object, const TKyObject* filter, bool useAreaZoneFilter,
                       bool flag);

// "Gen <KEY1>3</KEY1><KEY2>1</KEY2>" -> "Gen '3' '1'".
std::string KyTaggedKeyTextToIdentifier(std::string_view taggedText);

}  // namespace ky
