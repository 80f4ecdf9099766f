// "Three Winding Transformer Information": one three-winding transformer of the case, its
// terminal and star buses, fixed taps and LTC, the pairwise impedances and the magnetizing
// admittance. OK and "Save" write the edited entries through Apply3WEntries; "Set
// Two-Winding Equivalent Transformers" (edit mode only) creates or re-creates the transformer,
// its star bus and its windings through Set3WEquivalents. The "Custom" page holds the
// transformer's custom fields and memo, checked before and written before the rest. The
// dialog keeps the transformer's key and finds it again when a button is pressed.
#pragma once

#include <QDialog>

#include <array>
#include <memory>
#include <string>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/branches/ThreeWindingDialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ky {

class T3WXFormer;
class TPowerSystem;
class TfrmKyDataObject;
class TKyStringGridView;
class T3WXFStringGrid;

class TXF3WindDlg : public QDialog {
 public:
  TXF3WindDlg(TPowerSystem& ps, QWidget* owner = nullptr);
  ~TXF3WindDlg() override;

  // Shows the case's transformer at Index (none for a negative index or one past the list).
  void LoadTransformer(int index);
  // The transformer shown, found again by its key; null without one.
  T3WXFormer* Shown() const;
  TPowerSystem& Case() const { return ps_; }

  // The commands.
  void SaveClick();
  void OKClick();
  void SetXFsClick();
  // "Status": the windings of the transformer shown open or close at once.
  void StatusClick(bool closed);

  void SetPort(IObjectDialogPort* port) { port_ = port ? port : &sinkPort_; }
  // The control data the primary winding gets from a set; the program's default unless set.
  void SetControlValues(const TInsert3WXFValues& values) { control_ = values; }

  QLineEdit* Edit(const char* name) const;
  QCheckBox* Status() const { return status_; }
  QPushButton* SetXFsButton() const { return setXFs_; }
  // "Information" and "Custom" (the transformer's custom fields and memo).
  QTabWidget* Pages() const { return pages_; }
  TfrmKyDataObject* CustomFrame() const { return custom_; }
  // "Mathematically equivalent two-winding transformers": the windings in the transformer grid.
  T3WXFStringGrid& WindingGrid() const { return *windingGrid_; }

 private:
  T3WDialogTexts Texts() const;
  void Show(const T3WDialogTexts& t);
  // False when the custom page refused its entries (OK then keeps the dialog open).
  bool Apply();
  void Remember(const T3WXFormer* xf);

  TPowerSystem& ps_;
  int keyPrimary_ = 0, keySecondary_ = 0, keyTertiary_ = 0;
  std::string keyCircuit_;
  bool hasKey_ = false;
  bool loadedStatus_ = true;
  TLoadedTexts loaded_;
  TInsert3WXFValues control_;
  TMessageSinkDialogPort sinkPort_;
  IObjectDialogPort* port_ = &sinkPort_;

  std::unique_ptr<T3WXFStringGrid> windingGrid_;
  TKyStringGridView* windingView_ = nullptr;  // freed before the grid
  QTabWidget* pages_ = nullptr;
  QWidget* customPage_ = nullptr;
  TfrmKyDataObject* custom_ = nullptr;
  QCheckBox* status_ = nullptr;
  QPushButton* setXFs_ = nullptr;
  QPushButton* save_ = nullptr;
};

}  // namespace ky
