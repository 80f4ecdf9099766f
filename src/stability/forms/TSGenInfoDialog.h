// "Generator Information" of the transient-stability forms: the generator navigator above
// the generator's dynamic-model pages. The dialog holds no model data: its Save, OK and
// Ctrl+S store the pages' pending edits; Cancel drops those not stored yet.
#pragma once

#include <optional>

#include "network/buses/GenTSModels.h"
#include "stability/forms/TSGenNavigator.h"

namespace ky {

class TGenTSOptionsBasic;

class TGenTSOptions : public TTSGenNavigatorForm {
  Q_OBJECT

 public:
  // Slot: the generator's 1-based slot in the case's table; below 1: none yet (the user
  // chooses one, then adds the model).
  TGenTSOptions(QWidget* owner, std::optional<TTSGenModelFamily> kind, int slot, TPowerSystem& ps);

  bool SaveModels() override;
  TGenTSOptionsBasic& Pages() const { return *pages_; }

 protected:
  void LeaveGenerator() override;
  void GeneratorShown(TGen* gen) override;
  QString Caption() const override;

 private:
  TGenTSOptionsBasic* pages_ = nullptr;
};

}  // namespace ky
