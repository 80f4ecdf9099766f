// Stands in for the program's record services so that a data model makes a case
// information plot list (its other base records are empty stand-ins).
#pragma once

#include <memory>

#include "objects/KyDataModelHooks.h"
#include "objects/KyObject.h"
#include "plots/CaseInfoPlots.h"

namespace ky::test {

// Installs itself as the model record services when constructed and puts back what was there when
// destroyed, so nested instances must end in reverse order of creation. While it is installed,
// NewPlotList builds a real TKySGPlotList on the asking model, whereas format lists and grid
// layouts come back null.
class TPlotServices : public IKyModelRecordServices {
 public:
  static TKyObjectClassSpec Spec(const char* name) {
    TKyObjectClassSpec s;
    s.ClassName = name;
    s.Parent = &TKyObject::StaticClass();
    return s;
  }
  TPlotServices() : formats_(Spec("TDynamicFormatting")), colorsClass_(Spec("TCustomColors")) {
    previous_ = SetKyModelRecordServices(this);
  }
  // Runs before the members are destroyed, so the classes and colors handed out outlive the
  // installation.
  ~TPlotServices() override { SetKyModelRecordServices(previous_); }
  const TKyObjectClass* DynamicFormattingClass() const override { return &formats_; }
  const TKyObjectClass* CustomColorsClass() const override { return &colorsClass_; }
  const TKyObjectClass& PlotRecordClass(TKyPlotRecordKind kind) const override { return KyPlotRecordClass(kind); }
  std::unique_ptr<IKyDynamicFormatList> NewDynamicFormatList(TKyGenericDataModel&) override { return nullptr; }
  std::unique_ptr<IKyPlotList> NewPlotList(TKyGenericDataModel& model) override {
    return std::make_unique<TKySGPlotList>(&model);
  }
  // Gives the same member object on each call; it stays owned here and must not be deleted by the
  // caller.
  TKyObject* CustomColors() override { return &colors_; }
  IKyGridLayouts* GridLayouts() override { return nullptr; }

 private:
  TKyObjectClass formats_, colorsClass_;
  TKyObject colors_;
  IKyModelRecordServices* previous_ = nullptr;
};

}  // namespace ky::test
