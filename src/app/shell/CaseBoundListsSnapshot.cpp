/*
 * Keeps the program's case-bound lists while another case is read, and puts them back if that read
 * fails. The constructor moves the classifications out, copies the colours and writes the other
 * lists to memory streams with the case file's own writers; Restore clears the lists and reads all
 * this back. Blocks and geographic view sets need a current case at both ends and are left out
 * without one.
 */
#include "app/shell/CaseBoundListsSnapshot.h"

#include <memory>
#include <string>

#include "app/shell/CaseSession.h"
#include "case/PowerSystem.h"
#include "files/NativeCaseFile.h"

#include "grids/expressions/BGCalculatedField.h"
#include "grids/expressions/CustomExpression.h"
#include "network/PSElement.h"
#include "objects/KyDataModel.h"
#include "objects/KyDataModelHolder.h"
#include "oneline/OnelineRecord.h"
#include "oneline/busview/BusViewOptionSets.h"
#include "oneline/geography/GeoDataViewOptions.h"
#include "oneline/io/DisplayListBlocks.h"
#include "oneline/options/DisplayOptionSets.h"

namespace ky {

namespace {

// The blocks of the native case file that hold the program's lists of a case which point at
// each other; the file's order is the order they are read back in.
constexpr std::int32_t kCaseBoundListsSnapshotBlocks[] = {
    native_case_block::GridLayouts,      native_case_block::UserDefinedDisplays,
    native_case_block::AdvancedFilters,  native_case_block::SelectByCriteria,
    native_case_block::ShapefileExports, native_case_block::GeoDataViewStyles,
};

// Gives null for an id that the table of blocks does not hold; both users then skip the block.
const TNativeCaseBlock* CaseBoundListsSnapshotBlock(std::int32_t id) {
  for (const TNativeCaseBlock& block : NativeCaseBlocks())
    if (block.Id == id) return &block;
  return nullptr;
}

}  // namespace

TCaseBoundListsSnapshot::TCaseBoundListsSnapshot() : colours_(ProgramCustomColors()) {
  // The objects themselves are moved, not copied, so the program's list is empty afterwards.
  // Taking the first item each time keeps their order.
  TKySupplementalClassificationList& classifications = KySupplementalClassifications();
  while (classifications.Count() > 0) classifications_.push_back(classifications.Take(classifications.GetItem(0)));
  std::string ignored;
  WriteDisplayOptionSetsBlock(displaySets_, KyCaseFileVersion, ignored);
  KyBusViewOptionSets().SaveToStream(busViewSets_, KyCaseFileVersion, &ignored);
  if (const TCustomExpressionList* list = KyProgramCustomExpressions())
    list->SaveToStream(expressions_, KyCaseFileVersion);
  if (const TBGCalculatedFieldList* list = KyProgramCalculatedFields())
    list->SaveToStream(calculatedFields_, KyCaseFileVersion);
  // The blocks' writers use nothing of the case but need one at hand.
  auto* present = dynamic_cast<TPowerSystem*>(GetModelAt(KyFullCaseSlot));
  if (!present) return;
  for (const std::int32_t id : kCaseBoundListsSnapshotBlocks) {
    const TNativeCaseBlock* block = CaseBoundListsSnapshotBlock(id);
    // Reading is tested here too, so Restore can call a stored block's Read without asking.
    if (!block || !block->Write || !block->Read) continue;
    TKyMemoryStream stream;
    TNativeCaseWriteContext context{stream, *present, KyCaseFileVersion, nullptr, {}};
    if (block->Write(context)) blocks_.emplace_back(id, std::move(stream));
  }
  TOnelineWriter writer(geoViewSets_);
  KyGeoDataViewOptionSets().WriteToStream(writer, KyCaseFileVersion);
  geoViewSetIndex_ = KyCurrentGeoDataViewOptionsIndex();
}

// Restore empties the list, so this loop finds only classifications that were not put back; they
// are about to be destroyed, and the data models must not keep them.
TCaseBoundListsSnapshot::~TCaseBoundListsSnapshot() {
  for (const auto& classification : classifications_) TKyDataModel::ForgetClassification(classification.get());
}

// Meant to run once: the classifications are moved away and the blocks dropped, so a second run
// would leave those classifications out.
void TCaseBoundListsSnapshot::Restore() {
  // What the failed read left in the lists may point at its case, which is gone.
  ClearCaseBoundLists();
  descriptions_.Restore();
  TKySupplementalClassificationList& classifications = KySupplementalClassifications();
  classifications.Clear();
  for (auto& classification : classifications_) classifications.Insert(std::move(classification), false);
  // Drops the moved-from pointers, which the destructor would otherwise pass on.
  classifications_.clear();
  ProgramCustomColors() = colours_;
  std::string ignored;
  // Writing left the stream at its end, so each stream is rewound before it is read.
  displaySets_.SetPosition(0);
  ResetDisplayOptionSets();
  ReadDisplayOptionSetsBlock(displaySets_, KyCaseFileVersion, true, ignored);
  busViewSets_.SetPosition(0);
  KyBusViewOptionSets().LoadFromStream(busViewSets_, KyCaseFileVersion, ignored);
  if (TCustomExpressionList* list = KyProgramCustomExpressions()) {
    expressions_.SetPosition(0);
    list->Clear();
    list->LoadFromStream(expressions_, KyCaseFileVersion, &ignored);
  }
  TBGCalculatedFieldList* fields = KyProgramCalculatedFields();
  if (TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot); fields && model) {
    calculatedFields_.SetPosition(0);
    fields->Clear();
    fields->LoadFromStream(*model, calculatedFields_, KyCaseFileVersion, &ignored);
  }
  // Fetched anew, since the current case may not be the one the snapshot was taken with.
  auto* present = dynamic_cast<TPowerSystem*>(GetModelAt(KyFullCaseSlot));
  if (!present) return;
  for (auto& [id, stream] : blocks_) {
    const TNativeCaseBlock* block = CaseBoundListsSnapshotBlock(id);
    if (!block) continue;
    stream.SetPosition(0);
    TNativeCaseReadContext context(stream, *present, KyCaseFileVersion, nullptr);
    if (!block->Read(context)) continue;
    // Follow-up actions run only for a block that was read successfully, the after-read ones
    // first.
    for (const auto& action : context.AfterReadActions()) action();
    for (const auto& action : context.SuccessActions()) action();
  }
  blocks_.clear();
  if (geoViewSets_.Size() > 0) {
    geoViewSets_.SetPosition(0);
    TOnelineReader reader(geoViewSets_);
    if (KyGeoDataViewOptionSets().ReadFromStream(reader, KyCaseFileVersion, present))
      KyCurrentGeoDataViewOptionsIndex() = geoViewSetIndex_;
  }
}

std::function<void()> TakeCaseBoundListsSnapshot() {
  // The snapshot is taken now, not when the returned function runs. Shared ownership is needed
  // because std::function requires a copyable callable; dropping the last copy unused destroys the
  // snapshot.
  auto snapshot = std::make_shared<TCaseBoundListsSnapshot>();
  return [snapshot] { snapshot->Restore(); };
}

}  // namespace ky
