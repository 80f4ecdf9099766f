// "Model Support Status": one row per model type the program knows, with its class, its name
// and whether this program and each of the three other formats support it ("YES"/"NO ").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "grids/CaseElementGrids.h"
#include "stability/records/TSModelLists.h"

namespace ky {

class TTSGenericObjectClassContainerStringGrid : public TKyElementStringGrid {
 public:
  TTSGenericObjectClassContainerStringGrid(TPowerSystem* ps, int columnWidth = 100);
  std::string PasteID() const override { return "Model Support Status"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  std::u16string IgnorePreFilterString() const override { return {}; }

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  std::vector<std::unique_ptr<TTSGenericObjectClassContainer>> rows_;
};

// Registers the case information display "Model Support Status" (the model explorer's
// Transient Stability\Summary entry).
void RegisterTSModelSupportStatusDisplay();

}  // namespace ky
