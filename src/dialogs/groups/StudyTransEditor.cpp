/*
 * Edits a transaction between two areas on working copies and writes it to the case on Save. The
 * transaction is known by exporting area, importing area and ID, and Shown looks it up from these
 * on each call, so null means it is not in the case yet. Choosing another area or ID loads the
 * matching transaction or starts a blank one. Each direction has its own cost curve, the import
 * side's belonging to the mirror transaction. Amounts are held in display units here and divided
 * by the display base when stored.
 */
#include "dialogs/groups/StudyTransEditor.h"

#include <cmath>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/GenBid.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

constexpr const char* kTransUnit = "StudyTransOpt";

// With a second part the text becomes a question, so a new ID of 2 ends it with "2 ?"; without one
// the message stays a statement.
std::u16string Joined(std::string_view key, std::string_view a, std::string_view b = {}) {
  std::u16string text = PiecedMsgText(kTransUnit, key, a);
  if (!b.empty()) text += UTF8ToWide(b) + u" ?";
  return text;
}

// Sorts the chain in place and may change its head, so pass a scratch copy when the order must be
// kept.
bool PricesRise(TGenBid*& head) {
  TGenBid::SortChain(head, true);
  return TGenBid::IsMonotonic(head, true);
}

}  // namespace

// ---- Cost-curve points ----

TCostCurvePoints::~TCostCurvePoints() { TGenBid::FreeGenBidList(head_); }

// Replaces the points with copies of the given chain, so edits leave the source alone. The old
// points are freed first, so head must not be this object's own chain; a null head leaves the
// curve empty.
void TCostCurvePoints::Load(TKyObject* owner, const TGenBid* head) {
  owner_ = owner;
  TGenBid::FreeGenBidList(head_);
  head_ = TGenBid::AppendCopies(owner, head, nullptr);
}

// Frees what target held and gives it fresh copies for the new owner. The points here stay, so one
// curve can be stored more than once; target must be null or a valid chain.
void TCostCurvePoints::Store(TGenBid*& target, TKyObject* owner) const {
  TGenBid::FreeGenBidList(target);
  target = TGenBid::AppendCopies(owner, head_, nullptr);
}

int TCostCurvePoints::Count() const { return TGenBid::ChainCount(head_); }

bool TCostCurvePoints::Row(int row, double& mw, double& price) const {
  // Rows count from 0 and points from 1, so row 0 is point 1.
  const TGenBid* p = TGenBid::GetNthPoint(head_, row + 1);
  if (!p) return false;
  mw = p->GetMW() * GetDisplaySBase();
  price = p->GetStoredPrice();
  return true;
}

bool TCostCurvePoints::SetRow(int row, double mw, double price) {
  TGenBid* p = TGenBid::GetNthPoint(head_, row + 1);
  if (!p) return false;
  // With a display base of 100, 150 MW is stored as 1.5. The price is not scaled in either
  // direction.
  p->SetMW(static_cast<float>(mw / GetDisplaySBase()));
  p->SetPrice(static_cast<float>(price));
  return true;
}

int TCostCurvePoints::Insert(int row, bool before) {
  TGenBid* at = TGenBid::GetNthPoint(head_, row + 1);
  // A row without a point, as in an empty curve, gets a new point at 0 MW instead of one beside a
  // neighbour.
  TGenBid* made = at ? TGenBid::InsertBeside(owner_, head_, before, at)
                     : TGenBid::InsertAtMW(owner_, head_, !before, 0.0);
  int index = 0;
  // Walks to the new point to learn the row it landed on, which the caller needs to select it.
  for (const TGenBid* p = head_; p && p != made; p = p->Next()) ++index;
  return made ? index : -1;
}

bool TCostCurvePoints::Delete(int row) { return TGenBid::RemovePoint(head_, TGenBid::GetNthPoint(head_, row + 1)); }

bool TCostCurvePoints::DeleteAll(IObjectDialogPort& port) {
  if (!port.Confirm(GetMsgText(kTransUnit, "KYS_Msg_DeleteAllRecords"))) return false;
  TGenBid::FreeGenBidList(head_);
  return true;
}

