// The objects of geographic data views: one linked shape per case record at the record's
// place, whose size, shape, colours and thickness come from its geographic data view style
// and the record. One member class per record kind finds its record by its keys (number;
// number and ID; from, to and circuit; name; or a generator's keys and a model type) and
// refreshes the keys from the record.
// Plain C++.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "oneline/casegroups/LinkedShapeText.h"
#include "oneline/casesymbols/CaseFieldSupport.h"

namespace ky {

inline constexpr std::uint16_t KyFieldTypeGeoDataViewStyleName = 2598;

class TGeoDataViewStyle;
class TGeoDataViewStyleList;
class TPowerSystem;

class TGDVGenericObject : public TLinkedShapeTextObject {
 public:
  TGDVGenericObject(TNWin* window, std::int32_t key, std::int32_t secondKey, const std::string& keyText, double x,
                    double y, double height, double width);
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;

  // The record class of the member (null here).
  virtual const TKyObjectClass* RecordClass() const { return nullptr; }
  // Copies the linked record's keys into the key fields; nothing unlinked.
  virtual void UpdateKeysFromRecord() {}

  // The style at the position when it is of the record class, else the first of the class.
  void SelectGeoDataViewStyle(const TGeoDataViewStyleList& styles, int index);
  // The style of the name and record class (trimmed, any case), else the first of the class.
  void SetGeoDataViewStyleByName(const TGeoDataViewStyleList& styles, const std::string& name);
  TGeoDataViewStyle* GetGeoDataViewStyle() const { return Style_; }
  // Takes the style (none allowed), its stack level and its layer (made on the window when
  // it has none of that name), dropping a style name held from a file.
  void SetGeoDataViewStyle(TGeoDataViewStyle* style);
  bool GetGeoDataViewToggleState() const { return ToggleState; }

  // What the style gives for the record: the size (fixed without a size field, the pie
  // fraction then 0.5), the shape, the fill, the line colour and thickness (the toggled
  // ones while toggled, where the style allows it), the line style, the font (its name
  // when the style names one) and the layer. False when the size and shape did not change.
  bool ApplyStyle();
  double GetPieFraction() const override { return PieFraction; }
  std::int32_t GetSecondFillColor() const override;
  // The record's name, number or both by the style's caption kind (with the record's type
  // word first when the style asks); empty unlinked.
  std::string GetShapeText() const override;
  void Draw(TKyCanvas& canvas, bool erase) override;
  // Inside the window's view and, with a style, shown by its visibility rule for the
  // record (in Run mode; always in Edit mode and unlinked).
  bool IsInView() const override;
  // The style's; the object's own without one.
  bool GetImmobilized() const override;
  // The Run-mode information dialog of the linked record, through the front end. Areas,
  // zones, super areas and substations show theirs without waiting and answer true (false
  // unlinked; a substation true even then); the others wait, answer the dialog's answer and
  // repaint the window after it (a branch only when the dialog changed its status).
  virtual bool ShowRunModeDialog();
  // Run mode: a style that allows it flips the toggle state.
  void MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;
  // The Run-mode menu: the record's information dialog (its item named by the record's
  // type) while linked, then the window's geographic data view options while a style is set.
  std::vector<TKyCaseMenuItem> MenuItems();
  void RightButtonDown(TKyMouseButton button, std::uint32_t shift, int px, int py) override;

  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;
  // The style travels in the base record by name (older files: by its list position); a
  // read object drops the style it had and keeps the name (or position) until
  // ResolveGeoDataViewStyle finds it in the case's styles.
  bool IsGeoDataView() const override { return true; }
  void SetGeoDataViewStyleIndex(std::int32_t index) override;
  void SetGeoDataViewStyleName(const std::string& name) override;
  std::string GetGeoDataViewStyleName() const override;
  // The style the file named (or placed), else the first of the record class; nothing
  // when the file gave none. With no style of the class the name stays held.
  void ResolveGeoDataViewStyle(const TGeoDataViewStyleList& styles);
  // Links the record, then resolves a style held from a file against the case's styles.
  void SetLinkedObject(TKyObject* object) override;

  // ---- Fields ----
  // Where a member's key field takes its value: the key number; a branch's bus number (the
  // from bus at location 0, the to bus at 1); the key text; the linked record's own field.
  enum class TKeySource : std::uint8_t { Number, BranchEnds, Text, Record };
  struct TKeyField {
    std::uint16_t FieldType;
    TKeySource Source;
  };
  virtual std::span<const TKeyField> KeyFields() const { return {}; }
  // The key fields and the style's name; the rest from the base.
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  // The style's name (2598) takes the case's style of that name and the record class when
  // there is one, and answers false either way.
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;
  // The key numbers; the rest from the base.
  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  // The linked record's; empty unlinked.
  std::string whoAmI(int style, int width) const override;

  bool ToggleState = false;
  std::int32_t SecondKey = 0;
  std::string KeyText;
  double PieFraction = 0.5;

