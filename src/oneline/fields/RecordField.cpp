/*
 * Implements two text fields of a diagram: one shows a field of a record in the generic data
 * model, the other a value of its own window. The record field is stored as two texts, and
 * LinkObject turns them into a record, a field type and a location, so it has to run after a read
 * or a copy before a value can show. While linked, the field listens for the record being freed
 * and drops its pointers then. The window field needs no link: its whole choice is ANATYPE, an
 * index that the kind tables and the switch that builds the text must agree on.
 */
#include "oneline/fields/RecordField.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>

#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyGenericDataModel.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// The class object is allocated here and not deleted. Callers keep the reference in a
// function-local static, so this runs once for each class and the reference stays good until the
// program ends.
const TKyObjectClass& FieldClass(const char* name, std::vector<TKyFieldDef> fields, const char* objectName,
                                 const TDisplayFieldChoice* choice = nullptr) {
  TScreenObjectClassSpec screen{
      static_cast<const TScreenObjectClass&>(TKyAnalogGenericObject::StaticClass()).FormatKinds(), nullptr, objectName};
  screen.FieldChoice = choice;
  return *new TScreenObjectClass(
      [&] {
        TKyObjectClassSpec spec;
        spec.ClassName = name;
        spec.Parent = &TKyAnalogGenericObject::StaticClass();
        spec.Fields = std::move(fields);
        return spec;
      }(),
      std::move(screen));
}

// Sets a getter and no setter. The types passed with KyAuthorityEditable are changed through
// PutDataText of the owning class, which picks them out by field type.
TKyFieldDef ReadOnlyText(std::uint16_t type, std::function<std::string(const TKyObject&, int)> get,
                         int level = KyAuthorityNever) {
  TKyFieldDef d;
  d.FieldType = type;
  d.AuthorityLevel = level;
  d.GetText = std::move(get);
  return d;
}

TKyFieldDef NotOffered(std::uint16_t type) {
  TKyFieldDef d;
  d.FieldType = type;
  d.ValueType = TKyFieldValueType::Real;
  d.AuthorityLevel = KyAuthorityNever;
  return d;
}

// The field types and locations of the window field's kinds.
constexpr std::array<std::pair<std::uint16_t, int>, 8> kKinds{{{KyFieldTypeOnelineFramePerSecond, 0},
                                                               {KyFieldTypeSOX, 0},
                                                               {KyFieldTypeSOY, 0},
                                                               {KyFieldTypeSOX, 1},
                                                               {KyFieldTypeSOY, 1},
                                                               {KyFieldTypeSOPercent, 0},
                                                               {KyFieldTypeFileName, 0},
                                                               {KyFieldTypeFileName, 1}}};
// Runs parallel to kKinds, and the shared position is the ANATYPE value. FindFieldOfText
// recognises these names by first letter and, for the mouse and centre names, by length, so a
// changed name must be matched there. The blank at the end of "Screen Center Y " is trimmed before
// that length test.
constexpr std::array<const char*, 8> kKindNames{"Animation Rate",  "Mouse X",         "Mouse Y",
                                                "Screen Center X", "Screen Center Y ", "Zoom Percentage",
                                                "File Name",       "Path\\File Name"};

}  // namespace

// ---- Record field ----

const TKyObjectClass& TKyAnalogDataObject::StaticClass() {
  using R = TKyAnalogDataObject;
  static const TKyObjectClass& cls = FieldClass(
      "TKyAnalogDataObject",
      {ReadOnlyText(KyFieldTypeSOID1, [](const TKyObject& o, int) { return static_cast<const R&>(o).ObjectText; }),
       ReadOnlyText(KyFieldTypeSOID2, [](const TKyObject& o, int) { return static_cast<const R&>(o).VariableText; }),
       ReadOnlyText(KyFieldTypeSOIDString, [](const TKyObject&, int) { return std::string(); }),
       ReadOnlyText(
           KyFieldTypeFieldWhoAmI,
           [](const TKyObject& o, int) {
             const auto& f = static_cast<const R&>(o);
             // A linked record gives its present key; the stored text serves only while there is
             // no link.
             return f.LinkedObject ? f.LinkedObject->GetKeyText() : f.ObjectText;
           },
           KyAuthorityEditable),
       ReadOnlyText(
           KyFieldTypeVariableName, [](const TKyObject& o, int) { return static_cast<const R&>(o).VariableText; },
           KyAuthorityEditable),
       NotOffered(KyFieldTypeIncrementValue)},
      "Text");
  return cls;
}
const TKyObjectClass& TKyAnalogDataObject::Class() const { return StaticClass(); }