bool TCostCurvePoints::Paste(std::string_view mwText, std::string_view priceText, IObjectDialogPort& port,
                             bool& created) {
  created = false;
  // Blank text counts as 0, while text that is no number gives no value and is refused below.
  const std::optional<double> mw = TrimBlank(mwText).empty() ? std::optional<double>(0.0) : ReadEntryNumber(mwText);
  const std::optional<double> price =
      TrimBlank(priceText).empty() ? std::optional<double>(0.0) : ReadEntryNumber(priceText);
  if (!mw || !price) {
    port.ShowMessage(GetMsgText(kTransUnit, "KYS_Msg_CostPointIsNoNumber:1") +
                     UTF8ToWide(std::string(mw ? priceText : mwText)) +
                     GetMsgText(kTransUnit, "KYS_Msg_CostPointIsNoNumber:2"));
    return false;
  }
  const double x = *mw / GetDisplaySBase();
  // A point already at this MW just takes the new price, so pasting the same MW twice leaves one
  // point and created false the second time.
  TGenBid* point = TGenBid::FindByMW(head_, x);
  if (!point) {
    point = TGenBid::InsertAtMW(owner_, head_, false, x);
    created = true;
  }
  point->SetPrice(static_cast<float>(*price));
  return true;
}

// ---- The transaction ----

TStudyTransEditor::TStudyTransEditor(TPowerSystem& ps, IObjectDialogPort& port, TStudyTrans& shown)
    : ps_(ps), port_(port) {
  Load(&shown);
}

TStudyTransEditor::TStudyTransEditor(TPowerSystem& ps, IObjectDialogPort& port, TArea& exporting, TArea& importing,
                                     std::string_view id)
    : ps_(ps), port_(port) {
  LoadNew(&exporting, &importing, id);
}

TStudyTrans* TStudyTransEditor::Shown() const {
  return exporting_ && importing_ ? exporting_->FindStudyTransactionByKey(importing_, id_) : nullptr;
}

std::vector<std::string> TStudyTransEditor::IDs() const {
  std::vector<std::string> ids;
  if (!exporting_) return ids;
  for (TStudyTrans* t : exporting_->StudyTransactions())
    if (t->GetImportingArea() == importing_) ids.push_back(t->GetID());
  return ids;
}

// Takes over the key, the values and copies of both curves, dropping unsaved edits. Without a
// mirror the import curve is empty.
void TStudyTransEditor::Load(TStudyTrans* t) {
  exporting_ = t->GetExportingArea();
  importing_ = t->GetImportingArea();
  id_ = t->GetID();
  const double base = GetDisplaySBase();
  Values.AmountMW = t->GetStoredMW() * base;
  Values.MinMW = t->GetMinMW() * base;
  Values.MaxMW = t->GetMaxMW() * base;
  Values.ExportCharge = t->GetExportCharge();
  Values.ImportCharge = t->GetImportCharge();
  Values.Enabled = t->GetEnabled();
  Values.Dispatchable = t->GetOPFDispatchable();
  Values.AutoPrice = t->GetOPFAutoPrice();
  ExportCurve.Load(t, t->GetBidCurve());
  TStudyTrans* mirror = t->GetMirror();
  ImportCurve.Load(mirror, mirror ? mirror->GetBidCurve() : nullptr);
}

void TStudyTransEditor::LoadNew(TArea* exporting, TArea* importing, std::string_view id) {
  exporting_ = exporting;
  importing_ = importing;
  // The trimmed text is complete before it is assigned, so callers may pass id_ itself.
  id_ = TrimBlank(id);
  Values = TStudyTransValues{};
  Values.AmountMW = 0;
  ExportCurve.Load(nullptr, nullptr);
  ImportCurve.Load(nullptr, nullptr);
}

// The curve counts only for a transaction the OPF dispatches without automatic pricing, and only
// if the exporting area has no OPF controlling group.
bool TStudyTransEditor::ExportCurveEnabled() const {
  return Values.Dispatchable && !Values.AutoPrice && exporting_ && !exporting_->HasOPFControllingGroup();
}

bool TStudyTransEditor::ImportCurveEnabled() const {
  return Values.Dispatchable && !Values.AutoPrice && importing_ && !importing_->HasOPFControllingGroup();
}

void TStudyTransEditor::ChooseExportingArea(TArea* area) {
  if (!area) return;
  if (TStudyTrans* t = area->FindStudyTransaction(importing_, id_)) {
    Load(t);
    return;
  }
  // No such transaction exists, so the area is kept with blank values; nothing is added to the
  // case until Save.
  LoadNew(area, importing_, id_);
}

void TStudyTransEditor::ChooseImportingArea(TArea* area) {
  if (!area) return;
  if (TStudyTrans* t = exporting_ ? exporting_->FindStudyTransactionByKey(area, id_) : nullptr) {
    Load(t);
    return;
  }
  LoadNew(exporting_, area, id_);
}

