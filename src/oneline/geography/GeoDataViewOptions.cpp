/*
 * Keeps the program's list of named option sets for geographic data views, reads and writes them
 * as streams, and offers them as a case object type. KyCurrentGeoDataViewOptionsIndex points into
 * the list by position, so code that removes or replaces sets has to adjust it as well. A set made
 * by its constructor owns a style list; one read from a stream has none, and StyleList then
 * resolves to the shared list. RegisterGeoDataViewOptionsCaseServices hooks the sets into case
 * files and object lookups.
 */
#include "oneline/geography/GeoDataViewOptions.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "case/CaseObjectTypes.h"
#include "case/PowerSystem.h"
#include "files/NativeCaseFile.h"
#include "foundation/CaptionLookup.h"
#include "objects/KyDataModel.h"
#include "objects/KyObjectText.h"
#include "oneline/OnelineRecord.h"
#include "oneline/styles/GeoDataViewStyle.h"

namespace ky {

namespace {

constexpr int kOptionsFrom = 173;
// A set record without its style list: flags, name length, projection, five integers,
// text length, template option, file name length.
constexpr std::int64_t kMinSetRecordBytes = 2 + 2 + 1 + 20 + 2 + 1 + 2;

std::string UpperTrimmed(std::string_view text) {
  std::string out = TrimCopy(text);
  // toupper is undefined for negative char values, hence the cast to unsigned char first.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

class TGeoDataViewOptionsClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override { return "GeoDataViewOptions"; }
  std::u16string objectNamePretty() const override {
    std::u16string caption = GetObjectNameCaption("GeoDataViewOptions");
    return caption.empty() ? u"Geo Data View Options" : caption;
  }
  std::u16string objectPathPretty() const override {
    std::u16string caption = GetObjectPathCaption("GeoDataViewOptions");
    return caption.empty() ? u"Onelines" : caption;
  }
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override {
    // Only the name field is answered here. An empty text for location 1 and up marks it as not
    // offered, the same test AddGeoDataViewObjects applies to a field.
    if (fieldType != KyFieldTypeOOName) return TKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
    highestLocation = 0;
    return location == 0 ? u"Name of Geographic Data View Customization Options" : u"";
  }
};

}  // namespace

TGeoDataViewOptions::TGeoDataViewOptions(std::string_view name, TKyDataModel* model)
    : Model(model), Styles(std::make_unique<TGeoDataViewStyleList>()), Name(name) {}

TGeoDataViewOptions::~TGeoDataViewOptions() = default;

const TKyObjectClass& TGeoDataViewOptions::StaticClass() {
  // The class description is built once, on the first call, and lives until the program ends, so
  // its address identifies the type, as OwnsClass relies on.
  static const TGeoDataViewOptionsClass cls([] {
    using T = TGeoDataViewOptions;
    TKyObjectClassSpec spec;
    spec.ClassName = "TGeoDataViewOptions";
    spec.Parent = &TKyObject::StaticClass();
    // A grid's edit of the name renames the set through its list, which refuses a blank name
    // or one in use; a set outside the program's list takes any free name.
    TKyFieldDef name = KyTextField(KyFieldTypeOOName, &T::Name);
    name.SetText = [](TKyObject& o, int, const std::string& text) {
      auto& set = static_cast<T&>(o);
      TGeoDataViewOptionsList& sets = KyGeoDataViewOptionSets();
      // Membership is tested by address. Rename then looks the set up by its present name, and a
      // refused text leaves the name unchanged with no error reported here.
      if (sets.IndexOf(&set) >= 0) sets.Rename(set.Name, text);
      else if (sets.IsNameFree(text)) set.Name = text;
    };
    spec.Fields.push_back(std::move(name));
    spec.PrimaryKeyFields.push_back({KyFieldTypeOOName, 0});
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TGeoDataViewOptions::Class() const { return StaticClass(); }

void TGeoDataViewOptions::SetDefaults() {
  MapProjection = 0;
  Reserved1 = 2;
  ReservedFlag1 = true;
  Reserved3 = 0;
  Reserved4 = 1;
  ReservedFlag2 = false;
  Reserved5 = 0xFFFFFF;
  ReservedText = "Borders";
  TemplateOption = 0;
  TemplateFileName.clear();
}

std::unique_ptr<TGeoDataViewOptions> TGeoDataViewOptions::CreateFromStream(TOnelineReader& reader, int caseVersion,
                                                                           TKyDataModel* model,
                                                                           TGeoDataViewStyleList* styles) {
  auto set = std::make_unique<TGeoDataViewOptions>("", model);
  // Dropping the list the constructor made is what sends StyleList to the shared one.
  set->Styles.reset();
  // Bits 0 and 1 carry the two flags. The reads that follow must keep the exact order of
  // WriteToStream, since no field is tagged.
  const std::uint16_t flags = reader.Word();
  set->ReservedFlag1 = (flags & 1) != 0;
  set->ReservedFlag2 = (flags & 2) != 0;
  set->Name = reader.WordString();
  set->MapProjection = reader.Byte();
  set->Reserved1 = reader.Int32();
  set->Reserved2 = reader.Int32();
  set->Reserved3 = reader.Int32();
  set->Reserved4 = reader.Int32();
  set->Reserved5 = reader.Int32();
  set->ReservedText = reader.WordString();
  set->TemplateOption = reader.Byte();
  set->TemplateFileName = reader.WordString();
  // The styles are read whole before they join the shared list, so that a damaged record
  // changes nothing there.
  TGeoDataViewStyleList read;
  read.ReadFromStream(reader, model, false, caseVersion);
  // Checked before the projection is judged, so that a failed read keeps its own error instead of
  // getting a message about a value that may never have been read.
  if (reader.Failed()) return nullptr;
  if (set->MapProjection > 3) {
    reader.Fail("geographic data view options \"" + set->Name + "\": map projection " +
                std::to_string(set->MapProjection) + " is not 0 to 3");
    return nullptr;
  }
  TGeoDataViewStyleList& shared = styles ? *styles : KyGeoDataViewStyles();
  shared.TakeFrom(read, model, false);
  shared.NumberStyles();
  return set;
}

void TGeoDataViewOptions::WriteToStream(TOnelineWriter& writer, int caseVersion) const {
  // The factory values, first flag on and second off, write 1; both on write 3.
  writer.Word(static_cast<std::uint16_t>((ReservedFlag1 ? 1 : 0) | (ReservedFlag2 ? 2 : 0)));
  writer.WordString(Name);
  writer.Byte(MapProjection);
  writer.Int32(Reserved1);
  writer.Int32(Reserved2);
  writer.Int32(Reserved3);
  writer.Int32(Reserved4);
  writer.Int32(Reserved5);
  writer.WordString(ReservedText);
  writer.Byte(TemplateOption);
  writer.WordString(TemplateFileName);
  if (Styles) {
    Styles->WriteToStream(writer, caseVersion);
  } else {
    // CreateFromStream reads a style list in every record, so a set without one still has to write
    // an empty list.
    const TGeoDataViewStyleList none;
    none.WriteToStream(writer, caseVersion);
  }
}

TGeoDataViewStyleList& TGeoDataViewOptions::StyleList() { return Styles ? *Styles : KyGeoDataViewStyles(); }

TGeoDataViewStyle* TGeoDataViewOptions::FindStyleForSelection(const std::vector<TKyObject*>& records,
                                                              const std::vector<std::uint16_t>& fields,
                                                              const std::vector<int>& locations) {
  if (records.empty() || !records.front()) return nullptr;
  // Later records are not looked at, so a mixed selection gets a style for the class of its first
  // record.
  const TKyObjectClass* recordClass = &records.front()->Class();
  const std::uint16_t first = fields.empty() ? 0 : fields[0];
  const int firstLocation = locations.empty() ? 0 : locations[0];
  const int secondLocation = locations.size() < 2 ? 0 : locations[1];
  int index = -1;
  return StyleList().FindOrCreateFor(recordClass, Model, true, index, first, firstLocation, secondLocation);
}

// ---------------------------------------------------------------------------------------
// The list

TGeoDataViewOptions* TGeoDataViewOptionsList::Get(int index) const {
  return index < 0 || index >= Count() ? nullptr : items_[static_cast<std::size_t>(index)].get();
}

// Sets are held by pointer, so an address handed out stays valid when the list grows. It ends with
// DeleteOptions, Clear or a successful ReadFromStream.
TGeoDataViewOptions* TGeoDataViewOptionsList::Add(std::unique_ptr<TGeoDataViewOptions> set) {
  items_.push_back(std::move(set));
  return items_.back().get();
}

int TGeoDataViewOptionsList::IndexOf(const TGeoDataViewOptions* set) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)].get() == set) return i;
  return -1;
}

