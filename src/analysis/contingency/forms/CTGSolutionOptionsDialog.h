// The dialog "Contingency Analysis Power Flow Solution Options": edits overrides of the power
// flow solution options (analysis/contingency/CTGSolutionOverrides.h). A three-state box is
// partially checked while its option keeps its default; a blank edit keeps its default and
// shows the form's colour. Every close, Cancel included, checks the edits: a number that does
// not read keeps the dialog open with a message naming it.
#pragma once

#include <array>
#include <string>

#include "analysis/contingency/CTGSolutionOverrides.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ky {

struct TTesSolutionDefaults;

class TCTGSolutionOptionsDialog : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // PowerFlow: the solution options "Set same as for Power Flow" takes (null: the button is
  // hidden). DisplayBase: the display MVA base of the tolerance.
  TCTGSolutionOptionsDialog(QWidget* owner, const TTesSolutionDefaults* powerFlow, double displayBase);

  void LoadOverrides(const std::string& names, const std::string& values);
  void StoreOverrides(std::string& names, std::string& values) const;
  TCTGSolutionOverrides Overrides() const;
  void ShowOverrides(const TCTGSolutionOverrides& overrides);
  void ClearAllSettings();
  void SetFactoryDefaults();
  void SetSameAsPowerFlow();
  // The message of the edits that do not read; shown, and the dialog kept open, by done().
  std::string CheckEdits() const;
  void done(int result) override;

  QCheckBox* Box(TCTGSolutionOverrides::TSwitch s) const { return boxes_[s]; }
  QLineEdit* Edit(TCTGSolutionOverrides::TNumber n) const { return edits_[n]; }
  QPushButton* SameAsPowerFlowButton() const { return sameAsPowerFlow_; }

 private:
  void UpdateEditColours();
  void UpdateCheckImmediately();

  const TTesSolutionDefaults* powerFlow_;
  double displayBase_;
  std::array<QCheckBox*, TCTGSolutionOverrides::SwitchCount> boxes_{};
  std::array<QLineEdit*, TCTGSolutionOverrides::NumberCount> edits_{};
  QPushButton* sameAsPowerFlow_ = nullptr;
};

// Shows the dialog modally on the two texts (Caption: none keeps the dialog's own) and, on
// OK, writes them back. True on OK.
bool ShowSolutionOptionOverrides(std::string& names, std::string& values, const std::string& caption, QWidget* owner,
                                 const TTesSolutionDefaults* powerFlow, double displayBase);

}  // namespace ky