TKyAnalogDataObject::TKyAnalogDataObject(TNWin* window, double x, double y, std::int16_t digits, std::int16_t decimals,
                                         const std::string& variableText, const std::string& objectText)
    : TKyAnalogGenericObject(window, x, y, "", digits, decimals, 0), ObjectText(objectText), VariableText(variableText) {}

TKyAnalogDataObject::TKyAnalogDataObject(const TKyAnalogDataObject& source)
    : TKyAnalogGenericObject(source),
      FieldType(source.FieldType),
      Location(source.Location),
      ObjectText(source.ObjectText),
      VariableText(source.VariableText) {
  // The copy is linked by its texts; it does not share the source's subscription.
  LinkedObject = nullptr;
}

TKyAnalogDataObject::~TKyAnalogDataObject() {
  // The record holds a pointer to listener_, which is part of this object, so it must be withdrawn
  // before the field goes away.
  if (subscribed_) subscribed_->Unsubscribe(&listener_);
  subscribed_ = nullptr;
}

std::unique_ptr<TScreenObject> TKyAnalogDataObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TKyAnalogDataObject(*this));
}

TKyGenericDataModel* TKyAnalogDataObject::Model() const {
  // Null when the data model is absent or of another type; the callers test for it.
  return dynamic_cast<TKyGenericDataModel*>(GetDataModel());
}

// Moves the subscription and the link together, so that the record shown is also the one being
// listened to. Null drops both.
void TKyAnalogDataObject::LinkRecord(TKyObject* record) {
  // Linking to the same record again must not subscribe twice, because the destructor unsubscribes
  // once.
  if (record != subscribed_) {
    if (subscribed_) subscribed_->Unsubscribe(&listener_);
    subscribed_ = record;
    if (subscribed_) subscribed_->Subscribe(&listener_);
  }
  // Done even for an unchanged record, since LinkedObject can have been cleared while the
  // subscription stayed.
  SetLinkedObject(record);
}

void TKyAnalogDataObject::TListener::ElementFreed(TKyPersistentObject* controller) {
  TKyObject* record = owner_.subscribed_;
  if (!record || static_cast<TKyPersistentObject*>(record) != controller) return;
  // The publisher forgets its subscribers itself; the record is half destroyed, so the
  // field only lets it go and looks for a record of the same key at its next link.
  owner_.subscribed_ = nullptr;
  // LinkedObject is compared first because it may already point to another object, and that link
  // must survive.
  if (owner_.LinkedObject == record) owner_.LinkedObject = nullptr;
  owner_.FieldType = 0;
  owner_.Location = 0;
}

bool TKyAnalogDataObject::LinkObject() {
  FieldType = 0;
  Location = 0;
  TKyGenericDataModel* model = Model();
  LinkRecord(model ? model->FindObjectByLabelText(ObjectText) : nullptr);
  bool resolved = false;
  if (LinkedObject) {
    const TKyParsedFieldVariable parsed = TKyObject::VariableNameToFieldType(LinkedObject->Class(), VariableText);
    if (parsed.Ok) {
      FieldType = parsed.FieldType;
      Location = parsed.Location;
      resolved = true;
    }
  }
  // Runs on failure too, so that the unit of the previously linked field does not linger behind
  // the new value.
  UpdateUnitSuffix();
  return resolved;
}

bool TKyAnalogDataObject::HasValidLink() const {
  // FieldType cannot answer this: 0 is its value before linking and after a failed parse, and also
  // the fallback that PutDataText chooses. The variable text is therefore parsed again.
  return LinkedObject && TKyObject::VariableNameToFieldType(LinkedObject->Class(), VariableText).Ok;
}

const TKyObjectClass* TKyAnalogDataObject::GetLinkObjectClass() const { return &TKyObject::StaticClass(); }

void TKyAnalogDataObject::UpdateUnitSuffix() {
  // Text holds the unit here, not the value shown. The range test comes first because the type
  // indexes the field captions; a type above the maximum gets no unit.
  Text = FieldType <= KyMaxFieldType() ? ExpandCaptionPlaceholdersAnsi(std::string(KyFieldCapRec(FieldType).Unit))
                                       : std::string();
}