TGeoDataViewOptions* TGeoDataViewOptionsList::FindByName(std::string_view name) const {
  const std::string wanted = UpperTrimmed(name);
  for (const auto& set : items_)
    if (UpperTrimmed(set->Name) == wanted) return set.get();
  return nullptr;
}

bool TGeoDataViewOptionsList::IsNameFree(std::string_view name) const {
  return !TrimCopy(name).empty() && !FindByName(name);
}

bool TGeoDataViewOptionsList::Rename(std::string_view oldName, std::string_view newName) {
  // The set being renamed counts as a holder of its name too, so "Default" to "DEFAULT" is
  // refused.
  if (!IsNameFree(newName)) return false;
  TGeoDataViewOptions* set = FindByName(oldName);
  if (!set) return false;
  // oldName may be a view of this very Name, as in the grid edit above, so it must not be read
  // after this assignment.
  set->Name = std::string(newName);
  return true;
}

TGeoDataViewOptions* TGeoDataViewOptionsList::DeleteOptions(TGeoDataViewOptions* set) {
  const int index = IndexOf(set);
  if (index < 0 || Count() < 2) return nullptr;
  // Picked before the erase, while the indexes still hold: of A, B, C, deleting B answers A and
  // deleting A answers B. The pointer survives the shift because the vector moves owning pointers,
  // not the sets.
  TGeoDataViewOptions* next = index == 0 ? Get(1) : Get(index - 1);
  items_.erase(items_.begin() + index);
  return next;
}

