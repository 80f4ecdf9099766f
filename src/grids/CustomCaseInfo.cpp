// Custom case information displays: cells, rows, sheets and the lists of one case.
#include "grids/CustomCaseInfo.h"

#include <algorithm>
#include <mutex>

#include "files/AuxRecordsApplying.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectText.h"

namespace ky {

// One mode for the whole process. Cells read it each time they are shown or edited, so a change
// alters what existing cells display and accept without touching the cells themselves.
std::atomic<std::uint8_t> CustomCaseInfoMode{KyCustomModeDefine};

namespace {

constexpr std::string_view kRowTypeName = "CustomCaseInfoRow";
constexpr std::string_view kSheetTypeName = "CustomCaseInfo";

std::mutex gChooserMutex;
TKyCellFieldChooser gChooser;

// Hands out a copy, so that the chooser runs without the lock held and can be replaced meanwhile.
TKyCellFieldChooser CellFieldChooser() {
  std::lock_guard lock(gChooserMutex);
  return gChooser;
}

// Strips one pair of enclosing Quote characters; false when there is none.
bool StripPair(std::string& text, char quote) {
  if (text.size() >= 2 && text.front() == quote && text.back() == quote) {
    text = text.substr(1, text.size() - 2);
    return true;
  }
  return false;
}

// From must not be empty. The search resumes behind the inserted text; otherwise doubling a quote
// would find its own result again and never end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// The identifier of an object in a definition text: its tagged key text with its type name.
std::string TaggedIdentifier(const TKyObject& object, bool secondary) {
  return secondary ? object.GetTaggedSecondaryKeyTextWithName() : object.GetTaggedKeyTextWithName();
}

class TCustomRowClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override { return std::string(kRowTypeName); }
  std::u16string objectNamePretty() const override {
    const std::u16string c = GetObjectNameCaption(kRowTypeName);
    return c.empty() ? u"Custom Case Information Row" : c;
  }
  std::u16string objectPathPretty() const override {
    const std::u16string c = GetObjectPathCaption(kRowTypeName);
    return c.empty() ? u"Case Information" : c;
  }
  // A sheet column is offered under its letters. A location outside the sheet gives an empty text,
  // but highestLocation is set even then.
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override {
    if (fieldType == KyFieldTypeSheetCol) {
      highestLocation = KyCustomSheetColumns - 1;
      return location >= 0 && location < KyCustomSheetColumns
                 ? UTF8ToWide(KyColumnLetters(location))
                 : std::u16string();
    }
    return TKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
  }
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override {
    if (fieldType == KyFieldTypeSheetCol) return UTF8ToWide(KyColumnLetters(location));
    return TKyObjectClass::SGGetColHeader(fieldType, location, model);
  }
  // Builds a range from the described column to the last lettered one: with the base text d,
  // location 2 reads "dC ... dIV", IV being the letters of column 255.
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override {
    if (fieldType == KyFieldTypeSheetCol) {
      const std::u16string d = TKyObjectClass::sgGetFieldDescription(fieldType, 0);
      return d + UTF8ToWide(KyColumnLetters(location)) + u" ... " + d + u"IV";
    }
    return TKyObjectClass::sgGetFieldDescription(fieldType, location);
  }
};

class TCustomSheetClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override { return std::string(kSheetTypeName); }
  std::u16string objectNamePretty() const override {
    const std::u16string c = GetObjectNameCaption(kSheetTypeName);
    return c.empty() ? u"Custom Case Information" : c;
  }
  std::u16string objectPathPretty() const override {
    const std::u16string c = GetObjectPathCaption(kSheetTypeName);
    return c.empty() ? u"Case Information" : c;
  }
  void addFileFormatFields(TSGFieldList& list) const override {
    for (std::uint16_t f : {KyFieldTypeDataGridName, std::uint16_t{619}, std::uint16_t{800},
                            std::uint16_t{795}, std::uint16_t{796}, std::uint16_t{488},
                            std::uint16_t{797}})
      list.AddField(f, 0);
  }
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override {
    return {&TSGColumnInfo::StaticClass()};
  }
};

TKyFieldDef TextRow(std::uint16_t fieldType, int highest, int level) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Text;
  d.HighestLocation = highest;
  d.AuthorityLevel = level;
  return d;
}

}  // namespace

// Answers the chooser that was installed before, so that a caller can put it back.
TKyCellFieldChooser SetKyCellFieldChooser(TKyCellFieldChooser chooser) {
  std::lock_guard lock(gChooserMutex);
  TKyCellFieldChooser former = std::move(gChooser);
  gChooser = std::move(chooser);
  return former;
}

// Columns count from 0: 0 is A, 25 is Z, 26 is AA (26 / 26 - 1 = 0 gives the first A) and 255 is
// IV. Two letters reach as far as 701, ZZ. A negative column has no letters.
std::string KyColumnLetters(int column) {
  if (column < 0) return {};
  std::string text;
  if (column / 26 != 0) text += static_cast<char>('A' + column / 26 - 1);
  text += static_cast<char>('A' + column % 26);
  return text;
}

// ---------------------------------------------------------------------------------------
// Cells

std::unique_ptr<TCustomGridObject> TCustomGridPlainStringObject::Clone() const {
  return std::make_unique<TCustomGridPlainStringObject>(Text, Column);
}

