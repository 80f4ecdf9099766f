// Two element fields not tied to one kind of element: the record field, which shows any
// field of any record of the window's data model, named by the record's tagged key text and
// the field's variable name (so it survives renumbering), and the window field, which shows a
// value of the diagram window itself (frame rate, mouse position, screen centre, zoom, file).
//
// The record field listens to the reference notices of the one record it is linked to: it
// leaves the old record whenever it links another and when it is destroyed, so neither may
// outlive the other with a dangling subscription.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>

#include "oneline/fields/ElementField.h"
#include "ui/Persistent.h"

namespace ky {

class TKyGenericDataModel;

class TKyAnalogDataObject : public TKyAnalogGenericObject {
 public:
  TKyAnalogDataObject(TNWin* window, double x, double y, std::int16_t digits, std::int16_t decimals,
                      const std::string& variableText, const std::string& objectText);
  ~TKyAnalogDataObject() override;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

  // Finds the record by the object text and resolves the variable text on its class.
  bool LinkObject() override;
  bool HasValidLink() const override;
  const TKyObjectClass* GetLinkObjectClass() const override;
  void UpdateUnitSuffix() override;
  std::string FieldTextPlusSuffixText() const override;
  bool GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const override {
    fieldType = FieldType;
    location = Location;
    return true;
  }
  void SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) override {
    FieldType = fieldType;
    Location = location;
  }
  // The record the field is subscribed to (null: none).
  const TKyObject* SubscribedRecord() const { return subscribed_; }

  std::uint16_t FieldType = 0;
  std::int32_t Location = 0;
  std::string ObjectText;
  std::string VariableText;

 protected:
  TKyAnalogDataObject(const TKyAnalogDataObject& source);
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  class TListener : public IReferenceNotificationSubscriber {
   public:
    explicit TListener(TKyAnalogDataObject& owner) : owner_(owner) {}
    void ElementFreed(TKyPersistentObject* controller) override;

   private:
    TKyAnalogDataObject& owner_;
  };
  // Links the record and moves the subscription to it.
  void LinkRecord(TKyObject* record);
  TKyGenericDataModel* Model() const;

  TListener listener_{*this};
  TKyObject* subscribed_ = nullptr;
};

// What the window field's dialog shows and gives back. Width and decimals are texts: one that
// is no whole number in range keeps the field's value.
struct TOnelineFieldDialogValues {
  int Rotation = 0;
  std::string Width;
  std::string Decimals;
  int Kind = 0;
  std::string Prefix;
  std::string Value;
};

class TKyFormGenericFieldObject;
// The front end's dialog: fills from the values, answers them edited (none on Cancel).
using TOnelineFieldDialogOpener =
    std::function<std::optional<TOnelineFieldDialogValues>(const TKyFormGenericFieldObject&, const TOnelineFieldDialogValues&)>;
void SetOnelineFieldDialogOpener(TOnelineFieldDialogOpener opener);

class TKyFormGenericFieldObject : public TKyAnalogGenericObject {
 public:
  using TKyAnalogGenericObject::TKyAnalogGenericObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  int GetHelpContext() const override { return 155; }
  bool HasValidLink() const override { return true; }

  // The kind's name; empty for a kind outside 0-7.
  static std::string KindName(int kind);
  // The kind of a field type and location; -1 for none.
  static int KindOf(std::uint16_t fieldType, int location);
  // The field of a name by its first letters (see the kind table); false when none.
  static bool FindFieldOfText(const std::string& text, std::uint16_t& fieldType, int& location);

  bool GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const override;
  void SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) override;
  void DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const override;
  std::string FieldTextPlusSuffixText() const override;
  void UpdateUnitSuffix() override {}
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) override;
  // The field's dialog; true on OK.
  bool SetDisplayOptions(std::uint32_t shift) override;
  TOnelineFieldDialogValues DialogValues() const;
  void ApplyDialogValues(const TOnelineFieldDialogValues& values);

 protected:
  TKyFormGenericFieldObject(const TKyFormGenericFieldObject&) = default;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
};

}  // namespace ky