std::string TKyAnalogDataObject::FieldTextPlusSuffixText() const {
  // Placeholder for a field whose record is not found, not yet linked or already freed.
  if (!LinkedObject) return "?????";
  std::string text = TrimBlank(LinkedObject->SGGetField(FieldType, Location, static_cast<std::uint8_t>(Digits),
                                                        static_cast<std::uint8_t>(Decimals)));
  // The unit follows after one blank: a value of "12.5" with the unit "MW" reads "12.5 MW". A
  // field without a unit gets no trailing blank.
  if (IncludeSuffix && !Text.empty()) text += " " + Text;
  return text;
}

// Handles a new record key and a new variable name itself and leaves other types to the base
// class. True means that the type was handled, not that something changed: a value that names
// nothing leaves the field as it was, though the window's undo is cleared by then.
bool TKyAnalogDataObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                      int location) {
  if (fieldType == KyFieldTypeFieldWhoAmI) {
    if (Window) Window->ClearUndo();
    TKyGenericDataModel* model = Model();
    if (!model) return true;
    TKyObject* record = model->FindObjectByIdentifier(TrimBlank(value));
    if (!record) return true;
    LinkRecord(record);
    // Stored in the tagged form rather than as typed, because LinkObject later looks the record up
    // from this text.
    ObjectText = record->GetTaggedKeyTextWithName();
    int highest = 0;
    // An empty answer means that the new record's class does not offer the current field. The
    // field then falls back to type 0, and VariableText is rewritten with it so that the next
    // LinkObject does not look for the old name.
    if (record->Class().SGGetFieldAvail(FieldType, Location, highest, model).empty()) {
      FieldType = 0;
      Location = 0;
      VariableText = KyObjectFieldVariableName(FieldType, Location);
      UpdateUnitSuffix();
    }
    return true;
  }
  if (fieldType == KyFieldTypeVariableName) {
    if (Window) Window->ClearUndo();
    TKyGenericDataModel* model = Model();
    // Looked up from the stored text, not taken from LinkedObject, so the variable can be changed
    // on a field that is not linked yet.
    TKyObject* record = model ? model->FindObjectByLabelText(ObjectText) : nullptr;
    if (!record) return true;
    // Parsed against the record's class before anything is assigned, so a bad name cannot leave
    // the field half changed.
    const TKyParsedFieldVariable parsed = TKyObject::VariableNameToFieldType(record->Class(), TrimBlank(value));
    if (!parsed.Ok) return true;
    LinkRecord(record);
    FieldType = parsed.FieldType;
    Location = parsed.Location;
    ObjectText = record->GetTaggedKeyTextWithName();
    // Built from the parsed type and location, so the stored name does not depend on how the user
    // spelled it.
    VariableText = KyObjectFieldVariableName(FieldType, Location);
    UpdateUnitSuffix();
    return true;
  }
  return TKyAnalogGenericObject::PutDataText(fieldType, value, extraText, location);
}

void TKyAnalogDataObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  // The base part comes first, then the object text, then the variable text. ReadRecord relies on
  // exactly this order.
  TKyAnalogGenericObject::WriteToStream(writer, formatIndex);
  writer.ShortString(ObjectText);
  writer.ShortString(VariableText);
}

bool TKyAnalogDataObject::ReadRecord(TOnelineReader& reader) {
  if (!TKyAnalogGenericObject::ReadRecord(reader)) return false;
  ObjectText = reader.ShortString();
  VariableText = reader.ShortString();
  // Whatever was resolved before belongs to the old texts; LinkObject fills both again from the
  // new ones.
  FieldType = 0;
  Location = 0;
  return !reader.Failed();
}

// ---- Window field ----

namespace {

// The window field lists its kinds, each by its name.
std::optional<std::u16string> RecordFieldKindCaption(std::uint16_t fieldType, int location) {
  for (std::size_t k = 0; k < kKinds.size(); ++k)
    if (kKinds[k].first == fieldType && kKinds[k].second == location) return UTF8ToWide(kKindNames[k]);
  // A pair outside the table gives a caption that is present but empty, not nullopt.
  return std::u16string();
}

const TDisplayFieldChoice& WindowFieldChoice() {
  static const TDisplayFieldChoice choice = [] {
    TDisplayFieldChoice c;
    for (const auto& [type, location] : kKinds) c.Common.push_back({type, location});
    c.LinkAllowed = false;
    // Copied only after the loop has filled Common; taken earlier it would be empty.
    c.Allowed = c.Common;
    c.Caption = RecordFieldKindCaption;
    return c;
  }();
  return choice;
}

}  // namespace