// Decimals come before digits here, while a definition text has the digits first. Both are stored
// in a byte and clamped to 0..255 instead of wrapping round.
TCustomGridVariableObject::TCustomGridVariableObject(TKyObject* object, int column, int decimals,
                                                     int digits, bool includeUnits, int location,
                                                     std::uint16_t fieldType)
    : TCustomGridObject(column),
      FieldType(fieldType),
      FieldLocation(location),
      LinkedObject(object),
      IncludeUnits(includeUnits),
      Digits(static_cast<std::uint8_t>(std::clamp(digits, 0, 255))),
      Decimals(static_cast<std::uint8_t>(std::clamp(decimals, 0, 255))) {}

// The copy points to the same case object, which the cell does not own. A copy for another case
// has to be linked anew, as AssignFrom does.
std::unique_ptr<TCustomGridObject> TCustomGridVariableObject::Clone() const {
  return std::make_unique<TCustomGridVariableObject>(LinkedObject, Column, Decimals, Digits,
                                                     IncludeUnits, FieldLocation, FieldType);
}

// Reads the form that GetDefinitionText writes: identifier, field variable, digits, decimals and
// units, separated by blanks. Everything is reset first, so an item left out gets its default and
// nothing of the former definition survives. Callers judge success by LinkedObject, which stays
// null when the model has no object for the identifier.
void TCustomGridVariableObject::ParseDefinition(TKyGenericDataModel* model, std::string_view text) {
  LinkedObject = nullptr;
  FieldType = 0;
  FieldLocation = 0;
  Digits = 6;
  Decimals = 4;
  IncludeUnits = true;
  const std::vector<std::string> items = StringClass::SplitQuotedStopAt(text, " ", "//", '\'');
  if (!items.empty()) {
    // Doubled quotes are undone before the enclosing pair is stripped: 'Bus ''A''' becomes 'Bus
    // 'A'' and then Bus 'A'.
    std::string identifier = ReplaceAll(items[0], "''", "'");
    if (!StripPair(identifier, '\'')) StripPair(identifier, '"');
    if (model && !identifier.empty()) LinkedObject = model->FindObjectByLabelText(identifier);
  }
  if (items.size() > 1) {
    std::string variable = items[1];
    if (!StripPair(variable, '\'')) StripPair(variable, '"');
    // The same variable name can mean different fields in different classes, so it is looked up in
    // the class of the linked object, and in the base class when there is none. A name that is not
    // found leaves the field type and location at 0.
    const TKyObjectClass& cls = LinkedObject ? LinkedObject->Class() : TKyObject::StaticClass();
    const TKyParsedFieldVariable r = TKyObject::VariableNameToFieldType(cls, variable);
    if (r.Ok) {
      FieldType = r.FieldType;
      FieldLocation = r.Location;
    }
  }
  // Takes whole numbers from 0 to 255 and otherwise keeps the default: with "300" as the third
  // item, Digits stays 6.
  auto byteItem = [&](std::size_t index, std::uint8_t& value) {
    if (items.size() <= index) return;
    const std::optional<std::int32_t> v = WholeTextToInt(TrimBlankView(items[index]));
    if (v && *v >= 0 && *v <= 255) value = static_cast<std::uint8_t>(*v);
  };
  byteItem(2, Digits);
  byteItem(3, Decimals);
  if (items.size() > 4) IncludeUnits = TextToBoolean(items[4]);
}

// The counterpart of ParseDefinition. Quotes inside the identifier are doubled, so that the quoted
// item can be told from the rest of the text; a cell without an object writes an empty pair of
// quotes.
std::string TCustomGridVariableObject::GetDefinitionText(bool secondaryKeys) const {
  const std::string identifier =
      LinkedObject ? ReplaceAll(TaggedIdentifier(*LinkedObject, secondaryKeys), "'", "''") : "";
  return "'" + identifier + "' " + KyObjectFieldVariableName(FieldType, FieldLocation) + " " +
         std::to_string(Digits) + " " + std::to_string(Decimals) + " " +
         KyBooleanToYesNo(IncludeUnits);
}

// Shows the definition in the two key modes and the field's present value with its unit in the
// others. The value is fetched from the linked object at each call and not kept in the cell. An
// empty value gets no unit, so a blank field does not show a unit alone.
std::string TCustomGridVariableObject::GetText() const {
  if (!LinkedObject) return "unlinked";
  const std::uint8_t mode = CustomCaseInfoMode.load();
  if (mode == KyCustomModeShowPrimary || mode == KyCustomModeShowSecondary)
    return GetDefinitionText(mode == KyCustomModeShowSecondary);
  std::string text = LinkedObject->SGGetField(FieldType, FieldLocation, Digits, Decimals);
  if (!text.empty() && IncludeUnits) {
    const std::string_view unit = KyFieldCapRec(FieldType).Unit;
    if (!unit.empty()) text += " " + WideToUTF8(ExpandCaptionPlaceholders(UTF8ToWide(unit)));
  }
  return text;
}

// ---------------------------------------------------------------------------------------
// Rows

TCustomGridObjectList::TCustomGridObjectList(TCustomCaseInfo* owner, int rowNumber,
                                             TCustomGridObjectMatrix* sheet)
    : owner_(owner), sheet_(sheet), rowNumber_(rowNumber) {}