bool TGeoDataViewOptionsList::ReadFromStream(TOnelineReader& reader, int caseVersion, TKyDataModel* model,
                                             TGeoDataViewStyleList* styles) {
  // This word and the next integer are read only to move past them; WriteToStream puts zeros
  // there.
  reader.Word();
  reader.Int32();
  const std::int32_t count = reader.Int32();
  // The minimum is 30 bytes, a lower bound since the style list comes on top; it lets the count be
  // checked before any record is read.
  if (!reader.CheckCount(count, kMinSetRecordBytes, "geographic data view options")) return false;
  std::vector<std::unique_ptr<TGeoDataViewOptions>> read;
  for (std::int32_t i = 0; i < count && !reader.Failed(); ++i)
    if (auto set = TGeoDataViewOptions::CreateFromStream(reader, caseVersion, model, styles)) read.push_back(std::move(set));
  if (reader.Failed()) return false;
  // Replaced only after the last record succeeded. The old sets are freed here, so pointers to
  // them and the current index must be renewed by the caller.
  items_ = std::move(read);
  return true;
}

void TGeoDataViewOptionsList::WriteToStream(TOnelineWriter& writer, int caseVersion) const {
  writer.Word(0);
  writer.Int32(0);
  writer.Int32(Count());
  for (const auto& set : items_) set->WriteToStream(writer, caseVersion);
}

// ---------------------------------------------------------------------------------------
// The program's sets

TGeoDataViewStyleList& GeoDataViewStyleListOf(const TGeoDataViewStyle& style) {
  // Styles are matched by address, not by name, so a copy of a listed style counts as not held.
  const auto holds = [&style](const TGeoDataViewStyleList& list) {
    for (int i = 0; i < list.Count(); ++i)
      if (list.GetItem(i) == &style) return true;
    return false;
  };
  const TGeoDataViewOptionsList& sets = KyGeoDataViewOptionSets();
  for (int i = 0; i < sets.Count(); ++i)
    if (TGeoDataViewOptions* set = sets.Get(i); set && set->Styles && holds(*set->Styles)) return *set->Styles;
  return KyGeoDataViewStyles();
}

TGeoDataViewOptionsList& KyGeoDataViewOptionSets() {
  static TGeoDataViewOptionsList list;
  return list;
}

int& KyCurrentGeoDataViewOptionsIndex() {
  static int index = 0;
  return index;
}

TGeoDataViewOptions& CurrentGeoDataViewOptions(TKyDataModel* model) {
  TGeoDataViewOptionsList& list = KyGeoDataViewOptionSets();
  if (list.Count() == 0) {
    list.Add(std::make_unique<TGeoDataViewOptions>("Default", model));
    KyCurrentGeoDataViewOptionsIndex() = 0;
  }
  // The list has at least one set by now, so Get(0) cannot be null. An index out of range falls
  // back to the first set without being corrected.
  TGeoDataViewOptions* set = list.Get(KyCurrentGeoDataViewOptionsIndex());
  if (!set) set = list.Get(0);
  if (!set->Model) set->Model = model;
  return *set;
}

void ClearGeoDataViewOptionSets() {
  KyGeoDataViewOptionSets().Clear();
  KyCurrentGeoDataViewOptionsIndex() = 0;
}