 protected:
  TGDVGenericObject(const TGDVGenericObject&) = default;
  TPowerSystem* Case() const;
  // The dialog's record and page (the linked record and the first page here), whether it
  // waits, and the answer while unlinked.
  virtual TKyObject* RunModeDialogRecord() const { return GetLinkedObject(); }
  virtual std::string RunModeDialogPage() const { return {}; }
  virtual bool RunModeDialogWaits() const { return true; }
  virtual bool RunModeDialogUnlinkedAnswer() const { return false; }

 private:
  void TakeStyleLayer();

  TGeoDataViewStyle* Style_ = nullptr;
  // The style as the file named it, until resolved.
  std::string ReadStyleName_;
  std::int32_t ReadStyleIndex_ = -1;
};

// The members; each links by its keys in the window's case.
#define KY_GDV_MEMBER_WITH(Name, Extra)                               \
  class Name : public TGDVGenericObject {                             \
   public:                                                            \
    using TGDVGenericObject::TGDVGenericObject;                       \
    static const TKyObjectClass& StaticClass();                       \
    const TKyObjectClass& Class() const override;                     \
    std::unique_ptr<TScreenObject> CreateCopy() const override;       \
    const TKyObjectClass* RecordClass() const override;               \
    bool LinkObject() override;                                       \
    void UpdateKeysFromRecord() override;                             \
    std::span<const TKeyField> KeyFields() const override;            \
                                                                      \
   protected:                                                         \
    Name(const Name&) = default;                                      \
    Extra                                                             \
  };
#define KY_GDV_MEMBER(Name) KY_GDV_MEMBER_WITH(Name, )
// Members whose dialog is shown without waiting.
#define KY_GDV_NO_WAIT \
  bool RunModeDialogWaits() const override { return false; }
KY_GDV_MEMBER_WITH(TGDVAreaObject, KY_GDV_NO_WAIT)
KY_GDV_MEMBER(TGDVBusObject)
KY_GDV_MEMBER(TGDVGenObject)
KY_GDV_MEMBER(TGDVInjectionGroupObject)
KY_GDV_MEMBER(TGDVLoadObject)
// A substation's answers yes even while unlinked.
KY_GDV_MEMBER_WITH(TGDVSubstationObject,
                   KY_GDV_NO_WAIT bool RunModeDialogUnlinkedAnswer() const override { return true; })
KY_GDV_MEMBER_WITH(TGDVSuperAreaObject, KY_GDV_NO_WAIT)
KY_GDV_MEMBER(TGDVSwitchedShuntObject)
// A branch repaints the window after its dialog only when the dialog changed its status.
KY_GDV_MEMBER_WITH(TGDVTRLineSymbolObject, public: bool ShowRunModeDialog() override;)
KY_GDV_MEMBER_WITH(TGDVZoneObject, KY_GDV_NO_WAIT)
#undef KY_GDV_NO_WAIT
#undef KY_GDV_MEMBER
#undef KY_GDV_MEMBER_WITH

// The object of a transient-stability model record of a bus device: the device's keys and
// the model's type text (the record's object name, "MachineModel_GENROU"), which follows
// the base record as UTF-8 text.
class TGDVTSBusShuntObject : public TGDVGenericObject {
 public:
  using TGDVGenericObject::TGDVGenericObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  bool ReadRecord(TOnelineReader& reader) override;
  void WriteToStream(TOnelineWriter& writer, int formatIndex) override;

  std::string ModelType;

 protected:
  TGDVTSBusShuntObject(const TGDVTSBusShuntObject&) = default;
};

// A generator's model: the generator by bus number and ID, then the model of the type text
// in the generator's machine, exciter, governor, stabilizer and other-model lists.
class TGDVTSGenObject : public TGDVTSBusShuntObject {
 public:
  using TGDVTSBusShuntObject::TGDVTSBusShuntObject;
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;
  std::unique_ptr<TScreenObject> CreateCopy() const override;
  const TKyObjectClass* RecordClass() const override;
  bool LinkObject() override;
  void UpdateKeysFromRecord() override;
  std::span<const TKeyField> KeyFields() const override;
  // The model type text as the object type field.
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;

 protected:
  TGDVTSGenObject(const TGDVTSGenObject&) = default;
  // The generator's dialog, on the page of the model type.
  TKyObject* RunModeDialogRecord() const override;
  std::string RunModeDialogPage() const override { return ModelType; }
};

// The diagram's geographic data view objects that use the style, in drawing order.
std::vector<TGDVGenericObject*> GDVObjectsWithStyle(TNWin& window, const TGeoDataViewStyle* style);
// What the style dialog of a symbol chose: when it is a style other than Before, every object
// of Users takes it and the window repaints. Answers whether they changed.
bool ApplyGDVStyleChoice(TNWin& window, const std::vector<TGDVGenericObject*>& users, const TGeoDataViewStyle* before,
                         TGeoDataViewStyle* chosen);

// Registers the members under their file codes (from format index 85).
void RegisterGeoDataViewObjectClasses();

}  // namespace ky