TCustomGridObjectList::~TCustomGridObjectList() = default;

// Sheet name and row number together form the key of a row. The cells are the locations of one
// editable field, so that location 0 is column A of the sheet.
const TKyObjectClass& TCustomGridObjectList::StaticClass() {
  static const TCustomRowClass cls(TKyObjectClassSpec{
      "TCustomGridObjectList",
      &TKyObject::StaticClass(),
      {TextRow(KyFieldTypeDataGridName, 0, KyAuthorityKeyField),
       TextRow(KyFieldTypeSheetRow, 0, KyAuthorityKeyField),
       TextRow(KyFieldTypeSheetCol, KyCustomSheetColumns - 1, KyAuthorityEditable)},
      {{KyFieldTypeDataGridName, 0}, {KyFieldTypeSheetRow, 0}},
      {}});
  return cls;
}

const TKyObjectClass& TCustomGridObjectList::Class() const { return StaticClass(); }

IKyObjectDataModel* TCustomGridObjectList::GetDataModel() const {
  return owner_ ? owner_->Model() : nullptr;
}

// Index is a position among the cells that exist, not a sheet column: in a row with cells in
// columns 2 and 7, index 1 is the cell of column 7. FindCell takes the sheet column.
TCustomGridObject* TCustomGridObjectList::CellAt(int index) const {
  return index >= 0 && index < CellCount() ? cells_[static_cast<std::size_t>(index)].get() : nullptr;
}

TCustomGridObject* TCustomGridObjectList::FindCell(int column) const {
  for (const auto& c : cells_)
    if (c->Column == column) return c.get();
  return nullptr;
}

// Keeps the cells sorted by column with one cell per column, which MaxColumn relies on. A cell
// already in that column is destroyed and replaced, so pointers to it end here. Answers the
// position of the cell, or -1 for null.
int TCustomGridObjectList::SetCell(std::unique_ptr<TCustomGridObject> cell) {
  if (!cell) return -1;
  const auto at = std::lower_bound(cells_.begin(), cells_.end(), cell->Column,
                                   [](const auto& c, int column) { return c->Column < column; });
  if (at != cells_.end() && (*at)->Column == cell->Column) {
    *at = std::move(cell);
    return static_cast<int>(at - cells_.begin());
  }
  const auto placed = cells_.insert(at, std::move(cell));
  return static_cast<int>(placed - cells_.begin());
}

// Destroys the cell but leaves the other columns where they are; DeleteColumn closes the gap.
void TCustomGridObjectList::RemoveCell(const TCustomGridObject* cell) {
  std::erase_if(cells_, [cell](const auto& c) { return c.get() == cell; });
}

std::string TCustomGridObjectList::GetCellText(int column) const {
  const TCustomGridObject* cell = FindCell(column);
  return cell ? cell->GetText() : std::string();
}

// True only when this call took the last cell away. A row that was empty before answers false, and
// ObjectDeleted therefore keeps it.
bool TCustomGridObjectList::RemoveCellsOfObject(const TKyObject* object) {
  const std::size_t before = cells_.size();
  std::erase_if(cells_, [object](const auto& c) {
    const auto* v = dynamic_cast<const TCustomGridVariableObject*>(c.get());
    return v && v->LinkedObject == object;
  });
  return cells_.size() != before && cells_.empty();
}

bool TCustomGridObjectList::ReferencesObject(const TKyObject* object) const {
  return std::any_of(cells_.begin(), cells_.end(), [object](const auto& c) {
    const auto* v = dynamic_cast<const TCustomGridVariableObject*>(c.get());
    return v && v->LinkedObject == object;
  });
}

// Copies a row that may belong to another case. Pointers cannot be carried over: the sheet is
// found by name and each linked object by its key text in this owner's model. The sheets of this
// owner must exist beforehand, or the row ends up without one.
void TCustomGridObjectList::AssignFrom(const TCustomGridObjectList& source) {
  pending_ = source.pending_;
  rowNumber_ = source.rowNumber_;
  sheet_ = source.sheet_ && owner_ ? owner_->Sheets().FindByName(source.sheet_->Name()) : nullptr;
  TKyGenericDataModel* model = owner_ ? owner_->Model() : nullptr;
  cells_.clear();
  for (const auto& c : source.cells_) {
    std::unique_ptr<TCustomGridObject> copy = c->Clone();
    if (auto* v = dynamic_cast<TCustomGridVariableObject*>(copy.get())) {
      TKyObject* found = nullptr;
      if (v->LinkedObject && model)
        found = model->FindObjectByLabelText(v->LinkedObject->GetTaggedKeyTextWithName());
      // A cell whose object this model lacks keeps its definition as text, as a case file
      // read without the object does; its identifier is not lost.
      if (!found && v->LinkedObject)
        copy = std::make_unique<TCustomGridPlainStringObject>(
            static_cast<const TCustomGridVariableObject&>(*c).GetDefinitionText(), c->Column);
      else
        v->LinkedObject = found;
    }
    cells_.push_back(std::move(copy));
  }
}

// The cell in the column goes first; shifting before that would put two cells in one column. With
// cells in columns 2, 3 and 5, deleting 3 leaves 2 and 4.
void TCustomGridObjectList::DeleteColumn(int column) {
  if (TCustomGridObject* at = FindCell(column)) RemoveCell(at);
  for (auto& c : cells_)
    if (c->Column > column) --c->Column;
}

