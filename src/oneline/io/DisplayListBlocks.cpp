/*
 * Writes and reads the diagrams' named lists as blocks of the native case file. Registration wraps
 * a reader and a writer for each list into a block whose reader runs in two passes: a trial pass
 * into a scratch list, then a pass with apply set that fills the real one. A reader refuses a
 * block that fails to load or has bytes left over. Option sets can refer to criteria sets by name,
 * so those references are resolved once the criteria sets have been applied.
 */
#include "oneline/io/DisplayListBlocks.h"

#include "case/PowerSystem.h"
#include "files/NativeCaseFile.h"
#include "oneline/DisplayObjectCondition.h"
#include "oneline/NWinDataModel.h"
#include "oneline/OnelineRecord.h"
#include "oneline/options/CriteriaSets.h"
#include "oneline/options/DisplayOptionSets.h"

namespace ky {

TKyClassList CriteriaDisplayClasses() {
  TKyClassList classes;
  for (const auto& entry : DrawnDisplayClasses()) classes.push_back(entry.first);
  return classes;
}

// Returned by reference: what a caller changes is the program's own list, not a copy.
TDisplayObjectConditionList& CriteriaList(bool exports) {
  return exports ? KyShapefileExportDescriptions() : KyDisplayObjectConditions();
}

namespace {

// The first case version of each block. Version 130, for example, is past 76 and 125 but short of
// 140, so it has option sets and criteria sets but no export descriptions.
constexpr int kOptionSetsFrom = 76;
constexpr int kCriteriaSetsFrom = 125;
constexpr int kExportsFrom = 140;

// Reads a block through the program-list protocol: checked first, applied after the case.
TNativeCaseBlock ProgramListBlock(std::int32_t id, const char* name, int firstVersion,
                                  std::function<bool(TKyStream&, int, TKyGenericDataModel*, bool, std::string&)> read,
                                  std::function<bool(TKyStream&, int, std::string&)> write) {
  TNativeCaseBlock block;
  block.Id = id;
  block.Name = name;
  block.FirstVersion = firstVersion;
  // The handlers hold copies of the functions, because the block lives on after this call has
  // returned.
  block.Write = [write](TNativeCaseWriteContext& c) { return write(c.Stream, c.Version, c.ErrorText); };
  block.Read = [read](TNativeCaseReadContext& c) {
    // Copied out of the context because the apply step runs later, when the context may be gone.
    // It captures only these values, while the check step, run during the read, can use the
    // context itself. The model must still exist when the step is applied.
    const int version = c.Version;
    TKyGenericDataModel* model = &c.Case;
    return ReadProgramListBlock(
        c, [&c, version, model, read](TKyStream& s) { return read(s, version, model, false, c.ErrorText); },
        [version, model, read](TKyStream& s) {
          // The trial pass has already reported what was wrong with the block, so the message of
          // this pass is dropped.
          std::string ignored;
          read(s, version, model, true, ignored);
        });
  };
  return block;
}

}  // namespace

bool WriteDisplayOptionSetsBlock(TKyStream& stream, int version, std::string& errorText) {
  TOnelineWriter writer(stream);
  KyDisplayOptionSets().SaveToStream(writer, version);
  // The writer remembers a failure, so one test after the whole list is enough.
  if (!writer.Failed()) return true;
  errorText = "Display option sets: " + writer.ErrorText();
  return false;
}

bool ReadDisplayOptionSetsBlock(TKyStream& stream, int version, bool apply, std::string& errorText) {
  if (stream.Remaining() == 0) return true;  // written empty by older builds
  TOnelineReader reader(stream);
  TNWinOptionsList scratch;
  // Without apply everything is loaded into a list that is thrown away on return, which lets a bad
  // block be found before the real list is touched.
  TNWinOptionsList& target = apply ? KyDisplayOptionSets() : scratch;
  // Left-over bytes count as an error even when the load succeeded: if 36 of 40 bytes are used,
  // the block is refused with "bytes left over".
  if (!target.LoadFromStream(reader, version, &KyDisplayObjectConditions()) || stream.Remaining() != 0) {
    errorText = "Display option sets: " + (reader.Failed() ? reader.ErrorText() : std::string("bytes left over"));
    return false;
  }
  return true;
}

bool WriteCriteriaSetsBlock(TKyStream& stream, bool exports, std::string& errorText) {
  std::vector<const TDisplayObjectConditionPS*> sets;
  const TDisplayObjectConditionList& list = CriteriaList(exports);
  for (int i = 0; i < list.Count(); ++i) {
    const auto* set = dynamic_cast<const TDisplayObjectConditionPS*>(list.Item(i));
    // An export description is also a TDisplayObjectConditionPS, so the first cast alone would let
    // both kinds through. The comparison keeps only the kind asked for: with exports false, an
    // export description gives true == false and is left out. Items of other types are skipped, so
    // fewer sets may be written than the list counts.
    if (set && (dynamic_cast<const TShapeFileExportDescription*>(set) != nullptr) == exports) sets.push_back(set);
  }
  TOnelineWriter writer(stream);
  SaveCriteriaSetsToStream(writer, sets);
  if (!writer.Failed()) return true;
  errorText = (exports ? "Shapefile export descriptions: " : "Select-by-criteria sets: ") + writer.ErrorText();
  return false;
}

bool ReadCriteriaSetsBlock(TKyStream& stream, bool exports, TKyGenericDataModel* model, bool apply,
                           std::string& errorText) {
  if (stream.Remaining() == 0) return true;  // written empty by older builds
  const TKyClassList classes = CriteriaDisplayClasses();
  // Makes an empty set of the kind this block stores. It refers to the local class list, so it
  // must not be kept beyond this call.
  const TCriteriaSetMaker make = [&classes, exports, model](const std::string& name) {
    return exports ? std::make_unique<TShapeFileExportDescription>(model, classes, name)
                   : std::make_unique<TDisplayObjectConditionPS>(model, classes, name);
  };
  TOnelineReader reader(stream);
  TDisplayObjectConditionList scratch;
  // The model and the maker are the same in both passes; only the list that receives the sets
  // differs.
  TDisplayObjectConditionList& target = apply ? CriteriaList(exports) : scratch;
  if (!LoadCriteriaSetsFromStream(reader, target, model, make) || stream.Remaining() != 0) {
    errorText = (exports ? "Shapefile export descriptions: " : "Select-by-criteria sets: ") +
                (reader.Failed() ? reader.ErrorText() : std::string("bytes left over"));
    return false;
  }
  // The option sets, read before, may name the sets just read.
  if (apply && !exports) KyDisplayOptionSets().ResolvePendingFilters(&KyDisplayObjectConditions());
  return true;
}

void RegisterDisplayListCaseBlocks() {
  RegisterNativeCaseBlock(ProgramListBlock(
      native_case_block::DisplayOptionSets, "display option sets", kOptionSetsFrom,
      [](TKyStream& s, int version, TKyGenericDataModel*, bool apply, std::string& error) {
        return ReadDisplayOptionSetsBlock(s, version, apply, error);
      },
      WriteDisplayOptionSetsBlock));
  // The flag is captured by value, since the handlers are called long after the loop. The unnamed
  // int is the case version, which the layout of these two blocks does not depend on.
  for (const bool exports : {false, true})
    RegisterNativeCaseBlock(ProgramListBlock(
        exports ? native_case_block::ShapefileExports : native_case_block::SelectByCriteria,
        exports ? "shapefile export descriptions" : "select-by-criteria list",
        exports ? kExportsFrom : kCriteriaSetsFrom,
        [exports](TKyStream& s, int, TKyGenericDataModel* model, bool apply, std::string& error) {
          return ReadCriteriaSetsBlock(s, exports, model, apply, error);
        },
        [exports](TKyStream& s, int, std::string& error) { return WriteCriteriaSetsBlock(s, exports, error); }));
}

}  // namespace ky
