// The events list of the transient-stability window: one row per event of the case, in the
// event order, with its time, element, action and Enabled flag. Insert and Show Dialog open
// the event dialog (through the hooks the window installs); Delete removes the events of the
// chosen rows.
#pragma once

#include <functional>

#include "grids/CaseElementGrids.h"

namespace ky {

class TTSEventObject;
class TTSEventObjectVector;

class TKyTSEventInputGrid : public TKyElementStringGrid {
 public:
  TKyTSEventInputGrid(TPowerSystem* ps, TTSEventObjectVector& events, int columnWidth = 100);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  std::string PasteID() const override { return "Transient Stability Events"; }
  void DoShowDialog() override;
  void DoInsert() override;
  bool DeleteRecord(TKyObject* record) override;
  // Events have no area or zone: the window's caption says nothing of their filters.
  std::u16string IgnorePreFilterString() const override { return {}; }

  // The event dialog on an event of the list, or on a new one (null).
  std::function<void(TTSEventObject* event)> OpenEventDialog;

 protected:
  std::vector<TKyObject*> Candidates() const override;
  // The events and their order: a script, an auxiliary file or a run adding one is seen at
  // the next refresh.
  std::optional<double> TableSignature() const override;

 private:
  TTSEventObjectVector& events_;
};

}  // namespace ky