// Expects the last column to be empty, since a cell there has nowhere to go and is not moved. The
// sheet's InsertColumn checks this for all its rows first.
void TCustomGridObjectList::InsertColumn(int column) {
  for (auto& c : cells_)
    if (c->Column >= column && c->Column < KyCustomSheetColumns - 1) ++c->Column;
}

// Reads the last cell, as the cells are sorted. The answer 0 means either an empty row or one with
// a cell in column A alone.
int TCustomGridObjectList::MaxColumn() const { return cells_.empty() ? 0 : cells_.back()->Column; }

// Turns a pending row into a real one after its first accepted entry. Only the ownership moves
// between the lists, so this object stays at its address and the caller may go on using it.
void TCustomGridObjectList::AdoptIfPending() {
  if (pending_ && owner_) owner_->Rows().InsertPendingRow(this);
}

std::string TCustomGridObjectList::SGGetFieldText(std::uint16_t fieldType, int location,
                                                  std::uint8_t width, std::uint8_t decimals,
                                                  int reserved) const {
  switch (fieldType) {
    case KyFieldTypeDataGridName: return sheet_ ? sheet_->Name() : std::string();
    case KyFieldTypeSheetRow: return std::to_string(rowNumber_);
    case KyFieldTypeSheetCol: return GetCellText(location);
    default: return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

namespace {

// The mode a cell entry follows. A file holds definitions: in the Change Field Data mode they
// would be written into the linked case fields instead.
std::uint8_t EntryMode() {
  const std::uint8_t mode = CustomCaseInfoMode.load();
  return mode == KyCustomModeChangeData && KyApplyingFileRecords() ? KyCustomModeShowPrimary : mode;
}

}  // namespace

// Takes an entry for one cell. Depending on the mode it defines the cell, or writes through it
// into the linked case field. False is answered for a sheet column only when the linked field
// refuses the value; entries that have no effect count as accepted.
bool TCustomGridObjectList::PutDataText(std::uint16_t fieldType, const std::string& value,
                                        const std::string& extraText, int location) {
  if (fieldType != KyFieldTypeSheetCol) return TKyObject::PutDataText(fieldType, value, extraText, location);
  // Set anew for each entry, so that an earlier refusal does not cling to this one.
  lastPutAccepted_ = true;
  if (location < 0 || location >= KyCustomSheetColumns) return true;
  const std::uint8_t mode = EntryMode();
  TKyGenericDataModel* model = owner_ ? owner_->Model() : nullptr;
  const bool blank = TrimBlankView(value).empty();
  TCustomGridObject* cell = FindCell(location);
  if (!cell) {
    // An empty cell has no linked field to change, so in the Change Field Data mode the entry is
    // dropped, as is a blank one, and the row is not adopted.
    if (mode == KyCustomModeChangeData || mode > KyCustomModeShowSecondary || blank) return true;
    auto variable = std::make_unique<TCustomGridVariableObject>(nullptr, location);
    // Every text is first tried as a definition. If it names no object of the model, what was
    // typed is kept as plain text; a heading such as Total ends up that way.
    variable->ParseDefinition(model, value);
    if (variable->LinkedObject) SetCell(std::move(variable));
    else SetCell(std::make_unique<TCustomGridPlainStringObject>(value, location));
    AdoptIfPending();
    return true;
  }
  if (mode == KyCustomModeChangeData) {
    auto* v = dynamic_cast<TCustomGridVariableObject*>(cell);
    if (v && v->LinkedObject) {
      // The linked object decides whether the value is taken; the definition of the cell stays as
      // it was.
      lastPutAccepted_ = v->LinkedObject->PutData(v->FieldType, value, v->FieldLocation);
      return lastPutAccepted_;
    }
    return true;
  }
  if (mode > KyCustomModeShowSecondary) return true;
  // A blank entry deletes the cell. The row remains in the list even when this was its last cell,
  // and later rows keep their numbers.
  if (blank) {
    RemoveCell(cell);
    return true;
  }
  // The cell is parsed again in place, so digits, decimals and units missing from the new text
  // fall back to their defaults. When the object is not found, SetCell destroys this cell, and
  // neither cell nor v may be used afterwards.
  if (auto* v = dynamic_cast<TCustomGridVariableObject*>(cell)) {
    v->ParseDefinition(model, value);
    if (!v->LinkedObject) SetCell(std::make_unique<TCustomGridPlainStringObject>(value, location));
  } else {
    // A text cell becomes a variable cell as soon as its new text names an object; SetCell then
    // replaces the old cell. Otherwise the cell stays and only its text changes.
    auto variable = std::make_unique<TCustomGridVariableObject>(nullptr, location);
    variable->ParseDefinition(model, value);
    if (variable->LinkedObject) SetCell(std::move(variable));
    else static_cast<TCustomGridPlainStringObject*>(cell)->Text = value;
  }
  AdoptIfPending();
  return true;
}

// Must agree with PutDataText about which entries have an effect. While field data are changed,
// the linked field's own level applies, and a text or empty cell cannot be entered at all.
int TCustomGridObjectList::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType != KyFieldTypeSheetCol) return TKyObject::EnterAuthorityLevel(fieldType, location);
  const std::uint8_t mode = EntryMode();
  const auto* v = dynamic_cast<const TCustomGridVariableObject*>(FindCell(location));
  switch (mode) {
    case KyCustomModeChangeData:
      return v && v->LinkedObject ? v->LinkedObject->EnterAuthorityLevel(v->FieldType, v->FieldLocation)
                                  : KyAuthorityNever;
    case KyCustomModeShowPrimary:
    case KyCustomModeShowSecondary:
      return KyAuthorityEditable;
    case KyCustomModeDefine:
      // While defining, a variable cell has the key field level, whereas text and empty cells are
      // freely editable.
      return v ? KyAuthorityKeyField : KyAuthorityEditable;
    default:
      return KyAuthorityNever;
  }
}

