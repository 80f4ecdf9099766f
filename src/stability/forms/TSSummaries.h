// The model explorer's summaries of the case's dynamic models: "Generator Transient Stability
// Model Summary" (per generator the names of its models of each kind), "Transient Stability
// Model Summary Form" (per model type used by the case's elements its active and inactive
// counts) and, from a summary row, the usage of one model type with every record of it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "grids/CaseElementGrids.h"
#include "grids/forms/KyGridContainerForm.h"

class QLineEdit;

namespace ky {

class TTSModelSummaryObject;
class TTSStringGridJustOneModelType;

class TKyTSGenSummaryGrid : public TKyGenStringGrid {
 public:
  explicit TKyTSGenSummaryGrid(TPowerSystem* ps, int columnWidth = 70);
  std::string PasteID() const override { return "Transient Stability Generator Model Summary"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
};

class TKyTSModelSummaryGrid : public TKyElementStringGrid {
 public:
  explicit TKyTSModelSummaryGrid(TPowerSystem* ps, int columnWidth = 90);
  std::string PasteID() const override { return "Transient Stability Model Summary"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  std::u16string IgnorePreFilterString() const override { return {}; }
  // The usage dialog of the current row's model type, modal.
  void DoShowDialog() override;

 protected:
  // The solution's summary, built again from the case.
  std::vector<TKyObject*> Candidates() const override;
};

// "Transient Stability Useage of Model Type <type>": the counts and every record of the type.
class TTSSingleModelTypeDialog : public TKyStringGridContainerForm {
  Q_OBJECT

 public:
  TTSSingleModelTypeDialog(QWidget* owner, const TTSModelSummaryObject& row, TPowerSystem& ps);
  void ShowSummary(const TTSModelSummaryObject& row);
  QLineEdit* ActiveCount() const { return nActive_; }
  QLineEdit* InactiveCount() const { return nInactive_; }

 private:
  QLineEdit* nActive_ = nullptr;
  QLineEdit* nInactive_ = nullptr;
};

// Registers the explorer's entries 146 (generator summary) and 147 (model summary).
void RegisterTSSummaryDisplays();

}  // namespace ky
