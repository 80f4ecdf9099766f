/*
 * Saves and restores what accompanies diagrams: the advanced filters, the display object
 * conditions and, from version 140, the shapefile export descriptions. They lie one after another
 * in that order with no marks between them, so writer and reader must agree on each field. Reading
 * takes two passes over the same bytes, the first only checking and the second changing the
 * program's lists. The same functions serve a stream for a single window and the block in the
 * native case file.
 */
#include "oneline/io/OnelineWindowExtras.h"

#include <memory>
#include <mutex>
#include <vector>

#include "case/PowerSystem.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "grids/filters/FilterList.h"
#include "objects/FormerObjectNames.h"
#include "objects/KyDataModelHooks.h"
#include "objects/KyGenericDataModel.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/NWinDataModel.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/io/DisplayListBlocks.h"
#include "oneline/options/CriteriaSets.h"

namespace ky {

namespace {

constexpr int kShapefileExportsFrom = 140;

// These bits are stored in files, so their values must not change; a new flag needs a free bit.
constexpr std::uint8_t kSelected = 1;
constexpr std::uint8_t kRestrict = 2;
constexpr std::uint8_t kCommonOnly = 4;
constexpr std::uint8_t kTestByFieldKind = 8;

// The display classes of the base window's conditions.
TKyClassList DisplayClasses() {
  TKyClassList classes;
  for (const auto& entry : DrawnDisplayClasses()) classes.push_back(entry.first);
  return classes;
}

// ReadCondition mirrors this field by field. A change in order or width has to be made in both,
// and must depend on the version for files already written.
void WriteCondition(TOnelineWriter& w, const TDisplayObjectCondition& condition, int version) {
  w.ShortString(condition.Name);
  w.Byte(condition.AllExceptCriteria ? 1 : 0);
  w.Byte(condition.OnlyVisible ? 1 : 0);
  w.Int32(condition.Managers.Count());
  for (int i = 0; i < condition.Managers.Count(); ++i) {
    const TDOCScreenObjectManager* m = condition.Managers.Get(i);
    // Types are stored by name, so the order of the display classes can change without harm to
    // files.
    w.ShortString(m->ObjectClass->objectName());
    // A set that is selected and limited to common fields, with the other two off, is stored as 1
    // + 4 = 5.
    w.Byte(static_cast<std::uint8_t>((m->Selected ? kSelected : 0) | (m->RestrictToFields ? kRestrict : 0) |
                                     (m->CommonFieldsOnly ? kCommonOnly : 0) |
                                     (m->TestByFieldKind ? kTestByFieldKind : 0)));
    // No filter, or one that is not a TFilter, is written as two empty strings, which the reader
    // takes as no filter.
    const auto* filter = dynamic_cast<const TFilter*>(m->Filter());
    w.ShortString(filter && filter->GetObjectClass() ? filter->GetObjectClass()->objectName() : std::string());
    w.ShortString(filter ? filter->GetName() : std::string());
    w.Int32(m->FieldList.Count());
    for (const TSGFieldTypeBusLoc& f : m->FieldList) {
      // The unsigned number passes through a signed one unchanged in its bits: 40000 is stored as
      // -25536 and cast back to 40000 when read.
      w.Int16(static_cast<std::int16_t>(f.FieldType));
      w.Int32(f.Location);
    }
  }
  // What a derived condition keeps of its own goes through the stream beneath.
  condition.WriteToStream(w.Stream(), version);
}

// A condition as read, before it goes into the program's list.
std::unique_ptr<TDisplayObjectCondition> ReadCondition(TOnelineReader& r, int version, TKyGenericDataModel* model) {
  // The condition is built for the display classes the program has now, and the stored sets are
  // matched to them by name.
  const TKyClassList classes = DisplayClasses();
  auto condition = std::make_unique<TDisplayObjectCondition>(model, classes, r.ShortString());
  condition->AllExceptCriteria = r.Byte() != 0;
  condition->OnlyVisible = r.Byte() != 0;
  const std::int32_t managers = r.Int32();
  if (!r.CheckCount(managers, 15, "condition set types")) return nullptr;
  for (std::int32_t i = 0; i < managers && !r.Failed(); ++i) {
    // A renamed display type is read under its former name too.
    const std::string typeName = PresentObjectName(r.ShortString());
    const std::uint8_t flags = r.Byte();
    const std::string filterType = r.ShortString();
    const std::string filterName = r.ShortString();
    const std::int32_t fields = r.Int32();
    // A field takes 2 + 4 = 6 bytes, the size given here for checking the count before the loop
    // trusts it.
    if (!r.CheckCount(fields, 6, "condition fields")) return nullptr;
    TSGFieldList list;
    for (std::int32_t k = 0; k < fields; ++k) {
      // Read in a statement of its own because C++ does not fix the order in which call arguments
      // are evaluated; two reads inside the call could swap type and location.
      const auto fieldType = static_cast<std::uint16_t>(r.Int16());
      list.AddField(fieldType, r.Int32());
    }
    // Set types of classes this program does not have are passed over.
    TDOCScreenObjectManager* manager = nullptr;
    for (const TKyObjectClass* cls : classes)
      if (cls->objectName() == typeName) manager = condition->Managers.ManagerFor(*cls);
    // All bytes of the set have been read by now, so passing over it leaves the stream at the next
    // set.
    if (!manager) continue;
    manager->Selected = (flags & kSelected) != 0;
    manager->RestrictToFields = (flags & kRestrict) != 0;
    manager->CommonFieldsOnly = (flags & kCommonOnly) != 0;
    manager->TestByFieldKind = (flags & kTestByFieldKind) != 0;
    manager->FieldList = std::move(list);
    // The filter is looked up by type and name in the program's list, so that list has to be
    // loaded first. Without a model, or with an unknown type, no filter is set.
    if (!filterName.empty() && model)
      if (const TKyObjectClass* cls = model->FindObjectClass(filterType, false))
        manager->SetFilter(KyFilterList().FindByName(cls, filterName));
  }
  // The part a derived condition keeps comes last, as in WriteCondition, and is tried only while
  // the reader is in order.
  if (r.Failed() || !condition->ReadFromStream(r.Stream(), version)) return nullptr;
  return condition;
}

// Reads the whole block; Apply puts what was read into the program's lists.
bool ReadExtras(TKyStream& stream, int version, TKyGenericDataModel* model, bool apply, std::string& errorText) {
  // Files written before the extras were kept hold an empty block: nothing stored.
  if (stream.Remaining() == 0) return true;
  // The program's filter list has a block of its own, read before this one: the copy here
  // is read past (taking it again would repeat every filter of an older file).
  TFilterList scratch;
  if (!scratch.LoadFromStream(stream, version, &errorText)) return false;
  TOnelineReader r(stream);
  const std::int32_t count = r.Int32();
  std::vector<std::unique_ptr<TDisplayObjectCondition>> conditions;
  if (r.CheckCount(count, 10, "display object conditions"))
    for (std::int32_t i = 0; i < count && !r.Failed(); ++i)
      if (auto condition = ReadCondition(r, version, model)) conditions.push_back(std::move(condition));
  // The shapefile export descriptions: checked into a scratch list, then taken (a set of a
  // name the list has replaces it).
  TDisplayObjectConditionList scratchExports;
  if (version >= kShapefileExportsFrom && !r.Failed()) {
    const TKyClassList classes = CriteriaDisplayClasses();
    const TCriteriaSetMaker make = [&classes, model](const std::string& name) {
      return std::make_unique<TShapeFileExportDescription>(model, classes, name);
    };
    if (!LoadCriteriaSetsFromStream(r, apply ? KyShapefileExportDescriptions() : scratchExports, model, make) &&
        !r.Failed())
      r.Fail("The shapefile export descriptions do not read");
  }
  if (r.Failed()) {
    errorText = "Display object conditions: " + r.ErrorText();
    return false;
  }
  // The checking pass ends here and the conditions it read are dropped with the vector.
  if (!apply) return true;
  TDisplayObjectConditionList& list = KyDisplayObjectConditions();
  for (auto& condition : conditions) {
    // The condition of the same name goes first, so the one read replaces it and the name does not
    // appear twice.
    if (TDisplayObjectCondition* same = list.FindByName(condition->Name)) list.Delete(same);
    list.Add(std::move(condition));
  }
  return true;
}

}  // namespace

bool WriteOnelineWindowExtras(TKyStream& stream, int version, const TNWin* window, std::string& errorText) {
  bool ok = true;
  // A window with a display model stores that model's own filters; otherwise the program's list is
  // stored. The reader loads either with the same TFilterList call.
  if (window && window->GetDisplayModel()) {
    std::vector<TFilter*> own;
    for (TKyObject* o : window->GetDisplayModel()->FilterObjects())
      if (auto* filter = dynamic_cast<TFilter*>(o)) own.push_back(filter);
    ok = TFilterList::SaveListToStream(own, stream, version);
  } else {
    ok = KyFilterList().SaveToStream(stream, version);
  }
  TOnelineWriter w(stream);
  // Select-by-criteria sets have a block of their own.
  const TDisplayObjectConditionList& list = KyDisplayObjectConditions();
  std::vector<const TDisplayObjectCondition*> plain;
  for (int i = 0; i < list.Count(); ++i)
    if (!dynamic_cast<const TDisplayObjectConditionPS*>(list.Item(i))) plain.push_back(list.Item(i));
  // The count is taken after the criteria sets are left out: 5 conditions with 2 such sets are
  // announced as 3. The reader relies on it to find the exports that follow.
  w.Int32(static_cast<std::int32_t>(plain.size()));
  for (const TDisplayObjectCondition* condition : plain) WriteCondition(w, *condition, version);
  // Older versions end after the conditions, and the reader makes the same test before looking for
  // exports.
  if (version >= kShapefileExportsFrom) {
    std::vector<const TDisplayObjectConditionPS*> exports;
    const TDisplayObjectConditionList& descriptions = KyShapefileExportDescriptions();
    for (int i = 0; i < descriptions.Count(); ++i)
      if (const auto* set = dynamic_cast<const TShapeFileExportDescription*>(descriptions.Item(i))) exports.push_back(set);
    SaveCriteriaSetsToStream(w, exports);
  }
  // A failure of the filters is reported only here, after the other parts were written; the
  // writer's own message takes precedence.
  if (!ok || w.Failed()) {
    errorText = w.Failed() ? w.ErrorText() : "The stream did not take the advanced filters.";
    return false;
  }
  return true;
}

bool ReadOnelineWindowExtras(TKyStream& stream, int version, TKyGenericDataModel* model, std::string& errorText) {
  const std::int64_t start = stream.Position();
  // A stream that does not read returns here, before any list of the program has changed.
  if (!ReadExtras(stream, version, model, false, errorText)) return false;
  // The second pass needs the same bytes again, so the stream must allow going back.
  stream.SetPosition(start);
  return ReadExtras(stream, version, model, true, errorText);
}

std::uint16_t GetOnelineExtrasFlags() {
  // One bit per list that holds something: with filters and exports but no conditions the result
  // is 1 + 4 = 5.
  return static_cast<std::uint16_t>((KyFilterList().IsEmpty() ? 0 : 1) |
                                    (KyDisplayObjectConditions().IsEmpty() ? 0 : 2) |
                                    (KyShapefileExportDescriptions().IsEmpty() ? 0 : 4));
}

void RegisterOnelineCaseFileBlock() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterNativeCaseFileBlocks();
    // No first version is set on this block; ReadExtras accepts the empty block of older files
    // instead.
    TNativeCaseBlock block;
    block.Id = native_case_block::WindowExtras;
    block.Name = "window extras";
    block.Write = [](TNativeCaseWriteContext& c) {
      // Null for the window selects the program's filter list.
      return WriteOnelineWindowExtras(c.Stream, c.Version, nullptr, c.ErrorText);
    };
    block.Read = [](TNativeCaseReadContext& c) {
      const int version = c.Version;
      TKyGenericDataModel* model = &c.Case;
      // The checking pass reports through the context. The applying pass captures only the version
      // and the model and drops its text, since it parses bytes that the checking pass covers.
      return ReadProgramListBlock(
          c,
          [&c, version, model](TKyStream& stream) { return ReadExtras(stream, version, model, false, c.ErrorText); },
          [version, model](TKyStream& stream) {
            std::string ignored;
            ReadExtras(stream, version, model, true, ignored);
          });
    };
    RegisterNativeCaseBlock(std::move(block));
    // The display list blocks are registered along with this one, under the same once flag.
    RegisterDisplayListCaseBlocks();
  });
}

}  // namespace ky