const TKyObjectClass& TKyFormGenericFieldObject::StaticClass() {
  static const TKyObjectClass& cls = FieldClass(
      "TKyFormGenericFieldObject",
      {ReadOnlyText(
           KyFieldTypeVariableName,
           [](const TKyObject& o, int) { return KindName(static_cast<const TKyFormGenericFieldObject&>(o).ANATYPE); },
           KyAuthorityEditable),
       NotOffered(KyFieldTypeIncrementValue)},
      "OnelineField", &WindowFieldChoice());
  return cls;
}
const TKyObjectClass& TKyFormGenericFieldObject::Class() const { return StaticClass(); }

std::unique_ptr<TScreenObject> TKyFormGenericFieldObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TKyFormGenericFieldObject(*this));
}

std::string TKyFormGenericFieldObject::KindName(int kind) {
  // An index outside 0 to 7 gives an empty name, which FindFieldOfText refuses.
  return kind >= 0 && kind < 8 ? kKindNames[static_cast<std::size_t>(kind)] : std::string();
}

int TKyFormGenericFieldObject::KindOf(std::uint16_t fieldType, int location) {
  for (std::size_t i = 0; i < kKinds.size(); ++i)
    if (kKinds[i].first == fieldType && kKinds[i].second == location) return static_cast<int>(i);
  // SetSGFieldTypeAndBusloc takes -1 as a sign to keep the present kind.
  return -1;
}

// Judges mostly by the first letter, ignoring case and outer blanks, so "zoom" or just "z" selects
// the zoom percentage. On false fieldType is untouched, but location may already be 0.
bool TKyFormGenericFieldObject::FindFieldOfText(const std::string& text, std::uint16_t& fieldType, int& location) {
  const std::string t = AsciiUpperText(TrimBlank(text));
  if (t.empty()) return false;
  location = 0;
  switch (t[0]) {
    case 'A':
      fieldType = KyFieldTypeOnelineFramePerSecond;
      return true;
    case 'F':
      fieldType = KyFieldTypeFileName;
      return true;
    case 'P':
      fieldType = KyFieldTypeFileName;
      location = 1;
      return true;
    case 'Z':
      fieldType = KyFieldTypeSOPercent;
      return true;
    case 'M':
    case 'S': {
      // Both axes share a first letter, so the last one decides, and the length shows that the
      // name is complete. "Mouse Y" has 7 characters and gives KyFieldTypeSOY at location 0;
      // "Screen Center Y" has 15 and gives the same type at location 1.
      const std::size_t n = t[0] == 'M' ? 7 : 15;
      if (t.size() != n || (t[n - 1] != 'X' && t[n - 1] != 'Y')) return false;
      fieldType = t[n - 1] == 'X' ? KyFieldTypeSOX : KyFieldTypeSOY;
      location = t[0] == 'M' ? 0 : 1;
      return true;
    }
    default:
      return false;
  }
}

// Returns true even for an ANATYPE outside the table; type and location are then both 0.
bool TKyFormGenericFieldObject::GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const {
  bool flag = false;
  int type = 0;
  DecodeAnaType(ANATYPE, flag, location, type);
  fieldType = static_cast<std::uint16_t>(type);
  return true;
}

void TKyFormGenericFieldObject::SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) {
  const int kind = KindOf(fieldType, location);
  if (kind >= 0) ANATYPE = static_cast<std::int16_t>(kind);
}

void TKyFormGenericFieldObject::DecodeAnaType(int anaType, bool& flag, int& location, int& fieldType) const {
  flag = false;
  // Tested before the value is used as an index into kKinds.
  if (anaType < 0 || anaType >= 8) {
    location = 0;
    fieldType = 0;
    return;
  }
  fieldType = kKinds[static_cast<std::size_t>(anaType)].first;
  location = kKinds[static_cast<std::size_t>(anaType)].second;
}