// Outside the Change Field Data mode, toggling a cell opens the field chooser and makes the choice
// the cell's definition. True means that the toggle was dealt with, even if nothing changed.
bool TCustomGridObjectList::Toggle(std::uint16_t fieldType, int location, bool forceOn,
                                   bool forceOff, bool& ask, std::u16string& yesCaption,
                                   std::u16string& noCaption, const std::string& text) {
  if (TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text))
    return true;
  if (fieldType != KyFieldTypeSheetCol) return false;
  TCustomGridObject* cell = FindCell(location);
  // A plain text cell is not toggled. Past this test the cell is null or a variable cell, which
  // the static_cast depends on.
  if (cell && !dynamic_cast<TCustomGridVariableObject*>(cell)) return false;
  auto* v = static_cast<TCustomGridVariableObject*>(cell);
  if (CustomCaseInfoMode.load() == KyCustomModeChangeData) {
    if (!v || !v->LinkedObject) return false;
    return v->LinkedObject->Toggle(v->FieldType, v->FieldLocation, forceOn, forceOff, ask,
                                   yesCaption, noCaption, text);
  }
  // With both flags set the answer is true, but no chooser opens and the cell keeps its
  // definition.
  if (forceOn && forceOff) return true;
  const TKyCellFieldChooser chooser = CellFieldChooser();
  if (!chooser) return true;
  TKyCellFieldChoice present;
  // The chooser starts from the present definition, or from an empty choice when the cell is
  // empty.
  if (v) present = {v->LinkedObject, v->FieldType, v->FieldLocation, v->Digits, v->Decimals, v->IncludeUnits};
  const std::optional<TKyCellFieldChoice> chosen = chooser(owner_ ? owner_->Model() : nullptr, present);
  // No choice leaves the cell untouched and a pending row pending.
  if (!chosen) return true;
  auto cellObject = std::make_unique<TCustomGridVariableObject>(
      chosen->Object, location, chosen->Decimals, chosen->Digits, chosen->IncludeUnits,
      chosen->Location, chosen->FieldType);
  SetCell(std::move(cellObject));
  AdoptIfPending();
  return true;
}

int TCustomGridObjectList::FieldLocationKind(std::uint16_t fieldType) const {
  return fieldType == KyFieldTypeSheetCol ? 2 : TKyObject::FieldLocationKind(fieldType);
}

// A sheet column has to let blank entries through, because PutDataText takes them as the order to
// remove the cell.
bool TCustomGridObjectList::AcceptsBlankEntry(std::uint16_t fieldType, int location) const {
  return fieldType == KyFieldTypeSheetCol || TKyObject::AcceptsBlankEntry(fieldType, location);
}

// Row 3 of a sheet named Summary reads 'Summary' 3, with the type name in front on request.
std::string TCustomGridObjectList::GetDescription(int /*style*/, bool withTypeName) const {
  const std::string text = "'" + (sheet_ ? sheet_->Name() : std::string()) + "' " +
                           std::to_string(rowNumber_);
  return withTypeName ? std::string(kRowTypeName) + " " + text : text;
}

// ---------------------------------------------------------------------------------------
// Row list

TCustomGridObjectListList::~TCustomGridObjectListList() = default;

TCustomGridObjectList* TCustomGridObjectListList::GetRow(int index) const {
  return index >= 0 && index < Count() ? rows_[static_cast<std::size_t>(index)].get() : nullptr;
}

// Looks at adopted rows only; a pending row with the same sheet and number is not found.
TCustomGridObjectList* TCustomGridObjectListList::FindRow(int rowNumber,
                                                          const TCustomGridObjectMatrix* sheet) const {
  for (const auto& r : rows_)
    if (r->Sheet() == sheet && r->RowNumber() == rowNumber) return r.get();
  return nullptr;
}

// The place before the first row of the sheet whose number is not smaller, else the end of the
// list. With rows 1 and 4 on the sheet, 3 goes before row 4 and 9 goes to the end. Rows of other
// sheets may lie between and are passed over.
int TCustomGridObjectListList::FindInsertIndex(int rowNumber,
                                               const TCustomGridObjectMatrix* sheet) const {
  for (int i = 0; i < Count(); ++i) {
    const TCustomGridObjectList& r = *rows_[static_cast<std::size_t>(i)];
    if (r.Sheet() == sheet && r.RowNumber() >= rowNumber) return i;
  }
  return Count();
}

