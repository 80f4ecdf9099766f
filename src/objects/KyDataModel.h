// TKyDataModel, the base of the case: a data model that keeps the case's modified flag.
// The case-wide record lists (model conditions and filters, colour maps, custom case
// information displays, model expressions, supplemental data, export formats) come here too.
#pragma once

#include "objects/KyGenericDataModel.h"

namespace ky {

class TKyDataModel : public TKyGenericDataModel {
 public:
  TKyDataModel() = default;

  // Whether the case changed since it was last saved; dialogs and commands set it after
  // every edit.
  void SetModified(bool flag) { modified_ = flag; }
  bool GetModified() const { return modified_; }

 private:
  bool modified_ = false;
};

}  // namespace ky
