// The transformer dialogs the branch dialog opens: "Transformer Control Info" (the control
// type, regulation, limits, correction table and line-drop compensation), "Transformer
// Impedance Correction Tables" and "Transformer Parameters" (values on the transformer's
// own bases). Each fills from texts and hands texts back; the editors convert.
#pragma once

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

#include "dialogs/branches/TransformerEditors.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace ky {

class TPowerSystem;
class TXFCorrection;

class TXFControlOptions : public QDialog {
  Q_OBJECT

 public:
  TXFControlOptions(QWidget* owner, TPowerSystem& ps, std::string tapText, std::string phaseText, bool typeMayChange);

  void Fill(const TControlOptionTexts& texts);
  TControlOptionTexts Texts() const;
  // The user's choice of a control type (the radio group's click): layout, and the type's
  // defaults when the type really changed.
  void SelectType(int item);
  void xfcorClick();
  QLineEdit* Edit(const char* name) const;
  QPushButton* TableButton() const { return xfcor_; }
  QPlainTextEdit* Memo() const { return memo_; }

 private:
  void Layout();
  int SelectedItem() const;

  TPowerSystem& ps_;
  std::string tapText_, phaseText_;
  bool typeMayChange_;
  int previousType_ = -1;
  QGroupBox* top_ = nullptr;
  QButtonGroup* types_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QWidget* middle_ = nullptr;
  QLineEdit *regBus_ = nullptr, *regLow_ = nullptr, *regHigh_ = nullptr, *tapMin_ = nullptr, *tapMax_ = nullptr,
            *step_ = nullptr, *table_ = nullptr, *tapRatio_ = nullptr, *regValue_ = nullptr, *regError_ = nullptr,
            *sense_ = nullptr, *ldcX_ = nullptr, *ldcR_ = nullptr;
  QLabel *lRegLow_ = nullptr, *lRegHigh_ = nullptr, *lTapMin_ = nullptr, *lTapMax_ = nullptr, *lStep_ = nullptr,
         *lTapRatio_ = nullptr, *lValue_ = nullptr, *lError_ = nullptr, *lSense_ = nullptr;
  QRadioButton *middleTarget_ = nullptr, *maxMinTarget_ = nullptr;
  QCheckBox* useLDC_ = nullptr;
  QPushButton* xfcor_ = nullptr;
};

class TXFCorOptions : public QDialog {
  Q_OBJECT

 public:
  TXFCorOptions(QWidget* owner, bool editingAllowed, TPowerSystem& ps);
  ~TXFCorOptions() override;

  void LoadTable(TXFCorrection* table, int number);
  int SelectedTableNumber() const;
  void StoreTable();
  void OKClick();
  // The next or previous table of the case (a beep at the ends).
  void SpinUp();
  void SpinDown();
  // Deletes the shown table after a question; the table before it is shown, or the dialog
  // closes when none is left.
  void DeleteClick();
  void InsertPoint(int column);
  void DeletePoint(int column);
  QTableWidget* Points() const { return grid_; }
  QLineEdit* Number() const { return number_; }
  QLineEdit* Name() const { return name_; }
  QTableWidget* UsedBy() const { return users_; }
  // The points grid's pop-up menu ("Insert New Point", "Delete Point"); none without editing.
  QMenu* PointMenu() const { return pointMenu_; }

 private:
  std::vector<TCorrectionPointTexts> Columns() const;

  TPowerSystem& ps_;
  bool editingAllowed_;
  TXFCorrection* table_ = nullptr;
  std::unique_ptr<TXFCorrection> owned_;  // a new table not yet in the case
  QLineEdit *number_ = nullptr, *name_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QTableWidget* users_ = nullptr;
  QMenu* pointMenu_ = nullptr;
};

class TFrmXFBaseParam : public QDialog {
  Q_OBJECT

 public:
  TFrmXFBaseParam(QWidget* owner, bool phaseShifter, const TXFBaseTexts& texts);
  TXFBaseTexts Texts() const;
  // OK: closes only when the texts pass the checks (the message otherwise).
  void OKClick();
  QLineEdit* Edit(int field) const { return edits_[static_cast<std::size_t>(field)]; }
  // The parameters page, then the transformer base model, the system model and the
  // conversion equations.
  QTabWidget* Pages() const { return pages_; }

 private:
  bool phaseShifter_;
  QTabWidget* pages_ = nullptr;
  std::array<QLineEdit*, kBaseFields> edits_{};
};

}  // namespace ky