// Makes a row that can be edited but is not yet part of the case: it is in none of the row lists
// until an entry in one of its cells adopts it. The list owns it, and the pointer holds until the
// row is removed or discarded.
TCustomGridObjectList* TCustomGridObjectListList::NewPendingRow(TCustomGridObjectMatrix* sheet,
                                                                int rowNumber) {
  auto row = std::make_unique<TCustomGridObjectList>(owner_, rowNumber, sheet);
  row->SetPending(true);
  pending_.push_back(std::move(row));
  return pending_.back().get();
}

// Null discards the pending rows of all sheets. Pointers from NewPendingRow to the discarded rows
// end here.
void TCustomGridObjectListList::DiscardPendingRows(const TCustomGridObjectMatrix* sheet) {
  std::erase_if(pending_, [sheet](const auto& r) { return !sheet || r->Sheet() == sheet; });
}

// Does nothing for a row that is not pending. Unlike InsertRow it does not push later rows down,
// because the row already stands for its number on the sheet.
void TCustomGridObjectListList::InsertPendingRow(TCustomGridObjectList* row) {
  const auto at = std::find_if(pending_.begin(), pending_.end(),
                               [row](const auto& p) { return p.get() == row; });
  if (at == pending_.end()) return;
  // The row is moved out before its slot is erased; erasing the slot first would destroy it.
  std::unique_ptr<TCustomGridObjectList> taken = std::move(*at);
  pending_.erase(at);
  taken->SetPending(false);
  const int index = FindInsertIndex(taken->RowNumber(), taken->Sheet());
  rows_.insert(rows_.begin() + index, std::move(taken));
}

// Takes over the row and puts it in front of any row with the same number on its sheet, which is
// then moved down. Null is answered with null.
TCustomGridObjectList* TCustomGridObjectListList::InsertRow(
    std::unique_ptr<TCustomGridObjectList> row) {
  if (!row) return nullptr;
  row->SetPending(false);
  const int index = FindInsertIndex(row->RowNumber(), row->Sheet());
  TCustomGridObjectList* inserted = row.get();
  rows_.insert(rows_.begin() + index, std::move(row));
  ShiftRowsDown(index + 1, inserted->RowNumber(), inserted->Sheet());
  return inserted;
}

// Resolves duplicate numbers after an insertion and stops at the first gap. If 3 was inserted
// before 3, 4 and 6, the old 3 becomes 4, the old 4 becomes 5, and 6 stays because 5 was free.
void TCustomGridObjectListList::ShiftRowsDown(int start, int rowNumber,
                                              const TCustomGridObjectMatrix* sheet) {
  int running = rowNumber;
  for (int i = std::max(start, 0); i < Count(); ++i) {
    TCustomGridObjectList& r = *rows_[static_cast<std::size_t>(i)];
    if (r.Sheet() != sheet) continue;
    if (r.RowNumber() > running) break;
    if (r.RowNumber() == running) {
      r.SetRowNumber(running + 1);
      running = running + 1;
    }
  }
}

// The later rows move up whether or not the number had a row, since an empty sheet row has no
// object here. From rows 1, 2 and 5, deleting 2 leaves 1 and 4, and deleting 3 leaves 1, 2 and 4.
void TCustomGridObjectListList::DeleteRowNumber(int rowNumber, const TCustomGridObjectMatrix* sheet) {
  std::erase_if(rows_, [&](const auto& r) { return r->Sheet() == sheet && r->RowNumber() == rowNumber; });
  for (const auto& r : rows_)
    if (r->Sheet() == sheet && r->RowNumber() > rowNumber) r->SetRowNumber(r->RowNumber() - 1);
}

// Compares addresses without reading the row, so it can be asked about a pointer whose row may be
// gone already. Pending rows do not count as held.
bool TCustomGridObjectListList::Holds(const TCustomGridObjectList* row) const {
  return std::any_of(rows_.begin(), rows_.end(), [row](const auto& r) { return r.get() == row; });
}

// Row is read only after it was found in rows_, so a pointer to a row already gone just answers
// false. Removing a pending row changes no numbers, as it never took a place among the others.
bool TCustomGridObjectListList::RemoveRow(const TCustomGridObjectList* row) {
  if (!row) return false;
  const auto pending = std::find_if(pending_.begin(), pending_.end(),
                                    [row](const auto& p) { return p.get() == row; });
  if (pending != pending_.end()) {
    pending_.erase(pending);
    return true;
  }
  const auto at = std::find_if(rows_.begin(), rows_.end(),
                               [row](const auto& r) { return r.get() == row; });
  if (at == rows_.end()) return false;
  // The sheet is read while the row still exists; the erase below destroys it. Only rows of this
  // sheet that come later in the list move up by one.
  const TCustomGridObjectMatrix* sheet = row->Sheet();
  for (auto later = at + 1; later != rows_.end(); ++later)
    if ((*later)->Sheet() == sheet) (*later)->SetRowNumber((*later)->RowNumber() - 1);
  rows_.erase(at);
  return true;
}

// Must be told of each deleted case object, because the cells hold plain pointers to them. The
// object is only compared, never read. Rows that lose their last cell go too, and the rows below
// them move up.
void TCustomGridObjectListList::ObjectDeleted(const TKyObject* object) {
  if (!object) return;
  // Emptied rows are collected first, since RemoveRow erases from the list this loop is walking
  // through. Pending rows stay even when emptied.
  std::vector<TCustomGridObjectList*> emptied;
  for (const auto& r : rows_)
    if (r->RemoveCellsOfObject(object)) emptied.push_back(r.get());
  for (const auto& r : pending_) r->RemoveCellsOfObject(object);
  for (TCustomGridObjectList* r : emptied) RemoveRow(r);
}

