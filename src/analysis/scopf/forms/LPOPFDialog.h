// The LP OPF dialog: every LP OPF option on its pages (loaded into the controls, stored back
// in a fixed order; a value an option refuses keeps the option and its reason is shown), the
// commands that initialise and solve the LP OPF, the solution summary, the buses' marginal
// price details and marginal controls, and the LP itself (all variables, the basic ones, the
// basis matrix, its inverse, the solution trace). The model explorer shows single pages of it as case information displays.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/forms/RootDialogNonKyForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class QFormLayout;

namespace ky {

class TKyOPFBusPriceGrid;
class TKyStringGrid;
class TLPInverseOfBasisGrid;
class TLPSolutionTraceListStringGrid;
class TLPVariableGrid;
class TPSLPConstraintGrid;
class TPowerSystem;

class TLPOPFDialog : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // The pages the dialog opens on.
  enum class TPage { Options, Results, LPSolutionDetails };
  TLPOPFDialog(QWidget* owner, TPowerSystem& ownerCase, TPage page = TPage::Results);
  ~TLPOPFDialog() override;

  // The option table in both directions. Storing runs the setters in table order; the texts
  // of those that refused are joined (one a line) into RefusalText and shown once.
  void LoadOptionsToControls();
  bool StoreOptionsFromControls();
  const std::string& RefusalText() const { return refused_; }

  // The summary page from the case's solution summary; the LP and bus grids reloaded.
  void ShowResults();

  // The commands.
  void OKClick();
  void InitializeClick();
  // Method: the LP OPF's solution method (primal, or primal with one outer loop).
  bool SolveClick(int method);
  // "Load Aux": an auxiliary file or the OPF text format (by its extension). The OPF text
  // file becomes the case's OPF options file even when it cannot be read.
  bool LoadAuxFile(const std::string& fileName);
  bool LoadAuxClick();
  // "Save As Aux" of the bottom panel: the options stored, then the OPF options and results
  // with the limit monitoring settings; that of the summary page: the solution summary alone.
  bool SaveAsAuxFile(const std::string& fileName);
  bool SaveSummaryAsAuxFile(const std::string& fileName);
  bool SaveAsAuxClick();
  bool SaveSummaryAsAuxClick();
  void PrintClick();

  // One page alone, as the model explorer's displays show it: no bottom buttons, no main
  // tabs; with a bus page, that page alone without the Results page's tabs.
  void ShowOnlyPage(TPage page, int resultPage = -1);

  // The control of an option by its caption (before the units are put in) and, where
  // captions repeat, the title of its group (null when none).
  QWidget* Control(const QString& caption, const QString& group = {}) const;
  QTabWidget* Pages() const { return pages_; }
  QTabWidget* ResultPages() const { return resultPages_; }
  QTabWidget* LPPages() const { return lpPages_; }
  QTabWidget* OptionPages() const { return optionPages_; }
  QWidget* ButtonPanel() const { return buttons_; }
  // Inspection, for tests and diagnostics: a summary value by its caption (empty when none).
  QString SummaryText(const QString& caption) const;
  TKyOPFBusPriceGrid& MWPrices() const { return *mwPrices_; }
  TKyOPFBusPriceGrid& MvarPrices() const { return *mvarPrices_; }
  TKyOPFBusPriceGrid& MarginalControls() const { return *marginalControls_; }
  TLPVariableGrid& Variables() const { return *variables_; }
  TLPVariableGrid& BasicVariables() const { return *basic_; }
  TPSLPConstraintGrid& BasisMatrix() const { return *basis_; }
  TLPInverseOfBasisGrid& InverseOfBasis() const { return *inverse_; }
  TLPSolutionTraceListStringGrid& Trace() const { return *trace_; }

  // Opens the limit monitoring settings of the case (the main window sets it).
  std::function<void(TPowerSystem& ps)> ShowLimitMonitoring;

 private:
  struct TOptionRow {
    QString Caption;
    QString Group;
    QWidget* Control = nullptr;
    std::function<void()> Load;
    // False with the reason when the option refused the control's value.
    std::function<bool(std::string& refused)> Store;
  };
  QWidget* OptionsPage();
  QWidget* SummaryPage();
  void AddCheck(QFormLayout* form, const char* caption, std::function<bool()> get, std::function<void(bool)> set);
  void AddInt(QFormLayout* form, const char* caption, int low, int high, std::function<int()> get,
              std::function<bool(int, std::string&)> set);
  void AddReal(QFormLayout* form, const char* caption, int decimals, std::function<double()> get,
               std::function<bool(double, std::string&)> set);
  void AddChoice(QFormLayout* form, const char* caption, const std::vector<const char*>& items, std::function<int()> get,
                 std::function<bool(int, std::string&)> set);
  void AddSummary(QFormLayout* form, const char* caption);
  void SetSummary(const char* caption, const QString& text);
  void UpdateEnabledControls();
  void RefreshShownGrid();

  TPowerSystem& case_;
  std::string refused_;
  std::string lastFile_;
  std::vector<TOptionRow> options_;
  std::vector<std::pair<QString, QLineEdit*>> summary_;
  QTabWidget* pages_ = nullptr;
  QTabWidget* optionPages_ = nullptr;
  QTabWidget* resultPages_ = nullptr;
  QTabWidget* lpPages_ = nullptr;
  QWidget* buttons_ = nullptr;
  QLineEdit* optionsFile_ = nullptr;
  QPushButton* notSolved_ = nullptr;
  std::unique_ptr<TKyOPFBusPriceGrid> mwPrices_;
  std::unique_ptr<TKyOPFBusPriceGrid> mvarPrices_;
  std::unique_ptr<TKyOPFBusPriceGrid> marginalControls_;
  std::unique_ptr<TLPVariableGrid> variables_;
  std::unique_ptr<TLPVariableGrid> basic_;
  std::unique_ptr<TPSLPConstraintGrid> basis_;
  std::unique_ptr<TLPInverseOfBasisGrid> inverse_;
  std::unique_ptr<TLPSolutionTraceListStringGrid> trace_;
  // Every run of the OPF on the case shows here.
  int runListener_ = 0;
};

// Registers the displays ResultsMWPriceDetailsOPF (103), ResultsMvarPriceDetailsOPF (104),
// ResultsMarginalControlsOPF (105) and LPSolutionDetailsOPF (106).
void RegisterLPOPFDialogDisplays();

}  // namespace ky
