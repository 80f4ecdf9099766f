// The study transaction dialog's model and its cost-curve point grid's model, without Qt.
//
// TCostCurvePoints edits its own copy of a chain of bid points (MW per unit of the system MVA
// base, price); nothing reaches the element before Store. TStudyTransEditor edits one
// transaction between two areas: it remembers the pair by its key (areas and ID), never a
// slot, and writes the case only through Save.
#pragma once

#include <string>
#include <string_view>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TArea;
class TGenBid;
class TKyObject;
class TPowerSystem;
class TStudyTrans;

class TCostCurvePoints {
 public:
  TCostCurvePoints() = default;
  ~TCostCurvePoints();
  TCostCurvePoints(const TCostCurvePoints&) = delete;
  TCostCurvePoints& operator=(const TCostCurvePoints&) = delete;

  // A copy of the chain, owned by the element, replaces the grid's points.
  void Load(TKyObject* owner, const TGenBid* head);
  // The target chain is freed and replaced by a copy of the grid's points owned by Owner.
  void Store(TGenBid*& target, TKyObject* owner) const;

  const TGenBid* Head() const { return head_; }
  int Count() const;
  // The 0-based row's MW in the display power unit and its price; false outside.
  bool Row(int row, double& mw, double& price) const;
  // A cell edited: the row's point takes the MW (display unit) and price; false outside.
  bool SetRow(int row, double mw, double price);

  // A point after (before) the row's point: the mean of its neighbours, extrapolated beyond
  // the ends; (0, 0) in an empty grid. Answers the new point's row.
  int Insert(int row, bool before);
  bool Delete(int row);
  // Asks first; false when declined (every point stays).
  bool DeleteAll(IObjectDialogPort& port);
  // A pasted row: the point at the MW (display unit; within 1e-6 per unit) takes the
  // price, else a new point is put in MW order. False, with the message, for a text that
  // is no number; Created tells whether a point was made.
  bool Paste(std::string_view mwText, std::string_view priceText, IObjectDialogPort& port, bool& created);

 private:
  TKyObject* owner_ = nullptr;
  TGenBid* head_ = nullptr;
};

// The values of the dialog's edits; amounts in the display power unit.
struct TStudyTransValues {
  double AmountMW = 0, MinMW = 0, MaxMW = 0;
  double ExportCharge = 0, ImportCharge = 0;
  bool Enabled = true, Dispatchable = false, AutoPrice = true;
};

class TStudyTransEditor {
 public:
  // Shows the transaction (which must be one of the case's).
  TStudyTransEditor(TPowerSystem& ps, IObjectDialogPort& port, TStudyTrans& shown);
  // Shows a new transaction of 0 MW under the key; Save adds the pair to the case.
  TStudyTransEditor(TPowerSystem& ps, IObjectDialogPort& port, TArea& exporting, TArea& importing,
                    std::string_view id);

  TArea* ExportingArea() const { return exporting_; }
  TArea* ImportingArea() const { return importing_; }
  const std::string& ID() const { return id_; }
  // The case's transaction of the key; null while the key names none yet.
  TStudyTrans* Shown() const;
  // The IDs of the exporting area's transactions to the importing area.
  std::vector<std::string> IDs() const;

  TStudyTransValues Values;
  TCostCurvePoints ExportCurve;
  TCostCurvePoints ImportCurve;
  // Whether the export (import) grid may be edited: dispatchable, not auto-priced, and its
  // area not under OPF control.
  bool ExportCurveEnabled() const;
  bool ImportCurveEnabled() const;

  // Another exporting area (the lenient pick: the ID to the importing area, else the first
  // to it, else the area's first transaction), importing area or ID (the exact pick). A key
  // the case lacks shows a new transaction of 0 MW.
  void ChooseExportingArea(TArea* area);
  void ChooseImportingArea(TArea* area);
  void ChooseID(std::string_view id);
  // Renames the pair; false with the message when the ID is in use, or when declined.
  bool Rename(std::string_view id);
  // Shows the mirror.
  bool SwitchDirections();
  // Writes the pair (made when missing); false with the message when the cost points fall
  // as MW rises, or when the zero-amount question is declined (nothing written).
  bool Save();

 private:
  void Load(TStudyTrans* t);
  void LoadNew(TArea* exporting, TArea* importing, std::string_view id);

  TPowerSystem& ps_;
  IObjectDialogPort& port_;
  TArea* exporting_ = nullptr;
  TArea* importing_ = nullptr;
  std::string id_;
};

}  // namespace ky
