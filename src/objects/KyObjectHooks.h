// The services that the object protocol asks of later subsystems, as small interfaces that
// those subsystems implement: the data model that holds an object, the program's custom
// expression list, advanced filters, the display objects that show an object and the
// conditional formats that apply to it. Each has a neutral answer when absent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TKyObject;
class TKyObjectClass;
class IKyFormattingSource;

// The display attributes that conditional formats and attached display objects define.
enum class TKyFormatAttribute : std::uint8_t {
  Color,
  FillColor,  // the query sets its answer to -1 before asking
  FontColor,
  Thickness,
  LineStyle,
  Size,
  Visible,
  FontSize,
  FontStyle,
  Blink,
  Stretch,
  ZoomLevel,
};
inline constexpr int KyFormatAttributeCount = 12;

// Something that can define display attributes for an object: a conditional dynamic format
// or an attached display object.
class IKyFormattingSource {
 public:
  virtual ~IKyFormattingSource() = default;
  // True with the value when this source defines the attribute for the object.
  virtual bool FormatAttribute(TKyFormatAttribute attribute, const TKyObject& object,
                               int& value) const = 0;
  // True with the name when this source gives the object's text a font of its own.
  virtual bool FormatFontName(const TKyObject& /*object*/, std::string& /*name*/) const { return false; }
};

// A model's list of conditional dynamic formats.
class IKyConditionalFormatList {
 public:
  virtual ~IKyConditionalFormatList() = default;
  // Adds every enabled format of the object's class whose context and conditions the
  // object meets.
  virtual void AddApplicableFormats(std::vector<IKyFormattingSource*>& list,
                                    const TKyObject& object, std::uint16_t fieldType,
                                    int location) const = 0;
};

// A display object (oneline screen object) linked to an object.
class IKyLinkedDisplay {
 public:
  virtual ~IKyLinkedDisplay() = default;
  // The linked object is being destroyed: mark the element lost and drop the link.
  virtual void MarkElementLost() = 0;
  virtual void SetLinkedObject(TKyObject* object) = 0;
};

// An advanced filter.
class IKyAdvancedFilter {
 public:
  virtual ~IKyAdvancedFilter() = default;
  // The object must first pass the area/zone display filter.
  virtual bool PrefilterByAreaZone() const = 0;
  // True when the object meets the filter.
  virtual bool Test(const TKyObject& object, bool flag) const = 0;
  // The object class the filter tests; null when it names none. Objects of another class
  // meet it through the objects they relate to (a generator through its bus).
  virtual const TKyObjectClass* FilterObjectClass() const { return nullptr; }
};

// A dialog control (or its label) that a field's validity enables or disables.
class IKyValidityControl {
 public:
  virtual ~IKyValidityControl() = default;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetHint(const std::string& hint) = 0;
  virtual void SetShowHint(bool show) = 0;
};

// What the object protocol asks of the data model that holds an object. The data model
// classes implement it; every answer here is the neutral one.
class IKyObjectDataModel {
 public:
  virtual ~IKyObjectDataModel() = default;

  // 0 present values, 1 base-case values, 2 differences.
  virtual int ModelMode() const { return 0; }
  // The highest authority level of callers (100 in Edit mode, 1000 in Run mode).
  virtual int MaxAuthorityLevel() const { return 1000; }
  // Whether ObjectDeleted is to be called when an object of the model is destroyed.
  virtual bool NotifyObjectDeleted() const { return false; }
  virtual void ObjectDeleted(TKyObject* /*object*/) {}
  // The object's primary label quoted as the label manager quotes it; False when the model
  // has no label manager or the object no primary label.
  virtual bool PrimaryLabelQuoted(const TKyObject& /*object*/, std::string& /*quoted*/) const {
    return false;
  }
  // A model expression's value text with width and decimals ("Circular Reference" for a
  // circular expression); empty when unknown or not valid.
  virtual std::string ModelExpressionText(std::string_view /*name*/, int /*width*/,
                                          int /*decimals*/) const {
    return {};
  }
  // A model expression's value; Valid False when unknown.
  virtual double ModelExpressionValue(std::string_view /*name*/, bool& valid) const {
    valid = false;
    return 0;
  }
  // The model's conditional formats, or null.
  virtual const IKyConditionalFormatList* ConditionalFormats() const { return nullptr; }
};

// The program's list of custom expressions (field type 436 of every object type).
class IKyCustomExpressionList {
 public:
  virtual ~IKyCustomExpressionList() = default;
  // Caption of expression Location+1 of the object type, with the highest location (the
  // count of the type's expressions minus one); empty caption when there is none.
  virtual std::u16string FieldCaption(std::string_view objectTypeName, int location,
                                      int& highestLocation) const = 0;
  virtual std::u16string FieldHeader(std::string_view objectTypeName, int location) const = 0;
  // The expression's value for the object as text ("Circular Reference" when it refers to
  // itself; empty when not valid).
  virtual std::string FieldText(const TKyObject& object, int location, int width,
                                int decimals) const = 0;
  virtual double FieldValue(const TKyObject& object, int location, bool& valid) const = 0;
};

// The process-wide custom expression list; null until the program installs one.
IKyCustomExpressionList* KyCustomExpressionList();
// Installs the list (null removes it) and returns the one it replaces. Not owned.
IKyCustomExpressionList* SetKyCustomExpressionList(IKyCustomExpressionList* list);

}  // namespace ky
