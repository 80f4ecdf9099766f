// The layout factory (the case file's layout blocks read through it), the custom displays of
// cases and their native case file block.
#include "grids/stringgrid/GridDisplayServices.h"

#include <memory>
#include <mutex>

#include "case/PowerSystem.h"
#include "case/TopologyOptions.h"
#include "files/NativeCaseFile.h"
#include "foundation/KyStream.h"
#include "grids/CustomCaseInfo.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "objects/CaseWideServices.h"
#include "objects/GridLayoutContainer.h"
#include "objects/KyDataModel.h"

namespace ky {

namespace {

namespace block = native_case_block;

// The factory holds no fields of its own, so the single instance made in
// RegisterGridDisplayServices can serve every case.
class TLayoutFactory final : public IKyGridLayoutFactory {
 public:
  const TKyObjectClass& LayoutClass() const override { return TKyStringGridCust::StaticClass(); }
  const TKyObjectClass& UserDefinedLayoutClass() const override {
    return TKyStringGridCustUserDefined::StaticClass();
  }
  std::unique_ptr<IKyGridLayout> NewLayout(std::string_view name, int gridID,
                                           const TKyObjectClass* recordClass) override {
    // The constructor takes the record class before the grid id, the reverse of this method's own
    // order.
    return std::make_unique<TKyStringGridCust>(name, recordClass, gridID);
  }
  std::unique_ptr<IKyGridLayout> NewUserDefinedLayout(std::string_view name,
                                                      const TKyObjectClass* recordClass) override {
    return std::make_unique<TKyStringGridCustUserDefined>(name, recordClass);
  }
  // Filter list indexes stay unresolved until a grid shows the layout: the program's filter
  // list of the file is taken after the layouts.
  std::unique_ptr<IKyGridLayout> ReadLayout(TKyStream& stream, TKyGenericDataModel* model,
                                            int version, std::string* errorText) override {
    return TKyStringGridCust::CreateFromStream(stream, model, version, errorText, true);
  }
  std::unique_ptr<IKyGridLayout> ReadUserDefinedLayout(TKyStream& stream,
                                                       TKyGenericDataModel* model, int version,
                                                       std::string* errorText) override {
    return TKyStringGridCustUserDefined::CreateFromStream(stream, model, version, errorText,
                                                          nullptr, true);
  }
};

class TGridCaseWideServices final : public IKyCaseWideServices {
 public:
  std::unique_ptr<IKyCustomCaseInfo> NewCustomCaseInfo(TKyGenericDataModel& model) override {
    // The new object gets the model it belongs to; CustomCaseInfoOf later casts the case's object
    // back to this type.
    return std::make_unique<TCustomCaseInfo>(&model);
  }
  const TKyObjectClass* TopologyOptionsClass() override { return &TKyTPOptions::StaticClass(); }
  TKyObject* TopologyOptions() override { return &TopologyProcessingOptions(); }
};

// A block is written even for a case without displays: a temporary made with a null model then
// saves itself in their place. The result of the save is passed on, with its error text in the
// context.
bool WriteSheetBlock(TNativeCaseWriteContext& c) {
  if (const TCustomCaseInfo* info = CustomCaseInfoOf(&c.Case))
    return info->SaveToStream(c.Stream, c.Version, &c.ErrorText);
  return TCustomCaseInfo(nullptr).SaveToStream(c.Stream, c.Version, &c.ErrorText);
}

bool ReadSheetBlock(TNativeCaseReadContext& c) {
  if (TCustomCaseInfo* info = CustomCaseInfoOf(&c.Case))
    return info->LoadFromStream(c.Stream, c.Version, &c.ErrorText);
  // A case without displays reads the block and drops it.
  return TCustomCaseInfo(&c.Case).LoadFromStream(c.Stream, c.Version, &c.ErrorText);
}

}  // namespace

// May be called repeatedly and from several threads: the first call does the work, and calls made
// meanwhile wait until it is done.
void RegisterGridDisplayServices() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Both objects are static because their plain addresses are handed out below and must stay
    // valid after the lambda returns.
    static TLayoutFactory factory;
    static TGridCaseWideServices services;
    SetKyGridLayoutFactory(&factory);
    // Case-wide services that are already installed stay in place, whereas the layout factory
    // above is set regardless.
    if (!KyCaseWideServices()) SetKyCaseWideServices(&services);
    RegisterGridLayoutAuxHandlers();
    RegisterCustomCaseInfoAuxHandlers();
    RegisterNativeCaseFileBlocks();
    // The two functions are registered as a pair under one block id, so a change to what one
    // writes must be matched in what the other reads.
    RegisterNativeCaseBlock(TNativeCaseBlock{block::CustomGridSheets, "custom sheets and row lists",
                                             KyCustomSheetsFirstVersion, WriteSheetBlock,
                                             ReadSheetBlock});
  });
}

// Gives null for a null model, for a model that is not a TKyDataModel, and for case information of
// another type. The pointer allows changes even though the model comes in as const.
TCustomCaseInfo* CustomCaseInfoOf(const IKyObjectDataModel* model) {
  const auto* dataModel = dynamic_cast<const TKyDataModel*>(model);
  return dataModel ? dynamic_cast<TCustomCaseInfo*>(dataModel->CustomCaseInfo()) : nullptr;
}

}  // namespace ky
