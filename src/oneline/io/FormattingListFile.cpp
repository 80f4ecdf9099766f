/*
 * Connects the dynamic formatting lists to the rest of the program: filter names, auxiliary-file
 * sub-blocks, bus group fields, filter deletion and the native case file. A single registration
 * call installs all of these hooks, and later calls do nothing. The case-file handlers find the
 * case's list through CaseList and turn the case version into a record version in the same way for
 * writing and reading.
 */
#include "oneline/io/FormattingListFile.h"

#include <mutex>

#include "files/CustomAuxFileData.h"
#include "files/NativeCaseFile.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "case/PowerSystem.h"
#include "network/groups/GroupMemberFormats.h"
#include "objects/KyDataModelHolder.h"
#include "objects/KyGenericDataModel.h"
#include "oneline/DynamicFormatting.h"
#include "oneline/OnelineRecord.h"
#include "oneline/NWinDataModel.h"
#include "oneline/OnelineWindow.h"
#include "oneline/OpenWindows.h"

namespace ky {

// The tests run from newest to oldest and the first match wins: 149 fails 158 and 150 but passes
// 134, giving 2, while 150 gives 3. A new step belongs at the top. Writer and reader both call
// this, so changing an existing step changes how stored cases are read.
int FormattingListRecordVersion(int caseVersion) {
  if (caseVersion >= 158) return 4;
  if (caseVersion >= 150) return 3;
  if (caseVersion >= 134) return 2;
  if (caseVersion >= 127) return 1;
  return 0;
}

namespace {

// Null when the model has no formats or keeps them in another type, so callers test the result
// before use.
TConditionalDynamicFormattingList* CaseList(TKyGenericDataModel& model) {
  return dynamic_cast<TConditionalDynamicFormattingList*>(model.DynamicFormats());
}

bool WriteBlock(TNativeCaseWriteContext& c) {
  const TConditionalDynamicFormattingList* list = CaseList(c.Case);
  // Without a list nothing is put in the stream and the write still succeeds; ReadBlock accepts
  // such an empty block.
  if (!list) return true;
  TOnelineWriter writer(c.Stream);
  list->WriteToStream(writer, FormattingListRecordVersion(c.Version));
  if (!writer.Failed()) return true;
  c.ErrorText = "formatting list: " + writer.ErrorText();
  return false;
}

bool ReadBlock(TNativeCaseReadContext& c) {
  // An empty block leaves the case's present list as it is, since the return comes before Clear.
  if (c.Stream.Remaining() == 0) return true;
  TConditionalDynamicFormattingList* list = CaseList(c.Case);
  if (!list) {
    // Going to the end leaves nothing of the block unread, so the case still loads and the loss is
    // only a warning.
    c.Stream.SetPosition(c.Stream.Size());
    c.Warn("The dynamic formatting stored with the case is left out: the case keeps no formatting list.");
    return true;
  }
  // The sets read replace those of the case instead of being added to them.
  list->Clear();
  TOnelineReader reader(c.Stream);
  list->ReadFromStream(reader, FormattingListRecordVersion(c.Version));
  // Tested before the left-over bytes, because after a failed read the position says nothing about
  // what follows the list.
  if (reader.Failed()) {
    c.ErrorText = "formatting list: " + reader.ErrorText();
    return false;
  }
  if (c.Stream.Remaining() > 0) {
    // Display defaults stored after the list are not kept by this program.
    c.Stream.SetPosition(c.Stream.Size());
    c.Warn("The display defaults stored after the case's dynamic formatting are left out.");
  }
  return true;
}

}  // namespace

void RegisterFormattingListFileServices() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Gives the name of a filter as seen from the given class; an object that is not a TFilter
    // gets an empty name.
    SetDFFilterNamer([](const TKyObject& filter, const TKyObjectClass& objectClass) {
      const auto* f = dynamic_cast<const TFilter*>(&filter);
      return f ? f->GetNameForClass(&objectClass) : std::string();
    });
    // A formatting set's contexts and lookup maps, written with every set.
    for (const TKyObjectClass* block : TConditionalDynamicFormatting::StaticClass().GetSubDataClasses()) {
      TAuxSubDataHandler handler;
      handler.OwnerClass = &TConditionalDynamicFormatting::StaticClass();
      handler.SubDataClass = block;
      // Each handler keeps its own copy of the name, which tells the shared read and write
      // functions which block is meant. The casts below rely on OwnerClass: the handler is
      // registered for formatting sets alone.
      const std::string kind = block->objectName();
      handler.Write = [kind](const TKyObject& owner, char delimiter, int indent) {
        return WriteDFSubData(static_cast<const TConditionalDynamicFormatting&>(owner), kind, delimiter, indent);
      };
      handler.Read = [kind](TKyObject& owner, TSubDataLineSource& source, char delimiter, IKyLogSink* log) {
        return ReadDFSubData(static_cast<TConditionalDynamicFormatting&>(owner), kind, source, delimiter, log);
      };
      RegisterAuxSubDataHandler(std::move(handler));
    }
    // A bus group's field taken from its buses shows the bus sets its buses meet (the case
    // information context).
    SetGroupMemberFormatCollector([](const IKyConditionalFormatList& formats, std::vector<IKyFormattingSource*>& list,
                                     const std::vector<const TKyObject*>& members, const TKyObjectClass& memberClass,
                                     std::uint16_t fieldType, int location) {
      // A format list of another type adds nothing, and the caller's list stays as it was.
      if (const auto* sets = dynamic_cast<const TConditionalDynamicFormattingList*>(&formats))
        sets->CollectForMembers(&list, members, &memberClass, nullptr, fieldType, location);
    });
    // A filter the program deletes leaves every set that meets it, of the cases and of each
    // open diagram's own list, without filter rather than with a freed one.
    KyFilterList().AddDeletionListener([](const TFilter& filter) {
      // Slots without a model are skipped, as are models without a formatting list of this type.
      for (int slot = 0; slot < KyDataModelSlotCount; ++slot)
        if (TKyGenericDataModel* model = KyDataModels().GetModel(slot))
          if (TConditionalDynamicFormattingList* sets = CaseList(*model)) sets->ForgetRemovedFilter(&filter);
      // A diagram's display model can hold a list of its own, which the loop over the case slots
      // does not reach.
      for (TNWin* window : OpenOnelineWindows())
        if (TKyGenericDataModel* display = window->GetDisplayModel())
          if (TConditionalDynamicFormattingList* sets = CaseList(*display)) sets->ForgetRemovedFilter(&filter);
    });
    RegisterNativeCaseFileBlocks();
    TNativeCaseBlock block;
    block.Id = native_case_block::FormattingList;
    block.Name = "formatting list and display defaults";
    // The lowest case version for which FormattingListRecordVersion gives a record version above 0
    // (127 gives 1); the two numbers have to move together.
    block.FirstVersion = 127;
    block.Write = WriteBlock;
    block.Read = ReadBlock;
    RegisterNativeCaseBlock(std::move(block));
  });
}

}  // namespace ky
