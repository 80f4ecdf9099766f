// The dialog "Compare Two Lists of Contingency Results": where the controlling list and the
// comparison list come from (the list open in the contingency analysis form or a file). OK
// is refused with a message while a list to be loaded from a file names no existing file;
// what OK leads to is the caller's (SetUpContingencyComparison).
#pragma once

#include <functional>
#include <string>

#include "analysis/contingency/CTGCompareLists.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ky {

class TfrmComparisonContingencyLists : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // Chooses a contingency file: false when cancelled; else the name and the chosen filter's
  // index. The contingency analysis form installs its own file chooser; without one a plain
  // file dialog with the contingency file filters is used.
  using TBrowse = std::function<bool(QWidget* parent, std::string& fileName, int& filterIndex)>;
  static TBrowse& BrowseForListFile();

  explicit TfrmComparisonContingencyLists(QWidget* owner);

  // The open list's buttons are usable only when there is an open list; the controlling list
  // starts from it when there is one, the comparison list from a file; the file names are
  // emptied.
  void SetUp(bool hasOpenList);
  // The choice as the controls show it.
  TCTGComparisonChoice Choice() const;
  void done(int result) override;

  // 0 controlling, 1 comparison.
  QRadioButton* OpenListButton(int list) const { return open_[list]; }
  QRadioButton* FileButton(int list) const { return file_[list]; }
  QLineEdit* FileEdit(int list) const { return edit_[list]; }
  QPushButton* BrowseButton(int list) const { return browse_[list]; }
  // Runs the file chooser for the list.
  void Browse(int list);

 private:
  void SetEnabledProperties();

  bool hasOpenList_ = false;
  QRadioButton* open_[2] = {};
  QRadioButton* file_[2] = {};
  QLineEdit* edit_[2] = {};
  QPushButton* browse_[2] = {};
  int filterIndex_[2] = {};
};

}  // namespace ky
