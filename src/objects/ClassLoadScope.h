// One section of records of a type read into a data model: BeginClassLoad when the scope
// starts, EndClassLoad when it ends, also when the reading is left by an exception, so that
// a model never stays in its loading state (a diagram window would stay without redraws).
#pragma once

#include "objects/KyGenericDataModel.h"

namespace ky {

class TKyClassLoadScope {
 public:
  TKyClassLoadScope(TKyGenericDataModel& model, const TKyObjectClass& cls, IKyLogSink* log)
      : model_(&model), cls_(cls), log_(log) {
    model_->BeginClassLoad(cls_);
  }
  ~TKyClassLoadScope() { End(); }
  TKyClassLoadScope(const TKyClassLoadScope&) = delete;
  TKyClassLoadScope& operator=(const TKyClassLoadScope&) = delete;
  // Ends the load now (once).
  void End() {
    if (!model_) return;
    TKyGenericDataModel* model = model_;
    model_ = nullptr;
    model->EndClassLoad(cls_, log_);
  }

 private:
  TKyGenericDataModel* model_;
  const TKyObjectClass& cls_;
  IKyLogSink* log_;
};

}  // namespace ky