// The case numbers are positions in kKinds. Numeric kinds set value and share the formatting at
// the end, while the two file name kinds return their text directly, so digits and decimals do not
// affect them.
std::string TKyFormGenericFieldObject::FieldTextPlusSuffixText() const {
  if (!Window) return {};
  double value = 0;
  switch (ANATYPE) {
    case 0:
      // Turns the frame time into a rate: 0.04 seconds gives 25. A zero or negative time shows 0
      // instead of being divided by.
      value = Window->SecondsPerFrame > 0 ? 1 / Window->SecondsPerFrame : 0;
      break;
    case 1:
      value = Window->LastPointX;
      break;
    case 2:
      value = Window->LastPointY;
      break;
    case 3:
      value = Window->ViewCenterX();
      break;
    case 4:
      value = Window->ViewCenterY();
      break;
    case 5:
      // A zoom of 1.5 shows as 150.
      value = Window->Zoom * 100;
      break;
    case 6:
      return WideToUTF8(std::filesystem::path(Window->GetFileName()).filename().u16string());
    case 7:
      return WideToUTF8(Window->GetFileName());
    default:
      return {};
  }
  return FormatRealWithDecimals(Digits, Decimals, value);
}

bool TKyFormGenericFieldObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                                            const std::string& extraText, int location) {
  if (fieldType != KyFieldTypeVariableName)
    return TKyAnalogGenericObject::PutDataText(fieldType, value, extraText, location);
  if (Window) Window->ClearUndo();
  std::uint16_t type = 0;
  int at = 0;
  // A text that names no kind keeps the present one, and the call still counts as handled.
  if (FindFieldOfText(value, type, at)) SetSGFieldTypeAndBusloc(type, at);
  return true;
}

namespace {
TOnelineFieldDialogOpener& FieldDialogOpener() {
  // Held inside a function so that it is constructed on first use, even if the setter is called
  // while other static objects are being initialised.
  static TOnelineFieldDialogOpener opener;
  return opener;
}
}  // namespace

void SetOnelineFieldDialogOpener(TOnelineFieldDialogOpener opener) { FieldDialogOpener() = std::move(opener); }

TOnelineFieldDialogValues TKyFormGenericFieldObject::DialogValues() const {
  TOnelineFieldDialogValues v;
  v.Rotation = Rotation;
  v.Width = std::to_string(Digits);
  v.Decimals = std::to_string(Decimals);
  v.Kind = ANATYPE;
  v.Prefix = Prefix;
  v.Value = TrimBlank(FieldTextPlusSuffixText());
  return v;
}

void TKyFormGenericFieldObject::ApplyDialogValues(const TOnelineFieldDialogValues& v) {
  // Clamped before narrowing, so 40000 becomes 32767 and does not wrap to a negative number.
  SetRotation(static_cast<std::int16_t>(std::clamp(v.Rotation, -32768, 32767)));
  // The default of -1 lies outside the ranges for both width and decimals, so a text that is not a
  // number keeps the old setting. A width of 0 is refused, whereas 0 decimals is accepted.
  const std::int32_t width = ShortStrToIntDef(TrimBlank(v.Width), -1);
  if (width > 0 && width <= 255) Digits = static_cast<std::int16_t>(width);
  const std::int32_t decimals = ShortStrToIntDef(TrimBlank(v.Decimals), -1);
  if (decimals >= 0 && decimals <= 255) Decimals = static_cast<std::int16_t>(decimals);
  if (v.Kind >= 0 && v.Kind < 8) ANATYPE = static_cast<std::int16_t>(v.Kind);
  Prefix = v.Prefix;
  if (Window) Window->RepaintView();
}

// Returns false when no dialog opener is installed or the dialog gives no answer; in both cases
// the field and the window's undo stay as they were.
bool TKyFormGenericFieldObject::SetDisplayOptions(std::uint32_t /*shift*/) {
  if (!FieldDialogOpener()) return false;
  const std::optional<TOnelineFieldDialogValues> answer = FieldDialogOpener()(*this, DialogValues());
  if (!answer) return false;
  if (Window) Window->ClearUndo();
  ApplyDialogValues(*answer);
  return true;
}

bool TKyFormGenericFieldObject::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                                       std::u16string& yesCaption, std::u16string& noCaption,
                                       const std::string& text) {
  if (fieldType != KyFieldTypeVariableName)
    return TKyAnalogGenericObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  ask = false;
  // Contradictory requests change nothing but still count as handled.
  if (forceOn && forceOff) return true;
  // forceOn takes the kind named by the text. Otherwise the field steps to the next kind, also
  // under forceOff alone: 6 goes to 7, while 7 and values outside the table go to 0.
  const std::string next = forceOn ? text : KindName(ANATYPE >= 0 && ANATYPE < 7 ? ANATYPE + 1 : 0);
  PutData(KyFieldTypeVariableName, next, location);
  return true;
}

}  // namespace ky