void TStudyTransEditor::ChooseID(std::string_view id) {
  if (TStudyTrans* t = exporting_ ? exporting_->FindStudyTransactionByKey(importing_, id) : nullptr) {
    Load(t);
    return;
  }
  LoadNew(exporting_, importing_, id);
}

bool TStudyTransEditor::Rename(std::string_view id) {
  const std::string newID = TrimBlank(id);
  TStudyTrans* shown = Shown();
  // Nothing is stored yet, so the ID changes without a question or a modified mark.
  if (!shown) {
    id_ = newID;
    return true;
  }
  if (ps_.FindStudyTransaction(exporting_, importing_, newID)) {
    port_.ShowMessage(Joined("KYS_Msg_ATransactionWithIDAlreadyExists", newID));
    return false;
  }
  if (!port_.Confirm(Joined("KYS_Msg_ChangeTransactionIDTo", shown->GetID(), newID))) return false;
  shown->SetID(newID);
  ps_.SetModified(true);
  // Loading again brings id_ in line with the new ID; otherwise Shown would search under the old
  // one and find nothing.
  Load(shown);
  return true;
}

bool TStudyTransEditor::SwitchDirections() {
  TStudyTrans* shown = Shown();
  if (!shown || !shown->GetMirror()) return false;
  // The mirror brings its own areas and curves, so unsaved edits of the direction shown so far are
  // lost.
  Load(shown->GetMirror());
  return true;
}

// The checks come before the first write, so a refusal there leaves the case untouched.
bool TStudyTransEditor::Save() {
  if (!exporting_ || !importing_ || exporting_ == importing_) return false;
  // A zero amount on a transaction the OPF does not dispatch does nothing; declining keeps
  // the dialog open with the values as typed.
  if (Values.AmountMW == 0 && !Values.Dispatchable &&
      !port_.Confirm(GetMsgText(kTransUnit, "KYS_Msg_ValueForMWIsZero")))
    return false;
  // Both answers are taken once, so the price check and the later writes follow the same decision.
  const bool exportCurve = ExportCurveEnabled();
  const bool importCurve = ImportCurveEnabled();
  if (exportCurve) {
    // The check sorts its chains, so it works on scratch copies and the dialog keeps its points in
    // the order typed; both copies are freed whatever the result.
    TGenBid* exportHead = nullptr;
    TGenBid* importHead = nullptr;
    ExportCurve.Store(exportHead, nullptr);
    ImportCurve.Store(importHead, nullptr);
    const bool rising = PricesRise(exportHead) && PricesRise(importHead);
    TGenBid::FreeGenBidList(exportHead);
    TGenBid::FreeGenBidList(importHead);
    if (!rising) {
      port_.ShowMessage(GetMsgText(kTransUnit, "KYS_Msg_ExportCostsIncreasingWhile:1") +
                        GetMsgText(kTransUnit, "KYS_Msg_ExportCostsIncreasingWhile:2"));
      return false;
    }
  }
  const double base = GetDisplaySBase();
  TStudyTrans* t = Shown();
  if (!t) t = exporting_->AddStudyTransaction(importing_, id_, Values.AmountMW / base, false);
  if (!t) return false;
  // A curve that is not enabled is not written, so the transaction keeps the one it had.
  if (exportCurve) {
    ExportCurve.Store(t->BidCurve(), t);
    TGenBid::SortChain(t->BidCurve(), true);
  }
  if (importCurve && t->GetMirror()) {
    ImportCurve.Store(t->GetMirror()->BidCurve(), t->GetMirror());
    TGenBid::SortChain(t->GetMirror()->BidCurve(), true);
  }
  // Limits typed the wrong way round are swapped: a minimum of 200 and a maximum of 50 become 50
  // and 200, stored as 0.5 and 2.0 with a base of 100.
  const double low = std::min(Values.MinMW, Values.MaxMW);
  const double high = std::max(Values.MinMW, Values.MaxMW);
  t->SetScheduledMW(Values.AmountMW / base);
  t->SetMinMW(low / base);
  t->SetMaxMW(high / base);
  t->SetExportCharge(Values.ExportCharge);
  t->SetImportCharge(Values.ImportCharge);
  t->SetEnabled(Values.Enabled);
  t->SetOPFDispatchable(Values.Dispatchable);
  t->SetOPFAutoPrice(Values.AutoPrice);
  // Must follow the setters, so that the mirror receives the final values.
  t->CopyToMirror();
  ps_.SetModified(true);
  // Reads the stored state back, so the dialog shows the sorted curves and ordered limits.
  Load(t);
  return true;
}

}  // namespace ky