bool TCustomGridObjectListList::ReferencesObject(const TKyObject* object) const {
  return std::any_of(rows_.begin(), rows_.end(),
                     [object](const auto& r) { return r->ReferencesObject(object); });
}

// No renumbering is needed, as the sheet loses all its rows, the pending ones included.
void TCustomGridObjectListList::RemoveRowsOfSheet(const TCustomGridObjectMatrix* sheet) {
  std::erase_if(rows_, [sheet](const auto& r) { return r->Sheet() == sheet; });
  DiscardPendingRows(sheet);
}

void TCustomGridObjectListList::Clear() {
  rows_.clear();
  pending_.clear();
}

// A list of its own with pointers that own nothing, so the caller can loop over it while rows are
// added. Pending rows are left out.
std::vector<TCustomGridObjectList*> TCustomGridObjectListList::Rows() const {
  std::vector<TCustomGridObjectList*> list;
  for (const auto& r : rows_) list.push_back(r.get());
  return list;
}

std::vector<TCustomGridObjectList*> TCustomGridObjectListList::RowsOfSheet(
    const TCustomGridObjectMatrix* sheet) const {
  std::vector<TCustomGridObjectList*> list;
  for (const auto& r : rows_)
    if (r->Sheet() == sheet) list.push_back(r.get());
  return list;
}

// ---------------------------------------------------------------------------------------
// Sheets

TCustomGridObjectMatrix::TCustomGridObjectMatrix(TCustomCaseInfo* owner, std::string_view name)
    : TKyStringGridCust(name, &TCustomGridObjectList::StaticClass(), 0), owner_(owner) {}

const TKyObjectClass& TCustomGridObjectMatrix::StaticClass() {
  static const TCustomSheetClass cls(TKyObjectClassSpec{
      "TCustomGridObjectMatrix",
      &TKyStringGridCust::StaticClass(),
      {},
      {{KyFieldTypeDataGridName, 0}},
      {}});
  return cls;
}

const TKyObjectClass& TCustomGridObjectMatrix::Class() const { return StaticClass(); }

IKyObjectDataModel* TCustomGridObjectMatrix::GetDataModel() const {
  return owner_ ? owner_->Model() : nullptr;
}

// The layout starts with an empty column, so sheet column c stands at layout column c + 1: column
// C, location 2, is layout column 3.
void TCustomGridObjectMatrix::SetDefaultColumns() {
  ClearColumns();
  AddColumn(0, 0, false, 0, 0, 0);
  for (int c = 0; c < KyCustomSheetColumns; ++c)
    AddColumn(KyFieldTypeSheetCol, c, false, KyCustomSheetColumnWidth, 2, 6);
}

// Rows can outlive their cells, so having rows is not enough to count as data.
bool TCustomGridObjectMatrix::HasData() const {
  if (!owner_) return false;
  for (const TCustomGridObjectList* r : owner_->Rows().RowsOfSheet(this))
    if (r->CellCount() > 0) return true;
  return false;
}

int TCustomGridObjectMatrix::MaxColumn() const {
  int most = 0;
  if (owner_)
    for (const TCustomGridObjectList* r : owner_->Rows().RowsOfSheet(this))
      most = std::max(most, r->MaxColumn());
  return most;
}

// Rows without cells are passed over, so blanked rows at the bottom do not stretch the sheet. 0
// means that there is no cell.
int TCustomGridObjectMatrix::MaxRow() const {
  int most = 0;
  if (owner_)
    for (const TCustomGridObjectList* r : owner_->Rows().RowsOfSheet(this))
      if (r->CellCount() > 0) most = std::max(most, r->RowNumber());
  return most;
}

// Moves the contents only. The layout keeps its full set of columns, and the last one becomes
// empty.
void TCustomGridObjectMatrix::DeleteColumn(int column) {
  if (!owner_ || column < 0 || column >= KyCustomSheetColumns) return;
  for (TCustomGridObjectList* r : owner_->Rows().RowsOfSheet(this)) r->DeleteColumn(column);
}

// All rows are checked before the first is shifted, so a refusal leaves the sheet as it was. One
// cell in the last column of any row is enough to refuse.
bool TCustomGridObjectMatrix::InsertColumn(int column) {
  if (!owner_ || column < 0 || column >= KyCustomSheetColumns) return false;
  const std::vector<TCustomGridObjectList*> rows = owner_->Rows().RowsOfSheet(this);
  for (const TCustomGridObjectList* r : rows)
    if (r->FindCell(KyCustomSheetColumns - 1)) return false;
  for (TCustomGridObjectList* r : rows) r->InsertColumn(column);
  return true;
}

// ---------------------------------------------------------------------------------------
// Sheet list

TCustomGridObjectMatrixList::~TCustomGridObjectMatrixList() = default;

TCustomGridObjectMatrix* TCustomGridObjectMatrixList::GetSheet(int index) const {
  return index >= 0 && index < Count() ? sheets_[static_cast<std::size_t>(index)].get() : nullptr;
}

