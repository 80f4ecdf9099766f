#include "app/shell/CaseBoundListsSnapshot.h"

#include <memory>
#include <string>

#include "grids/expressions/BGCalculatedField.h"
#include "grids/expressions/CustomExpression.h"
#include "network/PSElement.h"
#include "objects/KyDataModel.h"
#include "objects/KyDataModelHolder.h"
#include "oneline/busview/BusViewOptionSets.h"
#include "oneline/io/DisplayListBlocks.h"
#include "oneline/options/DisplayOptionSets.h"

namespace ky {

TCaseBoundListsSnapshot::TCaseBoundListsSnapshot() : colours_(ProgramCustomColors()) {
  TKySupplementalClassificationList& classifications = KySupplementalClassifications();
  while (classifications.Count() > 0) classifications_.push_back(classifications.Take(classifications.GetItem(0)));
  std::string ignored;
  WriteDisplayOptionSetsBlock(displaySets_, KyCaseFileVersion, ignored);
  KyBusViewOptionSets().SaveToStream(busViewSets_, KyCaseFileVersion, &ignored);
  if (const TCustomExpressionList* list = KyProgramCustomExpressions())
    list->SaveToStream(expressions_, KyCaseFileVersion);
  if (const TBGCalculatedFieldList* list = KyProgramCalculatedFields())
    list->SaveToStream(calculatedFields_, KyCaseFileVersion);
}

TCaseBoundListsSnapshot::~TCaseBoundListsSnapshot() {
  for (const auto& classification : classifications_) TKyDataModel::ForgetClassification(classification.get());
}

void TCaseBoundListsSnapshot::Restore() {
  descriptions_.Restore();
  TKySupplementalClassificationList& classifications = KySupplementalClassifications();
  classifications.Clear();
  for (auto& classification : classifications_) classifications.Insert(std::move(classification), false);
  classifications_.clear();
  ProgramCustomColors() = colours_;
  std::string ignored;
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
}

std::function<void()> TakeCaseBoundListsSnapshot() {
  auto snapshot = std::make_shared<TCaseBoundListsSnapshot>();
  return [snapshot] { snapshot->Restore(); };
}

}  // namespace ky