namespace {

// The block: the list form when the case kept the sets; empty as this edition writes it.
bool ReadOptionsBlock(TNativeCaseReadContext& c) {
  // An empty block is no error and leaves the sets in memory as they are.
  if (c.Stream.Remaining() == 0) return true;
  TPowerSystem& ps = c.Case;
  const int version = c.Version;
  return ReadProgramListBlock(
      c,
      [&c, &ps, version](TKyStream& s) {
        // A check on scratch lists: the styles of the records go to a list of their own.
        TOnelineReader reader(s);
        TGeoDataViewOptionsList sets;
        TGeoDataViewStyleList styles;
        // Bytes left after the last set count as damage too, which ReadFromStream itself does not
        // check.
        if (sets.ReadFromStream(reader, version, &ps, &styles) && s.Remaining() != 0)
          reader.Fail("geographic data view options: bytes left over");
        if (reader.Failed()) c.ErrorText = reader.ErrorText();
        return !reader.Failed();
      },
      [&ps, version](TKyStream& s) {
        TOnelineReader reader(s);
        // No style list is passed, so the styles now merge into the shared one. The index goes
        // back to 0 because it referred to the replaced sets.
        if (KyGeoDataViewOptionSets().ReadFromStream(reader, version, &ps)) KyCurrentGeoDataViewOptionsIndex() = 0;
      });
}

class TGeoDataViewOptionsTypeProvider : public ICaseObjectTypeProvider {
 public:
  void ListClasses(std::vector<const TKyObjectClass*>& list) const override {
    list.push_back(&TGeoDataViewOptions::StaticClass());
  }
  bool OwnsClass(const TKyObjectClass& cls) const override { return &cls == &TGeoDataViewOptions::StaticClass(); }
  int ClassAuthorityLevel(const TKyObjectClass&) const override { return KyAuthorityEditable; }
  std::vector<TKyObject*> ListObjects(TPowerSystem&, const TKyObjectClass&) const override {
    std::vector<TKyObject*> out;
    const TGeoDataViewOptionsList& sets = KyGeoDataViewOptionSets();
    for (int i = 0; i < sets.Count(); ++i) out.push_back(sets.Get(i));
    return out;
  }
  // The lookup comes before mayCreate, so the callback is asked only when a new set would be
  // needed. A null result means a blank name or a refusal, and created stays false for both.
  TKyObject* FindOrCreate(TPowerSystem& ps, const TKyObjectClass&, const std::vector<std::string>& keyValues,
                          const std::function<bool()>& mayCreate, bool& created, std::string& errorText) const override {
    created = false;
    errorText.clear();
    const std::string name = keyValues.empty() ? std::string() : TrimCopy(keyValues[0]);
    if (name.empty()) return nullptr;
    TGeoDataViewOptionsList& sets = KyGeoDataViewOptionSets();
    if (TGeoDataViewOptions* found = sets.FindByName(name)) return found;
    if (!mayCreate()) return nullptr;
    created = true;
    return sets.Add(std::make_unique<TGeoDataViewOptions>(name, &ps));
  }
  // A grid's or a script's delete: the last set stays; the current set follows the one the
  // list answers when the current one went.
  bool DeleteObject(TPowerSystem&, TKyObject& object) const override {
    TGeoDataViewOptionsList& sets = KyGeoDataViewOptionSets();
    // Held as a pointer because the erase shifts positions: with A, B, C and C current at 2,
    // deleting A leaves C at 1.
    const TGeoDataViewOptions* current = sets.Get(KyCurrentGeoDataViewOptionsIndex());
    const bool wasCurrent = current == &object;
    TGeoDataViewOptions* next = sets.DeleteOptions(dynamic_cast<TGeoDataViewOptions*>(&object));
    if (next == nullptr) return false;
    // When the current set itself was deleted, its pointer dangles by now, so next is looked up in
    // its place. An index that named no set before ends up as 0.
    const int index = sets.IndexOf(wasCurrent ? next : current);
    KyCurrentGeoDataViewOptionsIndex() = index < 0 ? 0 : index;
    return true;
  }
};

}  // namespace

void RegisterGeoDataViewOptionsCaseServices() {
  static std::once_flag once;
  std::call_once(once, [] {
    static const TGeoDataViewOptionsTypeProvider provider;
    AddCaseObjectTypeProvider(provider);
    RegisterNativeCaseFileBlocks();
    TNativeCaseBlock block;
    block.Id = native_case_block::GeoDataViewOptions;
    block.Name = "geographic data view options";
    block.FirstVersion = kOptionsFrom;
    block.Read = ReadOptionsBlock;
    RegisterNativeCaseBlock(std::move(block));
  });
}

}  // namespace ky