// The name must match exactly, upper and lower case included; the first sheet in list order wins.
TCustomGridObjectMatrix* TCustomGridObjectMatrixList::FindByName(std::string_view name) const {
  for (const auto& s : sheets_)
    if (s->Name() == name) return s.get();
  return nullptr;
}

// Does not check whether the name is taken. Of two sheets with one name, FindByName reaches only
// the earlier, so callers should look first.
TCustomGridObjectMatrix* TCustomGridObjectMatrixList::Add(std::string_view name) {
  sheets_.push_back(std::make_unique<TCustomGridObjectMatrix>(owner_, name));
  sheets_.back()->SetDefaultColumns();
  return sheets_.back().get();
}

void TCustomGridObjectMatrixList::DeleteByName(std::string_view name) {
  DeleteSheet(FindByName(name));
}

// The rows go before their sheet, because they hold a plain pointer to it and are found by it. An
// unknown or null sheet changes nothing.
bool TCustomGridObjectMatrixList::DeleteSheet(const TCustomGridObjectMatrix* sheet) {
  const auto at = std::find_if(sheets_.begin(), sheets_.end(),
                               [sheet](const auto& s) { return s.get() == sheet; });
  if (!sheet || at == sheets_.end()) return false;
  if (owner_) owner_->Rows().RemoveRowsOfSheet(sheet);
  sheets_.erase(at);
  return true;
}

void TCustomGridObjectMatrixList::Clear() {
  if (owner_) owner_->Rows().Clear();
  sheets_.clear();
}

// The sheets between the two places shift by one. From A B C D, moving 0 to 2 gives B C A D, and
// moving 3 to 1 gives A D B C. Pointers to sheets stay valid.
bool TCustomGridObjectMatrixList::Move(int from, int to) {
  if (from < 0 || to < 0 || from >= Count() || to >= Count()) return false;
  auto first = sheets_.begin();
  if (from < to) std::rotate(first + from, first + from + 1, first + to + 1);
  else std::rotate(first + to, first + from, first + from + 1);
  return true;
}

std::vector<TCustomGridObjectMatrix*> TCustomGridObjectMatrixList::Sheets() const {
  std::vector<TCustomGridObjectMatrix*> list;
  for (const auto& s : sheets_) list.push_back(s.get());
  return list;
}

// ---------------------------------------------------------------------------------------
// The displays of a case

TCustomCaseInfo::TCustomCaseInfo(TKyGenericDataModel* model)
    : model_(model), sheets_(this), rows_(this) {}

TCustomCaseInfo::~TCustomCaseInfo() {
  // Rows refer to sheets: they go first.
  rows_.Clear();
}

TKyObject* TCustomCaseInfo::FindDisplay(std::string_view name) const {
  return sheets_.FindByName(name);
}

TKyObject* TCustomCaseInfo::AddDisplay(std::string_view name) { return sheets_.Add(name); }

// An object that is not a sheet turns into null in the cast and is answered with false.
bool TCustomCaseInfo::RemoveDisplay(TKyObject* display) {
  return sheets_.DeleteSheet(dynamic_cast<TCustomGridObjectMatrix*>(display));
}

TKyObject* TCustomCaseInfo::FindRowList(TKyObject& display, int number) const {
  return rows_.FindRow(number, dynamic_cast<TCustomGridObjectMatrix*>(&display));
}

// Goes through InsertRow, so a row that already has this number is pushed down and not replaced.
TKyObject* TCustomCaseInfo::AddRowList(TKyObject& display, int number) {
  auto* sheet = dynamic_cast<TCustomGridObjectMatrix*>(&display);
  if (!sheet) return nullptr;
  return rows_.InsertRow(std::make_unique<TCustomGridObjectList>(this, number, sheet));
}

bool TCustomCaseInfo::RemoveRowList(TKyObject* rowList) {
  return rows_.RemoveRow(dynamic_cast<TCustomGridObjectList*>(rowList));
}

std::vector<TKyObject*> TCustomCaseInfo::Displays() const {
  std::vector<TKyObject*> list;
  for (TCustomGridObjectMatrix* s : sheets_.Sheets()) list.push_back(s);
  return list;
}

std::vector<TKyObject*> TCustomCaseInfo::RowLists() const {
  std::vector<TKyObject*> list;
  for (TCustomGridObjectList* r : rows_.Rows()) list.push_back(r);
  return list;
}

// Replaces everything here by a copy of the other case's displays; the same object or another
// implementation is ignored. The sheets are copied first, since each row then looks up its sheet
// by name. Pending rows of the source are not taken over.
void TCustomCaseInfo::CopyFrom(const IKyCustomCaseInfo& other) {
  const auto* from = dynamic_cast<const TCustomCaseInfo*>(&other);
  if (!from || from == this) return;
  const TCustomCaseInfo& source = *from;
  sheets_.Clear();
  for (TCustomGridObjectMatrix* s : source.sheets_.Sheets()) {
    TCustomGridObjectMatrix* copy = sheets_.Add(s->Name());
    copy->CopyFrom(*s);
  }
  for (TCustomGridObjectList* r : source.rows_.Rows()) {
    auto copy = std::make_unique<TCustomGridObjectList>(this, r->RowNumber(), nullptr);
    copy->AssignFrom(*r);
    // Appended in source order with the numbers unchanged. InsertRow would search for a place and
    // could renumber rows.
    rows_.rows_.push_back(std::move(copy));
  }
}

}  // namespace ky
